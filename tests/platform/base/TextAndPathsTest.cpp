#include "platform/base/Paths.h"
#include "platform/base/NativeNames.h"
#include "platform/base/TextCodec.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

TEST(TextCodec, DecodesUtf8OrFallsBackToWindows1252)
{
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain", QStringLiteral("plain")},
        {"caf\xc3\xa9", QString::fromUtf8("café")},
        {"caf\xe9", QString::fromUtf8("café")},                        // not UTF-8: Windows-1252
        {"\x80", QString(QChar(0x20AC))},                               // euro sign
        {"\x93quoted\x94", QString::fromUtf8("\u201Cquoted\u201D")},
        {"\x81\x8d", QString() + QChar(0x81) + QChar(0x8D)},            // unassigned bytes keep their value
        {"\xc0\xaf", QString() + QChar(0xC0) + QChar(0xAF)},            // overlong UTF-8 is not UTF-8
        {"\xed\xa0\x80", QString() + QChar(0xED) + QChar(0xA0) + QChar(0x20AC)}, // surrogate half
        {"\xe2\x82", QString() + QChar(0xE2) + QChar(0x201A)},          // truncated sequence
        // Each line on its own: one old line does not turn the UTF-8 ones
        // into Windows-1252, whatever the line ends.
        {"caf\xc3\xa9\r\ncaf\xe9\r\n\xe2\x82\xac", QString::fromUtf8("café\r\ncafé\r\n€")},
        {"\x80\ncaf\xc3\xa9\rcaf\xe9", QString::fromUtf8("€\ncafé\rcafé")},
        {"\xc3\n\xa9", QString() + QChar(0xC3) + "\n" + QChar(0xA9)}, // a sequence cut by a line end
    };
    for (const auto &c : cases) EXPECT_EQ(TextCodec::Decode(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(TextCodec, WritesUtf8AndReadsFiles)
{
    EXPECT_EQ(TextCodec::Encode(QString(QChar(0x20AC))), QByteArray("\xe2\x82\xac"));
    const QString dir = TestEnv::MakeTempDir();
    const QString f = TestEnv::WriteFile(dir + "/a.txt", "x\x80y");
    EXPECT_EQ(TextCodec::ReadFile(f), QString("x") + QChar(0x20AC) + "y");
    EXPECT_THROW(TextCodec::ReadFile(dir + "/missing.txt"), std::exception);
}

TEST(TextCodec, NameComparisonIsOrdinalAfterLowerCasing)
{
    EXPECT_EQ(TextCodec::CompareNames("Nodes1", "NODES1"), 0);
    // Ordinal: '1' (0x31) sorts before 'a'; " " before any letter; no locale word rules.
    EXPECT_LT(TextCodec::CompareNames("Nodes1", "Nodesa"), 0);
    EXPECT_LT(TextCodec::CompareNames("Nodes1 Object0", "Nodes10"), 0);
    EXPECT_LT(TextCodec::CompareNames("", ".styles"), 0);
    EXPECT_LT(TextCodec::CompareNames("a-b", "ab"), 0);
}

TEST(Paths, StoredPathRules)
{
    struct Case {
        const char *stored;
        bool foreign;
        const char *fileName;
        const char *resolved; // inside base "/show"
    } cases[] = {
        {"C:\\pics\\beach.jpg", true, "beach.jpg", "/show/beach.jpg"},
        {"c:/pics/beach.jpg", true, "beach.jpg", "/show/beach.jpg"},
        {"C:beach.jpg", true, "beach.jpg", "/show/beach.jpg"},
        {"\\\\server\\share\\a.jpg", true, "a.jpg", "/show/a.jpg"},
        {"sub\\a.jpg", false, "a.jpg", "/show/sub/a.jpg"},
        {"sub/a.jpg", false, "a.jpg", "/show/sub/a.jpg"},
        {"a.jpg", false, "a.jpg", "/show/a.jpg"},
        {"/home/u/a.jpg", false, "a.jpg", "/home/u/a.jpg"},
        {"", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Paths::IsForeign(c.stored), c.foreign);
        EXPECT_EQ(Paths::FileName(c.stored), QString(c.fileName));
        EXPECT_EQ(Paths::Resolve(c.stored, "/show"), QString(c.resolved));
    }
    EXPECT_EQ(Paths::SplitStored("a\\b/c\\\\d"), (QStringList{"a", "b", "c", "d"}));
}

// A stored path is first what it names on this system; only when that is
// nothing is it read as a foreign path. Every name of the table, stored bare,
// inside a folder of its own name and absolute, finds its own file and
// another file only where it names nothing.
TEST(Paths, StoredPathsNameTheirFileHereFirst)
{
    const QString dir = TestEnv::MakeTempDir(), folders = TestEnv::MakeTempDir();
    for (const QByteArray &raw : TestEnv::HostileNames(".jpg")) {
        const QString name = NativeNames::Decode(raw);
        SCOPED_TRACE(raw.toHex().constData());
        const QString file = TestEnv::WriteFile(dir + u'/' + name, raw);
        const QString inFolder = TestEnv::WriteFile(folders + u'/' + name + u'/' + name, raw + "inside");
        EXPECT_EQ(Paths::Resolve(name, dir), file);
        EXPECT_EQ(Paths::Resolve(file, QStringLiteral("/elsewhere")), file);
        EXPECT_EQ(Paths::Resolve(name + u'/' + name, folders), inFolder);
        EXPECT_EQ(Paths::NativeFileName(inFolder), name);
        EXPECT_EQ(Paths::FindFixedName(dir, name), file);
        EXPECT_EQ(Paths::FindFixedName(dir, NativeNames::Decode(raw.toUpper())), file);
    }
    // Where the name here is nothing, the foreign reading.
    const QString sub = TestEnv::WriteFile(dir + QStringLiteral("/sub/b.jpg"), "b");
    EXPECT_EQ(Paths::Resolve(QStringLiteral("sub\\b.jpg"), dir), sub);
    EXPECT_EQ(Paths::Resolve(QStringLiteral("C:\\pics\\a\\b.jpg"), dir), dir + QStringLiteral("/b.jpg"));
    const QString a = TestEnv::WriteFile(dir + QStringLiteral("/a/b.jpg"), "a/b");
    EXPECT_EQ(Paths::Resolve(QStringLiteral("a\\b.jpg"), dir), dir + QStringLiteral("/a\\b.jpg")) << "both there: the name here";
    ASSERT_EQ(::unlink(NativeNames::Encode(dir + QStringLiteral("/a\\b.jpg")).constData()), 0);
    EXPECT_EQ(Paths::Resolve(QStringLiteral("a\\b.jpg"), dir), a);
    // A drive letter's colon is a part of a name here too.
    const QString colon = TestEnv::WriteFile(dir + QStringLiteral("/C:b.jpg"), "c");
    EXPECT_EQ(Paths::Resolve(QStringLiteral("C:b.jpg"), dir), colon);
}

TEST(Paths, StoresFilesBesideTheProjectByBareName)
{
    const QString dir = TestEnv::MakeTempDir();
    EXPECT_EQ(Paths::ToStored(dir + "/beach.jpg", dir), QString("beach.jpg"));
    EXPECT_EQ(Paths::ToStored(dir + "/sub/beach.jpg", dir), dir + "/sub/beach.jpg");
    EXPECT_EQ(Paths::ToStored("/elsewhere/x.jpg", dir), QString("/elsewhere/x.jpg"));
}

TEST(Paths, FixedNameLookupFallsBackToCaseInsensitiveMatch)
{
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/autoshow.qvp", "x");
    EXPECT_EQ(Paths::FindFixedName(dir, "autoshow.qvp"), dir + "/autoshow.qvp");
    EXPECT_EQ(Paths::FindFixedName(dir, "AUTOSHOW.QVP"), dir + "/autoshow.qvp");
    EXPECT_EQ(Paths::FindFixedName(dir, "other.qvp"), QString());
    TestEnv::WriteFile(dir + "/AUTOSHOW.QVP", "y");
    EXPECT_EQ(Paths::FindFixedName(dir, "AUTOSHOW.QVP"), dir + "/AUTOSHOW.QVP"); // exact name first
}

// The parts of a path, taken as text: for names that are text, what the
// framework's file information says of them; for each name of the table, in
// a folder of its own name and from a current folder of that name, the parts
// of its bytes, never another name's.
TEST(Paths, ThePartsOfAPathAreItsOwnBytes)
{
    for (const char *text : {"/a/b.c.jpg", "/a/.hidden", "/noext", "rel/x.tar.gz", "x.", "/", "a", "./b/../c.jpg", "/a b/c d.e"}) {
        SCOPED_TRACE(text);
        const QString path = QString::fromUtf8(text);
        const QFileInfo info(path);
        EXPECT_EQ(Paths::Suffix(path), info.suffix());
        EXPECT_EQ(Paths::FolderPart(path), info.path());
        EXPECT_EQ(Paths::Absolute(path), info.absoluteFilePath());
        EXPECT_EQ(Paths::AbsoluteFolder(path), info.absolutePath());
    }
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    char *here = ::getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    const QByteArray before(here);
    ::free(here);
    for (const QByteArray &name : TestEnv::HostileNames(".jpg")) {
        SCOPED_TRACE(name.toHex().constData());
        const QByteArray folder = dir + '/' + name;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        const QString file = TestEnv::WriteFile(NativeNames::Decode(folder + '/' + name), name);
        EXPECT_EQ(NativeNames::Encode(Paths::Suffix(file)), "jpg");
        EXPECT_EQ(NativeNames::Encode(Paths::FolderPart(file)), folder);
        EXPECT_EQ(NativeNames::Encode(Paths::NativeFileName(file)), name);
        ASSERT_EQ(::chdir(folder.constData()), 0);
        char *real = ::getcwd(nullptr, 0);
        const QByteArray current(real);
        ::free(real);
        EXPECT_EQ(NativeNames::Encode(Paths::CurrentFolder()), current);
        EXPECT_EQ(NativeNames::Encode(Paths::Absolute(NativeNames::Decode(name))), current + '/' + name);
        EXPECT_EQ(NativeNames::Encode(Paths::AbsoluteFolder(NativeNames::Decode(name))), current);
        EXPECT_EQ(NativeNames::Encode(Paths::Canonical(NativeNames::Decode("../" + name + '/' + name))), current + '/' + name);
        EXPECT_EQ(NativeNames::Encode(Paths::ToStored(NativeNames::Decode(name), Paths::CurrentFolder())), name);
        ASSERT_EQ(::chdir(before.constData()), 0);
    }
    EXPECT_EQ(Paths::Canonical(NativeNames::Decode(dir + "/none")), QString());
}

// The folder a file lies in, for names stored beside it: the folder its path
// names, through a linked folder too (as the user named it); for a link to the
// file, the folder the link leads to, its relative targets and their ".."
// taken from the folder each link really lies in, through a chain of links and
// to a folder whose name is no text.
TEST(Paths, AFileReachedThroughALinkLiesInTheFolderTheLinkLeadsTo)
{
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    const QByteArray real = TestEnv::RealPath(dir);
    for (const char *folder : {"/shows", "/shows/deep", "/links", "/caf\xE9", "/caf\xEF\xBF\xBD"})
        ASSERT_EQ(::mkdir((dir + folder).constData(), 0755), 0);
    for (const char *file : {"/shows/show.QVP", "/shows/deep/show.QVP", "/caf\xE9/show.QVP", "/caf\xEF\xBF\xBD/show.QVP"})
        TestEnv::WriteFile(NativeNames::Decode(dir + file), "[Nodes]\r\nCount=0\r\n");
    TestEnv::MakeLinks(dir, {
                                {"/links/show.QVP", "../shows/show.QVP"},
                                {"/chain.QVP", "links/show.QVP"},
                                {"/links/latin.QVP", "../caf\xE9/show.QVP"},
                                {"/album", "shows/deep"},
                                // From the folder the link lies in (shows/deep), not from album's parent.
                                {"/shows/deep/up.QVP", "../show.QVP"},
                                {"/links/gone.QVP", "../caf\xE9/missing.QVP"},
                            });
    const struct {
        const char *File;
        QByteArray Folder;
    } cases[] = {
        {"/shows/show.QVP", dir + "/shows"},
        {"/album/show.QVP", dir + "/album"},
        {"/links/show.QVP", real + "/shows"},
        {"/chain.QVP", real + "/shows"},
        {"/links/latin.QVP", real + "/caf\xE9"},
        {"/album/up.QVP", real + "/shows"},
        {"/links/gone.QVP", real + "/caf\xE9"},
        {"/links/../shows/show.QVP", dir + "/shows"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(NativeNames::Encode(Paths::FolderOfFile(NativeNames::Decode(dir + c.File))), c.Folder);
    }
}
