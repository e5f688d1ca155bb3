#pragma once
// TAudioNodeIconView: the tile of a sound (narration or music). Its preview
// plays the sound at the node's volume, stopping any sound playing.
#include "Src/Editor/Components/NodeIconView_Prj.h"

class TAudioNodeIconView : public TQVNodeIconView {
    Q_OBJECT
public:
    using TQVNodeIconView::TQVNodeIconView;

    void Preview() override;
};
