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

    TTransitionSelectFrame *TransitionSelectFrame;

protected:
    void LoadSpecific(TPropValueList &list) override;
    void Store() override;

private:
    std::unique_ptr<TTransitionChoice> m_transition;
};
