#pragma once
// The full-screen display of picture slides: a scroll box over the main
// window holding the view the slide's objects hang in. A slide no larger than
// the screen sits centred on the window's colour (the project's frame
// colour); a larger one starts at the top-left corner with scroll bars. The
// background appears first, with its own transition against whatever the
// screen showed (over the whole screen when the size changes, so the change
// is part of it), then every object with its own transition; an aborted
// transition lets the rest appear at once. The window's popup menu opens
// over a slide only once all of it has appeared, and no longer once the
// slide is done.
#include "Src/Replayer/Players/FrameDisplay.h"

#include <QPointer>
#include <functional>

class QScrollArea;
class QWidget;
class TQVImageObject;

class TFrameDisplay : public IFrameDisplay {
public:
    // Over window; trace receives the wipe of every transition run.
    TFrameDisplay(QWidget *window, std::function<void(const QString &)> trace);
    ~TFrameDisplay() override;

    void Show(TFrameNodeData &node) override;
    void Hide() override;
    QSize ScreenSize() const override;
    // Where a frame of that size is placed on the screen.
    static QRect ViewBounds(QSize frame, QSize screen, int scrollBarExtent);

    QScrollArea *Box() const { return m_box; }
    QWidget *View() const { return m_view; }
    void SetVisible(bool visible);

private:
    void LayoutView(QSize frame);
    void AttachPopup(bool attached);

    QWidget *m_window;
    QScrollArea *m_box = nullptr;
    QWidget *m_holder = nullptr;
    QWidget *m_view = nullptr;
    QPointer<TQVImageObject> m_background;
    std::function<void(const QString &)> m_trace;
    bool m_shownBefore = false;
};
