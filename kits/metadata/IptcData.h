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

    void Clear();
    int Count() const { return int(Tags.size()); }
    bool HasTags() const { return !Tags.isEmpty(); }
    const TTagEntry &GetEntry(int index) const { return Tags.at(index); }
    void SetValue(int index, const QString &text) { Tags[index].Value = text; }

    // Parses an APP13 section (its bytes after the two length bytes, or whole).
    // The datasets are read as photo programs read them: bytes between
    // datasets that start none (a stray byte, a broken marker) are passed,
    // and kept.
    void Parse(const QByteArray &block);
    void ParseOwnerSection();
    // The Photoshop block for the held fields. The IPTC data read stays as it
    // was read, byte for byte and in its order (datasets without a row, the
    // record version, bytes between datasets); of the fields, those whose
    // value is still the one read are written as the datasets they were read
    // from (their bytes, so their character set), a changed one takes the
    // place of its first dataset, a removed one goes, and an added one goes
    // after the datasets of its record. A changed field of several values
    // (keywords) keeps each value the text still holds whole as it was read;
    // the rest of the text is split at its commas. New text is written in the
    // character set the block's other fields are in: UTF-8 where they name it
    // (1:90) or hold nothing but UTF-8 (the mark then added), Latin-1 where
    // they are Latin-1; text that set cannot hold raises EInvalidOperation.
    // Other image resources of the file's present block are kept (read whole
    // when the file continues its block over several segments, under any of
    // the signatures programs write them with, past the zeros a segment is
    // filled up with and a missing pad byte); only the first IPTC resource is
    // replaced. A value of 32768 bytes or more gets an extended length. Raises
    // EInvalidOperation when the IPTC data outgrows 64 KB, and when the
    // present block holds what cannot be read (a resource under a signature
    // not known, data of another program), which a new block would lose.
    QByteArray BuildBlock() const;
    // Whether a field was added, removed or changed since the data was read.
    bool Changed() const;
    // Writes the file at path with the new block; the picture is read from
    // sourcePath (path itself when empty) and copied without re-encoding.
    // The file is locked (TFileLock) from the reading of the picture to the
    // write, which refuses a file changed since the owner read it. Into the
    // file read, nothing changed (no field, nor the EXIF comment) writes
    // nothing.
    void WriteIptcFile(const QString &path, const QString &sourcePath = QString());
    void SetDateTime(const QDateTime &moment);
    QStringList ToXML() const;

    QList<TTagEntry> Tags;
    // The datasets the table has no row for (the envelope's character set,
    // digitisation dates, ...), in file order, as read: written back where
    // they were read.
    struct TKeptDataset {
        int Record = 0;
        int Dataset = 0;
        QByteArray Data;
    };
    QList<TKeptDataset> Unknown;
    TimgData *Owner;

private:
    // The IPTC data read, piece by piece in its order: each dataset (its
    // bytes whole, header first) and each run of bytes between datasets.
    struct TPiece {
        int Record = -1;  // -1: bytes that are no dataset
        int Dataset = 0;
        QByteArray Bytes;
        QByteArray Data;  // a dataset's value
        int Field = -1;   // the field read it belongs to
        bool Cut = false;  // the data ended before the length it claims
    };
    // A field read: its value as the entry showed it, its datasets and
    // each one's value as text.
    struct TReadField {
        QString Value;
        QList<int> Pieces;
        QStringList Items;
    };
    QByteArray BuildData() const;
    QList<TPiece> m_pieces;
    QList<TReadField> m_fields;
    // The IPTC resource read (empty for a block that lists none) and where
    // its data lies in it.
    QByteArray m_resource;
    qsizetype m_dataAt = 0, m_dataSize = 0;
};

} // namespace Metadata
