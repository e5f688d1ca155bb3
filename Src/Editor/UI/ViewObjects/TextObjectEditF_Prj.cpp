/*
 * Text object dialog. It adds a Text/FontTransp record, a font preview and the font button above
 * the shared panel. Load runs after the base has taken its backup: it opens the record, clamps the
 * loaded values and copies the font properties into m_font. SaveTo writes the shared values first,
 * then the record's fields and the font. ListRestored re-applies the object's font after Cancel.
 */
#include "Src/Editor/UI/ViewObjects/TextObjectEditF_Prj.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/System/ExtraObjects/DialogHelpersFonts_QV.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/controls/quorixDBAware.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DbControls.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Prompts.h"

#include <QBoxLayout>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr const char *kTextObjectEditFPrjUnit = "Src\\Editor\\UI\\ViewObjects\\TextObjectEditF_Prj";
}

TTextObjectEditForm::TTextObjectEditForm(QWidget *parent) : TMediaObjectEditForm(parent)
{
    setObjectName(QStringLiteral("TextObjectEditForm"));
    setWindowTitle(QStringLiteral("Edit Text Object"));
    // Field definitions must exist before Load opens the table; the memo is limited to 255.
    MemTable.FieldDefs().Add(QStringLiteral("Text"), ftMemo, 255);
    MemTable.FieldDefs().Add(QStringLiteral("FontTransp"), ftInteger);

    auto *text = new QGroupBox(QStringLiteral("Text"), EditPanel);
    text->setObjectName(QStringLiteral("TextGroupBox"));
    auto *grid = new QGridLayout(text);
    TextDBMemo = new TDBMemo(text);
    TextDBMemo->setObjectName(QStringLiteral("TextDBMemo"));
    TextDBMemo->SetDataSource(&DataSource);
    TextDBMemo->SetDataField(QStringLiteral("Text"));
    TextDBMemo->setFixedHeight(60);
    grid->addWidget(TextDBMemo, 0, 0, 1, 3);
    FontLabel = new QLabel(QStringLiteral("Font preview."), text);
    FontLabel->setObjectName(QStringLiteral("FontLabel"));
    FontLabel->setAutoFillBackground(true);
    grid->addWidget(FontLabel, 1, 0);
    SetFontButton = new QPushButton(QStringLiteral("Set &Font..."), text);
    SetFontButton->setObjectName(QStringLiteral("SetFontButton"));
    connect(SetFontButton, &QPushButton::clicked, this, [this] { SetFontButtonClick(); });
    grid->addWidget(SetFontButton, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Transparency"), text), 2, 0);
    FontTranspDBTrackBar = new TqxDBTrackBar(text);
    FontTranspDBTrackBar->setObjectName(QStringLiteral("FontTranspDBTrackBar"));
    FontTranspDBTrackBar->setOrientation(Qt::Horizontal);
    FontTranspDBTrackBar->setPageStep(10);
    FontTranspDBTrackBar->SetDataSource(&DataSource);
    FontTranspDBTrackBar->SetDataField(QStringLiteral("FontTransp"));
    grid->addWidget(FontTranspDBTrackBar, 2, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    // Index 0 places the text group above the shared settings in the base's column.
    static_cast<QBoxLayout *>(EditPanel->layout())->insertWidget(0, text, 0);
    resize(536, 560);
}

void TTextObjectEditForm::Load()
{
    TMediaObjectEditForm::Load();
    // The table must still be closed: Load may run only once per dialog.
    PV_ASSERT(!MemTable.Active(), kTextObjectEditFPrjUnit, 57);
    auto &object = dynamic_cast<TQVTextObject &>(MediaObject());
    TPropValueList &list = object.Props();
    MemTable.Open();
    // The range is set after Open, where the field exists, and before loading, so that a stored
    // 150 shows as 99 on the track bar.
    RecordFields::SetRange(MemTable, QStringLiteral("FontTransp"), 0, 99);
    MemTable.Edit();
    RecordFields::Load(list, MemTable, {"Text", "FontTransp"});
    m_font.SetName(list.ValueByName(QStringLiteral("FontName"))->GetStr());
    m_font.SetSize(list.ValueByName(QStringLiteral("FontSize"))->GetInt());
    // Style codes outside 0..3 are brought to the nearest end; 7 becomes 3 before conversion.
    m_font.SetStyle(FontTypoToFontStyles(std::clamp(list.ValueByName(QStringLiteral("FontTypo"))->GetInt(), 0, 3)));
    m_font.SetColor(list.ValueByName(QStringLiteral("FontColor"))->GetColor());
    ShowFont();
    // Commits the loaded values, then puts the record back into edit mode so that the memo and the
    // track bar can change it.
    MemTable.Post();
    MemTable.Edit();
}

void TTextObjectEditForm::ShowFont() { DialogFonts::Show(*FontLabel, m_font); }

// The preview label changes only when the font dialog is confirmed.
void TTextObjectEditForm::SetFontButtonClick()
{
    if (DialogFonts::Choose(m_font)) ShowFont();
}

void TTextObjectEditForm::SaveTo(TPropValueList &list)
{
    // Shared settings first, then the text values; the list may be the object's own list or any
    // other list.
    TMediaObjectEditForm::SaveTo(list);
    // Commits what the memo and the track bar have typed before the fields are read.
    MemTable.Post();
    RecordFields::Store(list, MemTable, {"Text", "FontTransp"});
    list.ValueByName(QStringLiteral("FontName"))->SetStr(m_font.Name());
    list.ValueByName(QStringLiteral("FontSize"))->SetInt(m_font.Size());
    list.ValueByName(QStringLiteral("FontTypo"))->SetInt(FontStylesToFontTypo(m_font.Style()));
    list.ValueByName(QStringLiteral("FontColor"))->SetColor(m_font.Color());
    // Refreshes the object's font from its properties; for Preview and OK the list just written is
    // the object's own.
    dynamic_cast<TQVTextObject &>(MediaObject()).ApplyFontProperties();
    // Back to edit mode, so that editing can go on after Preview.
    MemTable.Edit();
}

void TTextObjectEditForm::ListRestored()
{
    // The object's working font took what Preview wrote: it follows the
    // list that came back.
    dynamic_cast<TQVTextObject &>(MediaObject()).ApplyFontProperties();
}
