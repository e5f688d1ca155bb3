// Moving to the trash and copying, moving and linking into folders: the
// user's own files, so every case checks what is on disk afterwards.
#include "platform/base/NativeNames.h"
#include "platform/base/RealPaths.h"
#include "platform/system/DragDropTypes.h"
#include "platform/system/FileListFormats.h"
#include "platform/system/FileTransfer.h"
#include "platform/system/LinuxContextMenu.h"
#include "platform/system/LinuxDropTarget.h"
#include "platform/system/Trash.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QMimeData>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTransfer;

namespace {
// Every system call and byte comparison in the tests goes through B. That way, names that are not
// valid text still reach the system as their exact bytes, and not as a lossy QString conversion.
QByteArray B(const QString &s) { return NativeNames::Encode(s); }
// Exists uses lstat, so a symbolic link counts as present by itself, whether or not its target
// exists. This lets the tests see whether a link went or stayed, apart from what it points to.
bool Exists(const QString &path)
{
    struct stat st {};
    return ::lstat(B(path).constData(), &st) == 0;
}
// Inode returns 0 for a path lstat cannot reach. Like Exists, it does not follow a final link.
ino_t Inode(const QString &path)
{
    struct stat st {};
    return ::lstat(B(path).constData(), &st) == 0 ? st.st_ino : 0;
}
// Read decodes the contents as UTF-8, so they can be compared with string literals in the
// expectations.
QString Read(const QString &path) { return QString::fromUtf8(TestEnv::ReadFile(path)); }

// XDG_DATA_HOME inside the test's folder while the object lives.
class DataHome {
public:
    // The old value is read before the new one is set, and the destructor writes it back. Anything
    // that runs while the object lives therefore uses a data home under the given folder.
    explicit DataHome(const QString &dir) : m_old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", B(dir)); }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_old); }

private:
    // The XDG_DATA_HOME value from before construction, written back by the destructor.
    QByteArray m_old;
};

// Answers the replace questions from a list and records the names asked.
struct Answers {
    // Answers are handed out front first, one per question. Once the queue is empty, every further
    // question gets raCancel. For example, with {raYes, raNo} the first clash is replaced, the
    // second kept, and a third cancels.
    std::vector<TReplaceAnswer> Queue;
    // Holds the last path component of each target asked about, in order. For "/tmp/x/dst/a.txt"
    // that is "a.txt". An empty list afterwards proves no replace question came up.
    QStringList Asked;
    // The returned callback captures this, so the Answers object must outlive every Transfer call
    // that is given the callback. Each call of the callback pops one queued answer.
    TAskReplace Ask()
    {
        return [this](const QString &target) {
            Asked << target.section(u'/', -1);
            if (Queue.empty()) return raCancel;
            const TReplaceAnswer a = Queue.front();
            Queue.erase(Queue.begin());
            return a;
        };
    }
};
}

// Each test gets a fresh temporary folder. Its data home is <dir>/data, so the home trash is
// <dir>/data/Trash, and <dir>/work holds the files to be trashed.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is cleaned so that paths built from it compare equal to the Path= values
        // written in info files, with no doubled or trailing slash.
        m_dir = QDir::cleanPath(TestEnv::MakeTempDir());
        // Held by a unique_ptr so the environment variable is restored when the fixture is
        // destroyed, after each test.
        m_home = std::make_unique<DataHome>(m_dir + "/data");
        QDir().mkpath(m_dir + "/work");
    }
    QString Trash() const { return m_dir + "/data/Trash"; }
    QString m_dir;
    std::unique_ptr<DataHome> m_home;
};

TEST_F(TrashTest, AnEntryGoesByItsExactNameWithItsInfo)
{
    // A name with a wildcard must name that one file, never its matches.
    TestEnv::WriteFile(m_dir + "/work/a*.jpg", "star");
    TestEnv::WriteFile(m_dir + "/work/ab.jpg", "b");
    // The path is passed as bytes. The checks that follow prove the '*' was not expanded: ab.jpg
    // stays with its content.
    ASSERT_EQ(Trash::MoveToTrash(B(m_dir + "/work/a*.jpg")), S_OK);
    EXPECT_FALSE(Exists(m_dir + "/work/a*.jpg"));
    EXPECT_EQ(Read(m_dir + "/work/ab.jpg"), "b");
    EXPECT_EQ(Read(Trash() + "/files/a*.jpg"), "star");
    // The expected Path= is the absolute path percent-encoded with '/' left as is. The temporary
    // folder is encoded the same way, so it matches whatever characters that folder holds. The '*'
    // appears as %2A.
    const QString info = Read(Trash() + "/info/a*.jpg.trashinfo");
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QString::fromLatin1(B(m_dir).toPercentEncoding("/")) +
                                "/work/a%2A.jpg\nDeletionDate="))
        << info.toStdString();
    // DeletionDate must be local time as YYYY-MM-DDTHH:MM:SS with no zone or fraction, and the
    // info must end with a newline right after it.
    EXPECT_TRUE(info.contains(QRegularExpression("DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$")));
}

TEST_F(TrashTest, SameNamesTakeFreeNamesAndLinksGoThemselves)
{
    QDir().mkpath(m_dir + "/work/target");
    TestEnv::WriteFile(m_dir + "/work/target/kept", "k");
    // x is a symbolic link to the folder target, which holds kept. Trashing x must move the link,
    // not the folder.
    ASSERT_EQ(::symlink(B(m_dir + "/work/target").constData(), B(m_dir + "/work/x").constData()), 0);
    ASSERT_EQ(Trash::MoveToTrash(B(m_dir + "/work/x")), S_OK);
    // A new regular file takes the name x after the link went. files/x is now taken, so the second
    // entry goes under x.2, and each entry gets an info file named after its trash name.
    TestEnv::WriteFile(m_dir + "/work/x", "second");
    ASSERT_EQ(Trash::MoveToTrash(B(m_dir + "/work/x")), S_OK);
    // The link went, not the folder it pointed to.
    EXPECT_EQ(Read(m_dir + "/work/target/kept"), "k");
    EXPECT_TRUE(QFileInfo(Trash() + "/files/x").isSymLink());
    EXPECT_EQ(Read(Trash() + "/files/x.2"), "second");
    EXPECT_TRUE(Exists(Trash() + "/info/x.trashinfo"));
    EXPECT_TRUE(Exists(Trash() + "/info/x.2.trashinfo"));
    // A name that is no text still goes by its bytes; its look-alike stays.
    const QByteArray raw = B(m_dir) + "/work/caf\xe9";
    // open with O_EXCL creates the file directly from its raw bytes, because a QString path cannot
    // hold this name.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A look-alike name with different content. It must still read "text" afterwards, proving only
    // the raw-byte file moved.
    TestEnv::WriteFile(m_dir + "/work/caf\u00e9", "text");
    ASSERT_EQ(Trash::MoveToTrash(raw), S_OK);
    EXPECT_EQ(Read(m_dir + "/work/caf\u00e9"), "text");
    // Exists re-encodes through B, so this checks the raw name only as far as Decode and Encode
    // return the original bytes.
    EXPECT_FALSE(Exists(NativeNames::Decode(raw)));
    // Gone by its bytes: Qt cannot remove a name that is no text.
    const QByteArray trash = B(Trash());
    // Removed by raw bytes so the next test's temporary folder holds no name that QDir cleanup
    // would miss.
    EXPECT_EQ(::unlink((trash + "/files/caf\xe9").constData()), 0);
    EXPECT_EQ(::unlink((trash + "/info/caf\xe9.trashinfo").constData()), 0);
}

