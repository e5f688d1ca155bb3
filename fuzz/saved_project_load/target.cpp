// A project file as the editor opens it (settings, nodes and element styles)
// comes from outside: any bytes must load, or stop with the system's own
// error, without a crash or a hang. What loaded must then save and load
// again, and from then on a project saved and loaded again saves to the same
// bytes: the writer and the readers agree on every value they pass. (The
// first save may still normalise a text, as one ending in a line break,
// which the string encoding stores without that break.)
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>

namespace {

QByteArray Contents(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) __builtin_trap();
    return f.readAll();
}

// The project as loaded, or nullptr when loading stopped with the system's error.
std::unique_ptr<TPrjDataSaved> Load(const QString &file)
{
    auto project = std::make_unique<TPrjDataSaved>();
    try {
        project->LoadFromIniFile(file, true);
    } catch (const Exception &) {
        if (project->IsLoading()) __builtin_trap();
        return nullptr;
    }
    return project;
}

// Loads from, saves to; what the writer wrote, the reader must read.
void Resave(const QString &from, const QString &to)
{
    std::unique_ptr<TPrjDataSaved> project = Load(from);
    if (!project) __builtin_trap();
    project->SaveToFile(to);
    if (project->IsModified()) __builtin_trap();
}

void RoundTrip(const QString &input, const QString &first, const QString &second, const QString &third)
{
    std::unique_ptr<TPrjDataSaved> project = Load(input);
    if (!project) return;
    project->SaveToFile(first);
    if (project->IsModified()) __builtin_trap();
    Resave(first, second);
    Resave(second, third);
    if (Contents(second) != Contents(third)) {
        std::fprintf(stderr, "saved again, the files differ\n");
        __builtin_trap();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A folder of this process's own: other runs of the target must not
    // write the same files between a save and its check.
    static const QTemporaryDir scratch(Folders::TempDir() + "/fuzz_saved_project-XXXXXX");
    if (!scratch.isValid()) __builtin_trap();
    static const QString dir = scratch.path();
    static const QString input = dir + "/fuzz_saved_project.qvp";
    static const QString first = dir + "/fuzz_saved_project_1.qvp";
    static const QString second = dir + "/fuzz_saved_project_2.qvp";
    static const QString third = dir + "/fuzz_saved_project_3.qvp";
    AtomicFile::Write(input, QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (RunMode::TRunMode mode : {RunMode::TRunMode::Editor, RunMode::TRunMode::Replayer}) {
        RunMode::Scope scope(mode);
        RoundTrip(input, first, second, third);
    }
    // Dropped without writing, so every input starts from the same defaults.
    RunMode::Scope replayer(RunMode::TRunMode::Replayer);
    TGlobalPrjProperties::ReleaseInstance();
    return 0;
}
