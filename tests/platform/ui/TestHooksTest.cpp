// The test hooks both programs share: the test script run against real
// widgets (offscreen), and the box log with its answers.
#include "platform/ui/PromptLog.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TestScript.h"
#include "tests/support/InProcessScript.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

namespace {

// Overriding EndProgram keeps the test process running: the code a script would end the program
// with is stored in ExitCode, so a test can read it after the script stops.
class ScriptProbe : public TTestScript {
public:
    using TTestScript::TTestScript;
    // Stays -1 while EndProgram has not been called, which is how the tests below tell a script
    // that ran all its lines (-1) from one that failed (3).
    int ExitCode = -1;

protected:
    void EndProgram(int code) override { ExitCode = code; }
};

// Mouse input as a control receives it, in its own co-ordinates.
class MouseRecorder : public QWidget {
public:
    using QWidget::QWidget;
    QStringList events;

protected:
    // Each handler adds one string in arrival order, and tests compare the whole list against the
    // expected one.
    void mousePressEvent(QMouseEvent *e) override { Note("press", e); }
    void mouseMoveEvent(QMouseEvent *e) override { Note("move", e); }
    void mouseReleaseEvent(QMouseEvent *e) override { Note("release", e); }
    // Only the position is recorded here, with no buttons; a right click at 203,34 on a recorder
    // placed at 200,30 gives "menu 3,4".
    void contextMenuEvent(QContextMenuEvent *e) override { events << QString("menu %1,%2").arg(e->x()).arg(e->y()); }

private:
    void Note(const char *what, QMouseEvent *e)
    {
        // For example, "press 10,10 1" is the event kind, the position in the recorder's own
        // co-ordinates, and the held buttons as an int. Left is 1 while pressed or dragging, and
        // release shows 0 because no button is held any more.
        events << QString("%1 %2,%3 %4").arg(what).arg(e->position().x()).arg(e->position().y()).arg(int(e->buttons()));
    }
};

// A window with one control of each kind the script sets, a button that
// opens a modal dialog, and a disabled command.
struct Form : QWidget {
    // The member initializers below run before this body, so every control already exists when the
    // layout is filled. The recorder is left out of the layout and placed by geometry instead, so
    // click positions in the form map to known local points.
    Form()
    {
        setObjectName("Form");
        setWindowTitle("Form");
        auto *l = new QVBoxLayout(this);
        // The later button and the recorder get no object name, so they do not appear in the
        // widgets report.
        for (QWidget *w : std::initializer_list<QWidget *>{name, check, combo, group, disabled, open, later}) l->addWidget(w);
        name->setObjectName("Name");
        name->setText("old");
        check->setObjectName("Check");
        combo->setObjectName("Combo");
        combo->addItems({"zero", "one", "two"});
        group->setObjectName("Group");
        group->SetItems({"a", "b", "c"});
        disabled->setObjectName("Disabled");
        // This disabled control gives the "1 0" state in the widgets report and the "hidden or
        // disabled" failure for set.
        disabled->setEnabled(false);
        open->setObjectName("OpenButton");
        formAction->setObjectName("FormAction");
        // The action starts disabled, and only the opener's work after the dialog, or Later's
        // posted call, enables it. "action FormAction" logs enabled or disabled, which shows
        // whether that line ran before or after the work finished.
        formAction->setEnabled(false);
        addAction(formAction);
        recorder->setGeometry(200, 30, 100, 100);
        // QComboBox::activated fires only on a user's choice, not on setCurrentIndex. So activated
        // == {2} shows that the script chose the item as a user would.
        connect(combo, &QComboBox::activated, this, [this](int i) { activated << i; });
        connect(group, &TRadioGroup::Clicked, this, [this](int i) { clicked << i; });
        // Takes its time, then leaves the rest of its work to the event loop,
        // as a window that closes itself on a posted message does.
        connect(later, &QPushButton::clicked, this, [this] {
            // qSleep blocks the thread without handling events. The action is enabled only when
            // the event loop later runs the queued call, so a following line sees it enabled only
            // if it waited for posted work.
            QTest::qSleep(30);
            QMetaObject::invokeMethod(this, [this] { formAction->setEnabled(true); }, Qt::QueuedConnection);
        });
        // exec runs a nested event loop, so the script lines after "press Open..." run while this
        // lambda is still inside exec.
        connect(open, &QPushButton::clicked, this, [this] {
            QDialog dialog(this);
            dialog.setObjectName("Child");
            // The line break in the title shows up in the log as the two characters backslash and
            // n, keeping the dialog's report on one line.
            dialog.setWindowTitle("Child\ndialog");
            auto *dl = new QVBoxLayout(&dialog);
            auto *count = new QSpinBox(&dialog);
            count->setObjectName("Count");
            count->setValue(3);
            dl->addWidget(count);
            // This action is only a child object of the dialog and is added to no widget. Still,
            // "action ChildAction" logs it enabled and triggers it once.
            auto *childAction = new QAction(&dialog);
            childAction->setObjectName("ChildAction");
            connect(childAction, &QAction::triggered, this, [this] { ++childActions; });
            dialogResult = dialog.exec();
            // What the window's opener does with its result takes turns of the
            // event loop, as a save with a progress window does; then the
            // form's command is there.
            QEventLoop after;
            QTimer::singleShot(100, &after, &QEventLoop::quit);
            after.exec();
            formAction->setEnabled(true);
            // The dialog and spin box live until the lambda returns, so their final value and
            // geometry can be read after exec. These values are compared with what the widgets
            // line logged while the dialog was open.
            dialogCount = count->value();
            const QRect g = dialog.geometry();
            dialogRect = QString("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
            countRect = QString("%1 %2 %3 %4").arg(count->x()).arg(count->y()).arg(count->width()).arg(count->height());
        });
    }
    QLineEdit *name = new QLineEdit(this);
    QCheckBox *check = new QCheckBox("Check it", this);
    QComboBox *combo = new QComboBox(this);
    TRadioGroup *group = new TRadioGroup(this);
    QLineEdit *disabled = new QLineEdit(this);
    QPushButton *open = new QPushButton("&Open...", this);
    QPushButton *later = new QPushButton("Later", this);
    QAction *formAction = new QAction(this);
    MouseRecorder *recorder = new MouseRecorder(this);
    QList<int> activated, clicked;
    // A value of -1 means the dialog was never opened or never returned.
    int dialogResult = -1, dialogCount = -1, childActions = 0;
    QString dialogRect, countRect;
};

// Runs a script against the window; returns its log.
QStringList RunScript(QWidget &window, const QString &script, int *exitCode = nullptr)
{
    // exitCode gets the code the probe recorded, or -1 when the script ended no program, as the
    // modal-loop cases expect even when it starts at 0.
    return RunScriptInProcess<ScriptProbe>(window, script, exitCode);
}

}

TEST(TestScript, SetsControlsAsTheUserWouldAndWorksInsideTheModalWindowItOpens)
{
    Form form;
    form.resize(400, 300);
    form.show();
    // The value is everything after the control's name, so the double space in "Hello  world"
    // survives. FormAction is tried before Open..., while it is still disabled, and the lines from
    // widgets to dismiss run inside the child dialog's loop.
    const QStringList log = RunScript(form, "# a comment\n"
                                      "set Name Hello  world\n"
                                      "set Check 1\n"
                                      "set Combo 2\n"
                                      "set Group 1\n"
                                      "action FormAction\n"
                                      "press Open...\n"
                                      "widgets\n"
                                      "set Count 7\n"
                                      "action ChildAction\n"
                                      "action Elsewhere\n"
                                      "dismiss\n"
                                      "where Name\n");
    EXPECT_EQ(form.name->text(), "Hello  world");
    EXPECT_TRUE(form.check->isChecked());
    EXPECT_EQ(form.combo->currentIndex(), 2);
    EXPECT_EQ(form.activated, QList<int>{2});
    EXPECT_EQ(form.group->ItemIndex(), 1);
    EXPECT_EQ(form.clicked, QList<int>{1});
    EXPECT_EQ(form.childActions, 1);
    EXPECT_EQ(form.dialogCount, 7);
    EXPECT_EQ(form.dialogResult, QDialog::Rejected) << "dismissed as by the close box";
    const QPoint at = form.name->mapToGlobal(QPoint(0, 0));
    // Lines that succeed log themselves unchanged. The action and widgets lines append a state or
    // a tab-separated report, and "where" appends the control's global position and size.
    EXPECT_EQ(log, QStringList({"set Name Hello  world", "set Check 1", "set Combo 2", "set Group 1",
                                "action FormAction disabled", "press Open...",
                                "dialog=Child\\ndialog\t" + form.dialogRect,
                                "Count\tQSpinBox\t1 1\t3\t" + form.countRect, "set Count 7",
                                "action ChildAction enabled", "action Elsewhere missing", "dismiss",
                                QString("where Name\t%1 %2 %3 %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(form.name->width())
                                    .arg(form.name->height())}));
}

TEST(TestScript, ALineAfterOneThatClosedAWindowWaitsUntilTheWindowsOpenerHasDoneWithIt)
{
    Form form;
    form.show();
    // Index 2 is the action line. It logs enabled only if it waited out the 100 ms loop that runs
    // after exec returns.
    const QStringList log = RunScript(form, "press Open...\ndismiss\naction FormAction\n");
    EXPECT_EQ(log.value(2), "action FormAction enabled") << "the line ran while the opener was still at work";
}

// Run in the test's own process, a script that ends inside a modal window's
// loop (a line failed there, or the last line left the window open) would
// hold the test for ever.
TEST(TestScript, RunInProcessAScriptEndingInsideAModalLoopClosesTheWindowAndFails)
{
    // The first case fails inside the dialog and ends with code 3. The second runs all its lines
    // but leaves the dialog open, so no code is set. Both must report the open window, and both
    // must leave no modal widget behind.
    const struct {
        const char *script;
        int exitCode;
    } cases[] = {{"press Open...\npress Nowhere\n", 3}, {"press Open...\nset Count 5\n", -1}};
    for (const auto &c : cases) {
        Form form;
        form.show();
        int exitCode = 0;
        // EXPECT_NONFATAL_FAILURE passes only when the call produces exactly one nonfatal failure
        // containing this text.
        EXPECT_NONFATAL_FAILURE(RunScript(form, c.script, &exitCode), "windows open, their loops waiting: Child");
        EXPECT_EQ(exitCode, c.exitCode) << c.script;
        EXPECT_EQ(form.dialogResult, QDialog::Rejected) << c.script;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.script;
    }
}

TEST(TestScript, ALineAfterAPostedOneFindsWhatThatOnePostedDone)
{
    // This is repeated because a line that did not wait for posted work could still pass on a
    // lucky run.
    for (int i = 0; i < 20; ++i) {
        Form form;
        form.show();
        const QStringList log = RunScript(form, "press Later\naction FormAction\n");
        EXPECT_EQ(log.value(1), "action FormAction enabled") << "run " << i;
    }
}

TEST(TestScript, WhatAPostedCallPostedIsAwaitedFromTheCallsReturnAndFailsAtTheBound)
{
    // A press whose call holds the window thread (a show played to its end)
    // for blockMs, then posts work that takes turns of the event loop, the
    // script's timer among them, for afterMs before it is done.
    const qint64 past = TTestScript::kHangMs + 1000;
    const struct {
        qint64 blockMs, afterMs;
        bool fails;
    } cases[] = {{past, 0, false}, {0, past, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blockMs);
        MovedClock clock;
        QWidget window;
        auto *show = new QPushButton("Show", &window);
        auto *done = new QAction(&window);
        done->setObjectName("Done");
        done->setEnabled(false);
        window.addAction(done);
        // Capturing by reference is valid because the window, c and the action outlive RunScript,
        // and the posted call runs within it.
        QObject::connect(show, &QPushButton::clicked, &window, [&] {
            MovedClock::shift += c.blockMs;
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    MovedClock::shift += c.afterMs;
                    // The nested loop gives the event loop turns, including the script's own
                    // timer, before done is enabled.
                    QEventLoop turns;
                    QTimer::singleShot(100, &turns, &QEventLoop::quit);
                    turns.exec();
                    done->setEnabled(true);
                },
                Qt::QueuedConnection);
        });
        window.show();
        int exitCode = -1;
        const QStringList log = RunScript(window, "press Show\naction Done\n", &exitCode);
        if (c.fails) {
            EXPECT_EQ(exitCode, 3);
            EXPECT_EQ(log.value(1).toStdString(), "press Show\tfailed: what its posted work posted was never handled");
        } else {
            EXPECT_EQ(exitCode, -1);
            EXPECT_EQ(log.value(1).toStdString(), "action Done enabled");
        }
    }
}

