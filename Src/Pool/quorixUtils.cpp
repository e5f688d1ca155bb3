/*
 * Caption text helpers, control focus and visibility helpers, a hit test and a corner normaliser
 * with its self-check; GetQxUtils hands out one shared instance built on first use. The shown
 * members use no fields, so they can be called in any order.
 */
#include "Src/Pool/quorixUtils.h"

#include "Src/Pool/quorixStrUtils.h"
#include "platform/base/Exceptions.h"

#include <QDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <memory>

QString TqxUtils::EnsureFinalPunctuation(const QString &text)
{
    if (text.isEmpty()) return text;
    const QChar last = text.back();
    // "Done" gives "Done."; an empty text stays empty and gets no dot.
    if (last == u'!' || last == u')' || last == u'.' || last == u'?') return text;
    return text + u'.';
}

QString TqxUtils::CleanCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] != u'&' || (i > 0 && caption[i - 1] == u'&')) out += caption[i];
    // Then every "..." goes and outer white space is trimmed: "&Open..." gives "Open".
    return ReplaceAllText(out, QStringLiteral("..."), QString()).trimmed();
}

QString TqxUtils::PluralSuffix(int count) { return count == 1 ? QString() : QStringLiteral("s"); }

void TqxUtils::ShowAndFocusControl(QWidget *control)
{
    if (!control) return;
    // A tab page sits in the tab widget's page stack.
    for (QWidget *w = control; w; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) {
            tabs->setCurrentWidget(w);
            break;
        }
    }
    control->setFocus();
}

void TqxUtils::EnableAndShowControl(QWidget *control, bool flag)
{
    // One flag drives both, so a hidden control is also disabled.
    control->setEnabled(flag);
    control->setVisible(flag);
}

void TqxUtils::EnableChildren(QWidget *control, bool flag)
{
    // findChildren reaches every descendant, not just direct children; the control itself keeps
    // its state.
    for (QWidget *child : control->findChildren<QWidget *>()) child->setEnabled(flag);
}

int TqxUtils::ShowModalAndFree(QDialog *form, const QString &caption)
{
    // The dialog is deleted when exec returns or throws, so the caller passes one it no longer
    // owns.
    const std::unique_ptr<QDialog> owned(form);
    if (!caption.isEmpty()) form->setWindowTitle(caption);
    return form->exec();
}

QWidget *TqxUtils::FindControlAtPoint(const QPoint &point, QWidget *control)
{
    if (!control) return nullptr;
    const QObjectList &children = control->children();
    // Children are tried from the end of the list back to the start, and a hit found deeper wins
    // over its parents; windows are skipped.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto *child = qobject_cast<QWidget *>(*it); child && !child->isWindow())
            if (QWidget *hit = FindControlAtPoint(point, child)) return hit;
    return control->geometry().contains(point) ? control : nullptr;
}

void TqxUtils::NormalizeCorners(const QPoint &a, const QPoint &b, QPoint &bottomRight, QPoint &topLeft)
{
    // a (0,10) and b (10,0) give bottomRight (10,10) and topLeft (0,0).
    bottomRight = QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    topLeft = QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
}

void TqxUtils::TestNormalizeCorners()
{
    struct Case {
        QPoint a, b, bottomRight;
        int line;
    };
    // Every case expects topLeft (0,0), since the check below compares with that fixed point; a
    // new case must keep it.
    static const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, 560},     {{10, 10}, {0, 0}, {10, 10}, 567}, {{0, 0}, {10, 10}, {10, 10}, 574},
        {{0, 10}, {10, 0}, {10, 10}, 581}, {{10, 0}, {0, 10}, {10, 10}, 588},
    };
    for (const Case &c : cases) {
        QPoint br, tl;
        NormalizeCorners(c.a, c.b, br, tl);
        PV_ASSERT(tl == QPoint(0, 0) && br == c.bottomRight, "Src\\Pool\\quorixUtils", c.line);
    }
}

TqxUtils &GetQxUtils()
{
    // Built on the first call and destroyed at program exit; C++ makes that first initialisation
    // thread-safe.
    static TqxUtils utils;
    return utils;
}
