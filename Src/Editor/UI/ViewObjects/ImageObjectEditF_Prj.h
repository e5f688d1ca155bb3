#pragma once
// The dialog of a picture object, the slide's background picture included:
// the picture panel above the shared settings.
#include "Src/Editor/UI/ViewObjects/MediaObjectEditF_Prj.h"

class TEditImageObjForm;
class TQVImageObject;

class TImageObjectEditForm : public TMediaObjectEditForm {
    Q_OBJECT
public:
    explicit TImageObjectEditForm(QWidget *parent = nullptr);

    void Load() override;
    void PrepareUI() override;
    void SaveTo(TPropValueList &list) override;

    TEditImageObjForm *ImagePanel;

protected:
    void showEvent(QShowEvent *event) override;
};
