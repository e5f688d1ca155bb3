/*
 * Converts a copy of a project, node by node, into a show the replayer can play. Convert first
 * replaces each node that casts to TImageNodeData (but is not exactly a TFrameNodeData) with a
 * complex slide. It then gives each frame's picture objects absolute names and writes BMP copies
 * of pictures in formats the replayer cannot read. Last, RasteriseTexts turns each frame's texts
 * that are not simple into picture objects drawn by the editor. Both steps share one TGfxMachine
 * per call, and output files are named from node and object positions, so each converted object
 * gets its own file.
 */
#include "Src/Editor/UI/PreviewShow_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Editor/UI/SlideCommands_QV.h"
#include "platform/graphics/Bitmap.h"

#include <QDir>
#include <QFileInfo>

#include <typeinfo>
#include <utility>
#include <vector>

namespace PreviewShow {

// The upper-cased suffix is compared, so "a.jpg" and "B.JPEG" both count, while "a.png" or a name
// without a suffix does not.
bool ReplayerReads(const QString &pictureFile)
{
    const QString ext = QFileInfo(pictureFile).suffix().toUpper();
    return ext == QLatin1String("BMP") || ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
}

namespace {

// The exact-type test keeps a node whose dynamic type is TFrameNodeData out even if it also casts
// to TImageNodeData; a type derived from TFrameNodeData still goes on to the cast.
bool NeedsComplexSlide(const TQVNodeData &node)
{
    if (typeid(node) == typeid(TFrameNodeData)) return false;
    return dynamic_cast<const TImageNodeData *>(&node) != nullptr;
}

// The node number is one-based and padded to three digits, while the object index stays as it is:
// folder "out", node 4, object 2 gives "out/Slide005_2".
QString OutputBase(const QString &folder, int node, int object)
{
    return QStringLiteral("%1/Slide%2_%3").arg(folder).arg(node + 1, 3, 10, QLatin1Char('0')).arg(object);
}

// The replayer draws plain texts only. Every other text of the slide becomes
// a picture object showing the text as the editor draws it, over what lies
// behind it on the slide (box and letter transparency included), in the same
// place and with the same way of appearing.
void RasteriseTexts(TFrameNodeData &frame, int nodeIndex, const QString &folder, TGfxMachine &gfx)
{
    // Only the indexes are collected here; ReplaceObject later puts each picture at the same
    // index, so they stay valid through both passes.
    std::vector<int> texts;
    for (int j = 0; j < frame.GetObjectCount(); ++j)
        if (auto *text = dynamic_cast<TQVTextObject *>(frame.GetObject(j)); text && !text->IsSimpleText())
            texts.push_back(j);
    // A frame without such texts, or with no width or no height, gets no canvas, and its texts
    // stay as they are.
    if (texts.empty() || frame.GetFrameWidth() <= 0 || frame.GetFrameHeight() <= 0) return;

    TBitmap canvas(frame.GetFrameWidth(), frame.GetFrameHeight(), pf24bit);
    // Every object, not just the texts, is prepared against the one canvas, so a text's prepared
    // picture can hold what lies behind it.
    for (int j = 0; j < frame.GetObjectCount(); ++j) frame.GetObject(j)->SetPrepareLevel(2, &canvas);
    std::vector<std::pair<int, QString>> written;
    for (int j : texts) {
        auto *text = static_cast<TQVTextObject *>(frame.GetObject(j));
        // A text that produced no picture, or one of no width, is left as a text.
        if (!text->PreparedBitmap() || text->PreparedBitmap()->Width() <= 0) continue;
        gfx.AssignBitmap(*text->PreparedBitmap());
        // The saver returns the written file's name, which is kept with the object index for the
        // replacing pass.
        written.emplace_back(j, gfx.SaveWorkBitmap(gfBmp, 2, OutputBase(folder, nodeIndex, j), true, 70));
    }
    // This runs once every text picture is written; the pass below works only from the saved file
    // names.
    frame.ClearCachesFrom(nullptr);

    // Properties are copied by name from the text to the picture; a name that either side lacks is
    // skipped.
    static const char *const taken[] = {"LinkElementKind", "HorzAlign",    "VertAlign",    "HorzAutoSize",
                                        "VertAutoSize",    "WipeGroupIdx", "WipeIdx",      "BkgColor",
                                        "ShrinkToFit",     "EnlargeToFit", "Solid",        "TransparentColor"};
    for (const auto &[j, file] : written) {
        auto *text = static_cast<TQVTextObject *>(frame.GetObject(j));
        // The new object belongs to the unique_ptr until ReplaceObject takes it through release,
        // so a throw before then frees it.
        std::unique_ptr<TQVObject> made = frame.CreateLooseObject(otImage, text->parentWidget());
        auto *image = static_cast<TQVImageObject *>(made.get());
        image->SetLeft(text->GetLeft());
        image->SetTop(text->GetTop());
        image->SetWidth(text->GetWidth());
        image->SetHeight(text->GetHeight());
        // Each anchor is copied together with its side flag, so the picture keeps the text's
        // anchoring.
        image->SetAnchorLeft(text->AnchorLeft, text->GetAnchorLeftToRightSide());
        image->SetAnchorRight(text->AnchorRight, text->GetAnchorRightToLeftSide());
        image->SetAnchorTop(text->AnchorTop, text->GetAnchorTopToBottomSide());
        image->SetAnchorBottom(text->AnchorBottom, text->GetAnchorBottomToTopSide());
        for (const char *name : taken) {
            TPropValue *to = image->Props().ValueByName(QString::fromLatin1(name), true);
            TPropValue *from = text->Props().ValueByName(QString::fromLatin1(name), true);
            if (to && from) to->CopyValue(*from);
        }
        // The picture already holds what lies behind the text: keyed
        // transparency would only punch holes into it.
        image->SetTransparent(false);
        // The picture keeps the text's node reference and shows the saved file.
        image->SetNodeRefIdx(text->GetNodeRefIdx());
        image->SetNormPictFileName(file);
        frame.Objects().ReplaceObject(j, made.release());
    }
}

}

void Convert(TPrjDataSaved &show, const QString &sourceFile, const QString &folder)
{
    // An unsaved project has no folder; the check below then leaves relative picture names
    // relative.
    const QDir sourceDir = sourceFile.isEmpty() ? QDir() : QFileInfo(sourceFile).absoluteDir();
    TGfxMachine gfx; // its own: the editor's image service keeps what the user works on
    for (int i = 0; i < show.GetNodeCount(); ++i) {
        // The node is replaced before the cast below, so the frame check sees the complex slide
        // made from it.
        if (NeedsComplexSlide(*show.GetNode(i)))
            show.ReplaceNode(i, SlideCommands::MakeComplexSlide(show, *show.GetNode(i)));
        auto *frame = dynamic_cast<TFrameNodeData *>(show.GetNode(i));
        // Nodes that are still not frames are left untouched.
        if (!frame) continue;
        for (int j = 0; j < frame->GetObjectCount(); ++j) {
            auto *image = dynamic_cast<TQVImageObject *>(frame->GetObject(j));
            if (!image || image->GetNormPictFileName().isEmpty()) continue;
            QString picture = image->GetNormPictFileName();
            // For example, "pics/a.png" with source "/p/show.prj" becomes "/p/pics/a.png".
            if (QFileInfo(picture).isRelative() && !sourceFile.isEmpty()) picture = sourceDir.absoluteFilePath(picture);
            // A missing picture keeps its name: the replayer shows what is missing.
            if (!ReplayerReads(picture) && QFileInfo(picture).isFile()) {
                // Only an existing file in a format the replayer cannot read is loaded and
                // rewritten, and the name of the new BMP replaces the old name.
                gfx.LoadImage(picture);
                picture = gfx.SaveWorkBitmap(gfBmp, 2, OutputBase(folder, i, j), true, 70);
            }
            // Readable or missing pictures have their possibly absolute name written back too.
            image->SetNormPictFileName(picture);
        }
        // This runs for every frame, including frames just made from image nodes.
        RasteriseTexts(*frame, i, folder, gfx);
    }
}

}
