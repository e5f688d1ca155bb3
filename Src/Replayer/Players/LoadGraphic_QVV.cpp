#include "Src/Replayer/Players/LoadGraphic_QVV.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "kits/pictures/JpegGlue.h"
#include "kits/pictures/JpegGraphic.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/Canvas.h"

#include <vector>


namespace ReplayerPictures {

std::unique_ptr<TBitmap> TextPicture(const QString &text)
{
    auto picture = std::make_unique<TBitmap>();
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
    if (!FileSystem::IsFile(file)) return TextPicture(QStringLiteral("File not found. (%1)").arg(file));
    const QString name = Paths::NativeFileName(file);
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
        stream.SetPosition(0);
        picture->LoadFromStream(stream);
    } else if (upper == QLatin1String(".JPG") || upper == QLatin1String(".JPEG")) {
        // A colour or grey photo decodes straight into the 24-bit bitmap;
        // through the JPEG object it would be held twice.
        bool decoded = false;
        {
            TFileStream stream(file, fmOpenRead | fmShareDenyNone);
            decoded = Jpeg::DecodeStraight(stream, JCS_EXT_BGR, [&picture](int width, int height) {
                picture->SetPixelFormat(pf24bit);
                picture->SetSize(width, height);
                std::vector<uint8_t *> rows(size_t(picture->Height()));
                for (int y = 0; y < picture->Height(); ++y) rows[size_t(y)] = picture->ScanLine(y);
                return rows;
            });
        }
        if (!decoded) {
            TJpegGraphic jpeg;
            jpeg.LoadFromFile(file);
            picture->Assign(jpeg);
            picture->SetPixelFormat(pf24bit);
        }
    } else {
        throw Exception(QStringLiteral("Unknown file extension: %1").arg(ext));
    }
    return picture;
}

}
