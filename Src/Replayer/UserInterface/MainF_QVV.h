#pragma once
// The replayer's main window: black, borderless, screen-sized. It holds the
// splash picture with its note, the outro, the popup menu and the trace
// window, loads the project once it is first shown, and hands every key,
// click, menu command and timer tick to the navigation controller, whose
// requests it carries out on the widgets. Input while a slide's transitions
// run goes to the controller as it comes and is never replayed afterwards:
// a key only lets the rest of the slide appear at once (Escape also ends the
// running transition), a left click anywhere ends the running transition,
// other buttons and the popup menu wait for the slide.
#include "Src/Replayer/UserInterface/ReplayerController.h"
#include "Src/Replayer/UserInterface/ReplayerView.h"
#include "kits/transitions/TransKitInputGuard.h"
#include "platform/ui/Messages.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class TPrintCommands;
class TTraceForm;
class TFrameDisplay;

// In a namespace of its own: the editor's main window has the same name, and
// the developer's probe links both.
namespace Replayer {

class TMainForm : public QWidget, public IReplayerView, public IMessageHandler {
    Q_OBJECT
public:
    // The message the window posts itself when first shown; it loads the project.
    static constexpr uint32_t LoadMessage = WM_USER + 1;

    TMainForm(bool splashEnabled, TReplayerController::PlayerMaker maker, IShowAudio *audio);
    ~TMainForm() override;

    TReplayerController &Controller() { return *m_controller; }
    TTraceForm *TraceForm() const { return m_trace.get(); }
    QMenu *PopupMenu() const { return m_popup; }
    TPrintCommands &PrintCommands() { return *m_printing; }
    TFrameDisplay &FrameDisplay() { return *m_display; }

    // Ends the program with exitCode once the current event is done: 1 for a
    // show refused as it loads, so that whoever started it learns that it
    // did not play.
    void EndShow(int exitCode);

    // IReplayerView
    void EnsureDisplay(TColor frameColor) override;
    void ShowOutro() override;
    void HideOutro() override;
    void CloseWindow() override;
    void ApplyCommands(const TCommandStates &states) override;
    void SetScreenCursor(TReplayerCursor cursor) override;
    void Beep() override;
    void ScrollSlide(int pixels, int pages) override;
    void AddTraceLine(const QString &text) override;
    void ShowTrace() override;

    bool HandleMessage(TMessage &message) override;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FormCreate();
    void LoadProject();
    void PlaceNoteLabel();
    QAction *AddItem(const char *name, const QString &caption, void (TReplayerController::*command)());
    void Tick();
    // The transition kit's input tap.
    TTEInputVerdict InputDuringTransition(QObject *receiver, QEvent *e);
    bool IsOwnInput(QObject *receiver) const;
    void Guarded(const std::function<void()> &command);
    void PrintSetup1Click();
    void PrintMenuItemClick();
    void SaveSlideImageAsMenuItemClick();

    TReplayerController::PlayerMaker m_maker;
    std::unique_ptr<TReplayerController> m_controller;
    std::unique_ptr<TTraceForm> m_trace;
    std::unique_ptr<TPrintCommands> m_printing;
    std::unique_ptr<TFrameDisplay> m_display;
    QLabel *m_splash = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_outroPanel = nullptr;
    QLabel *m_outroImage = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_forward = nullptr, *m_revert = nullptr, *m_return = nullptr, *m_pause = nullptr,
            *m_autoAdvance = nullptr, *m_audio = nullptr, *m_transitions = nullptr, *m_printSetup = nullptr,
            *m_print = nullptr, *m_save = nullptr, *m_exit = nullptr, *m_showTrace = nullptr;
    QTimer m_ticker;
    bool m_shown = false;
    bool m_cursorOverridden = false;
};

}
