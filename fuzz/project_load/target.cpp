// Project files and node files come from outside: any bytes must load, or
// stop with the system's own error, without a crash or a hang, in the editor
// (which looks for missing media) and in the replayer.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"

#include <QApplication>
#include <QFile>
#include <cstdint>

namespace {

void WriteInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
}

void Touch(TQVNodeData &node)
{
    (void)node.GetKind();
    (void)node.GetMediaFilePath();
    (void)node.GetSignature();
    (void)node.GetHideInMenu();
    // The tree and anchors read from the file: every walk and the layout end.
    if (auto *frame = dynamic_cast<TFrameNodeData *>(&node)) {
        try {
            frame->LayoutObjects();
        } catch (const Exception &) {
            // an anchor the rules refuse is the system's own error
        }
        for (int i = 0; i < frame->GetObjectCount(); ++i) (void)frame->GetObject(i)->GetViewLeft();
        (void)frame->FindAutoCaption();
    }
}

void LoadProject(const QString &file)
{
    TPrjData project;
    try {
        project.LoadFromIniFile(file, true);
    } catch (const Exception &) {
        // the system's own error: what loaded before it stays usable
    }
    if (project.IsLoading()) __builtin_trap();
    for (int i = 0; i < project.GetNodeCount(); ++i) Touch(*project.GetNode(i));
    (void)project.IsModified();
    (void)project.FirstMenuItemIndex(0);
    (void)project.GetFrameWidth();
    (void)project.GetAutoTextFontName();
}

void LoadNode(const QString &file)
{
    try {
        std::unique_ptr<TQVNodeData> node =
            TQVNodeData::CreateFromFile(file, &TDefaultPrjProperties::Instance(), nullptr);
        Touch(*node);
    } catch (const Exception &) {
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Complex slides hold their objects as widgets.
    static int argc = 1;
    static char name[] = "fuzz_project_load";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    static const QString project = Folders::TempDir() + "/fuzz_project_load.qvp";
    static const QString node = Folders::TempDir() + "/fuzz_project_load.qvn";
    WriteInput(project, data, size);
    WriteInput(node, data, size);
    for (RunMode::TRunMode mode : {RunMode::TRunMode::Editor, RunMode::TRunMode::Replayer}) {
        RunMode::Scope scope(mode);
        LoadProject(project);
        LoadNode(node);
    }
    // Dropped without writing, so every input starts from the same defaults.
    RunMode::Scope replayer(RunMode::TRunMode::Replayer);
    TGlobalPrjProperties::ReleaseInstance();
    return 0;
}
