// A publishing run writes only into its destination, and deletes nothing of
// the user's there: a link found at a name the run makes (planted there, or
// left by the user) is replaced by the run's file, never written through,
// whatever it leads to: a file up "..", a file by its absolute path, a name
// that is no text, a chain of links, a folder, nothing yet; nor is a hard link
// there written through. Files of the user's that look like a writer's temp
// files stay.
#include "platform/base/NativeNames.h"
#include "tests/Src/Editor/System/ExtraObjects/OutputFixture.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/FolderListing.h"
#include "tests/support/TempLookAlikes.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace OutputFixture;
using FolderListing::Listing;
using FolderListing::Shown;

namespace {

// The kinds of link, each made at a name of the destination: what it leads
// to is made in the folder "outside" beside it first (the number tells the
// names apart); the link's target as written in it.
struct TLinkKind {
    const char *Name;
    QByteArray (*Plant)(const QByteArray &parent, int number);
};

void MakeFile(const QByteArray &path, const QByteArray &bytes)
{
    TestEnv::WriteFile(NativeNames::Decode(path), bytes);
}

const TLinkKind kLinks[] = {
    {"up",
     [](const QByteArray &parent, int n) {
         MakeFile(parent + "/outside/" + QByteArray::number(n) + ".up", "outside " + QByteArray::number(n));
         return "../outside/" + QByteArray::number(n) + ".up";
     }},
    {"absolute",
     [](const QByteArray &parent, int n) {
         MakeFile(parent + "/outside/" + QByteArray::number(n) + ".abs", "outside " + QByteArray::number(n));
         return parent + "/outside/" + QByteArray::number(n) + ".abs";
     }},
    {"no text",
     [](const QByteArray &parent, int n) {
         MakeFile(parent + "/outside/caf\xE9" + QByteArray::number(n), "outside " + QByteArray::number(n));
         return "../outside/caf\xE9" + QByteArray::number(n);
     }},
    {"chain",
     [](const QByteArray &parent, int n) {
         const QByteArray end = QByteArray::number(n) + ".end";
         MakeFile(parent + "/outside/" + end, "outside " + QByteArray::number(n));
         ::symlink(end.constData(), (parent + "/outside/" + QByteArray::number(n) + ".hop").constData());
         return "../outside/" + QByteArray::number(n) + ".hop";
     }},
    {"folder",
     [](const QByteArray &parent, int) {
         MakeFile(parent + "/outside/folder/inside.jpg", "a photo in a folder");
         return QByteArray("../outside/folder");
     }},
    {"to nothing", [](const QByteArray &, int n) { return "../outside/" + QByteArray::number(n) + ".new"; }},
};
constexpr int kLinkKinds = int(sizeof kLinks / sizeof kLinks[0]);

// The lock a run holds in its destination while it writes: a name it makes
// too, gone when the run ends.
const QByteArray kLockName = ".pictavio-publishing.lock";

}

