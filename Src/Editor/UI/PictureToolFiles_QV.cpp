#include "Src/Editor/UI/PictureToolFiles_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "kits/metadata/EditedJpeg.h"
#include "kits/pictures/JpegFileInfo.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/ui/Prompts.h"

#include <QFile>
#include <QFileInfo>

namespace PictureToolFiles {

namespace {

bool IsJpegName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

// The source's bytes when it is a JPEG file (a pipe or a device is none).
QByteArray JpegSource(const QString &source)
{
    if (source.isEmpty() || !QFileInfo(source).isFile()) return {};
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || file.peek(2) != QByteArray("\xFF\xD8", 2)) return {};
    return file.readAll();
}

QString JoinedAsSentence(const QStringList &items)
{
    if (items.size() < 2) return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

} // namespace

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

bool SavePicture(const TInBitmap &picture, const QString &path, int jpegQuality, const QString &source, bool turned)
{
    try {
        TGfxMachine &gfx = GetGfxMachine();
        gfx.AssignInBitmap(picture);
        const QByteArray original = IsJpegName(path) ? JpegSource(source) : QByteArray();
        if (original.isEmpty()) {
            gfx.SaveWorkBitmapAs(path, true, jpegQuality);
            return true;
        }
        Metadata::WriteEditedJpeg(original, gfx.EncodeWorkBitmapAs(path, true, jpegQuality), path, turned);
        return true;
    } catch (const Exception &e) {
        GetPrjMsgViewer().ShowError(e.Message());
        return false;
    }
}

bool ConfirmReplacement(const QString &original, const std::function<void()> &saveCopy)
{
    const QStringList lost = TGfxMachine::WhatLoadingLoses(original);
    if (!lost.isEmpty()) {
        const QString text =
            QStringLiteral("\"%1\" holds %2, which the edited picture cannot keep: replacing the original would lose %3.\n\n"
                           "Save as Copy instead?")
                .arg(QFileInfo(original).fileName(), JoinedAsSentence(lost),
                     lost.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        if (Prompts::MessageDlg(text, mtWarning, mbYesNo, mbYes) == mrYes) saveCopy();
        return false;
    }
    return GetPrjMsgViewer().Confirm(
        QStringLiteral("WARNING! This will override the original file. This change cannot be undone! \n(It is recommended to "
                       "have a backup of the files you change using this feature.)\n\nContinue?"));
}

QString WithoutExtension(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
}

void HintRefreshWhenBeside(const QString &copy, const QString &original)
{
    const QString folder = QFileInfo(copy).path();
    if (folder != QFileInfo(original).path()) return;
    // The Files view that watches the folder shows the copy by itself.
    const TMainForm *form = MainForm();
    if (form && form->Scan().Follows(folder)) return;
    GetPrjMsgViewer().ShowMessage(QStringLiteral("After you close the window, press F5 to update the display"), moDSA);
}

} // namespace PictureToolFiles
