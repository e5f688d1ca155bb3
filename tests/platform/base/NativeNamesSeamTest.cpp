// Every path of a user's file reaches the file system by its bytes, through
// NativeNames and the file helpers built on it. The framework's classes and
// calls that take a path as text turn a byte that is no text into U+FFFD, and
// so name another file (or none): no source outside the seam uses them but on
// the few files listed below, each with the reason it is safe there.
#include "platform/base/NativeNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// A line as code: the insides of its string and character literals emptied
// and its comment cut off.
QString SeamScanCode(const QString &line)
{
    QString code;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == u'\\') ++i;
            else if (c == quote) {
                quote = QChar();
                code += c;
            }
            continue;
        }
        if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/') break;
        if (c == u'"' || (c == u'\'' && !(i > 0 && line[i - 1].isDigit()))) quote = c;
        code += c;
    }
    return code;
}

// Each framework call that reaches a file by a path given as text.
const QRegularExpression &SeamScanPathCall()
{
    static const QRegularExpression call(QStringLiteral(
        // Classes that name a file or folder by text in every use.
        "\\bQ(FileInfo|DirIterator|SaveFile|LockFile|ImageReader|ImageWriter|FileSystemWatcher|TemporaryFile|"
        "TemporaryDir|Settings|StorageInfo)\\b"
        // QDir, but for its calls on text alone and its flags.
        "|\\bQDir\\b(?!::(cleanPath|toNativeSeparators|fromNativeSeparators|isAbsolutePath|isRelativePath|"
        "separator|listSeparator)\\b|::[A-Z])"
        // QFile given a name (a QFile given a descriptor names nothing), and its static calls.
        "|\\bQFile::[a-z]|\\bQFile\\s*[({]\\s*[^\\s)}]|\\bQFile\\s+\\w+\\s*[({]\\s*[^\\s)}]|<\\s*QFile\\s*>\\s*\\(\\s*[^\\s)]"
        "|\\bset(Output)?FileName\\s*\\("
        // A device opened by the name it was given (a QBuffer opens as QBuffer::WriteOnly).
        "|(\\.|->)open\\s*\\(\\s*(QIODevice|QFile|QFileDevice)::"
        // Addresses of files, pictures read or written by name (not into a
        // device: "&buffer"), the program's own file.
        "|\\bQUrl::fromLocalFile\\b|\\btoLocalFile\\s*\\("
        "|\\bQImage\\s*(\\w+\\s*)?\\(\\s*[^,()]+(\\(\\))?\\s*,\\s*\"\"\\s*\\)"
        "|\\bQ(Pixmap|Image)\\s+\\w+\\s*[({]\\s*\\w+\\s*[)}]"
        "|\\.(save|load)\\s*\\(\\s*(?!std::|&)[^\\s)]"
        "|\\bapplication(Dir|File)Path\\b"));
    return call;
}

// The uses known to be safe: a file (its path in the tree), a part of the
// line that makes the use, and why no user's path reaches it there.
struct TSafePathCall {
    const char *File;
    const char *Use;
    const char *Why;
};
const TSafePathCall kSafePathCalls[] = {
    {"platform/base/FileSystem.cpp", "file.setFileName(path)",
     "the name only labels a descriptor already opened by the path's bytes"},
    {"platform/system/Printer.cpp", "setOutputFileName(pdf)",
     "the PDF of PICTAVIO_PRINT_PDF, a file a test names for itself; the printer takes no descriptor"},
    {"tools/pvtool/PrintCommands.cpp", "setOutputFileName(args[3])",
     "the probe's PDF, named by the developer or test that runs it; the printer takes no descriptor"},
};

}

