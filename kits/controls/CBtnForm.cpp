#include "kits/controls/CBtnForm.h"

#include "kits/controls/KitCanvas.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace {
constexpr int kSeparatorTop = 93;
constexpr int kOtherButtonWidth = TColorButtonPalette::ClientWidth - 22;
// The colour dialog's custom colours are named "ColorA" to "ColorP": letter
// number x + 8 (y - 1) for custom colour (x, y).
constexpr int kCustomLetters = 16;
}

TColorButtonPalette::TColorButtonPalette(QWidget *parent) : QWidget(parent, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFixedSize(OuterWidth, OuterHeight);
    m_otherButton = new QPushButton(QStringLiteral("&Other"), this);
    m_otherButton->setObjectName(QStringLiteral("OtherBtn"));
    m_otherButton->setFocusPolicy(Qt::NoFocus);
    m_otherButton->setGeometry(FrameWidth, FrameWidth + OtherTop, kOtherButtonWidth, OtherHeight);
    connect(m_otherButton, &QPushButton::clicked, this, &TColorButtonPalette::ChooseOther);
    m_seenState = QGuiApplication::applicationState();
    m_deactivationCloses = m_seenState == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TColorButtonPalette::ApplicationStateChanged);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        if (focus && focus == windowHandle() && isVisible()) m_focused = true;
    });
}

TColorButtonPalette::~TColorButtonPalette() = default;

void TColorButtonPalette::SetOtherCaption(const QString &caption)
{
    m_otherButton->setText(caption);
}

void TColorButtonPalette::SetCurrentColor(TColor c)
{
    m_color = c;
    const TColor rgb = Colors::ColorToRGB(c);
    for (int x = 1; x <= Colors.XSize(); ++x)
        for (int y = 1; y <= Colors.YSize(); ++y)
            if (Colors::ColorToRGB(Colors.Color(x, y)) == rgb) {
                SetHighlight(QPoint(x, y));
                return;
            }
    // A colour of its own is offered as the other colour.
    m_otherColor = c;
    SetHighlight(QPoint(0, 0));
}

TColor TColorButtonPalette::CellColor(int x, int y) const
{
    return x == 0 && y == 0 ? m_otherColor : Colors.Color(x, y);
}

bool TColorButtonPalette::HitTest(int x, int y, int &cellX, int &cellY)
{
    if (x >= ClientWidth - 19 && x <= ClientWidth - 1 && y >= 96 && y <= 113) {
        cellX = cellY = 0;
        return true;
    }
    // Points left of or above the grid belong to no cell.
    if (x < 0 || y < 0) return false;
    cellX = x / CellSize + 1;
    cellY = y / CellSize + 1;
    return cellX >= 1 && cellX <= 4 && cellY >= 1 && cellY <= 5;
}

TRect TColorButtonPalette::CellRect(int x, int y)
{
    if (x == 0 && y == 0) {
        // Right of "&Other", vertically centred on it.
        const int top = OtherTop + (OtherHeight - CellSize) / 2;
        return TRect(ClientWidth - CellSize, top, ClientWidth, top + CellSize);
    }
    return TRect(CellSize * x - CellSize, CellSize * y - CellSize, CellSize * x, CellSize * y);
}

QString TColorButtonPalette::HintText(TColor c)
{
    const TColor rgb = Colors::ColorToRGB(c);
    return QString::asprintf("RGB = %.3d %.3d %.3d", Colors::GetRValue(rgb), Colors::GetGValue(rgb),
                             Colors::GetBValue(rgb));
}

QString TColorButtonPalette::GetHintText(TColor color, int x, int y)
{
    QString text = HintText(color);
    if (OnGetColorHintText) OnGetColorHintText(this, color, x, y, text);
    return text;
}

