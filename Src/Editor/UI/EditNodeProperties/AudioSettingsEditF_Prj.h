#pragma once
// The settings dialog of a sound: caption, description and whether it plays
// in the second channel (beside the first, instead of replacing it). Sounds
// have no flow settings.
#include "Src/Editor/UI/EditNodeProperties/EditThumbnailF.h"

class QSlider;

class TAudioEditSettingsForm : public TEditThumbnailForm {
    Q_OBJECT
public:
    TAudioEditSettingsForm();

    // "Flow" stays hidden whatever the command asks.
    void SetShowGroupBoxVisible(bool visible) override;

    QSlider *VolumeDBTrackBar;
    TDBCheckBox *SecondChannelDBCheckBox;
    TDBCheckBox *FadeOutPreviousDBCheckBox;

protected:
    void LoadSpecific(TPropValueList &list) override;
    void Store() override;
};
