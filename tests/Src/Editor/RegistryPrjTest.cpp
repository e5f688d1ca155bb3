/*
 * Tests the stored tip index and panel layout. GetPrjRegistry returns one shared object read from
 * the settings store. FreePrjRegistry writes its values back as text under Div and Layout and then
 * releases it.
 */
#include "Src/Editor/Registry_Prj.h"
#include "platform/system/SettingsStore.h"

#include <gtest/gtest.h>

namespace {
const QString kKey = "Software\\quorix\\Pictavio2";

class PrjRegistry : public ::testing::Test {
protected:
    // Freeing the shared object and deleting the key make each test read from an empty store.
    void SetUp() override
    {
        FreePrjRegistry();
        TSettingsStore::Instance().DeleteKey(kKey);
    }
    void TearDown() override { FreePrjRegistry(); }
};
}

TEST_F(PrjRegistry, WithoutStoredValuesTheDefaultsHold)
{
    TPrjRegistry *r = GetPrjRegistry();
    EXPECT_EQ(r, GetPrjRegistry());
    // With nothing stored, the tip index is 0 and each width and height is -1.
    EXPECT_EQ(r->CurrTipIdx, 0);
    EXPECT_EQ(r->TreePanelWidth, -1);
    EXPECT_EQ(r->ShellListWidth, -1);
    EXPECT_EQ(r->PreviewPanelHeight, -1);
}

TEST_F(PrjRegistry, ValuesAreWrittenAsTextWhenTheProgramEndsAndReadNextTime)
{
    TPrjRegistry *r = GetPrjRegistry();
    r->CurrTipIdx = 7;
    r->TreePanelWidth = 250;
    r->ShellListWidth = 400;
    r->PreviewPanelHeight = 180;
    // Changes stay in memory until FreePrjRegistry.
    EXPECT_FALSE(TSettingsStore::Instance().KeyExists(kKey)); // nothing before the end
    FreePrjRegistry();

    auto &store = TSettingsStore::Instance();
    EXPECT_EQ(store.ReadString(kKey + "\\Div", "CurrTipIdx"), "7");
    EXPECT_EQ(store.ReadString(kKey + "\\Layout", "TreePanelWidth"), "250");
    EXPECT_EQ(store.ReadString(kKey + "\\Layout", "ShellListWidth"), "400");
    EXPECT_EQ(store.ReadString(kKey + "\\Layout", "PreviewPanelHeight"), "180");

    r = GetPrjRegistry();
    EXPECT_EQ(r->CurrTipIdx, 7);
    EXPECT_EQ(r->TreePanelWidth, 250);
    EXPECT_EQ(r->ShellListWidth, 400);
    EXPECT_EQ(r->PreviewPanelHeight, 180);
}

TEST_F(PrjRegistry, MalformedValuesGiveTheDefaults)
{
    auto &store = TSettingsStore::Instance();
    // Text that is not a number, or an empty string, gives the default. A value written as an
    // integer is still read, here 333.
    store.WriteString(kKey + "\\Div", "CurrTipIdx", "seven");
    store.WriteString(kKey + "\\Layout", "TreePanelWidth", "");
    store.WriteInteger(kKey + "\\Layout", "ShellListWidth", 333);
    TPrjRegistry *r = GetPrjRegistry();
    EXPECT_EQ(r->CurrTipIdx, 0);
    EXPECT_EQ(r->TreePanelWidth, -1);
    EXPECT_EQ(r->ShellListWidth, 333);
}

TEST_F(PrjRegistry, AValueLeftAsReadLeavesAnotherEditorsChangeAlone)
{
    auto &store = TSettingsStore::Instance();
    store.WriteString(kKey + "\\Div", "CurrTipIdx", "3");
    for (const char *name : {"TreePanelWidth", "ShellListWidth", "PreviewPanelHeight"})
        store.WriteString(kKey + "\\Layout", name, "100");
    // At this point all values are read: 3, and 100 for each panel.
    TPrjRegistry *r = GetPrjRegistry();
    // Another editor on the same settings ends first.
    store.WriteString(kKey + "\\Div", "CurrTipIdx", "9");
    store.WriteString(kKey + "\\Layout", "TreePanelWidth", "300");
    // Only ShellListWidth changes, so only it is written at the end. The other editor's 9 and 300
    // stay, and PreviewPanelHeight keeps 100.
    r->ShellListWidth = 401;
    FreePrjRegistry();
    EXPECT_EQ(store.ReadString(kKey + "\\Div", "CurrTipIdx"), "9");
    EXPECT_EQ(store.ReadString(kKey + "\\Layout", "TreePanelWidth"), "300");
    EXPECT_EQ(store.ReadString(kKey + "\\Layout", "ShellListWidth"), "401");
    EXPECT_EQ(store.ReadString(kKey + "\\Layout", "PreviewPanelHeight"), "100");
}
