#include "kits/pictures/PngLibrary.h"

#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/PngGraphic.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Prompts.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdint>

namespace PngLibrary {

namespace {

TContext &ContextOf(png_voidp p) { return *static_cast<TContext *>(p); }

// Nothing that can throw runs between libpng and this jump: the message is
// kept, and the caller raises it once it is back in its own frame.
[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    ContextOf(png_get_error_ptr(png)).Error = message ? message : "";
    png_longjmp(png, 1);
}

// One box per picture: a damaged file can draw a warning from every chunk,
// and the user learns nothing more from the second box than from the first.
void OnWarning(png_structp png, png_const_charp message)
{
    TContext &context = ContextOf(png_get_error_ptr(png));
    if (context.Warned || !KitLibraries::WarningsShown()) return;
    context.Warned = true;
    const QString text = QString::fromLatin1(message ? message : "");
    auto show = [text] {
        try {
            Prompts::MessageDlg(text, mtWarning, Btn(mbOK), mbOK, QStringLiteral("PNG Error"));
        } catch (...) {
            // A warning that cannot be shown does not stop the picture.
        }
    };
    // A picture read by a worker thread (a thumbnail) shows its box on the
    // user-interface thread, without waiting for it.
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) MainThread::Post(show);
    else show();
}

// A short read is an error at once: libpng never works on bytes the stream
// did not give.
void OnRead(png_structp png, png_bytep data, size_t length)
{
    const int64_t got = KitLibraries::Read(ContextOf(png_get_io_ptr(png)).Stream, data, static_cast<int64_t>(length));
    if (got != static_cast<int64_t>(length)) png_error(png, "Read Error");
}

void OnWrite(png_structp png, png_bytep data, size_t length)
{
    TContext &context = ContextOf(png_get_io_ptr(png));
    if (KitLibraries::Write(context.Stream, data, static_cast<int64_t>(length)) != static_cast<int64_t>(length)) {
        context.WriteFailed = true;
        png_error(png, "Write Error");
    }
}

void OnFlush(png_structp) {}

// libpng answers a failed allocation with its own error; the context
// remembers why, so the caller raises the out-of-memory exception. A block
// larger than any picture needs is a length claimed by a broken file: libpng
// is told there is no memory for it, and skips or refuses that chunk.
png_voidp OnMalloc(png_structp png, png_alloc_size_t size)
{
    TContext &context = ContextOf(png_get_mem_ptr(png));
    if (context.Reading && size > LargestReadBlock) return nullptr;
    try {
        return KitLibraries::Allocate(size);
    } catch (const Exception &) {
        context.OutOfMemory = true;
        return nullptr;
    }
}

void OnFree(png_structp, png_voidp block) { KitLibraries::Release(block); }

// Chunks libpng keeps for the caller: none that the reader asks for.
constexpr png_uint_32 kStoredChunks = 32;

}

void RaiseFailure(const TContext &context)
{
    if (context.OutOfMemory) throw EOutOfMemory(QStringLiteral("Out of memory"));
    if (context.WriteFailed) throw EWriteError(QStringLiteral("Stream write error"));
    throw EPNGError(QString::fromLatin1(context.Error.c_str()));
}

TStructs::TStructs(TContext &context, TDirection direction) : m_direction(direction)
{
    const bool reading = direction == TDirection::Read;
    context.Reading = reading;
    m_png = reading ? png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &context, &OnError, &OnWarning, &context,
                                               &OnMalloc, &OnFree)
                    : png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &context, &OnError, &OnWarning, &context,
                                                &OnMalloc, &OnFree);
    if (!m_png)
        throw EPNGError(reading ? QStringLiteral("png_create_read_struct failed")
                                : QStringLiteral("png_create_write_struct failed"));
    m_info = png_create_info_struct(m_png);
    if (!m_info) {
        Destroy();
        throw EPNGError(QStringLiteral("png_create_info_struct failed"));
    }
    if (reading) {
        png_set_read_fn(m_png, &context, &OnRead);
        png_set_chunk_malloc_max(m_png, ChunkBytes);
        png_set_chunk_cache_max(m_png, kStoredChunks);
        static const png_byte unused[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0sCAL\0pCAL";
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, unused, int(sizeof unused / 5));
    } else {
        png_set_write_fn(m_png, &context, &OnWrite, &OnFlush);
    }
}

TStructs::~TStructs() { Destroy(); }

void TStructs::Destroy()
{
    if (m_direction == TDirection::Read) png_destroy_read_struct(&m_png, &m_info, nullptr);
    else png_destroy_write_struct(&m_png, &m_info);
}

}
