#pragma once
// The splash screen shown while the editor starts: black, borderless,
// 320 x 320, centred. It closes after three seconds, on a click or on any
// key; Escape also ends the program.
#include "platform/ui/Messages.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class TSplashScreen : public QWidget, public IMessageHandler {
    Q_OBJECT
public:
    TSplashScreen();
    ~TSplashScreen() override;

    // The main window has shown itself: the splash takes the keyboard focus,
    // with the hand-point cursor, through a posted message.
    void MainFormShown();

    bool HandleMessage(TMessage &message) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_image = nullptr;
    QLabel *m_info = nullptr;
    QTimer *m_timer = nullptr;
};

// The splash while it is open, else none.
extern QPointer<TSplashScreen> SplashScreen;
