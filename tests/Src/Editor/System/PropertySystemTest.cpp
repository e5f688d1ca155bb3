#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <climits>
#include <functional>

namespace {

// The assertion text without its line number: "message (unit, line".
QString AssertionOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EAssertionFailed &e) {
        return e.Message().section(" line ", 0, 0);
    }
    return "no assertion";
}

const QString kValueUnit = "(Src\\Editor\\System\\PersistentProperty_Prj,";
const QString kListUnit = "(Src\\Editor\\System\\PersistentPropertyList_Prj,";

// A chain shaped like the defaults: a parent list with the built-in frame
// size, and a list whose frame size follows an Inherit flag.
struct Chain {
    TPropDescrList parentDescrs;
    TPropDescrList descrs;
    TPropValueList parent;
    TPropValueList list;
    TPropDescr *flag;

    Chain()
    {
        parentDescrs.AddInt("FrameWidth", true);
        parentDescrs.AddInt("FrameHeight", true);
        parentDescrs.AddInt("Scale", true);
        parentDescrs.AddStr("Caption", false)->SetDefaultStr("from the parent");

        flag = descrs.AddInheritFlag("InheritFrameSize", true);
        descrs.AddInt("FrameWidth", true, "", flag);
        descrs.AddInt("FrameHeight", true, "", flag);
        descrs.AddInt("Scale", false, "", flag)->SetDefaultInt(100); // governed, with a default of its own
        TPropDescr *wipe = descrs.AddInt("WipeIdx", false);
        wipe->Section = "Settings";
        wipe->AlwaysSave = true;
        TPropDescr *loop = descrs.AddBool("Loop", true);
        loop->Section = "Settings";
        loop->AlwaysSave = true;
        descrs.AddStr("Caption", false);
        descrs.AddColor("BkgColor", false);
        TPropDescr *path = descrs.AddStr("InstPath", true, "InstallationDestination");
        path->Section = "Paths";
        path->AlwaysSave = true;
        descrs.AddStr("Note", false)->NotSaved = true;
        descrs.AddInt("Kind", false)->NotCopied = true;

        parent.SetDescrs(&parentDescrs);
        parent.ValueByName("FrameWidth")->SetInt(800);
        parent.ValueByName("FrameHeight")->SetInt(600);
        parent.ValueByName("Scale")->SetInt(50);
        list.SetDescrs(&descrs);
        list.SetParent(&parent);
    }
    TPropValue *V(const char *name) { return list.ValueByName(name); }
    int Int(const char *name) { return V(name)->GetInt(); }
    void Load(const QByteArray &text, int nodeIdx = -1, int objIdx = -1)
    {
        TFastMemIniFile ini(QString(), text);
        list.LoadFromIni(ini, nodeIdx, objIdx);
    }
    QByteArray Save(int nodeIdx = -1, int objIdx = -1)
    {
        TFastMemIniFile ini{QString()};
        list.SaveToIni(ini, nodeIdx, objIdx);
        return ini.Text();
    }
};

}

