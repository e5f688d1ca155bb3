/*
 * Saves and restores a top-level form's placement through TSettingsStore, under a key built from
 * CompanyName, ProductName and the form's object name. It also toggles a frameless, maximised
 * full-screen mode. Restore first records in m_stored what is stored, then applies the state and
 * bounds, fitting the bounds onto the current screens with PlaceOnScreens; Snapshot later writes
 * through m_stored. GoFullScreen saves the state, flags, geometry and menu visibility in members
 * that BackToWindow puts back, so the two must alternate, which SetFullScreen ensures. m_form is a
 * QPointer, so operations stop before touching a form that is gone.
 */
#include "kits/controls/quorixFormViewController.h"

#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixStrUtils.h"
#include "platform/system/SettingsStore.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QRegion>
#include <QScreen>

#include <algorithm>

namespace {
int StateCode(Qt::WindowStates s)
{
    // Maximised wins over minimised, so a window that is both reads as 2.
    if (s & Qt::WindowMaximized) return 2;
    if (s & Qt::WindowMinimized) return 1;
    return 0;
}

QMenuBar *MenuOf(QWidget *form)
{
    auto *main = qobject_cast<QMainWindow *>(form);
    return main ? main->menuBar() : nullptr;
}
}

TqxFormViewController::TqxFormViewController(QWidget *form) : QObject(form), m_form(form) {}

QString TqxFormViewController::GetIniLocation() const
{
    GetQxError().Precondition(!ProductName.isEmpty(), QStringLiteral("no productname"),
                              QStringLiteral("TqxFormViewController.GetIniLocation"));
    // With CompanyName empty, the doubled backslash collapses, giving "\Software\" followed
    // directly by ProductName.
    return CollapseBackslashes(QStringLiteral("\\Software\\") + CompanyName + u'\\' + ProductName);
}

QString TqxFormViewController::SectionKey(const char *location) const
{
    // The precondition is checked before the callers test for null; location names the caller in
    // its report.
    GetQxError().Precondition(m_form && m_form->isWindow(), QStringLiteral("owner is not a form"),
                              QString::fromLatin1(location));
    return GetIniLocation() + QStringLiteral("\\Form state for ") + (m_form ? m_form->objectName() : QString());
}

void TqxFormViewController::Restore()
{
    const QString key = SectionKey("TqxFormViewController.Restore");
    if (!m_form) return;
    TSettingsStore &s = TSettingsStore::Instance();
    m_stored.Clear();
    // The stored values are read into m_stored before anything is applied, so a later Snapshot
    // compares against them.
    for (const char *name : {"WindowState", "Left", "Top", "Width", "Height"}) m_stored.Read(key, QString::fromLatin1(name));
    const int state = s.ReadInteger(key, QStringLiteral("WindowState"), StateCode(m_form->windowState()));
    if (state == 2) {
        m_form->setWindowState(Qt::WindowMaximized);
        return;
    }
    m_form->setWindowState(state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
    const QRect g = m_form->geometry();
    // Each value that is not stored defaults to the form's current geometry, read after the state
    // has been set.
    const int width = s.ReadInteger(key, QStringLiteral("Width"), g.width());
    const int height = s.ReadInteger(key, QStringLiteral("Height"), g.height());
    const int top = s.ReadInteger(key, QStringLiteral("Top"), g.top());
    const int left = s.ReadInteger(key, QStringLiteral("Left"), g.left());
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    m_form->setGeometry(PlaceOnScreens(QRect(left, top, width, height), areas));
}

QRect TqxFormViewController::PlaceOnScreens(const QRect &bounds, const QList<QRect> &areas)
{
    // Empty bounds, or no screens, are returned unchanged.
    if (areas.isEmpty() || bounds.isEmpty()) return bounds;
    QRegion outside(bounds);
    for (const QRect &area : areas) outside -= area;
    if (outside.isEmpty()) return bounds;
    // The area it overlaps most, else the one whose middle is nearest.
    const auto overlap = [&](const QRect &area) {
        const QRect common = area & bounds;
        return qint64(common.width()) * common.height();
    };
    const auto distance = [&](const QRect &area) {
        const QPoint d = area.center() - bounds.center();
        return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
    };
    // Overlap decides. Distance breaks a tie only when both overlaps are zero; otherwise the
    // earlier area wins. Example: bounds at (1900,100), 400×300, on one area at 0,0, 1920×1080.
    // The overlap is 20×300 and the size fits. Left is clamped to 1919−400+1 = 1520 and top stays
    // 100.
    QRect best = areas.first();
    for (const QRect &area : areas) {
        const qint64 o = overlap(area), bo = overlap(best);
        if (o > bo || (o == bo && o == 0 && distance(area) < distance(best))) best = area;
    }
    QRect placed(bounds.topLeft(), bounds.size().boundedTo(best.size()));
    placed.moveLeft(std::clamp(placed.left(), best.left(), best.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), best.top(), best.bottom() - placed.height() + 1));
    return placed;
}

void TqxFormViewController::Snapshot()
{
    const QString key = SectionKey("TqxFormViewController.Snapshot");
    if (!m_form) return;
    const auto write = [&](const QString &name, int value) { m_stored.WriteInteger(key, name, value); };
    const int state = StateCode(m_form->windowState());
    // A maximised form leaves the normal bounds stored earlier untouched, so they are still there
    // after it is un-maximised.
    if (state != 2) {
        const QRect g = m_form->geometry();
        write(QStringLiteral("Left"), g.left());
        write(QStringLiteral("Top"), g.top());
        write(QStringLiteral("Width"), g.width());
        write(QStringLiteral("Height"), g.height());
    }
    write(QStringLiteral("WindowState"), state);
}

void TqxFormViewController::SetFullScreen(bool on)
{
    if (on == m_fullScreen) return;
    if (on) GoFullScreen();
    else BackToWindow();
}

void TqxFormViewController::GoFullScreen()
{
    // The flag flips even when the form is gone, keeping SetFullScreen consistent on later calls.
    m_fullScreen = true;
    if (!m_form) return;
    m_savedState = m_form->windowState();
    m_savedFlags = m_form->windowFlags();
    m_savedGeometry = m_form->geometry();
    QMenuBar *menu = MenuOf(m_form);
    m_savedMenuVisible = menu && menu->isVisible();
    // Maximised, then neither title-bar buttons nor a border, then no menu.
    m_form->setWindowState(Qt::WindowMaximized);
    m_form->setWindowFlags(m_savedFlags | Qt::FramelessWindowHint);
    if (menu) menu->hide();
    // In Qt, changing the window flags hides a visible widget, so it is shown again; BackToWindow
    // does the same.
    m_form->show();
}

void TqxFormViewController::BackToWindow()
{
    // Valid only after GoFullScreen, which fills the saved members read below.
    GetQxError().Precondition(m_fullScreen, QString(), QStringLiteral("TqxFormViewController.BackToWindow"));
    m_fullScreen = false;
    if (!m_form) return;
    // Bounds, menu, border and buttons, then the window state.
    m_form->setGeometry(m_savedGeometry);
    if (QMenuBar *menu = MenuOf(m_form)) menu->setVisible(m_savedMenuVisible);
    m_form->setWindowFlags(m_savedFlags);
    m_form->setWindowState(m_savedState);
    m_form->show();
}
