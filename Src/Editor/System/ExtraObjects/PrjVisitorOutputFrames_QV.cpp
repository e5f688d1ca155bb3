// The output visitor's visit of complex slides: every picture object is
// written into the destination (or, for the Run commands, left where the
// replayer reads it), and every text the replayer cannot draw becomes a
// picture object showing it.
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"


#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The replayer reads these pictures itself.
bool ReplayerReads(const QString &file)
{
    const QString ext = TQVNodeData::ExtensionOf(file);
    return ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg");
}

// How image fits its picture when the run fits it (never enlarged: see
// TNoEnlarging) or draws its slide whole (as it shows it).
TOutputWorkers::TFit FitOf(TQVImageObject &image, bool drawn)
{
    return {QSize(image.GetWidth(), image.GetHeight()), image.GetShrinkToFit(), drawn && image.GetEnlargeToFit()};
}

bool NeedsPicture(TQVObject *object)
{
    auto *text = dynamic_cast<TQVTextObject *>(object);
    return text && !text->IsSimpleText();
}

// While alive, the object's EnlargeToFit is off; then it is as it was.
class TNoEnlarging {
public:
    explicit TNoEnlarging(TQVMediaObject &object)
        : m_value(object.Props().ValueByName(QStringLiteral("EnlargeToFit"))), m_old(m_value->GetBool()),
          m_assigned(m_value->IsAssigned())
    {
        m_value->SetBool(false);
    }
    ~TNoEnlarging()
    {
        m_value->SetBool(m_old);
        m_value->SetAssigned(m_assigned);
    }
    TNoEnlarging(const TNoEnlarging &) = delete;
    TNoEnlarging &operator=(const TNoEnlarging &) = delete;

private:
    TPropValue *m_value;
    bool m_old;
    bool m_assigned;
};

}

void TPrjVisitorOutput::VisitFrameNode(TQVNodeData &node)
{
    auto &frame = static_cast<TFrameNodeData &>(node);
    if (Settings.Purpose == opDisk || Settings.Purpose == opCDROM || Settings.Purpose == opPreview) {
        frame.LayoutObjects();
        // A text becomes the picture of what the slide shows there: the
        // objects before it are drawn first, each over what lies beneath it.
        int lastText = -1;
        for (int j = 0; j < frame.GetObjectCount(); ++j)
            if (NeedsPicture(frame.GetObject(j))) lastText = j;
        // Only a text drawn as a picture needs what lies beneath it.
        TBitmap canvas(lastText < 0 ? 0 : std::max(0, frame.GetFrameWidth()),
                       lastText < 0 ? 0 : std::max(0, frame.GetFrameHeight()), pf24bit);
        for (int j = 0; j < frame.GetObjectCount(); ++j) {
            TQVObject *object = frame.GetObject(j);
            if (NeedsPicture(object)) {
                RasteriseText(frame, j, canvas);
                continue;
            }
            if (object->GetObjectType() == otImage) OutputImageObject(frame, j);
            if (j < lastText) {
                // Drawn from the file written for it.
                WaitForWrites();
                frame.GetObject(j)->SetPrepareLevel(2, &canvas);
            }
        }
    }
    frame.ReleaseRender();
    frame.DropUnassigned();
}

void TPrjVisitorOutput::OutputImageObject(TFrameNodeData &frame, int objectIndex)
{
    auto &image = static_cast<TQVImageObject &>(*frame.GetObject(objectIndex));
    const QString stored = image.GetNormPictFileName();
    if (Settings.Purpose == opPreview && ReplayerReads(stored)) {
        // Referenced where it lies; a relative name would be looked for
        // beside the show.
        CheckPicture(TQVNodeData::LocalPath(stored, image.GetProject()));
        image.SetNormPictFileName(SourcePath(stored));
        return;
    }
    if (stored.isEmpty() && image.GetNodeRefIdx() == -1) return;
    const QString baseName = ObjectOutputName(frame, objectIndex);
    const bool background = image.GetIsBackground();
    const QString source = SourcePath(stored);
    if (background && Settings.KeepOriginalFiles && ReplayerReads(stored) && FileSystem::IsFile(source)) {
        CheckPicture(TQVNodeData::LocalPath(stored, image.GetProject()));
        const QString target = Target(baseName) + u'.' + Paths::Suffix(source).toLower();
        BeforeWriting(target);
        OutputFolder::CopyOwned(source, target);
        image.SetNormPictFileName(Written(target));
        return;
    }
    if (!stored.isEmpty()) {
        // What the object would read, a background scaled for output.
        image.SubstituteContent(
            ReadPicture(TQVNodeData::LocalPath(stored, image.GetProject()), background, FitOf(image, false)));
    } else {
        // The picture of a linked slide, drawn from what the run wrote for
        // it when it came first.
        WaitForWrites();
        image.SetPrepareLevel(1, nullptr);
        if (background && image.ContentBitmap()) {
            TGfxMachine &gfx = GetGfxMachine();
            gfx.AssignBitmap(*image.ContentBitmap());
            ScaleForOutput();
            image.SetContentBitmap(gfx.GetWorkBitmapCopy());
        }
    }
    // Taken, not copied, where it fits as it is: the copy of every picture
    // on this thread held back the worker threads that write them.
    std::unique_ptr<TBitmap> picture;
    {
        const TNoEnlarging noEnlarging(image);
        picture = image.TakeFittedBitmap();
    }
    // An object of no size fits nothing: its picture goes as it is, handed
    // over (nothing reads the content after it).
    if (picture->Empty() && image.ContentBitmap() && !image.ContentBitmap()->Empty())
        *picture = std::move(*image.ContentBitmap());
    image.SetPrepareLevel(0, nullptr);
    if (picture->Empty()) return;
    // A transparent picture keeps its exact key colour: no JPEG, no palette.
    const bool transparent = image.GetTransparent();
    image.SetNormPictFileName(SaveOutputPicture(std::move(picture), transparent ? int(gfBmp) : Settings.FileFormat,
                                                transparent ? 2 : Settings.ColorDepth, baseName,
                                                !background || Settings.Purpose == opPreview));
}

