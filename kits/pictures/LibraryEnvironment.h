#pragma once
// What the kit's C libraries (libjpeg, libtiff, libpng, zlib and the bitmap
// codec module) run on: the program's heap, the caller's stream objects as
// their files, and exceptions in place of the C library's ways of giving up.
// The format classes install these in their libraries' callbacks.
#include <cstddef>
#include <cstdint>

class TStream;

namespace KitLibraries {

// Memory from the program's heap. A request that cannot be met (and any of
// a terabyte or more) raises EOutOfMemory "Out of memory" instead of
// returning nothing; a failed Reallocate leaves the block as it was.
// AllocateZeroed gives the block filled with zeros. Release takes what they
// gave, and nothing.
void *Allocate(size_t size);
void *AllocateZeroed(size_t size);
void *Reallocate(void *block, size_t size);
void Release(void *block);

// The kit's large blocks (pictures' pixels, the libraries' buffers) all come
// from Allocate and its kin. While a count lives, what the thread that made
// it takes and gives back there is counted, so that the memory a file costs
// the kit can be measured apart from everything else in the process.
// Counts nest: each one counts what happens while it lives.
class TAllocationCount {
public:
    TAllocationCount();
    ~TAllocationCount();
    TAllocationCount(const TAllocationCount &) = delete;
    TAllocationCount &operator=(const TAllocationCount &) = delete;
    // The bytes held at most at one time, and now (blocks taken while the
    // count lived and not given back).
    size_t Peak() const { return m_peak; }
    size_t Held() const { return m_held; }
    // The largest block taken.
    size_t Largest() const { return m_largest; }

private:
    friend struct TCounting;
    struct TBlocks;
    TAllocationCount *m_outer;
    TBlocks *m_blocks;
    size_t m_peak = 0;
    size_t m_held = 0;
    size_t m_largest = 0;
};

// While one lives, the libraries' warnings about the pictures its thread
// reads are shown to nobody: a tile's picture, read while a folder is
// scanned, opens no box (the tile shows the picture, or what stopped it).
class TUnseenWarnings {
public:
    TUnseenWarnings();
    ~TUnseenWarnings();
    TUnseenWarnings(const TUnseenWarnings &) = delete;
    TUnseenWarnings &operator=(const TUnseenWarnings &) = delete;

private:
    bool m_outer;
};
// Whether a warning read on this thread is shown to the user.
bool WarningsShown();

// A stream as the libraries' file handle. Read and Write return the bytes
// moved (-1 when the stream raised); Seek takes the origins 0 (start), 1
// (current position) and 2 (end) and returns the new position, -1 when the
// stream refuses it; Size returns -1 when it cannot be had.
int64_t Read(TStream *stream, void *buffer, int64_t count);
int64_t Write(TStream *stream, const void *buffer, int64_t count);
int64_t Seek(TStream *stream, int64_t offset, int origin);
int64_t Size(TStream *stream);

// The stdio-style reading and writing of libjpeg's stream source and
// destination: whole items. A short read returns the items read; a short
// write raises EWriteError "Stream write error".
size_t FileRead(void *buffer, size_t itemSize, size_t count, TStream *stream);
size_t FileWrite(const void *buffer, size_t itemSize, size_t count, TStream *stream);

// The C library's ways of giving up, as exceptions of the base class:
// "C RTL exit called", "Error: C RTL longjmp called" and "C RTL assert
// failed: " followed by the detail.
[[noreturn]] void ExitCalled(int code);
[[noreturn]] void LongJumpCalled();
[[noreturn]] void AssertFailed(const char *detail);

}
