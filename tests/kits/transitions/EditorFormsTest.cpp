// The transition editor forms: one per family, made by name; each shows the
// controls its transition's class publishes, loads the transition's settings
// and saves them back unchanged.
#include "kits/transitions/TransKitDescriptor.h"
#include "kits/transitions/TransKitEffect.h"
#include "kits/transitions/tkBlend.h"
#include "kits/transitions/tkBlock.h"
#include "kits/transitions/tkCircle.h"
#include "kits/transitions/tkFuse.h"
#include "kits/transitions/tkTrEfEd.h"
#include "kits/transitions/tkWipe.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

namespace {

// The fifteen classes: the registered ones and those built by name only.
std::vector<QString> AllClasses()
{
    // Starts from every class the registry lists, then appends four more names that are built by
    // name only; the test below expects fifteen in all.
    std::vector<QString> names;
    for (const TTransitionClass &c : RegisteredTransitions()) names.push_back(c.Name());
    for (const char *n : {"TSideBlindsWipeTransition", "TCenteredBlindsWipeTransition", "TPlaitBlindsWipeTransition",
                          "TRandomMosaicTransition"})
        names.push_back(QString::fromLatin1(n));
    return names;
}

std::unique_ptr<TTransitionEffect> Make(const QString &name)
{
    // An unknown name gives no class, so Make returns nullptr instead of dereferencing it, and
    // callers check the result with ASSERT_NE.
    const TTransitionClass *c = FindTransitionClass(name);
    return c ? c->Create() : nullptr;
}

template <class W>
W *Child(QWidget &form, const char *name)
{
    // findChild searches the whole widget tree by object name and returns nullptr when nothing
    // matches, so callers that dereference the result directly rely on the form having a control
    // with exactly that name.
    return form.findChild<W *>(QString::fromLatin1(name));
}

// Settings unlike the defaults that each class accepts as they are.
void Alter(TTransitionEffect &t)
{
    t.SetPassSetting(tePaletteDependent);
    t.Pass2Options().DistributedTime = true;
    t.Pass2Options().Reversed = true;
    t.Pass2Options().UseSolidColor = false;
    t.Pass2Options().SolidColor = Colors::RGB(10, 20, 30);
    t.SetMilliseconds(1300);
    t.SetReversed(true);
    // Walks the direction values down from tedOut and takes the first one the class allows, so
    // each class gets its highest allowed direction; a class that allows none keeps its current
    // direction.
    for (int d = tedOut; d > tedNone; --d)
        if (t.AllowedDirections() & DirectionBit(static_cast<TTEEffectDirection>(d))) {
            t.SetDirection(static_cast<TTEEffectDirection>(d));
            break;
        }
    // qobject_cast yields null unless the effect is a masked transition; those get their last
    // style and that style's last sub-style, which differ from the defaults.
    if (auto *masked = qobject_cast<TMaskedTransition *>(&t)) {
        masked->SetStyle(static_cast<uint16_t>(masked->StyleCount()));
        masked->SetSubStyle(masked->GetSubStyleCount(masked->Style()));
    }
    // Style 0 for a fuse transition, so its style also leaves the default.
    if (auto *fuse = qobject_cast<TFuseTransition *>(&t)) fuse->SetStyle(0);
    // A column count together with a block height, so both ways of giving the grid, as a count and
    // as a size, go through the round trip.
    if (auto *blocks = qobject_cast<TBlockTransition *>(&t)) {
        blocks->SetCols(9);
        blocks->SetBlockHeight(17);
        blocks->SetPuzzle(true);
    }
    // Qt's setProperty on a name a class does not declare only adds a dynamic property, so these
    // three lines change only the classes that declare them.
    t.setProperty("ElasticSrc", true);
    t.setProperty("BandWidth", 70);
    t.setProperty("CellSize", 24);
}

}

TEST(TransitionEditors, EveryClassNamesARegisteredForm)
{
    // Six forms, in this order; each class's descriptor must name one of them.
    EXPECT_EQ(RegisteredTransitionEditors(),
              QStringList({"TTransitionEffectEditor", "TMaskedTransitionEditor", "TBlockTransitionEditor", "TFuseTransitionEditor",
                           "TSlideTransitionEditor", "TWipeTransitionEditor"}));
    for (const QString &name : RegisteredTransitionEditors()) {
        auto form = CreateTransitionEditor(name);
        ASSERT_NE(form, nullptr) << name.toStdString();
        // Each form is built by its class name and reports that same name through its meta-object,
        // at one fixed size.
        EXPECT_EQ(QString::fromLatin1(form->metaObject()->className()), name);
        EXPECT_EQ(form->size(), QSize(224, 260));
    }
    // An unknown editor name yields nullptr, not a default form.
    EXPECT_EQ(CreateTransitionEditor(QStringLiteral("TNoSuchEditor")), nullptr);
    ASSERT_EQ(AllClasses().size(), 15u);
    for (const QString &name : AllClasses()) {
        const TTransitionDescriptor *d = DescriptorOf(name);
        ASSERT_NE(d, nullptr) << name.toStdString();
        EXPECT_TRUE(RegisteredTransitionEditors().contains(d->EditorClassName)) << name.toStdString();
        // The descriptor and a live instance of the class must agree on the editor name.
        EXPECT_EQ(d->EditorClassName, Make(name)->GetEditorClassName());
    }
}