TEST_F(TrashTest, LongNamesGoUnderShortenedNamesAndComeBackWithTheirOwn)
{
    // The info file adds ".trashinfo" (10 bytes) to the name; a name of 246
    // bytes or more goes under a shorter one, cut between characters, and
    // comes back by the info's Path=, as a file manager restores it.
    const QString accents = QString(60, QChar(0xE9)); // 120 bytes
    // Byte counts: 245 + 10 = 255 fits, but 246 + 10 = 256 does not. 250 + 5 = 255 bytes is the
    // full name limit. 128 + 120 + 5 = 253 bytes with the accents is the case where the cut can
    // land mid character.
    const QStringList names = {
        QString(245, 'a'),                          // fits as it is
        QString(246, 'a'),
        QString(250, 'b') + ".jpeg",                // 255 bytes
        QString(128, 'c') + accents + "x.png",      // the cut falls inside an accent
        QString(128, 'c') + accents + "y.png",      // shortens to the same start
    };
    for (const QString &name : names) {
        // Each name must itself be a legal file name, so only the added ".trashinfo" pushes it
        // past the limit.
        ASSERT_LE(B(name).size(), 255);
        const QString path = m_dir + "/work/" + name;
        // Each file's content is its own name bytes, so after the restore every file can be
        // matched to the name it should have.
        TestEnv::WriteFile(path, B(name));
        ASSERT_EQ(Trash::MoveToTrash(B(path)), S_OK) << B(name).size();
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_TRUE(Exists(Trash() + "/files/" + names[0]));
    // Hidden is included so that no trash name escapes the count. An equal count shows that the
    // two names which shorten to the same start still got two distinct trash names.
    const QStringList entries = QDir(Trash() + "/files").entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(entries.size(), names.size());
    for (const QString &entry : entries) {
        // Each trash name plus ".trashinfo" must fit in 255 bytes, so its info file can exist.
        EXPECT_LE(B(entry).size() + 10, 255) << entry.toStdString();
        EXPECT_FALSE(entry.contains(QChar::ReplacementCharacter)) << "cut inside a character";
        EXPECT_FALSE(entry.contains(QChar(0xDCC3))) << "cut inside a character";
        // The info file is found by the shortened trash name, but its Path= holds the full
        // original path.
        const QString info = Read(Trash() + "/info/" + entry + ".trashinfo");
        const QRegularExpressionMatch m = QRegularExpression("\nPath=([^\n]*)\n").match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        // Path= is percent-decoded to raw bytes, which give the full original name even though the
        // trash entry is shortened.
        const QByteArray original = QByteArray::fromPercentEncoding(m.captured(1).toLatin1());
        // The original place must be free, so the rename below cannot overwrite anything.
        ASSERT_FALSE(Exists(NativeNames::Decode(original)));
        // The rename uses the raw decoded bytes, so the long original name comes back byte for
        // byte.
        ASSERT_EQ(::rename(B(Trash() + "/files/" + entry).constData(), original.constData()), 0);
    }
    for (const QString &name : names)
        EXPECT_EQ(TestEnv::ReadFile(m_dir + "/work/" + name), B(name)) << "back with its name: " << name.toStdString();
}

TEST_F(TrashTest, WhatCannotGoStaysAndLeavesNoInfo)
{
    // A missing source reports ENOENT wrapped as a result code. A relative path and a path ending
    // in ".." are refused as invalid arguments.
    EXPECT_EQ(Trash::MoveToTrash(B(m_dir + "/work/missing")), HResultFromErrno(ENOENT));
    EXPECT_EQ(Trash::MoveToTrash("relative/name"), E_INVALIDARG);
    EXPECT_EQ(Trash::MoveToTrash(B(m_dir + "/work/..")), E_INVALIDARG);
    TestEnv::WriteFile(m_dir + "/work/closed/f", "f");
    {
        // While ClosedFolder lives, the folder takes no new entries and the move fails. The folder
        // is opened again when the scope ends, so f can be read afterwards.
        ClosedFolder closed(m_dir + "/work/closed");
        ASSERT_TRUE(closed.RefusesNewFiles());
        EXPECT_TRUE(FAILED(Trash::MoveToTrash(B(m_dir + "/work/closed/f"))));
    }
    EXPECT_EQ(Read(m_dir + "/work/closed/f"), "f");
    // After every failure above, no info file may remain. If the info folder was never made,
    // entryList returns an empty list, which also passes.
    EXPECT_EQ(QDir(Trash() + "/info").entryList(QDir::Files | QDir::Hidden), QStringList());
    // A trash that is no folder takes nothing.
    QDir(Trash()).removeRecursively();
    // The trash is removed and files is made a regular file, so the trash cannot be used. The
    // source must then stay where it is.
    TestEnv::WriteFile(Trash() + "/files", "not a folder");
    TestEnv::WriteFile(m_dir + "/work/g", "g");
    EXPECT_TRUE(FAILED(Trash::MoveToTrash(B(m_dir + "/work/g"))));
    EXPECT_EQ(Read(m_dir + "/work/g"), "g");
}

// An entry reached through a linked folder goes where the folder really is:
// to the trash of the volume it lies on (a volume of the test's own) or to
// the home trash, with the info naming its real place, so that it comes
// back by its info as one named directly does. A link itself goes as a link.
TEST_F(TrashTest, ThroughLinkedFoldersEntriesGoToTheTrashOfTheirRealVolume)
{
    ScratchVolume volume(1 << 20);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    // Canonical paths are used so the expected real places match resolved paths even if the
    // temporary or volume folder is itself reached through a link.
    const QString vol = QFileInfo(volume.Path()).canonicalFilePath();
    const QString home = QFileInfo(m_dir).canonicalFilePath();
    // The per-user trash at the top of the scratch volume, named .Trash- followed by the numeric
    // user id.
    const QString volTrash = vol + "/.Trash-" + QString::number(::getuid());
    QDir().mkpath(vol + "/pics/deep");
    QDir().mkpath(home + "/work/real");
    // Creates a symbolic link at the given path holding the given target as is. A relative target
    // is resolved from the folder where the link lies.
    const auto link = [](const QString &target, const QString &at) {
        ASSERT_EQ(::symlink(B(target).constData(), B(at).constData()), 0) << at.toStdString();
    };
    link(vol + "/pics", home + "/work/Photos");                              // home volume to another
    // The target is relative to work, so the link only resolves correctly from where it lies.
    link(QDir(home + "/work").relativeFilePath(vol + "/pics"), home + "/work/rel");
    link("Photos", home + "/work/chain");                                    // a link to a link
    link("pics/deep", vol + "/alias");                                       // within the other volume
    link(home + "/work/real", vol + "/back");                                // back to the home volume
    link("real", home + "/work/inhome");                                     // within the home volume

    // named is the path handed to MoveToTrash, real is where the entry really lies, and onVolume
    // says which trash it must reach.
    struct Case {
        QString named, real;
        bool onVolume;
    };
    // Some cases name paths through m_dir and others through its canonical form. Entries must land
    // in the same trash either way.
    const std::vector<Case> cases = {
        {home + "/work/Photos", vol + "/pics", true},
        {m_dir + "/work/rel", vol + "/pics", true},
        {m_dir + "/work/chain", vol + "/pics", true},
        {m_dir + "/work/Photos/deep", vol + "/pics/deep", true},
        {vol + "/alias", vol + "/pics/deep", true},
        {vol + "/pics", vol + "/pics", true},
        {vol + "/back", home + "/work/real", false},
        {m_dir + "/work/inhome", home + "/work/real", false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        // The index makes each name unique, and the space is part of the name. The content records
        // the path the entry was trashed by, so each trashed file shows which case put it there.
        const QString name = QStringLiteral("s%1 .jpg").arg(i), bytes = c.named + "/" + name;
        TestEnv::WriteFile(c.real + "/" + name, bytes.toUtf8());
        SCOPED_TRACE(bytes.toStdString());
        ASSERT_EQ(Trash::MoveToTrash(B(c.named + "/" + name)), S_OK);
        EXPECT_FALSE(Exists(c.real + "/" + name));
        const QString trash = c.onVolume ? volTrash : Trash();
        EXPECT_EQ(Read(trash + "/files/" + name), bytes);
        const QRegularExpressionMatch m =
            QRegularExpression("\nPath=([^\n]*)\n").match(Read(trash + "/info/" + name + ".trashinfo"));
        ASSERT_TRUE(m.hasMatch());
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(m.captured(1).toLatin1()));
        // A volume trash stores Path= relative to the volume top. For example, <vol>/pics/s0 .jpg
        // becomes "pics/s0 .jpg". The home trash stores the absolute real path.
        EXPECT_EQ(path, c.onVolume ? (c.real + "/" + name).mid(vol.size() + 1) : c.real + "/" + name);
        // Back by its info, as a file manager restores it.
        ASSERT_EQ(::rename(B(trash + "/files/" + name).constData(), B(c.onVolume ? vol + "/" + path : path).constData()), 0);
        EXPECT_EQ(Read(c.real + "/" + name), bytes);
    }
    // Entries in a subfolder of the volume must go to the trash at the volume top, not to one made
    // beside them.
    EXPECT_FALSE(Exists(vol + "/pics/.Trash-" + QString::number(::getuid()))) << "a trash no desktop looks in";

    // Links themselves: each goes to the trash of its own volume, and what
    // it points to stays.
    const std::vector<Case> links = {{home + "/work/Photos", "", false}, {vol + "/alias", "", true}};
    for (const Case &c : links) {
        SCOPED_TRACE(c.named.toStdString());
        ASSERT_EQ(Trash::MoveToTrash(B(c.named)), S_OK);
        const QString name = c.named.section(u'/', -1), trash = c.onVolume ? volTrash : Trash();
        EXPECT_TRUE(QFileInfo(trash + "/files/" + name).isSymLink());
        EXPECT_TRUE(Read(trash + "/info/" + name + ".trashinfo")
                        .contains("\nPath=" + QString::fromLatin1(B(c.onVolume ? name : c.named).toPercentEncoding("/")) + "\n"));
    }
    // Files trashed earlier through these links were put back. Trashing the links themselves must
    // leave them.
    EXPECT_TRUE(Exists(vol + "/pics/s0 .jpg"));
    EXPECT_TRUE(Exists(vol + "/pics/deep/s3 .jpg"));
}

// Each name of the table, and links to such names (one through a folder
// that is itself a link, whose ".." climbs from where the link really lies),
// copied, moved and linked into a folder, then moved to the trash and put
// back from its info: each step reaches the file of its bytes, the others
// and their look-alikes stay as they were, and the info names the file.
TEST(FileTransferNames, EveryNameAndLinkGoesByItsBytes)
{
    const QString dir = QDir::cleanPath(TestEnv::MakeTempDir());
    DataHome home(dir + "/data");
    // HostileNames gives a list of raw byte names ending in ".jpg". Each is decoded only to build
    // paths, and B encodes them back to the same bytes.
    const QList<QByteArray> names = TestEnv::HostileNames(".jpg");
    QDir().mkpath(dir + "/dst");
    QDir().mkpath(dir + "/real/deep/album");
    // Each file's content names its bytes, so any step that reaches the wrong file shows up as
    // wrong content.
    const auto content = [](const QByteArray &name) { return "bytes of " + name; };
    for (const QByteArray &name : names) TestEnv::WriteFile(dir + "/src/" + NativeNames::Decode(name), content(name));
    // Two photos with the same relative tail but different contents. A link resolved from the
    // wrong folder would read the unrelated one.
    TestEnv::WriteFile(dir + "/real/deep/shows/photo.jpg", "the linked photo");
    TestEnv::WriteFile(dir + "/src/shows/photo.jpg", "an unrelated photo");
    // Maps each path in the four watched folders to its contents. Comparing whole snapshots
    // catches any change to a neighbour or look-alike, not just the target.
    const auto snapshot = [&] {
        QMap<QString, QByteArray> files;
        QStringList folders{dir + "/src", dir + "/src/shows", dir + "/real/deep/shows", dir + "/dst"};
        for (const QString &folder : folders)
            for (const QString &name : TestEnv::Entries(folder)) files.insert(folder + u'/' + name, TestEnv::ReadFile(folder + u'/' + name));
        return files;
    };
    // One Answers object serves the whole test. Its Asked list must stay empty (checked at the
    // end), because no step here meets a name that already exists.
    Answers answers;
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QString source = dir + "/src/" + NativeNames::Decode(name), target = dir + "/dst/" + NativeNames::Decode(name);
        // Taken before each name's steps. Each step edits this map exactly as the step should
        // change the disk.
        QMap<QString, QByteArray> expected = snapshot();
        TResult r = Transfer({source}, dir + "/dst", DROPEFFECT_COPY, answers.Ask());
        EXPECT_EQ(r.Transferred, 1);
        EXPECT_EQ(r.Failures, QStringList());
        expected.insert(target, content(name));
        EXPECT_EQ(snapshot(), expected);

        // A copy into its own folder must make a new name beside the target. The test does not
        // assume that name: it finds the one new path, checks its content and removes it.
        r = Transfer({target}, dir + "/dst", DROPEFFECT_COPY, answers.Ask()); // beside itself
        EXPECT_EQ(r.Transferred, 1);
        QMap<QString, QByteArray> now = snapshot();
        ASSERT_EQ(now.size(), expected.size() + 1);
        for (auto it = now.begin(); it != now.end(); ++it)
            if (!expected.contains(it.key())) {
                EXPECT_EQ(it.value(), content(name));
                EXPECT_EQ(::unlink(B(it.key()).constData()), 0);
            }

        // The copy is removed so the move has a free target. After the move, the source key goes
        // while the target keeps the same content.
        ASSERT_EQ(::unlink(B(target).constData()), 0);
        r = Transfer({source}, dir + "/dst", DROPEFFECT_MOVE, answers.Ask());
        EXPECT_EQ(r.Transferred, 1);
        expected.remove(source);
        EXPECT_EQ(snapshot(), expected);

        // A link into src under the same name turns the source path into a symbolic link. That
        // link must hold the target's absolute path as exact bytes.
        r = Transfer({target}, dir + "/src", DROPEFFECT_LINK, answers.Ask());
        EXPECT_EQ(r.Transferred, 1);
        QByteArray linked;
        EXPECT_EQ(RealPaths::ReadLink(B(source), linked), 0);
        EXPECT_EQ(linked, B(target));
        // The link is removed so the source name is free for the final rename back.
        ASSERT_EQ(::unlink(B(source).constData()), 0);

        // To the trash and back, as a file manager puts it back by its info.
        ASSERT_EQ(Trash::MoveToTrash(B(target)), S_OK);
        expected.remove(target);
        EXPECT_EQ(snapshot(), expected);
        // Each earlier name was put back, so exactly one entry is in the trash at this point.
        const QString trash = dir + "/data/Trash";
        const QStringList trashed = TestEnv::Entries(trash + "/files");
        ASSERT_EQ(trashed.size(), 1);
        const QByteArray info = TestEnv::ReadFile(trash + "/info/" + trashed[0] + ".trashinfo");
        // 6 is the length of "\nPath=". The value runs from there to the next newline and is then
        // percent-decoded to raw bytes.
        const qsizetype at = info.indexOf("\nPath=") + 6;
        const QByteArray path = QByteArray::fromPercentEncoding(info.mid(at, info.indexOf('\n', at) - at));
        EXPECT_EQ(path, B(target));
        EXPECT_EQ(TestEnv::ReadFile(trash + "/files/" + trashed[0]), content(name));
        // Put back by its info, then the info is removed and the file renamed to its source. The
        // next name starts from the same layout and an empty trash.
        ASSERT_EQ(::rename(B(trash + "/files/" + trashed[0]).constData(), path.constData()), 0);
        ASSERT_EQ(::unlink(B(trash + "/info/" + trashed[0] + ".trashinfo").constData()), 0);
        ASSERT_EQ(::rename(B(target).constData(), B(source).constData()), 0);
        expected.insert(source, content(name));
        EXPECT_EQ(snapshot(), expected);
    }
    // The links: each goes as a link, holding what it held, and what it
    // points at stays. src/album -> real/deep/album; album/up.jpg ->
    // ../shows/photo.jpg is real/deep/shows/photo.jpg to the system, never
    // src/shows/photo.jpg.
    TestEnv::WriteFile(dir + "/real/deep/shows/photo.jpg", "the linked photo");
    // Written again so both photos hold their known contents before the link cases compare
    // snapshots.
    TestEnv::WriteFile(dir + "/src/shows/photo.jpg", "an unrelated photo");
    // src/album links to real/deep/album, so up.jpg is reached through a folder that is itself a
    // link.
    ASSERT_EQ(::symlink(B(dir + "/real/deep/album").constData(), B(dir + "/src/album").constData()), 0);
    // A relative link. The system resolves "../shows" from real/deep/album, where the link really
    // lies, not from src/album.
    ASSERT_EQ(::symlink("../shows/photo.jpg", B(dir + "/real/deep/album/up.jpg").constData()), 0);
    // A link whose stored target is a raw byte name, not a text name.
    ASSERT_EQ(::symlink("caf\xE9.jpg", B(dir + "/src/to-bytes.jpg").constData()), 0);
    // A link to a link. Copying it must copy chain.jpg itself, not what it leads to.
    ASSERT_EQ(::symlink("to-bytes.jpg", B(dir + "/src/chain.jpg").constData()), 0);
    for (const char *link : {"chain.jpg", "to-bytes.jpg", "album/up.jpg"}) {
        SCOPED_TRACE(link);
        // The target is named after the last component, so album/up.jpg arrives as dst/up.jpg.
        const QString source = dir + "/src/" + link, target = dir + "/dst/" + QString(link).section(u'/', -1);
        QByteArray held;
        ASSERT_EQ(RealPaths::ReadLink(B(source), held), 0);
        const QMap<QString, QByteArray> before = snapshot();
        TResult r = Transfer({source}, dir + "/dst", DROPEFFECT_COPY, answers.Ask());
        EXPECT_EQ(r.Transferred, 1);
        QByteArray copied;
        // The copy must be a link holding exactly the source's stored bytes. A relative target
        // such as "../shows/photo.jpg" is kept relative and is not rewritten or followed.
        EXPECT_EQ(RealPaths::ReadLink(B(target), copied), 0);
        EXPECT_EQ(copied, held);
        ASSERT_EQ(::unlink(B(target).constData()), 0);
        // Trashing the link must leave everything it points to. Only its own snapshot entry may
        // disappear.
        ASSERT_EQ(Trash::MoveToTrash(B(source)), S_OK);
        EXPECT_FALSE(Exists(source));
        QMap<QString, QByteArray> expected = before;
        expected.remove(source);
        EXPECT_EQ(snapshot(), expected) << "only the link went";
    }
    EXPECT_TRUE(answers.Asked.isEmpty());
}

