// The picture's storage: making and releasing the pixels, pixel and palette
// access, resolution and drawing.
#include "kits/pictures/DibGraphic.h"

#include "kits/pictures/LibraryEnvironment.h"

#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Numbers.h"
#include "platform/graphics/Display.h"
#include "platform/graphics/RasterOps.h"
#include "platform/ui/Screen.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Pixels per metre for one dot per inch; for example, 96 dpi × 39.37 = 3779.53, which rounds to
// 3780, and 3780 / 39.37 = 96.01, which rounds back to 96.
constexpr double kPelsPerMeterPerDpi = 39.37007874015748; // 1 / 0.0254

// The bit count is a template argument so that each depth gets its own plain function matching
// TRawReader, which NewImage stores in m_reader.
template <int Bpp>
uint32_t ReadRaw(const uint8_t *row, int x)
{
    return RawPixels::Read(row, x, Bpp);
}

// Same as ReadRaw: one TRawWriter per depth, stored in m_writer.
template <int Bpp>
void WriteRaw(uint8_t *row, int x, uint32_t v)
{
    RawPixels::Write(row, x, Bpp, v);
}

// One bit per pixel: any index above 0 is the second entry.
void WriteBit(uint8_t *row, int x, uint32_t v) { RawPixels::Write(row, x, 1, v > 0 ? 1u : 0u); }

// Every failure to make the pixels raises this one message: a size below 1, a size over the 32-bit
// limit, or an allocation that runs out of memory.
[[noreturn]] void NoDibSection() { throw EZizarereError(QStringLiteral("CreateDibSection failed")); }

// Any bit count other than 1, 4 or 8 is taken as 24-bit, as NewImage does when it picks the raw
// reader and writer.
TPixelFormat SurfaceFormat(int bits)
{
    switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    default: return pf24bit;
    }
}

// Converts a header value to dots per inch; a result below 0 or above 65535 gives 0 instead of
// wrapping in the cast.
uint16_t DpiOf(int32_t pelsPerMeter)
{
    const int64_t dpi = Numbers::Round(pelsPerMeter / kPelsPerMeterPerDpi);
    return dpi < 0 || dpi > 65535 ? 0 : static_cast<uint16_t>(dpi);
}

int32_t PelsPerMeterOf(uint16_t dpi) { return static_cast<int32_t>(Numbers::Round(dpi * kPelsPerMeterPerDpi)); }

}

// A function-local static, so the class description is made once, on first use, with TGraphic's as
// its parent.
const TGraphicClass &TDibGraphic::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TDibGraphic>("TDibGraphic", &TGraphic::StaticClass());
    return c;
}

// The pixels come from KitLibraries::AllocateZeroed in NewImage, so they go back through
// KitLibraries::Release.
void TDibGraphic::FreeDeleter::operator()(uint8_t *p) const { KitLibraries::Release(p); }

// The logical palette starts at version 0; NewImage gives it DefaultVersion.
TDibGraphic::TDibGraphic() { m_logPalette.Version = 0; }

// The animation timer is stopped and destroyed before the frames it cycles through are released.
TDibGraphic::~TDibGraphic()
{
    StopTimer();
    m_timer.reset();
    m_frames.clear();
    FreeImage();
}

void TDibGraphic::SetWidth(int)
{
    throw EZizarereError(QStringLiteral("Dimensions must be change with the NewImage method"));
}

void TDibGraphic::SetHeight(int)
{
    throw EZizarereError(QStringLiteral("Dimensions must be change with the NewImage method"));
}

