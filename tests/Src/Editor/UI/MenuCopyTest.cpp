// The main window's Thumbnail menu copied into a popup, as the strip's and
// the browser's popups get it, and the command lists switched as a whole.
#include "EditorSession.h"
#include "kits/controls/quorixMenuUtils.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSet>

// Copying the Thumbnail menu into the same popup a second time must leave the item count as the
// first copy made it.
TEST(MenuCopy, TheThumbnailMenuCopiedTwiceHoldsEachItemOnceAndFollowsItsCommands)
{
    EditorSession s(EditorSession::FreshProgramDir());
    QMenu *thumbnail = s.form->Menu(QStringLiteral("SelectedThumbnailsMenuItem"));
    ASSERT_NE(thumbnail, nullptr);
    QMenu popup;
    CopyMenuItems(thumbnail, &popup);
    const int once = int(popup.actions().size());
    CopyMenuItems(thumbnail, &popup);
    ASSERT_EQ(popup.actions().size(), once);
    QStringList names;
    for (QAction *a : popup.actions())
        if (!a->isSeparator()) names << a->objectName();
    // Separators are skipped; if the set of names is as large as the list, no named item appears
    // twice.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    EXPECT_TRUE(names.contains("DelSlideAction"));

    QAction *command = s.actions->Action("DelSlideAction");
    QAction *copy = nullptr;
    for (QAction *a : popup.actions())
        if (a->objectName() == "DelSlideAction") copy = a;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->isEnabled(), command->isEnabled());
    // Toggling the main window's command must show in the copied item, so the copy follows the
    // command and is no snapshot of its state.
    command->setEnabled(!command->isEnabled());
    EXPECT_EQ(copy->isEnabled(), command->isEnabled());
}

TEST(MenuCopy, EnableListSwitchesExactlyTheCommandsOfOneList)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const QStringList file = s.actions->ListNames(QStringLiteral("FileActionList"));
    QList<bool> before;
    // The File list's states are recorded before the change, so the last loop can check that
    // disabling another list left them alone.
    for (const QString &name : file) before << s.actions->Action(name)->isEnabled();
    TqxMenuUtils::EnableList(s.form.get(), QStringLiteral("ThumbnailActionList"), false);
    const QStringList thumbnail = s.actions->ListNames(QStringLiteral("ThumbnailActionList"));
    // With an empty list, the next loop would check nothing and pass.
    ASSERT_FALSE(thumbnail.isEmpty());
    for (const QString &name : thumbnail) EXPECT_FALSE(s.actions->Action(name)->isEnabled()) << name.toStdString();
    for (int i = 0; i < file.size(); ++i)
        EXPECT_EQ(s.actions->Action(file[i])->isEnabled(), before[i]) << file[i].toStdString();
}
