/*
 * Turns a camera maker note from a parsed EXIF block into readable entries. DecodeNote uses the
 * first five letters of the camera make to choose a tag table, the directory's start, how offsets
 * count, a fallback shift and a byte order, then hands them to WalkMakerNote. The walk reads each
 * 12-byte entry and finds its value in the note, or else in the EXIF block. It names the entry
 * from the table, formats it, adds a line to Info->MakerTrace and, for known tags, appends a
 * TTagEntry to Info->Items. An exception ends the walk but keeps what was already appended.
 */
#include "kits/metadata/MakerNotes.h"

#include "kits/metadata/ExifData.h"
#include "kits/metadata/ExifValueFormat.h"
#include "kits/metadata/MakerNoteTables.h"
#include "platform/base/TextCodec.h"

namespace Metadata {

TMakerNoteInfo::TMakerNoteInfo(bool isTiff, TImageInfo *info)
    : IsTiff(isTiff), Info(info), NoteStart(info->MakerNoteStart + (isTiff ? 16 : 0))
{
}

bool TMakerNoteInfo::DecodeNote()
{
    // Only the first five letters, upper-cased, choose the layout, so "Nikon Corporation" and
    // "NIKON" both give NIKON. A make not listed returns false and nothing is walked.
    const QString make = Info->CameraMake.left(5).toUpper();
    const bool order = Info->BigEndian;
    if (make == QLatin1String("NIKON")) {
        // The version is shown quoted ("0220"); the comparison is on its digits.
        QString version = Info->ExifVersion;
        version.remove(QLatin1Char('"'));
        const QString model = Info->CameraModel;
        const int blank = int(model.indexOf(QLatin1Char(' ')));
        // Versions compare as text, which matches numeric order for four digits: "0220" is above
        // "0210", while "0210" is not. With no version, a TIFF file whose model has a D right
        // after its first space also counts.
        const bool type3 = version > QLatin1String("0210")
            || (version.isEmpty() && blank >= 0 && model.mid(blank + 1, 1) == QLatin1String("D") && IsTiff);
        if (type3) {
            // The note carries a TIFF header of its own at byte 10 with its byte order.
            const QByteArray order10 = Info->MakerNote.mid(10, 2);
            // The byte order comes from "MM" or "II" at bytes 10–11, else the file's. The
            // directory is read at 18, and since position = offset + 11, offsets count from byte
            // 10.
            WalkMakerNote(NikonPlainRows, NikonPlainRowsCount, 18, Offsets::NoteHeader, 0,
                          order10 == "MM" ? true : order10 == "II" ? false : order);
        } else if (Info->MakerNote.startsWith("Nikon")) {
            WalkMakerNote(NikonHeaderRows, NikonHeaderRowsCount, 8, Offsets::ExifHeader, 0, order);
        } else {
            WalkMakerNote(NikonPlainRows, NikonPlainRowsCount, 0, Offsets::ExifHeader, 0, order);
        }
    } else if (make == QLatin1String("OLYMP")) {
        // A value that does not fit in the note is looked for in the block at its offset plus 9.
        WalkMakerNote(OlympusRows, OlympusRowsCount, 8, Offsets::ExifHeader, 9, order);
    } else if (make == QLatin1String("CASIO")) {
        WalkMakerNote(CasioRows, CasioRowsCount, 0, Offsets::ExifHeader, 0, order);
    } else if (make == QLatin1String("FUJIF")) {
        // Offsets count from the note's first byte, and the byte order is always little-endian,
        // whatever the file's.
        WalkMakerNote(FujiRows, FujiRowsCount, 12, Offsets::NoteStart, 0, false);
    } else if (make == QLatin1String("CANON")) {
        WalkMakerNote(CanonRows, CanonRowsCount, 0, Offsets::ExifHeader, 0, order);
    } else if (make == QLatin1String("SEIKO")) {
        WalkMakerNote(SeikoRows, SeikoRowsCount, 8, Offsets::ExifHeader, 0, order);
    } else if (make == QLatin1String("SANYO")) {
        WalkMakerNote(SanyoRows, SanyoRowsCount, 8, Offsets::ExifHeader, 0, order);
    } else if (make == QLatin1String("MINOL")) {
        WalkMakerNote(MinoltaRows, MinoltaRowsCount, 0, Offsets::ExifHeader, 0, order);
    } else {
        return false;
    }
    return true;
}

void TMakerNoteInfo::WalkMakerNote(const TagRow *table, int rows, int directoryStart, Offsets offsets,
                                   int fallbackShift, bool bigEndian)
{
    // The note is read through readers of its own: the EXIF block's reader
    // keeps its buffer and byte order whatever happens here.
    tEndInd note;
    note.Buffer = Info->MakerNote;
    note.BigEndian = bigEndian;
    tEndInd block;
    block.Buffer = Info->Buffer;
    block.BigEndian = bigEndian;
    try {
        // Readers take 1-based positions, so the count of a directory at byte 8 is read at 9.
        const int64_t start = directoryStart + 1;
        int64_t n = note.Get16(start);
        // The count comes from the file: no more entries than the note holds.
        n = std::min<int64_t>(n, (note.Buffer.size() - start - 1) / 12);
        for (int64_t i = 0; i < n; ++i) {
            if (!Info->TakeEntry())
                break;
            const int64_t e = start + 2 + 12 * i;
            const uint16_t tag = note.Get16(e);
            const int type = note.Get16(e + 2);
            const int64_t bytes = int64_t(note.Get32(e + 4)) * TiffTypeSize(type);
            // A count of zero, or a type whose size is zero, leaves nothing to show, so the entry
            // goes untraced.
            if (bytes == 0)
                continue;
            // pos is where the trace says the value lies (in the note, or in
            // the block when it is not in the note); blockPos is its place in
            // the EXIF block, where the entry finds its bytes.
            int64_t pos = e + 8;
            int64_t blockPos = 0;
            QByteArrayView raw;
            if (bytes <= 4) {
                raw = note.View(pos, bytes);
                // The value sits in the entry itself, and its place in the block is MakerNoteStart
                // plus its note position less one.
                blockPos = Info->MakerNoteStart + pos - 1;
            } else {
                const int64_t offset = note.Get32(e + 8);
                // ExifHeader offsets are moved by 10 less NoteStart, NoteHeader offsets count from
                // byte 10 of the note, and NoteStart offsets count from its first byte.
                pos = offsets == Offsets::ExifHeader ? offset + 10 - NoteStart
                    : offsets == Offsets::NoteHeader ? offset + 11
                                                     : offset + 1;
                if (note.InRange(pos, bytes)) {
                    raw = note.View(pos, bytes);
                    blockPos = Info->MakerNoteStart + pos - 1;
                } else {
                    // If the value is not in the note, the offset plus fallbackShift is tried in
                    // the EXIF block, and that position is what the trace shows.
                    pos = offset + fallbackShift;
                    if (!block.InRange(pos, bytes))
                        continue;  // neither in the note nor in the block: the entry is damaged
                    raw = block.View(pos, bytes);
                    blockPos = pos;
                }
            }
            const TagRow *row = nullptr;
            // The first row with the tag wins. A tag with no row is traced as "Unknown" but is
            // never stored.
            for (int r = 0; r < rows && !row; ++r)
                if (table[r].tag == tag)
                    row = &table[r];
            const QString name = row ? QString::fromUtf8(row->name) : QString();
            const QString description = !row ? QStringLiteral("Unknown")
                : row->description ? QString::fromUtf8(row->description)
                                   : name;
            // SKIP rows, in any letter case, are neither traced nor stored.
            if (description.compare(QLatin1String("SKIP"), Qt::CaseInsensitive) == 0)
                continue;
            // Without BuildList nothing is traced or stored, although TakeEntry has already taken
            // the entry.
            if (!(Info->BuildMode & BuildList))
                continue;
            const QString map = row ? ValueMap(row->decode) : QString();
            QString value;
            if (type == 2) {
                value = QLatin1Char('"') + ShownText(raw, true) + QLatin1Char('"');
            } else if (type == 7) {
                // UNDEFINED bytes are shown as Windows-1252 text, cut at ShownTextBytes.
                value = QLatin1Char('"') + TextCodec::DecodeWindows1252(raw.first(std::min(raw.size(), ShownTextBytes)).toByteArray())
                    + QLatin1Char('"');
            } else {
                value = FormatNumbers(note, raw, type, ExifOptions::DecodeValues ? map : QString(),
                                      row && row->format ? QString::fromUtf8(row->format) : QString(),
                                      ExifOptions::DecodeValues);
            }
            // The formatter and the decode maps apply only with DecodeValues; otherwise the value
            // only goes through PrintableValue.
            if (row && row->formatter != TagFormatter::None && ExifOptions::DecodeValues)
                value = ApplyFormatter(row->formatter, value);
            else
                value = PrintableValue(value);
            QString line = QStringLiteral("\r\n");
            if (ExifOptions::TraceLevel > 0)
                line += QStringLiteral("tag[$%1]: ").arg(QString::number(tag, 16).toUpper().rightJustified(4, QLatin1Char('0')));
            line += description + QStringLiteral(" = ") + value;
            if (ExifOptions::TraceLevel > 0) {
                QString hex;
                for (int b = 0; b < std::min<qsizetype>(16, raw.size()); ++b)
                    hex += QStringLiteral("%1 ").arg(uint8_t(raw[b]), 2, 16, QLatin1Char('0')).toUpper();
                if (raw.size() > 16)
                    hex += QStringLiteral("...");
                line += QStringLiteral(" [size: %1] [raw: %2] [start: %3]").arg(bytes).arg(hex).arg(pos);
            }
            Info->MakerTrace += line;
            // Only tags found in the table become items, with table id 1 in group MakerNote.
            // RawOffset takes blockPos, and ValueOffset the position the trace shows.
            if (row) {
                TTagEntry entry;
                entry.TableId = 1;
                entry.Tag = tag;
                entry.Name = name;
                entry.Description = description;
                entry.Decode = map;
                entry.Format = row->format ? QString::fromUtf8(row->format) : QString();
                entry.Formatter = row->formatter;
                entry.Value = value;
                entry.RawOffset = int(blockPos);
                entry.Size = int(bytes);
                entry.ValueOffset = int(pos);
                entry.ValueType = uint16_t(type);
                entry.Group = QStringLiteral("MakerNote");
                Info->Items.append(entry);
            }
        }
    } catch (const Exception &e) {
        // Items appended before the throw stay, and the message goes to the owner's ErrStr only
        // when there is an owner.
        if (Info->Owner)
            Info->Owner->ErrStr = QStringLiteral("Error Detected = ") + e.Message();
    }
}

} // namespace Metadata
