// The node clipboard as the Copy and Paste commands use it, on files.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/RunFolder.h"

#include <QFile>
#include <cstdio>

namespace {

// Names the missing path on stderr so the caller sees which argument was wrong; the commands then
// return 1.
bool ClipboardFileExists(const QString &file)
{
    if (FileSystem::IsFile(file)) return true;
    std::fprintf(stderr, "no such file: %s\n", qPrintable(file));
    return false;
}

// A helper file of the probe's own, so that a running editor's stays as it is.
struct ProbeHelperFile {
    TRunFolder Folder{QStringLiteral("pvtool-clip")};
    // The helper's path is the run folder's path plus a fixed file name, so copy and paste in this
    // probe use the same name.
    QString Path() const { return Folder.Path() + QStringLiteral("/Pictavio Clipboard Helper File.qvn"); }
};

}

PV_COMMAND("nodes-clip", "PROJECT I,J,...   the text a copy of those strip slides (from 0) puts on the clipboard")
{
    if (args.size() != 2) return 2;
    if (!ClipboardFileExists(args[0])) return 1;
    // The model stays alive until the command returns, spanning both the project load and the
    // clipboard write.
    ReadOnlyModel model(RunMode::TRunMode::Editor);
    TPrjDataSaved project;
    project.LoadFromIniFile(args[0], true);
    QList<TQVNodeData *> nodes;
    // Indexes are 0-based and checked against the node count. For a 5-slide project "0,4" copies
    // two slides and "5" raises EConvertError. Empty items, as in "1,,2", are skipped, and
    // repeated indexes are kept.
    for (const QString &index : args[1].split(u',', Qt::SkipEmptyParts))
        nodes << project.GetNode(static_cast<int>(PvTool::NumberArg(index, 0, project.GetNodeCount() - 1)));
    const ProbeHelperFile helper;
    // WriteNodes returns bytes, printed here as UTF-8 text.
    out << QString::fromUtf8(NodeClipboard::WriteNodes(nodes, helper.Path()));
    return 0;
}

PV_COMMAND("nodes-paste", "PROJECT CLIPFILE POSITION OUT.QVP   pastes CLIPFILE's bytes at POSITION as Paste does, saves "
                          "OUT.QVP and prints INDEX KIND SHORTCUT FILE per new node")
{
    if (args.size() != 4) return 2;
    if (!ClipboardFileExists(args[0]) || !ClipboardFileExists(args[1])) return 1;
    ReadOnlyModel model(RunMode::TRunMode::Editor);
    TPrjDataSaved project;
    project.LoadFromIniFile(args[0], true);
    // POSITION may equal the node count, which appends after the last slide.
    const int position = static_cast<int>(PvTool::NumberArg(args[2], 0, project.GetNodeCount()));
    QFile clip;
    try {
        FileSystem::OpenForReading(clip, args[1]);
    } catch (const EFOpenError &) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const ProbeHelperFile helper;
    std::vector<std::unique_ptr<TQVNodeData>> nodes = NodeClipboard::PastedNodes(clip.readAll(), helper.Path(), project);
    QList<TQVNodeData *> made;
    // Inserting at position + i keeps the pasted nodes in clipboard order. The raw pointers are
    // taken before ownership moves into the project, so the nodes can still be reported
    // afterwards.
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        made << nodes[i].get();
        project.InsertNode(position + i, std::move(nodes[i]));
    }
    project.SaveToFile(args[3]);
    // The indexes are looked up after the save, so they are the nodes' places in the project as
    // saved.
    for (TQVNodeData *node : made)
        out << project.GetItemIndex(node) << " " << node->GetKind() << " " << (node->GetShortCut() ? 1 : 0) << " "
            << node->GetMediaFilePath() << "\n";
    return 0;
}
