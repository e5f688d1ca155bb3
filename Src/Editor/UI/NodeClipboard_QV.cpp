#include "Src/Editor/UI/NodeClipboard_QV.h"

#include "Src/Common/CountedSections.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/PrjIniFileSaver_Prj.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/System/PropStringEncoding.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace NodeClipboard {

namespace {
const QString kNodes = QStringLiteral("Nodes");
const QString kCount = QStringLiteral("Count");
// The folder of the project the nodes were copied from. Readers that know
// no such key pass it by.
const QString kProjectFolder = QStringLiteral("ProjectFolder");

// The nodes' text says which format it is in, as a project file does: a
// text without it is read as a file of the oldest format, whose transitions
// and fonts a reader converts.
class TClipboardWriter : public TPrjIniFileSaver {
public:
    using TPrjIniFileSaver::TPrjIniFileSaver;
    void WriteFileVersion() { Ini().WriteInteger(QStringLiteral("Settings"), QStringLiteral("Version"), TPrjData::FileVersion); }
    void WriteProjectFolder(const QString &folder)
    {
        Ini().WriteString(kNodes, kProjectFolder, PropStringEncoding::Encode(folder));
    }
};

// The folder of the saved project the nodes belong to; empty for nodes of
// no project (a browser's) or of one never saved.
QString ProjectFolderOf(const QList<TQVNodeData *> &nodes)
{
    for (TQVNodeData *node : nodes)
        if (const TPrjData *project = node->GetProject(); project && !project->FileName().isEmpty())
            return Paths::FolderOfFile(project->FileName());
    return QString();
}

// Why the nodes' text cannot be pasted, or an empty text.
QString Unreadable(TFastMemIniFile &ini)
{
    const int count = ini.ReadInteger(kNodes, kCount, 0);
    if (count <= 0) {
        const QString uncounted = CountedSections::Uncounted(ini, 0, false);
        return uncounted.isEmpty() ? QStringLiteral("it names no slides") : uncounted;
    }
    for (int i = 0; i < count; ++i) {
        QStringList keys;
        ini.ReadSection(TPropValue::SectionName(i, -1), keys);
        if (keys.isEmpty()) return QStringLiteral("slide %1 of the %2 it names is missing").arg(i + 1).arg(count);
        if (const QString fault = TQVNodeData::SectionFault(ini, i, QStringLiteral("slide %1").arg(i + 1)); !fault.isEmpty()) return fault;
    }
    return CountedSections::Uncounted(ini, count, false);
}

// Why the node file a pasted slide is made from cannot make it, or an empty
// text: the file is read by the rule the clipboard's text is read by.
QString NodeFileFault(const QString &file)
{
    const QString subject = QStringLiteral("the node file \"%1\" of the pasted slides").arg(file);
    if (!FileSystem::IsFile(file)) return subject + QStringLiteral(" was not found");
    QByteArray bytes;
    if (const QString fault = TQVNodeData::NodeFileText(file, bytes); !fault.isEmpty()) return subject + u' ' + fault;
    TFastMemIniFile ini(QString(), bytes);
    const QString fault = TQVNodeData::SectionFault(ini, 0, subject);
    return fault.isEmpty() ? CountedSections::Uncounted(ini, 1, true) : fault;
}

[[noreturn]] void NoSlides(const QString &reason)
{
    throw EReadError(QStringLiteral("The clipboard holds no slides that can be pasted: ") + reason);
}
}

QByteArray WriteNodes(const QList<TQVNodeData *> &nodes, const QString &helperFile)
{
    {
        TClipboardWriter saver(helperFile);
        saver.OpenFile();
        saver.WriteFileVersion();
        for (int i = 0; i < nodes.size(); ++i) saver.SaveNode(*nodes[i], i);
        saver.WriteNodeCount(static_cast<int>(nodes.size()));
        if (const QString folder = ProjectFolderOf(nodes); !folder.isEmpty()) saver.WriteProjectFolder(folder);
        saver.CloseFile();
    }
    QFile file;
    FileSystem::OpenForReading(file, helperFile);
    return file.readAll();
}

QByteArray TextPart(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

std::unique_ptr<TPrjDataSaved> ReadNodes(const QByteArray &bytes, const QString &helperFile,
                                         const QStringList &targetFolders)
{
    const QByteArray text = TextPart(bytes);
    // Bytes that name no nodes the reader can make are refused before the
    // helper file or the reader sees them.
    TFastMemIniFile check(helperFile, text);
    if (const QString reason = Unreadable(check); !reason.isEmpty()) NoSlides(reason);
    QStringList folders = targetFolders;
    const QString source = PropStringEncoding::Decode(check.ReadString(kNodes, kProjectFolder, QString()));
    if (!source.isEmpty()) folders.prepend(source);
    AtomicFile::Write(helperFile, text);
    auto loaded = std::make_unique<TPrjDataSaved>();
    loaded->SetMediaFolders(folders);
    // Read as a project file of the text's version is, slides and objects
    // alike, from the text checked above: parsing it again would hold a
    // second copy of thousands of slides' sections while they are made.
    try {
        loaded->LoadFromParsedIni(check, true);
    } catch (const EReadError &e) {
        NoSlides(e.Message());
    }
    return loaded;
}

std::unique_ptr<TQVNodeData> MakePastedNode(TQVNodeData &clipNode, TPrjDataSaved &target)
{
    // A node file is read to make the node: the clipboard may name anything.
    const QString file = clipNode.GetMediaFilePath();
    if (!clipNode.GetShortCut() && TQVNodeData::ExtensionOf(file) == QLatin1String(".qvn"))
        if (const QString fault = NodeFileFault(file); !fault.isEmpty())
            throw EReadError(fault.front().toUpper() + fault.mid(1));
    std::unique_ptr<TQVNodeData> node =
        clipNode.GetShortCut() ? TQVNodeData::CloneNode(clipNode, &target.Properties(), &target, TCopyValues::Stored)
                               : TQVNodeData::CreateFromFile(file, &target.Properties(), &target);
    node->SetShortCut(true);
    return node;
}

std::vector<std::unique_ptr<TQVNodeData>> PastedNodes(const QByteArray &bytes, const QString &helperFile,
                                                      TPrjDataSaved &target)
{
    const std::unique_ptr<TPrjDataSaved> loaded = ReadNodes(bytes, helperFile, target.MediaFolders());
    // Each read node goes as soon as its copy is made: thousands of slides
    // are not held twice, and the copy reuses the memory just given back.
    std::vector<std::unique_ptr<TQVNodeData>> read = loaded->TakeNodes();
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(read.size());
    for (std::unique_ptr<TQVNodeData> &node : read) {
        nodes.push_back(MakePastedNode(*node, target));
        node.reset();
    }
    return nodes;
}

std::unique_ptr<QMimeData> MakeMimeData(const QByteArray &bytes)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(NodesClipboardFormat, bytes);
    return mime;
}

QByteArray ClipboardBytes()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || NodesClipboardFormat.isEmpty() || !mime->hasFormat(NodesClipboardFormat)) return QByteArray();
    return mime->data(NodesClipboardFormat);
}

bool ClipboardHasNodes()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime && !NodesClipboardFormat.isEmpty() && mime->hasFormat(NodesClipboardFormat);
}

QList<QString> SectionNames(const QByteArray &text)
{
    TFastMemIniFile ini(QString(), TextPart(text));
    QStringList names;
    ini.ReadSections(names);
    return names;
}

}
