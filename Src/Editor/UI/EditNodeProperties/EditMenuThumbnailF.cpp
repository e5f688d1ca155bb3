/*
 * Builds the menu slide dialog on the thumbnail base form. The specific box holds three tabs, for
 * the thumbnail grid, the web page options and the background, bound to eight integer fields,
 * three colour fields and a template name in the record. The template list is read from the
 * configured folder when the dialog is made. The background tab is filled on the first show made
 * by the program, with an image panel and a media panel both bound to the menu's first object. On
 * OK, Store writes the base settings, then the background object through both panels, then the
 * record's menu fields.
 */
#include "Src/Editor/UI/EditNodeProperties/EditMenuThumbnailF.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/UI/EditNodeProperties/PickMenuThumbLayoutF_Prj.h"
#include "Src/Editor/UI/ViewObjects/EditImageObjF_QV.h"
#include "Src/Editor/UI/ViewObjects/EditMediaObjF_QV.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "Src/Pool/quorixFileFinder.h"
#include "kits/controls/quorixDBAware.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "kits/controls/quorixVisualGroup.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr const char *kEditMenuThumbnailFUnit = "Src\\Editor\\UI\\EditNodeProperties\\EditMenuThumbnailF";
// These names are loaded and stored as one group, so each must also be a field defined in the
// constructor, which its loop does.
const std::initializer_list<const char *> kIntegers = {"RowCount",  "MenuWidth",     "MenuLeft",  "MenuTop",
                                                       "XSpacing",  "YSpacing",      "ImageWidthPct", "BorderSize"};
// Colours are kept as integers in the record, like the values above.
const std::initializer_list<const char *> kColours = {"LabelColor", "DescrColor", "InfoColor"};
}

