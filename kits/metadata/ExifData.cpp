/*
 * Reads the EXIF block of a JPEG or TIFF file into a TImageInfo, lets a few of its values be
 * changed in place, and writes a JPEG stream with the changed segments. ReadFile reads only the
 * head of the file, and ReadData passes it to ReadJpegSections, which keeps the early segments and
 * the Photoshop blocks, or to ReadTiff. ProcessExifSection then walks the directories through
 * ProcessDirectory, which records trace lines, list entries and the positions of the width,
 * height, dates and comment. The setters rewrite bytes of Buffer at those recorded positions and
 * set Edited. WriteJpeg then splices the sections back into a stream under a file lock, and the
 * XML helpers at the end turn the entries into escaped elements.
 */
#include "kits/metadata/ExifData.h"

#include "kits/metadata/ExifTagTables.h"
#include "kits/metadata/ExifValueFormat.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/JpegSegments.h"
#include "kits/metadata/MultiPicture.h"
#include "kits/metadata/MakerNotes.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileLock.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/TextCodec.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace Metadata {

// Defaults for every TImageInfo: values are shown decoded through the tag tables, trace lines
// carry no tag numbers, sizes or positions, and no focal factor is guessed when the focal plane
// size is missing.
bool ExifOptions::DecodeValues = true;
int ExifOptions::TraceLevel = 0;
bool ExifOptions::EstimateFocalFactor = false;

namespace {

// Sub-directories nest a few levels in real files; a deeper chain is damage.
constexpr int MaxDirectoryDepth = 8;
// The most bytes of a TIFF, after its 8-byte header, that are read and walked; directories or
// values beyond them count as out of range.
constexpr int MaxTiffBuffer = 256000;

QString Text(const QByteArray &bytes) { return TextCodec::Decode(bytes); }

QByteArray UpToZero(const QByteArray &raw)
{
    const int zero = int(raw.indexOf('\0'));
    return zero < 0 ? raw : raw.left(zero);
}

// Rounds to the nearest integer in the current rounding mode (ties to even by default) and clamps
// to the int range; NaN or infinity gives 0, and 3e10 gives 2147483647.
int RoundToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v);
    return r >= 2147483647.0 ? 2147483647 : r <= -2147483648.0 ? int(-2147483647 - 1) : int(r);
}

} // namespace

// ---------------------------------------------------------------------------
// TImageInfo

TImageInfo::TImageInfo(TimgData *owner, int buildMode) : Owner(owner), BuildMode(buildMode) {}

