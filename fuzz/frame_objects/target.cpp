// The ".styles" sections and the frame objects of a project file come from
// outside: any bytes must load, or stop with the system's own error, and
// what loaded must link, lay out, paint and save again without a crash or a
// hang, however its parents and anchors loop.
#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
// The frame node's linking and layout steps, as the frame tests run them.
#include "tests/Src/Common/FrameObjectsFixture.h"

#include <QApplication>
#include <cstdint>

namespace {

// More objects say nothing more about the walks.
constexpr int kMaxObjects = 64;

void LoadStyles(TFastMemIniFile &ini)
{
    TElementStyles parent;
    TElementStyles styles;
    styles.SetParentStyles(&parent);
    try {
        styles.LoadFromIni(ini, QString(), -1);
        parent.LoadFromIni(ini, QString(), 0);
        for (int kind = 0; kind < 4; ++kind)
            if (styles.FindStyle(kind) || parent.FindStyle(kind)) (void)styles.GetStyle(kind);
        TFastMemIniFile out{QString()};
        styles.SaveToIni(out, QString(), -1);
    } catch (const Exception &) {
    }
}

void LoadFrame(TFastMemIniFile &ini, QWidget &view)
{
    TestFrameNode frame;
    const int count = std::min(ini.ReadInteger("Nodes0", "ObjectCount", -1), kMaxObjects);
    try {
        for (int j = 0; j < count; ++j) {
            TQVObject *object = TQVObject::CreateMediaObjectType(TQVObject::ReadObjectType(ini, 0, j), &frame).release();
            frame.Objects.Add(object);
            object->LoadFromIni(ini, 0, j);
        }
    } catch (const Exception &) {
        return; // the whole frame fails, as it does for the loader
    }
    TQVObjectList &objects = frame.Objects;
    LinkFromIndexes(objects);
    if (objects.Count() > 0) objects.GetObject(0)->SetParentControl(&view);
    for (int i = 0; i < objects.Count(); ++i) {
        (void)objects.GetObject(i)->GetViewLeft();
        for (int k = 0; k < objects.Count(); ++k) (void)objects.GetObject(i)->DependsOn(objects.GetObject(k));
    }
    try {
        LayOut(objects);
    } catch (const EAssertionFailed &) {
        // a side anchored to the opposite side of its parent
    }
    if (objects.Count() > 0) {
        TQVObject::SetHighlightedObject(objects.GetObject(0));
        TQVObject::SetOutlineMode(1);
        TQVObject::SetPaintTestMode(true);
        (void)view.grab(QRect(0, 0, 64, 64));
        TQVObject::SetHighlightedObject(nullptr);
    }
    TFastMemIniFile out{QString()};
    for (int j = 0; j < objects.Count(); ++j) objects.GetObject(j)->SaveToIni(out, 0, j);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_frame_objects";
    static char *argv[] = {name, nullptr};
    // Reachable for the whole run.
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    TFastMemIniFile ini{QString(), QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))};
    LoadStyles(ini);
    QWidget view;
    view.resize(64, 64);
    LoadFrame(ini, view);
    return 0;
}
