// The probes that open a node's or an object's dialog and close it with OK:
// on a project whose every field the dialogs show stands away from its
// default, nothing changes in the saved file.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/WipeGroups_Prj.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Makes a node of the given kind whose property list takes the project's properties as its parent,
// so values a node does not set come from the project. The project owns the node after AddNode,
// and the returned pointer lives as long as the project does.
TQVNodeData *Add(TPrjDataSaved &project, int kind, const QString &file)
{
    auto node = TQVNodeData::CreateOfKind(kind, &project.Properties(), &project);
    node->SetMediaFilePath(file);
    // The raw pointer is read before the unique_ptr is moved into the project, because `node`
    // cannot be relied on to hold it after the move.
    TQVNodeData *raw = node.get();
    project.AddNode(std::move(node));
    return raw;
}

// Each name is looked up by ValueByName and set in turn, so a name listed twice ends with its last
// value.
void SetInts(TPropValueList &p, std::initializer_list<std::pair<const char *, int>> ints)
{
    for (const auto &[name, value] : ints) p.ValueByName(QString::fromLatin1(name))->SetInt(value);
}
void SetFlags(TPropValueList &p, std::initializer_list<std::pair<const char *, bool>> flags)
{
    for (const auto &[name, value] : flags) p.ValueByName(QString::fromLatin1(name))->SetBool(value);
}

// The description holds a line break so that the memo's multi-line text is part of what must come
// back unchanged.
void SetCommon(TQVNodeData &node, const QString &caption)
{
    TPropValueList &p = node.Properties();
    p.ValueByName("Signature")->SetStr(caption);
    p.ValueByName("Description")->SetStr(caption + " at dawn,\nwith boats");
    p.ValueByName("HideInMenu")->SetBool(true);
}

void SetMedia(TQVMediaObject &o)
{
    // Group 3 with wipe 1 is the pair that the test checks at its start against the wipe
    // catalogue.
    SetInts(o.Props(), {std::pair{"VertAlign", 2}, {"HorzAlign", 1}, {"WipeGroupIdx", 3}, {"WipeIdx", 1}});
    // Three flags are set to the opposite of their current value, so they stand away from whatever
    // value the object starts with.
    SetFlags(o.Props(), {std::pair{"Transparent", !o.GetTransparent()}, {"Solid", !o.GetSolid()},
                       {"VertAutoSize", !o.GetVertAutoSize()}, {"HorzAutoSize", true}, {"Tile", true},
                       {"ShrinkToFit", false}, {"EnlargeToFit", true}});
    o.SetBkgColor(TColor(0x336699));
    o.SetTransparentColor(TColor(0x102030));
}

}

