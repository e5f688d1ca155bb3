// The image service's probes: loading a file as the thumbnails and slides
// do, and saving the working bitmap as the publishing step does.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/PrintingPrompts.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Misc_Prj.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "platform/base/FileSystem.h"
#include "platform/graphics/PictureLimits.h"

#include <QDateTime>

#include <optional>

namespace {

// The preferences' tile size, which sizes message pictures and picks the
// JPEG decoding scale.
class TTileHooks : public TNullEditorHooks {
public:
    // Installs itself as the editor hooks when built and puts the previous hooks back when
    // destroyed, so the tile size holds only within the instance's scope.
    explicit TTileHooks(QSize tile) : m_tile(tile), m_previous(EditorHooks::Install(this)) {}
    ~TTileHooks() override { EditorHooks::Install(m_previous); }
    QSize ThumbnailSize() override { return m_tile; }

private:
    QSize m_tile;
    IEditorHooks *m_previous;
};

// Reads count integers from the arguments that follow args[i] into values, leaving i on the last
// one taken. It returns false when fewer than count follow or one of them is not an integer;
// values may then be partly written. For example, with {"x", "--thumb", "200", "150"}, i = 1 and
// count 2: 1 + 2 < 4, so the values become 200 and 150 and i ends at 3, which the caller's loop
// then steps past.
bool TakeInts(const QStringList &args, qsizetype &i, int count, int *values)
{
    if (i + count >= args.size()) return false;
    for (int k = 0; k < count; ++k) {
        bool ok = false;
        values[k] = args[++i].toInt(&ok);
        if (!ok) return false;
    }
    return true;
}

// A machine without a working bitmap prints size 0x0. Quality prints "none" when none is held, and
// the failure line appears only when the load set one.
void PrintState(const TGfxMachine &gfx, QTextStream &out)
{
    const TInBitmap *b = gfx.WorkBitmap();
    out << "size " << (b ? b->Width() : 0) << "x" << (b ? b->Height() : 0) << "\n";
    out << "picture " << gfx.PictureSize.width() << "x" << gfx.PictureSize.height() << "\n";
    out << "jpeg-width " << gfx.JpegWidth << "\n";
    out << "jpeg-height " << gfx.JpegHeight << "\n";
    out << "jpeg-quality " << (gfx.HasJpegQuality ? QString::number(gfx.JpegQuality) : QStringLiteral("none")) << "\n";
    out << "source " << (gfx.SourceFileName.isEmpty() ? QStringLiteral("(none)") : gfx.SourceFileName) << "\n";
    if (!gfx.LoadFailure.isEmpty()) out << "failure " << gfx.LoadFailure << "\n";
}

}

PV_COMMAND("gfx-load", "FILE [--thumb W H | --shown W H] [--out OUT]   loads FILE into the image service: whole, as "
                       "the viewer and the picture tools hold it; as a thumbnail for a W x H tile; or as a slide "
                       "shows it in a W x H object, shrunk to fit; prints the working bitmap's size, the picture's "
                       "own size, the JPEG header size, the quality held, the source file and why the file could "
                       "not be read; writes the bitmap to OUT")
{
    if (args.isEmpty()) return 2;
    // This tile is the default. It is installed in the hooks even when --thumb is absent, but
    // thumbnail mode stays off then.
    int tile[2] = {160, 120};
    int box[2] = {0, 0};
    bool thumbnail = false;
    bool shown = false;
    QString outFile;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // --thumb and --shown exclude each other: once one is set, the other falls to the final
        // else and the command returns 2.
        if (args[i] == "--thumb" && !shown) {
            if (!TakeInts(args, i, 2, tile)) return 2;
            thumbnail = true;
        } else if (args[i] == "--shown" && !thumbnail) {
            // A box of zero or negative size is refused, so the fit below never divides down to an
            // empty box.
            if (!TakeInts(args, i, 2, box) || box[0] < 1 || box[1] < 1) return 2;
            shown = true;
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            outFile = args[++i];
        } else {
            return 2;
        }
    }
    TTileHooks hooks(QSize(tile[0], tile[1]));
    TGfxMachine &gfx = GetGfxMachine();
    gfx.ThumbnailMode = thumbnail;
    if (shown)
        gfx.ShownSize = [box](QSize picture) {
            if (picture.width() <= box[0] && picture.height() <= box[1]) return picture;
            return FitSizeKeepAspect(box[0], box[1], picture.width(), picture.height());
        };
    {
        // A TWholePicture is held only for a plain load, and only while LoadImage runs, because
        // the optional is destroyed at the end of this block.
        std::optional<PictureLimits::TWholePicture> whole;
        if (!thumbnail && !shown) whole.emplace();
        gfx.LoadImage(args[0]);
    }
    // The machine from GetGfxMachine is shared, so both modes are reset before printing and
    // saving, and they do not reach any later use of it.
    gfx.ThumbnailMode = false;
    gfx.ShownSize = nullptr;
    PrintState(gfx, out);
    // The second argument, true, is the same no-stamping flag that gfx-save passes as noStamp.
    if (!outFile.isEmpty()) gfx.SaveWorkBitmapAs(outFile, true, -1, TNameOwner::User);
    return 0;
}

