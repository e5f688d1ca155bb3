/*
 * Runs the picture panel. Bind copies the tile and fit flags and the transparent colour from an
 * image object's property list into a one-record memory table, which the bound check boxes and
 * colour control then edit. The picture file name is kept beside the record in m_fileName.
 * Browsing and ShowFile change only m_fileName and the preview. SaveTo posts the record, writes
 * the four fields and the file name into a list, and reopens editing. ShowPicture,
 * BrowseButtonClick and Save assert that Bind has already run.
 */
#include "Src/Editor/UI/ViewObjects/EditImageObjF_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/UI/ViewObjects/BoundControls_QV.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/controls/quorixDBAware.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DbControls.h"
#include "platform/ui/Panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr const char *kEditImageObjFQVUnit = "Src\\Editor\\UI\\ViewObjects\\EditImageObjF_QV";
// Copied between the record and the list by RecordFields; the names match the field definitions
// made in the constructor.
const std::initializer_list<const char *> kFields = {"Tile", "ShrinkToFit", "EnlargeToFit", "TransparentColor"};
// Name of the list value that SaveTo writes the file name into.
const QString kFileName = QStringLiteral("NormPict_FileName");

}

// Empty until the editor sets it; ViewButtonClick checks it before calling.
std::function<void(const TBitmap32 &picture)> TEditImageObjForm::ViewBitmapHook;

TEditImageObjForm::TEditImageObjForm(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("EditImageObjForm"));
    // The field definitions must exist before Bind opens the table.
    for (const char *name : {"Tile", "ShrinkToFit", "EnlargeToFit"})
        MemTable.FieldDefs().Add(QString::fromLatin1(name), ftBoolean);
    MemTable.FieldDefs().Add(QStringLiteral("TransparentColor"), ftInteger);

    MainPanel = new TPanel(this);
    MainPanel->setObjectName(QStringLiteral("ImageMainPanel"));
    MainPanel->SetBevelOuter(TPanel::bvNone);
    auto *row = new QHBoxLayout(MainPanel);
    row->setContentsMargins(0, 0, 0, 0);

    ImgPanel = new TPanel(MainPanel);
    ImgPanel->setObjectName(QStringLiteral("ImgPanel"));
    ImgPanel->SetBevelOuter(TPanel::bvLowered);
    // Fixed preview area; the display shrinks the picture to fit inside it.
    ImgPanel->setFixedSize(160, 120);
    auto *imgLayout = new QVBoxLayout(ImgPanel);
    imgLayout->setContentsMargins(1, 1, 1, 1);
    row->addWidget(ImgPanel);

    auto *controls = new QGridLayout;
    BrowseButton = new QPushButton(QStringLiteral("Bro&wse..."), MainPanel);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
    ViewButton = new QPushButton(MainPanel);
    ViewButton->setObjectName(QStringLiteral("ViewButton"));
    ViewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ViewButton->setToolTip(QStringLiteral("View the picture"));
    connect(ViewButton, &QPushButton::clicked, this, [this] { ViewButtonClick(); });
    controls->addWidget(BrowseButton, 0, 0);
    controls->addWidget(ViewButton, 0, 1, Qt::AlignLeft);
    // Each check box writes its own field of the record through DataSource.
    TileDBCheckBox = NewDBCheckBox(MainPanel, "TileDBCheckBox", QStringLiteral("Tile"), DataSource, QStringLiteral("Tile"));
    ShrinkToFitDBCheckBox =
        NewDBCheckBox(MainPanel, "ShrinkToFitDBCheckBox", QStringLiteral("Fit Down"), DataSource, QStringLiteral("ShrinkToFit"));
    EnlargeToFitDBCheckBox =
        NewDBCheckBox(MainPanel, "EnlargeToFitDBCheckBox", QStringLiteral("Fit Up"), DataSource, QStringLiteral("EnlargeToFit"));
    controls->addWidget(TileDBCheckBox, 1, 0);
    controls->addWidget(ShrinkToFitDBCheckBox, 2, 0);
    controls->addWidget(EnlargeToFitDBCheckBox, 3, 0);
    TranspColorLabel = new QLabel(QStringLiteral("Transparent Color"), MainPanel);
    TranspColorLabel->setObjectName(QStringLiteral("TranspColorLabel"));
    TranspDBColor = new TqxDBColor(MainPanel);
    TranspDBColor->setObjectName(QStringLiteral("TranspDBColor"));
    TranspDBColor->SetDataSource(&DataSource);
    TranspDBColor->SetDataField(QStringLiteral("TransparentColor"));
    controls->addWidget(TranspColorLabel, 1, 1);
    controls->addWidget(TranspDBColor, 2, 1, Qt::AlignLeft);
    controls->setRowStretch(4, 1);
    row->addLayout(controls, 1);
}

