// Every path reaches the file system by its bytes through NativeNames: the
// framework's own conversion turns bytes that are no text into U+FFFD and so
// names another file. No source outside the seam calls it.
#include "platform/base/NativeNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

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

// The address a browser or a desktop's tool is handed: for a path that is
// text, the framework's own; for each name of the table, one that reads back
// as the path's bytes.
TEST(NativeNames, FileUrlsNameTheFileOfTheirBytes)
{
    QString printable = QStringLiteral("/all");
    for (char16_t c = 32; c < 127; ++c) printable += QChar(c);
    for (const QString &path : {printable, QStringLiteral("/My Projects/caf\u00e9 #1?.jpg"), QStringLiteral("/")})
        EXPECT_EQ(NativeNames::FileUrl(path).toStdString(), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString());
    for (const QByteArray &name : TestEnv::HostileNames(".jpg")) {
        const QByteArray path = "/dest\xFE/" + name;
        const QString url = NativeNames::FileUrl(NativeNames::Decode(path));
        ASSERT_TRUE(url.startsWith("file:///")) << name.toHex().constData();
        EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7).toLatin1()), path);
        EXPECT_FALSE(url.contains(u' ') || url.contains(u'\n') || url.contains(u'#') || url.contains(u'?'));
    }
}
