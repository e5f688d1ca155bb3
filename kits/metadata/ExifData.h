#pragma once
// Reading the metadata of JPEG and TIFF files: the marker sections of a JPEG,
// the EXIF block's directories with their sub-directories, the readable texts
// of every entry, the summaries, the 35 mm equivalent, the user comment
// written in place and the JPEG written back with its sections.
#include "kits/metadata/EndianReader.h"
#include "kits/metadata/TagEntry.h"
#include "platform/base/FileSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <memory>

namespace Metadata {

// Process-wide reading options.
struct ExifOptions {
    static bool DecodeValues;         // value maps and formatter routines
    static int TraceLevel;            // > 0: tag numbers, sizes and positions in the trace
    static bool EstimateFocalFactor;  // 4.5 when the sensor size is unknown
};

// BuildMode: 2 formats values and writes the trace, 4 keeps the entries, 255 both.
enum : int { BuildTrace = 2, BuildList = 4, BuildAll = 255 };

// Directory kinds of the walk.
enum : int { DirMain = 1, DirGps = 2, DirThumbnail = 4 };

class TimgData;
class TIPTCdata;

class TImageInfo : public tEndInd {
public:
    // Limits of one block's walk. A hostile block can name one run of entries
    // from thousands of pointers; beyond a limit the block is read up to it and
    // the trace says so (the error text stays as it was).
    static constexpr int MaxEntries = 2000;      // entries walked, maker-note entries too
    static constexpr int MaxDirectories = 32;

    TImageInfo(TimgData *owner, int buildMode);

    TimgData *Owner;
    int BuildMode;
    QString CameraMake, CameraModel, DateTime, ExifVersion;
    int Width = 0, Height = 0;
    int WidthPosition = 0, HeightPosition = 0;
    int WidthType = 0, HeightType = 0;  // value types of the size entries
    int FlashUsed = 0;
    int DateTimePosition = 0, DateTimeOriginalPosition = 0, DateTimeDigitizedPosition = 0;
    int ThumbnailStart = 0, ThumbnailLength = 0, ThumbnailCompression = 0;
    QString Comment;
    int CommentPosition = 0, CommentSize = 0;
    QByteArray MakerNote;
    int MakerNoteStart = 0;
    bool MakerNoteDecoded = false;
    QString Trace, MakerTrace, ThumbTrace;
    QList<TTagEntry> Items, ThumbItems;
    int IteratorPosition = 0;
    // Where the first directory links to the thumbnail's (0: no link), and
    // where that directory starts.
    int64_t ThumbnailLinkPosition = 0, ThumbnailDirectoryPosition = 0;
    // Where the first directory starts (0: none was found).
    int64_t FirstDirectoryPosition = 0;
    // The block was changed since it was read (the comment, the picture's
    // size or orientation, the thumbnail taken out): a rewrite of the file
    // read writes it again, otherwise its segment is copied as it was.
    bool Edited = false;

    // Walks the directory at start (1-based) whose offsets count from base.
    void ProcessDirectory(int64_t start, int64_t base, int kind, int64_t blockLength, const QString &group,
                          int depth = 0);
    // The 35 mm equivalent focal length, computed after each block.
    void Calc35mmEquivalent();
    // Counts one more entry against MaxEntries: false once the limit is reached.
    bool TakeEntry();
    // The trace line of a limit reached ("Read up to 2000 entries; ..."), else empty.
    const QString &LimitNote() const { return m_limitNote; }
    // The value bytes of an entry read from this block (empty for an entry
    // without any, such as the computed 35 mm equivalent).
    QByteArray RawBytes(const TTagEntry &entry) const;
    QByteArrayView RawView(const TTagEntry &entry) const;

