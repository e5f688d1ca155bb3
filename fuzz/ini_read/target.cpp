// Project files, node files and "GlobalDefaults.dat" come from outside: any
// bytes must read without a crash or a hang, write back in a stable form, and
// their values must go through the typed readers and the string decoding.
#include "Src/Editor/System/PropStringEncoding.h"
#include "Src/Pool/FastIniFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TFastMemIniFile ini(QString(), bytes);
    const QByteArray text = ini.Text();
    // What the container writes, it reads back unchanged.
    if (TFastMemIniFile(QString(), text).Text() != text) __builtin_trap();

    QStringList sections, keys;
    ini.ReadSections(sections);
    for (const QString &section : sections) {
        ini.ReadSection(section, keys);
        for (const QString &key : keys) {
            const QString value = ini.ReadString(section, key, QString());
            (void)ini.ReadInteger(section, key, -1);
            (void)ini.ReadDateTime(section, key, QDateTime());
            const QString decoded = PropStringEncoding::Decode(value);
            // A decoded string, written again, reads back as it is.
            if (PropStringEncoding::Decode(PropStringEncoding::Encode(decoded)) != decoded) __builtin_trap();
        }
    }
    return 0;
}
