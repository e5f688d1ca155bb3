// A file kept under a second name while a writer replaces it (in a folder
// whose names the program gives, as a publishing run's): put back as the
// very file it was (a link as a link, a file of gigabytes without a byte
// read), or let go once the replacement stands; a second name that no longer
// names the kept file is never removed, and nothing is kept where there is
// nothing a writer replaces.
#include "platform/base/AtomicFile.h"
#include "platform/base/KeptName.h"
#include "platform/base/OwnNames.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t InodeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}

TEST(KeptName, TheReplacedFileComesBackAsItWasOrGoes)
{
    struct TCase {
        const char *Name;
        // Makes what lies at the name; a file elsewhere that must not change
        // (or none).
        std::function<QString(const QString &path)> Make;
    };
    const TCase cases[] = {
        {"a small file",
         [](const QString &path) {
             TestEnv::WriteFile(path, "earlier bytes");
             return QString();
         }},
        {"a sparse file of 6 GB",
         [](const QString &path) {
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(6) << 30));
             return QString();
         }},
        {"a link to a file elsewhere",
         [](const QString &path) {
             const QString elsewhere = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/elsewhere", "its bytes");
             EXPECT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()), 0);
             return elsewhere;
         }},
        {"a file with a second name elsewhere",
         [](const QString &path) {
             const QString elsewhere = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/elsewhere", "its bytes");
             EXPECT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()), 0);
             return elsewhere;
         }},
    };
    enum TEnd { kPutBack, kLetGo, kPutBackUnreplaced };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TEnd end : {kPutBack, kLetGo, kPutBackUnreplaced}) {
            SCOPED_TRACE(int(end));
            const QString dir = TestEnv::MakeTempDir();
            const QString path = dir + "/Slide001.JPG";
            // As a publishing run's folder: a link there is replaced, not
            // followed.
            const TOwnNames own(dir);
            const QString elsewhere = c.Make(path);
            const ino_t earlier = InodeOf(path);
            TKeptName kept;
            ASSERT_EQ(kept.Keep(path), TKeptName::kKept);
            EXPECT_EQ(Entries(dir).size(), 2) << Entries(dir).join(' ').toStdString();
            if (end != kPutBackUnreplaced) {
                AtomicFile::Write(path, "the new bytes");
                ASSERT_NE(InodeOf(path), earlier);
            }
            if (end == kLetGo) {
                kept.LetGo();
                EXPECT_EQ(TestEnv::ReadFile(path), "the new bytes");
            } else {
                EXPECT_TRUE(kept.PutBack());
                EXPECT_EQ(InodeOf(path), earlier);
            }
            EXPECT_FALSE(kept.Holds());
            EXPECT_EQ(Entries(dir), QStringList{"Slide001.JPG"});
            if (!elsewhere.isEmpty()) {
                EXPECT_EQ(TestEnv::ReadFile(elsewhere), "its bytes");
            }
        }
    }
}

TEST(KeptName, NothingIsKeptWhereNothingIsReplacedAndNoOtherFileIsRemoved)
{
    const QString dir = TestEnv::MakeTempDir();
    TKeptName kept;
    EXPECT_EQ(kept.Keep(dir + "/none"), TKeptName::kNothingThere);
    QDir().mkpath(dir + "/folder");
    EXPECT_EQ(kept.Keep(dir + "/folder"), TKeptName::kNothingThere);
    EXPECT_FALSE(kept.Holds());
    EXPECT_EQ(Entries(dir), QStringList{"folder"});

    // The second name replaced by another file meanwhile: that file is not
    // the kept one, and stays whatever happens next.
    const QString path = TestEnv::WriteFile(dir + "/page.html", "earlier");
    for (const bool putBack : {true, false}) {
        ASSERT_EQ(kept.Keep(path), TKeptName::kKept);
        QStringList aside = Entries(dir).filter(".~kept.");
        ASSERT_EQ(aside.size(), 1);
        const QString other = TestEnv::WriteFile(dir + "/other", "not the kept file");
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(dir + "/" + aside[0]).constData()), 0);
        if (putBack) EXPECT_FALSE(kept.PutBack());
        else kept.LetGo();
        EXPECT_EQ(TestEnv::ReadFile(dir + "/" + aside[0]), "not the kept file");
        EXPECT_EQ(TestEnv::ReadFile(path), "earlier");
        QFile::remove(dir + "/" + aside[0]);
    }
}
