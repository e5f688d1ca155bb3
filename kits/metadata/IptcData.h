#pragma once
// The IPTC datasets of one JPEG file (carried in a Photoshop image-resource
// block in the APP13 section): parsed, edited by name, built back into a
// block and written into the file through the EXIF reader's section writer.
#include "kits/metadata/TagEntry.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace Metadata {

class TimgData;

class TIPTCdata {
public:
    explicit TIPTCdata(TimgData *owner);
    virtual ~TIPTCdata() = default;

    virtual int IndexOfName(const QString &name) const;
    virtual void RemoveTag(const QString &name);
    // Returns the entry's index, -1 when the table has no such name.
    virtual int AddTag(const QString &name, const QString &value);
    virtual int AppendToTag(const QString &name, const QString &value);
    // Sets the value of a held entry or adds it; an empty value removes it.
    virtual int SetTagByName(const QString &name, const QString &value);
    virtual QString ValueOfTag(const QString &name, const QString &defaultValue = QString()) const;
    virtual bool ReadIptcFile(const QString &path);

    void Clear()
    {
        Tags.clear();
        Unknown.clear();
    }
    int Count() const { return int(Tags.size()); }
    bool HasTags() const { return !Tags.isEmpty(); }
    const TTagEntry &GetEntry(int index) const { return Tags.at(index); }
    void SetValue(int index, const QString &text) { Tags[index].Value = text; }

    // Parses an APP13 section (its bytes after the two length bytes, or whole).
    void Parse(const QByteArray &block);
    void ParseOwnerSection();
    // The Photoshop block for the held datasets and the kept unknown ones, in
    // record order. Other image resources of the file's present block are
    // kept (read whole when the file continues its block over several
    // segments, under any of the signatures programs write them with, past
    // the zeros a segment is filled up with and a missing pad byte); only the
    // first IPTC resource is replaced. A value of 32768 bytes or more gets an
    // extended length. Raises EInvalidOperation when the IPTC data outgrows
    // 64 KB, and when the present block holds what cannot be read (a
    // resource under a signature not known, data of another program), which
    // a new block would lose.
    QByteArray BuildBlock() const;
    // Writes the file at path with the new block; the picture is read from
    // sourcePath (path itself when empty) and copied without re-encoding.
    void WriteIptcFile(const QString &path, const QString &sourcePath = QString());
    void SetDateTime(const QDateTime &moment);
    QStringList ToXML() const;

    QList<TTagEntry> Tags;
    // The datasets the table has no row for (the envelope's character set,
    // digitisation dates, ...), in file order: written back as they were read.
    struct TKeptDataset {
        int Record = 0;
        int Dataset = 0;
        QByteArray Data;
    };
    QList<TKeptDataset> Unknown;
    TimgData *Owner;
};

} // namespace Metadata
