/*
 * Builds the common slide dialog: caption, description, a Flow box with the menu switch and a
 * hidden auto-advance group, a specific box for subclasses, and More and Add Audio buttons, all
 * bound through DataSource to an in-memory record. LoadFrom opens the record, copies the node's
 * properties into it and calls LoadSpecific. On OK, done posts the record and calls Store, which
 * writes the properties back and hands pending audio to InsertAudioHook. Each auto-advance value
 * has an inherit flag: editing the value clears the flag, and clicking the flag goes through
 * TEditPropsUtils. Arrange stacks the visible groups and fixes the dialog size.
 */
#include "Src/Editor/UI/EditNodeProperties/EditThumbnailF.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/EditPropsUtils.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/ViewObjects/BoundControls_QV.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "kits/controls/quorixVisualGroup.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Prompts.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr const char *kEditThumbnailFUnit = "Src\\Editor\\UI\\EditNodeProperties\\EditThumbnailF";
// Fixed dialog width; each group is 16 narrower, leaving an 8 pixel margin on each side.
constexpr int kWidth = 440;
constexpr int kGap = 4;
// "Flow" without the auto-advance group: the menu box and a margin.
constexpr int kFlowHeight = 48;
// Default height of the specific box; subclasses resize it before they call Arrange.
constexpr int kSpecificHeight = 96;
// Each value of the auto-advance group and the box that makes it the project's.
struct TimeOutValue {
    const char *value, *inherit;
};
// LoadFrom and Store both walk this table, so a value and its flag are handled together.
constexpr TimeOutValue kTimeOut[] = {
    {"TimeOutSecs", "InheritTimeOutSecs"}, {"WaitForNarration", "InheritWaitForNarration"}, {"UseTimeOut", "InheritUseTimeOut"}};

}

// Both hooks are empty unless set from outside, and each caller here checks a hook before calling
// it.
std::function<void(int index, const QStringList &pending)> TEditThumbnailForm::InsertAudioHook;
std::function<TQVNodeData *(int index)> TEditThumbnailForm::NodeHook;

