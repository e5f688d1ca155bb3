/*
 * Implements the base of every project node: a property list on a shared descriptor set, accessors
 * that read and write those properties by name, modified-state tracking tied to the owning project
 * and editor, and the factories that make nodes by kind, by class, by copy or from a file.
 * CreateOfClass brackets each constructor call with a thread-local flag so constructors can leave
 * out default content, then attaches the project. A ".qvn" file is read whole under a size limit
 * and checked with SectionFault and CountedSections before any node is made. Only then is it
 * loaded into a node of its stored kind. Any other file becomes a node of the kind its extension
 * gives, pointing at that file.
 */
#include "Src/Common/NodeData_QV.h"

#include "Src/Common/CountedSections.h"
#include "Src/Common/NodeKinds_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/PrjIniFileSaver_Prj.h"
#include "Src/Common/PrjVisitorU_QV.h"
#include "Src/Common/QVObjectTypes_QV.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"

#include <QFile>
#include <optional>

namespace {
// Passed to PV_ASSERT together with __LINE__ at each assertion in this file.
constexpr const char *kNodeDataQVUnit = "Src\\Common\\NodeData_QV";

std::unique_ptr<TPropDescrList> BuildNodeDescriptors()
{
    auto descrs = std::make_unique<TPropDescrList>();
    descrs->AddInt(QStringLiteral("Kind"), false)->NotCopied = true;
    descrs->AddBool(QStringLiteral("ShortCut"), true)->SetDefaultBool(true);
    descrs->AddStr(QStringLiteral("MediaFilePath"), false, QStringLiteral("FilePath"));
    descrs->AddStr(QStringLiteral("Signature"), false);
    descrs->AddStr(QStringLiteral("Description"), false);
    descrs->AddBool(QStringLiteral("HideInMenu"), false);
    return descrs;
}
}

// ---- instance --------------------------------------------------------------

TPropDescrList &TQVNodeData::NodeDescriptors()
{
    // Built on the first call and shared by every node until the program ends.
    static const std::unique_ptr<TPropDescrList> descrs = BuildNodeDescriptors();
    return *descrs;
}

TQVNodeData::TQVNodeData(TPropValueList *parentProps) : TQVNodeData(parentProps, &NodeDescriptors()) {}

TQVNodeData::TQVNodeData(TPropValueList *parentProps, TPropDescrList *descrs)
    : m_properties(std::make_unique<TPropValueList>()), m_parentProps(parentProps)
{
    // The node watches its own list, so list changes come back through PropValuesChanged;
    // notification is decided later, by SetProject.
    m_properties->SetDescrs(descrs);
    m_properties->SetWatcher(this);
}

TQVNodeData::~TQVNodeData() = default;

int TQVNodeData::GetKind() const { return KindOfNode(*this); }

void TQVNodeData::SetProject(TPrjData *project)
{
    PV_ASSERT(m_properties, kNodeDataQVUnit, __LINE__);
    m_project = project;
    // Notification is on only for a given project that has change notification on; a null project
    // turns it off.
    m_properties->SetNotify(project && project->GetNotifyChanges());
}

void TQVNodeData::PropValuesChanged()
{
    // A node without a project reports its changes to nothing.
    if (m_project) m_project->NodeChanged();
}

QString TQVNodeData::GetMediaFilePath() { return m_properties->ValueByName(QStringLiteral("MediaFilePath"))->GetStr(); }

void TQVNodeData::SetMediaFilePath(const QString &path)
{
    m_properties->ValueByName(QStringLiteral("MediaFilePath"))->SetStr(path);
    // FileName follows the media path; ReadNodeFile sets it back to the node file after the load.
    m_fileName = path;
}

QString TQVNodeData::GetSignature() { return m_properties->ValueByName(QStringLiteral("Signature"))->GetStr(); }

void TQVNodeData::SetSignature(const QString &text)
{
    m_properties->ValueByName(QStringLiteral("Signature"))->SetStr(text);
}

bool TQVNodeData::GetShortCut() { return m_properties->ValueByName(QStringLiteral("ShortCut"))->GetBool(); }
void TQVNodeData::SetShortCut(bool value) { m_properties->ValueByName(QStringLiteral("ShortCut"))->SetBool(value); }
QString TQVNodeData::GetDescription() { return m_properties->ValueByName(QStringLiteral("Description"))->GetStr(); }
bool TQVNodeData::GetHideInMenu() { return m_properties->ValueByName(QStringLiteral("HideInMenu"))->GetBool(); }
void TQVNodeData::SetKind(int kind) { m_properties->ValueByName(QStringLiteral("Kind"))->SetInt(kind); }