// Each line starts with CRLF. When TraceLevel is above 0 it also shows the tag as four upper-case
// hex digits (tag 0x112 gives "tag[$0112]") and the value's byte size and position. Thumbnail
// lines go to ThumbTrace, so DropThumbnail can clear them apart from the picture's.
void TImageInfo::AddTraceLine(int kind, uint16_t tag, const QString &description, const QString &value,
                              int64_t size, int64_t position)
{
    QString line = QStringLiteral("\r\n");
    if (ExifOptions::TraceLevel > 0)
        line += QStringLiteral("tag[$%1]: ").arg(QString::number(tag, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    line += description + QStringLiteral(" = ") + value;
    if (ExifOptions::TraceLevel > 0)
        line += QStringLiteral(" [size: %1] [start: %2]").arg(size).arg(position);
    (kind == DirThumbnail ? ThumbTrace : Trace) += line;
}

bool TImageInfo::TakeEntry() { return TakeOne(m_entries, MaxEntries, QStringLiteral("entries")); }
bool TImageInfo::TakeDirectory() { return TakeOne(m_directories, MaxDirectories, QStringLiteral("directories")); }

// Counts one more entry or directory against its limit. Once any limit has been reached the note
// is set, and every later call for either counter returns false, so the whole walk stops, not only
// the current directory.
bool TImageInfo::TakeOne(int &count, int limit, const QString &what)
{
    if (!m_limitNote.isEmpty())
        return false;
    if (count >= limit) {
        NoteLimit(QStringLiteral("%1 %2").arg(limit).arg(what));
        return false;
    }
    ++count;
    return true;
}

// Only the first limit reached is noted, once: in m_limitNote and at the end of Trace.
void TImageInfo::NoteLimit(const QString &what)
{
    if (!m_limitNote.isEmpty())
        return;
    m_limitNote = QStringLiteral("Read up to %1; the rest of the file is not read").arg(what);
    Trace += QStringLiteral("\r\n") + m_limitNote;
}

// Empty for an entry of no size, or for one whose bytes do not lie wholly inside Buffer.
QByteArrayView TImageInfo::RawView(const TTagEntry &entry) const
{
    return entry.Size > 0 && InRange(entry.RawOffset, entry.Size) ? View(entry.RawOffset, entry.Size) : QByteArrayView();
}

QByteArray TImageInfo::RawBytes(const TTagEntry &entry) const { return RawView(entry).toByteArray(); }

// Walks one directory at the 1-based position start. Value offsets are added to base, the position
// that offset 0 stands at: 9 in a JPEG's EXIF block, -7 in a TIFF buffer. A directory deeper than
// MaxDirectoryDepth, one seen before, or one past the directory limit is skipped, so loops of
// offsets end.
void TImageInfo::ProcessDirectory(int64_t start, int64_t base, int kind, int64_t blockLength, const QString &group,
                                  int depth)
{
    if (depth > MaxDirectoryDepth || m_visited.contains(start) || !TakeDirectory())
        return;
    m_visited.insert(start);
    // Reading the count raises EMetadataRange when start lies outside the buffer; the callers
    // catch it.
    const int n = Get16(start);
    if (ExifOptions::TraceLevel > 0 && (BuildMode & BuildTrace))
        Trace += QStringLiteral("\r\nDirectory: Start, entries = %1, %2").arg(start).arg(n);
    // The entries must lie inside the bytes actually present.
    if (start + 1 + 12 * int64_t(n) > Buffer.size()) {
        // Only this directory is abandoned, and ErrStr records why.
        if (Owner)
            Owner->ErrStr = QStringLiteral("Illegally sized directory");
        return;
    }
    // The picture's directories record their bytes so that UsedByPicture can tell them from the
    // thumbnail's: 10 entries give 2 + 120 + 4 = 126 bytes.
    if (kind != DirThumbnail)
        m_pictureExtents.append({start, 2 + 12 * int64_t(n) + 4});
    const bool isTiff = Owner && Owner->IsTiff;
    // The link after a JPEG's first directory points at the thumbnail, which is taken to run from
    // there to the block's end. Example: base 9, blockLength 5000 and link 4000 give
    // ThumbnailStart 4000 and ThumbnailLength 9 + 5000 - 4000 = 1009.
    if (kind == DirMain && ThumbnailStart == 0 && !isTiff && InRange(start + 2 + 12 * int64_t(n), 4)) {
        ThumbnailStart = int(Get32(start + 2 + 12 * int64_t(n)));
        ThumbnailLength = int(std::max<int64_t>(0, base + blockLength - ThumbnailStart));
    }
    for (int i = 0; i < n; ++i) {
        if (!TakeEntry())
            return;
        const int64_t e = start + 2 + 12 * int64_t(i);
        const uint16_t tag = Get16(e);
        const int type = Get16(e + 2);
        // The byte size is the count times the type's size. A size of 0, from no values or from a
        // type whose size is 0, skips the entry.
        const int64_t bytes = int64_t(Get32(e + 4)) * TiffTypeSize(type);
        if (bytes == 0)
            continue;
        // Values of four bytes or fewer lie in the entry's last four bytes; larger ones lie at
        // base plus the stored offset. In a JPEG block (base 9), offset 26 is position 35.
        const int64_t valuePos = bytes <= 4 ? e + 8 : base + int64_t(Get32(e + 8));
        if (!InRange(valuePos, bytes))
            continue;  // a value outside the block: the entry is damaged, the rest may not be
        const QByteArrayView raw = View(valuePos, bytes);
        if (kind != DirThumbnail)
            m_pictureExtents.append({valuePos, bytes});
        // GPS directories look tags up in the GPS table and all others in the EXIF table; row is
        // null for a tag the table lacks.
        const TTagEntry *row = kind == DirGps ? FindGpsTag(tag) : FindExifTag(tag);
        // Only the first user comment is the picture's comment: the one
        // SetUserComment writes.
        const bool comment = tag == 0x9286 && kind == DirMain;
        const bool firstComment = comment && CommentPosition == 0;
        QString value;
        if (BuildMode & BuildTrace) {
            if (comment) {
                // The first 8 bytes are the comment's character-code header and are not shown. The
                // first comment is shown up to its first zero byte and is kept as the picture's
                // Comment.
                value = firstComment ? Text(UpToZero(raw.sliced(std::min<qsizetype>(8, raw.size())).toByteArray())).trimmed()
                                     : ShownText(raw.sliced(std::min<qsizetype>(8, raw.size())), true).trimmed();
                if (firstComment) {
                    Comment = value;
                    CommentPosition = int(valuePos);
                    CommentSize = int(bytes - 9);
                }
            } else {
                // ASCII values drop their last byte, the terminating zero; UNDEFINED values are
                // shown quoted; numbers go through the table row's decode and format strings.
                if (type == 2)
                    value = ShownText(raw.first(raw.size() - 1), false);
                else if (type == 7)
                    value = QLatin1Char('"') + ShownText(raw, true) + QLatin1Char('"');
                else
                    value = FormatNumbers(*this, raw, type, row ? row->Decode : QString(),
                                          row ? row->Format : QString(), ExifOptions::DecodeValues);
                // A tag's formatter replaces the text only while decoding is on; otherwise the
                // text goes through PrintableValue.
                if (row && row->Formatter != TagFormatter::None && ExifOptions::DecodeValues)
                    value = ApplyFormatter(row->Formatter, value);
                else
                    value = PrintableValue(value);
            }
            AddTraceLine(kind, tag, row ? row->Description : QString(), value, bytes, valuePos);
        }
        // Runs in every build mode, so width, height, dates and sub-directories are known even
        // when neither trace nor list is built; in that case value is empty.
        HandleSpecialTag(tag, kind, type, value, raw, e, valuePos, base, blockLength, depth);
        // List entries keep the table row's name and formatting, plus where the value lies and its
        // type, which NumberOf and the setters read back.
        if (BuildMode & BuildList) {
            TTagEntry entry = row ? *row : TTagEntry();
            entry.Tag = tag;
            entry.Value = value;
            entry.RawOffset = int(valuePos);
            entry.Size = int(bytes);
            entry.ValueOffset = int(valuePos);
            entry.ValueType = uint16_t(type);
            entry.Group = group;
            (kind == DirThumbnail ? ThumbItems : Items).append(entry);
        }
    }
}

// Records the fields that the summaries and setters need and follows sub-directory pointers. In
// the thumbnail's directory only the compression counts.
void TImageInfo::HandleSpecialTag(uint16_t tag, int kind, int type, const QString &value, QByteArrayView raw,
                                  int64_t entryPos, int64_t valuePos, int64_t base, int64_t blockLength, int depth)
{
    if (kind == DirThumbnail) {
        // The thumbnail's own size and dates are not the picture's.
        if (tag == 0x0103)
            ThumbnailCompression = RoundToInt(NumericValue(*this, raw, type));
        return;
    }
    // Reads the first offset from at most the first four value bytes, as a SHORT or as a LONG. A
    // value of another type shorter than four bytes gives offset 0. The offset is walked with the
    // same base.
    auto subDirectory = [&](int subKind, const QString &group) {
        // An offset list (SubIFDs) holds several: the first one is walked.
        tEndInd r;
        r.Buffer = raw.first(std::min<qsizetype>(raw.size(), 4)).toByteArray();
        r.BigEndian = BigEndian;
        const int64_t offset = type == 3 ? r.Get16(1) : r.Buffer.size() >= 4 ? r.Get32(1) : 0;
        try {
            ProcessDirectory(base + offset, base, subKind, blockLength, group, depth + 1);
        } catch (const Exception &) {
            // A damaged sub-directory ends only its own walk.
        }
    };
    switch (tag) {
    // The last width tag walked wins, whether it comes from the main directory or from
    // PixelXDimension. Its value field's position and type are kept for SetPictureSize.
    case 0x0100: case 0xA002:
        Width = RoundToInt(NumericValue(*this, raw, type));
        WidthPosition = int(entryPos + 8);
        WidthType = type;
        break;
    case 0x0101: case 0xA003:
        Height = RoundToInt(NumericValue(*this, raw, type));
        HeightPosition = int(entryPos + 8);
        HeightType = type;
        break;
    case 0x010F: CameraMake = value.left(32); break;
    case 0x0110: CameraModel = value.left(40); break;
    case 0x0132:
        DateTimePosition = int(valuePos);
        DateTime = value.left(20);
        break;
    // The date shown is whichever of DateTime and DateTimeOriginal was walked last, cut to 20
    // characters.
    case 0x9003:
        DateTimeOriginalPosition = int(valuePos);
        DateTime = value.left(20);
        break;
    case 0x9004: DateTimeDigitizedPosition = int(valuePos); break;
    case 0x9000: ExifVersion = value.left(6); break;
    case 0x9209: FlashUsed = RoundToInt(NumericValue(*this, raw, type)); break;
    case 0x014A: subDirectory(DirMain, QStringLiteral("SubImage")); break;
    case 0x8769: subDirectory(DirMain, QStringLiteral("Photo")); break;
    case 0xA005: subDirectory(DirMain, QStringLiteral("Iop")); break;
    case 0x8825: subDirectory(DirGps, QStringLiteral("GPSInfo")); break;
    // The maker note's bytes and position are stored before TMakerNoteInfo, which is given this
    // object, decodes it.
    case 0x927C: {
        if (MakerNoteStart != 0)
            break;  // one maker note per picture: a second one is listed, not decoded
        MakerNote = raw.toByteArray();
        MakerNoteStart = int(valuePos);
        TMakerNoteInfo note(Owner && Owner->IsTiff, this);
        MakerNoteDecoded = note.DecodeNote();
        break;
    }
    default:
        break;
    }
}

// Adds a computed FocalLengthIn35mmFilm entry when the list has none. The sensor size in mm comes
// from the picture size and the focal plane resolution, and the factor is the diagonal of a 35 mm
// frame (43.27 mm) over the sensor's diagonal. Example: 3000 x 2000 pixels at 1000 per cm gives 30
// x 20 mm, a diagonal of 36.06 and a factor of 1.2, so focal length 50 shows as 60.00. Every value
// is looked up in Items, so only a list build adds anything.
void TImageInfo::Calc35mmEquivalent()
{
    if (IndexOfName(QStringLiteral("FocalLengthin35mmFilm")) >= 0)
        return;
    double unit = NumberOf(QStringLiteral("FocalPlaneResolutionUnit"));
    if (unit <= 0)
        unit = NumberOf(QStringLiteral("ResolutionUnit"));
    // Unit 2 is inches (25.4 mm) and unit 3 is centimetres; any other unit adds no entry.
    const double mmPerUnit = unit == 2 ? 25.4 : unit == 3 ? 10.0 : 0.0;
    if (mmPerUnit == 0)
        return;
    const double f = NumberOf(QStringLiteral("FocalLength"));
    if (f == 0)
        return;
    double w = 0, h = 0;
    const double xRes = NumberOf(QStringLiteral("FocalPlaneXResolution"));
    const double yRes = NumberOf(QStringLiteral("FocalPlaneYResolution"));
    if (xRes > 0)
        w = Width * mmPerUnit / xRes;
    if (yRes > 0)
        h = Height * mmPerUnit / yRes;
    double factor;
    // Without a sensor size, the optional guess of 4.5 is used; otherwise nothing is added.
    if (w * h > 0)
        factor = 43.26661531 / std::sqrt(w * w + h * h);
    else if (ExifOptions::EstimateFocalFactor)
        factor = 4.5;
    else
        return;
    const TTagEntry *row = FindExifTagByName(QStringLiteral("FocalLengthIn35mmFilm"));
    if (!row)
        return;
    TTagEntry entry = *row;
    entry.Value = QString::asprintf("%5.2f", f * factor);
    entry.Format = QStringLiteral("%s mm");
    entry.ValueType = 10;
    if (BuildMode & BuildList)
        Items.append(entry);
    if (BuildMode & BuildTrace)
        AddTraceLine(DirMain, entry.Tag, entry.Description, entry.Value, 0, 0);
}

// Names match case-insensitively, and the first match wins.
int TImageInfo::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TImageInfo::ValueOf(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : Items[i].Value;
}

TTagEntry TImageInfo::EntryByName(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? TTagEntry() : Items[i];
}

// Resumes at IteratorPosition and moves it past the entry it returns, so repeated calls go through
// one table's entries in list order. At the end, every call returns false until IteratorPosition
// is moved back.
bool TImageInfo::NextEntry(int tableId, TTagEntry &entry)
{
    while (IteratorPosition < Items.size()) {
        const TTagEntry &e = Items[IteratorPosition++];
        if (e.TableId == tableId) {
            entry = e;
            return true;
        }
    }
    return false;
}

// Reads the number from the entry's raw bytes in Buffer, not from its shown text; 0 when no entry
// has that name.
double TImageInfo::NumberOf(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? 0.0 : NumericValue(*this, RawView(Items[i]), Items[i].ValueType);
}

int TImageInfo::IntOf(const QString &name) const { return RoundToInt(NumberOf(name)); }

QString TImageInfo::LongSummary() const
{
    if (!Owner || !Owner->HasExif())
        return QString();
    const QString name = Paths::NativeFileName(Owner->FileName);
    if (Owner->ErrStr != QLatin1String("<none>"))
        return QStringLiteral("File Name: ") + name + QStringLiteral("\r\nExif Error: ") + Owner->ErrStr;
    QString s = QStringLiteral("File Name: ") + name;
    s += QStringLiteral("\r\nFile Size: %1k").arg(Owner->FileSize / 1024);
    s += QStringLiteral("\r\nFile Date: ") + Owner->FileDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    s += QStringLiteral("\r\nPhoto Date: ") + DateTime;
    s += QStringLiteral("\r\nMake (Model): ") + CameraMake + QStringLiteral(" (") + CameraModel + QLatin1Char(')');
    s += QStringLiteral("\r\nDimensions: %1 x %2").arg(ShownWidth()).arg(ShownHeight());
    if (BuildMode & BuildTrace) {
        auto line = [&](const QString &label, QString value) {
            if (!value.isEmpty())
                s += QStringLiteral("\r\n") + label + value;
        };
        QString exposure = ValueOf(QStringLiteral("ExposureTime"));
        if (exposure.isEmpty())
            exposure = ValueOf(QStringLiteral("ShutterSpeedValue"));
        line(QStringLiteral("Exposure Time: "), exposure);
        line(QStringLiteral("Focal Length: "), ValueOf(QStringLiteral("FocalLength")));
        line(QStringLiteral("Focal Length (35mm): "), ValueOf(QStringLiteral("FocalLengthin35mmFilm")));
        line(QStringLiteral("FNumber: "), ValueOf(QStringLiteral("FNumber")));
        line(QStringLiteral("ISO: "), ValueOf(QStringLiteral("ISOSpeedRatings")));
    }
    s += QStringLiteral("\r\nFlash: ") + ((FlashUsed & 1) ? QStringLiteral("Yes") : QStringLiteral("No"));
    return s;
}

// Example: a file of 2048000 bytes, 4000 wide and 3000 high, gives "<name> 2000k <date> 4000w
// 3000h", with the date cut to its first 10 characters.
QString TImageInfo::ShortSummary() const
{
    if (!Owner || !Owner->HasExif())
        return QString();
    const QString name = Paths::NativeFileName(Owner->FileName);
    if (Owner->ErrStr != QLatin1String("<none>"))
        return name + QStringLiteral(" Exif Error: ") + Owner->ErrStr;
    QString s = QStringLiteral("%1 %2k %3 %4w %5h")
                    .arg(name)
                    .arg(Owner->FileSize / 1024)
                    .arg(DateTime.left(10))
                    .arg(ShownWidth())
                    .arg(ShownHeight());
    if (FlashUsed & 1)
        s += QStringLiteral(" Flash");
    return s;
}

// The JPEG frame's own size, when it is known, wins over the size the EXIF block states.
int TImageInfo::ShownWidth() const { return Owner && Owner->FrameWidth > 0 ? Owner->FrameWidth : Width; }
int TImageInfo::ShownHeight() const { return Owner && Owner->FrameHeight > 0 ? Owner->FrameHeight : Height; }

// Rewrites the first UserComment entry in place behind an ASCII character-code header. Example: a
// 20-byte field and the text "Hello there friend" give the 8 header bytes, then "Hello there" (11
// bytes), then one zero byte.
void TImageInfo::SetUserComment(const QString &text)
{
    const int i = IndexOfName(QStringLiteral("UserComment"));
    if (i < 0)
        return;
    TTagEntry &entry = Items[i];
    if (entry.Size < 1 || !InRange(entry.RawOffset, entry.Size))
        return;
    // The field keeps its length: the text is cut to fit and the last byte
    // always stays zero, so readers find the end inside the field.
    QByteArray field(entry.Size, '\0');
    const QByteArray content = QByteArray("ASCII\0\0\0", 8) + text.toLatin1();
    const int n = std::min<int>(int(content.size()), entry.Size - 1);
    field.replace(0, n, content.left(n));
    // Buffer positions are 1-based, hence the -1.
    Buffer.replace(entry.RawOffset - 1, entry.Size, field);
    Comment = Text(UpToZero(field.mid(8))).trimmed();
    entry.Value = Comment;
    Edited = true;
}

namespace {

// Entries of the main directory and of the EXIF sub-directory. Other groups (SubImage, Iop,
// Thumbnail) do not give the picture's size.
bool IsPictureDirectory(const TTagEntry &e)
{
    return e.Group == QLatin1String("Image") || e.Group == QLatin1String("Photo");
}

} // namespace

// Writes the new size into every width and height entry of the picture's directories, at their
// listed positions. Without a list, it writes at the last positions the walk recorded.
void TImageInfo::SetPictureSize(int width, int height)
{
    // Written by the entry's own type: a 16-bit entry read back as 32 bits
    // in big-endian order would give 0.
    auto put = [&](int64_t pos, int type, int value) {
        // Nothing is written at an unknown position, for a negative size, or into a SHORT that
        // cannot hold the value (width 70000 leaves a SHORT entry as it was), nor into entries of
        // other types.
        if (pos <= 0 || value < 0 || (type == 3 && value > 0xFFFF))
            return;
        // A value that already stands is left alone, so Edited is set only for a real change.
        if (type == 3 && InRange(pos, 2) && Get16(pos) != value) {
            Put16(uint16_t(value), pos);
            Edited = true;
        } else if (type == 4 && InRange(pos, 4) && Get32(pos) != uint32_t(value)) {
            Put32(uint32_t(value), pos);
            Edited = true;
        }
    };
    bool listed = false;
    for (const TTagEntry &e : Items) {
        if (!IsPictureDirectory(e))
            continue;
        if (e.Tag == 0x0100 || e.Tag == 0xA002) {
            put(e.RawOffset, e.ValueType, width);
            listed = true;
        } else if (e.Tag == 0x0101 || e.Tag == 0xA003) {
            put(e.RawOffset, e.ValueType, height);
            listed = true;
        }
    }
    if (!listed) {
        // Entries not kept (another build mode): the last ones the walk saw.
        put(WidthPosition, WidthType, width);
        put(HeightPosition, HeightType, height);
    }
    // The stored size changes only when a size was known or an entry was written, so a file
    // without size entries still reports none.
    if (Width > 0 || listed)
        Width = width;
    if (Height > 0 || listed)
        Height = height;
}

void TImageInfo::SetOrientation(uint16_t value)
{
    // The directory is read as it stands, not through the entries kept: an
    // entry of a type or count the walk does not take still tells readers
    // an orientation.
    const int64_t start = FirstDirectoryPosition;
    if (start <= 0 || !InRange(start, 2))
        return;
    const int n = Get16(start);
    // Only entries that lie wholly inside the buffer are looked at.
    for (int i = 0; i < n && InRange(start + 2 + 12 * int64_t(i), 12); ++i) {
        const int64_t e = start + 2 + 12 * int64_t(i);
        if (Get16(e) != 0x0112)
            continue;
        const uint16_t type = Get16(e + 2);
        const uint32_t count = Get32(e + 4);
        // A single SHORT, LONG or SLONG value is rewritten at its own width. Any other entry is
        // turned into one SHORT, with its value field cleared first so that no old bytes stay
        // beside the two written.
        if (type == 3 && count == 1) {
            if (Get16(e + 8) == value)
                continue;
            Put16(value, e + 8);
        } else if ((type == 4 || type == 9) && count == 1) {
            if (Get32(e + 8) == value)
                continue;
            Put32(value, e + 8);
        } else {
            Put16(3, e + 2);
            Put32(1, e + 4);
            Put32(0, e + 8);
            Put16(value, e + 8);
        }
        Edited = true;
    }
    // The listed value follows the change, for the main directory's entries only.
    for (TTagEntry &e : Items)
        if (e.Tag == 0x0112 && e.Group == QLatin1String("Image"))
            e.Value = QString::number(value);
}

// Two ranges overlap when each starts before the other ends. With the extent (100, 26), pos 120
// with count 10 overlaps, and pos 126 does not.
bool TImageInfo::UsedByPicture(int64_t pos, int64_t count) const
{
    // The block's header up to the TIFF header's end counts as used.
    if (pos < 17)
        return true;
    for (const auto &[start, length] : m_pictureExtents)
        if (pos < start + length && start < pos + count)
            return true;
    return false;
}

// Unlinks the thumbnail's directory, zeroes the bytes that belong to the thumbnail alone, and cuts
// the block where the zeroed bytes end it, rewriting the segment's length. Nothing happens when
// the link is missing or already 0.
void TImageInfo::DropThumbnail()
{
    if (ThumbnailLinkPosition <= 0 || !InRange(ThumbnailLinkPosition, 4) || Get32(ThumbnailLinkPosition) == 0)
        return;
    // The thumbnail's directory, its values and the picture bytes they point
    // at (offsets count from the TIFF header at position 9).
    QList<QPair<int64_t, int64_t>> regions;
    if (InRange(ThumbnailDirectoryPosition, 2))
        regions.append({ThumbnailDirectoryPosition, 2 + 12 * int64_t(Get16(ThumbnailDirectoryPosition)) + 4});
    // The SHORT or LONG numbers of a thumbnail entry, read from Buffer at the entry's recorded
    // position.
    auto numbers = [&](uint16_t tag) {
        QList<int64_t> out;
        for (const TTagEntry &e : std::as_const(ThumbItems)) {
            if (e.Tag != tag || (e.ValueType != 3 && e.ValueType != 4))
                continue;
            const int step = e.ValueType == 3 ? 2 : 4;
            for (int64_t at = e.RawOffset; at + step <= int64_t(e.RawOffset) + e.Size && InRange(at, step); at += step)
                out.append(step == 2 ? int64_t(Get16(at)) : int64_t(Get32(at)));
        }
        return out;
    };
    // Values longer than four bytes lie apart from their entries and go with the directory.
    for (const TTagEntry &e : std::as_const(ThumbItems))
        if (e.Size > 4)
            regions.append({e.RawOffset, e.Size});
    // A JPEG thumbnail (its offset and length), or strips of pixels.
    const std::pair<uint16_t, uint16_t> pictureTags[] = {{0x0201, 0x0202}, {0x0111, 0x0117}};
    for (const auto &[offsets, lengths] : pictureTags) {
        // Adding 9 turns an offset from the TIFF header into a block position.
        const QList<int64_t> at = numbers(offsets), length = numbers(lengths);
        for (int i = 0; i < std::min(at.size(), length.size()); ++i)
            regions.append({at[i] + 9, length[i]});
    }
    // Once the link is 0, readers find no thumbnail, even where its bytes stay because the picture
    // shares them.
    Put32(0, ThumbnailLinkPosition);
    // Only what lies inside the block and belongs to the thumbnail alone.
    QList<QPair<int64_t, int64_t>> cleared;
    for (auto [start, length] : regions) {
        start = std::max<int64_t>(start, 1);
        // Each region is clipped to the buffer: it starts at position 1 or later and ends at the
        // last byte.
        length = std::min<int64_t>(length, Buffer.size() + 1 - start);
        if (length <= 0 || UsedByPicture(start, length))
            continue;
        Buffer.replace(qsizetype(start - 1), qsizetype(length), QByteArray(qsizetype(length), '\0'));
        cleared.append({start, length});
    }
    // The cleared bytes that end the block go, with the few bytes of padding
    // a writer may leave after them.
    std::sort(cleared.begin(), cleared.end());
    const int64_t end = Buffer.size() + 1;
    int64_t tail = end;
    // Going backwards from the last cleared region, the tail moves down over each region that
    // reaches it, and up to 3 unused bytes after the last region also count. Example: with 1000
    // bytes (end 1001), the region (900, 99) ends at 999 and leaves 2 free bytes, so the tail
    // becomes 900; the region (800, 100) then ends at 900 and moves the tail to 800.
    for (auto it = cleared.crbegin(); it != cleared.crend(); ++it) {
        const int64_t after = it->first + it->second;
        const bool padded = tail == end && after < end && end - after <= 3 && !UsedByPicture(after, end - after);
        if ((after >= tail || padded) && it->first < tail)
            tail = it->first;
    }
    // The cut never reaches into the TIFF header. The first two bytes are the segment length,
    // which counts those two bytes as well, so it equals the new buffer size.
    if (tail <= Buffer.size() && tail > 17) {
        Buffer.truncate(qsizetype(tail - 1));
        Buffer[0] = char((Buffer.size() >> 8) & 0xFF);
        Buffer[1] = char(Buffer.size() & 0xFF);
    }
    ThumbItems.clear();
    ThumbTrace.clear();
    ThumbnailLinkPosition = ThumbnailDirectoryPosition = 0;
    Edited = true;
}

QStringList TImageInfo::ToXML() const { return XmlBlock(QStringLiteral("EXIFdata"), Items); }

namespace {

// The signature of a Photoshop block, with its zero byte, as it follows the two length bytes of an
// APP13 segment.
const QByteArrayView kPhotoshopSignature("Photoshop 3.0\0", 14);

bool IsPhotoshopSection(const TJpegSection &s)
{
    return s.Marker == 0xED && s.Bytes.size() >= 2 && QByteArrayView(s.Bytes).sliced(2).startsWith(kPhotoshopSignature);
}

} // namespace

// ---------------------------------------------------------------------------
// TimgData

TimgData::TimgData(int buildMode) : BuildMode(buildMode) {}
TimgData::~TimgData() = default;

// Returns each field read from a file to its empty state; the IPTC object is cleared, not dropped.
void TimgData::Reset()
{
    Sections.clear();
    ExifSection = IptcSection = CommentSection = JfifSection = -1;
    IptcContinued.clear();
    IptcMore.clear();
    IptcMoreSet = false;
    FrameWidth = FrameHeight = 0;
    FileName.clear();
    FileDate = QDateTime();
    FileSize = 0;
    m_read = TFileSnapshot();
    ErrStr.clear();
    ExifObj.reset();
    if (IptcObj)
        IptcObj->Clear();
    IsTiff = false;
}

// Reads only the head of a regular file with a JPEG or TIFF suffix (NEF counts as TIFF) and keeps
// a snapshot of what was read. ErrStr stays "Not an EXIF file" unless the reading finds something.
bool TimgData::ReadFile(const QString &path)
{
    Reset();
    // By the path's bytes: a name that is no text would name another file.
    FileSystem::TEntryStatus status;
    if (FileSystem::EntryStatus(path, status) != 0 || !status.Regular)
        return false;
    FileName = path;
    FileDate = FileSystem::ModifiedTime(status);
    FileSize = status.Size;
    ErrStr = QStringLiteral("Not an EXIF file");
    const QString ext = Paths::Suffix(path).toLower();
    const bool jpeg = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe");
    const bool tiff = ext == QLatin1String("tif") || ext == QLatin1String("tiff") || ext == QLatin1String("nef");
    if (!jpeg && !tiff)
        return false;
    QFile file;
    try {
        FileSystem::OpenForReading(file, path);
    } catch (const EFOpenError &) {
        return false;
    }
    // At most HeadSize bytes are read; a shorter file gives all of its bytes.
    const QByteArray head = file.read(HeadSize(tiff));
    m_read = TFileSnapshot::Of(path, head);
    return ReadData(head, tiff);
}

qint64 TimgData::HeadSize(bool tiff)
{
    // Only the headers are needed: the sections before the scan data of a
    // JPEG (at most 20 of at most 64 KiB), the first bytes of a TIFF.
    return tiff ? MaxTiffBuffer + 8 : qint64(MaxSections) * 65538 + 2;
}

bool TimgData::ReadData(const QByteArray &head, bool tiff)
{
    if (ErrStr.isEmpty())
        ErrStr = QStringLiteral("Not an EXIF file");
    if (!tiff) {
        try {
            const JpegLayout layout = ScanJpegSegments(head);
            FrameWidth = layout.width;
            FrameHeight = layout.height;
        } catch (const Exception &) {
            // A header longer than the bytes read, or none: the EXIF block's size stands.
        }
    }
    try {
        const bool found = tiff ? ReadTiff(head) : ReadJpegSections(head);
        if (found && ErrStr == QLatin1String("Not an EXIF file"))
            ErrStr = QStringLiteral("<none>");
        return found;
    } catch (const std::exception &) {
        ErrStr = QStringLiteral("Illegal Exif construction");
        return false;
    }
}

// Wraps a bare TIFF-structured EXIF block in an APP1 section (two length bytes, then "Exif\0\0")
// so that it is read as a JPEG's block would be. A block of 100 bytes gives length 108; the length
// is capped at 0xFFFF.
bool TimgData::ReadExifBlock(const QByteArray &tiff)
{
    TJpegSection section;
    section.Marker = 0xE1;
    const qsizetype length = std::min<qsizetype>(tiff.size() + 8, 0xFFFF);
    section.Bytes = QByteArray(1, char(length >> 8)) + char(length & 0xFF) + QByteArray("Exif\0\0", 6) + tiff;
    Sections.append(section);
    ExifSection = int(Sections.size()) - 1;
    try {
        ProcessExifSection();
    } catch (const std::exception &) {
        ErrStr = QStringLiteral("Illegal Exif construction");
        return false;
    }
    return true;
}

// Collects the segments before the scan data into Sections, noting the first JFIF, EXIF, comment
// and IPTC sections. Returns whether an EXIF, comment or IPTC section was found.
bool TimgData::ReadJpegSections(const QByteArray &file)
{
    if (file.size() < 2 || uint8_t(file[0]) != 0xFF || uint8_t(file[1]) != 0xD8)
        return false;
    auto byte = [&](int64_t i) { return uint8_t(file[qsizetype(i)]); };
    int64_t pos = 2;
    // The sections shown are the first few; past them only the Photoshop
    // blocks are looked for, so that an IPTC block the file holds further on
    // is read and written where it is, never hidden behind a new one.
    bool shown = true;
    for (int markers = 0; markers < kMostJpegMarkers; ++markers) {
        // Stray bytes between segments are skipped as the decoder skips them.
        const int64_t code = NextJpegMarker(file, pos);
        if (code < 0)
            break;
        const uint8_t marker = byte(code);
        pos = code + 1;
        if (marker == 0xD9 || marker == 0xDA)
            break;
        if (IsStandaloneJpegMarker(marker))
            continue;
        if (pos + 2 > file.size())
            break;
        const int length = byte(pos) << 8 | byte(pos + 1);
        if (length < 2 || pos + length > file.size())
            break;  // a length below 2 would never advance; a cut file ends here
        TJpegSection section;
        section.Marker = marker;
        section.Bytes = file.mid(pos, length);
        section.ReadOffset = pos;
        section.ReadBytes = section.Bytes;
        pos += length;
        if (!shown && !(marker == 0xED && IsPhotoshopSection(section)))
            continue;
        Sections.append(section);
        const int index = int(Sections.size()) - 1;
        // When the first five sections hold no EXIF, comment or IPTC section, keeping stops at the
        // fifth, and from then on only Photoshop blocks are kept.
        if (shown && index == 4 && ExifSection < 0 && CommentSection < 0 && IptcSection < 0) {
            shown = false;
            if (!(marker == 0xED && IsPhotoshopSection(section))) {
                Sections.removeLast();
                continue;
            }
        }
        switch (marker) {
        case 0xE0:
            if (JfifSection < 0)
                JfifSection = index;
            break;
        case 0xE1:
            // An EXIF section counts only among the first five kept, and only with "Exif" after
            // its length bytes.
            if (ExifSection < 0 && index < 5 && section.Bytes.mid(2, 4) == "Exif") {
                ExifSection = index;
                ProcessExifSection();
            } else if (index >= 5) {
                Sections.removeLast();  // only an early APP1 counts; later ones are not kept
            }
            break;
        case 0xED:
            // The IPTC block is the first Photoshop block, else the first
            // APP13: another program's APP13 before it stays as it is.
            if (IptcSection < 0) {
                IptcSection = index;
            } else if (!IsPhotoshopSection(Sections[IptcSection]) && IsPhotoshopSection(section)) {
                IptcSection = index;
                IptcContinued.clear();
            } else if (IsPhotoshopSection(Sections[IptcSection]) && IsPhotoshopSection(section)) {
                IptcContinued << index;
            }
            break;
        case 0xFE:
            if (CommentSection < 0)
                CommentSection = index;
            break;
        default:
            break;
        }
        // Once MaxSections are kept, only Photoshop blocks are kept after them.
        if (shown && Sections.size() >= MaxSections)
            shown = false;
    }
    if (IptcSection >= 0) {
        // Read once every segment that continues its block is in.
        if (!IptcObj)
            IptcObj = std::make_unique<TIPTCdata>(this);
        IptcObj->ParseOwnerSection();
    }
    return ExifSection >= 0 || CommentSection >= 0 || IptcSection >= 0;
}

// Positions are 1-based in the section's bytes: 1-2 are the length, 3-8 are "Exif\0\0" and 9-10
// the byte order. The TIFF header therefore starts at 9 and offset o lies at o + 9; offset 8 gives
// the first directory at 17, and offset 0 is taken as 17 too.
void TimgData::ProcessExifSection()
{
    const QByteArray &bytes = Sections[ExifSection].Bytes;
    ExifObj = std::make_unique<TImageInfo>(this, BuildMode);
    ExifObj->Buffer = bytes;
    if (bytes.mid(2, 4) != "Exif") {
        ErrStr = QStringLiteral("Incorrect Exif header");
        return;
    }
    const QByteArray order = bytes.mid(8, 2);
    if (order != "II" && order != "MM") {
        ErrStr = QStringLiteral("Invalid Exif alignment marker");
        return;
    }
    ExifObj->BigEndian = order == "MM";
    if (!ExifObj->InRange(13, 4)) {
        ErrStr = QStringLiteral("Illegally sized directory");
        return;
    }
    const int64_t offset = ExifObj->Get32(13);
    const int64_t start = offset == 0 ? 17 : offset + 9;
    ExifObj->FirstDirectoryPosition = start;
    const int64_t blockLength = bytes.size() - 6;
    try {
        ExifObj->ProcessDirectory(start, 9, DirMain, blockLength, QStringLiteral("Image"));
    } catch (const EMetadataRange &) {
        ErrStr = QStringLiteral("Illegally sized directory");
    }
    // The thumbnail's walk runs even when the main walk failed.
    WalkThumbnailDirectory(start, blockLength);
    ExifObj->Calc35mmEquivalent();
}

void TimgData::WalkThumbnailDirectory(int64_t firstStart, int64_t blockLength)
{
    // The directory linked after the first one describes the thumbnail. What
    // is wrong in it concerns the thumbnail only: the error text of the
    // picture's own directories stays.
    const QString errorBefore = ErrStr;
    try {
        const int64_t linkAt = firstStart + 2 + 12 * int64_t(ExifObj->Get16(firstStart));
        const int64_t link = ExifObj->Get32(linkAt);
        ExifObj->ThumbnailLinkPosition = linkAt;
        // The directory position is set even when the link is 0; DropThumbnail checks the link
        // before using it.
        ExifObj->ThumbnailDirectoryPosition = link + 9;
        if (link != 0)
            ExifObj->ProcessDirectory(link + 9, 9, DirThumbnail, blockLength, QStringLiteral("Thumbnail"));
    } catch (const EMetadataRange &) {
    }
    ErrStr = errorBefore;
}

// Treats up to MaxTiffBuffer bytes after the 8-byte header as one EXIF block, walked with base -7
// so that offsets count from the file's start. It returns true for any file starting with II or
// MM; what goes wrong in the walk shows only in ErrStr. No thumbnail is looked for.
bool TimgData::ReadTiff(const QByteArray &file)
{
    if (file.size() < 8)
        return false;
    const QByteArray order = file.left(2);
    if (order != "II" && order != "MM")
        return false;
    IsTiff = true;
    TJpegSection section;
    section.Bytes = file.mid(8, MaxTiffBuffer);
    Sections.append(section);
    ExifSection = 0;
    ExifObj = std::make_unique<TImageInfo>(this, BuildMode);
    ExifObj->Buffer = section.Bytes;
    ExifObj->BigEndian = order == "MM";
    tEndInd header;
    header.Buffer = file.left(8);
    header.BigEndian = ExifObj->BigEndian;
    // The buffer starts after the 8-byte header: file offset o is position o - 7.
    const int64_t start = int64_t(header.Get32(5)) - 7;
    ExifObj->FirstDirectoryPosition = start;
    try {
        ExifObj->ProcessDirectory(start, -7, DirMain, section.Bytes.size(), QStringLiteral("Image"));
    } catch (const EMetadataRange &) {
        ErrStr = QStringLiteral("Illegally sized directory");
    }
    ExifObj->Calc35mmEquivalent();
    return true;
}

// The text after the two length bytes, as long as the length states less those two bytes.
QString TimgData::CommentText() const
{
    if (CommentSection < 0)
        return QString();
    const QByteArray &b = Sections[CommentSection].Bytes;
    const int length = (uint8_t(b[0]) << 8 | uint8_t(b[1])) - 2;
    return Text(b.mid(2, std::max(0, length)));
}

// Replaces the IPTC block, adding an APP13 section when there is none. A block too large for one
// segment is split only when it is a Photoshop block, and each later part repeats the signature.
// Example: 14 + 100000 bytes give a first body of 14 + 65519 bytes and one more of 14 + 34481.
void TimgData::SetIptcSection(const QByteArray &block)
{
    // What one segment holds after its length bytes and the signature.
    constexpr qsizetype kPart = 0xFFFF - 2 - 14;
    // The 2 counts the segment's length bytes.
    const bool split = block.size() + 2 > 0xFFFF && block.startsWith(kPhotoshopSignature);
    if (block.size() + 2 > 0xFFFF && !split)
        throw EInvalidOperation(QStringLiteral("The IPTC data is too large for one JPEG segment"));
    if (IptcSection < 0) {
        TJpegSection section;
        section.Marker = 0xED;
        Sections.append(section);
        IptcSection = int(Sections.size()) - 1;
    }
    TJpegSection &s = Sections[IptcSection];
    s.Marker = 0xED;
    IptcMore.clear();
    // IptcMoreSet tells the writers to use IptcMore, not the continuation segments that were read.
    IptcMoreSet = true;
    if (!split) {
        s.Bytes = JpegSegmentBody(block);
        return;
    }
    s.Bytes = JpegSegmentBody(block.left(kPhotoshopSignature.size() + kPart));
    for (qsizetype at = kPhotoshopSignature.size() + kPart; at < block.size(); at += kPart)
        IptcMore << JpegSegmentBody(kPhotoshopSignature.toByteArray() + block.mid(at, kPart));
}

// Joins a split block again: each continuation adds its bytes after its length and signature.
QByteArray TimgData::PhotoshopBlock() const
{
    if (IptcSection < 0)
        return {};
    QByteArray block = Sections[IptcSection].Bytes;
    if (IptcMoreSet) {
        for (const QByteArray &part : IptcMore)
            block += part.mid(2 + kPhotoshopSignature.size());
    } else {
        for (const int i : IptcContinued)
            block += Sections[i].Bytes.mid(2 + kPhotoshopSignature.size());
    }
    return block;
}

// An empty APP13 section with a fresh IPTC object to fill.
void TimgData::MakeEmptyIptc()
{
    SetIptcSection(QByteArray());
    IptcObj = std::make_unique<TIPTCdata>(this);
}

namespace {

// The kinds of segment a rewrite writes again.
bool IsJfif(uint8_t marker, QByteArrayView payload) { return marker == 0xE0 && payload.startsWith(QByteArrayView("JFIF\0", 5)); }
bool IsExif(uint8_t marker, QByteArrayView payload) { return marker == 0xE1 && payload.startsWith(QByteArrayView("Exif\0", 5)); }
bool IsPhotoshop(uint8_t marker, QByteArrayView payload) { return marker == 0xED && payload.startsWith(QByteArrayView("Photoshop 3.0")); }
bool IsComment(uint8_t marker, QByteArrayView) { return marker == 0xFE; }

} // namespace

// Writes jpegStream to path with this object's JFIF, EXIF, IPTC and comment sections in place of
// the stream's segments of the same kinds, then any carried sections, then the rest of the stream
// with its scan data. In the file that was read, each section replaces the very segment it was
// read from. In another stream, each section replaces the first segment of its kind not yet taken,
// or is inserted.
void TimgData::WriteJpeg(const QByteArray &jpegStream, const QString &path, bool adjustSize,
                         const QList<TJpegSection> *carried)
{
    // Another read-change-write of the file (TFileLock) ends before this
    // write starts; into the file read goes only what was read of it.
    const TFileLock lock(path);
    FileSystem::FileIdentity target, read;
    // The target is the file read when its path is the same, or when both paths name the same
    // file.
    const bool fileRead = !FileName.isEmpty()
        && (path == FileName
            || (FileSystem::IdentityOf(path, target) && FileSystem::IdentityOf(FileName, read) && target == read));
    if (fileRead && ChangedSinceRead())
        throw EInvalidOperation(QStringLiteral("The file \"%1\" was changed by another program after it was read: "
                                               "nothing was written.")
                                    .arg(Paths::NativeFileName(path)));
    const JpegLayout layout = ScanJpegSegments(jpegStream);

    // The stream is the file that was read when every section read lies at
    // its place in it, unchanged.
    const QList<JpegSegment> &segments = layout.segments;
    auto segmentAt = [&](int64_t bodyStart) {
        for (int i = 0; i < segments.size(); ++i)
            if (segments[i].bodyStart == bodyStart)
                return i;
        return -1;
    };
    // A TIFF, a list of carried sections or an empty list of sections means another stream;
    // sections added since reading (ReadOffset -1) are not checked.
    bool sameFile = !IsTiff && !Sections.isEmpty() && !carried;
    for (const TJpegSection &section : Sections) {
        if (section.ReadOffset < 0)
            continue;
        const int i = segmentAt(section.ReadOffset);
        sameFile = sameFile && i >= 0 && segments[i].marker == section.Marker
            && QByteArrayView(jpegStream).sliced(section.ReadOffset).startsWith(section.ReadBytes);
    }

    // A new IPTC block goes in front of the file's other segments: into the
    // file read only when it holds no Photoshop block beyond what was read,
    // which readers would otherwise find behind the new one, or never.
    if (sameFile && IptcSection >= 0 && Sections[IptcSection].ReadOffset < 0)
        for (const JpegSegment &seg : segments)
            if (IsPhotoshop(seg.marker, seg.payload))
                throw EInvalidOperation(QStringLiteral("The file holds IPTC data further on than this window reads it: "
                                                       "nothing was written."));
    const bool hasExif = HasExif() && !IsTiff && ExifObj;
    // The size is written only when the EXIF block is written anyway, and only when the new
    // frame's size is known.
    if (hasExif && adjustSize && (!sameFile || ExifObj->Edited) && layout.width > 0 && layout.height > 0)
        ExifObj->SetPictureSize(layout.width, layout.height);
    // Into the file read, an EXIF block nobody changed stays as it is there.
    const bool writeExif = hasExif && (!sameFile || ExifObj->Edited);

    struct Written {
        uint8_t marker;
        QByteArray bytes;
        int replaces;  // index of the stream segment it takes the place of, -1: inserted
    };
    QList<Written> written;
    QList<bool> taken(segments.size(), false);
    // Queues a section with the index of the stream segment it replaces; a negative section index
    // queues nothing.
    auto add = [&](int sectionIndex, const QByteArray &bytes, bool (*kind)(uint8_t, QByteArrayView)) {
        if (sectionIndex < 0)
            return;
        const TJpegSection &section = Sections[sectionIndex];
        int replaces = -1;
        if (sameFile) {
            replaces = section.ReadOffset >= 0 ? segmentAt(section.ReadOffset) : -1;
        } else {
            for (int i = 0; i < segments.size() && replaces < 0; ++i)
                if (!taken[i] && kind(segments[i].marker, segments[i].payload))
                    replaces = i;
        }
        if (replaces >= 0)
            taken[replaces] = true;
        written.append({section.Marker, bytes, replaces});
    };
    // Queued in this order, which is also the order in which inserted sections are written.
    add(JfifSection, JfifSection >= 0 ? Sections[JfifSection].Bytes : QByteArray(), IsJfif);
    add(writeExif ? ExifSection : -1, writeExif ? ExifObj->Buffer : QByteArray(), IsExif);
    // The block's continuation follows its first segment, wherever that goes.
    QByteArray iptc = IptcSection >= 0 ? Sections[IptcSection].Bytes : QByteArray();
    // Each continuation is appended as a whole APP13 segment, marker bytes first, after the first
    // segment's body.
    if (IptcMoreSet) {
        for (const QByteArray &part : IptcMore)
            iptc += QByteArray("\xFF\xED", 2) + part;
    } else {
        for (const int c : IptcContinued)
            iptc += QByteArray("\xFF\xED", 2) + Sections[c].Bytes;
    }
    add(IptcSection, iptc, IsPhotoshop);
    // What continued the block read is in it now: in the file read, the
    // segments it was read from; in another stream, its other Photoshop
    // segments, which continued the block this one replaces.
    QList<bool> dropped(segments.size(), false);
    if (IptcSection >= 0) {
        for (const int c : IptcContinued) {
            const int at = sameFile ? segmentAt(Sections[c].ReadOffset) : -1;
            if (at >= 0)
                dropped[at] = true;
        }
        // In another stream, each Photoshop segment that is not replaced is dropped.
        if (!sameFile)
            for (int at = 0; at < segments.size(); ++at)
                dropped[at] = !taken[at] && IsPhotoshop(segments[at].marker, segments[at].payload);
    }
    add(CommentSection, CommentSection >= 0 ? Sections[CommentSection].Bytes : QByteArray(), IsComment);
    // Carried sections are always inserted and never replace a segment.
    if (carried)
        for (const TJpegSection &section : *carried)
            written.append({section.Marker, section.Bytes, -1});

    QByteArray out("\xFF\xD8", 2);
    auto section = [&](uint8_t marker, const QByteArray &bytes) {
        out += char(0xFF);
        out += char(marker);
        out += bytes;
    };
    // Inserted JFIF sections go right after SOI; the other inserted sections go after the stream's
    // leading JFIF and EXIF segments.
    auto insertAll = [&](bool jfif) {
        for (const Written &w : written)
            if (w.replaces < 0 && (w.marker == 0xE0) == jfif)
                section(w.marker, w.bytes);
    };
    // When neither the queue nor the stream has a JFIF or EXIF segment, another stream gets a
    // default JFIF segment first.
    bool headerGiven = false;
    for (const Written &w : written)
        headerGiven = headerGiven || w.marker == 0xE0 || w.marker == 0xE1;
    for (const JpegSegment &seg : segments)
        headerGiven = headerGiven || IsJfif(seg.marker, seg.payload) || IsExif(seg.marker, seg.payload);
    if (!headerGiven && !sameFile)
        out += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x02\x01\x01\x2C\x01\x2C\x00\x00", 18);
    insertAll(true);
    // The others go after the leading JFIF and EXIF segments, where readers look for them.
    int i = 0;
    // Where the first picture's index went: its offsets count from its own
    // header to the pictures after the first one.
    const JpegSegment *index = nullptr;
    int64_t indexAt = -1;  // where its payload lies in out
    // A replaced segment keeps its fill bytes and 0xFF from the stream but takes the new marker
    // and bytes; a dropped one is left out.
    auto copy = [&](int at) {
        const JpegSegment &seg = segments[at];
        if (dropped[at])
            return;
        if (!index && IsMultiPictureIndex(seg.marker, seg.payload)) {
            index = &seg;
            // The index payload's position in out: the segment's bytes before its body, plus the 2
            // length bytes.
            indexAt = out.size() + (seg.bodyStart + 2 - seg.start);
        }
        for (const Written &w : written)
            if (w.replaces == at) {
                out += jpegStream.mid(seg.start, seg.bodyStart - seg.start - 1);  // its fill bytes and 0xFF
                out += char(w.marker);
                out += w.bytes;
                return;
            }
        out += jpegStream.mid(seg.start, seg.length);
    };
    for (; i < segments.size() && (IsJfif(segments[i].marker, segments[i].payload) || IsExif(segments[i].marker, segments[i].payload)); ++i)
        copy(i);
    insertAll(false);
    for (; i < segments.size(); ++i)
        copy(i);
    if (index) {
        // Segments after the index grew or shrank: so did the way to the
        // pictures after this one, which follow its scan data. Segments
        // anywhere before its scan made this picture longer or shorter.
        const int64_t was = layout.scanStart - (index->bodyStart + 2), now = out.size() - indexAt;
        const QByteArray moved = MovedMultiPictureIndex(index->payload, was - 4, now - was, out.size() - layout.scanStart);
        out.replace(qsizetype(indexAt), moved.size(), moved);
    }
    // The scan data and everything after it is copied unchanged.
    out += jpegStream.mid(layout.scanStart);
    AtomicFile::Write(path, out);
}

// Empty when the file read no longer exists; otherwise the operating-system element, followed by
// the EXIF and IPTC blocks where they are present.
QStringList TimgData::MetaDataToXML() const
{
    if (!FileSystem::Exists(FileName))
        return {};
    QStringList lines;
    lines << QStringLiteral("<dImageFile>") << QStringLiteral("   <OSdata>")
          << QStringLiteral("      <name> ") + XmlEscape(Paths::NativeFileName(FileName)) + QStringLiteral(" </name>")
          << QStringLiteral("      <path> ") + XmlEscape(Paths::AbsoluteFolder(FileName)) + QStringLiteral(" </path>")
          << QStringLiteral("      <size> %1 </size>").arg(FileSize)
          << QStringLiteral("      <date> ") + FileDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                 + QStringLiteral(" </date>")
          << QStringLiteral("   </OSdata>");
    if (ExifObj)
        lines << ExifObj->ToXML();
    if (IptcObj && IptcSection >= 0)
        lines << IptcObj->ToXML();
    lines << QStringLiteral("</dImageFile>");
    return lines;
}

// ---------------------------------------------------------------------------
// XML text

QString XmlElementName(const QString &name)
{
    // Each character other than ASCII letters and digits, underscore, hyphen and dot becomes an
    // underscore, and a name that does not start with a letter or underscore gets one in front:
    // "35mm Film" gives "_35mm_Film".
    QString out;
    for (const QChar c : name)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('-')
                || c == QLatin1Char('.')
            ? c
            : QLatin1Char('_');
    if (out.isEmpty() || !(out[0].isLetter() || out[0] == QLatin1Char('_')))
        out.prepend(QLatin1Char('_'));
    return out;
}

namespace {

// The characters XML 1.0 allows: tab, LF and CR, and the ranges that leave out the other controls,
// the surrogates, U+FFFE and U+FFFF.
bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls put(c) for each character of text, U+FFFD in place of each one XML
// 1.0 does not allow (a surrogate pair counts as the one character it codes).
template <typename Put>
void ForEachXmlChar(const QString &text, Put put)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A lone surrogate fails AllowedInXml and becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            put(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            put(AllowedInXml(c.unicode()) ? char32_t(c.unicode()) : char32_t(0xFFFD));
        }
    }
}

} // namespace