TEST(PropDescrList, CopiesItsParentsDescriptorsInOrder)
{
    Chain c;
    TPropDescrList kind(&c.descrs);
    TPropDescr *own = kind.AddStr("Signature", false);
    ASSERT_EQ(kind.Count(), c.descrs.Count() + 1);
    for (int i = 0; i < c.descrs.Count(); ++i) {
        EXPECT_EQ(kind.GetDescr(i)->Name, c.descrs.GetDescr(i)->Name);
        EXPECT_EQ(kind.GetDescr(i)->IniKey, c.descrs.GetDescr(i)->IniKey);
        EXPECT_EQ(kind.GetDescr(i)->Section, c.descrs.GetDescr(i)->Section);
    }
    EXPECT_EQ(kind.IndexOfDescr(own), c.descrs.Count());
    // Flags refer to the copy's own flag.
    EXPECT_EQ(kind.DescrByName("FrameWidth")->InheritFlag, kind.DescrByName("InheritFrameSize"));
    // A kind changes a default in its copy only.
    kind.DescrByName("WipeIdx")->SetDefaultInt(7);
    EXPECT_EQ(c.descrs.DescrByName("WipeIdx")->GetDefaultInt(), 0);
    EXPECT_EQ(kind.DescrByName("InstPath")->IniKey, "InstallationDestination");

    EXPECT_EQ(kind.IndexOfName("framewidth"), 1);
    EXPECT_EQ(kind.IndexOfName("Nope"), -1);
    EXPECT_EQ(AssertionOf([&] { kind.DescrByName("Nope"); }), "PropDescr \"Nope\" not found " + kListUnit);
    EXPECT_EQ(AssertionOf([&] { kind.DescrByName("framewidth"); }), "Assertion failure " + kListUnit);

    // A flag registered after what it governs cannot be found by the copy.
    TPropDescrList flagged;
    TPropDescr *f = flagged.AddInheritFlag("F", true);
    TPropDescrList misordered;
    misordered.AddInt("X", true, "", f); // governed by a flag of another list
    misordered.AddInheritFlag("F", true);
    EXPECT_EQ(AssertionOf([&] { TPropDescrList copy(&misordered); }), "PropDescr \"F\" not found " + kListUnit);
}

TEST(PropDescr, DefaultsAndTheirChecks)
{
    TPropDescrList d;
    EXPECT_EQ(d.AddStr("S", false)->GetDefaultStr(), "");
    EXPECT_EQ(d.AddInt("I", false)->GetDefaultInt(), 0);
    EXPECT_FALSE(d.AddBool("B", false)->GetDefaultBool());
    EXPECT_EQ(d.AddColor("C", false)->GetDefaultColor(), TColor(0));
    EXPECT_TRUE(d.AddInheritFlag("F", true)->GetDefaultBool());
    EXPECT_FALSE(d.DescrByName("F")->ValueRequired);

    TPropDescr *req = d.AddInt("Required", true);
    EXPECT_FALSE(req->DefaultSet);
    EXPECT_EQ(AssertionOf([&] { req->GetDefaultInt(); }),
              "Property description \"Required\". No default value set " + kValueUnit);
    req->SetDefaultInt(5);
    EXPECT_EQ(req->GetDefaultInt(), 5);
    // The default setters name the property on a type mismatch.
    EXPECT_EQ(AssertionOf([&] { req->SetDefaultStr("x"); }), "Required " + kValueUnit);
    EXPECT_EQ(AssertionOf([&] { req->SetDefaultBool(true); }), "Required " + kValueUnit);
    EXPECT_EQ(AssertionOf([&] { d.DescrByName("S")->SetDefaultColor(clRed); }), "S " + kValueUnit);
}

TEST(PropValue, EffectiveValueFollowsTheInheritFlag)
{
    Chain c;
    // Flag on (its default): the parent's values, whatever the list holds.
    EXPECT_TRUE(c.V("InheritFrameSize")->GetBool());
    EXPECT_EQ(c.Int("FrameWidth"), 800);
    EXPECT_EQ(c.Int("Scale"), 50);
    EXPECT_TRUE(c.V("FrameWidth")->IsInherited());
    EXPECT_FALSE(c.V("WipeIdx")->IsInherited());

    // Assigning turns the flag off; the other governed values keep what they
    // read: the parent's value, or their own default when they have one.
    c.V("FrameWidth")->SetInt(1024);
    EXPECT_FALSE(c.V("InheritFrameSize")->GetBool());
    EXPECT_EQ(c.Int("FrameWidth"), 1024);
    EXPECT_TRUE(c.V("FrameHeight")->IsAssigned());
    EXPECT_EQ(c.Int("FrameHeight"), 600);
    EXPECT_TRUE(c.V("Scale")->IsAssigned());
    EXPECT_EQ(c.Int("Scale"), 100);
    c.parent.ValueByName("FrameHeight")->SetInt(480);
    EXPECT_EQ(c.Int("FrameHeight"), 600); // materialized, no longer follows the parent

    // With the flag on again the parent's values come back, though the own
    // ones are still held.
    c.V("InheritFrameSize")->ResetToInherited(false);
    EXPECT_EQ(c.Int("FrameWidth"), 800);
    EXPECT_EQ(c.Int("FrameHeight"), 480);
    EXPECT_TRUE(c.V("FrameWidth")->IsAssigned());
    c.V("FrameWidth")->SetInt(1024);
    EXPECT_EQ(c.Int("FrameWidth"), 1024);
    EXPECT_EQ(c.Int("FrameHeight"), 600);

    // Without own value, default or flag a property cannot be read.
    EXPECT_EQ(AssertionOf([&] { c.V("Loop")->GetBool(); }), "Assertion failure " + kValueUnit);
    // Unassigned, flag off, no default: the parent's value.
    Chain d;
    d.V("InheritFrameSize")->SetBool(false);
    EXPECT_FALSE(d.V("FrameWidth")->IsAssigned());
    EXPECT_EQ(d.Int("FrameWidth"), 800);
}

