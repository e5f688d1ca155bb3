#pragma once
// What the frame player asks of the screen: showing a prepared slide with its
// transitions (returning once every object has appeared) and taking it away
// when the next one replaces it. The main window's full-screen display
// implements it; the player tests use a recording fake.
#include <QSize>

class TFrameNodeData;

class IFrameDisplay {
public:
    virtual ~IFrameDisplay() = default;
    virtual void Show(TFrameNodeData &node) = 0;
    virtual void Hide() = 0;
    // The screen the slides are fitted to.
    virtual QSize ScreenSize() const = 0;
};
