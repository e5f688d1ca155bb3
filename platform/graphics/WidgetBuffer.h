#pragma once
// A widget's back buffer with a canvas on it, for controls that draw
// themselves through the framework canvas: paint code draws into the buffer
// (with the canvas's pixel rules), and the widget's paint event presents the
// part Qt asks for. The buffer is opaque 32-bit; a new or enlarged buffer
// starts black.
#include "platform/graphics/Canvas.h"

#include <QImage>

class QWidget;

class TWidgetBuffer {
public:
    TWidgetBuffer();
    TWidgetBuffer(const TWidgetBuffer &) = delete;
    TWidgetBuffer &operator=(const TWidgetBuffer &) = delete;

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // Resizes the buffer, keeping the pixels both sizes share.
    void SetSize(int w, int h);
    TCanvas &Canvas() { return m_canvas; }
    const QImage &Image() const { return m_image; }
    // Paints rect of the buffer at the same place of the widget; call it from
    // the widget's paintEvent.
    void Present(QWidget *widget, const TRect &rect) const;

private:
    QImage m_image;
    TCanvas m_canvas;
};