    int IndexOfName(const QString &name) const;
    QString ValueOf(const QString &name) const;
    TTagEntry EntryByName(const QString &name) const;
    bool NextEntry(int tableId, TTagEntry &entry);
    void ResetIterator() { IteratorPosition = 0; }
    double NumberOf(const QString &name) const;
    int IntOf(const QString &name) const;
    // The summaries tell the picture's own size: its frame header's, else
    // the EXIF block's.
    QString ShortSummary() const;
    QString LongSummary() const;
    int ShownWidth() const;
    int ShownHeight() const;
    void SetUserComment(const QString &text);
    // The picture's width and height in every entry of the picture's own
    // directories that holds them, each written by its entry's type.
    void SetPictureSize(int width, int height);
    // The Orientation entries of the first directory take the value: one of
    // SHORT or LONG values keeps its type, one of another type or count
    // (damaged) becomes one SHORT, so that no reader still finds the old
    // value there.
    void SetOrientation(uint16_t value);
    // Takes the thumbnail out: the link to its directory goes, and its
    // directory, values and picture bytes are zeroed (they show the picture
    // as it was); when they end the block, the block ends before them.
    // Bytes that the picture's own directories use are never touched.
    void DropThumbnail();
    QStringList ToXML() const;

private:
    void AddTraceLine(int kind, uint16_t tag, const QString &description, const QString &value, int64_t size,
                      int64_t position);
    void HandleSpecialTag(uint16_t tag, int kind, int type, const QString &value, QByteArrayView raw,
                          int64_t entryPos, int64_t valuePos, int64_t base, int64_t blockLength, int depth);
    bool TakeDirectory();
    bool TakeOne(int &count, int limit, const QString &what);
    void NoteLimit(const QString &what);
    // Whether [pos, pos + count) shares a byte with the header, a directory
    // or a value of the picture's own walk (not the thumbnail's).
    bool UsedByPicture(int64_t pos, int64_t count) const;
    QSet<int64_t> m_visited;  // directory starts already walked: a loop ends here
    QList<QPair<int64_t, int64_t>> m_pictureExtents;  // (1-based start, length)
    int m_entries = 0, m_directories = 0;
    QString m_limitNote;
};

struct TJpegSection {
    uint8_t Marker = 0;
    QByteArray Bytes;  // starting with the two length bytes
    int Size() const { return int(Bytes.size()); }
    // Where the section's length bytes lay in the file read, and its bytes as
    // read: a rewrite of that file replaces this very segment. -1 for a
    // section made here.
    int64_t ReadOffset = -1;
    QByteArray ReadBytes;
};

class TimgData {
public:
    static constexpr int MaxSections = 20;

    explicit TimgData(int buildMode = BuildAll);
    ~TimgData();

    void Reset();
    bool ReadFile(const QString &path);
    // The reading behind ReadFile, over the first bytes of a file already in
    // memory (the file facts are left as they are).
    bool ReadData(const QByteArray &head, bool tiff);
    // Reads an EXIF block of any length (a TIFF header and its directories,
    // as a PNG's eXIf chunk holds it, which no segment bounds) as a JPEG's
    // EXIF section would give it: the EXIF object's Buffer is that section,
    // its two length bytes true only of a block that fits a segment.
    bool ReadExifBlock(const QByteArray &tiff);
    // How many leading bytes of a file ReadData looks at.
    static qint64 HeadSize(bool tiff);

    // The file is no longer what ReadFile read: gone, another file (a link
    // made since included), or another size, modification time or first
    // bytes.
    bool ChangedSinceRead() const { return m_read.Changed(); }

    bool HasExif() const { return ExifSection >= 0; }
    bool HasIptc() const { return IptcSection >= 0; }
    bool HasMetaData() const { return HasExif() || CommentSection >= 0 || HasIptc(); }
    QString CommentText() const;
    // Replaces (or adds) the IPTC section with the given block. A Photoshop
    // block too long for one JPEG segment goes on in segments of its own,
    // each with the signature again, as Photoshop splits it. Raises
    // EInvalidOperation when another block does not fit one segment.
    void SetIptcSection(const QByteArray &block);
    // The IPTC section's Photoshop block whole: its payload (length bytes
    // first) with the payloads, after their signature, of the segments that
    // continue it.
    QByteArray PhotoshopBlock() const;
    // An empty IPTC section and an empty IPTC object for this file.
    void MakeEmptyIptc();

