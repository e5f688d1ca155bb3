/*
 * Runs the "Preview Transitions" dialog. The constructor builds a three-field record (group,
 * entry, inherit) that the embedded selector frame edits. SetMode builds the sample slide and a
 * view for it, then loads the record from the target object's property list. Animate writes the
 * record into the target (or into each small object) and shows it again, so the chosen wipe plays.
 * While code fills the record, m_loading is set so the field-change and click handlers do not
 * treat those writes as user choices. Until SetMode runs there is no view or target, so showEvent
 * and Animate do nothing.
 */
#include "Src/Editor/UI/TransitionsPreviewF_Prj.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/NodeViewControl_QV.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/AppHelp.h"
#include "platform/ui/Application.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Identifies this unit in the PV_ASSERT calls below.
constexpr const char *kTransitionsPreviewFPrjUnit = "Src\\Editor\\UI\\TransitionsPreviewF_Prj";
// The record's field names; TQVUtils::PropToField and FieldToProp also use them as the names of
// the values in an object's property list.
const QString kGroup = QStringLiteral("WipeGroupIdx");
const QString kEntry = QStringLiteral("WipeIdx");
const QString kInherit = QStringLiteral("InheritWipeIdx");
// Delay in milliseconds before the first Auto Animate tick; later ticks use the interval chosen by
// the pace buttons.
constexpr int kFirstTick = 500;
}

