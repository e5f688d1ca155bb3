/*
 * Lays out two panes along x (vertical style) or y, with a bar between them whose position is pane
 * 1's extent. Place clamps a position, lays the panes out, records the ratio and fires OnChange,
 * and resizeEvent reapplies that ratio when Proportional is set. A press inside the bar starts a
 * drag that moves either the panes themselves (full drag) or a checkered ghost bar. The release
 * places the panes, while a second press or losing the window ends the drag without applying it.
 */
#include "kits/shell/USkSplitter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
// The ghost bar: the 8 x 8 checkerboard over the bar's place.
class TGhostBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Built once and shared by every ghost bar; XOR with this checkerboard inverts every other
        // pixel underneath, so the bar stays visible over any background.
        static const QImage board = [] {
            QImage image(8, 8, QImage::Format_Mono);
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) image.setPixel(x, y, (x % 2) != (y % 2) ? 1 : 0);
            return image;
        }();
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(rect(), QBrush(board));
    }
};
}

TSkPane::TSkPane(int index, QWidget *parent) : TSkCustomGroup(parent, ptfsLowered), m_index(index)
{
    // Without a cursor of its own the pane would show the bar's.
    setCursor(Qt::ArrowCursor);
}

TSkSplitter::TSkSplitter(QWidget *parent) : QWidget(parent)
{
    // (Made here: adding a child sends events that read the members.)
    m_pane1 = new TSkPane(0, this);
    m_pane2 = new TSkPane(1, this);
    resize(200, 140);
    setCursor(Qt::SplitHCursor);
    // The panes are named after the splitter, and follow its renaming.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        m_pane1->setObjectName(name + QStringLiteral("_pane1"));
        m_pane2->setObjectName(name + QStringLiteral("_pane2"));
    });
    Layout();
}

bool TSkSplitter::FullDrag() const
{
    // ptfdUser follows the style's opaque-resize hint; otherwise only ptfdOn drags live.
    if (FullDragMode == ptfdUser) return style()->styleHint(QStyle::SH_Splitter_OpaqueResize, nullptr, this);
    return FullDragMode == ptfdOn;
}

void TSkSplitter::SetStyle(TSkSplitterStyle style)
{
    m_style = style;
    setCursor(style == ptstVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    Layout();
}

void TSkSplitter::SetSplitterWidth(int width)
{
    m_barWidth = std::max(0, width);
    Layout();
}

int TSkSplitter::Extent() const { return m_style == ptstVertical ? width() : height(); }

int TSkSplitter::Coordinate(QPoint p) const { return m_style == ptstVertical ? p.x() : p.y(); }

void TSkSplitter::SetPosition(int position) { Place(position, false); }

void TSkSplitter::Place(int position, bool fromResize)
{
    // The lower bound wins when both apply.
    const int p = std::max(m_pane1->MinSize, std::min(position, Extent() - m_pane2->MinSize));
    // Example clamp with extent 200 and minimums of 20: 300 becomes 180 and -5 becomes 20. An
    // unchanged result fires no OnChange and keeps the ratio.
    if (p == m_position) return;
    m_position = p;
    Layout();
    // A resize applies the ratio without rewriting it, so repeated resizes don't drift through
    // rounding; an empty extent records 0.5.
    if (!fromResize) m_ratio = Extent() == 0 ? 0.5 : double(m_position) / Extent();
    if (OnChange) OnChange(*this);
}

void TSkSplitter::Layout()
{
    const int w = width(), h = height(), p = m_position, b = m_barWidth;
    if (m_style == ptstVertical) {
        m_pane1->setGeometry(0, 0, p, h);
        // Pane 2 starts after the bar and takes the rest, never a negative width. With width 200,
        // position 65 and bar 3, it sits at 68 and is 132 wide.
        m_pane2->setGeometry(p + b, 0, std::max(0, w - p - b), h);
    } else {
        m_pane1->setGeometry(0, 0, w, p);
        m_pane2->setGeometry(0, p + b, w, std::max(0, h - p - b));
    }
}

void TSkSplitter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // With ratio 0.325, a new width of 400 asks for 130, which Place then clamps.
    if (Proportional) Place(int(std::lround(Extent() * m_ratio)), true);
    if (OnResize) OnResize(*this);
    // Needed because Place returns without laying out when the position is unchanged, yet the
    // panes must still follow the new size.
    Layout();
}

void TSkSplitter::ShowBar(int bar)
{
    // m_bar is the mouse coordinate; minus m_offset, where in the bar the press landed, it gives
    // the bar's leading edge.
    m_bar = bar;
    if (FullDrag()) {
        Place(bar - m_offset, false);
        return;
    }
    if (!m_ghost) m_ghost = new TGhostBar(this);
    const int at = bar - m_offset;
    m_ghost->setGeometry(m_style == ptstVertical ? QRect(at, 0, m_barWidth, height()) : QRect(0, at, width(), m_barWidth));
    m_ghost->show();
    m_ghost->raise();
}

void TSkSplitter::mousePressEvent(QMouseEvent *event)
{
    // A further press during a drag, of any button, only cancels it.
    if (m_dragging) {
        EndDrag();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const int c = Coordinate(event->position().toPoint());
    if (c < m_position || c >= m_position + m_barWidth) return;
    m_dragging = true;
    m_offset = c - m_position;
    ShowBar(c);
}

void TSkSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) return;
    // Keeps the bar's edge within both minimums; with extent 200, minimums of 20 and offset 1, the
    // mouse is held to 21..181.
    const int lo = m_pane1->MinSize + m_offset, hi = Extent() - m_pane2->MinSize + m_offset;
    const int bar = std::max(lo, std::min(Coordinate(event->position().toPoint()), hi));
    ShowBar(bar);
    if (OnSplitterDrag) OnSplitterDrag(*this, m_bar);
}

void TSkSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    mouseMoveEvent(event);
    const int bar = m_bar, old = m_position;
    EndDrag();
    // OnChange is held back while placing, so it fires once, after OnSplitterDrop, and only if
    // this placing moved the panes.
    const std::function<void(TSkSplitter &)> change = std::move(OnChange);
    Place(bar - m_offset, false);
    OnChange = change;
    Layout();
    if (OnSplitterDrop) OnSplitterDrop(*this, m_position);
    if (m_position != old && OnChange) OnChange(*this);
}

bool TSkSplitter::event(QEvent *event)
{
    // (The press holds the mouse for the widget until the release.) Losing
    // the window ends a drag without applying it.
    if (m_dragging && event->type() == QEvent::WindowDeactivate) EndDrag();
    return QWidget::event(event);
}

void TSkSplitter::EndDrag()
{
    if (!m_dragging) return;
    m_dragging = false;
    if (m_ghost) m_ghost->hide();
    m_bar = -1;
}