QPoint TColorButtonPalette::PlaceFor(const QRect &button, const QRect &work)
{
    QPoint at(button.left(), button.top() + button.height());
    if (at.y() + OuterHeight > work.top() + work.height()) at.setY(button.top() - OuterHeight);
    if (at.x() < work.left())
        at.setX(work.left());
    else if (at.x() + OuterWidth > work.left() + work.width())
        at.setX(work.left() + work.width() - OuterWidth);
    return at;
}

// ---------------------------------------------------------------- painting

void TColorButtonPalette::PaintTo(TCanvas &c) const
{
    const TColor face = KitCanvas::WidgetColor(this);
    TRect frame(0, 0, OuterWidth, OuterHeight);
    KitCanvas::FillIn(c, frame, face);
    c.Frame3D(frame, cl3DLight, cl3DDkShadow, 1);
    c.Frame3D(frame, clBtnHighlight, clBtnShadow, 1);
    c.SetWindowOrg(TPoint(-FrameWidth, -FrameWidth));
    const auto cell = [&](int x, int y) {
        TRect r = CellRect(x, y);
        const TColor color = CellColor(x, y);
        if (m_highlight == QPoint(x, y)) {
            KitCanvas::FrameIn(c, r, cl3DDkShadow);
            KitCanvas::FrameIn(c, r = r.Inflate(-1, -1), clBtnHighlight);
            KitCanvas::FrameIn(c, r = r.Inflate(-1, -1), cl3DDkShadow);
            r = r.Inflate(-1, -1);
        } else {
            KitCanvas::FrameIn(c, r, face);
            r = r.Inflate(-1, -1);
            c.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
            c.Frame3D(r, cl3DDkShadow, cl3DLight, 1);
        }
        KitCanvas::FillIn(c, r, color);
    };
    for (int x = 1; x <= Colors.XSize(); ++x)
        for (int y = 1; y <= Colors.YSize(); ++y) cell(x, y);
    KitCanvas::HLine(c, 2, ClientWidth - 2, kSeparatorTop, clBtnShadow);
    KitCanvas::HLine(c, 2, ClientWidth - 2, kSeparatorTop + 1, clBtnHighlight);
    cell(0, 0);
    c.SetWindowOrg(TPoint(0, 0));
}

void TColorButtonPalette::paintEvent(QPaintEvent *)
{
    KitCanvas::PaintThrough(this, [this](TCanvas &c) { PaintTo(c); });
}

// ---------------------------------------------------------------- mouse and keys

void TColorButtonPalette::SetHighlight(QPoint cell)
{
    if (cell == m_highlight) return;
    m_highlight = cell;
    if (cell.x() >= 1) m_lastColumn = cell.x();
    update();
}

void TColorButtonPalette::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = ToClient(e->position().toPoint());
    int x, y;
    if (HitTest(p.x(), p.y(), x, y)) SetHighlight(QPoint(x, y));
}

void TColorButtonPalette::mousePressEvent(QMouseEvent *e)
{
    if (!rect().contains(e->position().toPoint())) {
        // A press anywhere else ends the palette; Qt hands the press on to
        // what lies under it.
        m_closingPress = e->timestamp();
        CloseItself();
        return;
    }
    e->accept();
}

void TColorButtonPalette::mouseReleaseEvent(QMouseEvent *e)
{
    if (!rect().contains(e->position().toPoint())) return;
    const QPoint p = ToClient(e->position().toPoint());
    int x, y;
    if (HitTest(p.x(), p.y(), x, y)) Select(QPoint(x, y));
}