TEditMenuThumbnailForm::TEditMenuThumbnailForm()
{
    setObjectName(QStringLiteral("EditMenuThumbnailForm"));
    AppHelp::SetHelpContext(this, HelpContexts::MenuSlideSettings);
    setWindowTitle(QStringLiteral("Edit Menu Properties"));
    // Every integer and colour name becomes an integer field before any control binds to it.
    for (const char *name : kIntegers) MemTable.FieldDefs().Add(QString::fromLatin1(name), ftInteger);
    for (const char *name : kColours) MemTable.FieldDefs().Add(QString::fromLatin1(name), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("LayoutTemplate"), ftString, 255);

    // The pattern allows an optional minus and at most nine digits, so the largest entry,
    // 999999999, stays inside an int; an empty entry is accepted too.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), this);
    // Every number box shares this one validator, which the form owns.
    const auto edit = [&](QWidget *parent, const char *field) {
        auto *e = new TDBEdit(parent);
        e->setObjectName(QString::fromLatin1(field) + QStringLiteral("DBEdit"));
        e->setValidator(digits);
        e->SetDataSource(&DataSource);
        e->SetDataField(QString::fromLatin1(field));
        e->setFixedWidth(60);
        return e;
    };
    const auto flex = [&](QWidget *parent, const char *name, const QString &caption) {
        auto *box = new TqxFlexGroupBox(caption, parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    const auto visual = [&](QWidget *parent, const char *name, const QString &caption) {
        auto *group = new TqxVisualGroup(caption, parent);
        group->setObjectName(QString::fromLatin1(name));
        group->SetBorder(false);
        return group;
    };

    // The specific box gets no title and no margins, so the tabs fill it.
    SpecificGroupBox->setTitle(QString());
    auto *specific = new QVBoxLayout(SpecificGroupBox);
    specific->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(SpecificGroupBox);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    specific->addWidget(PageControl);

    LayoutTabSheet = new QWidget;
    LayoutTabSheet->setObjectName(QStringLiteral("LayoutTabSheet"));
    auto *layoutGrid = new QGridLayout(LayoutTabSheet);
    auto *rows = new QFormLayout;
    rows->addRow(QStringLiteral("Number of Thumbnails Horizontally"), edit(LayoutTabSheet, "RowCount"));
    layoutGrid->addLayout(rows, 0, 0, 1, 3);
    auto *area = flex(LayoutTabSheet, "ThumbnailAreaFlexGroupBox", QStringLiteral("Thumbnail area"));
    (new QFormLayout(area))->addRow(QStringLiteral("Width"), edit(area, "MenuWidth"));
    auto *position = flex(LayoutTabSheet, "PositionFlexGroupBox", QStringLiteral("Position"));
    auto *positionRows = new QFormLayout(position);
    positionRows->addRow(QStringLiteral("Left"), edit(position, "MenuLeft"));
    positionRows->addRow(QStringLiteral("Top"), edit(position, "MenuTop"));
    auto *spacing = flex(LayoutTabSheet, "SpacingFlexGroupBox", QStringLiteral("Thumbnail spacing"));
    auto *spacingRows = new QFormLayout(spacing);
    spacingRows->addRow(QStringLiteral("Width"), edit(spacing, "XSpacing"));
    spacingRows->addRow(QStringLiteral("Height"), edit(spacing, "YSpacing"));
    layoutGrid->addWidget(area, 1, 0, Qt::AlignTop);
    layoutGrid->addWidget(position, 1, 1, Qt::AlignTop);
    layoutGrid->addWidget(spacing, 1, 2, Qt::AlignTop);
    layoutGrid->setRowStretch(2, 1);
    PageControl->addTab(LayoutTabSheet, QStringLiteral("&Layout"));

    HtmlTabSheet = new QWidget;
    HtmlTabSheet->setObjectName(QStringLiteral("HtmlTabSheet"));
    auto *html = new QGridLayout(HtmlTabSheet);
    html->addWidget(new QLabel(QStringLiteral("Layout template"), HtmlTabSheet), 0, 0);
    LayoutTemplateComboBox = new QComboBox(HtmlTabSheet);
    LayoutTemplateComboBox->setObjectName(QStringLiteral("LayoutTemplateComboBox"));
    // activated fires only when the user makes a choice, not when LoadSpecific sets the index.
    connect(LayoutTemplateComboBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { TemplateChosen(i); });
    html->addWidget(LayoutTemplateComboBox, 0, 1, 1, 2);
    BrowseButton = new QPushButton(QStringLiteral("Browse"), HtmlTabSheet);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    BrowseButton->hide();
    connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
    html->addWidget(BrowseButton, 0, 3);
    // Column of the next colour group: 0, 1 and 2 for the three colours in row 1.
    int column = 0;
    for (const auto &[field, caption] : {std::pair{"LabelColor", "Label Color"}, std::pair{"DescrColor", "Description Color"},
                                         std::pair{"InfoColor", "Info Color"}}) {
        auto *group = visual(HtmlTabSheet, (QByteArray(field) + "Group").constData(), QString::fromLatin1(caption));
        auto *colour = new TqxDBColor(group);
        colour->setObjectName(QString::fromLatin1(field) + QStringLiteral("DBColor"));
        colour->SetDataSource(&DataSource);
        colour->SetDataField(QString::fromLatin1(field));
        (new QVBoxLayout(group))->addWidget(colour);
        html->addWidget(group, 1, column++);
    }
    auto *width = visual(HtmlTabSheet, "ImageWidthPctGroup",
                         QStringLiteral("Icon width in % of space available for thumbnail area"));
    (new QVBoxLayout(width))->addWidget(edit(width, "ImageWidthPct"));
    html->addWidget(width, 2, 0, 1, 2);
    auto *border = visual(HtmlTabSheet, "BorderSizeGroup", QStringLiteral("Border size"));
    (new QVBoxLayout(border))->addWidget(edit(border, "BorderSize"));
    html->addWidget(border, 2, 2);
    html->setRowStretch(3, 1);
    PageControl->addTab(HtmlTabSheet, QStringLiteral("HTML Options"));

    BackgroundTabSheet = new QWidget;
    BackgroundTabSheet->setObjectName(QStringLiteral("BackgroundTabSheet"));
    new QVBoxLayout(BackgroundTabSheet);
    PageControl->addTab(BackgroundTabSheet, QStringLiteral("&Background"));

    // The layout templates of the configured folder, without its subfolders.
    TqxFileFinder finder;
    finder.Path = GetPrjConfig().GetMenuThumbsLayoutTemplatesDir();
    finder.Mask = QStringLiteral("*.htm;*.html");
    finder.Recurse = false;
    // One folder is read at once: no events run while the dialog is made.
    finder.OnProcessMessages = [] {};
    finder.OnFileFound = [this](TqxFileFinder &, const QString &path, const TFoundInfo &) {
        LayoutTemplateComboBox->addItem(Paths::NativeFileName(path));
    };
    finder.search(0);

    // Tall enough for the tabs; Arrange keeps this height.
    SpecificGroupBox->resize(SpecificGroupBox->width(), 470);
    Arrange();
}

QStringList TEditMenuThumbnailForm::LayoutTemplates() const
{
    QStringList names;
    // The list includes a template added by LoadSpecific that is not in the folder.
    for (int i = 0; i < LayoutTemplateComboBox->count(); ++i) names << LayoutTemplateComboBox->itemText(i);
    return names;
}

void TEditMenuThumbnailForm::LoadSpecific(TPropValueList &list)
{
    PV_ASSERT(MemTable.Active(), kEditMenuThumbnailFUnit, 279);
    RecordFields::Load(list, MemTable, kIntegers);
    RecordFields::Load(list, MemTable, kColours);
    // Values come from the node's property list, and the combo box is then set from the record,
    // not the other way round.
    RecordFields::Load(list, MemTable, {"LayoutTemplate"});
    // A template of another installation stays chosen as it is.
    const QString chosen = MemTable.FieldByName(QStringLiteral("LayoutTemplate"))->AsString();
    int index = LayoutTemplateComboBox->findText(chosen);
    // If nothing is found and the name is empty, index stays -1, so no template shows as chosen.
    if (index < 0 && !chosen.isEmpty()) {
        LayoutTemplateComboBox->addItem(chosen);
        index = LayoutTemplateComboBox->count() - 1;
    }
    LayoutTemplateComboBox->setCurrentIndex(index);
}

void TEditMenuThumbnailForm::TemplateChosen(int index)
{
    // Nothing is written while loading or before the record is open.
    if (m_loading || !MemTable.Active()) return;
    MemTable.Edit();
    // The record takes the text of the chosen entry, which may be a name that LoadSpecific added.
    MemTable.FieldByName(QStringLiteral("LayoutTemplate"))->SetAsString(LayoutTemplateComboBox->itemText(index));
}

void TEditMenuThumbnailForm::MakeBackgroundPanels()
{
    // m_node must be a frame node; otherwise the assertion below fails.
    auto *frame = dynamic_cast<TFrameNodeData *>(m_node);
    // A menu read from a file that lists no objects gets the defaults it
    // would get when it is first drawn, so that its background can be edited.
    if (frame && frame->GetObjectCount() == 0) frame->CreateDefaultObjects();
    PV_ASSERT_MSG(frame && frame->GetObjectCount() > 0, QStringLiteral("345345"), kEditMenuThumbnailFUnit, 163);
    // The first object must be the background image, and both panels edit that one object.
    auto *background = dynamic_cast<TQVImageObject *>(frame->GetObject(0));
    PV_ASSERT(background && background->GetIsBackground(), kEditMenuThumbnailFUnit, 172);
    ImagePanel = new TEditImageObjForm(this);
    ImagePanel->hide();
    MediaPanel = new TEditMediaObjForm(this);
    MediaPanel->hide();
    ImagePanel->Bind(*background);
    MediaPanel->Bind(*background);
    // Each panel's MainPanel is moved into the background tab, whose own layout stacks them.
    BackgroundTabSheet->layout()->addWidget(ImagePanel->MainPanel);
    BackgroundTabSheet->layout()->addWidget(MediaPanel->MainPanel);
    // Draws the background picture once both panels are bound.
    ImagePanel->ShowPicture();
    ImagePanel->ApplyRules();
    MediaPanel->ApplyRules();
}

void TEditMenuThumbnailForm::showEvent(QShowEvent *event)
{
    // This runs only on a show made by the program, and only until the panels exist. A failure
    // before ImagePanel is set leaves it null, so the next such show tries again.
    if (!event->spontaneous() && !ImagePanel) {
        try {
            MakeBackgroundPanels();
        } catch (const std::exception &e) {
            TopLevel::ShowException(e);
        }
        // Whenever the panels were still missing, the dialog opens on the layout tab.
        PageControl->setCurrentWidget(LayoutTabSheet);
    }
    // The base form then sets the caption and the buttons and arranges the dialog.
    TEditThumbnailForm::showEvent(event);
}

void TEditMenuThumbnailForm::BrowseButtonClick()
{
    TPickMenuThumbLayoutForm picker;
    picker.exec();
}

void TEditMenuThumbnailForm::Store()
{
    TEditThumbnailForm::Store();
    // If the dialog was never shown, the panels do not exist and the background object is left as
    // it was.
    if (ImagePanel && MediaPanel) {
        // Both panels write into the same property list of the background object.
        TPropValueList &background = ImagePanel->Object()->Props();
        ImagePanel->SaveTo(background);
        MediaPanel->SaveTo(background);
    }
    RecordFields::Store(*m_list, MemTable, kIntegers);
    RecordFields::Store(*m_list, MemTable, kColours);
    RecordFields::Store(*m_list, MemTable, {"LayoutTemplate"});
}
