// The rendering probes: one slide of a project as the replayer shows it, and
// one object of a complex slide composed over what lies behind it.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Replayer/Players/LoadGraphic_QVV.h"
#include "platform/base/ImageFiles.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <QImage>

#include <cstdio>

namespace {

struct LoadedProject {
    explicit LoadedProject(bool editor) : model(editor ? RunMode::TRunMode::Editor : RunMode::TRunMode::Replayer) {}
    ReadOnlyModel model;
    TPrjDataSaved project;
};

// The arguments without a trailing "--editor"; editor tells whether it was there.
QStringList WithoutEditorSwitch(QStringList args, bool &editor)
{
    editor = !args.isEmpty() && args.last() == QLatin1String("--editor");
    if (editor) args.removeLast();
    return args;
}

// The frame as the program shows it. The editor takes every text path; a show
// keeps the slide when an object cannot be prepared and shows the error's
// text in the object's place (with the trace line on stderr).
std::unique_ptr<TBitmap> Render(TFrameNodeData &frame, int slide, bool editor, TQVObject *stopObject)
{
    if (editor) return frame.RenderBitmap(true, stopObject);
    return frame.RenderBitmap(true, stopObject, [slide](TQVObject &object, int index, const QString &error) {
        std::fprintf(stderr, "Slide # %d, object %d: %s\n", slide, index, qPrintable(error));
        if (auto *media = dynamic_cast<TQVMediaObject *>(&object))
            media->SubstituteContent(ReplayerPictures::TextPicture(error));
    });
}

bool TakeIndex(const QString &text, int count, int &index, const char *what)
{
    bool ok = false;
    index = text.toInt(&ok);
    if (ok && index >= 0 && index < count) return true;
    std::fprintf(stderr, "no %s %s\n", what, qPrintable(text));
    return false;
}

// The project of rest[0] loaded, and its slide rest[1]; nullptr (with the
// reason on stderr) when it has none of that number.
TQVNodeData *LoadSlide(LoadedProject &loaded, const QStringList &rest, int &index)
{
    loaded.project.LoadFromIniFile(rest[0], true);
    return TakeIndex(rest[1], loaded.project.GetNodeCount(), index, "slide") ? loaded.project.GetNode(index) : nullptr;
}

// The slide as a show plays it: a menu with its thumbnails, an image slide as
// the complex slide publishing makes of it.
TFrameNodeData *AsShown(TPrjData &project, TQVNodeData &node, std::unique_ptr<TFrameNodeData> &converted)
{
    if (auto *menu = dynamic_cast<TMenuNodeData *>(&node)) {
        menu->CreateDefaultObjects();
        menu->RebuildItems();
    }
    if (auto *frame = dynamic_cast<TFrameNodeData *>(&node)) return frame;
    if (auto *image = dynamic_cast<TImageNodeData *>(&node)) {
        converted = TFrameNodeData::CreateFromImageNode(*image, &project.Properties(), &project);
        return converted.get();
    }
    return nullptr;
}

int Write(const TBitmap &bitmap, const QString &file, QTextStream &out)
{
    if (!ImageFiles::Save(bitmap.ToImage(), file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    out << bitmap.Width() << "x" << bitmap.Height() << " -> " << file << "\n";
    return 0;
}

}

PV_COMMAND("prj-render", "PROJECT NODE OUT.png [--editor]   renders slide NODE (0-based) of a project as the "
                         "replayer shows it (an object it cannot prepare shows the error's text), or with --editor as "
                         "the editor renders it")
{
    bool editor = false;
    const QStringList rest = WithoutEditorSwitch(args, editor);
    if (rest.size() != 3) return 2;
    LoadedProject loaded(editor);
    int index = 0;
    TQVNodeData *node = LoadSlide(loaded, rest, index);
    if (!node) return 1;
    std::unique_ptr<TFrameNodeData> converted;
    TFrameNodeData *frame = AsShown(loaded.project, *node, converted);
    if (!frame) {
        std::fprintf(stderr, "slide %d shows no picture\n", index);
        return 1;
    }
    frame->LayoutObjects();
    if (frame->GetFrameWidth() == -1) {
        std::fprintf(stderr, "slide %d has no frame size\n", index);
        return 1;
    }
    return Write(*Render(*frame, index, editor, nullptr), rest[2], out);
}

PV_COMMAND("obj-render", "PROJECT NODE OBJECT OUT.png [--editor]   renders object OBJECT of complex slide NODE "
                         "composed over the objects before it, cut to the object's place (as prj-render does)")
{
    bool editor = false;
    const QStringList rest = WithoutEditorSwitch(args, editor);
    if (rest.size() != 4) return 2;
    LoadedProject loaded(editor);
    int index = 0;
    TQVNodeData *node = LoadSlide(loaded, rest, index);
    if (!node) return 1;
    auto *frame = dynamic_cast<TFrameNodeData *>(node);
    if (!frame) {
        std::fprintf(stderr, "slide %d is no complex slide\n", index);
        return 1;
    }
    int objectIndex = 0;
    if (!TakeIndex(rest[2], frame->GetObjectCount(), objectIndex, "object")) return 1;
    frame->LayoutObjects();
    TQVObject *object = frame->GetObject(objectIndex);
    TQVObject *next = objectIndex + 1 < frame->GetObjectCount() ? frame->GetObject(objectIndex + 1) : nullptr;
    std::unique_ptr<TBitmap> picture = Render(*frame, index, editor, next);
    const int left = object->GetViewLeft();
    const int top = object->GetViewTop();
    TBitmap cut(object->GetWidth(), object->GetHeight(), pf24bit);
    cut.Canvas().CopyRect(TRect(0, 0, cut.Width(), cut.Height()), picture->Canvas(),
                          TRect(left, top, left + cut.Width(), top + cut.Height()));
    return Write(cut, rest[3], out);
}