TEST(DialogRoundtrips, EveryFieldAwayFromItsDefaultComesBackTheSame)
{
    FreshGlobalDefaults defaults;
    // The wipe pair must be a real catalogue entry; otherwise the dialog would change it, which is
    // the case AChangedValueIsReported expects to be reported.
    ASSERT_TRUE(TWipeGroups::IsValidEntry(3, 1));
    TPrjDataSaved project;
    const QString dir = TestEnv::MakeTempDir();

    TQVNodeData *image = Add(project, 6, "harbour.jpg");
    SetCommon(*image, "Harbour");
    SetInts(image->Properties(), {std::pair{"TimeOutSecs", 17}, {"WipeGroupIdx", 3}, {"WipeIdx", 1}});
    SetFlags(image->Properties(), {std::pair{"UseTimeOut", true}, {"WaitForNarration", false}});
    // A slide that inherits everything it can.
    SetCommon(*Add(project, 6, "meadow.jpg"), "Meadow");

    // The frame's object 0 is its background, set up like the other media objects below.
    auto *frame = static_cast<TFrameNodeData *>(Add(project, 10, QString()));
    SetCommon(*frame, "Panel");
    SetInts(frame->Properties(), {std::pair{"TimeOutSecs", 9}});
    auto *background = static_cast<TQVImageObject *>(frame->GetObject(0));
    SetMedia(*background);
    background->SetNormPictFileName(dir + "/sky.bmp");
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, frame->GetObject(1)));
    SetMedia(*text);
    text->SetText("Good evening,\nharbour");
    text->SetFontTransp(40);
    TPropValueList &t = text->Props();
    t.ValueByName("FontName")->SetStr("Times New Roman");
    SetInts(t, {std::pair{"FontSize", 31}, {"FontTypo", 3}});
    t.ValueByName("FontColor")->SetColor(TColor(0x00FF00));
    auto *picture = static_cast<TQVImageObject *>(frame->AddObject(otImage, frame->GetObject(1)));
    SetMedia(*picture);
    picture->SetNormPictFileName(dir + "/boat.jpg");
    picture->SetInheritWipeIdx(true);

    auto *menu = static_cast<TMenuNodeData *>(Add(project, 4, QString()));
    if (menu->GetObjectCount() == 0) menu->CreateDefaultObjects();
    SetCommon(*menu, "Index");
    SetInts(menu->Properties(), {std::pair{"RowCount", 4}, {"MenuLeft", 11}, {"MenuTop", 12}, {"MenuWidth", 500},
                                {"XSpacing", 7}, {"YSpacing", 8}, {"ImageWidthPct", 60}, {"BorderSize", 2}});
    menu->SetLayoutTemplate("Framed.html");
    menu->SetLabelColor(TColor(0x0000FF));
    menu->SetDescrColor(TColor(0x00FF00));
    menu->SetInfoColor(TColor(0xFF0000));
    SetMedia(*static_cast<TQVMediaObject *>(menu->GetObject(0)));

    TQVNodeData *sound = Add(project, 13, "tune.mp3");
    SetCommon(*sound, "Tune");
    SetInts(sound->Properties(), {std::pair{"Volume", 70}});
    SetFlags(sound->Properties(), {std::pair{"SecondChannelSelected", true}, {"FadeOutPreviousOn", false}});

    // The project is saved once, and every probe reads this same file and writes its result to
    // out.QVP.
    const QString file = dir + "/show.QVP";
    project.SaveToFile(file);
    // The nodes are, by index, 0 harbour, 1 meadow, 2 panel frame, 3 menu and 4 tune, so every
    // kind set up above is opened.
    for (int node = 0; node < project.GetNodeCount(); ++node) {
        SCOPED_TRACE(node);
        int rc = -1;
        QString errors;
        // The tool prints "same" when the file it saves after OK matches the input; the text it
        // sends to errors is shown only when the output differs.
        EXPECT_EQ(TestEnv::RunTool("pvtool", {"node-settings-roundtrip", file, QString::number(node), dir + "/out.QVP"},
                                   &rc, &errors),
                  "same\n")
            << errors.toStdString();
        EXPECT_EQ(rc, 0);
    }
    // The object probe is pointed at node "2", the frame, the third node added.
    for (int object : {0, 2, 3}) {
        SCOPED_TRACE(object);
        EXPECT_EQ(TestEnv::RunTool("pvtool", {"obj-dialog-roundtrip", file, "2", QString::number(object), dir + "/out.QVP"}),
                  "same\n");
    }
}

// A single slide with one value outside the dialog's lists shows that the probe reports a change
// instead of printing "same".
TEST(DialogRoundtrips, AChangedValueIsReported)
{
    FreshGlobalDefaults defaults;
    TPrjDataSaved project;
    TQVNodeData *slide = Add(project, 6, "a.jpg");
    // Outside what the dialog's lists hold: the dialog brings the group into
    // the catalogue, and the probe names the key.
    slide->Properties().ValueByName("WipeGroupIdx")->SetInt(9999);
    const QString dir = TestEnv::MakeTempDir();
    project.SaveToFile(dir + "/show.QVP");
    const QString out = TestEnv::RunTool("pvtool", {"node-settings-roundtrip", dir + "/show.QVP", "0", dir + "/out.QVP"});
    // The output is split into lines, so the key must stand as a whole line, naming property
    // WipeGroupIdx of node 0.
    EXPECT_TRUE(out.split('\n').contains("Nodes0/WipeGroupIdx")) << out.toStdString();
}