TTransitionsPreviewForm::TTransitionsPreviewForm(QWidget *parent) : TqxEditPopup(parent)
{
    setObjectName(QStringLiteral("TransitionsPreviewForm"));
    setWindowTitle(QStringLiteral("Preview Transitions"));
    AppHelp::SetHelpContext(this, HelpContexts::TransitionsPreview);
    setSizeGripEnabled(true);
    for (const QString &name : {kGroup, kEntry}) {
        auto f = std::make_unique<TIntegerField>();
        f->SetFieldName(name);
        TField::AddTo(std::move(f), &DataSet);
    }
    auto inherit = std::make_unique<TBooleanField>();
    inherit->SetFieldName(kInherit);
    TField::AddTo(std::move(inherit), &DataSet);
    // Changing the group refills the entry list, and changing the entry writes the choice into the
    // target's list. Both fire for code writes too, which is why the handlers check m_loading.
    DataSet.FieldByName(kGroup)->OnChange = [this](TField &) { GroupChanged(); };
    DataSet.FieldByName(kEntry)->OnChange = [this](TField &) { EntryChanged(); };

    auto *columns = new QHBoxLayout(EditPanel);
    auto *controls = new QVBoxLayout;
    columns->addLayout(controls);
    TransitionSelectFrame = new TTransitionSelectFrame(EditPanel);
    // The frame's controls edit this dialog's record rather than a record of their own.
    TransitionSelectFrame->TransitionGroupDBLookupComboBox->SetDataSource(&DataSource);
    TransitionSelectFrame->TransitionDBLookupComboBox->SetDataSource(&DataSource);
    TransitionSelectFrame->InheritTransitionDBCheckBox->SetDataSource(&DataSource);
    controls->addWidget(TransitionSelectFrame);
    // activated fires only when the user picks an item, so the programmatic changes in
    // GroupChanged and LoadRecord do not clear the inherit box.
    for (QComboBox *combo : {static_cast<QComboBox *>(TransitionSelectFrame->TransitionGroupDBLookupComboBox),
                             static_cast<QComboBox *>(TransitionSelectFrame->TransitionDBLookupComboBox)})
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { ChoiceClicked(); });
    // clicked is not emitted by setChecked, so ChoiceClicked can uncheck the box without calling
    // InheritClicked.
    connect(TransitionSelectFrame->InheritTransitionDBCheckBox, &QCheckBox::clicked, this, [this] { InheritClicked(); });

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, EditPanel);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, a focused button would become the dialog's default and take Enter away
        // from OK.
        b->setAutoDefault(false);
        return b;
    };
    const auto check = [this](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, EditPanel);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    AnimateButton = button("AnimateButton", QStringLiteral("&Animate"));
    PreviousButton = button("PreviousButton", QStringLiteral("&Previous"));
    PreviousButton->hide();
    controls->addWidget(AnimateButton);
    controls->addWidget(PreviousButton);
    AutoAnimateCheckBox = check("AutoAnimateCheckBox", QStringLiteral("Auto Animate"));
    controls->addWidget(AutoAnimateCheckBox);
    auto *pace = new QHBoxLayout;
    FastRadioButton = new QRadioButton(QStringLiteral("Fast"), EditPanel);
    MediumRadioButton = new QRadioButton(QStringLiteral("Medium"), EditPanel);
    SlowRadioButton = new QRadioButton(QStringLiteral("Slow"), EditPanel);
    FastRadioButton->setObjectName(QStringLiteral("FastRadioButton"));
    MediumRadioButton->setObjectName(QStringLiteral("MediumRadioButton"));
    SlowRadioButton->setObjectName(QStringLiteral("SlowRadioButton"));
    // Medium gives AutoAnimateTick its 1000 ms interval.
    MediumRadioButton->setChecked(true);
    for (QRadioButton *r : {FastRadioButton, MediumRadioButton, SlowRadioButton}) pace->addWidget(r);
    controls->addLayout(pace);
    SlowMotionCheckBox = check("SlowMotionCheckBox", QStringLiteral("Slow Motion"));
    ShowOnSmallObjectsCheckBox = check("ShowOnSmallObjectsCheckBox", QStringLiteral("Show on Small Objects"));
    FitSlideCheckBox = check("FitSlideCheckBox", QStringLiteral("Fit Slide"));
    FitSlideCheckBox->hide();
    for (QCheckBox *c : {SlowMotionCheckBox, ShowOnSmallObjectsCheckBox, FitSlideCheckBox}) controls->addWidget(c);
    controls->addWidget(new QLabel(QStringLiteral("Transition Last Displayed"), EditPanel));
    CurrentTransitionLabel = new QLabel(QStringLiteral("None yet"), EditPanel);
    CurrentTransitionLabel->setObjectName(QStringLiteral("CurrentTransitionLabel"));
    QFont bold = CurrentTransitionLabel->font();
    bold.setBold(true);
    CurrentTransitionLabel->setFont(bold);
    CurrentTransitionLabel->setWordWrap(true);
    controls->addWidget(CurrentTransitionLabel);
    controls->addStretch();
    ScrollBox = new QScrollArea(EditPanel);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // Before the dialog is first laid out, this minimum is also the largest size BuildSampleSlide
    // gives the slide.
    ScrollBox->setMinimumSize(400, 340);
    columns->addWidget(ScrollBox, 1);

    AutoAnimateTimer = new QTimer(this);
    AutoAnimateTimer->setObjectName(QStringLiteral("AutoAnimateTimer"));
    // Single-shot: AutoAnimateTick starts it again after each animation, so ticks never pile up
    // behind a long wipe.
    AutoAnimateTimer->setSingleShot(true);
    connect(AutoAnimateTimer, &QTimer::timeout, this, [this] { AutoAnimateTick(); });
    connect(AnimateButton, &QPushButton::clicked, this, [this] { Animate(); });
    connect(AutoAnimateCheckBox, &QCheckBox::clicked, this, [this] { AutoAnimateClicked(); });
    // SlowMotion is a global wipe setting, not a setting of this dialog; the destructor turns it
    // off.
    connect(SlowMotionCheckBox, &QCheckBox::toggled, this, [](bool on) { TWipeUtils::SlowMotion = on; });
    connect(ShowOnSmallObjectsCheckBox, &QCheckBox::clicked, this, [this] { SmallObjectsClicked(); });

    // The group list must be filled before LoadRecord sets a group in the record.
    TransitionSelectFrame->FillGroups();
    resize(760, 520);
}

TTransitionsPreviewForm::~TTransitionsPreviewForm()
{
    // Wipes run at their own pace again once the preview is gone.
    TWipeUtils::SlowMotion = false;
    // The view only holds a pointer to the node, so it is detached before m_node frees the node.
    // The view itself still exists here, because child widgets are deleted after this body runs.
    if (m_view) m_view->SetNodeData(nullptr);
    m_node.reset();
}

// ---- mode, sample slide, record -------------------------------------------------