TEST(TestScript, AReportReachesItsLogWhole)
{
    // A reader that looks at the log while the program writes it, as a test's
    // shell does, finds every report complete: reports of many lines, each
    // larger than a page of the file.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Each widgets report is one dialog line plus one line per edit, so 121 lines. Twenty-five
    // reports make 3025 lines in the finished log.
    const int controls = 120;
    for (int i = 0; i < controls; ++i) {
        auto *edit = new QLineEdit(&window);
        edit->setObjectName(QString("AnEditWithALongNameToFillTheReport%1").arg(i));
        layout->addWidget(edit);
    }
    window.show();
    const int reports = 25;
    const QString file =
        TestEnv::WriteFile(TestEnv::MakeTempDir() + "/script.txt", QString("widgets\n").repeated(reports).toUtf8());
    std::atomic<bool> done{false};
    std::atomic<int> looks{0}, partial{0};
    std::thread reader([&] {
        while (!done) {
            QFile log(file + ".log");
            // The log may not exist yet, or may be empty, before the first report; such looks are
            // skipped and not counted.
            if (!log.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = log.readAll();
            if (text.isEmpty()) continue;
            ++looks;
            // A look counts as partial when it ends mid-line or holds a line count that is not a
            // whole number of reports.
            if (!text.endsWith('\n') || text.count('\n') % (controls + 1) != 0) ++partial;
        }
    });
    // The script reads its lines from file and writes its log beside it as file + ".log".
    ScriptProbe script(file, window);
    script.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Finished(); }, TestEnv::kHangMs));
    done = true;
    reader.join();
    EXPECT_EQ(partial, 0) << "of " << looks << " looks at the log";
    EXPECT_EQ(TestEnv::ReadFile(file + ".log").count('\n'), reports * (controls + 1));
}

