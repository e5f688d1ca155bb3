#pragma once
// Two panes side by side (or one above the other) with a bar between them
// that the user drags. Our own rather than QSplitter: the position is pane
// 1's size in pixels, clamped by both panes' minimum sizes, kept in
// proportion when the splitter is resized, and, without full drag, the panes
// change only when the bar is dropped (a checkered ghost bar shows where).
#include "kits/shell/USkFrame.h"

#include <QWidget>
#include <functional>

enum TSkSplitterStyle { ptstVertical, ptstHorizontal };
enum TSkFullDragMode { ptfdOff, ptfdOn, ptfdUser };

// One side of a splitter: a frame (lowered unless told otherwise) holding
// the side's controls, with its own cursor (the arrow) rather than the bar's.
class TSkPane : public TSkCustomGroup {
    Q_OBJECT
public:
    explicit TSkPane(int index, QWidget *parent = nullptr);
    int Index() const { return m_index; }
    int MinSize = 20;

private:
    int m_index;
};

class TSkSplitter : public QWidget {
    Q_OBJECT
public:
    using TPositionEvent = std::function<void(TSkSplitter &, int position)>;
    using TNotifyEvent = std::function<void(TSkSplitter &)>;

    explicit TSkSplitter(QWidget *parent = nullptr);

    TSkSplitterStyle Style() const { return m_style; }
    void SetStyle(TSkSplitterStyle style);
    int Position() const { return m_position; }
    void SetPosition(int position);
    int SplitterWidth() const { return m_barWidth; }
    void SetSplitterWidth(int width);
    TSkFullDragMode FullDragMode = ptfdUser;
    bool Proportional = true;
    TSkPane *Pane(int index) const { return index == 0 ? m_pane1 : m_pane2; }
    // Forwarded to the panes.
    QColor Pane1Color() const { return m_pane1->Color(); }
    void SetPane1Color(const QColor &color) { m_pane1->SetColor(color); }
    QColor Pane2Color() const { return m_pane2->Color(); }
    void SetPane2Color(const QColor &color) { m_pane2->SetColor(color); }
    TSkFrameStyle Pane1FrameStyle() const { return m_pane1->FrameStyle(); }
    void SetPane1FrameStyle(TSkFrameStyle style) { m_pane1->SetFrameStyle(style); }
    TSkFrameStyle Pane2FrameStyle() const { return m_pane2->FrameStyle(); }
    void SetPane2FrameStyle(TSkFrameStyle style) { m_pane2->SetFrameStyle(style); }
    int Pane1MinSize() const { return m_pane1->MinSize; }
    void SetPane1MinSize(int size) { m_pane1->MinSize = size; }
    int Pane2MinSize() const { return m_pane2->MinSize; }
    void SetPane2MinSize(int size) { m_pane2->MinSize = size; }

    TNotifyEvent OnChange, OnResize;
    TPositionEvent OnSplitterDrag, OnSplitterDrop;

    // The pane 1 / extent ratio kept for proportional resizing.
    double Ratio() const { return m_ratio; }
    bool Dragging() const { return m_dragging; }
    // The ghost bar shown while dragging without full drag (none otherwise).
    QWidget *GhostBar() const { return m_ghost; }
    // Whether a drag moves the panes live.
    bool FullDrag() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    int Extent() const;
    int Coordinate(QPoint p) const;
    void Place(int position, bool fromResize);
    void Layout();
    void ShowBar(int bar);
    void EndDrag();

    TSkSplitterStyle m_style = ptstVertical;
    int m_position = 65, m_barWidth = 3;
    double m_ratio = 65.0 / 200.0;
    TSkPane *m_pane1 = nullptr, *m_pane2 = nullptr;
    QWidget *m_ghost = nullptr;
    bool m_dragging = false;
    int m_bar = -1, m_offset = 0;
};
