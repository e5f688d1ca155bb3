#include "Src/Editor/UI/PictureToolFiles_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "kits/metadata/EditedJpeg.h"
#include "kits/metadata/EditedTiff.h"
#include "kits/pictures/EditedBmp.h"
#include "kits/pictures/EditedPcx.h"
#include "kits/pictures/EditedPng.h"
#include "kits/pictures/EditedTga.h"
#include "kits/pictures/JpegFileInfo.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/ui/Prompts.h"

#include <QFile>

#include <algorithm>

namespace PictureToolFiles {

namespace {

// The formats whose files keep what they held besides their picture.
enum class TCarrier { None, Jpeg, Png, Tiff, Bmp, Tga, Pcx };

TCarrier CarrierOfName(const QString &path)
{
    const QString suffix = Paths::Suffix(path).toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return TCarrier::Jpeg;
    if (suffix == QLatin1String("png")) return TCarrier::Png;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) return TCarrier::Tiff;
    if (suffix == QLatin1String("bmp")) return TCarrier::Bmp;
    if (suffix == QLatin1String("tga")) return TCarrier::Tga;
    if (suffix == QLatin1String("pcx")) return TCarrier::Pcx;
    return TCarrier::None;
}

// The format of the bytes; a Targa or PCX, which have no signature, by
// their header when the name says it is one.
TCarrier CarrierOfBytes(const QByteArray &head, TCarrier named)
{
    if (head.startsWith("\xFF\xD8")) return TCarrier::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1A\n")) return TCarrier::Png;
    if (head.startsWith("II") || head.startsWith("MM")) return TCarrier::Tiff;
    if (head.startsWith("BM")) return TCarrier::Bmp;
    if (named == TCarrier::Tga && IsTargaHeader(head)) return TCarrier::Tga;
    if (named == TCarrier::Pcx && IsPcxHeader(head)) return TCarrier::Pcx;
    return TCarrier::None;
}

// What the format's writer cannot carry of the file into an edited picture.
QStringList WhatWritingCannotKeep(const TOriginal &original)
{
    const TCarrier format = CarrierOfName(original.Path);
    if (original.TooLong && format != TCarrier::None)
        return {QStringLiteral("data besides its picture that cannot be read (the file is %1 bytes long, too long to be read whole)")
                    .arg(original.Length)};
    if (CarrierOfBytes(original.Bytes, format) != format) return {};
    switch (format) {
    case TCarrier::Png: return WhatEditedPngCannotKeep(original.Bytes);
    case TCarrier::Tiff: return Metadata::WhatEditedTiffCannotKeep(original.Bytes);
    case TCarrier::Jpeg: return Metadata::WhatEditedJpegCannotKeep(original.Bytes);
    case TCarrier::Bmp: return WhatEditedBmpCannotKeep(original.Bytes);
    case TCarrier::Tga: return WhatEditedTgaCannotKeep(original.Bytes);
    case TCarrier::Pcx: return WhatEditedPcxCannotKeep(original.Bytes);
    case TCarrier::None: break;
    }
    return {};
}

// Whether the file is still the one whose picture the window read; if not,
// the user is told why nothing is written.
bool StillTheFileRead(const TFileSnapshot &read)
{
    QString what;
    switch (read.Change()) {
    case TFileSnapshot::TChange::None: return true;
    case TFileSnapshot::TChange::Gone: what = QStringLiteral("removed or renamed it"); break;
    case TFileSnapshot::TChange::Link:
        what = QStringLiteral("replaced it by a link to \"%1\"").arg(read.LinkTargetNow());
        break;
    case TFileSnapshot::TChange::Replaced: what = QStringLiteral("replaced it by another file"); break;
    case TFileSnapshot::TChange::Changed: what = QStringLiteral("changed it"); break;
    }
    GetPrjMsgViewer().ShowError(
        QStringLiteral("Nothing was written: since this window read \"%1\", another program %2. Save as Copy keeps "
                       "your edit; close the window and open it again to edit the file as it is now.")
            .arg(Paths::NativeFileName(read.Path()), what));
    return false;
}

QString JoinedAsSentence(const QStringList &items)
{
    if (items.size() < 2) return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

// How much of a file too long to be held the snapshot's digest covers: a
// rewrite in place shows in its first bytes, its size or its time.
constexpr qint64 kSnapshotHead = qint64(1) << 20;

} // namespace

TOriginal ReadOriginal(const QString &path)
{
    TOriginal original;
    original.Path = path;
    QFile file;
    QByteArray head;
    try {
        FileSystem::OpenForReading(file, path);
        // As much as the file holds (a byte more shows it grew meanwhile): a
        // buffer of the budget's size would be held for a file of any size.
        const qint64 size = file.size();
        const QByteArray bytes = file.read(size <= PictureLimits::DecodeBudget ? size + 1 : kSnapshotHead);
        // A file that grew past the budget while it was read is as long as
        // one that was longer before.
        if (file.error() != QFileDevice::NoError) {
            // Nothing to carry, as of a file that cannot be opened.
        } else if (file.size() <= PictureLimits::DecodeBudget && file.atEnd()) {
            original.Bytes = head = bytes;
        } else {
            original.TooLong = true;
            original.Length = std::max(file.size(), qint64(bytes.size()));
            head = bytes.left(kSnapshotHead);
        }
    } catch (const Exception &) {
        // Nothing to carry; the snapshot of no file never matches.
    }
    original.Snapshot = TFileSnapshot::Of(path, head);
    return original;
}

int LoadedJpegQuality(const TGfxMachine &gfx, const QString &path)
{
    if (gfx.SourceFileName.isEmpty() || !gfx.HasJpegQuality) return -1;
    int quality = gfx.JpegQuality;
    try {
        TFileStream stream(path, fmOpenRead | fmShareDenyNone);
        const int own = ReadJpegFileInfo(stream).Quality;
        if (own > 0) quality = own;
    } catch (const Exception &) {
        // Tables of another encoder: the service's quality stands.
    }
    return quality;
}

bool SavePicture(const TBitmap32 &picture, const QString &path, int jpegQuality, const TOriginal &source, bool turned)
{
    try {
        // Encoded from the picture's own rows: a photo held whole is not
        // copied once more to be written.
        const TCarrier format = CarrierOfName(path);
        const QByteArray &original = source.Bytes;
        if (format == TCarrier::None || CarrierOfBytes(original, format) != format) {
            TGfxMachine::SavePictureAs(picture, path, jpegQuality, TNameOwner::User);
            return true;
        }
        const QByteArray encoded = TGfxMachine::Encoded(picture, path, jpegQuality);
        switch (format) {
        case TCarrier::Jpeg: Metadata::WriteEditedJpeg(original, encoded, path, turned); break;
        case TCarrier::Png: WriteEditedPng(original, encoded, path, turned); break;
        case TCarrier::Tiff: Metadata::WriteEditedTiff(original, encoded, path); break;
        case TCarrier::Bmp: WriteEditedBmp(original, encoded, path); break;
        case TCarrier::Tga: WriteEditedTga(original, encoded, path); break;
        case TCarrier::Pcx: WriteEditedPcx(original, encoded, path); break;
        case TCarrier::None: break;
        }
        return true;
    } catch (const Exception &e) {
        GetPrjMsgViewer().ShowError(e.Message());
        return false;
    }
}

bool SaveCopy(const TBitmap32 &picture, const QString &path, int jpegQuality, const TOriginal &source, bool turned)
{
    // The file each name leads to; a loop of links leads nowhere (and the
    // write says so).
    const auto resolved = [](const QString &name) {
        try {
            return AtomicFile::ResolveLinks(name);
        } catch (const Exception &) {
            return QString();
        }
    };
    FileSystem::FileIdentity copy, original;
    const QString copyLeadsTo = resolved(path);
    const bool same = (FileSystem::IdentityOf(path, copy) && FileSystem::IdentityOf(source.Path, original) && copy == original)
        || (!copyLeadsTo.isEmpty() && copyLeadsTo == resolved(source.Path));
    if (same) {
        GetPrjMsgViewer().ShowError(
            QStringLiteral("Nothing was written: \"%1\" is the picture this window edits, which a copy must not replace. "
                           "Save the copy under another name; OK (Replace Original) replaces the original once it has "
                           "told you what the original holds that the edited picture cannot keep.")
                .arg(Paths::NativeFileName(path)));
        return false;
    }
    return SavePicture(picture, path, jpegQuality, source, turned);
}

QStringList WhatReplacingLoses(const TOriginal &original)
{
    return TGfxMachine::WhatLoadingLoses(original.Path) + WhatWritingCannotKeep(original);
}

bool ConfirmReplacement(const TOriginal &original, const std::function<void()> &saveCopy)
{
    if (!StillTheFileRead(original.Snapshot)) return false;
    const QStringList lost = WhatReplacingLoses(original);
    if (!lost.isEmpty()) {
        const QString text =
            QStringLiteral("\"%1\" holds %2, which the edited picture cannot keep: replacing the original would lose %3.\n\n"
                           "Save as Copy instead?")
                .arg(Paths::NativeFileName(original.Path), JoinedAsSentence(lost),
                     lost.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        if (Prompts::MessageDlg(text, mtWarning, mbYesNo, mbYes) == mrYes) saveCopy();
        return false;
    }
    // Another program may have changed the file while the question waited.
    return GetPrjMsgViewer().Confirm(
               QStringLiteral("WARNING! This will override the original file. This change cannot be undone! \n(It is recommended to "
                              "have a backup of the files you change using this feature.)\n\nContinue?")) &&
           StillTheFileRead(original.Snapshot);
}

QString WithoutExtension(const QString &path)
{
    const QString suffix = Paths::Suffix(path);
    return suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
}

void HintRefreshWhenBeside(const QString &copy, const QString &original)
{
    const QString folder = Paths::FolderPart(copy);
    if (folder != Paths::FolderPart(original)) return;
    // The Files view that watches the folder shows the copy by itself.
    const TMainForm *form = MainForm();
    if (form && form->Scan().Follows(folder)) return;
    GetPrjMsgViewer().ShowMessage(QStringLiteral("After you close the window, press F5 to update the display"), moDSA);
}

} // namespace PictureToolFiles
