#include "Src/Editor/UI/GlobalDefaultsEdit_Prj.h"

#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/FrameSizeBox_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr const char *kUnit = "Src\\Editor\\UI\\GlobalDefaultsEdit_Prj";
}

TGlobalDefaultsEdit::TGlobalDefaultsEdit()
{
    setObjectName(QStringLiteral("GlobalDefaultsEdit"));
    AppHelp::SetHelpContext(this, HelpContexts::Defaults);
    MemTable.FieldDefs().Add(QStringLiteral("FrameWidth"), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("FrameHeight"), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("InheritFrameSize"), ftBoolean);

    auto *column = new QVBoxLayout(EditPanel);
    auto *group = new QGroupBox(QStringLiteral("Frame Size"), EditPanel);
    group->setObjectName(QStringLiteral("FrameSizeGroupBox"));
    column->addWidget(group);
    auto *rows = new QFormLayout(group);
    // Only digits reach the integer fields, as the framework's numeric
    // fields allow.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
    const auto edit = [&](const char *name, const QString &caption, const QString &field) {
        auto *e = new TDBEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        e->setValidator(digits);
        e->SetDataSource(&DataSource);
        e->SetDataField(field);
        rows->addRow(caption, e);
        connect(e, &QLineEdit::textEdited, this, [this] { SizeEdited(); });
        return e;
    };
    FrameWidthDBEdit = edit("FrameWidthDBEdit", QStringLiteral("Width"), QStringLiteral("FrameWidth"));
    FrameHeightDBEdit = edit("FrameHeightDBEdit", QStringLiteral("Height"), QStringLiteral("FrameHeight"));
    DefaultFrameSizeComboBox = new QComboBox(group);
    DefaultFrameSizeComboBox->setObjectName(QStringLiteral("DefaultFrameSizeComboBox"));
    FrameSizeBox::Fill(*DefaultFrameSizeComboBox);
    rows->addRow(QString(), DefaultFrameSizeComboBox);
    connect(DefaultFrameSizeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { SizeChosen(i); });

    InheritFrameSizeDBCheckBox = new TDBCheckBox(EditPanel);
    InheritFrameSizeDBCheckBox->setObjectName(QStringLiteral("InheritFrameSizeDBCheckBox"));
    InheritFrameSizeDBCheckBox->setText(QStringLiteral("Use default setting (inherit)"));
    InheritFrameSizeDBCheckBox->SetDataSource(&DataSource);
    InheritFrameSizeDBCheckBox->SetDataField(QStringLiteral("InheritFrameSize"));
    connect(InheritFrameSizeDBCheckBox, &QCheckBox::clicked, this, [this] { InheritClicked(); });
    column->addWidget(InheritFrameSizeDBCheckBox);
    column->addStretch();
    resize(360, 240);
}

void TGlobalDefaultsEdit::SetDefaults(TPropValueList &defaults)
{
    m_loading = true;
    const ScopeGuard loaded([this] { m_loading = false; });
    PV_ASSERT(!MemTable.Active(), kUnit, 73);
    m_defaults = &defaults;
    MemTable.Open();
    MemTable.Edit();
    for (const char *name : {"FrameWidth", "FrameHeight", "InheritFrameSize"})
        TQVUtils::PropToField(defaults, MemTable, QString::fromLatin1(name));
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
        MemTable.Edit();
        MemTable.FieldByName(QStringLiteral("InheritFrameSize"))->SetAsBoolean(false);
        MemTable.Post();
        MemTable.Edit();
    } catch (const std::exception &e) {
        TopLevel::ShowException(e);
    }
    SetCombo();
}

void TGlobalDefaultsEdit::InheritClicked()
{
    if (m_loading || m_guard || !m_defaults) return;
    m_guard = true;
    const ScopeGuard release([this] { m_guard = false; });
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
    if (result == mrOk && m_defaults) {
        try {
            MemTable.Post();
        } catch (const std::exception &e) {
            // A size the record refuses: the user corrects it first.
            TopLevel::ShowException(e);
            return;
        }
        if (MemTable.FieldByName(QStringLiteral("InheritFrameSize"))->AsBoolean()) {
            for (const char *name : {"FrameWidth", "FrameHeight"})
                m_defaults->ValueByName(QString::fromLatin1(name))->ResetToInherited(false);
        } else {
            TQVUtils::FieldToProp(*m_defaults, MemTable, QStringLiteral("FrameWidth"));
            TQVUtils::FieldToProp(*m_defaults, MemTable, QStringLiteral("FrameHeight"));
        }
        TQVUtils::FieldToProp(*m_defaults, MemTable, QStringLiteral("InheritFrameSize"));
    }
    TqxEditPopup::done(result);
}
