// The anchors dialog: the offered anchors, the enabling rule, Clear All,
// Cancel and OK, and anchors kept through a save and reload.
#include "FrameEditorFixture.h"
#include "Src/Editor/UI/FrameEditor/AnchorsEditF_Prj.h"
#include "platform/data/DbControls.h"
#include "platform/ui/Prompts.h"

#include <QPushButton>

namespace {

class AnchorsDialog : public FrameEditorTest {
protected:
    // Members are initialised in the order they are declared, so frame must come before the
    // objects built from it; the index comments on the following lines are the indexes the reload
    // test reads back with GetObject.
    TFrameNodeData *frame = AddSlide();
    TQVObject *border = frame->GetObject(1);
    TQVObject *a = frame->AddObject(otText, border);  // 2
    TQVObject *b = frame->AddObject(otImage, border); // 3
    TQVObject *c = frame->AddObject(otSimple, border); // 4
    TQVObject *nested = frame->AddObject(otText, b);  // 5, inside b
    TQVObject *nestedSibling = frame->AddObject(otText, b); // 6

    // SetObject runs before show so the form is filled before it appears; the caller owns the
    // form, and one made inside a single expression is destroyed when that expression ends.
    std::unique_ptr<TEditAnchorsForm> Open(TQVObject *object)
    {
        auto form = std::make_unique<TEditAnchorsForm>();
        form->SetObject(object, frame);
        form->show();
        return form;
    }
    static QStringList Items(QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
    // dialog's handler as a user's pick would; the ASSERT returns early when the text is not
    // offered.
    static void Choose(TDBLookupComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
};

} // namespace

// a's siblings b and c are offered, but nested and nestedSibling are not, because their parent is
// b.
TEST_F(AnchorsDialog, OffersNoneParentAndTheSiblingsButNeverTheObjectItself)
{
    auto form = Open(a);
    const QStringList expected{"None", "Parent", b->GetDescription(), c->GetDescription()};
    for (TDBLookupComboBox *box : {form->DBLookupComboBox1, form->DBLookupComboBox2, form->DBLookupComboBox3,
                                   form->DBLookupComboBox4})
        EXPECT_EQ(Items(box), expected);
    EXPECT_EQ(form->DBLookupComboBox1->currentText(), "None");

    // Nested objects see only the objects with the same parent.
    auto inner = Open(nested);
    EXPECT_EQ(Items(inner->DBLookupComboBox1), (QStringList{"None", "Parent", nestedSibling->GetDescription()}));
    // The border's parent is the background, a frame object too.
    EXPECT_EQ(Items(Open(border)->DBLookupComboBox1), (QStringList{"None", "Parent"}));
}

// Each side flag is named after the side of the anchor object: the top anchor uses
// BottomSideofAnchorObject and the left anchor uses RightSide. Here only the top and left anchors
// name objects, so only their two flags are enabled.
TEST_F(AnchorsDialog, AChoiceOfNoneOrParentClearsAndDisablesItsSideFlag)
{
    a->SetAnchorTop(b, true);
    a->SetAnchorLeft(c, false);
    auto form = Open(a);
    EXPECT_EQ(form->DBLookupComboBox1->currentText(), b->GetDescription());
    EXPECT_TRUE(form->BottomSideofAnchorObjectCheckBox->isChecked());
    EXPECT_TRUE(form->BottomSideofAnchorObjectCheckBox->isEnabled());
    EXPECT_TRUE(form->RightSideofAnchorObjectCheckBox->isEnabled());
    EXPECT_FALSE(form->TopSideofAnchorObjectCheckBox->isEnabled());
    EXPECT_FALSE(form->LeftSideofAnchorObjectCheckBox->isEnabled());

    // Choosing Parent clears the bottom-side flag in both the check box and the dataset, and
    // stores kParent as the top anchor's ID.
    Choose(form->DBLookupComboBox1, "Parent");
    EXPECT_FALSE(form->BottomSideofAnchorObjectCheckBox->isChecked());
    EXPECT_FALSE(form->BottomSideofAnchorObjectCheckBox->isEnabled());
    EXPECT_FALSE(form->DataSet.FieldByName("AnchorTopToBottomSide")->AsBoolean());
    EXPECT_EQ(form->DataSet.FieldByName("TopAnchorID")->AsInteger(), TEditAnchorsForm::kParent);
    // The object changes only on OK.
    EXPECT_EQ(a->AnchorTop, b);
    EXPECT_TRUE(a->GetAnchorTopToBottomSide());
}

// Clear All only resets the dialog's fields; Cancel then returns mrCancel and leaves the object's
// anchors as they were set before Open.
TEST_F(AnchorsDialog, ClearAllThenCancelChangesNothing)
{
    a->SetAnchorTop(b, true);
    a->SetAnchorRight(border, false);
    auto form = Open(a);
    form->ClearAllButton->click();
    EXPECT_EQ(form->DBLookupComboBox1->currentText(), "None");
    EXPECT_EQ(form->DBLookupComboBox4->currentText(), "None");
    EXPECT_FALSE(form->BottomSideofAnchorObjectCheckBox->isChecked());
    form->CancelButton->click();
    EXPECT_EQ(form->result(), mrCancel);
    EXPECT_EQ(a->AnchorTop, b);
    EXPECT_TRUE(a->GetAnchorTopToBottomSide());
    EXPECT_EQ(a->AnchorRight, border);
    EXPECT_EQ(a->AnchorLeft, nullptr);
}

// Combo 1 is the top anchor, 2 the bottom, 3 the left and 4 the right. The top anchor to b is left
// untouched and must survive OK unchanged.
TEST_F(AnchorsDialog, OkStoresAnchorsThatSurviveASaveAndReload)
{
    a->SetAnchorTop(b, true);
    auto form = Open(a);
    Choose(form->DBLookupComboBox3, "Parent");                   // left to the border
    Choose(form->DBLookupComboBox2, c->GetDescription());        // bottom to c
    form->TopSideofAnchorObjectCheckBox->click();                 // ... its top side
    Choose(form->DBLookupComboBox4, "None");
    form->OKButton->click();
    EXPECT_EQ(form->result(), mrOk);
    EXPECT_EQ(a->AnchorLeft, border);
    EXPECT_EQ(a->AnchorBottom, c);
    EXPECT_TRUE(a->GetAnchorBottomToTopSide());
    EXPECT_EQ(a->AnchorTop, b);
    EXPECT_TRUE(a->GetAnchorTopToBottomSide());
    EXPECT_EQ(a->AnchorRight, nullptr);

    // After reload the anchors are compared with objects of the loaded frame by index: 1 is the
    // border, 3 is b and 4 is c, as in the fixture's creation order.
    project.SaveToFile(dir + "/anchors.qvp");
    TPrjDataSaved loaded;
    loaded.LoadFromIniFile(dir + "/anchors.qvp", true);
    auto *again = dynamic_cast<TFrameNodeData *>(loaded.GetNode(0));
    ASSERT_NE(again, nullptr);
    TQVObject *object = again->GetObject(2);
    EXPECT_EQ(object->AnchorLeft, again->GetObject(1));
    EXPECT_EQ(object->AnchorBottom, again->GetObject(4));
    EXPECT_TRUE(object->GetAnchorBottomToTopSide());
    EXPECT_EQ(object->AnchorTop, again->GetObject(3));
    EXPECT_TRUE(object->GetAnchorTopToBottomSide());
    EXPECT_EQ(object->AnchorRight, nullptr);
    // The left anchor went to Parent, which clears its side flag, so none is saved.
    EXPECT_FALSE(object->GetAnchorLeftToRightSide());
}