TEST(OutputVisitor, ALinkAtANameTheRunMakesIsReplacedAndNothingOutsideIsWritten)
{
    InstallFakeReplayer();
    InstallStub(PV_EXTRACTOR);
    const NavigatorPictures navigator;
    const Fixture f = MakeFixture();
    bool first = true;
    for (const TPublishKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        // The names a run makes, from a run into an empty folder.
        const QString clean = TestEnv::MakeTempDir() + "/clean";
        ASSERT_EQ(Publish(f.project, clean, kind.Options).result, "true");
        const Listing made = FolderListing::Of(NativeNames::Encode(clean));
        ASSERT_FALSE(made.empty());
        QList<QByteArray> names{kLockName};
        for (const auto &[name, bytes] : made) names << name;
        // Every kind of link at every name of the first kind's run; in the
        // others every kind of link at some name.
        const int count = int(names.size());
        const int runs = first ? kLinkKinds : (kLinkKinds + count - 1) / count;
        const int step = first ? 1 : count;
        first = false;
        for (int run = 0; run < runs; ++run) {
            const QByteArray parent = NativeNames::Encode(TestEnv::MakeTempDir());
            ASSERT_EQ(::mkdir((parent + "/outside").constData(), 0755), 0);
            ASSERT_EQ(::mkdir((parent + "/dest").constData(), 0755), 0);
            QStringList planted;
            for (int i = 0; i < names.size(); ++i) {
                const TLinkKind &link = kLinks[(i + run * step) % kLinkKinds];
                const QByteArray target = link.Plant(parent, i);
                ASSERT_EQ(::symlink(target.constData(), (parent + "/dest/" + names[i]).constData()), 0);
                planted << QString::fromUtf8(names[i]) + " (" + link.Name + ")";
            }
            SCOPED_TRACE(planted.join(", ").toStdString());
            const Listing outside = FolderListing::Of(parent + "/outside");
            const Published r = Publish(f.project, NativeNames::Decode(parent + "/dest"), kind.Options);
            EXPECT_EQ(r.result, "true") << r.boxes.join('\n').toStdString();
            const Listing outsideAfter = FolderListing::Of(parent + "/outside");
            EXPECT_TRUE(outsideAfter == outside) << "written outside the destination:\n" << Shown(outsideAfter);
            // The run's own files took the links' places, as in an empty
            // folder.
            const Listing written = FolderListing::Of(parent + "/dest");
            EXPECT_TRUE(written == made) << "written:\n" << Shown(written) << "in an empty folder:\n" << Shown(made);
        }
    }

    // A destination that takes no new file (only its files can be written,
    // in place): a link there cannot be replaced, and the run fails without
    // writing where it leads.
    const QByteArray parent = NativeNames::Encode(TestEnv::MakeTempDir());
    const QString dest = NativeNames::Decode(parent + "/dest");
    ASSERT_EQ(Publish(f.project, dest, {}).result, "true");
    MakeFile(parent + "/outside/photo.jpg", "the user's photo");
    ASSERT_EQ(::unlink((parent + "/dest/Slide002.JPG").constData()), 0);
    ASSERT_EQ(::symlink("../outside/photo.jpg", (parent + "/dest/Slide002.JPG").constData()), 0);
    const Listing outside = FolderListing::Of(parent + "/outside");
    {
        const ClosedFolder closed(dest);
        ASSERT_TRUE(closed.RefusesNewFiles());
        const Published r = Publish(f.project, dest, {});
        EXPECT_EQ(r.result, "false");
        ASSERT_EQ(r.boxes.size(), 1);
        EXPECT_TRUE(r.boxes[0].contains("Slide show output failed") && r.boxes[0].contains("Slide002.JPG"))
            << r.boxes[0].toStdString();
    }
    EXPECT_TRUE(FolderListing::Of(parent + "/outside") == outside) << Shown(FolderListing::Of(parent + "/outside"));
    EXPECT_EQ(FolderListing::Of(parent + "/dest")["Slide002.JPG"], "-> ../outside/photo.jpg");
}

// Beside the files a run writes, the user's files whose names look like a
// writer's temp files (the process numbers in them run nothing) stay.
TEST(OutputVisitor, UsersFilesThatLookLikeTempFilesStayInTheDestination)
{
    InstallFakeReplayer();
    InstallStub(PV_EXTRACTOR);
    const NavigatorPictures navigator;
    const Fixture f = MakeFixture();
    const Listing lookAlikes = TempLookAlikes::Files({"AUTOSHOW.QVP", "Slide002.JPG", "show.run", "index.html"});
    for (const TPublishKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        const QByteArray dest = NativeNames::Encode(TestEnv::MakeTempDir());
        for (const auto &[name, bytes] : lookAlikes) MakeFile(dest + '/' + name, bytes);
        ASSERT_EQ(Publish(f.project, NativeNames::Decode(dest), kind.Options).result, "true");
        const Listing left = TempLookAlikes::Kept(FolderListing::Of(dest), lookAlikes);
        EXPECT_TRUE(left == lookAlikes) << Shown(left);
    }
}