// Escapes the five markup characters, so the text fits both element content and quoted attributes.
QString XmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    ForEachXmlChar(text, [&](char32_t c) {
        switch (c) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        case '\r': out += QStringLiteral("&#13;"); break;  // a parser would turn a bare CR into LF
        default: out += QString::fromUcs4(&c, 1);
        }
    });
    return out;
}

// Each "]]>" is split across two CDATA sections so that the section it is wrapped in does not end
// early: "a]]>b" becomes "a]]]]><![CDATA[>b".
QString XmlCData(const QString &text)
{
    QString out;
    out.reserve(text.size());
    ForEachXmlChar(text, [&](char32_t c) { out += QString::fromUcs4(&c, 1); });
    return out.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
}

// One element per entry, named after the entry's name, between the block's opening and closing
// lines; tags 105 and 120 go in CDATA, all others are escaped.
QStringList XmlBlock(const QString &element, const QList<TTagEntry> &entries)
{
    QStringList lines{QStringLiteral("   <") + element + QLatin1Char('>')};
    for (const TTagEntry &e : entries) {
        const QString name = XmlElementName(e.Name);
        lines << QStringLiteral("   <") + name + QLatin1Char('>');
        // Captions and headlines may hold markup of their own.
        if (e.Tag == 105 || e.Tag == 120)
            lines << QStringLiteral("      <![CDATA[") + XmlCData(e.Value) + QStringLiteral("]]>");
        else
            lines << QStringLiteral("      ") + XmlEscape(e.Value);
        lines << QStringLiteral("   </") + name + QLatin1Char('>');
    }
    lines << QStringLiteral("   </") + element + QLatin1Char('>');
    return lines;
}

} // namespace Metadata
