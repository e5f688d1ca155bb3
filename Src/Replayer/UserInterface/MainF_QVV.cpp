/*
 * The replayer's main window, holding the splash, the note under it, the outro panel, the slide
 * display and the popup menu, and handing input to a TReplayerController that drives the show and
 * calls back into the form (ApplyCommands, SetScreenCursor, EnsureDisplay, ShowOutro, EndShow).
 * Widgets are built in the constructor; the first show posts LoadMessage, so LoadProject runs from
 * the message loop once the window is up. A 10 ms timer and every handled input call Tick, which
 * lets the controller advance. While a transition runs, input reaches the controller through
 * InputDuringTransition rather than the ordinary handlers. The show ends by EndShow, whose code
 * becomes the program's exit code.
 */
#include "Src/Replayer/UserInterface/MainF_QVV.h"

#include "Src/Common/PrjData_QV.h"
#include "Src/Pool/quorixError.h"
#include "Src/Replayer/UserInterface/FrameDisplay_QVV.h"
#include "Src/Replayer/UserInterface/Global_QVV.h"
#include "Src/Replayer/UserInterface/PrintSlide_QVV.h"
#include "Src/Replayer/Players/ReplayerCursors.h"
#include "Src/Replayer/UserInterface/SlideImage_QVV.h"
#include "Src/Replayer/UserInterface/Startup_QVV.h"
#include "Src/Replayer/UserInterface/TraceF_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ImageFiles.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

using Replayer::TMainForm;

namespace {

// The pictures shown with the window: the built-in splash and the outro.
QPixmap TitlePicture(const QString &title, const QString &subtitle, QColor from, QColor to)
{
    // A 480x270 picture: a vertical gradient from `from` to `to`, five faint ellipses around the
    // centre (from 60x30 up to 172x86), the title in the band 70–140 and the subtitle in 150–190.
    QPixmap pm(480, 270);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 90));
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPoint(240, 135), 60 + i * 28, 30 + i * 14);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"), 30, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 70, pm.width(), 70), Qt::AlignCenter, title);
    f.setPointSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 150, pm.width(), 40), Qt::AlignCenter, subtitle);
    return pm;
}