void TPrjVisitorOutput::RasteriseText(TFrameNodeData &frame, int objectIndex, TBitmap &canvas)
{
    auto *text = static_cast<TQVTextObject *>(frame.GetObject(objectIndex));
    // Composed over what lies beneath it (and drawn there), as the slide
    // shows it: the picture holds the box and letter transparency the
    // replayer cannot draw.
    text->SetPrepareLevel(2, &canvas);
    QString written;
    if (const TBitmap *prepared = text->PreparedBitmap(); prepared && !prepared->Empty()) {
        const QString baseName = ObjectOutputName(frame, objectIndex);
        const bool transparent = text->GetTransparent();
        written = SaveOutputPicture(std::make_unique<TBitmap>(*prepared), transparent ? int(gfBmp) : Settings.FileFormat,
                                    transparent ? 2 : Settings.ColorDepth, baseName, true);
    }

    std::unique_ptr<TQVObject> made = frame.CreateLooseObject(otImage, text->parentWidget());
    auto *image = static_cast<TQVImageObject *>(made.get());
    image->SetLeft(text->GetLeft());
    image->SetTop(text->GetTop());
    image->SetWidth(text->GetWidth());
    image->SetHeight(text->GetHeight());
    image->SetAnchorLeft(text->AnchorLeft, text->GetAnchorLeftToRightSide());
    image->SetAnchorRight(text->AnchorRight, text->GetAnchorRightToLeftSide());
    image->SetAnchorTop(text->AnchorTop, text->GetAnchorTopToBottomSide());
    image->SetAnchorBottom(text->AnchorBottom, text->GetAnchorBottomToTopSide());
    // InheritWipeIdx with the wipe it governs: an inherited wipe stays
    // inherited.
    static const char *const taken[] = {"LinkElementKind", "HorzAlign",      "VertAlign", "HorzAutoSize",
                                        "VertAutoSize",    "InheritWipeIdx", "WipeGroupIdx", "WipeIdx",
                                        "BkgColor",        "ShrinkToFit",    "EnlargeToFit", "Solid",
                                        "TransparentColor"};
    for (const char *name : taken) {
        TPropValue *to = image->Props().ValueByName(QString::fromLatin1(name), true);
        TPropValue *from = text->Props().ValueByName(QString::fromLatin1(name), true);
        if (to && from) to->CopyValue(*from);
    }
    // The picture holds what lies behind the text already: a colour key
    // would only punch holes into it.
    image->SetTransparent(false);
    // A text that links to a slide keeps its link as a picture.
    image->SetNodeRefIdx(text->GetNodeRefIdx());
    image->SetNormPictFileName(written);

    // Objects anchored to the text are anchored to its picture: replacing
    // the text would free their sides.
    std::vector<QPointer<TQVObject> *> anchoredToText;
    for (int j = 0; j < frame.GetObjectCount(); ++j) {
        TQVObject *o = frame.GetObject(j);
        if (o == text) continue;
        for (QPointer<TQVObject> *side : {&o->AnchorLeft, &o->AnchorRight, &o->AnchorTop, &o->AnchorBottom})
            if (side->data() == text) anchoredToText.push_back(side);
    }
    frame.Objects().ReplaceObject(objectIndex, made.release());
    for (QPointer<TQVObject> *side : anchoredToText) *side = image;
}

// ---- the pictures read ahead ------------------------------------------------------

