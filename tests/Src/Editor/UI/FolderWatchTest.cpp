// The watch of the folder the Files view shows: a watch is named by what it
// watches now (the system gives a folder watched again its watch, whatever
// its name is now), a folder deleted or left out by the listing applied is
// watched no more, and a listing begun before the watch was closed watches
// nothing.
#include "Src/Editor/UI/FolderWatch.h"

#include "platform/base/NativeNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>

namespace {

// The files the changes waiting are of, each as FOLDER/NAME once.
QStringList Heard(TFolderWatch &watch)
{
    QStringList heard;
    for (const TFolderWatch::TChange &change : watch.Read())
        if (!change.Raw.Name.isEmpty() && !change.Raw.Folder)
            heard << change.Folder + u'/' + NativeNames::Decode(change.Raw.Name);
    heard.removeDuplicates();
    return heard;
}

void Touch(const QString &path) { TestEnv::WriteFile(path, "x"); }

}

TEST(FolderWatch, EachWatchIsNamedByTheFolderItWatchesNow)
{
    const QString top = TestEnv::MakeTempDir();
    const QString s1 = top + QStringLiteral("/s1"), s1b = top + QStringLiteral("/s1b"), s2 = top + QStringLiteral("/s2");
    ASSERT_TRUE(QDir().mkpath(s1));
    const int open = ChangeNotification::OpenDescriptors();
    {
        TFolderWatch watch;
        ASSERT_TRUE(watch.IsValid());
        const auto list = [&watch](const QStringList &folders) {
            const unsigned listing = watch.BeginListing();
            for (const QString &folder : folders) EXPECT_TRUE(watch.Enter(listing, folder)) << folder.toStdString();
            watch.Keep(listing);
        };
        list({top, s1});
        EXPECT_EQ(watch.Count(), 2);

        // Renamed away: listed again under its new name, the same watch.
        ASSERT_TRUE(QDir().rename(s1, s1b));
        list({top, s1b});
        EXPECT_EQ(watch.Count(), 2);
        watch.Read();
        Touch(s1b + QStringLiteral("/a.jpg"));
        EXPECT_EQ(Heard(watch), QStringList{s1b + QStringLiteral("/a.jpg")});
        // And back.
        ASSERT_TRUE(QDir().rename(s1b, s1));
        list({top, s1});
        watch.Read();
        Touch(s1 + QStringLiteral("/b.jpg"));
        EXPECT_EQ(Heard(watch), QStringList{s1 + QStringLiteral("/b.jpg")});
        EXPECT_TRUE(watch.Watches(s1));
        EXPECT_FALSE(watch.Watches(s1b));

        // Deleted: the system ends its watch, which is forgotten; the folder
        // made again under the name is watched once listed.
        ASSERT_TRUE(QDir(s1).removeRecursively());
        watch.Read();
        EXPECT_EQ(watch.Count(), 1);
        ASSERT_TRUE(QDir().mkpath(s1));
        list({top, s1});
        watch.Read();
        Touch(s1 + QStringLiteral("/c.jpg"));
        EXPECT_EQ(Heard(watch), QStringList{s1 + QStringLiteral("/c.jpg")});

        // A folder the listing applied did not enter (moved out of the
        // folder shown) is watched no more; one entered by a later listing
        // stays.
        ASSERT_TRUE(QDir().mkpath(s2));
        list({top, s1, s2});
        EXPECT_EQ(watch.Count(), 3);
        const QString away = TestEnv::MakeTempDir() + QStringLiteral("/s2");
        ASSERT_TRUE(QDir().rename(s2, away));
        const unsigned applied = watch.BeginListing();
        watch.Enter(applied, top);
        const unsigned later = watch.BeginListing();
        watch.Enter(later, s1);
        watch.Keep(applied);
        EXPECT_EQ(watch.Count(), 2);
        watch.Read();
        Touch(away + QStringLiteral("/d.jpg"));
        Touch(s1 + QStringLiteral("/e.jpg"));
        EXPECT_EQ(Heard(watch), QStringList{s1 + QStringLiteral("/e.jpg")});

        // Closed: a listing begun before watches nothing.
        const unsigned before = watch.BeginListing();
        watch.CloseAll();
        EXPECT_FALSE(watch.Enter(before, top));
        EXPECT_EQ(watch.Count(), 0);
        Touch(top + QStringLiteral("/f.jpg"));
        EXPECT_EQ(Heard(watch), QStringList());
        EXPECT_TRUE(watch.Enter(watch.BeginListing(), top));
    }
    EXPECT_EQ(ChangeNotification::OpenDescriptors(), open);
}
