#pragma once
// The drawing surface of the complex-slide editor: a node view control that
// shows the slide at its real size, without the checkerboard behind it.
#include "Src/Common/NodeViewControl_QV.h"

class TFrameEditControl : public TNodeViewControl {
public:
    explicit TFrameEditControl(QWidget *parent = nullptr);
};