std::vector<TOutputWorkers::TPicture> TPrjVisitorOutput::PlannedPictures()
{
    // The picture files of the complex slides' image objects, in the order
    // the visits read them (OutputImageObject; web pages read every one,
    // unscaled, to draw the slide), or only look at them (what the replayer
    // reads itself). Menus are made into slides during the visit and read
    // their own.
    std::vector<TOutputWorkers::TPicture> plan;
    for (int i = 0; i < Project->GetNodeCount(); ++i) {
        auto *frame = dynamic_cast<TFrameNodeData *>(Project->GetNode(i));
        if (!frame || frame->GetKind() == 4) continue;
        for (int j = 0; j < frame->GetObjectCount(); ++j) {
            auto *image = dynamic_cast<TQVImageObject *>(frame->GetObject(j));
            if (!image) continue;
            const QString stored = image->GetNormPictFileName();
            if (stored.isEmpty()) continue;
            const QString file = TQVNodeData::LocalPath(stored, image->GetProject());
            if (Settings.Purpose == opHTML) {
                plan.push_back({file, false, false, FitOf(*image, true)});
                continue;
            }
            const bool background = image->GetIsBackground();
            const bool left = (Settings.Purpose == opPreview && ReplayerReads(stored)) ||
                              (background && Settings.KeepOriginalFiles && ReplayerReads(stored) &&
                               FileSystem::IsFile(SourcePath(stored)));
            plan.push_back({file, !left && background, left, left ? TOutputWorkers::TFit() : FitOf(*image, false)});
        }
    }
    return plan;
}

void TPrjVisitorOutput::LoadFramePictures(TFrameNodeData &frame)
{
    for (int j = 0; j < frame.GetObjectCount(); ++j) {
        auto *image = dynamic_cast<TQVImageObject *>(frame.GetObject(j));
        if (!image || image->GetNormPictFileName().isEmpty() || image->PrepareLevel() > 0) continue;
        image->SubstituteContent(ReadPicture(TQVNodeData::LocalPath(image->GetNormPictFileName(), image->GetProject()),
                                             false, FitOf(*image, true)));
    }
}

// ---- slides drawn by the worker threads -----------------------------------------

bool TPrjVisitorOutput::DrawsOnWorkers(TFrameNodeData &frame) const
{
    // The threads draw the objects from their loaded contents. A text of
    // more than plain letters is drawn over what lies beneath it when it is
    // loaded, and the logo is stamped through objects of this thread: such
    // slides are drawn here.
    if (!m_workers || GetGfxMachine().LogoBitmap || frame.GetFrameWidth() <= 0 || frame.GetFrameHeight() <= 0 ||
        TGfxMachine::SavedFileName(Settings.FileFormat, QStringLiteral("x")).isEmpty())
        return false;
    for (int j = 0; j < frame.GetObjectCount(); ++j)
        if (auto *text = dynamic_cast<TQVTextObject *>(frame.GetObject(j)); text && !text->IsSimpleText()) return false;
    return true;
}

QString TPrjVisitorOutput::WriteSlidePicture(TFrameNodeData &frame, const QString &baseName, QSize &size)
{
    TGfxMachine &gfx = GetGfxMachine();
    if (!DrawsOnWorkers(frame)) {
        std::unique_ptr<TBitmap> rendered = frame.CreateBitmap();
        gfx.AssignBitmap(rendered ? *rendered : TBitmap());
        rendered.reset();
        ScaleForOutput();
        size = QSize(gfx.WorkBitmap()->Width(), gfx.WorkBitmap()->Height());
        const QString written = SaveWorkPicture(Settings.FileFormat, Settings.ColorDepth, baseName, false);
        frame.SetMediaFilePath(written);
        frame.ReleaseRender();
        return written;
    }
    // Everything that reads a file, another slide or a font is loaded
    // here; the thread prepares, draws and writes (CreateBitmap leaves the
    // objects unloaded).
    for (int j = 0; j < frame.GetObjectCount(); ++j)
        if (TQVObject *object = frame.GetObject(j); object->PrepareLevel() < 1) object->SetPrepareLevel(1, nullptr);
    const int width = frame.GetFrameWidth(), height = frame.GetFrameHeight();
    size = OutputSize(QSize(width, height));
    const QString target = Target(baseName);
    const QString file = TGfxMachine::SavedFileName(Settings.FileFormat, target);
    // The thread holds the most while it draws the slide, while it copies
    // the drawn slide into its 32-bit working bitmap, or while it scales and
    // writes that.
    const bool bitmapFile = Settings.FileFormat == gfBmp;
    const int64_t work = PictureLimits::PictureBytes(width, height, 32);
    const int64_t holds =
        std::max({frame.RenderingBytes(), PictureLimits::PictureBytes(width, height, 24) + work,
                  work + WritingBytes(width, height, bitmapFile ? 2 : 0, bitmapFile ? 0 : 8)});
    m_workers->Write(
        file,
        [this, &frame, target](TGfxMachine &worker) {
            worker.AdoptBitmap(frame.CreateBitmap());
            ScaleForOutput(worker);
            worker.SaveWorkBitmap(Settings.FileFormat, Settings.ColorDepth, target, true, Settings.JpegQuality);
        },
        holds);
    m_drawnFrames.emplace_back(&frame, file);
    return file;
}

void TPrjVisitorOutput::TakeBackDrawnFrames()
{
    for (const auto &[frame, written] : m_drawnFrames) {
        frame->SetMediaFilePath(written);
        frame->ReleaseRender();
    }
    m_drawnFrames.clear();
}
