#pragma once
// TFrameNodeIconView: the tile of a complex slide. Its picture is the slide
// rendered whole, scaled down to the largest tile, when the preferences ask
// for real graphics and no object links to another slide (a menu-like slide
// keeps its kind icon); its contents open in the complex-slide editor.
#include "Src/Editor/Components/NodeIconView_Prj.h"

class TFrameNodeIconView : public TQVNodeIconView {
    Q_OBJECT
public:
    using TQVNodeIconView::TQVNodeIconView;

    void LoadThumbnail() override;
    void Preview() override;
    bool EditContents() override;
};
