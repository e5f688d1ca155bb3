/*
 * Two probes of the bitmap codec module. gbm-info guesses the type from the file name, reads only
 * the header with any options given, and prints the format's short name, size and depth.
 * gbm-convert reads the whole image into a TGbmImage with the read options, then writes it to a
 * memory stream under the output name's type with the write options, and only after that saves the
 * stream to OUT. Codec errors go through Failed, which prints the code and its text and returns 1;
 * a wrong argument count returns 2.
 */
#include "tools/pvtool/Commands.h"

#include "kits/pictures/GbmImage.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"


namespace {
// The codec module selects its format by the name's extension only.
QByteArray FileName(const QString &path) { return Paths::NativeFileName(path).toUtf8(); }

// A header the picture budget refused says its reason.
int Failed(QTextStream &out, gbm_err rc, const gbm_bitmap &bmp = gbm_bitmap{})
{
    out << "error " << rc << ": " << gbm_failure_text(rc, bmp) << "\n";
    return 1;
}
}

PV_COMMAND("gbm-info", "FILE [OPTIONS]   format, size and depth as the bitmap codec module reads them")
{
    if (args.size() < 1 || args.size() > 2) return 2;
    TFileStream in(args[0], fmOpenRead | fmShareDenyNone);
    const QByteArray name = FileName(args[0]);
    const QByteArray options = args.value(1).toUtf8();
    int ft = 0;
    // The type comes from the name alone, so a file with an unknown extension fails here before
    // anything is read from the stream.
    if (const gbm_err rc = gbm_guess_filetype(name.constData(), &ft)) return Failed(out, rc);
    gbm_bitmap bmp;
    // The header read so far is handed to Failed, so that its text can speak of the picture's own
    // size.
    if (const gbm_err rc = gbm_read_header(name.constData(), &in, ft, &bmp, options.constData()))
        return Failed(out, rc, bmp);
    gbm_format format{};
    gbm_format_info(ft, &format);
    out << format.short_name << " " << bmp.w << "x" << bmp.h << " " << bmp.bpp << " bpp\n";
    return 0;
}

PV_COMMAND("gbm-convert", "IN OUT [READ-OPTIONS [WRITE-OPTIONS]]   converts between BMP, PCX and Targa files")
{
    if (args.size() < 2 || args.size() > 4) return 2;
    TGbmImage image;
    {
        // The input stream is closed at the end of this block, before OUT is opened for writing.
        TFileStream in(args[0], fmOpenRead | fmShareDenyNone);
        if (const gbm_err rc = GbmReadImage(in, FileName(args[0]).constData(), args.value(2).toUtf8().constData(), image))
            return Failed(out, rc, image.bmp);
    }
    // The image is encoded into memory first, so a failed write returns before OUT is touched.
    TMemoryStream written;
    if (const gbm_err rc = GbmWriteImage(written, FileName(args[1]).constData(), image, args.value(3).toUtf8().constData()))
        return Failed(out, rc);
    written.SaveToFile(args[1]);
    return 0;
}
