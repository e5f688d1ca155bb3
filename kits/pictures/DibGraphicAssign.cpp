// Copying pictures into and out of a TDibGraphic: other kit pictures,
// framework bitmaps and icons, any other graphic, and the clipboard.
#include "kits/pictures/DibGraphic.h"

#include "kits/pictures/IconGraphic.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ClipboardPictures.h"
#include "platform/graphics/Display.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/RasterOps.h"

#include <cstring>
#include <optional>

void TDibGraphic::Assign(const TGraphic &src)
{
    // Copying from itself would free this picture's pixels in AssignDib before reading them back,
    // so self-assignment is left as it is.
    if (&src == this) return;
    if (const auto *dib = dynamic_cast<const TDibGraphic *>(&src)) AssignDib(*dib);
    else if (const auto *bitmap = dynamic_cast<const TBitmap *>(&src)) AssignFromBitmapHandle(*bitmap);
    else AssignByDrawing(src);
    // Changed runs once, whichever branch copied the picture, even when AssignDib left it empty.
    Changed();
}

void TDibGraphic::AssignDib(const TDibGraphic &src)
{
    FreeImage();
    // A source that is empty or has no positive width or height leaves this picture freed and
    // empty, with no error.
    if (src.Empty() || src.Width() <= 0 || src.Height() <= 0) return;
    // Format, palette and resolution are the source's, so NewImage gives rows of the same length.
    NewImage(src.Width(), src.Height(), src.m_format, &src.m_logPalette, src.XDpi(), src.YDpi());
    SetXDpi(src.XDpi());
    SetYDpi(src.YDpi());
    m_frameDelay = src.m_frameDelay;
    // Rows of equal layout are copied as one block: Height rows of m_bytesPerRow bytes each. For
    // example, a 24-bit picture 10 pixels wide has rows of 30 bytes padded to 32, so a height of 5
    // copies 160 bytes.
    std::memcpy(m_bits.get(), src.m_bits.get(), static_cast<size_t>(Height()) * static_cast<size_t>(m_bytesPerRow));
}

// A graphic the kit has no reader for draws itself onto a black true-colour
// picture of its size (so transparent parts of an icon become black).
void TDibGraphic::AssignByDrawing(const TGraphic &src)
{
    NewImage(src.Width(), src.Height(), ifTrueColor, nullptr, 0, 0);
    src.Draw(*m_canvas, TRect(0, 0, Width(), Height()));
}

