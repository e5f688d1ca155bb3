/*
 * Prints and rewrites project and node files for shell checks. Each command checks its argument
 * count, returning 2 on a wrong count and 1 on a missing input file, and then works under a
 * ReadOnlyModel. The dump commands print settings as Name=effective value lines in descriptor
 * order, plus one line per node; the other commands save either a freshly made project or a loaded
 * one to a new file, so that two outputs can be compared.
 */
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/ReadOnlyModel.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/FileSystem.h"

#include <cstdio>

namespace {

// Inherit flags print like booleans, as 1 or 0. Colours print as signed 32-bit numbers, so a
// colour whose bits are all set prints as -1.
QString EffectiveText(TPropValue &v)
{
    switch (v.GetPropType()) {
    case ptInheritFlag:
    case ptBoolean: return v.GetBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ptInteger: return QString::number(v.GetInt());
    case ptColor: return QString::number(static_cast<int32_t>(v.GetColor()));
    case ptString: return v.GetStr();
    }
    // Reached only for a property type the switch does not list, which prints as an empty value.
    return QString();
}

// Name=effective value for every property, in descriptor order.
void PrintProperties(TPropValueList &list, QTextStream &out)
{
    // The loop counts the list's descriptors and fetches each value by its index, which fixes the
    // printing order.
    for (int i = 0; i < list.Descrs()->Count(); ++i) {
        TPropValue *v = list.GetValueAt(i);
        out << v->GetName() << "=" << EffectiveText(*v) << "\n";
    }
}

void PrintNode(const QString &section, TQVNodeData &node, QTextStream &out)
{
    // Kind, class name, media file path and signature all go on one space-separated line after the
    // section label.
    out << section << " Kind=" << node.GetKind() << " Class=" << ClassNameOf(typeid(node))
        << " FilePath=" << node.GetMediaFilePath() << " Signature=" << node.GetSignature() << "\n";
}

bool Exists(const QString &file)
{
    // The check is made before any loading, so a missing file is named on stderr instead of being
    // loaded.
    if (FileSystem::IsFile(file)) return true;
    std::fprintf(stderr, "no such file: %s\n", qPrintable(file));
    return false;
}

// (A project written under ReadOnlyModel comes out as the editor writes it:
// the writer has no behaviour of the replayer's.)

}

PV_COMMAND("prj-dump", "FILE   a project file as loaded: its settings (Name=effective value) and its nodes")
{
    if (args.size() != 1) return 2;
    if (!Exists(args[0])) return 1;
    ReadOnlyModel model;
    TPrjData project;
    project.LoadFromIniFile(args[0], true);
    PrintProperties(project.Properties(), out);
    out << "Nodes=" << project.GetNodeCount() << "\n";
    for (int i = 0; i < project.GetNodeCount(); ++i)
        PrintNode(QStringLiteral("Nodes%1").arg(i), *project.GetNode(i), out);
    return 0;
}

PV_COMMAND("node-dump", "FILE.qvn   a node file as loaded: its node line and its properties (Name=effective value)")
{
    if (args.size() != 1) return 2;
    if (!Exists(args[0])) return 1;
    ReadOnlyModel model;
    std::unique_ptr<TQVNodeData> node =
        TQVNodeData::CreateFromFile(args[0], &TDefaultPrjProperties::Instance(), nullptr);
    // The node gets the label prj-dump gives a project's first node, so the two outputs line up.
    PrintNode(QStringLiteral("Nodes0"), *node, out);
    PrintProperties(node->Properties(), out);
    return 0;
}

PV_COMMAND("prj-new", "FILE   writes a new project, as the editor saves one made and saved at once")
{
    if (args.size() != 1) return 2;
    ReadOnlyModel model;
    TPrjDataSaved project;
    // Nothing is loaded before the save, so the file holds whatever a newly constructed project
    // holds.
    project.SaveToFile(args[0]);
    return 0;
}

PV_COMMAND("prj-roundtrip", "IN OUT   loads a project file (with its element styles) and saves it as OUT")
{
    if (args.size() != 2) return 2;
    if (!Exists(args[0])) return 1;
    ReadOnlyModel model;
    TPrjDataSaved project;
    // The file is loaded and saved with nothing in between, so comparing IN with OUT shows what a
    // load and save alone change.
    project.LoadFromIniFile(args[0], true);
    project.SaveToFile(args[1]);
    return 0;
}
