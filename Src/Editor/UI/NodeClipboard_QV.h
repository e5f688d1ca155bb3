#pragma once
// Slides on the clipboard, between the editor's own lists and between two
// running editors. A copy writes the nodes, numbered from 0 in the order
// given, into the clipboard helper file with the project-file writer (of
// the project settings only the format version, no styles; beside the count,
// the folder of the project the nodes come from) and puts the file's bytes on
// the clipboard under the nodes format; the window system's clipboard hands
// them to any other editor. A paste writes the bytes it gets back into the
// helper file and reads them with the project reader as a project file of
// the text's format version: a pasted slide has every setting it had when it
// was copied, and one from an older editor is converted as its project would
// be.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TPrjDataSaved;
class TQVNodeData;
class QMimeData;

namespace NodeClipboard {

// Writes nodes into helperFile as the nodes 0, 1, ... with their count and
// returns the file's bytes. A node that cannot be written leaves the file
// as it was and the failure propagates.
QByteArray WriteNodes(const QList<TQVNodeData *> &nodes, const QString &helperFile);

// The text of clipboard bytes: a clipboard may hand back more than was put
// on it, and the writer never writes a NUL, so the text ends at the first.
QByteArray TextPart(const QByteArray &bytes);

// The nodes of clipboard bytes: their text goes into helperFile and is read
// there as a project file of the text's version is, slides and objects alike
// (a text without a version is of the oldest format, as a project file
// without one). A media file named by a relative path, or not found where its
// path points, is looked for in the folder of the project the text was
// copied from, then in targetFolders (the pasting project's,
// TPrjData::MediaFolders), then as a project load looks for it. Bytes that
// hold no slides the reader can make, and texts the reader refuses, raise
// EReadError "The clipboard holds no slides that can be pasted: " and the
// reason; other errors propagate.
std::unique_ptr<TPrjDataSaved> ReadNodes(const QByteArray &bytes, const QString &helperFile,
                                         const QStringList &targetFolders);

// A node of the clipboard made for target: a node carrying its own settings
// (ShortCut) is cloned with all of them as it was read (values it does not
// set stay unset and follow target), any other node is made anew from its
// media file with target's defaults. The result carries its own settings.
std::unique_ptr<TQVNodeData> MakePastedNode(TQVNodeData &clipNode, TPrjDataSaved &target);

// Every node of ReadNodes (with target's media folders) made for target, in
// order. Nothing of
// target changes; a node that cannot be made raises before any is returned.
std::vector<std::unique_ptr<TQVNodeData>> PastedNodes(const QByteArray &bytes, const QString &helperFile,
                                                      TPrjDataSaved &target);

// Clipboard contents holding bytes under the nodes format (the caller hands
// them to the clipboard, which takes them over).
std::unique_ptr<QMimeData> MakeMimeData(const QByteArray &bytes);
// The bytes under the nodes format of the system clipboard; empty when it
// holds none.
QByteArray ClipboardBytes();
bool ClipboardHasNodes();

// The section names of a helper file's text, in the text's order.
QList<QString> SectionNames(const QByteArray &text);

}