void TDibGraphic::AssignFromBitmapHandle(const TBitmap &bitmap)
{
    if (bitmap.Empty()) throw EInvalidGraphic(QStringLiteral("Invalid bitmap"));
    const TPixelFormat storage = bitmap.StorageFormat();
    const int sourceBits = bitmap.BitsPerPixel();
    TImageFormat format;
    // The bit count picks the format. Sixteen- and 32-bit sources become 24-bit true colour and
    // are repacked below; any other count, such as 2 or 15, throws.
    switch (sourceBits) {
    case 1: format = ifBlackWhite; break;
    case 4: format = ifColor16; break;
    case 8: format = ifColor256; break;
    case 16:
    case 24:
    case 32: format = ifTrueColor; break;
    default: throw EZizarereError(QStringLiteral("Unsupported bit count"));
    }
    std::optional<TLogPalette> palette;
    // A palette is taken only for indexed formats, and only when it has 1 to 256 entries;
    // otherwise NewImage gets none.
    if (format != ifTrueColor) {
        const TPalette p = bitmap.Palette();
        if (p.Count() >= 1 && p.Count() <= 256) palette = TLogPalette::From(p);
    }
    NewImage(bitmap.Width(), bitmap.Height(), format, palette ? &*palette : nullptr, 0, 0);

    const int w = Width();
    for (int y = 0; y < Height(); ++y) {
        const uint8_t *src = bitmap.ScanLine(y);
        uint8_t *dst = Row(y);
        if (format != ifTrueColor || storage == pf24bit) {
            // Rows of both are padded to 32 bits: the same bytes.
            std::memcpy(dst, src, static_cast<size_t>(m_bytesPerRow));
        } else if (storage == pf32bit) {
            // Thirty-two-bit pixels drop their fourth byte and keep the first three in order. A
            // row of 4 pixels reads 16 bytes and writes 12.
            for (int x = 0; x < w; ++x, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
        } else {
            // Other true-colour storage, such as 16 bits, is read pixel by pixel through the codec
            // of the bitmap's surface. Each colour is written as blue, green, red.
            const TPixelCodec codec(bitmap.Surface());
            for (int x = 0; x < w; ++x, dst += 3) {
                const TColor c = codec.ToColor(RawPixels::Read(src, x, sourceBits));
                dst[0] = static_cast<uint8_t>(Colors::GetBValue(c));
                dst[1] = static_cast<uint8_t>(Colors::GetGValue(c));
                dst[2] = static_cast<uint8_t>(Colors::GetRValue(c));
            }
        }
    }
}

void TDibGraphic::AssignTo(TGraphic &dst) const
{
    if (auto *dib = dynamic_cast<TDibGraphic *>(&dst)) {
        dib->Assign(*this);
        return;
    }
    if (auto *bitmap = dynamic_cast<TBitmap *>(&dst)) {
        // The bitmap is set to 24 bits at this picture's size, and this picture draws itself onto
        // its canvas.
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(Width(), Height());
        Draw(bitmap->Canvas(), TRect(0, 0, Width(), Height()));
        return;
    }
    if (auto *icon = dynamic_cast<TIcon *>(&dst)) {
        TMemoryStream s;
        // An icon picture writes itself. Any other picture goes through a temporary TIconGraphic,
        // and the stream is rewound so the icon reads it from the start.
        if (const auto *self = dynamic_cast<const TIconGraphic *>(this)) {
            self->SaveToStream(s);
        } else {
            TIconGraphic writer;
            writer.Assign(*this);
            writer.SaveToStream(s);
        }
        s.SetPosition(0);
        icon->LoadFromStream(s);
        return;
    }
    throw EZizarereError(QStringLiteral("Cannot assign a %1 to a %2").arg(QStringLiteral("TDibGraphic"), dst.ClassName()));
}

void TDibGraphic::LoadFromClipboardFormat(uint16_t format, const QImage &data, const TPalette *palette)
{
    // Only CF_BITMAP with an image that is not null is accepted; the error names the format
    // number.
    if (format != CF_BITMAP || data.isNull())
        throw EInvalidGraphic(QStringLiteral("Unknown clipboard format, %1").arg(format));
    TBitmap bitmap;
    bitmap.AssignImage(data);
    // The given palette is applied only when the bitmap's storage is indexed.
    if (palette && PixelFormats::IsIndexed(bitmap.StorageFormat())) bitmap.SetPalette(*palette);
    if (DisplayModel::IsPaletteDisplay()) {
        // On a palette screen the bitmap's colours are what it shows when drawn.
        NewImage(bitmap.Width(), bitmap.Height(), ifTrueColor, nullptr, 0, 0);
        bitmap.Draw(*m_canvas, TRect(0, 0, Width(), Height()));
    } else {
        AssignFromBitmapHandle(bitmap);
    }
    Changed();
}

void TDibGraphic::SaveToClipboardFormat(uint16_t &format, QImage &data) const
{
    format = CF_BITMAP;
    TBitmap bitmap;
    try {
        // Black-and-white pictures go out as 1-bit bitmaps and all others in the device format. An
        // allocation failure surfaces as EZizarereError.
        bitmap.SetPixelFormat(m_format == ifBlackWhite ? pf1bit : pfDevice);
        bitmap.SetSize(Width(), Height());
    } catch (const EOutOfResources &) {
        throw EZizarereError(QStringLiteral("CopyBitmap: CreateBitmap failed"));
    }
    if (bitmap.Empty()) throw EZizarereError(QStringLiteral("CopyBitmap: CreateBitmap failed"));
    bitmap.Canvas().BitBlt(0, 0, Width(), Height(), Surface(), 0, 0, SRCCOPY);
    data = bitmap.ToImage();
}

void TDibGraphic::AssignFromClipboard()
{
    TPicture picture;
    // The clipboard's graphic goes through Assign, so it takes the same kind-by-kind path and
    // calls Changed.
    ClipboardPictures::Get(picture);
    Assign(*picture.Graphic());
}
