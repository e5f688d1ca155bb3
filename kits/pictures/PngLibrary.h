#pragma once
// libpng in the kit's environment: its memory from the libraries' heap, its
// file the caller's stream, its first warning of a picture shown to the user
// and its errors turned into exceptions.
//
// libpng gives up by a long jump back to where the caller set its jump
// buffer. Code that calls libpng does so in small functions that set the
// jump buffer first and hold no objects with destructors; they report
// whether libpng gave up, and their callers raise what stopped it
// (RaiseFailure) once the jump is behind them.
#include <png.h>

#include <string>

class TStream;

namespace PngLibrary {

// What libpng works on and what stopped it.
struct TContext {
    TStream *Stream = nullptr;
    std::string Error;       // libpng's text of the error that stopped it
    bool OutOfMemory = false; // an allocation could not be met
    bool WriteFailed = false; // the stream took fewer bytes than given
    bool Warned = false;      // a warning has been shown
    bool Reading = false;     // a reading structure works on it
};

// A reading structure takes chunks other than the image data up to this
// size, and no block libpng asks for while reading is larger than
// LargestReadBlock: a row of the widest picture libpng reads (a million
// pixels of eight bytes) with room to spare. Chunks the reader has no use
// for (texts, suggested palettes, EXIF, scales and calibrations) are
// skipped unread, whatever length they claim.
constexpr png_alloc_size_t ChunkBytes = png_alloc_size_t(4) << 20;
constexpr png_alloc_size_t LargestReadBlock = png_alloc_size_t(PNG_USER_WIDTH_MAX) * 8 + 65536;

// Raises what stopped libpng: EOutOfMemory "Out of memory" when memory ran
// out, EWriteError "Stream write error" when the stream refused bytes, else
// EPNGError with libpng's text.
[[noreturn]] void RaiseFailure(const TContext &context);

enum class TDirection { Read, Write };

// A read or write structure and its information structure on the context's
// stream, destroyed with the object. Raises EPNGError
// "png_create_read_struct failed" / "png_create_write_struct failed" or
// "png_create_info_struct failed".
class TStructs {
public:
    TStructs(TContext &context, TDirection direction);
    ~TStructs();
    TStructs(const TStructs &) = delete;
    TStructs &operator=(const TStructs &) = delete;
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

private:
    void Destroy();

    TDirection m_direction;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

}
