/*
 * Tests the project-wide globals. GetMainFormHandle throws EAssertionFailed while MainFormHandle
 * names no live window, including after that window has been destroyed. InitPrjGlobals sets the
 * clipboard format, the helper file path in the temp folder, the palette flag and the data folder.
 * ClearPrjGlobals empties them again.
 */
#include "Src/Editor/Globals_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

TEST(Globals, MainFormHandleIsAssertedUntilTheWindowExists)
{
    ClearPrjGlobals();
    try {
        GetMainFormHandle();
        FAIL() << "no assertion";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(e.Message(), "Assertion failure (Src\\Editor\\Globals_Prj, line 58)");
    }
    auto window = std::make_unique<QWidget>();
    MainFormHandle = window.get();
    EXPECT_EQ(GetMainFormHandle(), window.get());
    // A window that goes without clearing the handle leaves no dangling one.
    window.reset();
    EXPECT_THROW(GetMainFormHandle(), EAssertionFailed);
}

TEST(Globals, StartUpValues)
{
    InitPrjGlobals();
    EXPECT_EQ(NodesClipboardFormat, "application/x-pictavio-nodes");
    EXPECT_EQ(ClipboardHelperFileName, Folders::TempDir() + "/Pictavio Clipboard Helper File.qvn");
    EXPECT_FALSE(PaletteDisplay);
    EXPECT_EQ(GetDataDir(), Folders::ProgramDir() + "/Data");
    ClearPrjGlobals();
    EXPECT_TRUE(NodesClipboardFormat.isEmpty());

    // With the screen override {0, 0, 8}, InitPrjGlobals sets PaletteDisplay. The empty override
    // is restored before clearing so that later tests see the real screen.
    Screen::SetOverride({0, 0, 8});
    InitPrjGlobals();
    EXPECT_TRUE(PaletteDisplay);
    Screen::SetOverride({});
    ClearPrjGlobals();
}
