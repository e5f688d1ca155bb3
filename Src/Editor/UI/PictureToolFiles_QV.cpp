#include "Src/Editor/UI/PictureToolFiles_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "kits/pictures/JpegFileInfo.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

#include <QFileInfo>

namespace PictureToolFiles {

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

bool SavePicture(const TInBitmap &picture, const QString &path, int jpegQuality)
{
    try {
        TGfxMachine &gfx = GetGfxMachine();
        gfx.AssignInBitmap(picture);
        gfx.SaveWorkBitmapAs(path, true, jpegQuality);
        return true;
    } catch (const Exception &e) {
        GetPrjMsgViewer().ShowError(e.Message());
        return false;
    }
}

bool ConfirmReplaceOriginal()
{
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
    if (QFileInfo(copy).path() == QFileInfo(original).path())
        GetPrjMsgViewer().ShowMessage(QStringLiteral("After you close the window, press F5 to update the display"), moDSA);
}

} // namespace PictureToolFiles
