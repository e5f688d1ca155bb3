// A file as it was read, against what other programs do to its name since.
#include "platform/base/FileSnapshot.h"
#include "tests/support/TestEnv.h"

#include "platform/base/NativeNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using TChange = TFileSnapshot::TChange;

// Writes bytes into the file itself (same inode), leaving its time as given.
void Overwrite(const QString &path, const QByteArray &bytes, const QDateTime &time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    file.write(bytes);
    if (time.isValid()) file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

TEST(FileSnapshot, TellsWhatBecameOfTheFileRead)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString path = dir + "/a.jpg", other = dir + "/b.jpg", twin = dir + "/twin.jpg";
    const QByteArray bytes = QByteArray("the first photo's bytes, ") + QByteArray(3000, 'a');
    struct Case {
        const char *what;
        std::function<void()> change;
        TChange expected;
    };
    const Case cases[] = {
        {"untouched", [] {}, TChange::None},
        {"a link to another photo made in its place",
         [&] {
             QFile::remove(path);
             QFile::link(other, path);
         },
         TChange::Link},
        {"a link to an exact copy of it made in its place",
         [&] {
             QFile::copy(path, twin);
             QFile::remove(path);
             QFile::link(twin, path);
         },
         TChange::Link},
        {"another photo copied over it", [&] { Overwrite(path, TestEnv::ReadFile(other), QDateTime()); }, TChange::Changed},
        {"one byte changed, same size and time",
         [&] {
             QByteArray changed = bytes;
             changed[2000] = 'b';
             Overwrite(path, changed, QFileInfo(path).lastModified());
         },
         TChange::Changed},
        {"an exact copy, same time, renamed over it",
         [&] {
             QFile::copy(path, twin);
             QFile(twin).setFileTime(QFileInfo(path).lastModified(), QFileDevice::FileModificationTime);
             QFile::remove(path);
             QFile::rename(twin, path);
         },
         TChange::Replaced},
        {"removed", [&] { QFile::remove(path); }, TChange::Gone},
        {"made a folder", [&] { QFile::remove(path); QDir().mkdir(path); }, TChange::Gone},
    };
    for (const Case &c : cases) {
        QDir(path).removeRecursively();
        QFile::remove(path);
        QFile::remove(twin);
        TestEnv::WriteFile(other, QByteArray("the second photo") + QByteArray(3009, 'b'));
        TestEnv::WriteFile(path, bytes);
        const TFileSnapshot read = TFileSnapshot::Of(path, TestEnv::ReadFile(path));
        c.change();
        EXPECT_EQ(int(read.Change()), int(c.expected)) << c.what;
        EXPECT_EQ(read.Changed(), c.expected != TChange::None) << c.what;
    }
    // A link the name was when read stands while it leads to the same file.
    QDir(path).removeRecursively();
    TestEnv::WriteFile(twin, bytes);
    ASSERT_TRUE(QFile::link(twin, path));
    const TFileSnapshot link = TFileSnapshot::Of(path, bytes);
    EXPECT_FALSE(link.Changed());
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(other, path));
    EXPECT_EQ(link.Change(), TChange::Link);
    EXPECT_EQ(link.LinkTargetNow(), other);
    // What is no file is never the file read.
    EXPECT_EQ(TFileSnapshot::Of(dir, QByteArray()).Change(), TChange::Gone);
    EXPECT_EQ(TFileSnapshot().Change(), TChange::Gone);
}

// A name is its bytes: the snapshot is of the file the name holds, whatever
// text those bytes make, and another file whose name looks alike is another.
TEST(FileSnapshot, EveryNameIsTheFileOfItsBytes)
{
    const QString dir = TestEnv::MakeTempDir();
    for (const QByteArray &raw : TestEnv::HostileNames(".jpg")) {
        const QString path = dir + u'/' + NativeNames::Decode(raw);
        const QByteArray bytes = "the photo named " + raw.toHex();
        TestEnv::WriteFile(path, bytes);
        const TFileSnapshot read = TFileSnapshot::Of(path, bytes);
        EXPECT_EQ(read.Change(), TChange::None) << raw.toHex().constData();
        TestEnv::WriteFile(path, bytes + "and more");
        EXPECT_EQ(read.Change(), TChange::Changed) << raw.toHex().constData();
        ASSERT_EQ(::unlink((NativeNames::Encode(dir) + '/' + raw).constData()), 0);
        EXPECT_EQ(read.Change(), TChange::Gone) << raw.toHex().constData();
    }
}