TEST(PropValue, ClearingAFlagWithoutParentMaterializesNothing)
{
    Chain c;
    TPropValueList orphan;
    orphan.SetDescrs(&c.descrs);
    orphan.ValueByName("InheritFrameSize")->ClearInheritFlag();
    EXPECT_FALSE(orphan.ValueByName("InheritFrameSize")->GetBool());
    EXPECT_FALSE(orphan.ValueByName("FrameWidth")->IsAssigned());
    EXPECT_FALSE(orphan.ValueByName("Scale")->IsAssigned());
    EXPECT_EQ(orphan.ValueByName("Scale")->GetInt(), 100);
    // A value that would inherit without a parent is a programming error, not a crash.
    EXPECT_EQ(AssertionOf([&] { orphan.ValueByName("FrameWidth")->GetInt(); }), "Assertion failure " + kValueUnit);
    EXPECT_EQ(AssertionOf([&] { orphan.ValueByName("Scale")->ClearInheritFlag(); }),
              "Assertion failure " + kValueUnit);
}

TEST(PropValue, LoadingLeavesInheritFlagsAlone)
{
    Chain c;
    c.Load("[]\nFrameWidth=1024\n");
    EXPECT_FALSE(c.list.IsLoading());
    EXPECT_TRUE(c.V("InheritFrameSize")->GetBool());
    EXPECT_TRUE(c.V("FrameWidth")->IsAssigned());
    EXPECT_EQ(c.Int("FrameWidth"), 800);
    // The width read is held: it shows once the flag is off.
    c.V("InheritFrameSize")->SetBool(false);
    EXPECT_EQ(c.Int("FrameWidth"), 1024);

    Chain d;
    d.Load("[]\nInheritFrameSize=0\nFrameWidth=1024\n");
    EXPECT_EQ(d.Int("FrameWidth"), 1024);
    EXPECT_EQ(d.Int("FrameHeight"), 600);
    EXPECT_FALSE(d.V("FrameHeight")->IsAssigned());
}

TEST(PropValue, ResetToInherited)
{
    Chain c;
    c.V("FrameWidth")->SetInt(1024);
    c.V("FrameWidth")->ResetToInherited(false);
    EXPECT_TRUE(c.V("InheritFrameSize")->GetBool());
    EXPECT_FALSE(c.V("FrameWidth")->IsAssigned());
    EXPECT_EQ(c.Int("FrameWidth"), 800);

    c.V("WipeIdx")->SetInt(3);
    EXPECT_EQ(AssertionOf([&] { c.V("WipeIdx")->ResetToInherited(false); }), "Assertion failure " + kValueUnit);
    c.V("WipeIdx")->ResetToInherited(true);
    EXPECT_TRUE(c.V("WipeIdx")->IsAssigned());
    EXPECT_EQ(c.Int("WipeIdx"), 3);
}