TEST(TransitionEditors, LoadingThenSavingLeavesEveryClassUnchanged)
{
    for (const QString &name : AllClasses()) {
        // Each class is checked twice: with its defaults and with the values Alter sets, so a
        // control that clamps or drops a non-default value shows up as a difference.
        for (const bool altered : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (altered ? " altered" : " defaults"));
            std::unique_ptr<TTransitionEffect> t = Make(name);
            ASSERT_NE(t, nullptr);
            if (altered) Alter(*t);
            // The snapshot is taken before the form exists, so anything the form changes while
            // loading also counts as a difference.
            const QVariantMap before = PublishedSettings(*t);
            auto form = CreateEditorFor(*t);
            ASSERT_NE(form, nullptr);
            // No LoadFromTransition call: the test relies on CreateEditorFor loading the settings,
            // since saving empty controls would overwrite the altered ones.
            form->SaveToTransition();
            EXPECT_EQ(PublishedSettings(*t), before);
        }
    }
}

TEST(TransitionEditors, SavingTakesWhatTheControlsShow)
{
    TWipeTransition wipe;
    auto form = CreateEditorFor(wipe);
    // Index 1 of the passes list saves as teTwoPasses, as the check below expects.
    Child<QComboBox>(*form, "ComboBoxPasses")->setCurrentIndex(1);
    Child<QSpinBox>(*form, "UpDownMilliseconds")->setValue(2500);
    Child<QSpinBox>(*form, "UpDownBandWidth")->setValue(50);
    QComboBox *direction = Child<QComboBox>(*form, "ComboBoxDirection");
    // The entry is looked up by its text because the list is in alphabetical order, not enum
    // order.
    direction->setCurrentIndex(direction->findText(QStringLiteral("Left")));
    Child<QCheckBox>(*form, "CheckBox2PReversed")->setChecked(true);
    form->SaveToTransition();
    EXPECT_EQ(wipe.PassSetting(), teTwoPasses);
    EXPECT_EQ(wipe.Milliseconds(), 2500);
    EXPECT_EQ(wipe.Direction(), tedLeft);
    EXPECT_EQ(wipe.BandWidth(), 50);
    EXPECT_TRUE(wipe.Pass2Options().Reversed);
}

TEST(TransitionEditors, TheWipesDirectionsAreListedByTheirText)
{
    TWipeTransition wipe;
    wipe.SetDirection(tedDownLeft);
    auto form = CreateEditorFor(wipe);
    QComboBox *list = Child<QComboBox>(*form, "ComboBoxDirection");
    ASSERT_NE(list, nullptr);
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->itemText(i);
    // Alphabetical by caption, so "In" and "Out" sit between "Down and right" and "Left".
    EXPECT_EQ(lines, QStringList({"Down", "Down and left", "Down and right", "In", "Left", "Out", "Right", "Up", "Up and left",
                                  "Up and right"}));
    // The loaded direction is selected by matching its text.
    EXPECT_EQ(list->currentText(), QStringLiteral("Down and left"));
    // A diagonal wipe has no band: it loads 0.
    wipe.SetBandWidth(30);
    form->LoadFromTransition();
    EXPECT_EQ(Child<QSpinBox>(*form, "UpDownBandWidth")->value(), 0);
    EXPECT_EQ(Child<QLineEdit>(*form, "EditBandWidth")->text(), QStringLiteral("0"));
}