void TQVNodeData::DropUnassigned() { m_properties->DropUnassigned(); }

bool TQVNodeData::IsModified() { return m_properties->IsModified() || m_modified; }

void TQVNodeData::SetModified(bool flag)
{
    // Both branches tell the editor only for a project with change notification on. In the
    // replayer a true flag is dropped, but false still clears both flags.
    const bool openInEditor = m_project && m_project->GetNotifyChanges();
    if (flag) {
        if (RunMode::IsReplayer()) return;
        m_modified = true;
        if (openInEditor) TQVUtils::NotifyModified();
        return;
    }
    m_properties->SetModified(false);
    m_modified = false;
    if (openInEditor) EditorHooks::Instance().ShowNotModified();
}

QString TQVNodeData::LocalPath(const QString &stored, const TPrjData *project)
{
    // A '\' is a part of a name here where the name finds a file.
    if (stored.isEmpty() || !project || project->FileName().isEmpty())
        return FileSystem::Exists(stored) ? stored : Paths::ToSlashes(stored);
    // Otherwise the name is resolved among the folders Paths::FoldersOfFile gives for the project
    // file.
    return Paths::ResolveIn(stored, Paths::FoldersOfFile(project->FileName()));
}

std::unique_ptr<TBitmap> TQVNodeData::CreateBitmap() { return std::make_unique<TBitmap>(32, 32, pf32bit); }

void TQVNodeData::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, bool, int objIdx)
{
    m_properties->LoadFromIni(ini, nodeIdx, objIdx);
    // Values are always loaded; only the relocation needs a project, for its media folders and
    // node count.
    if (!m_project) return;
    QString path = GetMediaFilePath();
    // The node is not in the project's list yet: its number is one past the end.
    const QString label = QStringLiteral("Slide number ") + QString::number(m_project->GetNodeCount() + 1);
    // The path is replaced only when relocation reports success, and SetMediaFilePath then also
    // moves FileName.
    if (TQVUtils::RelocateMediaFile(path, m_project->MediaFolders(), label)) SetMediaFilePath(path);
}

// Only the property list is copied; FileName, the in-memory and modified flags and the output
// names stay this node's own.
void TQVNodeData::CopyFrom(TQVNodeData &source, TCopyValues how) { m_properties->CopyFrom(source.Properties(), how); }

void TQVNodeData::RenumberLinks(const std::function<int(int)> &) {}

namespace {

// The node file's text as an INI file, or EReadError saying why it is none.
std::unique_ptr<TFastMemIniFile> NodeFileIni(const QString &fileName)
{
    QByteArray text;
    // The fault is worded to follow the file name, so it completes the sentence, e.g. "The node
    // file "x.qvn" cannot be read: ...".
    if (const QString fault = TQVNodeData::NodeFileText(fileName, text); !fault.isEmpty())
        throw EReadError(QStringLiteral("The node file \"%1\" %2.").arg(fileName, fault));
    return std::make_unique<TFastMemIniFile>(fileName, text);
}

}

QString TQVNodeData::NodeFileText(const QString &fileName, QByteArray &text)
{
    // Cleared first, so every fault return leaves text empty.
    text.clear();
    QFile in;
    try {
        // Only EFOpenError becomes a fault text; any other exception from opening passes to the
        // caller.
        FileSystem::OpenForReading(in, fileName);
    } catch (const EFOpenError &e) {
        return QStringLiteral("cannot be read: ") + e.Message();
    }
    // The limit shifted right by 20 is in MB: 64 << 20 bytes gives 64.
    const QString tooLarge = QStringLiteral("is too large to be one (more than %1 MB)").arg(kMostNodeFileBytes >> 20);
    // A file already over the limit is refused before any byte is read.
    if (in.size() > kMostNodeFileBytes) return tooLarge;
    // The file may grow while it is read: no more than a byte beyond its size
    // (a read takes memory for all it asks for) and the most is read.
    text = in.read(in.size() + 1);
    // A 64 MB file that grows by a byte reads 64 MB + 1 and is refused here; one that stays at 64
    // MB passes.
    if (text.size() > kMostNodeFileBytes) {
        text.clear();
        return tooLarge;
    }
    return QString();
}


void TQVNodeData::Accept(TPrjVisitor &visitor)
{
    // The kind comes from the node's exact class, so only a node whose class has code 6 is visited
    // here.
    if (GetKind() == 6) {
        visitor.VisitImageNode(*this);
        return;
    }
    GetQxError().FatalError(QStringLiteral("Can't accept TQVNodeData"), QStringLiteral("TQVNodeData.Accept"));
}