TEST(PropValue, AssigningMarksTheListModifiedOnlyOnChange)
{
    Chain c;
    EXPECT_FALSE(c.list.IsModified());
    c.V("WipeIdx")->SetInt(0); // unassigned before: a change, though equal to the default
    EXPECT_TRUE(c.list.IsModified());

    struct Case {
        const char *what;
        std::function<void(Chain &)> assign;
        bool modifies;
    } cases[] = {
        {"equal integer", [](Chain &x) { x.V("WipeIdx")->SetInt(3); }, false},
        {"other integer", [](Chain &x) { x.V("WipeIdx")->SetInt(4); }, true},
        {"equal string", [](Chain &x) { x.V("Caption")->SetStr("Show"); }, false},
        {"string in other case", [](Chain &x) { x.V("Caption")->SetStr("SHOW"); }, true},
        {"equal colour", [](Chain &x) { x.V("BkgColor")->SetColor(clWindow); }, false},
        {"other colour", [](Chain &x) { x.V("BkgColor")->SetColor(clRed); }, true},
        {"equal boolean", [](Chain &x) { x.V("Loop")->SetBool(true); }, false},
        {"other boolean", [](Chain &x) { x.V("Loop")->SetBool(false); }, true},
    };
    for (const auto &k : cases) {
        Chain x;
        x.V("WipeIdx")->SetInt(3);
        x.V("Caption")->SetStr("Show");
        x.V("BkgColor")->SetColor(clWindow);
        x.V("Loop")->SetBool(true);
        x.list.SetModified(false);
        k.assign(x);
        EXPECT_EQ(x.list.IsModified(), k.modifies) << k.what;
    }

    // An equal value does not mark the list, but still turns the flag off
    // (which marks it, the flag having changed).
    Chain e;
    e.V("FrameWidth")->SetInt(800);
    e.list.SetModified(false);
    e.V("FrameWidth")->SetInt(800);
    EXPECT_FALSE(e.list.IsModified());
    e.V("InheritFrameSize")->ResetToInherited(false);
    e.list.SetModified(false);
    e.V("FrameWidth")->SetInt(800);
    EXPECT_FALSE(e.V("InheritFrameSize")->GetBool());
    EXPECT_TRUE(e.list.IsModified());
}

TEST(PropValue, TypeMismatchesAreAssertionFailures)
{
    Chain c;
    const QString plain = "Assertion failure " + kValueUnit;
    EXPECT_EQ(AssertionOf([&] { c.V("WipeIdx")->GetStr(); }), plain);
    EXPECT_EQ(AssertionOf([&] { c.V("Caption")->GetInt(); }), plain);
    EXPECT_EQ(AssertionOf([&] { c.V("Caption")->GetBool(); }), plain);
    EXPECT_EQ(AssertionOf([&] { c.V("WipeIdx")->GetColor(); }), plain);
    EXPECT_EQ(AssertionOf([&] { c.V("Caption")->SetInt(1); }), plain);
    EXPECT_EQ(AssertionOf([&] { c.V("WipeIdx")->SetBool(true); }), plain);
    EXPECT_EQ(AssertionOf([&] { c.V("WipeIdx")->SetStr("x"); }), plain);
    EXPECT_EQ(AssertionOf([&] { c.V("WipeIdx")->SetColor(clRed); }), "WipeIdx " + kValueUnit);
    EXPECT_EQ(AssertionOf([&] { c.V("InheritFrameSize")->Materialize(); }), plain);
    EXPECT_EQ(AssertionOf([&] { TPropDescr("X", TPropType(5), "", nullptr, false); }), plain);
    // The boolean operations serve Inherit flags too.
    c.V("InheritFrameSize")->SetBool(false);
    EXPECT_FALSE(c.V("InheritFrameSize")->GetBool());
}

