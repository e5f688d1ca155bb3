/*
 * Keeps one working 32-bit picture (m_work) for the process and changes, converts and saves it.
 * Whenever the working bitmap is replaced, SetWorkBitmap clears the remembered JPEG quality and
 * source file name, because both belong to the picture that was loaded. Saving can stamp a logo
 * through a process-wide routine, and the stamp always goes on a copy so m_work itself stays
 * unstamped. BMP and JPEG publishing builds the whole file in memory and then writes it
 * atomically; Encoded covers any format the graphic registry knows. Conversion and fill helpers
 * sit around these without touching the working state.
 */
#include "Src/Common/GfxMachine_Prj.h"

#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Pool/quorixBitmapUtils.h"
#include "Src/Pool/quorixFileUtils.h"
#include "Src/Pool/quorixGfxConv.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "Src/Pool/quorixIntUtils.h"
#include "kits/bitmap32/Transfers.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegGlue.h"
#include "kits/pictures/JpegGraphic.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/base/PictureHeap.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Screen.h"


#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Passed to PV_ASSERT together with a line number, so a failed assertion names this unit.
constexpr const char *kGfxMachinePrjUnit = "Src\\Common\\GfxMachine_Prj";

// A function-local static, so it starts out as an empty routine. StampLogo and the save paths test
// it before calling it, so stamping stays off until SetStampRoutine is given a routine.
TGfxMachine::TStampRoutine &StampRoutine()
{
    static TGfxMachine::TStampRoutine routine;
    return routine;
}

// Gives the upper-cased suffix with its dot, or an empty string when there is none; for example
// "a.png" gives ".PNG", which is what the ".GIF" and ".BMP" tests compare against.
QString UpperExtension(const QString &fileName)
{
    const QString suffix = Paths::Suffix(fileName);
    return suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix.toUpper();
}

// The whole stream, so that the file is replaced only by a complete picture.
// expected: the bytes the writer is known to write at most, taken at once
// (growing to them would hold them more than once on the way).
template <class Writer> void WriteWhole(const QString &fileName, Writer write, qsizetype expected = 0)
{
    // Write only runs once the writer has returned. A writer that throws therefore leaves the
    // existing file as it was.
    QByteArray room;
    room.reserve(expected);
    TMemoryStream bytes(std::move(room));
    write(bytes);
    AtomicFile::Write(fileName, bytes.Data());
}

// What a bitmap file of the bitmap takes: its rows, headers and colours.
qsizetype BitmapFileBytes(const TBitmap &bitmap) { return qsizetype(bitmap.RowBytes()) * bitmap.Height() + 2048; }

}

TGfxMachine::TGfxMachine()
{
    // Every picture makes and frees bitmaps of megabytes: their memory is
    // kept for the next picture instead of mapped afresh each time.
    PictureHeap::KeepBitmapBlocks();
}
TGfxMachine::~TGfxMachine() = default;

// Built on first use, so the constructor's call to KeepBitmapBlocks runs once for the process.
TGfxMachine &GetGfxMachine()
{
    static TGfxMachine machine;
    return machine;
}

// Replaces the routine for every later stamp; passing an empty routine turns stamping off.
void TGfxMachine::SetStampRoutine(TStampRoutine routine) { StampRoutine() = std::move(routine); }

// --- the working bitmap ---

void TGfxMachine::ResetWorkBitmap() { SetWorkBitmap(std::make_unique<TInBitmap>()); }

// Every path that replaces the picture goes through here. Afterwards JpegSaveQuality falls back to
// 100 and SaveWorkBitmapAs to 70, and CopySourceFileTo asserts until a source name is set again.
void TGfxMachine::SetWorkBitmap(std::unique_ptr<TInBitmap> bitmap)
{
    m_work = std::move(bitmap);
    HasJpegQuality = false;
    JpegQuality = -1;
    SourceFileName.clear();
}

// Resets first so that the JPEG quality and source name of the old picture are dropped before the
// copy is made.
void TGfxMachine::AssignInBitmap(const TInBitmap &bitmap)
{
    ResetWorkBitmap();
    m_work->Assign(&bitmap);
}

void TGfxMachine::AssignBitmap(const TBitmap &bitmap)
{
    ResetWorkBitmap();
    m_work->Assign(bitmap);
}

// A null bitmap gives an empty working bitmap rather than an error.
void TGfxMachine::AdoptBitmap(std::unique_ptr<TBitmap> bitmap)
{
    auto copy = std::make_unique<TInBitmap>();
    if (bitmap) copy->Assign(*bitmap);
    SetWorkBitmap(std::move(copy));
}

