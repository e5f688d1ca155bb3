#include "kits/pictures/JpegGraphic.h"

#include "kits/pictures/JpegGlue.h"
#include "platform/base/Numbers.h"

#include <vector>

namespace {

// dots per inch of a JFIF density; 0 (the screen's) when it has no unit or
// no 16-bit value holds it.
uint16_t DpiOfDensity(int unit, int density)
{
    int64_t dpi = 0;
    if (unit == 1) dpi = density;
    else if (unit == 2) dpi = Numbers::Round(density * 2.54);
    return dpi < 0 || dpi > 65535 ? 0 : static_cast<uint16_t>(dpi);
}

}

const TGraphicClass &TJpegGraphic::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TJpegGraphic>("TJpegGraphic", &TDibGraphic::StaticClass());
    return c;
}

void TJpegGraphic::LoadImage(TStream &s, int)
{
    Jpeg::TDecompressor d;
    jpeg_decompress_struct &info = d.Info();
    d.SetSource(s);
    d.ReadHeader();
    // The decoder writes blue, green, red as the picture stores them, a
    // CMYK file's inks turned into colours.
    if (info.jpeg_color_space == JCS_GRAYSCALE) info.out_color_space = JCS_GRAYSCALE;
    else d.SetOutput(JCS_EXT_BGR);
    d.Guard().Run([&info] { jpeg_calc_output_dimensions(&info); });
    TImageFormat format;
    switch (d.FromInks() ? 3 : info.output_components) {
    case 1: format = ifGray256; break;
    case 3: format = ifTrueColor; break;
    default: throw EJpegError(QStringLiteral("Invalid number of samples, %1").arg(info.output_components));
    }
    // The picture is made before libjpeg takes its own buffers, and only for
    // a size the file can hold.
    d.CheckClaimedSize();
    NewImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format, nullptr,
             DpiOfDensity(info.density_unit, info.X_density), DpiOfDensity(info.density_unit, info.Y_density));
    d.StartDecompress();
    std::vector<uint8_t *> rows(static_cast<size_t>(Height()));
    for (int y = 0; y < Height(); ++y) rows[static_cast<size_t>(y)] = ScanLine(y);
    d.ReadRows(rows.data());
    d.Finish();
}

void TJpegGraphic::SaveToStream(TStream &s) const
{
    Jpeg::TCompressor::Setup setup;
    switch (ImageFormat()) {
    case ifGray256:
        setup.Components = 1;
        setup.InputColorSpace = JCS_GRAYSCALE;
        break;
    case ifTrueColor:
        setup.Components = 3;
        setup.InputColorSpace = JCS_EXT_BGR;
        break;
    default: throw EJpegError(QStringLiteral("JPEG image must be gray scale or true color"));
    }
    setup.Width = Width();
    setup.Height = Height();
    setup.DensityUnit = 1;
    setup.XDensity = XDpi();
    setup.YDensity = YDpi();
    setup.Quality = Quality;
    setup.Progressive = Progressive;
    setup.Optimize = OptimizeCoding;

    std::vector<const uint8_t *> rows(static_cast<size_t>(Height()));
    for (int y = 0; y < Height(); ++y) rows[static_cast<size_t>(y)] = ScanLine(y);
    Jpeg::TCompressor c;
    c.SetDestination(s);
    c.Start(setup);
    c.WriteRows(rows.data(), Height());
    c.Finish();
}
