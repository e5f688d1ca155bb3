#pragma once
// The overlay a transition lays over the area it changes. Its front buffer
// holds what the screen showed there when the transition was prepared, so
// the screen keeps showing the old picture while the control underneath
// changes; frames are drawn into the buffer through its canvas and put on
// the screen by a synchronous repaint (Present). The overlay swallows mouse
// input that reaches it instead of passing it to the control below. Other
// code recognises overlays by the class name "TTERenderWindow".
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Palette.h"
#include "platform/graphics/WidgetBuffer.h"

#include <QWidget>

#include <memory>

// The overlay's front buffer. A run keeps it too, so that drawing stays safe
// when the overlay goes with its control in the middle of the run.
class TTEFrontBuffer {
public:
    TTEFrontBuffer();
    TTEFrontBuffer(const TTEFrontBuffer &) = delete;
    TTEFrontBuffer &operator=(const TTEFrontBuffer &) = delete;

    TWidgetBuffer &Buffer() { return m_buffer; }
    TCanvas &Canvas() { return m_buffer.Canvas(); }
    const QImage &Image() const { return m_buffer.Image(); }
    TRect Bounds() const { return TRect(0, 0, m_buffer.Width(), m_buffer.Height()); }
    // True when the buffer was drawn on since the flag was last cleared.
    bool Changed() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    // The palette last selected for the overlay during a run.
    const TPalette &Palette() const { return m_palette; }
    void SetPalette(const TPalette &palette) { m_palette = palette; }

private:
    TWidgetBuffer m_buffer;
    TPalette m_palette;
    bool m_changed = false;
};

class TTERenderWindow : public QWidget {
    Q_OBJECT
public:
    // A child overlay of parent; without a parent, a frameless top-level
    // window that owner's window keeps below it. Created hidden.
    TTERenderWindow(QWidget *parent, QWidget *owner);

    const std::shared_ptr<TTEFrontBuffer> &Front() const { return m_front; }
    TCanvas &Canvas() { return m_front->Canvas(); }
    // Sizes the front buffer to the overlay and copies the picture into it at (0, 0).
    void SetPicture(const TBitmap &picture);
    // Puts the part of the front buffer within rect on the screen now.
    void Present(const TRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<TTEFrontBuffer> m_front;
};