// Leaves m_work null, so any method that calls RequireWorkBitmap asserts until SetWorkBitmap or
// ResetWorkBitmap runs. Only the source name is cleared here, not the JPEG quality.
std::unique_ptr<TInBitmap> TGfxMachine::ExtractWorkBitmap()
{
    SourceFileName.clear();
    return std::move(m_work);
}

// Hands the pixel block over instead of copying it. An empty working bitmap gives an empty 32-bit
// bitmap and stays in place. If adopting throws, the released block is freed and the exception
// goes on, since m_work no longer owns it.
std::unique_ptr<TBitmap> TGfxMachine::TakeWorkBitmap()
{
    RequireWorkBitmap(215);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    const int w = m_work->Width(), h = m_work->Height();
    if (m_work->Empty()) return bitmap;
    TColor32 *pixels = m_work->ReleasePixels();
    try {
        bitmap->AdoptPixels32(w, h, pixels);
    } catch (...) {
        std::free(pixels);
        throw;
    }
    // After ReleasePixels the working bitmap has no pixels, so a fresh empty one replaces it.
    ResetWorkBitmap();
    return bitmap;
}

void TGfxMachine::RequireWorkBitmap(int line) const { PV_ASSERT(m_work != nullptr, kGfxMachinePrjUnit, line); }

void TGfxMachine::CopyWorkBitmapTo(TBitmap &bitmap) const
{
    RequireWorkBitmap(215);
    m_work->AssignTo(bitmap);
}

std::unique_ptr<TBitmap> TGfxMachine::GetWorkBitmapCopy() const
{
    auto copy = std::make_unique<TBitmap>();
    CopyWorkBitmapTo(*copy);
    return copy;
}

void TGfxMachine::ResizeWorkBitmap(int width, int height, bool keepAspect)
{
    RequireWorkBitmap(240);
    SetWorkBitmap(Resized(*m_work, width, height, keepAspect));
}

// With keepAspect the picture is only ever shrunk: one larger than the box takes the size
// FitSizeKeepAspect gives, while one that fits (for example 500x400 in 800x800) keeps its size.
// Without keepAspect it is stretched to exactly width by height.
std::unique_ptr<TInBitmap> TGfxMachine::Resized(const TInBitmap &bitmap, int width, int height, bool keepAspect)
{
    int w = bitmap.Width();
    int h = bitmap.Height();
    if (keepAspect) {
        if (w > width || h > height) {
            const QSize fitted = FitSizeKeepAspect(width, height, w, h);
            w = fitted.width();
            h = fitted.height();
        }
    } else {
        w = width;
        h = height;
    }
    auto resized = std::make_unique<TInBitmap>();
    resized->SetSize(w, h);
    // The stretch is skipped when either side is empty, so a requested width or height of 0 yields
    // an empty bitmap.
    if (!resized->Empty() && !bitmap.Empty())
        StretchTransfer(resized.get(), resized->GetBoundsRect(), resized->GetBoundsRect(), &bitmap,
                        bitmap.GetBoundsRect(), sfLinear, dmOpaque);
    return resized;
}

// Never crops: each side becomes the larger of its current size and the one asked for, and the old
// picture is drawn centred on colour. A 300x200 picture padded to 400x100 becomes 400x200.
void TGfxMachine::PadWorkBitmap(int width, int height, TColor colour)
{
    RequireWorkBitmap(265);
    const int w = m_work->Width();
    const int h = m_work->Height();
    auto padded = std::make_unique<TInBitmap>();
    padded->SetSize(std::max(w, width), std::max(h, height));
    FillInBitmap(*padded, colour);
    padded->Draw(CenterOffset(w, padded->Width()), CenterOffset(h, padded->Height()), m_work.get());
    SetWorkBitmap(std::move(padded));
}

// --- saving ---

void TGfxMachine::StampLogo(TInBitmap &target) const
{
    // The mask may be null; only the logo and the routine are required.
    if (!LogoBitmap || !StampRoutine()) return;
    StampRoutine()(target, LogoBitmap.get(), LogoMaskBitmap.get(), LogoTransp, LogoPlace, LogoAlignment, LogoTopMargin,
                   LogoBottomMargin, LogoLeftMargin, LogoRightMargin);
}

// The stamp is drawn on a copy so that later saves of m_work can still leave it off.
std::unique_ptr<TInBitmap> TGfxMachine::StampedCopy(bool noStamp) const
{
    auto copy = std::make_unique<TInBitmap>();
    copy->Assign(m_work.get());
    if (!noStamp) StampLogo(*copy);
    return copy;
}

