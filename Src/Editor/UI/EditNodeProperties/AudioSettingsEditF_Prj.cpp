/*
 * Builds the sound dialog on the thumbnail base form: three extra record fields, plus a hidden
 * volume track bar and two check boxes bound to them, with the Flow box hidden. LoadSpecific
 * copies the three properties into the record after bounding Volume to 0 to 100. Store writes them
 * back after the base form has stored its own settings.
 */
#include "Src/Editor/UI/EditNodeProperties/AudioSettingsEditF_Prj.h"

#include "Src/Editor/UI/ViewObjects/BoundControls_QV.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "kits/controls/quorixDBAware.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DbControls.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace {
constexpr const char *kAudioSettingsEditFPrjUnit = "Src\\Editor\\UI\\EditNodeProperties\\AudioSettingsEditF_Prj";
// LoadSpecific and Store share this list, so exactly the fields that are loaded are the ones
// written back.
const std::initializer_list<const char *> kFields = {"Volume", "SecondChannelSelected", "FadeOutPreviousOn"};
}

TAudioEditSettingsForm::TAudioEditSettingsForm()
{
    setObjectName(QStringLiteral("AudioEditSettingsForm"));
    AppHelp::SetHelpContext(this, HelpContexts::SoundSettings);
    // Ordinary fields of the record (not calculated ones, which a record
    // recalculates and so would lose what the user set before OK).
    MemTable.FieldDefs().Add(QStringLiteral("Volume"), ftInteger);
    MemTable.FieldDefs().Add(QStringLiteral("SecondChannelSelected"), ftBoolean);
    MemTable.FieldDefs().Add(QStringLiteral("FadeOutPreviousOn"), ftBoolean);

    SpecificGroupBox->setTitle(QStringLiteral("Audio"));
    auto *column = new QVBoxLayout(SpecificGroupBox);
    auto *volume = new TqxDBTrackBar(SpecificGroupBox);
    volume->setObjectName(QStringLiteral("VolumeDBTrackBar"));
    volume->setOrientation(Qt::Horizontal);
    volume->SetDataSource(&DataSource);
    volume->SetDataField(QStringLiteral("Volume"));
    // The track bar is hidden but still bound, so the loaded volume still goes back through the
    // record on OK.
    volume->hide();
    VolumeDBTrackBar = volume;
    const auto box = [&](const char *name, const QString &caption, const char *field) {
        TDBCheckBox *b = NewDBCheckBox(SpecificGroupBox, name, caption, DataSource, QString::fromLatin1(field));
        column->addWidget(b);
        return b;
    };
    SecondChannelDBCheckBox = box("SecondChannelDBCheckBox", QStringLiteral("Play in &second channel"), "SecondChannelSelected");
    FadeOutPreviousDBCheckBox = box("FadeOutPreviousDBCheckBox", QStringLiteral("&Fade out previous audio"), "FadeOutPreviousOn");
    FadeOutPreviousDBCheckBox->hide();
    column->addStretch();
    // Only the height counts here, because Arrange gives the box its position and the full inner
    // width.
    SpecificGroupBox->resize(SpecificGroupBox->width(), 56);
    // The box is hidden before Arrange runs, so the layout leaves no room for it.
    ShowGroupBox->hide();
    Arrange();
}

void TAudioEditSettingsForm::SetShowGroupBoxVisible(bool) { ShowGroupBox->hide(); }

void TAudioEditSettingsForm::LoadSpecific(TPropValueList &list)
{
    // The base form opens the record before it calls LoadSpecific.
    PV_ASSERT(MemTable.Active(), kAudioSettingsEditFPrjUnit, 40);
    RecordFields::SetRange(MemTable, QStringLiteral("Volume"), 0, 100);
    RecordFields::Load(list, MemTable, kFields);
}

void TAudioEditSettingsForm::Store()
{
    // The base Store also inserts any pending audio.
    TEditThumbnailForm::Store();
    RecordFields::Store(*m_list, MemTable, kFields);
}
