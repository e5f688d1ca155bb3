/*
 * Paints a widget tree into a 32-bit bitmap by a recursive walk. Each widget is looked up in the
 * registered-control table and clipped to its extent and its parent's client region. It is then
 * painted through its client procedure or QWidget::render, followed by its non-window children and
 * finally any non-client procedure. A TreeWalk carries the painter and options down the recursion,
 * and its Stopped flag, once set, ends every level above. A scoped global names the bitmap being
 * drawn, and conversion to the requested format comes last.
 */
#include "kits/transitions/tkRenderTree.h"

#include "kits/transitions/tkRenderBitmaps.h"
#include "kits/transitions/tkRenderControls.h"
#include "kits/transitions/tkRenderScreen.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace {

// Set only inside a TargetScope; a nested rendering's scope restores the outer target when it
// ends, so RenderTarget names the innermost rendering in progress.
TBitmap *g_renderTarget = nullptr;

// Makes a bitmap the render target for one rendering.
class TargetScope {
public:
    explicit TargetScope(TBitmap *target) : m_previous(g_renderTarget) { g_renderTarget = target; }
    ~TargetScope() { g_renderTarget = m_previous; }
    TargetScope(const TargetScope &) = delete;
    TargetScope &operator=(const TargetScope &) = delete;

private:
    TBitmap *m_previous;
};

// Options of one walk. Stop is the child at which painting ends; Stopped, once set, makes every
// enclosing call return at once, so ancestors skip the rest of their children and their non-client
// procedures.
struct TreeWalk {
    QPainter &Painter;
    QWidget *Stop = nullptr;
    bool IncludeChildren = true;
    bool HonourWindowRegion = false;
    bool IncludeOverlays = false;
    bool Stopped = false;
};