// a.txt exists in both src and dst with different contents, so a.txt gives a clash. dst/empty is a
// free target folder.
class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = QDir::cleanPath(TestEnv::MakeTempDir());
        TestEnv::WriteFile(m_dir + "/src/a.txt", "new a");
        TestEnv::WriteFile(m_dir + "/src/f/inner.txt", "inner");
        TestEnv::WriteFile(m_dir + "/dst/a.txt", "old a");
        QDir().mkpath(m_dir + "/dst/empty");
    }
    QString m_dir;
    // The queue starts empty, so any unexpected question in a test is answered raCancel and shows
    // in Asked.
    Answers m_answers;
};

TEST_F(FileTransferTest, CopyMoveAndLinkIntoAFolder)
{
    ::chmod(B(m_dir + "/src/f/inner.txt").constData(), 0640);
    // Transferred counts top-level items, so the folder f with its file counts as 1.
    TResult r = Transfer({m_dir + "/src/f"}, m_dir + "/dst/empty", DROPEFFECT_COPY, m_answers.Ask());
    EXPECT_EQ(r.Transferred, 1);
    EXPECT_EQ(Read(m_dir + "/dst/empty/f/inner.txt"), "inner");
    EXPECT_EQ(QFileInfo(m_dir + "/dst/empty/f/inner.txt").permissions(), QFileInfo(m_dir + "/src/f/inner.txt").permissions());
    EXPECT_TRUE(Exists(m_dir + "/src/f/inner.txt"));
    // No temporary name is left behind.
    EXPECT_EQ(QDir(m_dir + "/dst/empty/f").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"inner.txt"});

    const ino_t inode = Inode(m_dir + "/src/f");
    r = Transfer({m_dir + "/src/f"}, m_dir + "/dst", DROPEFFECT_MOVE, m_answers.Ask());
    EXPECT_EQ(r.Transferred, 1);
    // An unchanged inode shows the move on one volume was a rename, not a copy followed by a
    // delete.
    EXPECT_EQ(Inode(m_dir + "/dst/f"), inode); // a rename on one volume
    EXPECT_FALSE(Exists(m_dir + "/src/f"));

    // The link made in src holds the absolute path of the file it was made from.
    r = Transfer({m_dir + "/dst/f/inner.txt"}, m_dir + "/src", DROPEFFECT_LINK, m_answers.Ask());
    EXPECT_EQ(QFileInfo(m_dir + "/src/inner.txt").symLinkTarget(), m_dir + "/dst/f/inner.txt");
    EXPECT_TRUE(m_answers.Asked.isEmpty());
}