// Only BMP and JPEG get a name. Any other format gives an empty string, the same thing
// SaveWorkBitmap returns for it.
QString TGfxMachine::SavedFileName(int format, const QString &baseName)
{
    if (format == gfBmp) return baseName + QStringLiteral(".BMP");
    if (format == gfJpeg) return baseName + QStringLiteral(".JPG");
    return QString();
}

// For example, a limit of 85 with a loaded quality of 92 gives 85; a limit of 85 with no loaded
// quality gives min(85, 100) = 85; a limit of 0 is clamped up to 1.
int TGfxMachine::JpegSaveQuality(int qualityLimit) const
{
    return std::clamp(std::min(qualityLimit, HasJpegQuality ? JpegQuality : 100), 1, 100);
}

// Dereferences m_work, so callers assert it with RequireWorkBitmap first.
void TGfxMachine::RequireSomethingToSave() const
{
    // A picture without pixels would give a file of 0 bytes reported as written.
    if (m_work->Empty())
        throw EInvalidGraphic(QStringLiteral("The picture is empty: there is nothing to save."));
}

// Returns the name written, or an empty string for formats other than BMP and JPEG. A depth of 0
// writes an 8-bit palette BMP; any other depth writes the bitmap as AssignTo produces it.
QString TGfxMachine::SaveWorkBitmap(int format, int depth, const QString &baseName, bool noStamp,
                                    int qualityLimit)
{
    RequireWorkBitmap(330);
    // GIF is never offered for publishing; a caller passing it is a program error.
    PV_ASSERT(format != gfGif, kGfxMachinePrjUnit, 352);
    if (format != gfBmp && format != gfJpeg) return QString();
    RequireSomethingToSave();
    // The working bitmap itself where nothing is stamped on it: a copy to
    // stamp would hold the picture once more.
    std::unique_ptr<TInBitmap> stamped;
    // Uses the same test as StampLogo, so a copy is made only when a stamp will actually be drawn.
    if (!noStamp && LogoBitmap && StampRoutine()) stamped = StampedCopy(noStamp);
    const TInBitmap &source = stamped ? *stamped : *m_work;
    const QString fileName = SavedFileName(format, baseName);
    if (format == gfBmp) {
        TBitmap bitmap;
        source.AssignTo(bitmap);
        // The stamped copy is freed before encoding so the picture is not held three times; source
        // is not used again in this branch.
        stamped.reset();
        if (depth == 0) {
            // The quantiser of the JPEG decoder picks the colours, or maps
            // them to the run's palette.
            const std::unique_ptr<TBitmap> reduced =
                BitmapTo8BitBitmap(bitmap, ReductionPalette.IsEmpty() ? nullptr : &ReductionPalette);
            // The 32-bit bitmap is let go before the 8-bit one is written, for the same reason.
            bitmap = TBitmap();
            WriteWhole(fileName, [&](TStream &s) { reduced->SaveToStream(s); }, BitmapFileBytes(*reduced));
        } else {
            WriteWhole(fileName, [&](TStream &s) { bitmap.SaveToStream(s); }, BitmapFileBytes(bitmap));
        }
        return fileName;
    }
    // Compressed from the 32-bit rows as they are, as the JPEG object
    // compresses a 24-bit copy of them (the same bytes): neither copy is
    // made.
    Jpeg::TCompressor::Setup setup;
    setup.Width = source.Width();
    setup.Height = source.Height();
    setup.Components = 4;
    setup.InputColorSpace = JCS_EXT_BGRX;
    setup.Quality = JpegSaveQuality(qualityLimit);
    // These row pointers point into source, so stamped must stay alive until WriteWhole returns.
    // With BGRX input the fourth byte of each pixel is ignored.
    std::vector<const uint8_t *> rows(size_t(setup.Height));
    for (int y = 0; y < setup.Height; ++y) rows[size_t(y)] = reinterpret_cast<const uint8_t *>(source.GetScanLine(y));
    // No expected size is passed, so the memory stream grows as the JPEG is written.
    WriteWhole(fileName, [&](TStream &s) {
        Jpeg::TCompressor c;
        c.SetDestination(s);
        c.Start(setup);
        c.WriteRows(rows.data(), setup.Height);
        c.Finish();
    });
    return fileName;
}

// A quality of -1 means the loaded JPEG's quality if there was one, otherwise 70.
void TGfxMachine::SaveWorkBitmapAs(const QString &fileName, bool noStamp, int quality, TNameOwner owner)
{
    RequireWorkBitmap(380);
    if (quality == -1) quality = HasJpegQuality ? JpegQuality : 70;
    if (noStamp || !LogoBitmap || !StampRoutine()) {
        SavePictureAs(*m_work, fileName, quality, owner);
        return;
    }
    SavePictureAs(*StampedCopy(noStamp), fileName, quality, owner);
}

