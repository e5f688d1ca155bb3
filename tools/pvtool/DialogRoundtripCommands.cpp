// The settings dialogs of a node and of a frame object, opened offscreen on
// a project's node or object and closed with OK unchanged: a dialog that
// loses or alters a value on its way through shows as a key that differs.
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/UI/EditNodeProperties/NodeSettingsForms_QV.h"
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "Src/Editor/UI/ViewObjects/MediaObjectEditF_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/Prompts.h"

#include <QDialog>
#include <QTimer>
#include <cstdio>

namespace {

// Closes the next modal dialog with OK once it shows.
void OkWhenShown(QDialog &dialog)
{
    // The zero-delay timer fires only once exec has started the dialog's event loop, so done(mrOk)
    // reaches a dialog already showing; with the dialog as the timer's context, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(mrOk); });
}

// "SECTION/KEY" for every key of the node's sections (its own and its
// objects') whose value differs between the two files, or "same".
void PrintDifferences(const QString &before, const QString &after, int nodeIndex, QTextStream &out)
{
    // Both files are read as INI text, and the section and key lists of the second are merged into
    // the first case-insensitively, so a section or key that only one file has is still compared.
    TFastMemIniFile a(before), b(after);
    const QString own = QStringLiteral("Nodes%1").arg(nodeIndex);
    QStringList sections, more;
    a.ReadSections(sections);
    b.ReadSections(more);
    for (const QString &s : more)
        if (!sections.contains(s, Qt::CaseInsensitive)) sections << s;
    int differing = 0;
    for (const QString &section : sections) {
        // Only the node's own section "NodesN" and sections starting with "NodesN " are kept; for
        // index 3 that takes "Nodes3" and "Nodes3 …" but not "Nodes30".
        if (section.compare(own, Qt::CaseInsensitive) != 0 &&
            !section.startsWith(own + QStringLiteral(" "), Qt::CaseInsensitive))
            continue;
        QStringList keys, otherKeys;
        a.ReadSection(section, keys);
        b.ReadSection(section, otherKeys);
        for (const QString &k : otherKeys)
            if (!keys.contains(k, Qt::CaseInsensitive)) keys << k;
        for (const QString &key : keys) {
            // A key missing from one file reads as this default, so a key present on one side only
            // compares unequal unless its value is exactly this string.
            const QString none = QStringLiteral("\x01");
            if (a.ReadString(section, key, none) == b.ReadString(section, key, none)) continue;
            out << section << "/" << key << "\n";
            ++differing;
        }
    }
    if (!differing) out << "same\n";
}

bool DialogFileExists(const QString &file)
{
    if (FileSystem::IsFile(file)) return true;
    std::fprintf(stderr, "no such file: %s\n", qPrintable(file));
    return false;
}

}

PV_COMMAND("node-settings-roundtrip", "PROJECT INDEX OUT.QVP   opens the settings dialog of node INDEX, closes it "
                                      "with OK, saves OUT.QVP and prints the node's keys that changed, or same")
{
    if (args.size() != 3) return 2;
    if (!DialogFileExists(args[0])) return 1;
    ReadOnlyModel model(RunMode::TRunMode::Editor);
    TPrjDataSaved project;
    project.LoadFromIniFile(args[0], true);
    // NumberArg limits the index to the project's nodes, from 0 to the count minus one.
    const int index = int(PvTool::NumberArg(args[1], 0, project.GetNodeCount() - 1));
    TQVNodeData &node = *project.GetNode(index);
    const TNodeSettingsChoice choice =
        TSettingsCommands::NodeSettingsChoice(node.GetKind(), TQVNodeData::ExtensionOf(node.GetMediaFilePath()));
    // An empty form name means that neither the node kind nor its media file's extension selects a
    // settings dialog.
    if (choice.FormName.isEmpty()) {
        std::fprintf(stderr, "no settings dialog for kind %d\n", node.GetKind());
        return 1;
    }
    std::unique_ptr<QWidget> form = CreateNodeSettingsForm(choice.FormName);
    // A dynamic_cast on a reference throws std::bad_cast when the created form does not implement
    // INodeSettingsDialog.
    auto &dialog = dynamic_cast<INodeSettingsDialog &>(*form);
    dialog.SetNodeIndex(index);
    dialog.SetShowGroupBoxVisible(true);
    dialog.SetTiming(choice.Timing);
    dialog.SetAddAudio(choice.AddAudio);
    if (node.GetKind() == 4) dialog.SetNode(node);
    // The setters run before LoadFrom and the kind text after it, so the dialog is configured
    // before it reads the node's properties.
    dialog.LoadFrom(node.Properties());
    dialog.SetKindText(choice.KindText);
    auto &window = static_cast<QDialog &>(*form);
    OkWhenShown(window);
    // The project is saved and compared only after an OK close; any other result ends with 1 and
    // writes nothing.
    if (window.exec() != mrOk) return 1;
    project.SaveToFile(args[2]);
    PrintDifferences(args[0], args[2], index, out);
    return 0;
}

PV_COMMAND("obj-dialog-roundtrip", "PROJECT NODE OBJECT OUT.QVP   opens the dialog of object OBJECT of node NODE, "
                                   "closes it with OK, saves OUT.QVP and prints the node's keys that changed, or same")
{
    if (args.size() != 4) return 2;
    if (!DialogFileExists(args[0])) return 1;
    ReadOnlyModel model(RunMode::TRunMode::Editor);
    TPrjDataSaved project;
    project.LoadFromIniFile(args[0], true);
    const int index = int(PvTool::NumberArg(args[1], 0, project.GetNodeCount() - 1));
    // Only frame nodes hold objects, so any other node kind ends here with 1.
    auto *frame = dynamic_cast<TFrameNodeData *>(project.GetNode(index));
    if (!frame) {
        std::fprintf(stderr, "node %d is no complex slide\n", index);
        return 1;
    }
    // The object index is limited to the frame's objects in the same way as the node index.
    TQVObject &object = *frame->GetObject(int(PvTool::NumberArg(args[2], 0, frame->GetObjectCount() - 1)));
    const int type = object.GetObjectType();
    if (type != otImage && type != otText) {
        std::fprintf(stderr, "object %s is neither a picture nor a text\n", qPrintable(args[2]));
        return 1;
    }
    // The editor is chosen by object type; a false result from Execute ends with 1 before OUT.QVP
    // is written.
    std::unique_ptr<TMediaObjectEditForm> dialog = CreateObjectEditor(type, nullptr);
    OkWhenShown(*dialog);
    if (!dialog->Execute(object.Props(), object)) return 1;
    project.SaveToFile(args[3]);
    PrintDifferences(args[0], args[3], index, out);
    return 0;
}
