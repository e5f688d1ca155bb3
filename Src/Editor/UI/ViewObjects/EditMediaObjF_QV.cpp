/*
 * Runs the panel for a media object's alignment, box, autosize and transition settings. The
 * constructor defines a one-record memory table and two alignment lookup tables, lays out the
 * bound controls, and hands the embedded transition selector, the table and m_loading to a
 * TTransitionChoice. Bind fills the record from the object's property list under m_loading, in the
 * order kAlignAndBox, transition, kAutoSize. ApplyRules then enables or hides controls according
 * to the object's kind. SaveTo posts the record and writes the ten kStored fields back into a
 * list, leaving the record in edit mode.
 */
#include "Src/Editor/UI/ViewObjects/EditMediaObjF_QV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/ViewObjects/BoundControls_QV.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "Src/Editor/UI/ViewObjects/TransitionChoice_QV.h"
#include "kits/controls/quorixDBAware.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/ui/Panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr const char *kEditMediaObjFQVUnit = "Src\\Editor\\UI\\ViewObjects\\EditMediaObjF_QV";
// The fields shared with the object's list, in the order they are loaded.
const std::initializer_list<const char *> kAlignAndBox = {"VertAlign", "HorzAlign", "Transparent", "Solid", "BkgColor"};
// Loaded after the transition fields.
const std::initializer_list<const char *> kAutoSize = {"VertAutoSize", "HorzAutoSize"};
// Every field SaveTo writes, including the three transition values whose loading is left to
// TTransitionChoice.
const std::initializer_list<const char *> kStored = {"VertAlign",    "HorzAlign", "Transparent",    "Solid",
                                                     "BkgColor",     "WipeGroupIdx", "WipeIdx", "InheritWipeIdx",
                                                     "VertAutoSize", "HorzAutoSize"};


// The combo writes the Idx of the chosen lookup row into field and shows that row's Text.
TDBLookupComboBox *AlignCombo(QWidget *parent, const char *name, TDataSource &list, TDataSource &source,
                              const char *field)
{
    auto *combo = new TDBLookupComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMaxVisibleItems(10);
    combo->KeyField = QStringLiteral("Idx");
    combo->ListField = QStringLiteral("Text");
    combo->SetListSource(&list);
    combo->SetDataSource(&source);
    combo->SetDataField(QString::fromLatin1(field));
    return combo;
}

// Both alignment tables have the same shape: an integer Idx and text of up to 20 characters.
void AddLookupFields(TvrnMemTable &lookup)
{
    lookup.FieldDefs().Add(QStringLiteral("Idx"), ftInteger);
    lookup.FieldDefs().Add(QStringLiteral("Text"), ftString, 20);
}
}

TEditMediaObjForm::TEditMediaObjForm(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("EditMediaObjForm"));
    for (const char *name : {"VertAlign", "HorzAlign"}) MemTable.FieldDefs().Add(QString::fromLatin1(name), ftInteger);
    for (const char *name : {"Transparent", "Solid"}) MemTable.FieldDefs().Add(QString::fromLatin1(name), ftBoolean);
    MemTable.FieldDefs().Add(QStringLiteral("BkgColor"), ftInteger);
    // The transition fields come between BkgColor and the autosize fields.
    TTransitionChoice::AddFields(MemTable);
    for (const char *name : kAutoSize) MemTable.FieldDefs().Add(QString::fromLatin1(name), ftBoolean);
    AddLookupFields(VertAlignLookup);
    AddLookupFields(HorzAlignLookup);
    // The alignment lists are filled once, when the panel is built.
    TQVUtils::FillVertAlignLookup(VertAlignLookup);
    TQVUtils::FillHorzAlignLookup(HorzAlignLookup);

    MainPanel = new TPanel(this);
    MainPanel->setObjectName(QStringLiteral("MediaMainPanel"));
    MainPanel->SetBevelOuter(TPanel::bvNone);
    auto *column = new QVBoxLayout(MainPanel);
    column->setContentsMargins(0, 0, 0, 0);

    auto *alignment = new QGroupBox(QStringLiteral("Alignment"), MainPanel);
    alignment->setObjectName(QStringLiteral("AlignmentGroupBox"));
    auto *grid = new QGridLayout(alignment);
    PlaceDBLookupComboBox = AlignCombo(alignment, "PlaceDBLookupComboBox", VertAlignSource, DataSource, "VertAlign");
    AlignmentDBLookupComboBox =
        AlignCombo(alignment, "AlignmentDBLookupComboBox", HorzAlignSource, DataSource, "HorzAlign");
    grid->addWidget(new QLabel(QStringLiteral("Vertical"), alignment), 0, 0);
    grid->addWidget(PlaceDBLookupComboBox, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Horizontal"), alignment), 0, 1);
    grid->addWidget(AlignmentDBLookupComboBox, 1, 1);
    AutoSizeVerticalDBCheckBox =
        NewDBCheckBox(alignment, "AutoSizeVerticalDBCheckBox", QStringLiteral("Autosize Vertical"), DataSource, QStringLiteral("VertAutoSize"));
    AutoSizeHorzDBCheckBox =
        NewDBCheckBox(alignment, "AutoSizeHorzDBCheckBox", QStringLiteral("Autosize Horizontal"), DataSource, QStringLiteral("HorzAutoSize"));
    grid->addWidget(AutoSizeVerticalDBCheckBox, 2, 0);
    grid->addWidget(AutoSizeHorzDBCheckBox, 2, 1);
    TransparentDBCheckBox = NewDBCheckBox(alignment, "TransparentDBCheckBox", QStringLiteral("Transparent Text Background"),
                                     DataSource, "Transparent");
    grid->addWidget(TransparentDBCheckBox, 3, 0, 1, 2);
    SolidBkgDBCheckBox = NewDBCheckBox(alignment, "SolidBkgDBCheckBox", QStringLiteral("Solid Box"), DataSource, QStringLiteral("Solid"));
    // The background colour's enabled state depends on Solid, so the rules run again on each
    // click.
    connect(SolidBkgDBCheckBox, &QCheckBox::clicked, this, [this] { ApplyRules(); });
    grid->addWidget(SolidBkgDBCheckBox, 4, 0);
    auto *colourRow = new QHBoxLayout;
    BackgroundColorLabel = new QLabel(QStringLiteral("Background Color"), alignment);
    BackgroundColorLabel->setObjectName(QStringLiteral("BackgroundColorLabel"));
    BackgroundColorDBColor = new TqxDBColor(alignment);
    BackgroundColorDBColor->setObjectName(QStringLiteral("BackgroundColorDBColor"));
    BackgroundColorDBColor->SetDataSource(&DataSource);
    BackgroundColorDBColor->SetDataField(QStringLiteral("BkgColor"));
    colourRow->addWidget(BackgroundColorLabel);
    colourRow->addWidget(BackgroundColorDBColor);
    colourRow->addStretch();
    grid->addLayout(colourRow, 4, 1);
    column->addWidget(alignment);

    auto *transition = new QGroupBox(QStringLiteral("Transition"), MainPanel);
    transition->setObjectName(QStringLiteral("TransitionGroupBox"));
    auto *transitionColumn = new QVBoxLayout(transition);
    TransitionSelectFrame = new TTransitionSelectFrame(transition);
    transitionColumn->addWidget(TransitionSelectFrame);
    // The transition box's caption is passed here, and the frame, record and m_loading are handed
    // over with it.
    m_transition = std::make_unique<TTransitionChoice>(*TransitionSelectFrame, MemTable, DataSource, m_loading,
                                                       QStringLiteral("Use the slide's setting (inherit)"));
    column->addWidget(transition);

    RefLabel = new QLabel(MainPanel);
    RefLabel->setObjectName(QStringLiteral("RefLabel"));
    column->addWidget(RefLabel);
    column->addStretch();
}

