#include "Src/Replayer/UserInterface/FrameDisplay_QVV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/Wipes_Prj.h"
#include "kits/transitions/TransKitEffect.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

void PaintBlack(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
}

}

TFrameDisplay::TFrameDisplay(QWidget *window, std::function<void(const QString &)> trace)
    : m_window(window), m_trace(std::move(trace))
{
    m_box = new QScrollArea(window);
    m_box->setObjectName(QStringLiteral("FrameBox"));
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setWidgetResizable(false);
    // Around a slide smaller than the screen shows the window's own colour,
    // the project's frame colour: the box and what it holds take it from
    // there rather than having one of their own.
    for (QWidget *w : {static_cast<QWidget *>(m_box), m_box->viewport()}) {
        w->setBackgroundRole(QPalette::Window);
        w->setAutoFillBackground(true);
    }
    m_box->setGeometry(0, 0, Screen::Width(), Screen::Height());
    // Keys belong to the window, which scrolls the box itself: focused (as
    // the window's first control whenever the window is activated) the box
    // would take the arrow keys for its own scrolling.
    m_box->setFocusPolicy(Qt::NoFocus);
    m_box->hide();
    m_holder = new QWidget;
    m_holder->setObjectName(QStringLiteral("FrameHolder"));
    m_holder->setAutoFillBackground(true);
    m_box->setWidget(m_holder);
    m_view = new QWidget(m_holder);
    m_view->setObjectName(QStringLiteral("NodeView"));
    PaintBlack(m_view);
    for (QWidget *w : {static_cast<QWidget *>(m_box), m_box->viewport(), m_holder, m_view}) w->setMouseTracking(true);
    AttachPopup(false);
}

void TFrameDisplay::AttachPopup(bool attached)
{
    // Detached, a right click on the slide ends at the box and never reaches
    // the window's popup menu.
    m_box->setContextMenuPolicy(attached ? Qt::DefaultContextMenu : Qt::PreventContextMenu);
}

TFrameDisplay::~TFrameDisplay()
{
    // The objects belong to their nodes, not to the view.
    if (m_background) m_background->SetParentControl(nullptr);
    TQVObject::SetRootViewControl(nullptr);
}

QSize TFrameDisplay::ScreenSize() const { return QSize(Screen::Width(), Screen::Height()); }

QRect TFrameDisplay::ViewBounds(QSize frame, QSize screen, int bar)
{
    int w = screen.width(), h = screen.height();
    for (int pass = 0; pass < 2; ++pass) {
        if (w < frame.width()) h = screen.height() - bar;
        if (h < frame.height()) w = screen.width() - bar;
    }
    const int x = w >= frame.width() ? (screen.width() - frame.width()) / 2 : 0;
    const int y = h >= frame.height() ? (screen.height() - frame.height()) / 2 : 0;
    return QRect(x, y, frame.width(), frame.height());
}

void TFrameDisplay::LayoutView(QSize frame)
{
    const QSize screen = ScreenSize();
    const QRect r = ViewBounds(frame, screen, m_box->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    const int bar = m_box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool wide = r.x() + frame.width() > screen.width();
    const bool tall = r.y() + frame.height() > screen.height();
    // The holder fills the part of the screen the bars leave, so a frame
    // that fits shows no bars at all.
    m_holder->resize(wide ? r.x() + frame.width() : screen.width() - (tall ? bar : 0),
                     tall ? r.y() + frame.height() : screen.height() - (wide ? bar : 0));
    m_view->setGeometry(r);
}

void TFrameDisplay::SetVisible(bool visible) { m_box->setVisible(visible); }

void TFrameDisplay::Show(TFrameNodeData &node)
{
    AttachPopup(false);
    m_box->show();
    m_box->raise();
    node.Objects().HideAll();
    // A slide without objects stops here with the model's own complaint.
    node.AttachToView(m_view);
    auto *background = dynamic_cast<TQVImageObject *>(node.GetObject(0));
    TQVObject::SetCurrentViewControl(m_view);
    const QSize frame(node.GetFrameWidth(), node.GetFrameHeight());
    if (!m_shownBefore) LayoutView(frame);

    const bool immediate = TQVMediaObject::SkipTransitions;
    const bool sameSize = background && background->GetWidth() == m_view->width() && background->GetHeight() == m_view->height();
    std::unique_ptr<TTransitionEffect> wholeScreen;
    if (background && !background->NoShow && background->PreparedBitmap()) {
        if (!m_shownBefore || sameSize) {
            background->CreateTransition(m_view, 0, immediate);
        } else {
            // The size changes: the transition covers the whole screen. It is
            // made where every object's is.
            const TQVMediaObject::TEntryTransitionFactory &make = TQVMediaObject::GetEntryTransitionFactory();
            wholeScreen = immediate ? make(0, 2, true, m_box->height(), m_box->width())
                                    : make(background->GetWipeGroupIdx(), background->GetWipeIdx(), true, m_box->height(),
                                           m_box->width());
            wholeScreen->SetAbortOnClick(true);
            wholeScreen->SetAbortOnEscape(true);
            wholeScreen->Prepare(m_box, TRect(0, 0, m_box->width(), m_box->height()));
        }
        m_trace(QStringLiteral("Wipe %1").arg(TWipeUtils::LastWipeId));
    }
    if (m_background && m_background != background) m_background->SetParentControl(nullptr);
    m_shownBefore = true;
    m_box->horizontalScrollBar()->setValue(0);
    m_box->verticalScrollBar()->setValue(0);
    LayoutView(frame);

    {
        Transition::RunningGuard running;
        m_view->show();
        const bool skip = TQVMediaObject::SkipTransitions;
        for (int i = 0; i < node.GetObjectCount(); ++i) {
            TQVObject *o = node.GetObject(i);
            auto *media = dynamic_cast<TQVMediaObject *>(o);
            if (!media) {
                o->ShowObject(false, false);
                continue;
            }
            if (media->NoShow || !media->PreparedBitmap()) continue;
            if (i == 0 && wholeScreen) {
                media->setVisible(true);
                if (wholeScreen->Prepared()) wholeScreen->Execute();
                if (wholeScreen->Aborted()) TQVMediaObject::SkipTransitions = true;
                continue;
            }
            media->ShowObject(false, !skip && !TQVMediaObject::SkipTransitions);
            if (i > 0) m_trace(QStringLiteral("Wipe %1").arg(TWipeUtils::LastWipeId));
        }
    }
    // The menu belongs to a slide that has fully appeared, until it goes.
    AttachPopup(true);
    m_background = background;
}

void TFrameDisplay::Hide()
{
    AttachPopup(false);
    // On a palette display the finished slide's colours would be drawn in
    // the next slide's palette while that one is prepared.
    if (Screen::BitsPerPixel() == 8) m_view->hide();
}