// A hard link at a name the run makes (the user's notes linked into the
// show's folder under a name of the show): where the destination takes a
// new file, the run's file takes the name's place; where it takes none
// (only its files can be written, in place), the run fails naming the file,
// since in place it would write the show into the notes. The notes keep
// their bytes and mode either way. Beside them the ordinary work: a publish
// into an empty folder, again into the same folder, and again into it closed.
TEST(OutputVisitor, AHardLinkAtANameTheRunMakesIsNeverWrittenThrough)
{
    InstallFakeReplayer();
    InstallStub(PV_EXTRACTOR);
    const NavigatorPictures navigator;
    const Fixture f = MakeFixture();
    bool first = true;
    for (const TPublishKind &kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        const QByteArray parent = NativeNames::Encode(TestEnv::MakeTempDir());
        ASSERT_EQ(::mkdir((parent + "/outside").constData(), 0755), 0);
        const QString dest = NativeNames::Decode(parent + "/dest");
        ASSERT_EQ(Publish(f.project, dest, kind.Options).result, "true");
        const Listing made = FolderListing::Of(parent + "/dest");
        ASSERT_FALSE(made.empty());
        {
            SCOPED_TRACE("published again");
            const Published again = Publish(f.project, dest, kind.Options);
            EXPECT_EQ(again.result, "true") << again.boxes.join('\n').toStdString();
            EXPECT_TRUE(FolderListing::Of(parent + "/dest") == made) << Shown(FolderListing::Of(parent + "/dest"));
        }
        // A single-file show is packed in a new file beside the package:
        // a folder that takes none takes no package.
        const bool inPlace = !kind.Options.contains("--single-file");
        if (inPlace) {
            SCOPED_TRACE("published again into the folder closed");
            const ClosedFolder closed(dest);
            ASSERT_TRUE(closed.RefusesNewFiles());
            const Published again = Publish(f.project, dest, kind.Options);
            EXPECT_EQ(again.result, "true") << again.boxes.join('\n').toStdString();
        }
        EXPECT_TRUE(FolderListing::Of(parent + "/dest") == made) << Shown(FolderListing::Of(parent + "/dest"));
        // Every name of the first kind's run; a few of every other's.
        QList<QByteArray> names;
        for (const auto &[name, bytes] : made)
            if (!name.contains('/')) names << name;
        if (!first) names = {names.front(), names[names.size() / 2], names.back()};
        first = false;
        for (const QByteArray &name : names) {
            for (const bool closing : {false, true}) {
                if (closing && !inPlace) continue;
                SCOPED_TRACE(name.toStdString() + (closing ? " in a closed folder" : " in an open folder"));
                const QByteArray notes = parent + "/outside/notes.txt";
                MakeFile(notes, "the user's notes");
                ASSERT_EQ(::chmod(notes.constData(), 0600), 0);
                ASSERT_EQ(::unlink((parent + "/dest/" + name).constData()), 0);
                ASSERT_EQ(::link(notes.constData(), (parent + "/dest/" + name).constData()), 0);
                Published r;
                {
                    std::optional<ClosedFolder> closed;
                    if (closing) {
                        closed.emplace(dest);
                        ASSERT_TRUE(closed->RefusesNewFiles());
                    }
                    r = Publish(f.project, dest, kind.Options);
                }
                struct stat st {};
                ASSERT_EQ(::stat(notes.constData(), &st), 0);
                EXPECT_EQ(TestEnv::ReadFile(NativeNames::Decode(notes)), "the user's notes");
                EXPECT_EQ(st.st_mode & 07777, 0600u);
                if (!closing) {
                    EXPECT_EQ(r.result, "true") << r.boxes.join('\n').toStdString();
                    EXPECT_EQ(st.st_nlink, 1u) << "the show's name still leads to the notes";
                    EXPECT_TRUE(FolderListing::Of(parent + "/dest") == made)
                        << Shown(FolderListing::Of(parent + "/dest"));
                    continue;
                }
                EXPECT_EQ(r.result, "false");
                // (Web pages tell first what they leave out.)
                const QStringList failed = r.boxes.filter("Slide show output failed");
                ASSERT_EQ(failed.size(), 1) << r.boxes.join('\n').toStdString();
                EXPECT_TRUE(failed[0].contains(name) && failed[0].contains("hard link")) << failed[0].toStdString();
                // The name is the show's again for the next name's round.
                ASSERT_EQ(::unlink((parent + "/dest/" + name).constData()), 0);
                MakeFile(parent + "/dest/" + name, made.at(name));
                ASSERT_EQ(::unlink(notes.constData()), 0);
            }
        }
    }
}