QColor ShowBackgroundColor(TColor c)
{
    if (c < 0) return Qt::black; // system colours: the window stays black
    // The red channel sits in the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}

TMainForm::TMainForm(bool splashEnabled, TReplayerController::PlayerMaker maker, IShowAudio *audio)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_maker(std::move(maker))
{
    setObjectName(QStringLiteral("MainForm"));
    // The controller comes first: the printing commands hold a reference to it, and FormCreate
    // asks it about the splash.
    m_controller = std::make_unique<TReplayerController>(*this, audio, splashEnabled);
    m_trace = std::make_unique<TTraceForm>();
    m_printing = std::make_unique<TPrintCommands>(*m_controller, this, [this] {
        TFrameNodeData *frame = SlideImage::CurrentFrame(*m_controller);
        // With no current frame the printing commands get an empty image.
        return frame ? SlideImage::Render(*frame)->ToImage() : QImage();
    });
    FormCreate();
    connect(&m_ticker, &QTimer::timeout, this, &TMainForm::Tick);
    m_ticker.start(10);
    // Application-wide, so pointer moves over any child widget (the slide's own widgets included)
    // reach eventFilter.
    qApp->installEventFilter(this);
    // While a transition runs, the guard asks InputDuringTransition what to do with each event:
    // hold it, take it, or take it and abort the run.
    TTEInputGuard::SetInputTap([this](QObject *receiver, QEvent *e) { return InputDuringTransition(receiver, e); });
}

TMainForm::~TMainForm()
{
    // The tap and the filter are removed before anything else goes, so no input reaches a form
    // being torn down.
    TTEInputGuard::SetInputTap({});
    qApp->removeEventFilter(this);
    m_ticker.stop();
    // Balances the one override SetScreenCursor may have left pushed.
    if (m_cursorOverridden) QGuiApplication::restoreOverrideCursor();
    m_controller.reset();
    m_display.reset();
}

// Adds a menu item named for lookup; after its command, Tick runs at once so the result shows
// without waiting for the timer. A null command leaves the connection to the caller.
QAction *TMainForm::AddItem(const char *name, const QString &caption, void (TReplayerController::*command)())
{
    QAction *a = m_popup->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (command)
        connect(a, &QAction::triggered, this, [this, command] {
            (m_controller.get()->*command)();
            Tick();
        });
    return a;
}

void TMainForm::FormCreate()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Tracking delivers pointer moves with no button held.
    setMouseTracking(true);

    m_splash = new QLabel(this);
    m_splash->setObjectName(QStringLiteral("SplashImage"));
    m_splash->setAlignment(Qt::AlignCenter);
    m_splash->setPixmap(TitlePicture(QStringLiteral("Pictavio"), QStringLiteral("Replayer"), QColor(30, 60, 120), QColor(10, 20, 40)));
    m_splash->setCursor(ReplayerCursors::Hand());
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("NoteLabel"));
    m_note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_note->setWordWrap(true);
    m_note->setCursor(ReplayerCursors::Hand());
    QPalette white = m_note->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_note->setPalette(white);
    QFont bold = m_note->font();
    bold.setBold(true);
    bold.setPointSize(12);
    m_note->setFont(bold);
    m_note->clear();

    // A picture beside the project replaces the built-in splash.
    QString custom;
    // The first folder that holds the file wins; later folders are not searched once one is found.
    for (const QString &folder : Paths::FoldersOfFile(ReplayerGlobals::ProjectFileName()))
        if (custom.isEmpty()) custom = Paths::FindFixedName(folder, QStringLiteral("QVRPSPLG.JPG"));
    if (!custom.isEmpty()) {
        const QPixmap pm = QPixmap::fromImage(ImageFiles::Load(custom));
        // A picture that cannot be read keeps the built-in splash.
        if (!pm.isNull()) m_splash->setPixmap(pm);
    }

    m_outroPanel = new QWidget(this);
    m_outroPanel->setObjectName(QStringLiteral("OutroPanel"));
    m_outroPanel->setAutoFillBackground(true);
    // The outro panel takes the same black palette as the window.
    m_outroPanel->setPalette(pal);
    m_outroImage = new QLabel(m_outroPanel);
    m_outroImage->setObjectName(QStringLiteral("OutroImage"));
    m_outroImage->setAlignment(Qt::AlignCenter);
    m_outroImage->setPixmap(TitlePicture(QStringLiteral("The End"), QStringLiteral("Pictavio Replayer"), QColor(70, 40, 90), QColor(15, 10, 25)));
    m_outroImage->setCursor(Qt::ArrowCursor);
    m_outroPanel->hide();
    // The display lies over this window; the wipe names it reports go to the controller's trace.
    m_display = std::make_unique<TFrameDisplay>(this, [this](const QString &text) { m_controller->Trace(text); });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_forward = AddItem("ForwardMenuItem", QStringLiteral("Go Forward (Right Arrow, Space, Return, Left Mouse Button)"),
                        &TReplayerController::ForwardCommand);
    m_revert = AddItem("RevertMenuItem", QStringLiteral("Go Back (Left Arrow)"), &TReplayerController::BackCommand);
    m_return = AddItem("ReturnMenuItem", QStringLiteral("Return to Menu (Esc)"), &TReplayerController::ReturnCommand);
    m_popup->addSeparator();
    m_pause = AddItem("PauseMenuItem", QStringLiteral("Pause"), &TReplayerController::PauseCommand);
    m_pause->setShortcut(QKeySequence(Qt::Key_P));
    m_autoAdvance = AddItem("AutoAdvanceMenuItem", QString::fromLatin1(TReplayerController::AutoAdvanceFormat),
                            &TReplayerController::AutoAdvanceCommand);
    m_audio = AddItem("AudioMenuItem", QStringLiteral("Audio"), &TReplayerController::AudioCommand);
    m_transitions = AddItem("TransitionsMenuItem", QStringLiteral("Transitions"), &TReplayerController::TransitionsCommand);
    // Their checks are set from the controller's states in ApplyCommands.
    for (QAction *a : {m_pause, m_autoAdvance, m_audio, m_transitions}) a->setCheckable(true);
    m_popup->addSeparator();
    // These three have no controller command: they go through the slots below, which run inside
    // Guarded.
    m_printSetup = AddItem("PrintSetup1", QStringLiteral("Print Setup..."), nullptr);
    m_print = AddItem("PrintMenuItem", QStringLiteral("Print..."), nullptr);
    m_save = AddItem("SaveSlideImageAsMenuItem", QStringLiteral("Save Slide Image as..."), nullptr);
    connect(m_printSetup, &QAction::triggered, this, &TMainForm::PrintSetup1Click);
    connect(m_print, &QAction::triggered, this, &TMainForm::PrintMenuItemClick);
    connect(m_save, &QAction::triggered, this, &TMainForm::SaveSlideImageAsMenuItemClick);
    m_popup->addSeparator();
    m_exit = AddItem("ExitMenuItem", QStringLiteral("Exit (Esc, Alt+F4)"), &TReplayerController::ExitCommand);
    m_showTrace = new QAction(QStringLiteral("ShowTRACE"), this);
    m_showTrace->setObjectName(QStringLiteral("ShowTRACE1"));
    m_showTrace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_showTrace->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_showTrace, &QAction::triggered, this, &TMainForm::ShowTrace);
    addAction(m_showTrace); // works by its shortcut, never listed in the menu

    setUpdatesEnabled(false); // nothing is drawn before the window is shown
    setWindowTitle(Prompts::ApplicationTitle());
    m_splash->setVisible(m_controller->SplashEnabled());
    // Started here without knowing about a note; LoadProject starts it again once the project's
    // note is read.
    if (m_controller->SplashEnabled()) m_controller->StartSplashTimer(false);
    setGeometry(0, 0, Screen::Width(), Screen::Height());
    m_splash->setGeometry(rect());
    m_controller->UpdateControls();
}

void TMainForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show loads: LoadProject shows the window again after changing its flags, and
    // that must not load a second time.
    if (m_shown) return;
    m_shown = true;
    Messages::PostMessage(this, LoadMessage);
    setCursor(ReplayerCursors::Blank());
    setUpdatesEnabled(true);
}

bool TMainForm::HandleMessage(TMessage &message)
{
    // Other messages return false so they are handled elsewhere.
    if (message.Msg != LoadMessage) return false;
    LoadProject();
    return true;
}

bool TMainForm::event(QEvent *e)
{
    if (e->type() == QEvent::Resize) {
        m_splash->setGeometry(rect());
        // A hidden outro is sized when ShowOutro shows it.
        if (m_outroPanel->isVisible()) {
            m_outroPanel->setGeometry(rect());
            m_outroImage->setGeometry(m_outroPanel->rect());
        }
        PlaceNoteLabel();
    }
    return QWidget::event(e);
}

void TMainForm::PlaceNoteLabel()
{
    const int pictureHeight = m_splash->pixmap().isNull() ? 0 : m_splash->pixmap().height();
    // The note starts just below the centred picture: on a 1080-high window with a 270-high
    // picture, top is 675 and the label is 405 high; with no picture it starts mid-window.
    const int top = (height() + pictureHeight) / 2;
    m_note->setGeometry(0, top, width(), qMax(0, height() - top));
}