TEST_F(FileTransferTest, NothingIsReplacedWithoutYes)
{
    // No keeps the old file. Cancel keeps it and sets Cancelled. Only Yes replaces it.
    const struct {
        TReplaceAnswer Answer;
        QString Expected;
        bool Cancelled;
    } cases[] = {{raNo, "old a", false}, {raCancel, "old a", true}, {raYes, "new a", false}};
    for (const auto &c : cases) {
        TestEnv::WriteFile(m_dir + "/dst/a.txt", "old a");
        // One answer per transfer, queued again before the link step because the copy used it up.
        m_answers.Queue = {c.Answer};
        m_answers.Asked.clear();
        for (const uint32_t effect : {DROPEFFECT_COPY, DROPEFFECT_LINK}) {
            // After a Yes, dst/a.txt already holds "new a". A link answered Yes would replace that
            // file with a link, which the isSymLink check rules out, so that pair is not run.
            if (effect == DROPEFFECT_LINK && c.Answer == raYes) continue;
            if (effect == DROPEFFECT_LINK) m_answers.Queue = {c.Answer};
            const TResult r = Transfer({m_dir + "/src/a.txt"}, m_dir + "/dst", effect, m_answers.Ask());
            EXPECT_EQ(Read(m_dir + "/dst/a.txt"), c.Expected) << int(c.Answer) << " effect " << effect;
            EXPECT_FALSE(QFileInfo(m_dir + "/dst/a.txt").isSymLink());
            EXPECT_EQ(r.Cancelled, c.Cancelled);
        }
        EXPECT_EQ(Read(m_dir + "/src/a.txt"), "new a");
        // The first question for a clash names the existing target's file name.
        EXPECT_EQ(m_answers.Asked.first(), "a.txt");
    }
    // After all answers, dst holds only its original entries, with no temporary or extra names.
    EXPECT_EQ(QDir(m_dir + "/dst").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.txt", "empty"}));
}

TEST_F(FileTransferTest, YesToAllAsksOnceAndCancelStopsTheRest)
{
    TestEnv::WriteFile(m_dir + "/src/b.txt", "new b");
    TestEnv::WriteFile(m_dir + "/dst/b.txt", "old b");
    // One raYesToAll answers the a.txt clash. b.txt is then replaced without a question, so Asked
    // holds a.txt only.
    m_answers.Queue = {raYesToAll};
    TResult r = Transfer({m_dir + "/src/a.txt", m_dir + "/src/b.txt"}, m_dir + "/dst", DROPEFFECT_COPY, m_answers.Ask());
    EXPECT_EQ(m_answers.Asked, QStringList{"a.txt"});
    EXPECT_EQ(Read(m_dir + "/dst/b.txt"), "new b");
    EXPECT_EQ(r.Transferred, 2);

    TestEnv::WriteFile(m_dir + "/dst/a.txt", "old a");
    TestEnv::WriteFile(m_dir + "/src/c.txt", "c");
    // Cancel at the first clash stops the whole list. c.txt comes later and has no clash, yet it
    // stays at its source.
    m_answers.Queue = {raCancel};
    r = Transfer({m_dir + "/src/a.txt", m_dir + "/src/c.txt"}, m_dir + "/dst", DROPEFFECT_MOVE, m_answers.Ask());
    EXPECT_TRUE(r.Cancelled);
    EXPECT_FALSE(Exists(m_dir + "/dst/c.txt"));
    EXPECT_TRUE(Exists(m_dir + "/src/c.txt"));
    EXPECT_EQ(Read(m_dir + "/dst/a.txt"), "old a");
}

TEST_F(FileTransferTest, NeverIntoItselfAndCopiesBesideItself)
{
    for (const uint32_t effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE}) {
        // Both the folder itself and a folder inside it are refused as targets. Each attempt is
        // one failure, and nothing is transferred.
        for (const QString &into : {m_dir + "/src/f", m_dir + "/src/f/deeper"}) {
            QDir().mkpath(m_dir + "/src/f/deeper");
            const TResult r = Transfer({m_dir + "/src/f"}, into, effect, m_answers.Ask());
            EXPECT_EQ(r.Transferred, 0);
            EXPECT_EQ(r.Failures.size(), 1);
            EXPECT_FALSE(Exists(into + "/f"));
        }
    }
    EXPECT_EQ(Read(m_dir + "/src/f/inner.txt"), "inner");
    // A move into its own folder does nothing; a copy makes "Copy of".
    TResult r = Transfer({m_dir + "/src/a.txt"}, m_dir + "/src", DROPEFFECT_MOVE, m_answers.Ask());
    EXPECT_TRUE(r.Failures.isEmpty());
    EXPECT_EQ(Read(m_dir + "/src/a.txt"), "new a");
    // Two copies beside the source. The first takes "Copy of a.txt", and the second finds that
    // taken and takes "Copy (2) of a.txt".
    r = Transfer({m_dir + "/src/a.txt"}, m_dir + "/src", DROPEFFECT_COPY, m_answers.Ask());
    r = Transfer({m_dir + "/src/a.txt"}, m_dir + "/src", DROPEFFECT_COPY, m_answers.Ask());
    EXPECT_EQ(Read(m_dir + "/src/Copy of a.txt"), "new a");
    EXPECT_EQ(Read(m_dir + "/src/Copy (2) of a.txt"), "new a");
    EXPECT_TRUE(m_answers.Asked.isEmpty());
}