    // Writes jpegStream (a whole JPEG: the picture's compressed data) to path
    // with this file's EXIF, JFIF, IPTC and comment sections. Each replaces
    // one segment of the stream: when the stream is the file that was read,
    // the very segment it was read from; otherwise the stream's first segment
    // of its kind. A section without such a segment is inserted (JFIF first,
    // the others after the leading JFIF and EXIF segments). Every other
    // segment and the scan data are copied byte for byte, in their places.
    // Into the file read the EXIF block goes only when it was edited; into
    // another picture always. With adjustSize the EXIF block first takes the
    // stream's width and height. The default JFIF header goes only into a
    // picture with neither a JFIF nor an EXIF segment that is not the file
    // read. The IPTC section's continuation goes right after it, in place of
    // the segments that continued it (of any Photoshop segment but the one
    // it replaces, in another stream). With carried, the stream is a new encoding of the picture read
    // (never the file read) and the carried sections are inserted with the
    // others, in their order. A new IPTC section is not written into the
    // file read when that holds a Photoshop segment that was not read (a
    // reader would take the new block for the file's): EInvalidOperation,
    // nothing written. The file is replaced only when written whole.
    void WriteJpeg(const QByteArray &jpegStream, const QString &path, bool adjustSize,
                   const QList<TJpegSection> *carried = nullptr);
    // The file's metadata as XML lines; empty when the file is gone.
    QStringList MetaDataToXML() const;

    // A JPEG's first MaxSections segments (fewer when the first five hold
    // no EXIF, comment or IPTC section), and its Photoshop segments further
    // on: the IPTC section is its first Photoshop segment wherever it lies
    // before the scan (in the bytes read), else its first APP13.
    QList<TJpegSection> Sections;
    int ExifSection = -1, IptcSection = -1, CommentSection = -1, JfifSection = -1;
    // The sections read after the IPTC section that continue its Photoshop
    // block, in the file's order.
    QList<int> IptcContinued;
    // The segments (length bytes first) that continue the block
    // SetIptcSection set; they take the place of the continued sections.
    QList<QByteArray> IptcMore;
    bool IptcMoreSet = false;
    // The size of a JPEG's picture, from its frame header (0 when the bytes
    // read do not reach it): the size the summaries tell, which an EXIF
    // block may leave out or tell wrong.
    int FrameWidth = 0, FrameHeight = 0;
    QString FileName;
    QDateTime FileDate;
    qint64 FileSize = 0;
    QString ErrStr;
    std::unique_ptr<TImageInfo> ExifObj;
    // Kept across reads (emptied by Reset), so an IPTC object that reads a
    // file through its owner survives the owner's Reset.
    std::unique_ptr<TIPTCdata> IptcObj;
    bool IsTiff = false;
    int BuildMode;
    int TraceLevel = 0;

private:
    bool ReadJpegSections(const QByteArray &file);
    bool ReadTiff(const QByteArray &file);
    void ProcessExifSection();
    void WalkThumbnailDirectory(int64_t firstStart, int64_t blockLength);
    TFileSnapshot m_read;  // the file as ReadFile read it
};

// Text made safe for XML: element names keep letters, digits, '_', '-' and
// '.', anything else becomes '_'; values escape &, <, >, both quotes and CR;
// CDATA splits "]]>". Every character XML 1.0 does not allow (controls other
// than tab and line ends, lone surrogates, U+FFFE, U+FFFF) becomes U+FFFD in both.
QString XmlElementName(const QString &name);
QString XmlEscape(const QString &text);
QString XmlCData(const QString &text);
// The entries as lines of XML inside <element>, one element per entry
// (datasets 105 and 120 as CDATA).
QStringList XmlBlock(const QString &element, const QList<TTagEntry> &entries);

} // namespace Metadata
