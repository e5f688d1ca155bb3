#pragma once
// A widget's back buffer with a canvas on it, for controls that draw
// themselves through the framework canvas: paint code draws into the buffer
// (with the canvas's pixel rules), and the widget's paint event presents the
// part Qt asks for. The buffer is 32-bit; a new or enlarged buffer starts
// black. A transparent buffer starts see-through instead: what the canvas
// draws is opaque, the rest lets the widget's parent show.
//
// The buffer may cover only part of the widget (SetArea), so a widget of any
// size costs no more than the part being painted; the canvas then still takes
// widget coordinates.
#include "platform/graphics/Canvas.h"

#include <QImage>

class QWidget;

class TWidgetBuffer {
public:
    explicit TWidgetBuffer(bool transparent = false);
    TWidgetBuffer(const TWidgetBuffer &) = delete;
    TWidgetBuffer &operator=(const TWidgetBuffer &) = delete;

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // Resizes the buffer, keeping the pixels both sizes share.
    void SetSize(int w, int h);
    // The buffer covers area of the widget (and nothing else), cleared; the
    // canvas's window origin becomes area's top-left corner.
    void SetArea(const TRect &area);
    TCanvas &Canvas() { return m_canvas; }
    const QImage &Image() const { return m_image; }
    // Paints rect of the widget from the buffer (the part the buffer covers);
    // call it from the widget's paintEvent.
    void Present(QWidget *widget, const TRect &rect) const;

private:
    QImage NewImage(int w, int h) const;

    bool m_transparent;
    TPoint m_origin; // the widget point of the buffer's top-left pixel
    QImage m_image;
    TCanvas m_canvas;
};
