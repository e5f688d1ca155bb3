#pragma once
// The palette query of a control: a widget that shows a picture with a
// palette of its own answers it, so that code about to draw over the widget
// on a palette display can realise those colours first. Widgets that do not
// implement it have no palette.
#include "platform/graphics/Palette.h"

class IControlPalette {
public:
    virtual ~IControlPalette() = default;
    // The palette to realise for the control; empty when it has none now.
    virtual TPalette ControlPalette() const = 0;
};