TEditThumbnailForm::TEditThumbnailForm()
{
    setObjectName(QStringLiteral("EditThumbnailForm"));
    AppHelp::SetHelpContext(this, HelpContexts::SlideSettings);
    TFieldDefs &defs = MemTable.FieldDefs();
    defs.Add(QStringLiteral("Signature"), ftString, 255);
    defs.Add(QStringLiteral("Description"), ftMemo);
    defs.Add(QStringLiteral("VisibleInMenu"), ftBoolean);
    defs.Add(QStringLiteral("UseTimeOut"), ftBoolean);
    defs.Add(QStringLiteral("TimeOutSecs"), ftInteger);
    defs.Add(QStringLiteral("WaitForNarration"), ftBoolean);
    // The three inherit flags are boolean fields beside the values defined above.
    for (const TimeOutValue &v : kTimeOut) defs.Add(QString::fromLatin1(v.inherit), ftBoolean);

    CaptionGroup = new TqxVisualGroup(QStringLiteral("&Caption"), EditPanel);
    CaptionGroup->setObjectName(QStringLiteral("CaptionGroup"));
    CaptionGroup->SetBorder(false);
    DBEdit1 = new TDBEdit(CaptionGroup);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->SetDataSource(&DataSource);
    DBEdit1->SetDataField(QStringLiteral("Signature"));
    auto *captionColumn = new QVBoxLayout(CaptionGroup);
    captionColumn->setContentsMargins(8, 2, 8, 2);
    captionColumn->addWidget(DBEdit1);

    DescriptionGroup = new TqxVisualGroup(QStringLiteral("&Description"), EditPanel);
    DescriptionGroup->setObjectName(QStringLiteral("DescriptionGroup"));
    DescriptionGroup->SetBorder(false);
    DBMemo1 = new TDBMemo(DescriptionGroup);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(&DataSource);
    DBMemo1->SetDataField(QStringLiteral("Description"));
    auto *descriptionColumn = new QVBoxLayout(DescriptionGroup);
    descriptionColumn->setContentsMargins(8, 2, 8, 2);
    descriptionColumn->addWidget(DBMemo1);

    ShowGroupBox = new QGroupBox(QStringLiteral("Flow"), EditPanel);
    ShowGroupBox->setObjectName(QStringLiteral("ShowGroupBox"));
    VisibleInMenuDBCheckBox = NewDBCheckBox(ShowGroupBox, "VisibleInMenuDBCheckBox", QStringLiteral("&Visible in menu (if any)."),
                                       DataSource, QStringLiteral("VisibleInMenu"));
    VisibleInMenuDBCheckBox->setGeometry(10, 20, 220, 20);
    // Kept from the dialog's earlier form; it stores nothing.
    WaitAtEndCheckBox = new TDBCheckBox(ShowGroupBox);
    WaitAtEndCheckBox->setObjectName(QStringLiteral("WaitAtEndCheckBox"));
    WaitAtEndCheckBox->setText(QStringLiteral("&Wait at end."));
    WaitAtEndCheckBox->hide();

    TimeOutGroupBox = new QGroupBox(QStringLiteral("Auto Advance (Time Out) "), ShowGroupBox);
    TimeOutGroupBox->setObjectName(QStringLiteral("TimeOutGroupBox"));
    auto *grid = new QGridLayout(TimeOutGroupBox);
    UseTimeOutDBCheckBox =
        NewDBCheckBox(TimeOutGroupBox, "UseTimeOutDBCheckBox", QStringLiteral("Enabled"), DataSource, QStringLiteral("UseTimeOut"));
    InheritUseTimeOutDBCheckBox = NewDBCheckBox(TimeOutGroupBox, "InheritUseTimeOutDBCheckBox",
                                           QStringLiteral("Use the project's setting (inherit)"), DataSource,
                                           QStringLiteral("InheritUseTimeOut"));
    grid->addWidget(UseTimeOutDBCheckBox, 0, 0);
    grid->addWidget(InheritUseTimeOutDBCheckBox, 0, 1, 1, 2);
    auto *secondsLabel = new QLabel(QStringLiteral("Seconds to next slide"), TimeOutGroupBox);
    secondsLabel->setObjectName(QStringLiteral("TimeOutSecsLabel"));
    TimeOutSecsDBEdit = new TDBEdit(TimeOutGroupBox);
    TimeOutSecsDBEdit->setObjectName(QStringLiteral("TimeOutSecsDBEdit"));
    TimeOutSecsDBEdit->setToolTip(QStringLiteral("Time out after seconds"));
    TimeOutSecsDBEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), TimeOutSecsDBEdit));
    TimeOutSecsDBEdit->SetDataSource(&DataSource);
    TimeOutSecsDBEdit->SetDataField(QStringLiteral("TimeOutSecs"));
    TimeOutSecsDBEdit->setFixedWidth(60);
    InheritTimeOutSecsDBCheckBox = NewDBCheckBox(TimeOutGroupBox, "InheritTimeOutSecsDBCheckBox", QStringLiteral("Inherit"),
                                            DataSource, QStringLiteral("InheritTimeOutSecs"));
    grid->addWidget(secondsLabel, 1, 0);
    grid->addWidget(TimeOutSecsDBEdit, 1, 1);
    grid->addWidget(InheritTimeOutSecsDBCheckBox, 1, 2);
    WaitForSoundDBCheckBox = NewDBCheckBox(TimeOutGroupBox, "WaitForSoundDBCheckBox", QStringLiteral("Wait for audio to finish"),
                                      DataSource, QStringLiteral("WaitForNarration"));
    WaitForSoundDBCheckBox->setToolTip(QStringLiteral("If checked then wait until sound has finished - even on time out."));
    InheriteWaitForNarrationDBCheckBox = NewDBCheckBox(TimeOutGroupBox, "InheriteWaitForNarrationDBCheckBox",
                                                  QStringLiteral("Inherit"), DataSource,
                                                  QStringLiteral("InheritWaitForNarration"));
    grid->addWidget(WaitForSoundDBCheckBox, 2, 0, 1, 2);
    grid->addWidget(InheriteWaitForNarrationDBCheckBox, 2, 2);
    auto *note = new QLabel(QStringLiteral("Please note: you can set the time out settings for the project in general "
                                           "via the menu \"Project -> Edit Settings\"."),
                            TimeOutGroupBox);
    note->setObjectName(QStringLiteral("TimeOutNoteLabel"));
    note->setWordWrap(true);
    grid->addWidget(note, 3, 0, 1, 3);
    // Under the menu box, inside "Flow"; shown by "&More >>".
    TimeOutGroupBox->setGeometry(10, VisibleInMenuDBCheckBox->geometry().bottom() + 1 + 7, kWidth - 16 - 20, 156);
    TimeOutGroupBox->hide();
    // The group stays hidden and disabled until More opens it, so it takes no room and no input.
    TimeOutGroupBox->setEnabled(false);

    // Editing a value clears its inherit flag, while clicking a flag goes through InheritClicked.
    connect(TimeOutSecsDBEdit, &QLineEdit::textEdited, this, [this] { ValueChanged(InheritTimeOutSecsDBCheckBox); });
    connect(UseTimeOutDBCheckBox, &QCheckBox::clicked, this, [this] { ValueChanged(InheritUseTimeOutDBCheckBox); });
    connect(WaitForSoundDBCheckBox, &QCheckBox::clicked, this,
            [this] { ValueChanged(InheriteWaitForNarrationDBCheckBox); });
    connect(InheritUseTimeOutDBCheckBox, &QCheckBox::clicked, this,
            [this] { InheritClicked(InheritUseTimeOutDBCheckBox, UseTimeOutDBCheckBox); });
    connect(InheritTimeOutSecsDBCheckBox, &QCheckBox::clicked, this,
            [this] { InheritClicked(InheritTimeOutSecsDBCheckBox, TimeOutSecsDBEdit); });
    connect(InheriteWaitForNarrationDBCheckBox, &QCheckBox::clicked, this,
            [this] { InheritClicked(InheriteWaitForNarrationDBCheckBox, WaitForSoundDBCheckBox); });

    SpecificGroupBox = new QGroupBox(EditPanel);
    SpecificGroupBox->setObjectName(QStringLiteral("SpecificGroupBox"));
    // This is the default size; Arrange replaces the position and width but keeps any height a
    // subclass sets.
    SpecificGroupBox->resize(kWidth - 16, kSpecificHeight);

    MoreButton = new QPushButton(QStringLiteral("&More >>"), ButtonsPanel);
    MoreButton->setObjectName(QStringLiteral("MoreButton"));
    MoreButton->setGeometry(8, 8, 75, 25);
    connect(MoreButton, &QPushButton::clicked, this, [this] { MoreButtonClick(); });
    AddAudioButton = new QPushButton(QStringLiteral("Add Audio..."), ButtonsPanel);
    AddAudioButton->setObjectName(QStringLiteral("AddAudioButton"));
    AddAudioButton->setGeometry(88, 8, 90, 25);
    connect(AddAudioButton, &QPushButton::clicked, this, [this] {
        try {
            AddAudioButtonClick();
        } catch (const std::exception &e) {
            TopLevel::ShowException(e);
        }
    });
    // Places the groups once; showEvent and MoreButtonClick arrange them again when visibility
    // changes.
    Arrange();
}

