/*
 * Reads the replayer's pictures into bitmaps. A missing file becomes a text picture from
 * TextPicture, and a BMP is loaded whole from its stream. A JPEG is decoded straight into a 24-bit
 * bitmap, or row by row at a reduced size when a shown-size function is given. LoadGraphic passes
 * no function, so it always takes the whole-picture path.
 */
#include "Src/Replayer/Players/LoadGraphic_QVV.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "kits/pictures/JpegGlue.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <vector>


namespace ReplayerPictures {

std::unique_ptr<TBitmap> TextPicture(const QString &text)
{
    auto picture = std::make_unique<TBitmap>();
    // Measured on the new bitmap's own canvas, so in its default font; the two extra pixels each
    // way give a margin of one: text measuring 40 by 13 makes a 42 by 15 picture drawn from (1,
    // 1).
    const TSize size = picture->Canvas().TextExtent(text);
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(size.cx + 2, size.cy + 2);
    TCanvas &canvas = picture->Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, picture->Width(), picture->Height()));
    canvas.Font().SetColor(clBlack);
    canvas.TextOut(1, 1, text);
    return picture;
}

std::unique_ptr<TBitmap> LoadGraphic(const QString &file)
{
    QSize picture;
    return LoadShownGraphic(file, {}, picture);
}

std::unique_ptr<TBitmap> LoadShownGraphic(const QString &file, const std::function<QSize(QSize)> &shown, QSize &whole)
{
    if (!FileSystem::IsFile(file)) return TextPicture(QStringLiteral("File not found. (%1)").arg(file));
    const QString name = Paths::NativeFileName(file);
    // The extension runs from the last dot and is compared upper-cased, so photo.Jpg reads as a
    // JPEG; a name with no dot gives an empty extension and the error below.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    const QString upper = ext.toUpper();
    auto picture = std::make_unique<TBitmap>();
    if (upper == QLatin1String(".BMP")) {
        TFileStream stream(file, fmOpenRead | fmShareDenyNone);
        // A bitmap of another depth is converted to 24 bits where it is
        // shown, beside itself: its reading counts that copy.
        int bits = 24;
        try {
            bits = BmpCodec::Claim(stream).PictureBits;
        } catch (const EInvalidGraphic &) {
            // Read whole, it says why.
        }
        const PictureLimits::THeldCopies converted(bits == 24 || bits == 32 ? 0 : 24);
        // Claim has read the header, so the stream goes back to its start for the full load.
        stream.SetPosition(0);
        picture->LoadFromStream(stream);
    } else if (upper == QLatin1String(".JPG") || upper == QLatin1String(".JPEG")) {
        // A photo decodes straight into the 24-bit bitmap; through the JPEG
        // object it would be held twice. One shown smaller decodes at a
        // scale, its rows as they come.
        TFileStream stream(file, fmOpenRead | fmShareDenyNone);
        if (shown) {
            Jpeg::DecodeRows(
                stream, JCS_EXT_BGR,
                [&](int64_t w, int64_t h) {
                    whole = QSize(int(w), int(h));
                    const QSize size = shown(whole);
                    // Never asks for more than the stored size: a shown size of 5000 by 4000 for a
                    // 4000 by 3000 photo requests 4000 by 3000.
                    return std::pair<int64_t, int64_t>(std::min<int64_t>(size.width(), w), std::min<int64_t>(size.height(), h));
                },
                [&](int width, int height) {
                    picture->SetPixelFormat(pf24bit);
                    picture->SetSize(width, height);
                },
                [&](int y, const uint8_t *row) { std::copy_n(row, size_t(picture->Width()) * 3, picture->ScanLine(y)); });
        } else {
            Jpeg::DecodeStraight(stream, JCS_EXT_BGR, [&picture](int width, int height) {
                picture->SetPixelFormat(pf24bit);
                picture->SetSize(width, height);
                std::vector<uint8_t *> rows(size_t(picture->Height()));
                for (int y = 0; y < picture->Height(); ++y) rows[size_t(y)] = picture->ScanLine(y);
                return rows;
            });
        }
    } else {
        throw Exception(QStringLiteral("Unknown file extension: %1").arg(ext));
    }
    return picture;
}

}
