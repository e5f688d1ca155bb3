#pragma once
// A file's earlier bytes kept on disk while the file itself is overwritten in
// place, so that a crash or a kill in the middle leaves them to the user.
//
// Each copy lies in a folder of its own under KeptCopy::Folder():
// "XXXXXX/bytes" holds the earlier bytes, "XXXXXX/path" the full path of the
// file they belong to. The folder is locked while its writer runs; a folder
// that holds both and is not locked is a left-over of a write that never
// ended.
#include <QByteArray>
#include <QList>
#include <QString>

class TKeptCopy {
public:
    // Writes the bytes and the path to disk and syncs them; raises EWriteError
    // "Cannot keep a copy of "PATH" in "FOLDER". REASON" when it cannot.
    TKeptCopy(const QString &original, const QByteArray &bytes);
    // Leaves the copy where it is (only the lock goes) unless Drop() came
    // first: a write that failed half-way must not lose it.
    ~TKeptCopy();
    TKeptCopy(const TKeptCopy &) = delete;
    TKeptCopy &operator=(const TKeptCopy &) = delete;

    // The new bytes reached the disk, or the old ones were put back: the
    // copy goes.
    void Drop();
    // The file that holds the earlier bytes.
    QString BytesPath() const;

private:
    QString m_folder;
    int m_lock = -1;
};

namespace KeptCopy {
// $XDG_STATE_HOME/Pictavio/interrupted-writes.
QString Folder();

struct TLeftOver {
    QString Original; // the file whose write was interrupted
    QString Bytes;    // where its earlier bytes lie
};
// The copies that writes which never ended left behind, oldest folder name
// order; folders a crash left before their copy was complete (the file not
// yet touched) are removed on the way.
QList<TLeftOver> LeftOvers();
// One paragraph per left-over naming the file and its kept bytes; empty when
// there is none.
QString LeftOverNotice();
}