TEditThumbnailForm::~TEditThumbnailForm() = default;

void TEditThumbnailForm::SetShowGroupBoxVisible(bool visible) { ShowGroupBox->setVisible(visible); }

void TEditThumbnailForm::LoadFrom(TPropValueList &nodeProperties)
{
    // The flag is set for the whole load, so ValueChanged, InheritClicked and the subclasses'
    // handlers ignore the changes the load makes. The guard clears it even if loading throws.
    m_loading = true;
    const ScopeGuard loaded([this] { m_loading = false; });
    // A form is loaded only once, so its record must not be open yet.
    PV_ASSERT(!MemTable.Active(), kEditThumbnailFUnit, 167);
    m_list = &nodeProperties;
    MemTable.Open();
    MemTable.FieldByName(QStringLiteral("UseTimeOut"))->SetDisplayLabel(QStringLiteral("Use 'time out'"));
    MemTable.FieldByName(QStringLiteral("TimeOutSecs"))->SetDisplayLabel(QStringLiteral("Seconds to next slide"));
    MemTable.FieldByName(QStringLiteral("WaitForNarration"))
        ->SetDisplayLabel(QStringLiteral("Wait for sound to finish before time out event"));
    MemTable.Edit();
    // The auto-advance values are loaded only for slides with timing, and all values go in before
    // any of their flags.
    if (m_timing) {
        for (const TimeOutValue &v : kTimeOut) RecordFields::Load(nodeProperties, MemTable, {v.value});
        for (const TimeOutValue &v : kTimeOut) RecordFields::Load(nodeProperties, MemTable, {v.inherit});
    }
    RecordFields::Load(nodeProperties, MemTable, {"Signature", "Description"});
    // The record holds the opposite of the stored HideInMenu property.
    MemTable.FieldByName(QStringLiteral("VisibleInMenu"))
        ->SetAsBoolean(!nodeProperties.ValueByName(QStringLiteral("HideInMenu"))->GetBool());
    // Subclasses add their fields while the record is already open and in edit state.
    LoadSpecific(nodeProperties);
    // Post then Edit keeps the loaded values as the record's base and leaves the record editable
    // for the controls.
    MemTable.Post();
    MemTable.Edit();
}

