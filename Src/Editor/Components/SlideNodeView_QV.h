#pragma once
// TSlideNodeIconView: the tile of a template slide (headline, main text and
// footer). It shows its kind icon; its contents open in the template-slide
// editor.
#include "Src/Editor/Components/NodeIconView_Prj.h"

class TSlideNodeIconView : public TQVNodeIconView {
    Q_OBJECT
public:
    using TQVNodeIconView::TQVNodeIconView;

    void Preview() override;
    bool EditContents() override;
};