TEST(PropValueList, ValuesByName)
{
    Chain c;
    EXPECT_EQ(c.list.Count(), 0);
    TPropValue *v = c.list.ValueByName("wipeidx");
    EXPECT_EQ(v->GetName(), "WipeIdx");
    EXPECT_EQ(c.list.IndexOfValue(v), 4);
    EXPECT_EQ(c.list.DescrOfValue(v), c.descrs.DescrByName("WipeIdx"));
    EXPECT_EQ(c.list.Count(), 5);
    EXPECT_TRUE(c.list.IsPresent(4));
    EXPECT_FALSE(c.list.IsPresent(3));
    EXPECT_EQ(c.list.ValueByName("Nope", true), nullptr);
    EXPECT_EQ(AssertionOf([&] { c.list.ValueByName("Nope"); }), "Property \"Nope\" not found " + kListUnit);
    EXPECT_EQ(AssertionOf([&] { c.list.GetValueAt(c.descrs.Count()); }), "Assertion failure " + kListUnit);
    TPropValueList bare;
    EXPECT_EQ(AssertionOf([&] { bare.ValueByName("WipeIdx"); }), "Assertion failure " + kListUnit);

    // A parent that lacks an inherited property.
    TPropDescrList small;
    small.AddInt("FrameWidth", false);
    TPropValueList smallParent;
    smallParent.SetDescrs(&small);
    c.list.SetParent(&smallParent);
    EXPECT_EQ(AssertionOf([&] { c.V("FrameHeight")->GetInt(); }), "Property \"FrameHeight\" not found " + kListUnit);

    c.V("Caption")->SetStr("x");
    c.list.DropUnassigned();
    EXPECT_FALSE(c.list.IsPresent(4));
    EXPECT_TRUE(c.list.IsPresent(c.descrs.IndexOfName("Caption")));
}

TEST(PropValueList, ANotifyingListTellsTheEditorWhenItBecomesModified)
{
    RecordingEditorHooks hooks;
    Chain c;
    c.V("WipeIdx")->SetInt(1);
    EXPECT_TRUE(hooks.Calls().isEmpty());
    c.list.SetNotify(true);
    c.V("WipeIdx")->SetInt(2);
    c.V("WipeIdx")->SetInt(2);
    c.list.SetModified(false);
    EXPECT_EQ(hooks.Calls(), QStringList({"ShowModified"}));
}

TEST(PropValueList, CopyFromTakesEffectiveValuesAndCreateCopyTheStoredState)
{
    Chain src;
    src.V("Caption");                   // present, unassigned: reads the default ''
    src.V("WipeIdx")->SetInt(5);
    src.V("Kind")->SetInt(6);           // NotCopied
    src.V("InheritFrameSize");          // present, reads its default (on)
    src.V("FrameWidth")->SetInt(1024);  // turns the flag off
    src.V("InheritFrameSize")->ResetToInherited(false); // flag on again: width inherited, 1024 held
    src.V("BkgColor")->SetColor(clWindow);
    src.list.DropUnassigned();          // Caption absent again
    src.V("Caption");                   // and present once more

    Chain dst;
    dst.V("Loop")->SetBool(true);       // the source has no Loop at all
    dst.V("Kind")->SetInt(13);
    dst.V("InstPath")->SetStr("c:\\Show");
    dst.list.CopyFrom(src.list);

    EXPECT_FALSE(dst.list.IsPresent(dst.descrs.IndexOfName("Loop")));   // absent in the source
    EXPECT_EQ(dst.Int("Kind"), 13);                                      // not copied
    EXPECT_EQ(dst.Int("WipeIdx"), 5);
    EXPECT_TRUE(dst.V("Caption")->IsAssigned());                         // effective value, assigned
    EXPECT_EQ(dst.V("Caption")->GetStr(), "");
    EXPECT_TRUE(dst.V("InheritFrameSize")->GetBool());
    EXPECT_EQ(dst.Int("FrameWidth"), 800);
    EXPECT_EQ(dst.V("BkgColor")->GetColor(), clWindow);
    EXPECT_TRUE(dst.list.IsModified());

    // A copied value the source does not inherit turns the target's flag off.
    Chain own;
    own.V("FrameHeight")->SetInt(768);
    Chain target;
    target.list.CopyFrom(own.list);
    EXPECT_FALSE(target.V("InheritFrameSize")->GetBool());
    EXPECT_EQ(target.Int("FrameHeight"), 768);
    EXPECT_EQ(target.Int("FrameWidth"), 800);

    // CreateCopy: the stored state as it is.
    src.list.SetNotify(true);
    auto copy = TPropValueList::CreateCopy(src.list);
    EXPECT_EQ(copy->Descrs(), src.list.Descrs());
    EXPECT_EQ(copy->Parent(), src.list.Parent());
    EXPECT_EQ(copy->IsModified(), src.list.IsModified());
    EXPECT_FALSE(copy->GetNotify());
    EXPECT_EQ(copy->Count(), src.list.Count());
    for (int i = 0; i < src.list.Count(); ++i) EXPECT_EQ(copy->IsPresent(i), src.list.IsPresent(i)) << i;
    EXPECT_FALSE(copy->ValueByName("Caption")->IsAssigned());
    EXPECT_TRUE(copy->ValueByName("InheritFrameSize")->GetBool());
    EXPECT_EQ(copy->ValueByName("FrameWidth")->GetInt(), 800);
    EXPECT_EQ(copy->ValueByName("Kind")->GetInt(), 6);
    copy->ValueByName("InheritFrameSize")->SetBool(false);
    EXPECT_EQ(copy->ValueByName("FrameWidth")->GetInt(), 1024); // the held own value came along
    EXPECT_EQ(src.Int("FrameWidth"), 800);
}

