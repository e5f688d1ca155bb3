#pragma once
// Base of the canvas's drawing tools (pen, brush, font): a value with a
// change notice, so that whoever holds the tool (a canvas, a control) learns
// when a property changes.
#include <functional>

class TGraphicsObject {
public:
    virtual ~TGraphicsObject() = default;
    // Called after every change of a property.
    std::function<void()> OnChange;

protected:
    TGraphicsObject() = default;
    // Copying a tool copies its values only; the notice stays with the owner.
    TGraphicsObject(const TGraphicsObject &) {}
    TGraphicsObject &operator=(const TGraphicsObject &) { return *this; }
    void Changed()
    {
        if (OnChange) OnChange();
    }
};