void TGfxMachine::SavePictureAs(const TBitmap32 &picture, const QString &fileName, int quality, TNameOwner owner)
{
    // GIF is refused with a message rather than an exception, and nothing is written. Errors
    // raised by Encoded still propagate to the caller.
    if (UpperExtension(fileName) == QLatin1String(".GIF")) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("Pictavio cannot save files in the .GIF format."));
        return;
    }
    AtomicFile::Write(fileName, Encoded(picture, fileName, quality), owner);
}

QByteArray TGfxMachine::EncodeWorkBitmapAs(const QString &fileName, bool noStamp, int quality)
{
    RequireWorkBitmap(380);
    if (quality == -1) quality = HasJpegQuality ? JpegQuality : 70;
    // The working bitmap itself where nothing is stamped on it: a copy would
    // hold the picture once more.
    if (noStamp || !LogoBitmap || !StampRoutine()) return Encoded(*m_work, fileName, quality);
    return Encoded(*StampedCopy(noStamp), fileName, quality);
}

// The extension picks the encoder: ".BMP" is written directly, and anything else goes to the class
// that CreateGraphic chooses from the file name. An empty picture throws before any bytes are
// produced.
QByteArray TGfxMachine::Encoded(const TBitmap32 &picture, const QString &fileName, int quality)
{
    const QString extension = UpperExtension(fileName);
    PV_ASSERT(extension != QLatin1String(".GIF"), kGfxMachinePrjUnit, 381);
    if (picture.Empty()) throw EInvalidGraphic(QStringLiteral("The picture is empty: there is nothing to save."));
    // This covers callers that pass -1 directly, such as SavePictureAs, which forwards the quality
    // unchanged.
    if (quality == -1) quality = 70;
    TMemoryStream bytes;
    if (extension == QLatin1String(".BMP")) {
        TBitmap bitmap;
        picture.AssignTo(bitmap);
        bitmap.SaveToStream(bytes);
        return bytes.Data();
    }
    // The format is checked before anything is encoded. A writer that takes
    // the picture's own 32-bit rows (PNG, TIFF) is lent them; the JPEG
    // writer's encoder takes them as the kit's JPEG class hands its rows on
    // (the same bytes); any other writer a true-colour picture of the kit's
    // made straight from them (as from a 32-bit framework bitmap of them,
    // which is not made).
    std::unique_ptr<TDibGraphic> out = CreateGraphic(fileName);
    // The row pointers are built once so the JPEG path and the lending path share them; the
    // lending path moves them into the writer.
    std::vector<const uint8_t *> rows(size_t(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) rows[size_t(y)] = reinterpret_cast<const uint8_t *>(picture.GetScanLine(y));
    if (auto *jpeg = dynamic_cast<TJpegGraphic *>(out.get())) {
        Jpeg::TCompressor::Setup setup;
        setup.Width = picture.Width();
        setup.Height = picture.Height();
        setup.Components = 4;
        setup.InputColorSpace = JCS_EXT_BGRX;
        setup.DensityUnit = 1;
        // A density unit of 1 means dots per inch in a JFIF header, so the file records the
        // screen's resolution.
        setup.XDensity = setup.YDensity = uint16_t(Screen::PixelsPerInch());
        setup.Quality = std::clamp(quality, 1, 100);
        setup.Progressive = jpeg->Progressive;
        setup.Optimize = jpeg->OptimizeCoding;
        Jpeg::TCompressor c;
        c.SetDestination(bytes);
        c.Start(setup);
        c.WriteRows(rows.data(), setup.Height);
        c.Finish();
        return bytes.Data();
    }
    if (out->WritesLentRows()) {
        out->LendRows(picture.Width(), picture.Height(), std::move(rows));
        out->SaveToStream(bytes);
        return bytes.Data();
    }
    // The fallback copies the first three bytes of each 4-byte pixel into a 24-bit row and drops
    // the fourth. For example, a width of 2 turns 8 source bytes into 6.
    out->NewImage(picture.Width(), picture.Height(), ifTrueColor, nullptr, 0, 0);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t *from = reinterpret_cast<const uint8_t *>(picture.GetScanLine(y));
        uint8_t *to = out->ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, from += 4, to += 3) std::copy_n(from, 3, to);
    }
    out->SaveToStream(bytes);
    return bytes.Data();
}