// The old pixels are freed before anything is checked, so a failing call leaves the picture empty
// rather than as it was.
void TDibGraphic::NewImage(int width, int height, TImageFormat format, const TLogPalette *palette, uint16_t xDpi,
                           uint16_t yDpi)
{
    FreeImage();
    m_format = format;
    try {
        const int bits = ImageFormatBits(format);
        // The caller's palette may be this picture's own: copy it first.
        TLogPalette pal;
        if (format != ifTrueColor) pal = palette ? *palette : *DefaultPalette(format);
        pal.Version = TLogPalette::DefaultVersion;
        if (format == ifTrueColor) pal.NumEntries = 0;

        // A width or height of 0 or less fails here, before any arithmetic on it.
        if (width < 1 || height < 1) NoDibSection();
        // Rows are padded to whole 32-bit words and computed in 64 bits; for example, width 10 at
        // 4 bits gives (40 + 31) / 32 × 4 = 8 bytes, and width 3 at 24 bits gives 103 / 32 × 4 =
        // 12 bytes.
        const int64_t rowBytes = (static_cast<int64_t>(width) * bits + 31) / 32 * 4;
        const int64_t size = rowBytes * height;
        // The header counts the image in 32 bits; nothing larger is a picture.
        if (rowBytes > INT32_MAX || size > INT32_MAX) NoDibSection();

        TBitmapInfo info;
        info.Header.Width = width;
        info.Header.Height = height;
        info.Header.BitCount = static_cast<uint16_t>(bits);
        info.Header.SizeImage = static_cast<uint32_t>(size);
        // Capped at 256 because Colors holds 256 entries, which the copy loop below relies on.
        info.Header.ClrUsed = format == ifTrueColor ? 0u : std::min<uint32_t>(pal.NumEntries, 256u);
        for (uint32_t i = 0; i < info.Header.ClrUsed; ++i) {
            const TPaletteEntry &e = pal.Entries[i];
            info.Colors[i] = TRgbQuad{e.Blue, e.Green, e.Red, 0};
        }

        uint8_t *bitsMemory = nullptr;
        try {
            // Rows handed on are made one at a time in a picture of one row.
            if (!m_headerOnly)
                bitsMemory = static_cast<uint8_t *>(KitLibraries::AllocateZeroed(static_cast<size_t>(RowSink() ? rowBytes : size)));
        } catch (const EOutOfMemory &) {
            NoDibSection();
        }
        m_bits.reset(bitsMemory);
        // Only set when memory exists, so a header-only load with a sink never enters one-row
        // mode.
        m_oneRow = RowSink() && bitsMemory;
        m_info = info;
        m_bytesPerRow = static_cast<int>(rowBytes);
        SetXDpi(xDpi ? xDpi : static_cast<uint16_t>(Screen::PixelsPerInch()));
        SetYDpi(yDpi ? yDpi : static_cast<uint16_t>(Screen::PixelsPerInch()));

        // Any depth not listed gets the 24-bit accessors, matching SurfaceFormat; the 1-bit writer
        // folds every index above 0 to 1.
        switch (bits) {
        case 1: m_reader = &ReadRaw<1>; m_writer = &WriteBit; break;
        case 4: m_reader = &ReadRaw<4>; m_writer = &WriteRaw<4>; break;
        case 8: m_reader = &ReadRaw<8>; m_writer = &WriteRaw<8>; break;
        default: m_reader = &ReadRaw<24>; m_writer = &WriteRaw<24>; break;
        }
        // The logical palette is replaced only here, after the pixels were made, so an earlier
        // failure keeps the previous one (FreeImage leaves it alone).
        m_logPalette = pal;
        if (format != ifTrueColor) {
            // True colour gets no TPalette and no converter; every pixel call branches on m_format
            // before using m_converter.
            m_palette = m_logPalette.ToPalette();
            m_converter = std::make_unique<TRgbToPaletteConverter>(m_logPalette);
        }
        // The canvas asks for Surface() each time, so it always draws on the current pixels.
        m_canvas = std::make_unique<TCanvas>([this]() { return Surface(); });
    } catch (...) {
        FreeImage();
        throw;
    }
    // The reader stops here: what it read so far is the header.
    if (m_headerOnly) throw THeaderRead();
    // Begin is called only after the header and the one row are in place, so the sink sees the
    // finished header.
    if (m_oneRow) RowSink()->Begin(*this);
}

