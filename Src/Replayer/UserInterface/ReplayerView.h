#pragma once
// What the replayer's navigation asks of its window: the display, the splash
// and outro pictures, the menu's states, the pointer, the input box and the
// trace (boxes go through the prompt service). The main window implements it with Qt widgets; the navigation tests
// implement it with a recording fake.
#include "platform/base/Colors.h"

#include <QString>

// The screen cursors of the replayer.
enum class TReplayerCursor { Default, Blank, Pause, Hourglass };

// The enabled, checked and visible states of the commands after an update.
struct TCommandStates {
    bool Forward = false;
    bool Back = false;
    bool Exit = false;
    bool Return = false;
    bool Pause = false;
    bool PauseChecked = false;
    bool AutoAdvanceChecked = false;
    bool AudioChecked = true;
    bool TransitionsChecked = true;
    bool Print = false;
    bool SaveSlideImage = false;
    QString AutoAdvanceCaption;

    bool operator==(const TCommandStates &) const = default;
};

class IReplayerView {
public:
    virtual ~IReplayerView() = default;
    // The show starts: the splash picture and note go, the window takes the
    // frame colour and the frame display comes into being. Called once.
    virtual void EnsureDisplay(TColor frameColor) = 0;
    virtual void ShowOutro() = 0;
    virtual void HideOutro() = 0;
    // Ends the program.
    virtual void CloseWindow() = 0;
    virtual void ApplyCommands(const TCommandStates &states) = 0;
    virtual void SetScreenCursor(TReplayerCursor cursor) = 0;
    virtual void Beep() = 0;
    // Scrolls the displayed slide: by pixels, or by pages (the visible height
    // minus 50) when pages is not 0. Nothing before the display exists.
    virtual void ScrollSlide(int pixels, int pages) = 0;
    virtual void AddTraceLine(const QString &text) = 0;
    virtual void ShowTrace() = 0;
};