TEST(PropValueList, SaveToIniWritesOnlyOwnValuesThatMatter)
{
    Chain c;
    c.V("InstPath")->SetStr("c:\\Show");
    c.V("Loop")->SetBool(false);
    c.V("Caption")->SetStr("");          // equal to its default: omitted
    c.V("BkgColor")->SetColor(clWindow); // a system colour: negative
    c.V("Note")->SetStr("never saved");
    c.V("Scale");                        // inherited through the flag: omitted
    EXPECT_EQ(c.Save(), QByteArray("[]\r\n"
                                   "BkgColor=-16777211\r\n"
                                   "\r\n"
                                   "[Paths]\r\n"
                                   "InstallationDestination=\"c:\\Show\"\r\n"
                                   "\r\n"
                                   "[Settings]\r\n"
                                   "Loop=0\r\n"
                                   "\r\n"));

    // An AlwaysSave value is written also when equal to its default; an empty
    // string as an empty value. A governed value equal to its default too.
    Chain d;
    d.V("WipeIdx")->SetInt(0);
    d.V("InstPath")->SetStr("");
    d.V("Scale")->SetInt(100); // turns the flag off: written as 0, width and height materialized
    EXPECT_EQ(d.Save(), QByteArray("[]\r\n"
                                   "InheritFrameSize=0\r\n"
                                   "FrameWidth=800\r\n"
                                   "FrameHeight=600\r\n"
                                   "Scale=100\r\n"
                                   "\r\n"
                                   "[Paths]\r\n"
                                   "InstallationDestination=\r\n"
                                   "\r\n"
                                   "[Settings]\r\n"
                                   "WipeIdx=0\r\n"
                                   "\r\n"));

    // A value without default must be AlwaysSave or governed to be saved.
    TPropDescrList bad;
    bad.AddInt("Required", true);
    TPropValueList badList;
    badList.SetDescrs(&bad);
    badList.ValueByName("Required")->SetInt(1);
    TFastMemIniFile ini{QString()};
    EXPECT_EQ(AssertionOf([&] { badList.SaveToIni(ini, -1, -1); }),
              "Property description \"Required\". No default value set " + kValueUnit);

    // Unassigned values are never written, AlwaysSave or not.
    Chain e;
    EXPECT_EQ(e.Save(), QByteArray());
    EXPECT_TRUE(e.list.IsPresent(e.descrs.IndexOfName("InstPath")));
}