TEST(NativeNamesSeam, NoSourceReachesAFileByTextOutsideTheSeam)
{
    const QString root = QStringLiteral(PV_SOURCE_ROOT);
    const QSet<QString> seam{QStringLiteral("platform/base/NativeNames.h"), QStringLiteral("platform/base/NativeNames.cpp")};
    QStringList found;
    QSet<const TSafePathCall *> used;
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
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString line = lines[i].trimmed();
                if (line.startsWith(u'#')) continue;
                const QString code = SeamScanCode(line);
                if (!SeamScanPathCall().match(code).hasMatch()) continue;
                const TSafePathCall *safe = nullptr;
                for (const TSafePathCall &s : kSafePathCalls)
                    if (relative == QLatin1String(s.File) && line.contains(QLatin1String(s.Use))) safe = &s;
                if (safe) used.insert(safe);
                else found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(line);
            }
        }
    }
    EXPECT_GT(scanned, 100) << "the sources were not found under " << root.toStdString();
    EXPECT_TRUE(found.isEmpty()) << "reach these files by their bytes (NativeNames, FileSystem, Paths, AtomicFile):\n"
                                 << found.join(u'\n').toStdString();
    for (const TSafePathCall &s : kSafePathCalls)
        EXPECT_TRUE(used.contains(&s)) << "no longer used, take it off the list: " << s.File << ": " << s.Use;
}

// What the scan takes for a call by text, and what it leaves: a table of
// lines as the sources write them.
TEST(NativeNamesSeam, TheScanTellsCallsByTextFromCallsOnText)
{
    const struct {
        const char *Line;
        bool Call;
    } cases[] = {
        {"if (QFileInfo(path).isFile()) return;", true},
        {"const QFileInfo info(fileName);", true},
        {"QFile file(path);", true},
        {"QFile file{path};", true},
        {"auto log = std::make_shared<QFile>(file);", true},
        {"if (!QFile::remove(target)) return;", true},
        {"QFile::encodeName(name)", true},
        {"m_file.setFileName(file);", true},
        {"printer.setOutputFileName(pdf);", true},
        {"QDir().mkpath(folder);", true},
        {"const QDir dir(folder);", true},
        {"return QDir::homePath();", true},
        {"QDir::current().absoluteFilePath(x)", true},
        {"QDirIterator it(folder, QDir::Files);", true},
        {"QTemporaryFile temp(folder + \"/x-XXXXXX\");", true},
        {"QTemporaryDir boxes;", true},
        {"QSettings settings(file, QSettings::IniFormat);", true},
        {"QImageReader reader(path);", true},
        {"QLockFile lock(path);", true},
        {"QFileSystemWatcher watcher;", true},
        {"QSaveFile out(path);", true},
        {"const QUrl url = QUrl::fromLocalFile(path);", true},
        {"document = url.toLocalFile();", true},
        {"AnyTranslucent(QImage(fileName, \"PNG\"));", true},
        {"if (!image.save(args[4], \"PNG\")) return 1;", true},
        {"image.load(path);", true},
        {"const QPixmap pm(custom);", true},
        {"if (!file.open(QIODevice::ReadOnly)) return {};", true},
        {"m_file.open(QIODevice::WriteOnly | QIODevice::Append);", true},
        {"QStorageInfo(folder).fileSystemType()", true},
        {"return QCoreApplication::applicationDirPath();", true},
        // On text alone, or naming no file.
        {"QFile file;", false},
        {"QFile whole;", false},
        {"void OpenForReading(QFile &file, const QString &path);", false},
        {"const QString folder = QDir::cleanPath(path);", false},
        {"QDir::toNativeSeparators(folder)", false},
        {"bool HasDrive(const QString &path) { return QDir::isAbsolutePath(path); }", false},
        {"FolderEntries(folder, QDir::Files | QDir::Hidden);", false},
        {"QImage image(w, h, QImage::Format_RGB32);", false},
        {"return g_started.load(std::memory_order_acquire);", false},
        {"return g_open.load();", false},
        {"p.save();", false},
        {"image.save(&buffer, \"PNG\");", false},
        {"buffer.open(QBuffer::WriteOnly);", false},
        {"file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)", false},
        {"QPixmap pixmap(size, size);", false},
        {"// QFileInfo(file).absolutePath().", false},
        {"Fail(\"QFile::remove(x) is not called\");", false},
        {"const char c = '\"'; QFile f;", false},
    };
    for (const auto &c : cases) {
        const QString code = SeamScanCode(QString::fromUtf8(c.Line));
        EXPECT_EQ(SeamScanPathCall().match(code).hasMatch(), c.Call) << c.Line;
    }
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
