#include "Src/Editor/System/ExtraObjects/SuperPalette_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "kits/bitmap32/Transfers.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/Folders.h"
#include "platform/graphics/Bitmap.h"

#include <QFile>

namespace SuperPalette {

namespace {

constexpr int kCellWidth = 160;
constexpr int kCellHeight = 100;

// Removes the temporary files however the build ends.
struct TempFiles {
    QString bmp = Folders::TempDir() + QStringLiteral("/~temp.bmp");
    QString jpg = Folders::TempDir() + QStringLiteral("/~temp.jpg");
    ~TempFiles()
    {
        QFile::remove(bmp);
        QFile::remove(jpg);
    }
};

}

TPalette Build(const QStringList &pictures, const std::function<void()> &step)
{
    int cells = 0;
    for (const QString &picture : pictures) cells += !picture.isEmpty();
    if (cells == 0) {
        for (qsizetype i = 0; i < pictures.size(); ++i) step();
        return TPalette();
    }
    TInBitmap strip;
    strip.SetSize(cells * kCellWidth, kCellHeight);
    TGfxMachine gfx; // the run's own working bitmap stays as it is
    int cell = 0;
    for (const QString &picture : pictures) {
        if (!picture.isEmpty()) {
            gfx.LoadImage(picture);
            const TInBitmap *loaded = gfx.WorkBitmap();
            const TRect target(cell * kCellWidth, 0, (cell + 1) * kCellWidth, kCellHeight);
            if (loaded && !loaded->Empty())
                StretchTransfer(&strip, target, target, loaded, loaded->GetBoundsRect(), sfLinear, dmOpaque);
            ++cell;
        }
        step();
    }
    const TempFiles files;
    TBitmap written;
    strip.AssignTo(written);
    written.SetPixelFormat(pf24bit);
    written.SaveToFile(files.bmp);

    TBitmap reread;
    reread.LoadFromFile(files.bmp);
    TJpegImage jpeg;
    jpeg.Assign(reread);
    jpeg.SetCompressionQuality(100);
    jpeg.SetPerformance(jpBestQuality);
    jpeg.Compress();
    jpeg.SaveToFile(files.jpg);
    QFile::remove(files.bmp);

    TJpegImage decoded;
    decoded.LoadFromFile(files.jpg);
    decoded.SetPerformance(jpBestQuality);
    decoded.SetPixelFormat(jf8Bit);
    return decoded.Bitmap().Palette();
}

}
