#include "Src/Editor/UI/NodeClipboard_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/PrjIniFileSaver_Prj.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace NodeClipboard {

namespace {
const QString kNodes = QStringLiteral("Nodes");
const QString kCount = QStringLiteral("Count");

// The nodes' text says which format it is in, as a project file does: a
// text without it is read as a file of the oldest format, whose transitions
// and fonts a reader converts.
class TClipboardWriter : public TPrjIniFileSaver {
public:
    using TPrjIniFileSaver::TPrjIniFileSaver;
    void WriteFileVersion() { Ini().WriteInteger(QStringLiteral("Settings"), QStringLiteral("Version"), TPrjData::FileVersion); }
};
}

QByteArray WriteNodes(const QList<TQVNodeData *> &nodes, const QString &helperFile)
{
    {
        TClipboardWriter saver(helperFile);
        saver.OpenFile();
        saver.WriteFileVersion();
        for (int i = 0; i < nodes.size(); ++i) saver.SaveNode(*nodes[i], i);
        saver.WriteNodeCount(static_cast<int>(nodes.size()));
        saver.CloseFile();
    }
    QFile file(helperFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(helperFile, file.errorString()));
    return file.readAll();
}

QByteArray TextPart(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

std::unique_ptr<TPrjDataSaved> ReadNodes(const QByteArray &bytes, const QString &helperFile)
{
    const QByteArray text = TextPart(bytes);
    // Bytes that name no nodes are refused before the helper file or the
    // reader sees them.
    TFastMemIniFile check(helperFile, text);
    if (check.ReadInteger(kNodes, kCount, 0) <= 0)
        throw EReadError(QStringLiteral("The clipboard holds no slides that can be pasted"));
    AtomicFile::Write(helperFile, text);
    auto loaded = std::make_unique<TPrjDataSaved>();
    // Nodes are pasted as they were copied: nothing of them is converted.
    loaded->LoadFromIniFile(helperFile, false);
    if (loaded->GetNodeCount() == 0)
        throw EReadError(QStringLiteral("The clipboard holds no slides that can be pasted"));
    return loaded;
}

std::unique_ptr<TQVNodeData> MakePastedNode(TQVNodeData &clipNode, TPrjDataSaved &target)
{
    // A node file is read to make the node: the clipboard may name anything.
    const QString file = clipNode.GetMediaFilePath();
    if (!clipNode.GetShortCut() && TQVNodeData::ExtensionOf(file) == QLatin1String(".qvn") && !QFileInfo(file).isFile())
        throw EReadError(QStringLiteral("The node file \"%1\" of the pasted slides was not found").arg(file));
    std::unique_ptr<TQVNodeData> node =
        clipNode.GetShortCut() ? TQVNodeData::CloneNode(clipNode, &target.Properties(), &target)
                               : TQVNodeData::CreateFromFile(file, &target.Properties(), &target);
    node->SetShortCut(true);
    return node;
}

std::vector<std::unique_ptr<TQVNodeData>> PastedNodes(const QByteArray &bytes, const QString &helperFile,
                                                      TPrjDataSaved &target)
{
    const std::unique_ptr<TPrjDataSaved> loaded = ReadNodes(bytes, helperFile);
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    for (int i = 0; i < loaded->GetNodeCount(); ++i) nodes.push_back(MakePastedNode(*loaded->GetNode(i), target));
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