void PaintClient(TreeWalk &walk, QWidget *w, const QPoint &origin, const QRegion &client, uint32_t flags,
                 const TTERegisteredControl &entry, bool isRoot)
{
    QPainter &p = walk.Painter;
    if (flags & rcClientProc) {
        if (!entry.ClientProc) return;
        p.save();
        // Keeps any clip the caller set and narrows it to this widget's visible client region; the
        // procedure then draws in client coordinates.
        p.setClipRegion(client, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        p.translate(origin);
        entry.ClientProc(w, p);
        p.restore();
        return;
    }
    if (!(flags & (rcClientPrint | rcClientEraseAndPaint))) return; // OLE drawing: no such objects here
    // Children of a widget show through where it paints no background of its
    // own, as on the screen; the control being rendered has its background
    // erased, since what lies under it is not part of the picture.
    const QWidget::RenderFlags renderFlags = isRoot ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
    // client is in painter coordinates; shifted by -origin it becomes a region in the widget's own
    // coordinates, and render puts its top-left back at the same painter point. The flags never
    // include DrawChildren, so each child is painted by the walk with its own registered method.
    const QRegion source = client.translated(-origin);
    w->render(&p, client.boundingRect().topLeft(), source, renderFlags);
}

// Paints one window and, below its own picture, nothing else: its child
// windows are painted after it, bottom first; the non-client area last.
void PaintWindowTree(TreeWalk &walk, QWidget *w, const QPoint &origin, const QRegion &clip, bool isRoot)
{
    if (IsOverlay(w) && !walk.IncludeOverlays) return;
    // Looked up before the hidden test, so even a hidden child gets its refresh code stored; the
    // root's visibility is tested in PaintRoot instead.
    const TTERegisteredControl entry = LookupRegisteredControl(w);
    if (!isRoot && w->isHidden()) return;
    const QPoint frameOrigin = origin - ToQPoint(NonClientOffset(w));
    const QRect clientRect(origin, w->size());
    // A top-level window covers its whole frame, reached from the client origin by the non-client
    // offset; a child covers its client rectangle only.
    const QRect extent = w->isWindow() ? QRect(frameOrigin, w->frameGeometry().size()) : clientRect;
    QRegion region(extent);
    // The mask is in widget coordinates, hence the shift to the client origin; it replaces the
    // extent rather than narrowing it.
    if (walk.HonourWindowRegion && !w->mask().isEmpty()) region = w->mask().translated(origin);
    region &= clip;
    if (region.isEmpty()) return;

    // Children are clipped to this part, so a child lying outside its parent's visible client area
    // paints nothing.
    const QRegion client = region & clientRect;
    if ((entry.Flags & rcPaintClient) && !client.isEmpty()) PaintClient(walk, w, origin, client, entry.Flags, entry, isRoot);
    if (walk.IncludeChildren && !client.isEmpty()) {
        for (QObject *o : w->children()) {
            auto *child = qobject_cast<QWidget *>(o);
            if (!child || child->isWindow()) continue;
            if (child == walk.Stop) {
                walk.Stopped = true;
                return;
            }
            PaintWindowTree(walk, child, origin + child->pos(), client, false);
            if (walk.Stopped) return;
        }
    }
    // Only top-level windows have a frame, and the window system draws it;
    // a registered procedure may paint one all the same.
    const QRegion nonClient = region - clientRect;
    // A frame is painted only through a registered non-client procedure; the other non-client
    // flags cause no painting here.
    if ((entry.Flags & rcPaintNonClient) && (entry.Flags & rcNonClientProc) && entry.NonClientProc && !nonClient.isEmpty()) {
        QPainter &p = walk.Painter;
        p.save();
        p.setClipRegion(nonClient, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        p.translate(frameOrigin);
        entry.NonClientProc(w, p);
        p.restore();
    }
}

// Draws the window tree of window with rect (its client or window
// coordinates) at the painter's (0, 0).
void PaintRoot(TreeWalk &walk, QWidget *window, bool clientCoordinates, const TRect &rect, const QRegion &clip)
{
    if (!window || window == walk.Stop || !window->isVisible()) return;
    // Example: rect starting at (10, 5) in client coordinates gives origin (-10, -5), putting
    // client point (10, 5) at (0, 0). In window coordinates with a frame offset of (8, 31) the
    // origin becomes (-2, 26), so window point (10, 5) lands at (0, 0).
    QPoint origin(-rect.Left, -rect.Top);
    if (!clientCoordinates) origin += ToQPoint(NonClientOffset(window));
    PaintWindowTree(walk, window, origin, clip, true);
}

// The pixel format asked for, from a rendering in 32 bits.
std::unique_ptr<TBitmap> InFormat(std::unique_ptr<TBitmap> rendered, TPixelFormat format)
{
    // A 32-bit target needs only its format label changed; any other format gets a fresh bitmap
    // and a straight copy, leaving the conversion to the blit.
    if (PixelFormats::Resolve(format) == pf32bit) {
        rendered->SetPixelFormat(format);
        return rendered;
    }
    auto result = std::make_unique<TBitmap>();
    InitBitmap(*result, nullptr, rendered->Width(), format, rendered->Height());
    result->Canvas().BitBlt(0, 0, rendered->Width(), rendered->Height(), rendered->Surface(), 0, 0, SRCCOPY);
    return result;
}

std::unique_ptr<TBitmap> NewRendering(const TRect &rect)
{
    auto bitmap = std::make_unique<TBitmap>();
    // A rect with negative width or height gives an empty bitmap, which the callers skip painting.
    InitBitmap(*bitmap, nullptr, std::max(rect.Width(), 0), pf32bit, std::max(rect.Height(), 0));
    return bitmap;
}

}

TBitmap *RenderTarget() { return g_renderTarget; }

TPoint ClientToScreenPoint(const QWidget *control, const TPoint &p)
{
    return control ? FromQPoint(control->mapToGlobal(ToQPoint(p))) : p;
}

TPoint ScreenToClientPoint(const QWidget *control, const TPoint &p)
{
    return control ? FromQPoint(control->mapFromGlobal(ToQPoint(p))) : p;
}

TPoint NonClientOffset(const QWidget *control)
{
    if (!control || !control->isWindow()) return TPoint();
    // Example: frame top-left (100, 100) and client top-left (108, 131) give (8, 31).
    return FromQPoint(control->geometry().topLeft() - control->frameGeometry().topLeft());
}

TRect ShownArea(const QWidget *control)
{
    if (!control) return TRect();
    QRect shown = control->rect();
    QPoint origin; // the control's (0, 0) in the coordinates of the widget reached
    // Each step adds the widget's position in its parent and cuts shown by the parent's rectangle
    // moved into the control's coordinates. Example: a 200 by 300 control at (0, -50) in a 200 by
    // 100 parent gives origin (0, -50). The parent's rectangle becomes (0, 50) to (200, 150), so
    // rows 50 to 149 are shown.
    for (const QWidget *w = control; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        shown &= w->parentWidget()->rect().translated(-origin);
    }
    return FromQRect(shown);
}

void RenderWindowTree(QWidget *window, QWidget *stopWindow, bool includeChildren, bool honourWindowRegion,
                      bool clientCoordinates, const TRect &rect, QPainter &painter)
{
    TreeWalk walk{painter, stopWindow, includeChildren, honourWindowRegion, false, false};
    // The clip is rect's size at the painter's (0, 0), and overlays are left out.
    PaintRoot(walk, window, clientCoordinates, rect, QRegion(0, 0, std::max(rect.Width(), 0), std::max(rect.Height(), 0)));
}

std::unique_ptr<TBitmap> RenderControlArea(QWidget *control, const TRect &rect, bool clientCoordinates,
                                           TPixelFormat format, bool honourWindowRegion)
{
    if (!control) return nullptr;
    std::unique_ptr<TBitmap> bitmap = NewRendering(rect);
    {
        TargetScope target(bitmap.get());
        if (!bitmap->Empty()) {
            QImage view = bitmap->ImageView();
            QPainter painter(&view);
            RenderWindowTree(control, nullptr, true, honourWindowRegion, clientCoordinates, rect, painter);
        }
    }
    return InFormat(std::move(bitmap), format);
}

std::unique_ptr<TBitmap> CaptureScreenArea(const TRect &rect, TPixelFormat format, const QWidget *leaveOut)
{
    std::unique_ptr<TBitmap> bitmap = NewRendering(rect);
    {
        TargetScope target(bitmap.get());
        if (!bitmap->Empty()) {
            QImage view = bitmap->ImageView();
            // Black remains where no window covers the area; each later window paints over the
            // ones below it.
            view.fill(Qt::black);
            QPainter painter(&view);
            const QRegion all(0, 0, bitmap->Width(), bitmap->Height());
            for (QWidget *window : StackedTopLevels()) {
                if (window == leaveOut) continue;
                // A fresh walk per window, so a stop in one cannot affect the next; overlays are
                // included since their picture is what the screen shows.
                TreeWalk walk{painter, nullptr, true, false, true, false};
                // geometry() is the client area's screen position, so subtracting it moves rect
                // from screen into the window's client coordinates.
                const TPoint client = FromQPoint(window->geometry().topLeft());
                PaintRoot(walk, window, true, TRect(rect.Left - client.X, rect.Top - client.Y, rect.Right - client.X,
                                                   rect.Bottom - client.Y), all);
            }
        }
    }
    return InFormat(std::move(bitmap), format);
}