void TColorButtonPalette::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        m_closedByKeyboard = true;
        if (key != Qt::Key_Escape && m_highlight.x() >= 0)
            Select(m_highlight);
        else
            CloseItself();
        return;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        e->ignore();
        return;
    }
    if (m_highlight.x() < 0) {
        SetHighlight(QPoint(1, 1));
        return;
    }
    int x = m_highlight.x(), y = m_highlight.y();
    const int cols = Colors.XSize(), rows = Colors.YSize();
    switch (key) {
    case Qt::Key_Left:
        if (y != 0) x = x <= 1 ? cols : x - 1;
        break;
    case Qt::Key_Right:
        if (y != 0) x = x >= cols ? 1 : x + 1;
        break;
    case Qt::Key_Up: y = y == 0 ? rows : y - 1; break;
    case Qt::Key_Down: y = y >= rows ? 0 : y + 1; break;
    }
    // Row 0 is the other swatch alone; leaving it returns to the last column.
    if (y == 0)
        x = 0;
    else if (x == 0)
        x = m_lastColumn;
    SetHighlight(QPoint(x, y));
}

void TColorButtonPalette::Select(QPoint cell)
{
    const bool isOther = cell.y() == 0;
    const TColor color = CellColor(cell.x(), cell.y());
    if (OnColorSelected) OnColorSelected(*this, isOther, color);
    CloseItself();
}

bool TColorButtonPalette::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QPoint p = ToClient(help->pos());
        int x, y;
        if (ShowColorHints && HitTest(p.x(), p.y(), x, y)) {
            const TRect r = CellRect(x, y).Offset(FrameWidth, FrameWidth);
            QToolTip::showText(help->globalPos(), GetHintText(CellColor(x, y), x, y), this,
                               QRect(r.Left, r.Top, r.Width(), r.Height()));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- closing and the colour dialog

void TColorButtonPalette::ApplicationStateChanged(Qt::ApplicationState state)
{
    m_seenState = state;
    // Only a deactivation that follows an activation counts: the focus the
    // colour dialog hands back may leave the program inactive for a moment
    // (or for good, where no window manager gives it back).
    if (state == Qt::ApplicationActive) {
        m_deactivationCloses = true;
        return;
    }
    if (m_deactivationCloses && m_focused && !m_dialogOpen && isVisible()) CloseItself();
}

void TColorButtonPalette::CloseItself()
{
    m_closingItself = true;
    close();
    m_closingItself = false;
}

void TColorButtonPalette::closeEvent(QCloseEvent *e)
{
    // The colour dialog is up: the palette stays.
    if (m_dialogOpen) {
        e->ignore();
        return;
    }
    // While the palette shows, the focus passes from the window that was
    // active to the palette's: on a busy machine (the display server slow
    // too) the program may be found inactive between the two, and the
    // framework closes every popup on a deactivation (before it tells of the
    // new state, so the palette has yet to see it); the palette would
    // vanish as soon as it was shown. A deactivation counts once the palette
    // has had the focus.
    const bool deactivating = m_seenState == Qt::ApplicationActive && QGuiApplication::applicationState() != Qt::ApplicationActive;
    if (!m_closingItself && !m_focused && deactivating) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    if (m_closed) return;
    m_closed = true;
    if (OnPaletteClose) OnPaletteClose(*this);
}

void TColorButtonPalette::ChooseOther()
{
    std::vector<TColor> custom;
    for (int letter = 1; letter <= kCustomLetters; ++letter)
        custom.push_back(CustomColors.Color((letter - 1) % 8 + 1, (letter - 1) / 8 + 1));
    TColor chosen = m_otherColor;
    m_dialogOpen = true;
    // A popup takes every click for itself: it steps aside while the dialog is up.
    hide();
    m_focused = false;
    const bool ok = Prompts::ChooseColor(chosen, &custom);
    m_dialogOpen = false;
    m_deactivationCloses = false;
    if (!ok) {
        // Back once the dialog's window is gone, so that the palette gets the
        // keyboard again.
        QTimer::singleShot(0, this, [this] {
            if (!m_closed) show();
        });
        return;
    }
    for (int letter = 1; letter <= kCustomLetters && letter <= int(custom.size()); ++letter)
        CustomColors.SetColor((letter - 1) % 8 + 1, (letter - 1) / 8 + 1, custom[size_t(letter - 1)]);
    m_otherColor = chosen;
    Select(QPoint(0, 0));
}
