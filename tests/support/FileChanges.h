#pragma once
// What another program may do to a file while a window shows what it read:
// put a link to another file in its place, copy another file over it, change
// one byte and give it back its time; with the words a refusal uses for each.
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace FileChanges {

struct TChange {
    const char *What;
    std::function<void(const QString &file, const QString &other)> Make;
    // How "another program ..." goes on in the refusal.
    std::function<QString(const QString &other)> Said;
};

inline std::vector<TChange> All()
{
    return {
        {"a link to another photo",
         [](const QString &file, const QString &other) {
             QFile::remove(file);
             ASSERT_TRUE(QFile::link(other, file));
         },
         [](const QString &other) { return "replaced it by a link to \"" + other + "\""; }},
        {"another photo copied over it",
         [](const QString &file, const QString &other) {
             QFile target(file);
             ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
             target.write(TestEnv::ReadFile(other));
         },
         [](const QString &) { return QStringLiteral("changed it"); }},
        {"one byte changed, same size and time",
         [](const QString &file, const QString &) {
             const QDateTime time = QFileInfo(file).lastModified();
             QByteArray bytes = TestEnv::ReadFile(file);
             bytes[bytes.size() - 10] = char(bytes[bytes.size() - 10] ^ 1);
             QFile target(file);
             ASSERT_TRUE(target.open(QIODevice::ReadWrite));
             target.write(bytes);
             target.setFileTime(time, QFileDevice::FileModificationTime);
         },
         [](const QString &) { return QStringLiteral("changed it"); }},
    };
}

// The refusal of a replace of the file named name.
inline QString Refusal(const QString &name, const QString &said)
{
    return "Nothing was written: since this window read \"" + name + "\", another program " + said +
           ". Save as Copy keeps your edit; close the window and open it again to edit the file as it is now.";
}

// Makes the change to file (a window shows what it read), then presses OK
// (ok): neither file may be written, and the refusal must say why.
inline void ExpectRefused(const TChange &change, const QString &file, const QString &other, const std::function<void()> &ok)
{
    change.Make(file, other);
    const QByteArray now = TestEnv::ReadFile(file), otherNow = TestEnv::ReadFile(other);
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    ok();
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{Refusal(QFileInfo(file).fileName(), change.Said(other))});
    EXPECT_EQ(TestEnv::ReadFile(file), now);
    EXPECT_EQ(TestEnv::ReadFile(other), otherNow);
}

} // namespace FileChanges
