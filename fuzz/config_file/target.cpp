// "Config.dat" comes from outside the program: any bytes must read as values
// or defaults, never crash or hang.
#include "platform/system/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Config.dat");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    const TIniFile ini(path);
    static const char *const keys[][2] = {{"Dirs", "Doc"}, {"Dirs", "RuntimeData"}, {"Div", "ShowSplash"},
                                          {"Settings", "LogLevel"}, {"Files", "HelpFilename"}, {"", ""}};
    for (const auto &k : keys) {
        const QString section = QString::fromLatin1(k[0]), key = QString::fromLatin1(k[1]);
        ini.ReadString(section, key, QStringLiteral("-"));
        // A value read as text and as a number must agree on whether it is one.
        int fromText = 0;
        const bool isNumber = TIniFile::ParseInteger(ini.ReadString(section, key, QString()), fromText);
        if (isNumber && ini.ReadInteger(section, key, fromText ^ 1) != fromText) __builtin_trap();
        ini.ReadBool(section, key, true);
    }
    return 0;
}
