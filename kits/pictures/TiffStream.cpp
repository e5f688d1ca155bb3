/*
 * Connects libtiff to the kit's TStream. Open makes a Client holding the stream, the offset where
 * the TIFF file starts, and the write and mapping state, and gives it to libtiff as the client
 * handle. Every read, write, seek, size and map call that libtiff makes then goes through the
 * procs below, with offsets moved by Base. THandle owns the TIFF and its Client together. Close
 * flushes a writing handle and reports failure, while the destructor only closes. The tag helpers
 * turn libtiff's zero return into ETiffError naming the tag.
 */
#include "kits/pictures/TiffStream.h"

#include "kits/pictures/LibraryEnvironment.h"
#include "platform/base/Streams.h"

#include <cstdint>

void RaiseTiffError(const QString &text) { throw ETiffError(QStringLiteral("ETiffError ") + text); }

namespace TiffStream {

// One Client per handle: its address is the thandle_t that libtiff passes back to each proc, so it
// must live as long as the TIFF does.
struct Client {
    TStream *Stream = nullptr;
    int64_t Base = 0; // where the TIFF file starts in the stream
    // Set from the open mode; Close flushes only when it is true.
    bool Writing = false;
    // Set on any short write and never cleared, so every later failure of the handle is reported
    // as a stream write error.
    bool WriteFailed = false;
    // A memory stream read by libtiff is mapped: libtiff reads it in place.
    TMemoryStream *Mapped = nullptr;
};

namespace {

// No buffer libtiff makes for one allocation is larger than the largest
// picture the kit holds; a larger claim is a broken file.
constexpr tmsize_t kLargestAllocation = INT32_MAX;

// Used per handle as both error and warning handler: it drops the message, and failures are
// detected through libtiff's return values.
int Silent(TIFF *, void *, const char *, const char *, va_list) { return 1; }

// Messages that libtiff sends past a handle go to its process-wide
// handlers: those are silenced once.
void SilenceGlobalHandlers()
{
    // A function-local static runs its initialiser once, on the first Open, even when several
    // threads open at the same time.
    static const bool done = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)done;
}

Client *ClientOf(thandle_t h) { return static_cast<Client *>(h); }

tmsize_t ReadProc(thandle_t h, void *buffer, tmsize_t size)
{
    return static_cast<tmsize_t>(KitLibraries::Read(ClientOf(h)->Stream, buffer, size));
}

tmsize_t WriteProc(thandle_t h, void *buffer, tmsize_t size)
{
    Client *c = ClientOf(h);
    const int64_t written = KitLibraries::Write(c->Stream, buffer, size);
    // A short count both marks the client and tells libtiff that the write failed.
    if (written != size) c->WriteFailed = true;
    return static_cast<tmsize_t>(written);
}

toff_t SeekProc(thandle_t h, toff_t offset, int origin)
{
    const Client *c = ClientOf(h);
    // An offset from the start is one from the start of the TIFF file.
    const int64_t from = origin == 0 ? c->Base : 0;
    const int64_t pos = KitLibraries::Seek(c->Stream, static_cast<int64_t>(offset) + from, origin);
    // A position before the file's start is returned as -1, libtiff's seek failure; otherwise 108
    // - 100 = 8 goes back to libtiff.
    return pos < c->Base ? static_cast<toff_t>(-1) : static_cast<toff_t>(pos - c->Base);
}

// The stream stays open: it is the caller's.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t h)
{
    const Client *c = ClientOf(h);
    const int64_t size = KitLibraries::Size(c->Stream);
    // For a 1000-byte stream with Base 100, libtiff sees 900 bytes; a stream shorter than Base
    // looks empty.
    return size < c->Base ? 0 : static_cast<toff_t>(size - c->Base);
}

// libtiff reads small uncompressed tiles of a file it cannot map wrongly
// (it refuses them), so what it reads is mapped whenever it is in memory.
int MapProc(thandle_t h, void **base, toff_t *size)
{
    const Client *c = ClientOf(h);
    TMemoryStream *m = c->Mapped;
    // Returning 0 makes libtiff read through ReadProc instead. This happens for a stream that is
    // not in memory, or for a memory stream shorter than Base.
    if (!m || m->Size() < c->Base) return 0;
    *base = m->Memory() + c->Base;
    *size = static_cast<toff_t>(m->Size() - c->Base);
    return 1;
}

// Nothing to release: the mapped memory belongs to the stream.
void UnmapProc(thandle_t, void *, toff_t) {}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions *o) const { TIFFOpenOptionsFree(o); }
};

// The tag as a decimal number, so tag 256 reads "TIFFGetField: Tag = 256".
QString TagText(uint32_t tag) { return QString::number(tag); }

}

THandle::THandle(TIFF *tif, std::unique_ptr<Client> client) : m_tif(tif), m_client(std::move(client)) {}

THandle::~THandle()
{
    if (m_tif) TIFFClose(m_tif);
}

