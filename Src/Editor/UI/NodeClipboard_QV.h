#pragma once
// Slides on the clipboard, between the editor's own lists and between two
// running editors. A copy writes the nodes, numbered from 0 in the order
// given, into the clipboard helper file with the project-file writer (of
// the project settings only the format version, no styles) and puts the file's bytes on the clipboard
// under the nodes format; the window system's clipboard hands them to any
// other editor. A paste writes the bytes it gets back into the helper file
// and reads them with the project reader, converting nothing: a pasted
// slide has every setting it had when it was copied.
#include <QByteArray>
#include <QList>
#include <QString>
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
// there as a project of its own (relocating missing media files as a
// project load does). Bytes without nodes raise EReadError saying so; the
// reader's own errors propagate.
std::unique_ptr<TPrjDataSaved> ReadNodes(const QByteArray &bytes, const QString &helperFile);

// A node of the clipboard made for target: a node carrying its own settings
// (ShortCut) is cloned with all of them, any other node is made anew from its
// media file with target's defaults. The result carries its own settings.
std::unique_ptr<TQVNodeData> MakePastedNode(TQVNodeData &clipNode, TPrjDataSaved &target);

// Every node of ReadNodes(bytes) made for target, in order. Nothing of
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