TEST(PropValueList, SaveAllPropsMakesEveryValuePresentButWritesNoMore)
{
    const QString config = TestEnv::WriteFile(TestEnv::ProgramDir() + "/Config.dat", "[Div]\nSaveAllProps=1\n");
    FreePrjConfig();
    Chain c;
    c.V("WipeIdx")->SetInt(2);
    const QByteArray text = c.Save();
    QFile::remove(config);
    FreePrjConfig();
    EXPECT_EQ(text, QByteArray("[Settings]\r\nWipeIdx=2\r\n\r\n"));
    for (int i = 0; i < c.descrs.Count(); ++i) EXPECT_TRUE(c.list.IsPresent(i)) << i;

    // Without it the AlwaysSave values are made present, and every slot up
    // to the last of them, but none after.
    Chain d;
    d.Save();
    EXPECT_TRUE(d.list.IsPresent(d.descrs.IndexOfName("InstPath")));
    EXPECT_TRUE(d.list.IsPresent(d.descrs.IndexOfName("Caption")));
    EXPECT_FALSE(d.list.IsPresent(d.descrs.IndexOfName("Kind")));
}

TEST(PropValueList, NodeAndObjectSections)
{
    struct Case {
        int node;
        int obj;
        const char *section;
    } cases[] = {{3, -1, "Nodes3"}, {3, 2, "Nodes3 Object2"}, {-1, 5, "Nodes0"}, {-1, -1, "Nodes0"}, {12, 0, "Nodes12 Object0"},
                 // The longest numbers fill the name's buffer.
                 {INT_MAX, INT_MIN, "Nodes2147483647 Object-2147483648"}};
    for (const auto &k : cases) EXPECT_EQ(TPropValue::SectionName(k.node, k.obj), k.section);

    TPropDescrList nodeDescrs;
    nodeDescrs.AddInt("Kind", false)->AlwaysSave = true;
    nodeDescrs.AddStr("MediaFilePath", false, "FilePath");
    TPropValueList node;
    node.SetDescrs(&nodeDescrs);
    node.ValueByName("Kind")->SetInt(6);
    node.ValueByName("MediaFilePath")->SetStr("beach.jpg");
    TFastMemIniFile ini{QString()};
    node.SaveToIni(ini, 3, 2);
    node.SaveToIni(ini, 4, -1);
    EXPECT_EQ(ini.Text(), QByteArray("[Nodes3 Object2]\r\nKind=6\r\nFilePath=\"beach.jpg\"\r\n\r\n"
                                     "[Nodes4]\r\nKind=6\r\nFilePath=\"beach.jpg\"\r\n\r\n"));
    // Owner level: the descriptor's own section, the empty name by default.
    EXPECT_EQ(nodeDescrs.DescrByName("Kind")->GetSectionName(-1, -1), "");

    // A fixed section cannot be used at node level, nor loaded there; the list
    // does not stay in its loading state.
    Chain c;
    c.V("WipeIdx")->SetInt(1);
    EXPECT_EQ(AssertionOf([&] { c.Save(0, -1); }), "Assertion failure " + kValueUnit);
    EXPECT_EQ(AssertionOf([&] { c.Load("[Nodes0]\nWipeIdx=2\n", 0, -1); }), "Assertion failure " + kValueUnit);
    EXPECT_FALSE(c.list.IsLoading());
}