void TTransitionsPreviewForm::SetMode(int mode, TPropValueList *props, const QString &pictureFile)
{
    // Only modes 0 to 2 are accepted.
    PV_ASSERT(mode >= pmStandalone && mode <= pmProject, kTransitionsPreviewFPrjUnit, 141);
    m_mode = mode;
    // Standalone mode always works on the global defaults; the other modes need the caller's list.
    m_props = mode == pmStandalone ? &TGlobalPrjProperties::Instance() : props;
    PV_ASSERT(m_props != nullptr, kTransitionsPreviewFPrjUnit, 131);
    TransitionSelectFrame->InheritTransitionDBCheckBox->setVisible(mode == pmNode);
    OKButton->setVisible(mode != pmStandalone);
    if (mode == pmStandalone) CancelButton->setText(QStringLiteral("&Close"));
    ShowOnSmallObjectsCheckBox->setVisible(mode != pmNode);

    // Order matters: the view's size comes from the slide built here, and LoadRecord reads from
    // m_target, which BuildSampleSlide sets.
    BuildSampleSlide(pictureFile);
    m_view = new TNodeViewControl;
    m_view->SetShowBackground(true);
    m_view->setGeometry(0, 0, m_node->GetFrameWidth(), m_node->GetFrameHeight());
    ScrollBox->setWidget(m_view);
    m_view->SetNodeData(m_node.get());
    LoadRecord();
}

void TTransitionsPreviewForm::BuildSampleSlide(const QString &pictureFile)
{
    // The new node must already hold at least one object, because object 0 becomes the background
    // that carries the picture.
    m_node = std::make_unique<TFrameNodeData>(m_props);
    PV_ASSERT(m_node->GetObjectCount() > 0, kTransitionsPreviewFPrjUnit, 133);
    std::unique_ptr<TBitmap> picture;
    if (m_mode == pmNode) {
        // An unreadable file gives a picture telling why.
        TGfxMachine &gfx = GetGfxMachine();
        gfx.LoadImage(pictureFile);
        picture = TGfxMachine::InBitmapToBitmap(*gfx.ExtractWorkBitmap());
    } else {
        picture = TGfxMachine::InBitmapToBitmap(*TGfxMachine::ToInBitmap(*TQVUtils::GetSplashBitmap()));
    }
    // The slide fits the scroll box as it stands in the dialog's layout (at
    // least its smallest size, before the dialog was ever laid out).
    if (layout()) layout()->activate();
    // Example: with the viewport at 380x300 and the minimum at 400x340, room is 400x340. A 640x480
    // picture then gives a 400x340 slide, and a 200x100 picture keeps 200x100. std::max keeps each
    // side at least 1.
    const QSize room = ScrollBox->viewport()->size().expandedTo(ScrollBox->minimumSize());
    auto *background = static_cast<TQVMediaObject *>(m_node->GetObject(0));
    const int w = std::max(1, std::min(room.width(), picture->Width()));
    const int h = std::max(1, std::min(room.height(), picture->Height()));
    background->SetBounds(0, 0, w, h);
    background->SetContentBitmap(std::move(picture));
    m_node->SetFrameWidth(w);
    m_node->SetFrameHeight(h);
    m_node->LayoutObjects();
    // By default the wipe is tried on the whole background.
    m_target = background;

    // SmallObjectsClicked treats every object from index 2 on as a small object and makes index 2
    // the target.
    auto *image = static_cast<TQVMediaObject *>(m_node->AddObject(otImage, background));
    image->setObjectName(QStringLiteral("SmallImage"));
    std::unique_ptr<TBitmap> small = TGfxMachine::InBitmapToBitmap(*TQVUtils::GetSamplePicture());
    image->SetBounds(10, 17, small->Width(), small->Height());
    image->SetContentBitmap(std::move(small));
    // Hidden until "Show on Small Objects" is turned on.
    image->NoShow = true;

    auto *text = static_cast<TQVTextObject *>(m_node->AddObject(otText, background));
    text->setObjectName(QStringLiteral("SampleText"));
    text->SetBounds(75, 177, 151, 70);
    text->SetHorzAutoSize(true);
    text->SetText(QStringLiteral("Sample text"));
    // Black letters in a white box: readable on any picture (the slide's
    // own picture may be dark where the text stands).
    text->SetTransparent(false);
    text->SetBkgColor(clWhite);
    TFont &font = text->GetFont();
    font.SetColor(clBlack);
    font.SetSize(18);
    text->StoreFontProperties();
    text->NoShow = true;
}

void TTransitionsPreviewForm::LoadRecord()
{
    // The guard clears m_loading even if loading throws. Meanwhile setting the group fires
    // GroupChanged, which refills the entry list but leaves the loaded entry alone.
    m_loading = true;
    const ScopeGuard loaded([this] { m_loading = false; });
    // The record can be loaded only once, so SetMode cannot be called a second time.
    PV_ASSERT(!DataSet.Active(), kTransitionsPreviewFPrjUnit, 231);
    DataSet.Open();
    // One record is appended, filled from the target's list, posted, and then left in edit mode so
    // the bound controls write straight into it.
    DataSet.Append();
    for (const QString &name : {kGroup, kEntry, kInherit}) TQVUtils::PropToField(m_target->Props(), DataSet, name);
    DataSet.Post();
    DataSet.Edit();
}