void TMainForm::LoadProject()
{
    try {
        m_note->setText(QStringLiteral("Loading..."));
        PlaceNoteLabel();
        m_note->show();
        // Painted at once, since loading holds up the message loop until it ends.
        repaint();

        auto project = std::make_unique<TPrjData>();
        project->LoadFromIniFile(ReplayerGlobals::ProjectFileName(), true);
        const QString note = project->Properties().ValueByName(QStringLiteral("SplashNote"))->GetStr();
        const bool disablePrint = project->Properties().ValueByName(QStringLiteral("DisablePrint"))->GetBool();
        const bool disableSave = project->Properties().ValueByName(QStringLiteral("DisableSave"))->GetBool();
        // The controller takes the project; false means there is nothing to show.
        if (!m_controller->BuildRing(std::move(project), m_maker)) {
            Prompts::MessageDlg(ReplayerStartup::NoSlidesMessage(), mtError, Btn(mbOK));
            // Start returns what app.exec gives, so the program ends with 1, meaning nothing
            // played.
            EndShow(1);
            return;
        }
        m_note->setText(note);
        PlaceNoteLabel();
        if (m_controller->SplashEnabled()) m_controller->StartSplashTimer(!note.isEmpty());
        // The note appears only while the splash does and only if the project has one.
        m_note->setVisible(m_splash->isVisible() && !note.isEmpty());
        m_printSetup->setVisible(!disablePrint);
        m_print->setVisible(!disablePrint);
        m_save->setVisible(!disableSave);
        if (m_controller->AudioOnly()) {
            // A show of sounds only plays in an ordinary captioned window.
            setWindowFlags(Qt::Dialog);
            setGeometry(0, 0, Screen::Width(), Screen::Height());
            show();
        }
        m_controller->FinishLoad();
        Tick();
    } catch (const EProgError &e) {
        GetQxError().ShowInfo(e.Message(), QString());
        EndShow(1);
    } catch (const ENotPublished &e) {
        Prompts::MessageDlg(e.Message(), mtError, Btn(mbOK));
        EndShow(1);
    } catch (const EAbort &) {
        // An abort ends the program with 0, as Exit does.
        CloseWindow();
    } catch (...) {
        // Anything else would leave a black screen with a dead Escape: say
        // what went wrong and end.
        TopLevel::ShowCurrentException();
        EndShow(1);
    }
}