TEditMediaObjForm::~TEditMediaObjForm() = default;

void TEditMediaObjForm::Bind(TQVMediaObject &object)
{
    // The guard clears m_loading on every way out of Bind, including an exception.
    m_loading = true;
    const ScopeGuard loaded([this] { m_loading = false; });
    // Binding can happen only once.
    PV_ASSERT(!MemTable.Active(), kEditMediaObjFQVUnit, 158);
    m_object = &object;
    TPropValueList &list = object.Props();
    MemTable.Open();
    // Both alignment fields are limited to 0 to 2, set after Open and before any value is loaded.
    RecordFields::SetRange(MemTable, QStringLiteral("VertAlign"), 0, 2);
    RecordFields::SetRange(MemTable, QStringLiteral("HorzAlign"), 0, 2);
    MemTable.Edit();
    // The load order follows the order in which the fields were defined.
    RecordFields::Load(list, MemTable, kAlignAndBox);
    m_transition->Load(list);
    RecordFields::Load(list, MemTable, kAutoSize);
    // Posting and then editing again leaves the record in edit mode for the controls.
    MemTable.Post();
    MemTable.Edit();
    // ApplyRules hides this label when the index is -1.
    RefLabel->setText(QStringLiteral("References thumbnail #%1.").arg(object.GetNodeRefIdx()));
    ApplyRules();
}

void TEditMediaObjForm::ApplyRules()
{
    if (!m_object) return;
    RefLabel->setVisible(m_object->GetNodeRefIdx() != -1);
    const bool isText = m_object->GetObjectType() == otText;
    // Example: an image with Solid unchecked gets a disabled colour control, while a text object
    // always has it enabled.
    BackgroundColorDBColor->setEnabled(SolidBkgDBCheckBox->isChecked() || isText);
    // For a background the autosize and transparency boxes are hidden and Solid is disabled;
    // nothing here enables them again.
    if (m_object->GetIsBackground()) {
        for (QWidget *w : std::initializer_list<QWidget *>{AutoSizeVerticalDBCheckBox, AutoSizeHorzDBCheckBox,
                                                           TransparentDBCheckBox}) {
            w->setEnabled(false);
            w->hide();
        }
        SolidBkgDBCheckBox->setEnabled(false);
    }
    // For images the transparency box switches on the transparent colour rather than the text
    // background.
    if (m_object->GetObjectType() == otImage) TransparentDBCheckBox->setText(QStringLiteral("Use Transparent Color"));
}

void TEditMediaObjForm::SaveTo(TPropValueList &list)
{
    // Commits pending control edits before Store reads the record.
    MemTable.Post();
    RecordFields::Store(list, MemTable, kStored);
    MemTable.Edit();
}

void TEditMediaObjForm::Save()
{
    PV_ASSERT(m_object, kEditMediaObjFQVUnit, __LINE__);
    SaveTo(m_object->Props());
}