TEST_F(FileTransferTest, FoldersMergeAskingForEachClash)
{
    TestEnv::WriteFile(m_dir + "/dst/f/inner.txt", "old inner");
    TestEnv::WriteFile(m_dir + "/src/f/other.txt", "other");
    // Yes answers the clash on folder f, which merges the two folders. No answers the clash on
    // inner.txt inside it.
    m_answers.Queue = {raYes, raNo};
    const TResult r = Transfer({m_dir + "/src/f"}, m_dir + "/dst", DROPEFFECT_MOVE, m_answers.Ask());
    // The folder is asked about before the clashing entry inside it.
    EXPECT_EQ(m_answers.Asked, (QStringList{"f", "inner.txt"}));
    EXPECT_EQ(Read(m_dir + "/dst/f/inner.txt"), "old inner");
    EXPECT_EQ(Read(m_dir + "/dst/f/other.txt"), "other");
    // The item answered No stays at its source, with its folder.
    EXPECT_EQ(Read(m_dir + "/src/f/inner.txt"), "inner");
    // other.txt had no clash and moved. A No is no failure, so the failure list stays empty.
    EXPECT_FALSE(Exists(m_dir + "/src/f/other.txt"));
    EXPECT_TRUE(r.Failures.isEmpty());
}

// Moves between the test's folder and a volume of its own: copies, then the
// sources that arrived go.
class AcrossVolumesTest : public FileTransferTest {
protected:
    // An 8 MiB scratch volume. The check that follows makes sure the source and target really lie
    // on different volumes, so moves must copy and delete.
    void SetUp() override
    {
        FileTransferTest::SetUp();
        m_volume = std::make_unique<ScratchVolume>(8 << 20);
        PV_NEED_MACHINE(m_volume->Reason().toStdString());
        ASSERT_FALSE(FileTransfer::SameVolume(Vol(), m_dir));
    }
    // Clipboard contents and recorded prompts are cleared so the next test does not see them.
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        TestEnv::Prompts().Clear();
    }
    QString Vol() const { return m_volume->Path(); }
    std::unique_ptr<ScratchVolume> m_volume;
};