TEST(TransitionEditors, AClassWithoutDirectionsHidesThemAndKeepsItsDirection)
{
    auto fuse = Make(QStringLiteral("TFuseTransition"));
    // The fuse descriptor does not publish Direction, so its direction controls are hidden and
    // saving must not write a direction back.
    ASSERT_FALSE(DescriptorOf(*fuse).Publishes(QStringLiteral("Direction")));
    auto form = CreateEditorFor(*fuse);
    EXPECT_TRUE(Child<QComboBox>(*form, "ComboBoxDirection")->isHidden());
    EXPECT_TRUE(Child<QLabel>(*form, "LabelDirection")->isHidden());
    const TTEEffectDirection before = fuse->Direction();
    form->SaveToTransition();
    EXPECT_EQ(fuse->Direction(), before);

    TWipeTransition wipe;
    auto wipeForm = CreateEditorFor(wipe);
    EXPECT_FALSE(Child<QComboBox>(*wipeForm, "ComboBoxDirection")->isHidden());
}

TEST(TransitionEditors, AMaskedStyleOfZeroLoadsAsRandom)
{
    TCircleTransition circle;
    // Style 0 means random; loading it ticks both random boxes and disables the style spin box,
    // the sub-style box and its spin box.
    circle.SetStyle(0);
    auto form = CreateEditorFor(circle);
    QCheckBox *rndStyle = Child<QCheckBox>(*form, "CheckBoxRndStyle");
    QCheckBox *rndSub = Child<QCheckBox>(*form, "CheckBoxRndSubstyle");
    ASSERT_NE(rndStyle, nullptr);
    EXPECT_TRUE(rndStyle->isChecked());
    EXPECT_TRUE(rndSub->isChecked());
    EXPECT_FALSE(Child<QSpinBox>(*form, "UpDownStyle")->isEnabled());
    EXPECT_FALSE(rndSub->isEnabled());
    EXPECT_FALSE(Child<QSpinBox>(*form, "UpDownSubstyle")->isEnabled());

    // A style of its own: the range ends at the class's number of styles.
    circle.SetStyle(2);
    // The last sub-style of style 2, so the sub-style spin box's maximum must reach that count.
    circle.SetSubStyle(circle.GetSubStyleCount(2));
    form->LoadFromTransition();
    EXPECT_FALSE(rndStyle->isChecked());
    QSpinBox *style = Child<QSpinBox>(*form, "UpDownStyle");
    EXPECT_EQ(style->value(), 2);
    EXPECT_EQ(style->maximum(), circle.StyleCount());
    EXPECT_EQ(Child<QSpinBox>(*form, "UpDownSubstyle")->maximum(), circle.GetSubStyleCount(2));
    // The style edit only displays the value; it is changed through the spin box.
    EXPECT_TRUE(Child<QLineEdit>(*form, "EditStyle")->isReadOnly());

    // Ticking "Random" saves style 0 (and with it sub-style 0).
    rndStyle->setChecked(true);
    form->SaveToTransition();
    EXPECT_EQ(circle.Style(), 0);
    EXPECT_EQ(circle.SubStyle(), 0);
    // Changing the style starts its sub-styles again from the first.
    rndStyle->setChecked(false);
    // Unticking brings the style range back to a minimum of 1.
    EXPECT_EQ(style->minimum(), 1);
    Child<QSpinBox>(*form, "UpDownSubstyle")->setValue(1);
    // Moving from style 2 to 3 rebuilds the sub-style range from style 3's own count.
    style->setValue(3);
    EXPECT_EQ(Child<QSpinBox>(*form, "UpDownSubstyle")->maximum(), circle.GetSubStyleCount(3));
}

TEST(TransitionEditors, TheBlockGridIsEditedAsSizesOrCounts)
{
    TBlockTransition blocks;
    // Columns as a count and height as a size, so the two selector lists must each show a
    // different mode on load.
    blocks.SetCols(6);
    blocks.SetBlockHeight(25);
    auto form = CreateEditorFor(blocks);
    // The width selector shows "Cols", so the count spin box is shown and the width spin box is
    // hidden.
    EXPECT_EQ(Child<QComboBox>(*form, "ComboBoxBlockWidthSel")->currentText(), QStringLiteral("Cols"));
    EXPECT_EQ(Child<QComboBox>(*form, "ComboBoxBlockHeightSel")->currentText(), QStringLiteral("Block height"));
    EXPECT_FALSE(Child<QSpinBox>(*form, "UpDownCols")->isHidden());
    EXPECT_TRUE(Child<QSpinBox>(*form, "UpDownBlockWidth")->isHidden());
    EXPECT_EQ(Child<QSpinBox>(*form, "UpDownCols")->value(), 6);

    // Switching to rows saves a row count instead of the height.
    Child<QComboBox>(*form, "ComboBoxBlockHeightSel")->setCurrentIndex(1);
    EXPECT_FALSE(Child<QSpinBox>(*form, "UpDownRows")->isHidden());
    Child<QSpinBox>(*form, "UpDownRows")->setValue(4);
    form->SaveToTransition();
    EXPECT_EQ(blocks.Rows(), 4);
    // The column count stays as loaded; only the height side changed mode.
    EXPECT_EQ(blocks.Cols(), 6);
}