PV_COMMAND("gfx-save", "IN OUT [--format N --limit Q] [--resize W H] [--logo FILE PLACE ALIGN TRANSP T B L R "
                       "[--mask FILE]]   loads IN, resizes it keeping its aspect, and saves it: with --format as "
                       "the base name OUT in format N (0 BMP, 2 JPEG) with the quality limit Q, else as the file "
                       "OUT; with --logo the copy is stamped with that picture as the publishing step does "
                       "(PLACE 0 top 1 middle 2 bottom, ALIGN 0 left 1 centre 2 right, TRANSP percent, margins "
                       "in pixels); prints the file written and the JPEG quality used")
{
    if (args.size() < 2) return 2;
    int format = -1;
    int limit = 100;
    int size[2] = {0, 0};
    bool resize = false;
    QString logoFile, maskFile;
    int logo[7] = {0, 0, 0, 0, 0, 0, 0};
    // Options start after IN and OUT. A later option of the same kind overwrites an earlier one.
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (!TakeInts(args, i, 1, &format)) return 2;
        } else if (args[i] == "--limit") {
            if (!TakeInts(args, i, 1, &limit)) return 2;
        } else if (args[i] == "--resize") {
            if (!TakeInts(args, i, 2, size)) return 2;
            resize = true;
        } else if (args[i] == "--logo" && i + 1 < args.size()) {
            logoFile = args[++i];
            if (!TakeInts(args, i, 7, logo)) return 2;
        } else if (args[i] == "--mask" && i + 1 < args.size()) {
            maskFile = args[++i];
        } else {
            return 2;
        }
    }
    const TPrintedPrompts prompts(out);

    // The logo is laid out as a small complex slide, which takes the global defaults.
    const ReadOnlyModel model;
    TGfxMachine &gfx = GetGfxMachine();
    // Each logo picture is loaded by a TGfxMachine of its own, so the shared machine's working
    // bitmap is untouched. An empty name gives no bitmap, which is how an absent --mask comes
    // through.
    auto loaded = [](const QString &file) -> std::unique_ptr<TInBitmap> {
        if (file.isEmpty()) return nullptr;
        TGfxMachine loader;
        loader.LoadImage(file);
        return loader.ExtractWorkBitmap();
    };
    const bool noStamp = logoFile.isEmpty();
    if (!noStamp) {
        // Stamping is installed before the logo fields are set, and only when a logo was given.
        TQVMisc::InstallStamping();
        gfx.LogoBitmap = loaded(logoFile);
        gfx.LogoMaskBitmap = loaded(maskFile);
        gfx.LogoPlace = uint8_t(logo[0]);
        gfx.LogoAlignment = uint8_t(logo[1]);
        gfx.LogoTransp = int16_t(logo[2]);
        gfx.LogoTopMargin = logo[3];
        gfx.LogoBottomMargin = logo[4];
        gfx.LogoLeftMargin = logo[5];
        gfx.LogoRightMargin = logo[6];
    }
    // Clears the logo bitmaps from the shared machine on every way out of the command, including
    // an exception from loading or saving.
    struct Unset {
        TGfxMachine &gfx;
        ~Unset()
        {
            gfx.LogoBitmap.reset();
            gfx.LogoMaskBitmap.reset();
        }
    } unset{gfx};
    gfx.LoadImage(args[0]);
    // The true keeps the aspect, so W and H bound the result rather than set it.
    if (resize) gfx.ResizeWorkBitmap(size[0], size[1], true);
    PrintState(gfx, out);
    if (format >= 0) {
        // An empty return means the machine wrote nothing.
        const QString written = gfx.SaveWorkBitmap(format, 2, args[1], noStamp, limit);
        out << "written " << (written.isEmpty() ? QStringLiteral("(nothing)") : written) << "\n";
        // The quality printed is asked of JpegSaveQuality again with the same limit, not taken
        // from the save.
        if (format == gfJpeg) out << "quality " << gfx.JpegSaveQuality(limit) << "\n";
    } else {
        // SaveWorkBitmapAs returns nothing, so a write is judged by OUT's modification time being
        // valid afterwards and different from before. When OUT did not exist, the time before is
        // invalid, so any valid time after counts as written.
        const QDateTime before = FileSystem::LastModified(args[1]);
        gfx.SaveWorkBitmapAs(args[1], noStamp, -1, TNameOwner::User);
        const QDateTime after = FileSystem::LastModified(args[1]);
        const bool written = after.isValid() && after != before;
        out << "written " << (written ? args[1] : QStringLiteral("(nothing)")) << "\n";
    }
    return 0;
}
