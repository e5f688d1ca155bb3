// The metadata probes: every EXIF tag a JPEG or TIFF file holds, its
// summaries or XML, and setting the user comment in place.
#include "tools/pvtool/Commands.h"

#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileLock.h"
#include "platform/base/FileSystem.h"

#include <QFile>

#include <optional>

#include <unistd.h>

namespace {

// The reader answers a file it cannot read with "no data" and no reason:
// the probe says why first (a missing file, a pipe, a folder), raising
// EFOpenError "Cannot open file "NAME". REASON".
void RequireReadable(const QString &file) { ::close(FileSystem::OpenForReading(file)); }

QString TypeName(int type)
{
    static const char *const names[] = {"None", "Byte", "Ascii", "Short", "Long", "Rational", "SByte",
                                        "Undefined", "SShort", "SLong", "SRational", "Float", "Double", "Ifd"};
    return type >= 0 && type <= 13 ? QString::fromLatin1(names[type]) : QString::number(type);
}

} // namespace

PV_COMMAND("exif", "FILE [--xml]   lists every EXIF tag as 'group tag-id name type count = value' (the "
                   "thumbnail's last, group Thumbnail), a 'limit' line when the file holds more than is read, then "
                   "the summaries (or the metadata as XML)")
{
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != "--xml")) return 2;
    RequireReadable(args[0]);
    Metadata::TimgData data(Metadata::BuildAll);
    const bool found = data.ReadFile(args[0]);
    if (args.size() == 2) {
        for (const QString &line : data.MetaDataToXML()) out << line << "\n";
        return found ? 0 : 1;
    }
    out << "error " << data.ErrStr << "\n";
    if (!data.ExifObj) return found ? 0 : 1;
    for (const auto *list : {&data.ExifObj->Items, &data.ExifObj->ThumbItems}) {
        for (const Metadata::TTagEntry &e : *list) {
            const int size = Metadata::TiffTypeSize(e.ValueType);
            const int count = size > 0 ? e.Size / size : 0;
            out << (e.Group.isEmpty() ? QStringLiteral("-") : e.Group) << " "
                << QStringLiteral("0x%1").arg(e.Tag, 4, 16, QLatin1Char('0')) << " "
                << (e.Name.isEmpty() ? QStringLiteral("-") : e.Name) << " " << TypeName(e.ValueType) << " " << count
                << " = " << e.Value << "\n";
        }
    }
    if (!data.ExifObj->LimitNote().isEmpty()) out << "limit " << data.ExifObj->LimitNote() << "\n";
    out << "short " << data.ExifObj->ShortSummary() << "\n";
    for (const QString &line : data.ExifObj->LongSummary().split("\r\n")) out << "long " << line << "\n";
    return 0;
}

PV_COMMAND("exif-comment", "FILE TEXT   sets the EXIF user comment of a JPEG file in place (the field keeps its length)")
{
    if (args.size() != 2) return 2;
    RequireReadable(args[0]);
    // Read, changed and written as one: another such write waits for this one.
    const TFileLock lock(args[0]);
    Metadata::TimgData data(Metadata::BuildAll);
    if (!data.ReadFile(args[0]) || !data.ExifObj
        || data.ExifObj->IndexOfName(QStringLiteral("UserComment")) < 0) {
        out << "no user comment field: " << data.ErrStr << "\n";
        return 1;
    }
    QFile file;
    FileSystem::OpenForReading(file, args[0]);
    const QByteArray picture = file.readAll();
    data.ExifObj->SetUserComment(args[1]);
    try {
        data.WriteJpeg(picture, args[0], false);
    } catch (const Exception &e) {
        out << "not written: " << e.Message() << "\n";
        return 1;
    }
    out << "comment " << data.ExifObj->Comment << "\n";
    return 0;
}

PV_COMMAND("iptc", "FILE [NAME=VALUE...]   lists the IPTC fields as 'record:dataset name = value' and the "
                   "datasets kept without a name as 'record:dataset kept N bytes', or sets fields (an empty value "
                   "removes the field) and writes the file")
{
    if (args.isEmpty()) return 2;
    // (Setting fields reads the file again, and says why it cannot.)
    if (args.size() == 1) RequireReadable(args[0]);
    // Setting fields reads, changes and writes the file as one: another such
    // write waits for this one, and neither loses the other's fields.
    std::optional<TFileLock> lock;
    if (args.size() > 1) lock.emplace(args[0]);
    Metadata::TimgData data(Metadata::BuildAll);
    data.ReadFile(args[0]);
    if (args.size() > 1) {
        if (!data.IptcObj) data.MakeEmptyIptc();
        for (qsizetype i = 1; i < args.size(); ++i) {
            const qsizetype eq = args[i].indexOf('=');
            if (eq <= 0) return 2;
            const QString name = args[i].left(eq), value = args[i].mid(eq + 1);
            if (value.isEmpty()) {
                data.IptcObj->RemoveTag(name);
            } else if (data.IptcObj->SetTagByName(name, value) < 0) {
                out << "unknown field " << name << "\n";
                return 1;
            }
        }
        try {
            data.IptcObj->WriteIptcFile(args[0]);
        } catch (const Exception &e) {
            out << "not written: " << e.Message() << "\n";
            return 1;
        }
    }
    if (!data.IptcObj) return 0;
    for (const Metadata::TTagEntry &e : data.IptcObj->Tags)
        out << e.Record << ":" << e.Tag << " " << e.Name << " = " << e.Value << "\n";
    for (const Metadata::TIPTCdata::TKeptDataset &k : data.IptcObj->Unknown)
        out << k.Record << ":" << k.Dataset << " kept " << k.Data.size() << " bytes\n";
    return 0;
}
