#include "Src/Editor/System/ExtraObjects/SuperPalette_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "kits/bitmap32/Transfers.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <memory>

namespace SuperPalette {

namespace {

constexpr int kCellWidth = 160;
constexpr int kCellHeight = 100;
// The widest picture the bitmaps and BMP files hold.
constexpr int kMaxWidth = 65500;
constexpr int kRowCells = kMaxWidth / kCellWidth;
// Three rows: a sample of about twenty million pixels.
constexpr int kMaxRows = 3;

}

TLayout Layout(int pictures)
{
    TLayout l;
    l.Cells = std::clamp(pictures, 0, kRowCells * kMaxRows);
    l.Rows = (l.Cells + kRowCells - 1) / kRowCells;
    l.Columns = l.Rows == 0 ? 0 : (l.Cells + l.Rows - 1) / l.Rows;
    return l;
}

std::vector<int> CellsOfPictures(int pictures)
{
    std::vector<int> cells(size_t(std::max(0, pictures)), -1);
    const int sample = Layout(pictures).Cells;
    for (int k = 0; k < sample; ++k) cells[size_t(qint64(k) * pictures / sample)] = k;
    return cells;
}

TPalette Build(const QStringList &pictures, const std::function<void()> &step)
{
    int count = 0;
    for (const QString &picture : pictures) count += !picture.isEmpty();
    if (count == 0) {
        for (qsizetype i = 0; i < pictures.size(); ++i) step();
        return TPalette();
    }
    const TLayout layout = Layout(count);
    const std::vector<int> cellOf = CellsOfPictures(count);
    auto strip = std::make_unique<TInBitmap>();
    strip->SetSize(layout.Columns * kCellWidth, layout.Rows * kCellHeight);
    TGfxMachine gfx; // the run's own working bitmap stays as it is
    int index = 0;
    for (const QString &picture : pictures) {
        if (!picture.isEmpty()) {
            if (const int cell = cellOf[size_t(index)]; cell >= 0) {
                gfx.LoadImage(picture);
                const TInBitmap *loaded = gfx.WorkBitmap();
                // Its own cell, and the cells past the sample that repeat it.
                for (int c = cell; c < layout.Columns * layout.Rows; c += layout.Cells) {
                    const int x = c % layout.Columns * kCellWidth;
                    const int y = c / layout.Columns * kCellHeight;
                    const TRect target(x, y, x + kCellWidth, y + kCellHeight);
                    if (loaded && !loaded->Empty())
                        StretchTransfer(strip.get(), target, target, loaded, loaded->GetBoundsRect(), sfLinear,
                                        dmOpaque);
                }
            }
            ++index;
        }
        step();
    }
    // The BMP and the JPEG stay in memory: files of fixed names in the temp
    // folder would be shared by every run of the user at the same time.
    TMemoryStream bmp;
    {
        TBitmap written;
        strip->AssignTo(written);
        strip.reset();
        written.SetPixelFormat(pf24bit);
        written.SaveToStream(bmp);
    }
    TMemoryStream jpg;
    {
        TJpegImage jpeg;
        {
            TBitmap reread;
            bmp.Seek(0, soBeginning);
            reread.LoadFromStream(bmp);
            jpeg.Assign(reread);
        }
        bmp.Clear();
        jpeg.SetCompressionQuality(100);
        jpeg.SetPerformance(jpBestQuality);
        jpeg.Compress();
        jpeg.SaveToStream(jpg);
    }

    TJpegImage decoded;
    jpg.Seek(0, soBeginning);
    decoded.LoadFromStream(jpg);
    decoded.SetPerformance(jpBestQuality);
    decoded.SetPixelFormat(jf8Bit);
    return decoded.Bitmap().Palette();
}

}