void TTransitionsPreviewForm::SetChoice(int group, int entry, bool inherit)
{
    // Under m_loading, setting the group does not reset the entry that is set next.
    m_loading = true;
    const ScopeGuard loaded([this] { m_loading = false; });
    DataSet.Edit();
    DataSet.FieldByName(kGroup)->SetAsInteger(group);
    DataSet.FieldByName(kEntry)->SetAsInteger(entry);
    DataSet.FieldByName(kInherit)->SetAsBoolean(inherit);
    // Needs m_target, so SetChoice must follow SetMode.
    StoreChoice(*m_target);
}

int TTransitionsPreviewForm::Group() const { return DataSet.FieldByName(kGroup)->AsInteger(); }
int TTransitionsPreviewForm::Entry() const { return DataSet.FieldByName(kEntry)->AsInteger(); }
bool TTransitionsPreviewForm::Inherit() const { return DataSet.FieldByName(kInherit)->AsBoolean(); }

void TTransitionsPreviewForm::StoreChoice(TQVObject &object)
{
    // Moves values still held in the controls into the fields before they are copied.
    DataSet.UpdateRecord();
    for (const QString &name : {kGroup, kEntry, kInherit}) TQVUtils::FieldToProp(object.Props(), DataSet, name);
}

void TTransitionsPreviewForm::showEvent(QShowEvent *event)
{
    TqxEditPopup::showEvent(event);
    // Runs only on the first show, and only once SetMode has made the view.
    if (m_shown || !m_view) return;
    m_shown = true;
    // The sample comes in at once; the wipes are for "&Animate".
    try {
        m_view->ShowNode(0, true);
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

// ---- animating ----------------------------------------------------------------

void TTransitionsPreviewForm::Animate()
{
    // Returns quietly when the dialog is hidden, so a late Auto Animate tick does nothing.
    if (!m_node || !m_view || !m_view->isVisible()) return;
    // A wipe that cannot play is reported; the dialog goes on.
    try {
        PlayChoice();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

void TTransitionsPreviewForm::PlayChoice()
{
    TQVObjectList &objects = m_node->Objects();
    // With the background as target, first is 0 and every object is hidden. With the small image
    // as target, only objects from 2 on are hidden.
    const int first = objects.IndexOf(m_target);
    // Hidden objects come back through ShowObject, which is what plays the wipe.
    for (int i = first; i < objects.Count(); ++i) objects.GetObject(i)->setVisible(false);
    // Clears the global flag so the wipes below do play.
    TQVMediaObject::SkipTransitions = false;
    if (ShowOnSmallObjectsCheckBox->isChecked()) {
        // Every small object draws the same random choice; only the last
        // draw moves the random state on.
        const uint32_t state = WipeRandomState::Get();
        for (int i = first; i < objects.Count(); ++i) {
            TQVObject *object = objects.GetObject(i);
            StoreChoice(*object);
            object->ShowObject(false, true);
            if (i < objects.Count() - 1) WipeRandomState::Set(state);
        }
    } else {
        StoreChoice(*m_target);
        m_target->ShowObject(false, true);
        // Only the target is wiped in; any objects after it are shown at once.
        for (int i = first; i < objects.Count(); ++i) objects.GetObject(i)->setVisible(true);
    }
    try {
        // LastWipeId names the wipe just played; it is mapped to its catalogue index and then to
        // the wipe's display name.
        CurrentTransitionLabel->setText(TWipeDefs::GetDef(TWipeDefs::IndexOfId(TWipeUtils::LastWipeId)).Name);
    } catch (const Exception &) {
        // A wipe the catalogue does not know: the label keeps the last name.
    }
}

void TTransitionsPreviewForm::AutoAnimateClicked()
{
    const bool on = AutoAnimateCheckBox->isChecked();
    // While Auto Animate is on, the Animate button is disabled, and ChoiceClicked reads that as
    // "the timer is animating".
    AnimateButton->setEnabled(!on);
    if (!on) AutoAnimateTimer->stop();
    else if (!AutoAnimateTimer->isActive()) AutoAnimateTimer->start(kFirstTick);
}

void TTransitionsPreviewForm::AutoAnimateTick()
{
    AutoAnimateTimer->stop();
    // Slow gives 2000 ms, Fast 500 ms, and anything else (Medium) 1000 ms. The interval is set
    // before Animate, so start() below uses it.
    AutoAnimateTimer->setInterval(SlowRadioButton->isChecked() ? 2000 : FastRadioButton->isChecked() ? 500 : 1000);
    Animate();
    // Counted from the end of this animation.
    if (AutoAnimateCheckBox->isChecked()) AutoAnimateTimer->start();
}

void TTransitionsPreviewForm::SmallObjectsClicked()
{
    if (!m_node) return;
    const bool on = ShowOnSmallObjectsCheckBox->isChecked();
    // Objects from index 2 on take part only while the box is checked. The target then moves
    // between object 2 and the background, and the change is played at once.
    for (int i = 2; i < m_node->GetObjectCount(); ++i) m_node->GetObject(i)->NoShow = !on;
    m_target = on ? m_node->GetObject(2) : m_node->GetObject(0);
    Animate();
}

// ---- the choice -------------------------------------------------------------------

void TTransitionsPreviewForm::ChoiceClicked()
{
    // Code-driven selections while loading are not user choices.
    if (m_loading) return;
    DataSet.Edit();
    // A hand-picked transition ends inheritance. Both the field and the box are cleared, since
    // setChecked alone would not update the record.
    DataSet.FieldByName(kInherit)->SetAsBoolean(false);
    TransitionSelectFrame->InheritTransitionDBCheckBox->setChecked(false);
    // Plays the new choice at once, unless Auto Animate (which disables the button) is already
    // doing so.
    if (m_shown && AnimateButton->isEnabled()) {
        // Repaints so the new selection is drawn before the wipe runs.
        repaint();
        Animate();
    }
}

void TTransitionsPreviewForm::GroupChanged()
{
    TField *entry = DataSet.FieldByName(kEntry);
    // The old entry means nothing in the new group's list, which is refilled for Group().
    entry->Clear();
    TQVUtils::FillWipeLookup(Group(), TransitionSelectFrame->WipesLookupDataSet);
    // While loading, the caller sets the entry itself.
    if (m_loading) return;
    // Ends at entry 0; each write fires EntryChanged, which stores the choice into the target.
    entry->SetAsInteger(-1);
    entry->SetAsInteger(0);
}

void TTransitionsPreviewForm::EntryChanged()
{
    // Entry changes made while loading, or before there is a target, are not written.
    if (m_loading || !m_target) return;
    for (const QString &name : {kGroup, kEntry, kInherit}) TQVUtils::FieldToProp(m_target->Props(), DataSet, name);
}

void TTransitionsPreviewForm::InheritClicked()
{
    // m_guard blocks re-entry while this handler changes the record; without m_props there is no
    // project value to inherit.
    if (m_loading || m_guard || !m_props) return;
    m_guard = true;
    const ScopeGuard release([this] { m_guard = false; });
    TField *inherit = DataSet.FieldByName(kInherit);
    // Read before UpdateRecord copies the box's new state into the field.
    const bool was = inherit->AsBoolean();
    DataSet.Edit();
    DataSet.UpdateRecord();
    // Only a change from unchecked to checked goes on. Example: was is false and the box is now
    // checked, so the project's values are copied in; otherwise the record just keeps the box's
    // state.
    if (!TransitionSelectFrame->InheritTransitionDBCheckBox->isChecked() || was) return;
    GetPrjMsgViewer().ShowMessage(
        QStringLiteral("This will cause the %1 to be inherited from the project's setting. If you then later on, "
                       "change the inherited value in \"Edit Projects Settings\" (\"Project\" menu, \"Edit "
                       "Settings\"), then the slide's value will automatically be the same value")
            .arg(QStringLiteral("'Transition'")),
        moDSA);
    // The group is set first: its GroupChanged resets the entry to 0, and the next line then
    // overwrites that with the project's entry.
    DataSet.FieldByName(kGroup)->SetAsInteger(m_props->ValueByName(kGroup)->GetInt());
    DataSet.FieldByName(kEntry)->SetAsInteger(m_props->ValueByName(kEntry)->GetInt());
    inherit->SetAsBoolean(true);
    // The inherit field has no change handler, so the three values are written to the target
    // explicitly.
    EntryChanged();
}