void TQVNodeData::SaveToShortCutFile(const QString &fileName)
{
    TPrjIniFileSaver writer(fileName);
    writer.OpenFile();
    // Written as node 0, the index ReadNodeFile reads back through the section "Nodes0".
    writer.SaveNode(*this, 0);
    writer.CloseFile();
}

// ---- factories -------------------------------------------------------------

const TQVNodeClass &TQVNodeData::ClassOfKind(int kind)
{
    // KindFromFileName gives 0 for ".qvn"; CreateFromFile reads such files before any kind would
    // reach here.
    if (kind == 0) GetQxError().ProgramError(QStringLiteral("464356 - Uninitialised"), QString());
    const TQVNodeClass *cls = NodeKinds::ByKind(kind);
    if (!cls) GetQxError().ProgramError(QStringLiteral("6786586- Can't convert node kind"), QString());
    return *cls;
}

int TQVNodeData::KindOfNode(const TQVNodeData &node)
{
    // The lookup uses the dynamic type, so a subclass reports its own kind, not its base's.
    const TQVNodeClass *cls = NodeKinds::ByType(typeid(node));
    PV_ASSERT(cls, kNodeDataQVUnit, __LINE__);
    return cls->Kind;
}

namespace {
// Set only around the constructor call of an empty node; nodes are made on
// the window thread, but a worker making one would not see another's.
thread_local bool t_makingEmpty = false;
}

bool TQVNodeData::MakingEmpty() { return t_makingEmpty; }

std::unique_ptr<TQVNodeData> TQVNodeData::CreateOfClass(const TQVNodeClass &cls, TPropValueList *parentProps,
                                                        TPrjData *project, TNewNode start)
{
    PV_ASSERT(parentProps, kNodeDataQVUnit, __LINE__);
    std::unique_ptr<TQVNodeData> node;
    {
        // The guard resets the flag when the block ends, also when Create throws, so SetProject
        // and later code see it false.
        t_makingEmpty = start == TNewNode::Empty;
        const ScopeGuard made([] { t_makingEmpty = false; });
        node = cls.Create(parentProps);
    }
    // The project is attached after construction, so values written by constructors come before
    // notification is set from the project.
    node->SetProject(project);
    return node;
}

std::unique_ptr<TQVNodeData> TQVNodeData::CreateOfKind(int kind, TPropValueList *parentProps, TPrjData *project,
                                                       TNewNode start)
{
    PV_ASSERT(parentProps, kNodeDataQVUnit, __LINE__);
    return CreateOfClass(ClassOfKind(kind), parentProps, project, start);
}

std::unique_ptr<TQVNodeData> TQVNodeData::CloneNode(TQVNodeData &source, TPropValueList *parentProps,
                                                    TPrjData *project, TCopyValues how)
{
    const TQVNodeClass *cls = NodeKinds::ByType(typeid(source));
    PV_ASSERT(cls, kNodeDataQVUnit, __LINE__);
    // Made Empty because CopyFrom fills it at once; the class comes from the source's dynamic
    // type, so the clone's kind matches.
    std::unique_ptr<TQVNodeData> node = CreateOfClass(*cls, parentProps, project, TNewNode::Empty);
    node->CopyFrom(source, how);
    return node;
}

int TQVNodeData::KindFromFileName(const QString &fileName)
{
    const QString ext = ExtensionOf(fileName);
    // The extension is already lower case, so ".MP3" also gives 13; a name without an extension
    // falls through to 6.
    if (ext == QLatin1String(".qvn")) return 0;
    if (ext == QLatin1String(".qvm")) return 4;
    if (ext == QLatin1String(".mid") || ext == QLatin1String(".wav") || ext == QLatin1String(".mp3")) return 13;
    return 6; // ".bmp", ".gif", ".jpg" and every other picture
}

