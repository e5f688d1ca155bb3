#include "Src/Replayer/Players/LoadGraphic_QVV.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "kits/pictures/JpegGraphic.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"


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
        picture->LoadFromFile(file);
    } else if (upper == QLatin1String(".JPG") || upper == QLatin1String(".JPEG")) {
        TJpegGraphic jpeg;
        jpeg.LoadFromFile(file);
        picture->Assign(jpeg);
        picture->SetPixelFormat(pf24bit);
    } else {
        throw Exception(QStringLiteral("Unknown file extension: %1").arg(ext));
    }
    return picture;
}

}