void THandle::Close()
{
    TIFF *tif = m_tif;
    // A reading handle has nothing to flush and counts as flushed.
    const bool flushed = !m_client->Writing || TIFFFlush(tif) != 0;
    // Cleared before closing and before any raise, so the destructor that runs while the exception
    // unwinds does not close the TIFF a second time.
    m_tif = nullptr;
    TIFFClose(tif);
    if (!flushed) RaiseWriteFailure(QStringLiteral("TIFFFlush"));
}

void THandle::RaiseWriteFailure(const QString &text) const
{
    // A stream that refused bytes takes priority over libtiff's own failure text.
    if (m_client->WriteFailed) throw EWriteError(QStringLiteral("Stream write error"));
    RaiseTiffError(text);
}

bool THandle::Mapped() const { return m_client->Mapped != nullptr; }

std::unique_ptr<THandle> Open(TStream &stream, const char *mode, int64_t base)
{
    SilenceGlobalHandlers();
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) RaiseTiffError(QStringLiteral("TIFFOpen"));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &Silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &Silent, nullptr);
    // Caps any single allocation, so a file whose header claims a larger buffer fails to open
    // instead of allocating it.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kLargestAllocation);

    auto client = std::make_unique<Client>();
    client->Stream = &stream;
    client->Base = base;
    // Any mode other than "r" ("w", "a") writes and is flushed on Close.
    client->Writing = mode[0] != 'r';
    // The cast gives null for a stream that is not a TMemoryStream, so only memory streams are
    // mapped.
    if (mode[0] == 'r') client->Mapped = dynamic_cast<TMemoryStream *>(&stream);
    // client.get() stays valid after the move into THandle, because the Client object itself does
    // not move.
    TIFF *tif = TIFFClientOpenExt("", mode, client.get(), &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc,
                                  &MapProc, &UnmapProc, options.get());
    // On failure the unique_ptr frees the client, and the stream stays as it was.
    if (!tif) RaiseTiffError(QStringLiteral("TIFFOpen"));
    return std::make_unique<THandle>(tif, std::move(client));
}

int CountImages(TIFF *tif)
{
    // Returns to the first directory and counts each further directory that reads: for a file of
    // three pages, two reads succeed and the third fails, giving 3. The handle is left away from
    // the first page afterwards.
    TIFFSetDirectory(tif, 0);
    int count = 1;
    while (TIFFReadDirectory(tif)) ++count;
    return count;
}

void GetField(TIFF *tif, uint32_t tag, uint16_t &value)
{
    if (!TIFFGetField(tif, tag, &value)) RaiseTiffError(QStringLiteral("TIFFGetField: Tag = ") + TagText(tag));
}

void GetField(TIFF *tif, uint32_t tag, uint32_t &value)
{
    if (!TIFFGetField(tif, tag, &value)) RaiseTiffError(QStringLiteral("TIFFGetField: Tag = ") + TagText(tag));
}

void GetField(TIFF *tif, uint32_t tag, float &value)
{
    if (!TIFFGetField(tif, tag, &value)) RaiseTiffError(QStringLiteral("TIFFGetField: Tag = ") + TagText(tag));
}

// libtiff points the three pointers at arrays that it owns, which stay valid only while the handle
// is open.
void GetField3(TIFF *tif, uint32_t tag, uint16_t *&red, uint16_t *&green, uint16_t *&blue)
{
    if (!TIFFGetField(tif, tag, &red, &green, &blue))
        RaiseTiffError(QStringLiteral("TIFFGetField3: Tag = ") + TagText(tag));
}

// The same lookup, but a missing tag returns false instead of raising.
bool TryGetField(TIFF *tif, uint32_t tag, uint16_t &value) { return TIFFGetField(tif, tag, &value) != 0; }

bool TryGetField(TIFF *tif, uint32_t tag, float &value) { return TIFFGetField(tif, tag, &value) != 0; }

void SetIntField(TIFF *tif, uint32_t tag, uint32_t value)
{
    if (!TIFFSetField(tif, tag, value)) RaiseTiffError(QStringLiteral("TIFFSetIntField: Tag = ") + TagText(tag));
}

// Passed as double, the type a float argument becomes in a variable-argument call.
void SetFloatField(TIFF *tif, uint32_t tag, double value)
{
    if (!TIFFSetField(tif, tag, value)) RaiseTiffError(QStringLiteral("TIFFSetFloatField: Tag = ") + TagText(tag));
}

void SetField(TIFF *tif, uint32_t tag, const char *text)
{
    if (!TIFFSetField(tif, tag, text)) RaiseTiffError(QStringLiteral("TIFFSetField: Tag = ") + TagText(tag));
}

// libtiff takes 2^bits-per-sample entries from each array, so the bits per sample must be set
// before this call.
void SetColormap(TIFF *tif, uint16_t *red, uint16_t *green, uint16_t *blue)
{
    if (!TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue)) RaiseTiffError(QStringLiteral("TIFFSetColormap"));
}

}