QString TQVNodeData::ExtensionOf(const QString &fileName)
{
    const QString name = Paths::FileName(fileName);
    // The last dot is used: "a.tar.gz" gives ".gz".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString TQVNodeData::BaseNameOf(const QString &fileName)
{
    // A '\' is a part of a name here.
    const QString name = Paths::IsForeign(fileName) ? Paths::FileName(fileName) : Paths::NativeFileName(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "archive.tar.gz" gives "archive.tar"; a name without a dot is returned whole.
    return dot < 0 ? name : name.left(dot);
}

std::unique_ptr<TQVNodeData> TQVNodeData::CreateFromFile(const QString &fileName, TPropValueList *parentProps,
                                                         TPrjData *project)
{
    if (ExtensionOf(fileName) == QLatin1String(".qvn")) return ReadNodeFile(fileName, parentProps, project);
    std::unique_ptr<TQVNodeData> node = CreateOfKind(KindFromFileName(fileName), parentProps, project);
    // Not in the project yet: its first values are no change of the project,
    // which tells of the change once the node goes in (SetProject).
    node->m_properties->SetNotify(false);
    // Notification is already off, so these three values are not reported; ShortCut false marks a
    // node made from a media file.
    node->SetMediaFilePath(fileName);
    node->SetShortCut(false);
    node->SetSignature(BaseNameOf(fileName));
    return node;
}

QString TQVNodeData::SectionFault(TFastMemIniFile &ini, int nodeIdx, const QString &subject)
{
    const QString section = TPropValue::SectionName(nodeIdx, -1);
    // -1 is the default for a missing key, so a section without Kind reads as having no kind.
    const int kind = ini.ReadInteger(section, QStringLiteral("Kind"), -1);
    if (kind == -1) return subject + QStringLiteral(" has no kind");
    // Only the low byte picks the class: 260 & 0xFF = 4. The reason still prints the full value
    // read.
    const TQVNodeClass *nodeClass = NodeKinds::ByKind(kind & 0xFF);
    if (!nodeClass) return subject + QStringLiteral(" is of kind %1, which this program does not know").arg(kind);
    // The first object missing ends the walk: a count claims no more than
    // the file holds.
    const int objects = ini.ReadInteger(section, QStringLiteral("ObjectCount"), 0);
    if (nodeClass->NeedsObjects && objects <= 0) return subject + QStringLiteral(" is a complex slide without objects");
    for (int j = 0; j < objects; ++j) {
        const QString objectSection = TPropValue::SectionName(nodeIdx, j);
        const int type = ini.ReadInteger(objectSection, QStringLiteral("Type"), -1);
        // A missing Type is told apart by the section's other keys. With ObjectCount 5 and object
        // sections only for 0 to 2, j = 3 gives "object 4 of the 5 that its slide names is
        // missing".
        if (type == -1) {
            QStringList keys;
            ini.ReadSection(objectSection, keys);
            if (!keys.isEmpty()) return QStringLiteral("object %1 of %2 has no type").arg(j + 1).arg(subject);
            return QStringLiteral("object %1 of the %2 that %3 names is missing").arg(j + 1).arg(objects).arg(subject);
        }
        // The first unknown object type ends the walk with its reason.
        if (!QVObjectTypes::ByType(type))
            return QStringLiteral("object %1 of %2 is of type %3, which this program does not know")
                .arg(j + 1)
                .arg(subject)
                .arg(type);
    }
    // Empty: every check above passed.
    return QString();
}

std::unique_ptr<TQVNodeData> TQVNodeData::ReadNodeFile(const QString &fileName, TPropValueList *parentProps,
                                                       TPrjData *project)
{
    PV_ASSERT(FileSystem::IsFile(fileName), kNodeDataQVUnit, __LINE__);
    // Read once, for its kind and its values: only the section "Nodes0"
    // (and the object sections of frame slides).
    const std::unique_ptr<TFastMemIniFile> ini = NodeFileIni(fileName);
    // Read from "Nodes0" directly; -1 when the key is absent.
    const int kind = ini->ReadInteger(QStringLiteral("Nodes0"), QStringLiteral("Kind"), -1);
    // A file from outside names no kind we make, or none: the user's words,
    // not the program's fatal error.
    if (kind < 0 || !NodeKinds::ByKind(kind & 0xFF))
        throw EReadError(QStringLiteral("The node file \"%1\" is damaged: it names no kind of slide.").arg(fileName));
    QString fault = SectionFault(*ini, 0, QStringLiteral("its slide"));
    // The counted-section check runs only when the slide section passed; the first fault found is
    // the one reported.
    if (fault.isEmpty()) fault = CountedSections::Uncounted(*ini, 1, true);
    if (!fault.isEmpty()) throw EReadError(QStringLiteral("The node file \"%1\" is damaged: %2.").arg(fileName, fault));
    // Made Empty because LoadFromIni fills it at once; kind & 0xFF picks the same class checked
    // above.
    std::unique_ptr<TQVNodeData> node = CreateOfKind(kind & 0xFF, parentProps, project, TNewNode::Empty);
    node->LoadFromIni(*ini, 0, true, -1);
    // Set after the load because a relocated media path in LoadFromIni would have made FileName
    // the media file.
    node->m_fileName = fileName;
    // ShortCut is set true whatever the file held.
    node->SetShortCut(true);
    return node;
}