void TEditThumbnailForm::ValueChanged(TDBCheckBox *inheritBox)
{
    // The change is ignored during loading, while m_guard is set, and before the record is open.
    if (m_loading || m_guard || !MemTable.Active()) return;
    MemTable.Edit();
    MemTable.FieldByName(inheritBox->DataField())->SetAsBoolean(false);
}

void TEditThumbnailForm::InheritClicked(TDBCheckBox *inheritBox, QWidget *valueControl)
{
    if (m_loading || m_guard || !m_list) return;
    MemTable.Edit();
    // The record takes the flag first. Then the helper for an edit box or for a check box is
    // called with m_guard, the value control and the property list.
    MemTable.FieldByName(inheritBox->DataField())->SetAsBoolean(inheritBox->isChecked());
    if (auto *edit = qobject_cast<TDBEdit *>(valueControl))
        TEditPropsUtils::InheritEditCheckBoxClick(m_guard, edit, *m_list, inheritBox);
    else
        TEditPropsUtils::InheritCheckBoxClick(m_guard, static_cast<TDBCheckBox *>(valueControl), *m_list, inheritBox);
}

void TEditThumbnailForm::Arrange()
{
    // Trace, collapsed: caption at 8 (y becomes 62), description at 62 (y becomes 156), Flow 48
    // high at 156 (y becomes 208), a 96-high specific box at 208 (y becomes 308). The dialog is
    // then 312 plus the buttons panel high.
    const int inner = kWidth - 16;
    int y = 8;
    const auto place = [&](QWidget *group, int height) {
        // Hidden groups take no room and leave y unchanged.
        if (group->isHidden()) return;
        group->setGeometry(8, y, inner, height);
        y += height + kGap;
    };
    place(CaptionGroup, 50);
    place(DescriptionGroup, 90);
    // When expanded, Flow grows by the group's 156 plus 14, to 218.
    place(ShowGroupBox, kFlowHeight + (m_expanded ? TimeOutGroupBox->height() + 14 : 0));
    place(SpecificGroupBox, SpecificGroupBox->height());
    const int height = y + kGap + ButtonsPanel->height();
    setFixedSize(kWidth, height);
}

