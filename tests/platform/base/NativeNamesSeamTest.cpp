// Every path reaches the file system by its bytes through NativeNames: the
// framework's own conversion turns bytes that are no text into U+FFFD and so
// names another file. No source outside the seam calls it.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

TEST(NativeNamesSeam, NoSourceConvertsNamesOutsideTheSeam)
{
    const QString root = QStringLiteral(PV_SOURCE_ROOT);
    const QSet<QString> seam{QStringLiteral("platform/base/NativeNames.h"), QStringLiteral("platform/base/NativeNames.cpp")};
    static const QRegularExpression call(QStringLiteral("\\bQFile::(encodeName|decodeName)\\b"));
    QStringList found;
    int scanned = 0;
    for (const char *folder : {"Src", "kits", "platform", "tools"}) {
        QDirIterator it(root + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            ++scanned;
            if (seam.contains(relative)) continue;
            const QStringList lines = QString::fromUtf8(TestEnv::ReadFile(path)).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (call.match(lines[i]).hasMatch()) found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines[i].trimmed());
        }
    }
    EXPECT_GT(scanned, 100) << "the sources were not found under " << root.toStdString();
    EXPECT_TRUE(found.isEmpty()) << "use NativeNames::Encode/Decode:\n" << found.join(u'\n').toStdString();
}