void TEditImageObjForm::Bind(TQVImageObject &object)
{
    // Binding can happen only once, while the table is still closed.
    PV_ASSERT(!MemTable.Active(), kEditImageObjFQVUnit, 85);
    m_object = &object;
    TPropValueList &list = object.Props();
    MemTable.Open();
    // The record is filled in edit mode, posted, and left in edit mode so the controls write
    // straight into it.
    MemTable.Edit();
    RecordFields::Load(list, MemTable, kFields);
    m_fileName = object.GetNormPictFileName();
    MemTable.Post();
    MemTable.Edit();
}

void TEditImageObjForm::ApplyRules()
{
    if (!m_object) return;
    // Background pictures have no transparent colour, so that control and its label are hidden and
    // disabled for them.
    const bool ownColour = !m_object->GetIsBackground();
    for (QWidget *w : std::initializer_list<QWidget *>{TranspDBColor, TranspColorLabel}) {
        w->setEnabled(ownColour);
        w->setVisible(ownColour);
    }
    // There is nothing to view until a file is known.
    ViewButton->setEnabled(!m_fileName.isEmpty());
}

void TEditImageObjForm::ShowPicture()
{
    PV_ASSERT(m_object, kEditImageObjFQVUnit, 146);
    ShowFile(m_object->GetNormPictFileName());
}

void TEditImageObjForm::ShowFile(const QString &fileName)
{
    m_fileName = fileName;
    if (!m_fileName.isEmpty()) {
        TGfxMachine &gfx = GetGfxMachine();
        // An unreadable file gives a picture of why.
        gfx.LoadImage(m_fileName);
        // Each shown file gets a fresh display in place of the last one; on the first call
        // m_display is null.
        delete m_display;
        auto *display = new TNiceImageDisplay(ImgPanel);
        display->setObjectName(QStringLiteral("ImageDisplay"));
        display->SetShrinkToFit(true);
        ImgPanel->layout()->addWidget(display);
        display->show();
        // Without a work bitmap the new display stays empty.
        if (gfx.WorkBitmap()) display->SetImage(*gfx.WorkBitmap(), true);
        display->Activate();
        m_display = display;
    }
    ApplyRules();
}

void TEditImageObjForm::BrowseButtonClick()
{
    PV_ASSERT(m_object, kEditImageObjFQVUnit, __LINE__);
    // The chosen file reaches the object with the other values (OK, or
    // Preview): a dialog whose Cancel must leave the object as it was can
    // hold this panel.
    QString chosen;
    // Starts from the current file; an empty result means nothing was chosen, and nothing changes.
    TQVUtils::BrowseForPicture(m_fileName, chosen);
    if (chosen.isEmpty()) return;
    ShowFile(chosen);
}

void TEditImageObjForm::ViewButtonClick()
{
    if (m_fileName.isEmpty()) return;
    TGfxMachine &gfx = GetGfxMachine();
    gfx.LoadImage(m_fileName);
    // Does nothing when no bitmap was loaded or no hook has been set.
    if (gfx.WorkBitmap() && ViewBitmapHook) ViewBitmapHook(*gfx.WorkBitmap());
}

void TEditImageObjForm::SaveTo(TPropValueList &list)
{
    // Commits pending control edits so that Store reads them.
    MemTable.Post();
    RecordFields::Store(list, MemTable, kFields);
    list.ValueByName(kFileName)->SetStr(m_fileName);
    MemTable.Edit();
}

void TEditImageObjForm::Save()
{
    PV_ASSERT(m_object, kEditImageObjFQVUnit, __LINE__);
    // Writes into the bound object's own list.
    SaveTo(m_object->Props());
}