void TMainForm::Tick()
{
    try {
        // A failure is shown but the timer keeps running, so the show goes on with the next tick.
        m_controller->tick();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

void TMainForm::Guarded(const std::function<void()> &command)
{
    // Printer and file failures end the command with the error's box; the
    // show goes on.
    try {
        command();
    } catch (...) {
        TopLevel::ShowCurrentException();
    }
}

void TMainForm::PrintSetup1Click() { Guarded([this] { m_printing->PrintSetup(); }); }

void TMainForm::PrintMenuItemClick() { Guarded([this] { m_printing->Print(); }); }

void TMainForm::SaveSlideImageAsMenuItemClick()
{
    Guarded([this] {
        // With no current frame the command does nothing.
        if (TFrameNodeData *frame = SlideImage::CurrentFrame(*m_controller)) SlideImage::SaveAs(*frame);
    });
}

void TMainForm::EnsureDisplay(TColor frameColor)
{
    QPalette pal = palette();
    // This colour shows around a slide smaller than the screen.
    pal.setColor(QPalette::Window, ShowBackgroundColor(frameColor));
    setPalette(pal);
    // With the picture gone, PlaceNoteLabel centres the note from mid-window.
    m_splash->setPixmap(QPixmap());
    m_splash->hide();
    m_note->hide();
    setCursor(ReplayerCursors::Forward());
    update();
}

void TMainForm::ShowOutro()
{
    // Sized here, since a resize only fits the outro while it is visible; raised above the slide
    // display.
    m_outroPanel->setGeometry(rect());
    m_outroImage->setGeometry(m_outroPanel->rect());
    m_outroPanel->show();
    m_outroPanel->raise();
}

void TMainForm::HideOutro() { m_outroPanel->hide(); }

void TMainForm::CloseWindow() { EndShow(0); }

void TMainForm::EndShow(int exitCode)
{
    // The timer stops so the controller is not ticked after the end; the exit is queued, so the
    // current handler returns before the loop ends.
    m_ticker.stop();
    hide();
    m_trace->hide();
    QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void TMainForm::ApplyCommands(const TCommandStates &s)
{
    if (QCoreApplication::closingDown()) return;
    m_forward->setEnabled(s.Forward);
    m_revert->setEnabled(s.Back);
    m_return->setEnabled(s.Return);
    m_exit->setEnabled(s.Exit);
    m_pause->setEnabled(s.Pause);
    m_pause->setChecked(s.PauseChecked);
    m_autoAdvance->setChecked(s.AutoAdvanceChecked);
    // The caption comes from the controller, starting from the AutoAdvanceFormat text the item was
    // made with.
    m_autoAdvance->setText(s.AutoAdvanceCaption);
    m_audio->setChecked(s.AudioChecked);
    m_transitions->setChecked(s.TransitionsChecked);
    m_print->setEnabled(s.Print);
    m_save->setEnabled(s.SaveSlideImage);
}

void TMainForm::SetScreenCursor(TReplayerCursor cursor)
{
    // At most one override is left pushed: the previous one is always removed first, and Default
    // leaves none.
    if (m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    switch (cursor) {
    case TReplayerCursor::Default: return;
    case TReplayerCursor::Blank: QGuiApplication::setOverrideCursor(ReplayerCursors::Blank()); break;
    case TReplayerCursor::Pause: QGuiApplication::setOverrideCursor(ReplayerCursors::Pause()); break;
    case TReplayerCursor::Hourglass: QGuiApplication::setOverrideCursor(Qt::WaitCursor); break;
    }
    m_cursorOverridden = true;
}

void TMainForm::Beep() { QApplication::beep(); }

void TMainForm::ScrollSlide(int pixels, int pages)
{
    QScrollArea *box = m_display->Box();
    QScrollBar *bar = box->verticalScrollBar();
    // A page is the visible height less 50 pixels, so 50 stay in view: a 1080-high viewport
    // scrolls by 1030. Negative values scroll up, and the bar keeps the value within its range.
    bar->setValue(bar->value() + pixels + pages * (box->viewport()->height() - 50));
}

void TMainForm::AddTraceLine(const QString &text) { m_trace->Trace(text); }

void TMainForm::ShowTrace()
{
    m_trace->show();
    m_trace->raise();
}

void TMainForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_T && (e->modifiers() & Qt::ControlModifier)) {
        ShowTrace();
        return;
    }
    // A key the controller takes runs Tick at once; others go on to the widget.
    if (m_controller->KeyDown(e->key())) {
        Tick();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TMainForm::mousePressEvent(QMouseEvent *e)
{
    // Other buttons pass on, so a right click can still open the popup menu.
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // The outro comes first, then the splash; on a slide, a left click goes forward only while the
    // controller is showing slides.
    if (m_outroPanel->isVisible())
        m_controller->OutroClick();
    else if (m_splash->isVisible())
        m_controller->SplashClick();
    else if (m_controller->Phase() == phShow)
        m_controller->ForwardCommand();
    Tick();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *e)
{
    // Only once the project is loaded; the event is never consumed here.
    if (e->type() == QEvent::MouseMove && m_controller->Loaded()) {
        const QPoint p = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        m_controller->MouseMoved(p.x(), p.y());
    }
    return QWidget::eventFilter(watched, e);
}

bool TMainForm::IsOwnInput(QObject *receiver) const
{
    if (auto *w = qobject_cast<QWidget *>(receiver)) return w->window() == this;
    // Some input is delivered to the native window rather than to a widget; it counts as this
    // form's when it is this form's window handle.
    return receiver->isWindowType() && static_cast<QWindow *>(receiver) == windowHandle();
}

TTEInputVerdict TMainForm::InputDuringTransition(QObject *receiver, QEvent *e)
{
    // Other windows (the trace) get their input after the run, as always.
    if (!IsOwnInput(receiver)) return TTEInputVerdict::Hold;
    switch (e->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(e)->key();
        m_controller->KeyDown(key);
        // Every key goes to the controller; only Escape also ends the running transition.
        return key == Qt::Key_Escape ? TTEInputVerdict::TakeAndAbort : TTEInputVerdict::Take;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton) return TTEInputVerdict::Take;
        // A left click goes forward and cuts the transition short; other buttons are swallowed.
        m_controller->ForwardCommand();
        return TTEInputVerdict::TakeAndAbort;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        // Swallowed, so they do not act once the run is over.
        return TTEInputVerdict::Take;
    default:
        // Pointer movement shows the pointer once the slide is there.
        return TTEInputVerdict::Hold;
    }
}

void TMainForm::contextMenuEvent(QContextMenuEvent *e)
{
    // Only reaches here when the slide display lets the right click through, once a slide has
    // fully appeared; exec blocks until the menu closes.
    m_controller->PopupOpening();
    m_popup->exec(e->globalPos());
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    hide(); // at once, before the rest of the shutdown
    m_trace->hide();
    QWidget::closeEvent(e);
    // Queued so the close finishes first; quit ends the program with 0.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
