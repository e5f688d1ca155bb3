#pragma once
// libtiff on the kit's streams: a TIFF handle whose file is a TStream, and
// typed wrappers of libtiff's variable-argument tag calls that raise the
// kit's TIFF error when libtiff refuses.
//
// libtiff's own messages are never shown: its error and warning handlers
// do nothing, and failures surface through the return values checked here.
// A libtiff write that fails because the stream could not take the bytes
// surfaces as EWriteError "Stream write error", as every library write of
// the kit does.
#include "platform/base/Exceptions.h"

#include <tiffio.h>

#include <QString>

#include <cstdint>
#include <memory>

class TStream;

// The TIFF class's failure. Most of its messages are the class name, a
// blank and what failed ("ETiffError TIFFOpen").
PV_DECLARE_EXCEPTION(ETiffError, Exception);

// Raises ETiffError with the message "ETiffError " + text.
[[noreturn]] void RaiseTiffError(const QString &text);

namespace TiffStream {

struct Client;

// An open libtiff handle on a stream. Closing it (also when a failure
// unwinds) leaves the stream open; Close() flushes what a writing handle
// still holds and reports a failure to do so.
class THandle {
public:
    THandle(TIFF *tif, std::unique_ptr<Client> client);
    ~THandle();
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;

    TIFF *Get() const { return m_tif; }
    operator TIFF *() const { return m_tif; }
    // True when libtiff reads the file in place from memory.
    bool Mapped() const;
    // Writes the directory and whatever libtiff still buffers, then closes.
    // Raises EWriteError when the stream refused bytes, else ETiffError
    // "TIFFFlush".
    void Close();
    // Raises EWriteError "Stream write error" when the stream has refused
    // bytes, else ETiffError with the text.
    [[noreturn]] void RaiseWriteFailure(const QString &text) const;

private:
    TIFF *m_tif;
    std::unique_ptr<Client> m_client;
};

// libtiff on the stream, whose TIFF file starts at offset base (libtiff's
// offsets count from there). mode "r" reads, "w" writes a new file, "a" adds
// a directory to an existing one. A memory stream is read in place (mapped).
// Raises ETiffError "TIFFOpen" when libtiff refuses the stream.
std::unique_ptr<THandle> Open(TStream &stream, const char *mode, int64_t base = 0);

// The number of directories (pages), from the first.
int CountImages(TIFF *tif);

// One tag value; a tag libtiff does not have raises ETiffError
// "TIFFGetField: Tag = <tag>".
void GetField(TIFF *tif, uint32_t tag, uint16_t &value);
void GetField(TIFF *tif, uint32_t tag, uint32_t &value);
void GetField(TIFF *tif, uint32_t tag, float &value);
// A tag with three arrays (the colour map); ETiffError "TIFFGetField3: Tag
// = <tag>" when missing.
void GetField3(TIFF *tif, uint32_t tag, uint16_t *&red, uint16_t *&green, uint16_t *&blue);
// The value, or false when the file does not have the tag.
bool TryGetField(TIFF *tif, uint32_t tag, uint16_t &value);
bool TryGetField(TIFF *tif, uint32_t tag, float &value);

// Setting tags; a refusal raises ETiffError "TIFFSetIntField: Tag = <tag>",
// "TIFFSetFloatField: Tag = <tag>", "TIFFSetField: Tag = <tag>" or
// "TIFFSetColormap".
void SetIntField(TIFF *tif, uint32_t tag, uint32_t value);
void SetFloatField(TIFF *tif, uint32_t tag, double value);
void SetField(TIFF *tif, uint32_t tag, const char *text);
void SetColormap(TIFF *tif, uint16_t *red, uint16_t *green, uint16_t *blue);

}