TEST_F(AcrossVolumesTest, WhatArrivedIsMovedAndWhatWasRefusedStaysNamed)
{
    TestEnv::WriteFile(Vol() + "/m/one.txt", "one");
    TestEnv::WriteFile(Vol() + "/m/sub/two.txt", "two");
    // Transferred counts the folder m as one item, and the whole folder goes from the volume once
    // all of it is copied.
    TResult r = Transfer({Vol() + "/m"}, m_dir + "/dst", DROPEFFECT_MOVE, m_answers.Ask());
    EXPECT_EQ(r.Transferred, 1);
    EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join('\n').toStdString();
    EXPECT_EQ(Read(m_dir + "/dst/m/sub/two.txt"), "two");
    EXPECT_FALSE(Exists(Vol() + "/m"));

    // One entry that cannot be copied (a pipe) stays with its folder; the
    // rest of the folder moved, as a merge on one volume moves it.
    TestEnv::WriteFile(Vol() + "/n/one.txt", "one");
    // A named pipe cannot be copied. It gives the one failure, named by its path followed by ": ",
    // and it keeps its folder n on the volume.
    ASSERT_EQ(::mkfifo(B(Vol() + "/n/pipe").constData(), 0600), 0);
    r = Transfer({Vol() + "/n"}, m_dir + "/dst", DROPEFFECT_MOVE, m_answers.Ask());
    ASSERT_EQ(r.Failures.size(), 1);
    EXPECT_TRUE(r.Failures[0].startsWith(Vol() + "/n/pipe: ")) << r.Failures[0].toStdString();
    EXPECT_EQ(Read(m_dir + "/dst/n/one.txt"), "one");
    EXPECT_FALSE(Exists(Vol() + "/n/one.txt"));
    EXPECT_TRUE(Exists(Vol() + "/n/pipe"));

    // Refused items among good ones, both ways: the good ones move, the
    // refused are named and stay.
    for (const bool fromVolume : {true, false}) {
        const QString from = fromVolume ? Vol() : m_dir + "/src", into = fromVolume ? m_dir + "/dst/empty" : Vol();
        TestEnv::WriteFile(from + "/good.txt", "good");
        TestEnv::WriteFile(from + "/g/inner.txt", "inner");
        // In order: "g/.." names no item, into is the target itself, and good.txt and g are good.
        // The failures are listed in input order, and only the two good items count as
        // transferred.
        r = Transfer({from + "/g/..", from + "/good.txt", into, from + "/g"}, into, DROPEFFECT_MOVE, m_answers.Ask());
        EXPECT_EQ(r.Failures.join('\n').toStdString(),
                  (from + "/g/..: the path names no item of its own\n" + into +
                   ": it is the target folder or a folder that holds it")
                      .toStdString())
            << fromVolume;
        EXPECT_EQ(r.Transferred, 2) << fromVolume;
        EXPECT_EQ(Read(into + "/good.txt"), "good") << fromVolume;
        EXPECT_EQ(Read(into + "/g/inner.txt"), "inner") << fromVolume;
        EXPECT_FALSE(Exists(from + "/good.txt")) << fromVolume;
        EXPECT_FALSE(Exists(from + "/g")) << fromVolume;
    }
}

TEST_F(AcrossVolumesTest, ASourceThatCannotGoIsAFailureNamedInTheBox)
{
    // A folder that takes no change (no write permission; for root, the
    // immutable flag) keeps its file, which is named.
    TestEnv::WriteFile(m_dir + "/src/closed/x.txt", "x");
    // Declared outside the block so the result outlives ClosedFolder, which opens the folder again
    // when it ends.
    TResult r;
    {
        ClosedFolder closed(m_dir + "/src/closed");
        ASSERT_TRUE(closed.RefusesNewFiles());
        r = Transfer({m_dir + "/src/closed/x.txt"}, Vol(), DROPEFFECT_MOVE, m_answers.Ask());
    }
    // The copy on the volume arrived, but the source could not be removed. The move counts as a
    // failure naming the source, and the file stays in both places.
    ASSERT_EQ(r.Failures.size(), 1);
    EXPECT_TRUE(r.Failures[0].startsWith(m_dir + "/src/closed/x.txt: ")) << r.Failures[0].toStdString();
    EXPECT_EQ(Read(m_dir + "/src/closed/x.txt"), "x");
    EXPECT_EQ(Read(Vol() + "/x.txt"), "x");

    // A read-only volume, such as a locked camera card: the cut is pasted as
    // a copy, each item chosen is named with the reason, and the clipboard
    // keeps the cut.
    TestEnv::WriteFile(Vol() + "/card/one.jpg", "one");
    TestEnv::WriteFile(Vol() + "/card/sub/two.jpg", "two");
    TestEnv::WriteFile(Vol() + "/single.jpg", "single");
    // Made read-only after the files are written. Cut sources on it can be copied but not removed.
    ASSERT_TRUE(m_volume->MakeReadOnly());
    // setMimeData takes ownership of the object, which is why it is created with new.
    auto *data = new QMimeData;
    data->setData(FileListFormats::UriList(), FileListFormats::EncodeUriList({Vol() + "/card", Vol() + "/single.jpg"}));
    // Marks the clipboard list as a cut, so the paste is a move.
    FileListFormats::SetClipboardDropEffect(*data, DROPEFFECT_MOVE);
    QGuiApplication::clipboard()->setMimeData(data);
    // Answers the message box that lists the items left behind.
    TestEnv::Prompts().Answer(mrOk);
    TLinuxContextMenu paste({m_dir + "/dst"}, TItemIdList::Empty(), {}, false, true);
    // E_FAIL reports that some items failed, even though every item was copied. The message names
    // each source with the system's reason.
    EXPECT_EQ(paste.InvokeCommand(TLinuxContextMenu::kPaste), E_FAIL);
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"These items could not be moved and were left where they are:\n\n" + Vol() +
                          "/card: Read-only file system\n" + Vol() + "/single.jpg: Read-only file system"});
    EXPECT_EQ(Read(m_dir + "/dst/card/sub/two.jpg"), "two");
    EXPECT_EQ(Read(m_dir + "/dst/single.jpg"), "single");
    EXPECT_EQ(Read(Vol() + "/card/sub/two.jpg"), "two");
    EXPECT_EQ(Read(Vol() + "/single.jpg"), "single");
    // The clipboard still holds the cut list, so the same items can be pasted again.
    const QMimeData *kept = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(FileListFormats::ClipboardFiles(*kept), QStringList({Vol() + "/card", Vol() + "/single.jpg"}));
}

