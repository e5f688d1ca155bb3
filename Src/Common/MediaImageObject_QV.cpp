// The image object: a picture file, or the picture of a linked slide.
#include "Src/Common/MediaObject_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Bitmap.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// Image objects use the media descriptors plus one string property, NormPict_FileName, which holds
// the picture file; an empty value lets the object show a linked slide instead.
std::unique_ptr<TPropDescrList> BuildImageDescriptors()
{
    auto d = std::make_unique<TPropDescrList>(&TQVMediaObject::MediaDescriptors());
    d->AddStr(QStringLiteral("NormPict_FileName"), false, QStringLiteral("NormPictPathName"));
    return d;
}

// Every link that cannot show its slide (no project, a bad index, a loop, or a full budget) shows
// this picture, with the text drawn by the graphics machine and turned into a TBitmap.
std::unique_ptr<TBitmap> MessagePicture(const QString &text)
{
    return TGfxMachine::InBitmapToBitmap(*TGfxMachine::MakeMessageBitmap(text));
}

// The folder part of a path as text, up to its last separator.
QString FolderText(const QString &path)
{
    // Only '/' counts as a separator, so "a/b/c.png" gives "a/b" and a path without '/' gives
    // empty text.
    const qsizetype cut = path.lastIndexOf(u'/');
    return cut < 0 ? QString() : path.left(cut);
}

}

TPropDescrList &TQVImageObject::ImageDescriptors()
{
    // The list is built once, on first use, and all image objects share it.
    static const std::unique_ptr<TPropDescrList> descrs = BuildImageDescriptors();
    return *descrs;
}

TQVImageObject::TQVImageObject(TPropDescrList &descrs, TPropValueList *parentList)
    : TQVMediaObject(descrs, parentList)
{
}

std::unique_ptr<TQVObject> TQVImageObject::CreateObject(bool allowed, TPropValueList *parentList)
{
    PV_ASSERT_MSG(allowed, QStringLiteral("This must not be called directly. Use CreateMediaObjectType"),
                  "Src\\Common\\QVObject_QV", 531);
    return std::unique_ptr<TQVObject>(new TQVImageObject(ImageDescriptors(), parentList));
}

int TQVImageObject::GetObjectType() const { return otImage; }
QString TQVImageObject::GetKindName() const { return QStringLiteral("Image"); }

QString TQVImageObject::GetDisplayText() const
{
    const QString file = GetNormPictFileName();
    return file.isEmpty() ? QStringLiteral("-No File Specified-") : file;
}

QString TQVImageObject::GetNormPictFileName() const
{
    return Props().ValueByName(QStringLiteral("NormPict_FileName"))->GetStr();
}

void TQVImageObject::SetNormPictFileName(const QString &value)
{
    Props().ValueByName(QStringLiteral("NormPict_FileName"))->SetStr(value);
}

// The background is not used: the picture is loaded first, and only then is ContentLoaded called.
void TQVImageObject::LoadContent(TBitmap *)
{
    LoadPicture();
    ContentLoaded();
}

TQVImageObject::TPictureReader &TQVImageObject::PictureReader()
{
    // There is one reader for the whole process, not one per object or thread. Once
    // SetPictureReader installs a reader, LoadPicture uses it instead of the graphics machine.
    static TPictureReader reader;
    return reader;
}

void TQVImageObject::SetPictureReader(TPictureReader reader) { PictureReader() = std::move(reader); }

bool &TQVImageObject::PlayerFitsLinks()
{
    // This is false at start. When it is true, a link is fitted here only inside a draw, so the
    // player gets whole pictures and fits them itself.
    static bool fits = false;
    return fits;
}

void TQVImageObject::SetPlayerFitsLinks(bool fits) { PlayerFitsLinks() = fits; }

// A file name wins over a link, the same order LoadPicture follows.
bool TQVImageObject::LinksToSlide() const { return GetNormPictFileName().isEmpty() && GetNodeRefIdx() != -1; }

bool TQVImageObject::TakesLinkFitted() const
{
    // Shown as GetFittedBitmap shows the whole picture, shrunk: not where
    // the content's own size counts (an object sized to it, the background
    // publishing scales whole), nor where a player fits the links of the
    // slide it shows itself (it does, in a draw of a linked slide).
    return GetShrinkToFit() && !GetIsBackground() && !IsVertAutoSizeActive() && !IsHorzAutoSizeActive() &&
           GetWidth() > 0 && GetHeight() > 0 && (TRenderingNodes::Drawing() || !PlayerFitsLinks());
}

void TQVImageObject::RefitContent() { LoadPicture(); }

QSize TQVImageObject::ShownSizeOf(QSize picture) const
{
    // The size is reduced only when the object shrinks to fit, is not tiled, has no auto size and
    // has a positive size. The fitted size is used only if it is smaller on some side, so this
    // never enlarges.
    if (!GetShrinkToFit() || GetTile() || IsVertAutoSizeActive() || IsHorzAutoSizeActive() || GetWidth() <= 0 ||
        GetHeight() <= 0)
        return picture;
    const QSize fitted = FittedSize(picture.width(), picture.height());
    return fitted.width() < picture.width() || fitted.height() < picture.height() ? fitted : picture;
}