// The reader's bytes grow by one row of the picture's width, and the picture itself counts as
// nothing, because in one-row mode no whole picture is held.
PictureLimits::TClaim TDibGraphic::RowsClaim(PictureLimits::TClaim claim)
{
    claim.ReaderBytes += PictureLimits::PictureBytes(claim.Width, 1, claim.PictureBits);
    claim.PictureBits = 0;
    claim.Reducible = true;
    return claim;
}

// With the flag set, NewImage fills the header and then throws THeaderRead, which is swallowed
// here as success; the caller's flag is restored on every path.
void TDibGraphic::TakeHeader(int width, int height, TImageFormat format, const TLogPalette *palette)
{
    const bool headerOnly = m_headerOnly;
    m_headerOnly = true;
    try {
        NewImage(width, height, format, palette, 0, 0);
    } catch (const THeaderRead &) {
    } catch (...) {
        m_headerOnly = headerOnly;
        throw;
    }
    m_headerOnly = headerOnly;
}

// TakeHeader runs NewImage, whose FreeImage clears m_lentRows, so the rows must be stored
// afterwards.
void TDibGraphic::LendRows(int width, int height, std::vector<const uint8_t *> rows)
{
    if (width <= 0 || height <= 0 || rows.size() != size_t(height))
        throw EZizarereError(QStringLiteral("The rows lent do not make the picture"));
    TakeHeader(width, height, ifTrueColor, nullptr);
    m_lentRows = std::move(rows);
}

void TDibGraphic::FreeImage()
{
    m_lentRows.clear();
    m_canvas.reset();
    m_converter.reset();
    m_palette = TPalette();
    m_bits.reset();
    m_oneRow = false;
    // Resetting the header makes Width and Height read 0 once the pixels are gone.
    m_info = TBitmapInfo();
    m_bytesPerRow = 0;
    m_reader = nullptr;
    m_writer = nullptr;
}

uint8_t *TDibGraphic::ScanLine(int y)
{
    if (Empty() || y < 0 || y >= Height()) throw EInvalidGraphic(QStringLiteral("Scan line index out of range"));
    return Row(y);
}

const uint8_t *TDibGraphic::ScanLine(int y) const { return const_cast<TDibGraphic *>(this)->ScanLine(y); }

// Bits points at the top row, which lies last in memory, and the negative stride steps back to
// lower rows; for example, with 3 rows of 8 bytes, row 0 is at offset 16 and row 1 at offset 8.
TSurface TDibGraphic::Surface() const
{
    TSurface s;
    if (Empty()) return s;
    s.Bits = const_cast<uint8_t *>(Row(0));
    s.Stride = -static_cast<ptrdiff_t>(m_bytesPerRow);
    s.Width = Width();
    s.Height = Height();
    s.Format = SurfaceFormat(BitsPerPixel());
    s.Palette = m_format == ifTrueColor ? nullptr : &m_palette;
    s.OneBitByPalette = true;
    return s;
}

const TPalette *TDibGraphic::PaletteHandle() const
{
    return Empty() || m_format == ifTrueColor ? nullptr : &m_palette;
}

void TDibGraphic::CheckPosition(int x, int y) const
{
    if (Empty() || x < 0 || y < 0 || x >= Width() || y >= Height())
        throw EZizarereError(QStringLiteral("Pixel position out of range"));
}

void TDibGraphic::RequirePalette() const
{
    if (m_format == ifTrueColor) throw EZizarereError(QStringLiteral("The image does not have a palette"));
}

TPicColor TDibGraphic::Pixels(int x, int y) const
{
    CheckPosition(x, y);
    const uint32_t raw = m_reader(Row(y), x);
    return m_format == ifTrueColor ? TPicColor(raw) : m_logPalette.Color(static_cast<int>(raw));
}

void TDibGraphic::SetPixels(int x, int y, TPicColor colour)
{
    CheckPosition(x, y);
    m_writer(Row(y), x, m_format == ifTrueColor ? static_cast<uint32_t>(colour) : m_converter->GetIndex(colour));
}

