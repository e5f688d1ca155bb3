#pragma once
// The replayer's opt-in test hooks, off unless their variables are set:
//   PICTAVIO_MSGBOX_LOG   every box is appended to this file (one line:
//                         kind, caption and text, line breaks as "\n") and
//                         answered at once with its default button; an input
//                         box is confirmed with the text it offers; a save
//                         dialog is answered with PICTAVIO_SAVE_FILE, or
//                         cancelled when that is not set.
//   PICTAVIO_TEST_SCRIPT  a file of commands run against the main window, one
//                         per line ("#" starts a comment):
//                           key NAME        a key press: Right, Left, Escape,
//                                           Space, Return, P, PageDown, Ctrl+T...
//                           click [X Y]     a left click (default: the middle)
//                           rightclick X Y  opens the popup menu there
//                           wait MS         lets time pass
//                           quiet [MS]      waits until the show has nothing
//                                           pending and the trace stayed
//                                           unchanged for MS (default 500)
//                           menu NAME       chooses the popup menu's item of
//                                           that object name, if visible and
//                                           enabled (PrintMenuItem, PrintSetup1,
//                                           SaveSlideImageAsMenuItem...)
//                           screenshot FILE the screen as a PNG file
//                           quit            closes the window
//   PICTAVIO_SLOW_MOTION  when set, every transition runs three times as long
//                         (the model's slow-motion switch, read in Start.cpp)
// (PICTAVIO_TRACE_FILE, the trace as a file, is the trace window's.)
#include "platform/ui/Prompts.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>

class TMainForm;

class TLoggingPromptService : public IPromptService {
public:
    explicit TLoggingPromptService(const QString &file);
    PromptAnswer Ask(const PromptRequest &request) override;

private:
    QFile m_file;
};

class TTestScript : public QObject {
    Q_OBJECT
public:
    TTestScript(const QString &file, TMainForm &window);
    void Start();

private:
    void Step();
    bool RunLine(const QString &line); // false: wait and call again
    void Key(const QString &name);
    void Click(Qt::MouseButton button, QPoint at);

    TMainForm &m_window;
    QStringList m_lines;
    int m_next = 0;
    QTimer m_timer;
    qint64 m_waitUntil = -1;
    qint64 m_quietSince = -1;
    int m_traceCount = -1;
    qint64 m_lineStarted = -1;
};