void TEditThumbnailForm::showEvent(QShowEvent *event)
{
    // This runs only when the program shows the dialog, not when the window system shows it again.
    if (!event->spontaneous()) {
        // A dialog made through a tile has its caption from the tile.
        if (!m_kindText.isEmpty()) setWindowTitle(QStringLiteral("Edit %1 Settings").arg(m_kindText));
        // m_timing and m_addAudio are read here, so they must be set before the dialog is shown.
        MoreButton->setVisible(m_timing);
        AddAudioButton->setVisible(m_addAudio);
        Arrange();
    }
    TqxEditPopup::showEvent(event);
}

void TEditThumbnailForm::MoreButtonClick()
{
    // Each click toggles the Flow box between expanded and collapsed.
    m_expanded = !m_expanded;
    TimeOutGroupBox->setVisible(m_expanded);
    TimeOutGroupBox->setEnabled(m_expanded);
    MoreButton->setText(m_expanded ? QStringLiteral("<< &Less") : QStringLiteral("&More >>"));
    Arrange();
}

void TEditThumbnailForm::AddAudioButtonClick()
{
    PromptRequest request;
    request.Kind = PromptKind::OpenFiles;
    request.Caption = QStringLiteral("Select Audio Files");
    request.Filter = TExtCollection::ToQtFilter(
        QStringLiteral("All Audio Formats (*.WAV;*.MID;*.MP3)|*.WAV;*.MID;*.MP3|Wave Sound (*.WAV)|*.WAV|Midi Music "
                       "(*.MID)|*.MID|MP3 (*.MP3)|*.MP3"));
    const PromptAnswer answer = Prompts::Instance().Ask(request);
    // A cancelled or empty choice changes nothing.
    if (answer.Result != mrOk || answer.Files.isEmpty()) return;
    // Files are appended last one first, and each click adds to what earlier clicks chose; nothing
    // reaches the project before OK.
    for (auto file = answer.Files.crbegin(); file != answer.Files.crend(); ++file) m_audioFiles << *file;
    GetPrjMsgViewer().ShowMessage(QStringLiteral("Audio thumbnail(s) will be added to the project when you click "
                                                 "[OK]. Until then you will not be able to see any change from this "
                                                 "operation"),
                                  moDSA);
}

void TEditThumbnailForm::Store()
{
    TPropValueList &list = *m_list;
    // Without timing, the auto-advance properties are left untouched.
    if (m_timing)
        for (const TimeOutValue &v : kTimeOut) {
            const QString name = QString::fromLatin1(v.value);
            // A set flag resets the property to inherited; otherwise the record's value is copied
            // into it.
            if (MemTable.FieldByName(QString::fromLatin1(v.inherit))->AsBoolean())
                list.ValueByName(name)->ResetToInherited(false);
            else
                TQVUtils::FieldToProp(list, MemTable, name);
        }
    RecordFields::Store(list, MemTable, {"Signature", "Description"});
    list.ValueByName(QStringLiteral("HideInMenu"))
        ->SetBool(!MemTable.FieldByName(QStringLiteral("VisibleInMenu"))->AsBoolean());
    // Pending audio is handled last, after the slide's own properties are written.
    AddPendingAudio();
}

void TEditThumbnailForm::AddPendingAudio()
{
    // The list is cleared whether or not a hook is set, so the files are inserted at most once.
    if (m_audioFiles.isEmpty()) return;
    if (InsertAudioHook) InsertAudioHook(m_nodeIndex, m_audioFiles);
    m_audioFiles.clear();
}

void TEditThumbnailForm::done(int result)
{
    // Only OK with a loaded list writes anything; any other result closes without storing, and
    // pending audio is not inserted.
    if (result == mrOk && m_list) {
        try {
            // Post runs first, so a value the record refuses stops the dialog before any property
            // is written.
            MemTable.Post();
            Store();
        } catch (const std::exception &e) {
            // A value the record refuses: the user corrects it first.
            TopLevel::ShowException(e);
            return;
        }
    }
    TqxEditPopup::done(result);
}
