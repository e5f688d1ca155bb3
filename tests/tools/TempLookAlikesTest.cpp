// The user's files whose names look like a writer's temp files ("NAME.~NUMBER.
// XXXXXX", the number running no process) stay beside every writer: a writer
// removes only a temp file it can tell as a writer's own by its mark.
#include "platform/base/NativeNames.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/FolderListing.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TempLookAlikes.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/UserFileWriters.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <optional>

using FolderListing::Listing;

TEST(UserFileWriters, LeaveTheUsersFilesNamedLikeTempFiles)
{
    PV_NEED_TOOLS("exiv2");
    for (const UserFileWriters::TWriter &writer : UserFileWriters::All()) {
        SCOPED_TRACE(writer.name);
        const QString dir = TestEnv::MakeTempDir();
        const EnvironmentVariable config("XDG_CONFIG_HOME", NativeNames::Encode(dir));
        const auto [file, args] = writer.make(dir);
        const QString folder = QFileInfo(file).isDir() ? file : QFileInfo(file).path();
        const QByteArray native = NativeNames::Encode(folder);
        const Listing lookAlikes = TempLookAlikes::Files({NativeNames::Encode(QFileInfo(file).fileName())});
        for (const auto &[entry, bytes] : lookAlikes) TestEnv::WriteFile(NativeNames::Decode(native + '/' + entry), bytes);
        std::optional<ClosedFolder> closed;
        if (writer.closed) {
            closed.emplace(folder);
            ASSERT_TRUE(closed->RefusesNewFiles());
        }
        int rc = -1;
        QString errors;
        const QString said = TestEnv::RunTool("pvtool", args, &rc, &errors);
        EXPECT_EQ(rc, 0) << said.toStdString() << errors.toStdString();
        const Listing left = TempLookAlikes::Kept(FolderListing::Of(native), lookAlikes);
        EXPECT_TRUE(left == lookAlikes) << FolderListing::Shown(left);
    }
}