TEST(TestScript, WidgetsListsTheNamedControlsWithStateAndValue)
{
    Form form;
    form.show();
    form.check->setChecked(true);
    form.group->SetItemIndex(2);
    const QStringList log = RunScript(form, "widgets\n");
    // Each expected line holds the name, class, state pair, value and geometry, separated by tabs.
    // The value depends on the kind of control: a check box gives 0 or 1, a combo box its index
    // and text, the radio group its index, and a button its text without the ampersand.
    const auto line = [](QWidget *w, const char *cls, const char *state, const QString &value) {
        return QString("%1\t%2\t%3\t%4\t%5 %6 %7 %8")
            .arg(w->objectName(), cls, state, value)
            .arg(w->x())
            .arg(w->y())
            .arg(w->width())
            .arg(w->height());
    };
    const QRect g = form.geometry();
    EXPECT_EQ(log, QStringList({QString("dialog=Form\t%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()),
                                line(form.name, "QLineEdit", "1 1", "old"), line(form.check, "QCheckBox", "1 1", "1"),
                                line(form.combo, "QComboBox", "1 1", "0 zero"), line(form.group, "TRadioGroup", "1 1", "2"),
                                line(form.disabled, "QLineEdit", "1 0", ""),
                                line(form.open, "QPushButton", "1 1", "Open...")}));
}

TEST(TestScript, KeysGoToTheFocusedControlWithTheirText)
{
    Form form;
    form.show();
    form.activateWindow();
    // Keys go to the focused control, which needs the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, TestEnv::kHangMs));
    form.name->setFocus();
    form.name->setText("abc");
    // From "abc": Ctrl+A selects all and Del clears it. Shift+Q, e and Space then type "Qe ". Left
    // only moves the cursor and Ins changes nothing, and each of the seven lines is logged.
    const QStringList log = RunScript(form, "key Ctrl+A\nkey Del\nkey Shift+Q\nkey e\nkey Space\nkey Left\nkey Ins\n");
    EXPECT_EQ(form.name->text(), "Qe ");
    EXPECT_EQ(log.size(), 7);
}

TEST(TestScript, ClicksAndDragsReachTheControlUnderThePointInItsOwnCoordinates)
{
    Form form;
    form.resize(400, 300);
    form.show();
    // Raising the recorder keeps it on top of the laid-out controls at the clicked points.
    form.recorder->raise();
    RunScript(form, "click 210 40\ndrag 205 35 245 75\nrightclick 203 34\n");
    QStringList expected{"press 10,10 1", "release 10,10 0", "press 5,5 1"};
    // The drag from 205,35 to 245,75 becomes a press at 5,5, eight moves at 5+40*i/8 (10,10 up to
    // 45,45) and a release at 45,45.
    for (int i = 1; i <= 8; ++i) expected << QString("move %1,%1 1").arg(5 + 40 * i / 8);
    expected << "release 45,45 0" << "menu 3,4";
    EXPECT_EQ(form.recorder->events, expected);
}

TEST(TestScript, SetChangesTheShownControlOfItsNameWhateverHiddenOnesFollowIt)
{
    // As a large strip's tiles outside its view: hidden, after the control.
    QWidget window;
    auto *field = new QLineEdit(&window);
    field->setObjectName("Field");
    // The hidden control with the same name comes after the shown one. set must pick the shown
    // control, not simply the first or last match.
    auto *shelf = new QWidget(&window);
    auto *hidden = new QLineEdit(shelf);
    hidden->setObjectName("Field");
    shelf->hide();
    window.show();
    const QStringList log = RunScript(window, "set Field typed\n");
    EXPECT_EQ(log, QStringList({"set Field typed"}));
    EXPECT_EQ(field->text(), "typed");
    EXPECT_EQ(hidden->text(), "");
}

TEST(TestScript, AFailingLineIsLoggedWithItsReasonAndEndsTheProgramWithCode3)
{
    const struct {
        const char *line, *reason;
    } cases[] = {
        {"frobnicate 1", "unknown command"},
        {"press Nowhere", "no such button"},
        {"set Missing 1", "no such control"},
        {"set Disabled x", "the control is hidden or disabled"},
        {"set Check 2", "0 or 1 expected"},
        {"set Combo 3", "no such item"},
        {"set Group x", "no such item"},
        {"set OpenButton 1", "a QPushButton cannot be set"},
        {"dismiss", "no modal window is open"},
        {"where Nothing", "no such control"},
        {"key Hyper+Q", "no such key"},
        {"click 5", "2 numbers expected"},
        {"drag 1 2 3", "4 numbers expected"},
        {"answer Yes", "boxes are answered only with PICTAVIO_MSGBOX_LOG set"},
        {"await /nonexistent/file 50", "the file did not come within 50 ms"},
    };
    for (const auto &c : cases) {
        Form form;
        form.show();
        int exitCode = -1;
        // Each bad line sits between "wait 1" and "set Name after". The log must therefore hold
        // exactly two entries, and the name must stay "old".
        const QStringList log = RunScript(form, QString("wait 1\n%1\nset Name after\n").arg(c.line), &exitCode);
        EXPECT_EQ(exitCode, 3) << c.line;
        EXPECT_EQ(log, QStringList({"wait 1", QString("%1\tfailed: %2").arg(c.line, c.reason)})) << c.line;
        EXPECT_EQ(form.name->text(), "old") << c.line << ": no line runs after a failed one";
    }
}

TEST(TestScript, QuietAndAwaitWaitForTheProgramAndTheFile)
{
    struct BusyProbe : ScriptProbe {
        using ScriptProbe::ScriptProbe;
        int polls = 0;

    protected:
        // Returns true on the first four calls, so "quiet" has to poll at least five times before
        // it treats the program as idle.
        bool Busy() override { return ++polls < 5; }
    };
    QWidget window;
    // The files' folder holds blanks, as a checkout under "My Projects" does:
    // each hook takes the whole path, and only a last word that is a number
    // is a time-out.
    const QString dir = TestEnv::MakeTempDir() + "/My Pictures";
    ASSERT_TRUE(QDir().mkpath(dir));
    // "now" is not a number, so it stays part of the path. 20000 is a number, so it is the
    // time-out for the go file. The screenshot path keeps its blank.
    const QString lines = QString("quiet 50\nawait %1/go 20000\nawait %1/ready now\nscreenshot %1/shot 1.png\n").arg(dir);
    const QString file = TestEnv::WriteFile(dir + "/script.txt", lines.toUtf8());
    BusyProbe script(file, window);
    script.Start();
    // The files appear 300 ms after start, so both awaits have to wait for them.
    QTimer::singleShot(300, [&] {
        TestEnv::WriteFile(dir + "/go", "x");
        TestEnv::WriteFile(dir + "/ready now", "x");
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Finished(); }, TestEnv::kHangMs));
    EXPECT_GE(script.polls, 5) << "quiet waited until the program was idle";
    EXPECT_EQ(script.ExitCode, -1);
    // A run with no failures logs every line exactly as written.
    EXPECT_EQ(TestEnv::ReadFile(file + ".log"), lines.toUtf8());
    EXPECT_FALSE(QImage(dir + "/shot 1.png").isNull());
    // The exact listing shows that the screenshot wrote one file under the full blank-containing
    // name and nothing else.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), QStringList({"go", "ready now", "script.txt", "script.txt.log", "shot 1.png"}));
}

