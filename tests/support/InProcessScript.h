#pragma once
// Runs a program's test script in the test's own process against a window,
// as the program runs it, and returns the script's log (its lines, one per
// entry). Script is a TTestScript whose EndProgram keeps the exit code in
// ExitCode instead of ending the process: a failing line ends the script,
// not the test binary. Unless the caller takes the exit code, a failed line
// fails the test with its reason.
//
// A script that ends while a modal window's loop runs beneath this wait (a
// line failed inside the window, or the last line left it open) would leave
// that loop, and the test, waiting for ever: such windows are closed, and the
// test fails naming them.
//
// MovedClock, below, moves the script's clock (TTestScript::SwapClock).
#include "platform/ui/TestScript.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

template <class Script>
QStringList RunScriptInProcess(QWidget &window, const QString &script, int *exitCode = nullptr)
{
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/script.txt", script.toUtf8());
    const auto probe = std::make_unique<Script>(file, window);
    const int loopLevel = QThread::currentThread()->loopLevel();
    QStringList leftOpen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!probe->Finished() || QThread::currentThread()->loopLevel() <= loopLevel) return;
        QWidget *open = QApplication::activePopupWidget();
        if (!open) open = QApplication::activeModalWidget();
        if (!open) return;
        leftOpen << (open->windowTitle().isEmpty() ? open->objectName() : open->windowTitle());
        open->close();
    });
    closer.start(20);
    probe->Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe->Finished(); }, TestEnv::kHangMs)) << "the script never ended";
    closer.stop();
    EXPECT_TRUE(leftOpen.isEmpty()) << "the script ended with windows open, their loops waiting: "
                                    << leftOpen.join(", ").toStdString();
    QString log = QString::fromUtf8(TestEnv::ReadFile(file + ".log"));
    log.chop(1);
    const QStringList lines = log.split('\n');
    EXPECT_EQ(probe->ExitCode, exitCode ? probe->ExitCode : -1)
        << "a line of the script failed: " << lines.last().toStdString();
    if (exitCode) *exitCode = probe->ExitCode;
    return lines;
}

// The script's clock, moved by the test while it is in place: time the
// program's work would spend holding the window thread is put on it rather
// than waited for.
struct MovedClock {
    static inline std::atomic<qint64> shift{0};
    static qint64 Now() { return QDateTime::currentMSecsSinceEpoch() + shift; }
    MovedClock() { shift = 0; }
    ~MovedClock() { TTestScript::SwapClock(old); }
    TTestScript::Clock old = TTestScript::SwapClock(&Now);
};
