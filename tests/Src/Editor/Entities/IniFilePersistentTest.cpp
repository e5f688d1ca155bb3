#include "Src/Editor/Entities/IniFilePersistent_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

// A plain descendant: one item per index, in the base's sections.
class Item : public TMemIniFilePersistent {
public:
    using TMemIniFilePersistent::TMemIniFilePersistent;
    QString Name = "A, B";
    int Size = 12;
    bool Bold = true;
    bool FailAfterName = false;

    void LoadFromIni(TFastMemIniFile &ini, const QString &prefix, int index) override
    {
        TMemIniFilePersistent::LoadFromIni(ini, prefix, index);
        Name = ReadString("Name", index);
        if (FailAfterName) throw Exception("bad value");
        Size = ReadInteger("Size", index);
        Bold = ReadBool("Bold", index);
    }
    void SaveToIni(TFastMemIniFile &ini, const QString &prefix, int index) override
    {
        TMemIniFilePersistent::SaveToIni(ini, prefix, index);
        WriteString("Name", index, Name);
        if (FailAfterName) throw Exception("disk full");
        WriteInteger("Size", index, Size);
        WriteBool("Bold", index, Bold);
    }
    int ReadBeforeAnyLoad() { return ReadInteger("Size", 0); }
};

}

TEST(MemIniFilePersistent, SavesAndLoadsAFileKeepingItsOtherSections)
{
    const QString path = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/Prefs.DAT", "[Other]\nx=1\n[]\nSize=3\nOld=7\n");
    Item item;
    item.SaveToFile(path);
    // Index -1 is the section with the empty name; strings are not quoted.
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[]\r\nSize=12\r\nOld=7\r\nName=A, B\r\nBold=1\r\n\r\n"
                                                  "[Other]\r\nx=1\r\n\r\n"));
    Item back;
    back.Name.clear();
    back.LoadFromFile(path);
    EXPECT_EQ(back.Name, "A, B");
    EXPECT_EQ(back.Size, 12);
    EXPECT_TRUE(back.Bold);
}

TEST(MemIniFilePersistent, SectionNamesAndDefaults)
{
    Item item;
    EXPECT_EQ(item.GetSectionName(-1), "");
    EXPECT_EQ(item.GetSectionName(0), "0");
    EXPECT_EQ(item.GetSectionName(12), "12");

    TFastMemIniFile ini{QString()};
    item.SaveToIni(ini, "Project", 3);
    EXPECT_EQ(ini.ReadString("3", "Name", "-"), "A, B");

    // A missing file loads as empty: the helpers' defaults.
    Item missing;
    missing.LoadFromFile(TestEnv::MakeTempDir() + "/none.DAT");
    EXPECT_EQ(missing.Name, "");
    EXPECT_EQ(missing.Size, -1);
    EXPECT_FALSE(missing.Bold);

    // Outside a load or save there is no container to read.
    Item fresh;
    try {
        fresh.ReadBeforeAnyLoad();
        ADD_FAILURE() << "read without container";
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().startsWith("Assertion failure (Src\\Editor\\Entities\\IniFilePersistent_QV, line "));
    }
    // The file operations do not leave the freed container behind.
    EXPECT_THROW(missing.ReadBeforeAnyLoad(), EAssertionFailed);
}

TEST(MemIniFilePersistent, AFailedSaveStillWritesWhatWasCollected)
{
    const QString path = TestEnv::MakeTempDir() + "/Prefs.DAT";
    Item item;
    item.FailAfterName = true;
    EXPECT_THROW(item.SaveToFile(path), Exception);
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[]\r\nName=A, B\r\n\r\n"));
}

TEST(MemIniFilePersistent, AFailedLoadLeavesNoFreedContainerBehind)
{
    const QString path = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/Prefs.DAT", "[]\nName=N\nSize=3\n");
    Item item;
    item.FailAfterName = true;
    EXPECT_THROW(item.LoadFromFile(path), Exception);
    EXPECT_EQ(item.Name, "N");
    // The container of the failed load is gone: reading must be refused,
    // not served from freed memory.
    EXPECT_THROW(item.ReadBeforeAnyLoad(), EAssertionFailed);
}

TEST(MemIniFilePersistent, TheOwnerFreesIt)
{
    auto owner = std::make_unique<QObject>();
    QPointer<Item> item = new Item(owner.get());
    owner.reset();
    EXPECT_TRUE(item.isNull());
}