TEST(FileTransfer, DropEffectFromKeysVolumeAndWhatTheDataAllows)
{
    // With no keys: move on one volume, copy across volumes. Ctrl forces copy, Shift forces move,
    // and both together force link. The result is always limited to the allowed effects. A forced
    // effect that is not allowed gives NONE, and when only link is allowed, link is chosen even
    // across volumes.
    constexpr uint32_t all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const struct {
        uint32_t Allowed, Keys;
        bool SameVolume;
        uint32_t Expected;
    } cases[] = {
        {all, 0, true, DROPEFFECT_MOVE},
        {all, 0, false, DROPEFFECT_COPY},
        {all, MK_CONTROL, true, DROPEFFECT_COPY},
        {all, MK_SHIFT, false, DROPEFFECT_MOVE},
        {all, MK_CONTROL | MK_SHIFT, true, DROPEFFECT_LINK},
        {DROPEFFECT_COPY, 0, true, DROPEFFECT_COPY}, // copy-only items land as copy at most
        {DROPEFFECT_COPY, MK_SHIFT, true, DROPEFFECT_NONE},
        {DROPEFFECT_LINK, 0, false, DROPEFFECT_LINK},
        {0, 0, true, DROPEFFECT_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DropEffectFor(c.Allowed, c.Keys, c.SameVolume), c.Expected) << c.Allowed << " keys " << c.Keys;
}

TEST_F(FileTransferTest, AFolderTakesDropsOfFilesButNotOfItself)
{
    constexpr uint32_t all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    QMimeData data;
    data.setData(FileListFormats::UriList(), FileListFormats::EncodeUriList({m_dir + "/src/f"}));
    // Three targets: an empty folder, the dragged folder itself, and the folder that already holds
    // it.
    TLinuxDropTarget into(m_dir + "/dst/empty"), itself(m_dir + "/src/f"), own(m_dir + "/src");
    uint32_t effect = all;
    // With no keys, the drag offers a move because all folders lie on one volume. DragOver with
    // Ctrl then changes it to copy.
    EXPECT_EQ(into.DragEnter(&data, 0, {}, effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    effect = all;
    into.DragOver(MK_CONTROL, {}, effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    effect = all;
    // A drop onto the dragged folder itself is refused even when Ctrl asks for a copy.
    itself.DragEnter(&data, MK_CONTROL, {}, effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = all;
    own.DragEnter(&data, 0, {}, effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "a move into its own folder";

    // A right-button drop asks; the chosen effect is done.
    uint32_t offered = 0;
    // The chooser is given the allowed effects and answers link. It is reset right after, so later
    // drops are not routed through this lambda.
    DropChoice::SetChooser([&](uint32_t allowed, uint32_t) {
        offered = allowed;
        return DROPEFFECT_LINK;
    });
    effect = all;
    // A right-button drop takes the effect from the chooser, and all three effects are offered.
    EXPECT_EQ(into.Drop(&data, MK_RBUTTON, {}, effect), S_OK);
    DropChoice::SetChooser({});
    EXPECT_EQ(offered, all);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    EXPECT_TRUE(QFileInfo(m_dir + "/dst/empty/f").isSymLink());
    // Ctrl: copied, the source stays.
    effect = all;
    TLinuxDropTarget dst(m_dir + "/dst");
    // dst holds no f, so the Ctrl drop copies without a question.
    dst.Drop(&data, MK_CONTROL, {}, effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(Read(m_dir + "/dst/f/inner.txt"), "inner");
    EXPECT_TRUE(Exists(m_dir + "/src/f/inner.txt"));
}

// A list of files from another program names the target, its parents or no
// item of its own: the transfer leaves everything outside the target alone
// and says why for each such item.
class OutsideTheTargetTest : public FileTransferTest {
protected:
    void SetUp() override
    {
        // Adds src/sub, so "sub/.." can name src, and dst/inner as the target. dst is then a
        // folder that holds the target.
        FileTransferTest::SetUp();
        TestEnv::WriteFile(m_dir + "/src/sub/s.txt", "s");
        TestEnv::WriteFile(m_dir + "/dst/inner/i.txt", "i");
        // Prompts are cleared so each test sees only the message boxes it caused itself.
        TestEnv::Prompts().Clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        TestEnv::Prompts().Clear();
    }
    // Everything outside dst/inner as it was, the sources where they were.
    void ExpectOutsideUnchanged()
    {
        // dst must keep its old a.txt and exactly its three entries, the target its one file, and
        // the sources their contents.
        EXPECT_EQ(Read(m_dir + "/dst/a.txt"), "old a");
        EXPECT_EQ(QDir(m_dir + "/dst").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"a.txt", "empty", "inner"}));
        EXPECT_EQ(Read(m_dir + "/dst/inner/i.txt"), "i");
        EXPECT_EQ(Read(m_dir + "/src/a.txt"), "new a");
        EXPECT_EQ(Read(m_dir + "/src/sub/s.txt"), "s");
        // Only dst and src may lie at the top of the test folder, so nothing was moved or copied
        // beside them.
        EXPECT_EQ(QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{"dst", "src"}));
    }
    // The folder every transfer in these tests aims at.
    QString Target() const { return m_dir + "/dst/inner"; }
};

TEST_F(OutsideTheTargetTest, PathsWithoutANameOrHoldingTheTargetAreRefused)
{
    const struct {
        QString Source, Reason;
    } cases[] = {
        {m_dir + "/src/sub/..", "the path names no item of its own"},
        {m_dir + "/src/.", "the path names no item of its own"},
        {m_dir + "/src/", "the path names no item of its own"},
        {"/", "the path names no item of its own"},
        {m_dir + "/dst/inner", "it is the target folder or a folder that holds it"},
        {m_dir + "/dst", "it is the target folder or a folder that holds it"},
        {m_dir, "it is the target folder or a folder that holds it"},
    };
    for (const uint32_t effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE}) {
        QStringList sources, expected;
        for (const auto &c : cases) {
            sources << c.Source;
            expected << c.Source + ": " + c.Reason;
        }
        // raYesToAll is queued but must never be taken: Asked stays empty, so every source was
        // refused before any clash check.
        m_answers.Queue = {raYesToAll};
        const TResult r = Transfer(sources, Target(), effect, m_answers.Ask());
        EXPECT_EQ(r.Transferred, 0) << effect;
        // One failure per source, in input order, each as "path: reason".
        EXPECT_EQ(r.Failures, expected) << effect;
        EXPECT_TRUE(m_answers.Asked.isEmpty()) << "nothing came near a replace";
        EXPECT_EQ(QDir(Target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"i.txt"});
        ExpectOutsideUnchanged();
    }
}

TEST_F(OutsideTheTargetTest, APasteOfCraftedUrlsTakesOnlyWhatTheyName)
{
    // As a file manager puts it on the clipboard; "sub/.." names src itself.
    const QByteArray w = FileListFormats::FileUrl(m_dir);
    for (const char *mark : {"copy", "cut"}) {
        auto *data = new QMimeData;
        // The first line marks copy or cut, and each later line is one URL. Only "sub/.." names an
        // item that may be taken, namely src. The others name the target, folders that hold it, or
        // the root.
        data->setData(FileListFormats::GnomeCopiedFiles(),
                      mark + ("\n" + w + "/src/sub/..\n" + w + "/dst/inner/.\n" + w + "/dst/inner/..\n" + w + "/%2E%2E/..\nfile:///"));
        QGuiApplication::clipboard()->setMimeData(data);
        TestEnv::Prompts().Answer(mrOk);
        TLinuxContextMenu paste({Target()}, TItemIdList::Empty(), {}, false, true);
        // E_FAIL because some entries were refused, yet src still arrived whole under the target.
        EXPECT_EQ(paste.InvokeCommand(TLinuxContextMenu::kPaste), E_FAIL) << mark;
        // src arrived whole under its own name; nothing else moved or changed.
        EXPECT_EQ(Read(Target() + "/src/sub/s.txt"), "s") << mark;
        EXPECT_EQ(Read(Target() + "/src/a.txt"), "new a") << mark;
        EXPECT_EQ(Read(m_dir + "/dst/a.txt"), "old a") << mark;
        EXPECT_EQ(Read(Target() + "/i.txt"), "i") << mark;
        // All refusals are collected into a single message box.
        ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1) << mark;
        const QString text = TestEnv::Prompts().Texts()[0];
        EXPECT_TRUE(text.contains(Target() + ": it is the target folder or a folder that holds it")) << text.toStdString();
        EXPECT_TRUE(text.contains(m_dir + "/dst: it is the target folder or a folder that holds it")) << text.toStdString();
        EXPECT_TRUE(text.contains("\n/: the path names no item of its own")) << text.toStdString();
        TestEnv::Prompts().Clear();
        // The pasted src is removed. After a cut, src is gone from its place, so its files are
        // written back before the outside is checked.
        QDir(Target() + "/src").removeRecursively();
        if (QByteArray(mark) == "cut") {
            EXPECT_FALSE(Exists(m_dir + "/src")) << "a cut moves what the list names";
            TestEnv::WriteFile(m_dir + "/src/a.txt", "new a");
            TestEnv::WriteFile(m_dir + "/src/f/inner.txt", "inner");
            TestEnv::WriteFile(m_dir + "/src/sub/s.txt", "s");
        }
        ExpectOutsideUnchanged();
    }
}

TEST_F(OutsideTheTargetTest, ADropOfCraftedUrlsTakesOnlyWhatTheyName)
{
    constexpr uint32_t all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const QByteArray w = FileListFormats::FileUrl(m_dir);
    TLinuxDropTarget target(Target());
    // Ctrl forces copy and Shift forces move, so both transfer kinds meet the crafted lists.
    for (const uint32_t keys : {uint32_t(MK_CONTROL), uint32_t(MK_SHIFT)}) {
        // With the target or a parent among the items, the drop is refused whole.
        for (const QByteArray &bad : {w + "/dst/inner/.", w + "/dst/inner/..", w + "/%2e%2e/..", QByteArray("file:///")}) {
            QMimeData data;
            data.setData(FileListFormats::UriList(), w + "/src/sub/..\r\n" + bad + "\r\n");
            uint32_t effect = all;
            target.DragEnter(&data, keys, {}, effect);
            EXPECT_EQ(effect, DROPEFFECT_NONE) << bad.constData();
            effect = all;
            EXPECT_EQ(target.Drop(&data, keys, {}, effect), S_OK);
            EXPECT_EQ(effect, DROPEFFECT_NONE) << bad.constData();
            EXPECT_FALSE(Exists(Target() + "/src")) << bad.constData();
            ExpectOutsideUnchanged();
        }
        // "sub/.." alone names src: copied (Ctrl) or moved (Shift) as src.
        QMimeData data;
        data.setData(FileListFormats::UriList(), w + "/src/sub/..\r\n");
        uint32_t effect = all;
        // Alone, "sub/.." names src, and the effect follows the keys.
        target.Drop(&data, keys, {}, effect);
        EXPECT_EQ(effect, keys == MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
        EXPECT_EQ(Read(Target() + "/src/sub/s.txt"), "s");
        EXPECT_EQ(Read(m_dir + "/dst/a.txt"), "old a");
        // After a Shift move, src is renamed back to its place, so the removal below finds
        // nothing. After a Ctrl copy, the removal deletes the copy.
        if (keys == MK_SHIFT) QDir().rename(Target() + "/src", m_dir + "/src");
        QDir(Target() + "/src").removeRecursively();
        ExpectOutsideUnchanged();
    }
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty());
}

TEST_F(FileTransferTest, AFolderCopyKeepsTheSourcesMode)
{
    TestEnv::WriteFile(m_dir + "/src/ro/sub/x.txt", "x");
    ::chmod(B(m_dir + "/src/ro/sub").constData(), 0555);
    ::chmod(B(m_dir + "/src/ro").constData(), 0550);
    const TResult r = Transfer({m_dir + "/src/ro"}, m_dir + "/dst", DROPEFFECT_COPY, m_answers.Ask());
    EXPECT_EQ(r.Transferred, 1);
    EXPECT_EQ(Read(m_dir + "/dst/ro/sub/x.txt"), "x");
    struct stat st {};
    ASSERT_EQ(::stat(B(m_dir + "/dst/ro").constData(), &st), 0);
    // The mask keeps the permission and special bits and drops the file type bits.
    EXPECT_EQ(st.st_mode & 07777, 0550u);
    ASSERT_EQ(::stat(B(m_dir + "/dst/ro/sub").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0555u);
    // Opened again so the test folder can go.
    for (const QString &f : {m_dir + "/src/ro", m_dir + "/src/ro/sub", m_dir + "/dst/ro", m_dir + "/dst/ro/sub"})
        ::chmod(B(f).constData(), 0755);
}