TEST(TransitionEditors, TheFormsCarryTheirControlsNamesAndCaptions)
{
    struct Named {
        const char *Form;
        const char *Object;
        // A null caption means only that the object exists is checked.
        const char *Caption; // nullptr: not a label
    } const names[] = {
        {"TTransitionEffectEditor", "LabelPassSetting", "P&asses"},
        {"TTransitionEffectEditor", "LabelPass2Options", "2nd pass"},
        {"TTransitionEffectEditor", "LabelMilliseconds", "&Milliseconds"},
        {"TTransitionEffectEditor", "LabelDirection", "&Direction"},
        {"TTransitionEffectEditor", "LabelDistributedTime", "Distributed time"},
        {"TTransitionEffectEditor", "Label2PReversed", "Reversed"},
        {"TTransitionEffectEditor", "LabelUseSolidColor", "Use solid color"},
        {"TTransitionEffectEditor", "LabelSolidColor", "Solid color"},
        {"TTransitionEffectEditor", "EditMilliseconds", nullptr},
        {"TTransitionEffectEditor", "SpeedButtonPass2", nullptr},
        {"TTransitionEffectEditor", "SpeedButtonSolidColor", nullptr},
        {"TTransitionEffectEditor", "SpeedButtonClosePanel", nullptr},
        {"TTransitionEffectEditor", "EffectsGroupBoxPass2", nullptr},
        {"TTransitionEffectEditor", "ColorDialog", nullptr},
        {"TMaskedTransitionEditor", "LabelStyle", "St&yle"},
        {"TMaskedTransitionEditor", "LabelSubstyle", "Su&bstyle"},
        {"TMaskedTransitionEditor", "EditSubstyle", nullptr},
        {"TBlockTransitionEditor", "LabelPuzzle", "Pu&zzle"},
        {"TBlockTransitionEditor", "EditRows", nullptr},
        {"TBlockTransitionEditor", "EditBlockHeight", nullptr},
        {"TFuseTransitionEditor", "LabelStyle", "St&yle"},
        {"TSlideTransitionEditor", "LabelElasticSrc", "&Elastic src"},
        {"TSlideTransitionEditor", "LabelElasticDst", "E&lastic dst"},
        {"TWipeTransitionEditor", "LabelBandWidth", "&Band width"},
    };
    for (const Named &n : names) {
        SCOPED_TRACE(std::string(n.Form) + " " + n.Object);
        auto form = CreateTransitionEditor(QString::fromLatin1(n.Form));
        QObject *o = form->findChild<QObject *>(QString::fromLatin1(n.Object));
        ASSERT_NE(o, nullptr);
        if (n.Caption) {
            // Captions keep their ampersand mnemonic markers, for example "P&asses".
            EXPECT_EQ(qobject_cast<QLabel *>(o)->text(), QString::fromLatin1(n.Caption));
        }
    }
    // The second-pass box starts hidden, with its glass.
    auto form = CreateTransitionEditor(QStringLiteral("TTransitionEffectEditor"));
    QWidget *box = Child<QWidget>(*form, "EffectsGroupBoxPass2");
    EXPECT_TRUE(box->isHidden());
    // Clicking a label toggles its box.
    QCheckBox *distributed = Child<QCheckBox>(*form, "CheckBoxDistributedTime");
    // A left-button press at (2, 2), inside the label's area.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event at once, so the checkbox state can be checked right after.
    QCoreApplication::sendEvent(Child<QLabel>(*form, "LabelDistributedTime"), &press);
    EXPECT_TRUE(distributed->isChecked());
}

TEST(TransitionEditors, TheSecondPassPanelOpensOverATintAndCloses)
{
    TBlendTransition blend;
    auto form = CreateEditorFor(blend);
    // The form is shown first, since isVisible stays false for a child of a widget that was never
    // shown.
    form->show();
    form->OpenPass2Panel();
    QWidget *box = Child<QWidget>(*form, "EffectsGroupBoxPass2");
    EXPECT_TRUE(box->isVisible());
    // Opening the panel adds a child named TintPanel.
    EXPECT_NE(Child<QWidget>(*form, "TintPanel"), nullptr);
    form->ClosePass2Panel();
    EXPECT_FALSE(box->isVisible());
    // After closing, the tint panel is no longer found among the form's children.
    EXPECT_EQ(Child<QWidget>(*form, "TintPanel"), nullptr);
}
