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
// returning nothing; a failed Reallocate leaves the block as it was. Release takes
// what Allocate and Reallocate gave, and nothing.
void *Allocate(size_t size);
void *Reallocate(void *block, size_t size);
void Release(void *block);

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
