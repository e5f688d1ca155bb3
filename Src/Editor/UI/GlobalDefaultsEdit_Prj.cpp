/*
 * Builds the Defaults dialog around a one-record memory table holding the frame width, the frame
 * height and the inherit flag, bound to two data-aware edits, a size box and a check box.
 * SetDefaults fills the record from the property list once. Typing, a chosen standard size and the
 * inherit box then change the record, while m_loading and m_guard keep the handlers from reacting
 * to the dialog's own writes. On OK, done posts the record, checks it and copies it back into the
 * list; a refused size keeps the dialog open.
 */
#include "Src/Editor/UI/GlobalDefaultsEdit_Prj.h"

#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/FrameSizeBox_QV.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr const char *kGlobalDefaultsEditPrjUnit = "Src\\Editor\\UI\\GlobalDefaultsEdit_Prj";
}

TGlobalDefaultsEdit::TGlobalDefaultsEdit()
{
    setObjectName(QStringLiteral("GlobalDefaultsEdit"));
    AppHelp::SetHelpContext(this, HelpContexts::Defaults);
    // The field definitions must exist before SetDefaults opens the table, and every FieldByName
    // and PropToField call relies on these three names.
    MemTable.FieldDefs().Add(QStringLiteral("FrameWidth"), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("FrameHeight"), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("InheritFrameSize"), ftBoolean);

    // Laid out as the frame size of the project settings: an etched group
    // under a bold caption, the size box beside the width; the dialog is as
    // large as what it holds.
    auto *column = new QVBoxLayout(EditPanel);
    auto *group = new TqxFlexGroupBox(QStringLiteral("Frame Size"), EditPanel);
    group->setObjectName(QStringLiteral("FrameSizeGroupBox"));
    column->addWidget(group);
    auto *rows = new QGridLayout(group);
    // Only digits reach the integer fields, as the framework's numeric
    // fields allow.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
    // Each edit is bound to its field, labelled in column 0 of its row, and reports the user's
    // typing through SizeEdited, which turns inheriting off.
    const auto edit = [&](const char *name, const QString &caption, const QString &field, int row) {
        auto *e = new TDBEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        e->setValidator(digits);
        e->SetDataSource(&DataSource);
        e->SetDataField(field);
        rows->addWidget(new QLabel(caption, group), row, 0);
        rows->addWidget(e, row, 1);
        connect(e, &QLineEdit::textEdited, this, [this] { SizeEdited(); });
        return e;
    };
    FrameWidthDBEdit = edit("FrameWidthDBEdit", QStringLiteral("Width"), QStringLiteral("FrameWidth"), 0);
    FrameHeightDBEdit = edit("FrameHeightDBEdit", QStringLiteral("Height"), QStringLiteral("FrameHeight"), 1);
    DefaultFrameSizeComboBox = new QComboBox(group);
    DefaultFrameSizeComboBox->setObjectName(QStringLiteral("DefaultFrameSizeComboBox"));
    FrameSizeBox::Fill(*DefaultFrameSizeComboBox);
    rows->addWidget(DefaultFrameSizeComboBox, 0, 2);
    // activated is emitted only for the user's choice, not for SetCombo's setCurrentIndex, so
    // showing the record's size never calls SizeChosen.
    connect(DefaultFrameSizeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { SizeChosen(i); });

    InheritFrameSizeDBCheckBox = new TDBCheckBox(EditPanel);
    InheritFrameSizeDBCheckBox->setObjectName(QStringLiteral("InheritFrameSizeDBCheckBox"));
    InheritFrameSizeDBCheckBox->setText(QStringLiteral("Use default setting (inherit)"));
    InheritFrameSizeDBCheckBox->SetDataSource(&DataSource);
    InheritFrameSizeDBCheckBox->SetDataField(QStringLiteral("InheritFrameSize"));
    // clicked is not emitted when the data binding sets the check state, so only the user's click
    // reaches InheritClicked.
    connect(InheritFrameSizeDBCheckBox, &QCheckBox::clicked, this, [this] { InheritClicked(); });
    column->addWidget(InheritFrameSizeDBCheckBox);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TGlobalDefaultsEdit::SetDefaults(TPropValueList &defaults)
{
    // m_loading stays set until the scope ends, even if a step throws, so the handlers ignore the
    // field writes made while loading.
    m_loading = true;
    const ScopeGuard loaded([this] { m_loading = false; });
    // A dialog loads only one list, so the table must still be closed here.
    PV_ASSERT(!MemTable.Active(), kGlobalDefaultsEditPrjUnit, 73);
    m_defaults = &defaults;
    MemTable.Open();
    MemTable.Edit();
    // A size read from a damaged defaults file is shown within the range
    // OK accepts.
    const QSize size = FrameSizeBox::ClampSize(QSize(defaults.ValueByName(QStringLiteral("FrameWidth"))->GetInt(),
                                                     defaults.ValueByName(QStringLiteral("FrameHeight"))->GetInt()));
    MemTable.FieldByName(QStringLiteral("FrameWidth"))->SetAsInteger(size.width());
    MemTable.FieldByName(QStringLiteral("FrameHeight"))->SetAsInteger(size.height());
    TQVUtils::PropToField(defaults, MemTable, QStringLiteral("InheritFrameSize"));
    // Posting and then re-entering edit makes the loaded values the record's stored state while
    // keeping the record open for the controls.
    MemTable.Post();
    MemTable.Edit();
    SetCombo();
}

void TGlobalDefaultsEdit::SetCombo()
{
    const QSize size(MemTable.FieldByName(QStringLiteral("FrameWidth"))->AsInteger(),
                     MemTable.FieldByName(QStringLiteral("FrameHeight"))->AsInteger());
    DefaultFrameSizeComboBox->setCurrentIndex(FrameSizeBox::IndexOf(size));
}

void TGlobalDefaultsEdit::SizeChosen(int index)
{
    // Only items 1 to 3 give a valid size; the empty item changes nothing. SetCombo then shows the
    // record's size again, so choosing the empty item while the size is 800 x 600 jumps back to
    // item 2.
    if (const QSize size = FrameSizeBox::SizeOf(index); size.isValid()) {
        MemTable.Edit();
        MemTable.FieldByName(QStringLiteral("FrameWidth"))->SetAsInteger(size.width());
        MemTable.FieldByName(QStringLiteral("FrameHeight"))->SetAsInteger(size.height());
        // A chosen size is an edited size.
        SizeEdited();
    }
    SetCombo();
}

void TGlobalDefaultsEdit::SizeEdited()
{
    // The inherit box's own change of the size is no edit.
    if (m_loading || m_guard) return;
    try {
        // The flag is posted at once so that the check box shows the tick removed, and the record
        // goes back into edit for further typing.
        MemTable.Edit();
        MemTable.FieldByName(QStringLiteral("InheritFrameSize"))->SetAsBoolean(false);
        MemTable.Post();
        MemTable.Edit();
    } catch (const std::exception &e) {
        // A failure is shown rather than thrown out of the signal handler.
        TopLevel::ShowException(e);
    }
    SetCombo();
}

void TGlobalDefaultsEdit::InheritClicked()
{
    // m_guard also blocks a second call while the message is showing. Without m_defaults there is
    // no parent list to read the built-in size from.
    if (m_loading || m_guard || !m_defaults) return;
    m_guard = true;
    const ScopeGuard release([this] { m_guard = false; });
    // Unticking leaves the size as it stands. Ticking shows the message and loads the built-in
    // width and height into the record, without posting them.
    if (InheritFrameSizeDBCheckBox->isChecked()) {
        GetPrjMsgViewer().ShowMessage(
            QStringLiteral("This will cause the global project setting for %1 to be set to the default setting")
                .arg(QStringLiteral("'frame size'")),
            moDSA);
        TPropValueList *builtIn = m_defaults->Parent();
        MemTable.Edit();
        for (const char *name : {"FrameWidth", "FrameHeight"})
            MemTable.FieldByName(QString::fromLatin1(name))
                ->SetAsInteger(builtIn->ValueByName(QString::fromLatin1(name))->GetInt());
    }
    SetCombo();
}

void TGlobalDefaultsEdit::done(int result)
{
    // Cancel, or a dialog that was never loaded, goes straight to closing and leaves the list
    // untouched.
    if (result == mrOk && m_defaults) {
        try {
            // Posting applies any pending typing, so the check sees the values the controls show.
            MemTable.Post();
            // No project can have a frame of no size: nothing is written
            // until the user corrects it.
            if (!MemTable.FieldByName(QStringLiteral("InheritFrameSize"))->AsBoolean()) {
                FrameSizeBox::CheckSize(*MemTable.FieldByName(QStringLiteral("FrameWidth")),
                                        *MemTable.FieldByName(QStringLiteral("FrameHeight")));
            }
        } catch (const std::exception &e) {
            // A size the record refuses: the user corrects it first.
            TopLevel::ShowException(e);
            // The record goes back into edit and done returns without closing, so the user can
            // correct the value at fault.
            MemTable.Edit();
            return;
        }
        // When inheriting, both size values are reset to their inherited ones rather than storing
        // the record's size, which may be the built-in size that InheritClicked displayed.
        if (MemTable.FieldByName(QStringLiteral("InheritFrameSize"))->AsBoolean()) {
            for (const char *name : {"FrameWidth", "FrameHeight"})
                m_defaults->ValueByName(QString::fromLatin1(name))->ResetToInherited(false);
        } else {
            TQVUtils::FieldToProp(*m_defaults, MemTable, QStringLiteral("FrameWidth"));
            TQVUtils::FieldToProp(*m_defaults, MemTable, QStringLiteral("FrameHeight"));
        }
        // The inherit flag is stored in both cases.
        TQVUtils::FieldToProp(*m_defaults, MemTable, QStringLiteral("InheritFrameSize"));
    }
    TqxEditPopup::done(result);
}