TEST(BoxLog, WritesEachBoxOnOneLineAndAnswersItsDefaultOrTheQueuedAnswer)
{
    const QString file = TestEnv::MakeTempDir() + "/boxes.log";
    TLoggingPromptService log(file);
    QStringList misfits;
    log.OnMisfit = [&](const QString &reason) { misfits << reason; };
    // Every box has the same caption, a two-line text with \r\n, and an offered value, so all log
    // lines share one tail.
    const auto box = [](PromptKind kind, TMsgDlgButtons buttons, TMsgDlgBtn def) {
        PromptRequest r;
        r.Kind = kind;
        r.Caption = "Cap";
        r.Text = "Line one\r\nLine two";
        r.Buttons = buttons;
        r.DefaultButton = def;
        r.Value = "offered";
        return r;
    };
    const struct {
        PromptRequest request;
        const char *queued; // nullptr: none
        int result;
        const char *value;
        const char *files;
    } cases[] = {
        {box(PromptKind::Message, mbYesNoCancel, mbNo), nullptr, mrNo, "", ""},
        {box(PromptKind::Message, mbYesNoCancel, mbNo), "&yes", mrYes, "", ""},
        {box(PromptKind::Message, mbYesNoCancel | Btn(mbNoToAll), mbNo), "No to All", mrNoToAll, "", ""},
        {box(PromptKind::Message, mbYesNo, mbYes), "Cancel", mrYes, "", ""},  // no such button: default, misfit
        {box(PromptKind::Message, Btn(mbOK), mbOK), "file /x", mrOk, "", ""}, // a file for a box: misfit
        {box(PromptKind::Input, mbOKCancel, mbOK), nullptr, mrOk, "offered", ""},
        {box(PromptKind::Input, mbOKCancel, mbOK), "typed text", mrOk, "typed text", ""},
        {box(PromptKind::Input, mbOKCancel, mbOK), "Cancel", mrCancel, "offered", ""},
        {box(PromptKind::OpenFile, 0, mbOK), nullptr, mrCancel, "", ""},
        {box(PromptKind::OpenFiles, 0, mbOK), "file /a b.jpg\t/c.jpg", mrOk, "", "/a b.jpg|/c.jpg"},
        {box(PromptKind::OpenFile, 0, mbOK), "file /My Pictures/a b.jpg", mrOk, "", "/My Pictures/a b.jpg"},
        {box(PromptKind::Folder, 0, mbOK), "Cancel", mrCancel, "", ""},
        {box(PromptKind::Color, 0, mbOK), nullptr, mrCancel, "", ""},
    };
    for (const auto &c : cases) {
        if (c.queued) log.Queue(c.queued);
        const PromptAnswer a = log.Ask(c.request);
        EXPECT_EQ(a.Result, c.result) << (c.queued ? c.queued : "-");
        if (c.request.Kind == PromptKind::Input) {
            EXPECT_EQ(a.Value, c.value);
        }
        EXPECT_EQ(a.Files.join('|'), c.files);
    }
    // Each Ask consumes one queued answer, so nothing is left over.
    EXPECT_EQ(log.Queued(), 0u);
    EXPECT_EQ(misfits, QStringList({"the box has no button \"Cancel\"", "a file answers no message box"}));
    // The \r\n in the text is written as a literal \n, keeping one box per line. The kinds follow
    // in order: five messages, three inputs, then open, open-files, open, folder and colour.
    const QString line = "Cap|Line one\\nLine two\n";
    EXPECT_EQ(TestEnv::ReadFile(file), QString("message|" + line).repeated(5) + QString("input|" + line).repeated(3) +
                                           "open|" + line + "open-files|" + line + "open|" + line + "folder|" + line +
                                           "colour|" + line);
}

