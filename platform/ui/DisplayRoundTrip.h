#pragma once
// A round trip through the window system: once Done(), every input another
// program gave the X server before Start() (xdotool's clicks, drags and keys)
// has been delivered to the program's windows. A marker goes to one of the
// program's own windows through the server, which sends it behind every
// event it had for the program by then; once the event loop has read it, the
// window-system events read before it are delivered on the loop's next turns,
// and what they posted after them.
// Without an X display (the offscreen platform) there is nothing to wait for.
#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>

class QWidget;

class TDisplayRoundTrip : public QAbstractNativeEventFilter {
public:
    TDisplayRoundTrip();
    ~TDisplayRoundTrip() override;
    TDisplayRoundTrip(const TDisplayRoundTrip &) = delete;
    TDisplayRoundTrip &operator=(const TDisplayRoundTrip &) = delete;

    // Waits until the X server has done everything the program asked of it so
    // far (a drawing included): a screenshot taken from outside shows it.
    static void Sync();

    // Sends the marker through the window of widget.
    void Start(QWidget &widget);
    bool Started() const { return m_state != State::Idle; }
    // Asked once per turn of the event loop (a timer's tick): true once the
    // marker came back and the events read with it, and what they posted, have
    // been delivered.
    bool Done();
    void Reset() { m_state = State::Idle; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    enum class State { Idle, Sent, Back, Settling, Done };
    State m_state = State::Idle;
    uint32_t m_atom = 0;
    uint32_t m_serial = 0;
    // Set by the last of the calls posted behind the delivered events; shared
    // with them, which may outlive the round trip.
    std::shared_ptr<bool> m_settled = std::make_shared<bool>(false);
};