int TDibGraphic::PaletteIndex(int x, int y) const
{
    RequirePalette();
    CheckPosition(x, y);
    return static_cast<int>(m_reader(Row(y), x));
}

void TDibGraphic::SetPaletteIndex(int x, int y, int index)
{
    RequirePalette();
    CheckPosition(x, y);
    m_writer(Row(y), x, static_cast<uint32_t>(index));
}

// Returns 0 when the palette picture has been freed and so has no converter.
uint16_t TDibGraphic::NearestIndex(TPicColor colour)
{
    RequirePalette();
    if (!m_converter) return 0;
    return m_converter->GetIndex(colour);
}

// Checking column 0 also rejects an empty picture; true colour is read straight from the blue,
// green, red bytes.
void TDibGraphic::ReadColors(int y, TPicColor *out) const
{
    CheckPosition(0, y);
    const uint8_t *row = Row(y);
    const int w = Width();
    if (m_format == ifTrueColor) {
        for (int x = 0; x < w; ++x, row += 3) out[x] = MakeRgb(row[2], row[1], row[0]);
        return;
    }
    for (int x = 0; x < w; ++x) out[x] = m_logPalette.Color(static_cast<int>(m_reader(row, x)));
}

void TDibGraphic::WriteColors(int y, const TPicColor *in)
{
    CheckPosition(0, y);
    uint8_t *row = Row(y);
    const int w = Width();
    if (m_format == ifTrueColor) {
        for (int x = 0; x < w; ++x, row += 3) {
            row[0] = static_cast<uint8_t>(PicBlue(in[x]));
            row[1] = static_cast<uint8_t>(PicGreen(in[x]));
            row[2] = static_cast<uint8_t>(PicRed(in[x]));
        }
        return;
    }
    // Each colour is stored as the palette's nearest entry.
    for (int x = 0; x < w; ++x) m_writer(row, x, m_converter->GetIndex(in[x]));
}

uint16_t TDibGraphic::XDpi() const { return DpiOf(m_info.Header.XPelsPerMeter); }
uint16_t TDibGraphic::YDpi() const { return DpiOf(m_info.Header.YPelsPerMeter); }
void TDibGraphic::SetXDpi(uint16_t dpi) { m_info.Header.XPelsPerMeter = PelsPerMeterOf(dpi); }
void TDibGraphic::SetYDpi(uint16_t dpi) { m_info.Header.YPelsPerMeter = PelsPerMeterOf(dpi); }

// The screen palette is selected even when the picture is empty, and the previous one is put back
// afterwards.
void TDibGraphic::Draw(TCanvas &canvas, const TRect &rect) const
{
    const bool trueColor = m_format == ifTrueColor;
    canvas.SetStretchBltMode(trueColor ? COLORONCOLOR : HALFTONE);
    if (!trueColor) canvas.SetBrushOrigin(TPoint(0, 0));
    const bool paletteDisplay = DisplayModel::IsPaletteDisplay();
    TPalette previous;
    if (paletteDisplay) {
        previous = canvas.SelectPalette(DisplayModel::ScreenPalette(), false);
        canvas.RealizePalette();
    }
    if (!Empty()) {
        const TSurface s = Surface();
        // A rectangle of the picture's own size gets the pixels unscaled,
        // wherever it lies.
        if (rect.Width() == Width() && rect.Height() == Height())
            canvas.BitBlt(rect.Left, rect.Top, Width(), Height(), s, 0, 0, SRCCOPY);
        else
            canvas.StretchBlt(rect, s, TRect(0, 0, Width(), Height()), SRCCOPY);
    }
    if (paletteDisplay) canvas.SelectPalette(previous, false);
    if (OnDraw) OnDraw(*this);
}

// The base treats every stream as holding one image.
int TDibGraphic::GetImageCount(TStream &) { return 1; }

void TDibGraphic::LoadImage(TStream &, int) {}

void TDibGraphic::AppendImage(TStream &)
{
    throw EZizarereError(QStringLiteral("The %1 format does not support multiple images").arg(ClassName()));
}

void TDibGraphic::SaveToStream(TStream &) const {}
