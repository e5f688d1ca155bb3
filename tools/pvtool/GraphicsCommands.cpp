/*
 * Two probes of the platform bitmap class on BMP files. bmp-info loads a file and prints its size,
 * depth and palette count. bmp-convert loads a file, changes it to the pixel format named by a bit
 * count and saves it.
 */
#include "tools/pvtool/Commands.h"

#include "platform/graphics/Bitmap.h"

namespace {
// The depth as the commands name it: 15 and 16 are the two 16-bit layouts.
int Depth(TPixelFormat f) { return f == pf15bit ? 15 : PixelFormats::BitsPerPixel(f); }
}

PV_COMMAND("bmp-info", "FILE   width, height, bits per pixel (1 4 8 15 16 24 32) and palette size of a BMP file")
{
    if (args.size() != 1) return 2;
    TBitmap b;
    b.LoadFromFile(args[0]);
    out << "width " << b.Width() << "\n";
    out << "height " << b.Height() << "\n";
    out << "bits " << Depth(b.StorageFormat()) << "\n";
    // The palette is counted only for indexed formats; every other format prints 0.
    out << "palette " << (PixelFormats::IsIndexed(b.StorageFormat()) ? b.Palette().Count() : 0) << "\n";
    return 0;
}

PV_COMMAND("bmp-convert", "IN OUT BITS   writes the BMP file IN at another depth (1 4 8 15 16 24 32) as OUT")
{
    if (args.size() != 3) return 2;
    // A BITS value that is not a number reads as 0. Any count that FromBits maps to pfCustom is
    // refused with 2.
    const TPixelFormat f = PixelFormats::FromBits(args[2].toInt());
    if (f == pfCustom) return 2;
    TBitmap b;
    b.LoadFromFile(args[0]);
    b.SetPixelFormat(f);
    b.SaveToFile(args[1]);
    return 0;
}
