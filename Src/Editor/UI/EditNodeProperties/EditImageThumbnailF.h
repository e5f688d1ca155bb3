#pragma once
// The settings dialog of an image slide or a complex slide: the base
// dialog's settings and the slide's transition, which may be the project's.
#include "Src/Editor/UI/EditNodeProperties/EditThumbnailF.h"

#include <memory>

class TTransitionChoice;
class TTransitionSelectFrame;

class TEditImageThumbnailForm : public TEditThumbnailForm {
    Q_OBJECT
public:
    TEditImageThumbnailForm();
    ~TEditImageThumbnailForm() override;

    // "Preview Transitions": the transitions tried on the slide's picture;
    // the choice made there comes back into this dialog.
    void PreviewTransitionsButtonClick();

    TTransitionSelectFrame *TransitionSelectFrame;
    QPushButton *PreviewTransitionsButton;

protected:
    void LoadSpecific(TPropValueList &list) override;
    void Store() override;

private:
    // The slide's picture file (a complex slide's: its background's).
    QString SlideFile() const;

    std::unique_ptr<TTransitionChoice> m_transition;
};