void TQVImageObject::PrepareContent(TBitmap *background)
{
    // A picture read smaller than its file is read again when the object now shows it larger than
    // held. For example, if 4000 x 3000 was read as 400 x 300 and the object now shows 800 x 600,
    // the picture is loaded again.
    const QSize from = ContentReadFrom();
    const TBitmap *content = ContentBitmap();
    if (!from.isEmpty() && content) {
        const QSize shown = ShownSizeOf(from);
        if (shown.width() > content->Width() || shown.height() > content->Height()) LoadPicture();
    }
    TQVMediaObject::PrepareContent(background);
}

void TQVImageObject::LoadPicture()
{
    const QString stored = GetNormPictFileName();
    TPrjData *project = GetProject();
    if (!stored.isEmpty()) {
        ResetContentBitmap();
        // A photo far larger than the object shows it is read only as large
        // as the object shows it: a slide never holds a camera's photo whole.
        const auto shown = [this](QSize picture) { return ShownSizeOf(picture); };
        QSize whole;
        std::unique_ptr<TBitmap> picture;
        if (PictureReader()) {
            picture = PictureReader()(stored, shown, whole);
            // A reader's picture is made 24-bit unless it is already 24- or 32-bit.
            if (picture->PixelFormat() != pf24bit && picture->PixelFormat() != pf32bit) picture->SetPixelFormat(pf24bit);
        } else {
            TGfxMachine gfx;
            gfx.ShownSize = shown;
            gfx.LoadImage(TQVNodeData::LocalPath(stored, project));
            whole = gfx.PictureSize;
            // Moved, not copied: a copy would hold the picture twice.
            picture = gfx.TakeWorkBitmap();
        }
        const QSize held(picture->Width(), picture->Height());
        SetContentBitmap(std::move(picture));
        // The whole size is recorded only when the picture was read smaller, and PrepareContent
        // depends on it.
        if (!whole.isEmpty() && whole != held) ReadContentFrom(whole);
        return;
    }
    const int link = GetNodeRefIdx();
    // With no file and no link, the content bitmap is left as it was.
    if (link == -1) return;
    if (!project) {
        SetContentBitmap(MessagePicture(QStringLiteral(
            "This slide links to other slides in a project that is no longer available to the slide")));
        return;
    }
    // Any index outside 0 to count - 1 shows a message; it is not treated as "no link".
    if (link < 0 || link >= project->GetNodeCount()) {
        SetContentBitmap(MessagePicture(QStringLiteral("This slide links to a slide the project does not have")));
        return;
    }
    TQVNodeData *node = project->GetNode(link);
    // The slide is already being drawn further up on this thread. NoteLoop keeps the pictures made
    // below it from outliving this draw.
    if (TRenderingNodes::Contains(node)) {
        TRenderingNodes::NoteLoop(node);
        SetContentBitmap(MessagePicture(QStringLiteral("This slide links to a slide that shows this slide")));
        return;
    }
    std::optional<TRenderingNodes::TFit> fit;
    // The box is the object's own size, and the fit is asked for only when TakesLinkFitted holds;
    // otherwise the whole picture comes back.
    if (TakesLinkFitted()) fit = TRenderingNodes::TFit{QSize(GetWidth(), GetHeight()), GetShrinkToFit(), GetEnlargeToFit()};
    TRenderingNodes::TLinked linked = TRenderingNodes::LinkedPicture(*node, fit);
    if (linked.Words) {
        SetContentBitmap(MessagePicture(TRenderingNodes::WordsText()));
        return;
    }
    SetContentBitmap(std::move(linked.Picture));
    // A valid FittedFrom means the picture is already fitted, so the whole size goes with it.
    if (linked.FittedFrom.isValid()) HoldFittedContent(linked.FittedFrom);
}

void TQVImageObject::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    TQVMediaObject::LoadFromIni(ini, nodeIdx, objIdx);
    TPrjData *project = GetProject();
    QString path = GetNormPictFileName();
    const std::optional<QStringList> folders =
        project ? std::optional<QStringList>(project->MediaFolders()) : std::optional<QStringList>();
    // The object is named by its 1-based index in messages. Without a project, no media folders
    // are offered, and the path is stored only when relocation reports a change.
    if (TQVUtils::RelocateMediaFile(path, folders, QStringLiteral("Object %1").arg(objIdx + 1)))
        SetNormPictFileName(path);
}

void TQVImageObject::StoreForSave(TPropValueList &props) const
{
    TQVMediaObject::StoreForSave(props);
    TPrjData *project = GetProject();
    const QString full = GetNormPictFileName();
    const bool beside = project && !project->FileName().isEmpty() && !full.isEmpty() &&
                        FolderText(full) == FolderText(project->FileName());
    // Only a picture in the same folder as the project file is stored again through
    // Paths::NativeFileName; every other path stays as the base store wrote it.
    if (beside) props.ValueByName(QStringLiteral("NormPict_FileName"))->SetStr(Paths::NativeFileName(full));
}
