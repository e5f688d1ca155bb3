/*
 * Answers stacking and coverage questions from widget geometry alone. StackedTopLevels sorts the
 * visible top-level windows by a key of layer, owner depth, activeness and list position.
 * IsAreaObscured uses that order only after checking the area against the screen, each enclosing
 * client rectangle and the siblings met at every level up to the window.
 */
#include "kits/transitions/tkRenderScreen.h"

#include "platform/ui/Screen.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <tuple>

bool IsOverlay(const QWidget *widget) { return widget && widget->inherits("TTERenderWindow"); }

namespace {

int OwnerDepth(const QWidget *w)
{
    int depth = 0;
    // A top-level window's parent widget is its owner, so this counts the chain of owners; an
    // unowned window gets 0 and sorts below the windows it owns.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) ++depth;
    return depth;
}

int Layer(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    // Higher layers sort later, that is higher: a tool tip (2) lands above a stay-on-top window
    // (1), which lands above any ordinary window (0) whatever its owner depth.
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return 2;
    if (w->windowFlags() & Qt::WindowStaysOnTopHint) return 1;
    return 0;
}

TRect ScreenBounds(const QWidget *w) { return FromQRect(w->frameGeometry()); }

bool Overlaps(const TRect &a, const TRect &b) { return !Intersection(a, b).IsEmpty(); }

}

std::vector<QWidget *> StackedTopLevels()
{
    const QWidgetList all = QApplication::topLevelWidgets();
    const QWidget *active = QApplication::activeWindow();
    struct Entry {
        std::tuple<int, int, int, int> key;
        QWidget *widget;
    };
    std::vector<Entry> entries;
    int index = 0;
    for (QWidget *w : all) {
        // Counted before the skip, so index is the position in Qt's full list; it only breaks ties
        // among otherwise equal keys.
        ++index;
        if (!w->isVisible() || w->isMinimized() || w->windowType() == Qt::Desktop) continue;
        entries.push_back({{Layer(w), OwnerDepth(w), w == active ? 1 : 0, index}, w});
    }
    // Tuples compare field by field, so ascending order runs from the bottom of the stack to the
    // top.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    std::vector<QWidget *> result;
    result.reserve(entries.size());
    for (const Entry &e : entries) result.push_back(e.widget);
    return result;
}

bool IsAreaObscured(QWidget *control, const TRect &screenRect)
{
    if (!TRect(0, 0, Screen::Width(), Screen::Height()).Contains(screenRect)) return true;
    if (!control) return true;
    QWidget *current = control;
    while (true) {
        const QPoint origin = current->mapToGlobal(QPoint(0, 0));
        const TRect client = Bounds(origin.x(), origin.y(), current->width(), current->height());
        if (!client.Contains(screenRect)) return true;
        if (current->isWindow()) break;
        QWidget *parent = current->parentWidget();
        if (!parent) break;
        const QPoint parentOrigin = parent->mapToGlobal(QPoint(0, 0));
        // Any visible non-window sibling that overlaps counts, wherever it lies in the z-order.
        // Sibling geometry is in the parent's coordinates, hence the offset by the parent's screen
        // origin.
        for (QObject *o : parent->children()) {
            auto *sibling = qobject_cast<QWidget *>(o);
            if (!sibling || sibling == current || sibling->isWindow() || sibling->isHidden() || IsOverlay(sibling)) continue;
            if (Overlaps(FromQRect(sibling->geometry()).Offset(parentOrigin.x(), parentOrigin.y()), screenRect)) return true;
        }
        current = parent;
    }
    const QWidget *window = control->window();
    const std::vector<QWidget *> stack = StackedTopLevels();
    auto it = std::find(stack.begin(), stack.end(), window);
    // A window missing from the stack (hidden or minimised) has nothing above it to test.
    if (it == stack.end()) return false;
    for (++it; it != stack.end(); ++it)
        if (!IsOverlay(*it) && Overlaps(ScreenBounds(*it), screenRect)) return true;
    return false;
}