// Copies the loaded file byte for byte instead of encoding it again. Both names must share an
// extension (case is ignored) that is bmp, jpg or jpeg, so "a.JPG" to "b.jpeg" asserts. The name
// is cleared afterwards, so a second call also asserts.
QString TGfxMachine::CopySourceFileTo(const QString &newName)
{
    PV_ASSERT(!SourceFileName.isEmpty(), kGfxMachinePrjUnit, 420);
    const QString from = Paths::Suffix(SourceFileName).toLower();
    const QString to = Paths::Suffix(newName).toLower();
    PV_ASSERT(from == to, kGfxMachinePrjUnit, 421);
    PV_ASSERT(from == QLatin1String("bmp") || from == QLatin1String("jpg") || from == QLatin1String("jpeg"), kGfxMachinePrjUnit,
              422);
    CopyFileConfirmed(SourceFileName, newName, true, false);
    SourceFileName.clear();
    return newName;
}

// --- conversions ---

std::unique_ptr<TBitmap> TGfxMachine::InBitmapToBitmap(const TInBitmap &bitmap)
{
    auto result = std::make_unique<TBitmap>();
    bitmap.AssignTo(*result);
    return result;
}

std::unique_ptr<TInBitmap> TGfxMachine::ToInBitmap(const TBitmap32 &bitmap)
{
    auto result = std::make_unique<TInBitmap>();
    result->Assign(&bitmap);
    return result;
}

std::unique_ptr<TInBitmap> TGfxMachine::ToInBitmap(const TGraphic &graphic)
{
    auto result = std::make_unique<TInBitmap>();
    result->Assign(graphic);
    return result;
}

std::unique_ptr<TInBitmap> TGfxMachine::ToInBitmap(const TPicture &picture)
{
    auto result = std::make_unique<TInBitmap>();
    result->Assign(picture);
    return result;
}

std::unique_ptr<TBitmap> TGfxMachine::CloneBitmap(const TBitmap &bitmap) { return std::make_unique<TBitmap>(bitmap); }

void TGfxMachine::CopyInBitmap(const TInBitmap &source, TInBitmap &target) { target.Assign(&source); }

void TGfxMachine::CopyBitmapToInBitmap(const TBitmap &source, TInBitmap &target) { target.Assign(source); }

std::unique_ptr<TInBitmap> TGfxMachine::MakeMessageBitmap(const QString &text)
{
    return MakeMessageBitmap(text, EditorHooks::Instance().ThumbnailSize());
}

std::unique_ptr<TInBitmap> TGfxMachine::MakeMessageBitmap(const QString &text, QSize tile)
{
    // The text area is 4 pixels narrower and 54 shorter than the tile, so a 160x120 tile gives
    // 156x66. A tile 54 pixels high or less gives an empty bitmap with no text drawn on it.
    TBitmap bitmap(std::max(0, tile.width() - 4), std::max(0, tile.height() - 54), pf32bit);
    if (!bitmap.Empty()) {
        TRect r = Rect(0, 0, bitmap.Width(), bitmap.Height());
        bitmap.Canvas().DrawText(text, r, DT_WORDBREAK);
    }
    auto result = std::make_unique<TInBitmap>();
    result->Assign(bitmap);
    // The text leaves the alpha bytes it drew 0; the picture is opaque
    // wherever it is shown.
    result->ResetAlpha();
    return result;
}

std::unique_ptr<TInBitmap> TGfxMachine::MakeLoadErrorBitmap(const QString &text)
{
    return MakeMessageBitmap(QStringLiteral("Load error. (%1)").arg(text));
}

std::unique_ptr<TInBitmap> TGfxMachine::MakeLoadErrorBitmap(const QString &text, QSize tile)
{
    return MakeMessageBitmap(QStringLiteral("Load error. (%1)").arg(text), tile);
}

// An empty TileSize falls back to the editor's thumbnail size.
QSize TGfxMachine::ThumbnailTileSize() const
{
    return TileSize.isEmpty() ? EditorHooks::Instance().ThumbnailSize() : TileSize;
}

// --- fills ---

void TGfxMachine::FillInBitmapRect(TInBitmap &bitmap, const TRect &rect, TColor colour) const
{
    // An empty bitmap is skipped, so its canvas is never touched.
    if (bitmap.Empty()) return;
    FillRectColor(bitmap.Canvas(), rect, colour);
}

void TGfxMachine::FillInBitmap(TInBitmap &bitmap, TColor colour) const
{
    FillInBitmapRect(bitmap, Rect(0, 0, bitmap.Width(), bitmap.Height()), colour);
}
