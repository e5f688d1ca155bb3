/*
 * Implements the commands that save the focused slide as a picture and that turn selected slides
 * into complex slides. A frame slide is drawn to a bitmap; a node's media file is loaded whole.
 * Either way the graphics machine writes the result in the format given by the extension. Both
 * save commands take their file name from one prompt loop. That loop adds the chosen filter's
 * extension, asks about overwriting itself and remembers the last folder in m_lastPictureFolder.
 */
#include "Src/Editor/UI/SlideCommands_QV.h"

#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "platform/graphics/PictureLimits.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Pool/quorixBusy.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Prompts.h"

#include <QStandardPaths>

#include <algorithm>
#include <typeinfo>

namespace SlideCommands {

// Takes the bare name cut at its first dot, so "beach.big.jpg" gives "beach". A name with no dot
// has indexOf -1, and left(-1) keeps the whole name.
QString ConvertedName(const QString &mediaFile)
{
    const QString name = Paths::NativeFileName(mediaFile);
    return name.left(name.indexOf(u'.'));
}

// Only the name part is tested, so a dot in a folder name does not count as an extension.
QString WithFilterExtension(const QString &fileName, const QString &filter, int filterIndex)
{
    // "holiday." already has its (empty) extension, as the user typed it.
    if (Paths::NativeFileName(fileName).contains(u'.')) return fileName;
    return fileName + TExtCollection::GetFilterExtension(filter, filterIndex);
}

}

namespace {

// Where the save dialog opens when the user has chosen no folder yet.
QString DefaultPictureFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Used when the Pictures location is empty or is not an existing folder.
    return FileSystem::IsFolder(pictures) ? pictures : Folders::HomeDir();
}

}

// Returns an empty string on cancel. If the user refuses to overwrite, the dialog opens again with
// the refused name.
QString TActionsDM::AskSaveAsFileName(const QString &suggested)
{
    const QString filter = TExtCollection::Instance().GetSaveFilter();
    PromptRequest request;
    request.Kind = PromptKind::SaveFile;
    request.Filter = TExtCollection::ToQtFilter(filter);
    request.FileName = suggested;
    // The overwrite question below is the system's own.
    request.ConfirmOverwrite = false;
    for (;;) {
        // Taken again on each pass, so a repeat prompt opens in the folder just chosen.
        request.InitialDir = m_lastPictureFolder.isEmpty() ? DefaultPictureFolder() : m_lastPictureFolder;
        const PromptAnswer answer = Prompts::Instance().Ask(request);
        if (answer.Result != mrOk || answer.Files.isEmpty() || answer.Files.first().isEmpty()) return QString();
        const QString file = SlideCommands::WithFilterExtension(answer.Files.first(), filter, answer.FilterIndex);
        // Stored even when overwriting is then refused.
        m_lastPictureFolder = Paths::AbsoluteFolder(file);
        if (!FileSystem::Exists(file) ||
            GetPrjMsgViewer().Confirm(
                QStringLiteral("The file \"%1\" already exists. Do you want to overwrite it?").arg(file)))
            return file;
        // Only the name is kept, since the folder comes from InitialDir.
        request.FileName = Paths::NativeFileName(file);
    }
}

void TActionsDM::SaveThumbnailAsImage()
{
    // Only frame slides can be drawn; for any other focused node, or none, the command does
    // nothing.
    auto *frame = dynamic_cast<TFrameNodeData *>(FocusedNode());
    if (!frame) return;
    const QString signature = frame->GetSignature();
    const QString file = AskSaveAsFileName(signature.isEmpty() ? QStringLiteral("Unnamed") : signature);
    if (file.isEmpty()) return;
    // Objects are laid out before the frame is drawn.
    frame->LayoutObjects();
    std::unique_ptr<TBitmap> picture = frame->CreateBitmap();
    // A frame without a size of its own has nothing to draw.
    if (!picture) return;
    TGfxMachine &gfx = GetGfxMachine();
    // The graphics machine takes ownership of the bitmap, which is then saved as its work bitmap.
    gfx.AdoptBitmap(std::move(picture));
    // The format follows the extension; a GIF name is refused there, with
    // the user told why.
    gfx.SaveWorkBitmapAs(file, false, -1, TNameOwner::User);
}

void TActionsDM::SaveImageAsConverted()
{
    TQVNodeData *node = FocusedNode();
    if (!node) return;
    const QString source = node->GetMediaFilePath();
    const QString file = AskSaveAsFileName(SlideCommands::ConvertedName(source));
    if (file.isEmpty()) return;
    TGfxMachine &gfx = GetGfxMachine();
    {
        // Converted at full size: the photo is held whole.
        const PictureLimits::TWholePicture whole;
        // The whole-picture limit lasts only for this load.
        gfx.LoadImage(source);
    }
    // A picture that could not be read leaves the service's message picture:
    // the user's file must not become that.
    if (gfx.SourceFileName.isEmpty()) {
        GetPrjMsgViewer().ShowError(QStringLiteral("Unable to read the picture \"%1\"").arg(source));
        return;
    }
    gfx.SaveWorkBitmapAs(file, false, -1, TNameOwner::User);
}

void TActionsDM::TransformThumbnailToComplex()
{
    TPrjView &view = GetPrjView();
    TPrjDataSaved &project = GetProject();
    {
        const TBusySection busy;
        // The current index is kept so it can be restored after the nodes are replaced.
        const int current = view.CurrentIndex();
        TUndoHandler::Instance().StoreThumbnailChange(
            CleanedCaption(QStringLiteral("TransformThumbnailToComplexAction")), project,
            current);
        // Sorted, made unique and limited to existing nodes. For example, {5, 2, 2, 9} in a
        // six-node project becomes {2, 5}.
        QList<int> selected = view.SelectedIndexes();
        std::sort(selected.begin(), selected.end());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
        selected.erase(std::remove_if(selected.begin(), selected.end(),
                                      [&project](int i) { return i < 0 || i >= project.GetNodeCount(); }),
                       selected.end());
        view.ReplaceNodes(selected, [&project](int i) { return MakeComplexSlide(project, *project.GetNode(i)); });
        view.Relayout();
        // The selection shrinks to the current slide alone, or to nothing when there is no current
        // slide.
        view.SetSelectedIndexes(current >= 0 ? QList<int>{current} : QList<int>{});
        view.SetCurrentIndex(current);
    }
    // Runs after the busy section ends.
    UpdateActions();
}