TEST(PropValueList, LoadFromIniParsesValues)
{
    struct Case {
        const char *name;
        const char *stored;
        std::function<void(Chain &)> check;
    } cases[] = {
        {"WipeIdx", "0x1F", [](Chain &c) { EXPECT_EQ(c.Int("WipeIdx"), 31); }},
        {"WipeIdx", "-7", [](Chain &c) { EXPECT_EQ(c.Int("WipeIdx"), -7); }},
        {"WipeIdx", "abc", [](Chain &c) { EXPECT_EQ(c.Int("WipeIdx"), -1); }},
        {"WipeIdx", "", [](Chain &c) { EXPECT_EQ(c.Int("WipeIdx"), -1); }},
        {"Loop", "1", [](Chain &c) { EXPECT_TRUE(c.V("Loop")->GetBool()); }},
        {"Loop", "2", [](Chain &c) { EXPECT_TRUE(c.V("Loop")->GetBool()); }},
        {"Loop", "yes", [](Chain &c) { EXPECT_FALSE(c.V("Loop")->GetBool()); }},
        {"BkgColor", "-16777211", [](Chain &c) { EXPECT_EQ(c.V("BkgColor")->GetColor(), clWindow); }},
        {"BkgColor", "-2147483643", [](Chain &c) { EXPECT_EQ(c.V("BkgColor")->GetColor(), TColor(-2147483643)); }},
        {"BkgColor", "16777215", [](Chain &c) { EXPECT_EQ(c.V("BkgColor")->GetColor(), clWhite); }},
        {"BkgColor", "white", [](Chain &c) { EXPECT_EQ(c.V("BkgColor")->GetColor(), TColor(-1)); }},
        {"Caption", "\"\"a b\"\"", [](Chain &c) { EXPECT_EQ(c.V("Caption")->GetStr(), "a b"); }},
        {"Caption", "My beach", [](Chain &c) { EXPECT_EQ(c.V("Caption")->GetStr(), "My beach"); }},
        {"Caption", "", [](Chain &c) { EXPECT_TRUE(c.V("Caption")->IsAssigned()); }},
    };
    for (const auto &k : cases) {
        Chain c;
        const bool settings = QString(k.name) == "WipeIdx" || QString(k.name) == "Loop";
        c.Load(QByteArray(settings ? "[Settings]\n" : "[]\n") + k.name + "=" + k.stored + "\n");
        SCOPED_TRACE(std::string(k.name) + "=" + k.stored);
        k.check(c);
    }

    // Keys are found whatever their case; missing keys leave values alone;
    // what the file changes marks the list modified.
    Chain c;
    c.V("WipeIdx")->SetInt(4);
    c.V("Caption")->SetStr("kept");
    c.list.SetModified(false);
    c.Load("[settings]\nwipeidx=4\n[Paths]\nINSTALLATIONDESTINATION=\"c:\\Show\"\n");
    EXPECT_EQ(c.Int("WipeIdx"), 4);
    EXPECT_EQ(c.V("Caption")->GetStr(), "kept");
    EXPECT_EQ(c.V("InstPath")->GetStr(), "c:\\Show");
    EXPECT_TRUE(c.list.IsModified());
    c.list.SetModified(false);
    c.Load("[settings]\nwipeidx=4\n");
    EXPECT_FALSE(c.list.IsModified());
}

TEST(PropValueList, StringsSurviveASaveAndALoad)
{
    const QString texts[] = {"beach.jpg", "My Pictures\\a b.jpg", "say \"hi\", then go", "",
                             "first line\r\nsecond, with \"quotes\"\r\n\r\nfourth", "\r\nmiddle\r\nend\""};
    for (const QString &text : texts) {
        Chain c;
        c.V("Caption")->SetStr(text);
        TFastMemIniFile ini{QString()};
        c.list.SaveToIni(ini, -1, -1);
        Chain back;
        TFastMemIniFile reread(QString(), ini.Text());
        back.list.LoadFromIni(reread, -1, -1);
        EXPECT_EQ(back.V("Caption")->GetStr(), text) << text.toStdString();
    }
    // A NUL is not written: it would end the file for the reader and lose the
    // keys after it.
    Chain nul;
    nul.V("Caption")->SetStr(QString("a") + QChar(u'\0') + "b");
    nul.V("InstPath")->SetStr("after");
    Chain nulBack;
    nulBack.Load(nul.Save());
    EXPECT_EQ(nulBack.V("Caption")->GetStr(), "ab");
    EXPECT_EQ(nulBack.V("InstPath")->GetStr(), "after");
    // A line feed alone comes back as it was, in a value that older readers
    // read as two lines.
    Chain c;
    c.V("Caption")->SetStr("ab\ncd");
    const QByteArray saved = c.Save();
    EXPECT_EQ(saved, QByteArray("[]\r\nCaption=\"ab\" \"cd\"\r\n\r\n"));
    Chain back;
    back.Load(saved);
    EXPECT_EQ(back.V("Caption")->GetStr(), "ab\ncd");
}