TEST(BoxLog, AnswersTheFileDialogsWithTheTestsPathsOrCancels)
{
    const QString file = TestEnv::MakeTempDir() + "/boxes.log";
    TLoggingPromptService log(file);
    const struct {
        PromptKind kind;
        const char *variable;
    } cases[] = {{PromptKind::OpenFile, "PICTAVIO_OPEN_FILE"},
                 {PromptKind::SaveFile, "PICTAVIO_SAVE_FILE"},
                 {PromptKind::Folder, "PICTAVIO_FOLDER"}};
    for (const auto &c : cases) {
        PromptRequest r;
        r.Kind = c.kind;
        qunsetenv(c.variable);
        // With the variable unset the dialog cancels; with it set, the answer is Ok with that path
        // as the only file.
        EXPECT_EQ(log.Ask(r).Result, mrCancel) << c.variable;
        qputenv(c.variable, "/tmp/chosen");
        const PromptAnswer a = log.Ask(r);
        qunsetenv(c.variable);
        EXPECT_EQ(a.Result, mrOk) << c.variable;
        EXPECT_EQ(a.Files, QStringList{"/tmp/chosen"}) << c.variable;
    }
    // Caption and text are empty here, so each of the six asks logs just its kind and two
    // separators.
    EXPECT_EQ(TestEnv::ReadFile(file), "open||\nopen||\nsave||\nsave||\nfolder||\nfolder||\n");
}
