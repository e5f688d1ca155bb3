// The replayer program on a real X server (run under xvfb-run), driven by
// its test hooks: the refusals at start, a show of sounds that ends by
// itself, the error box of an unplayable sound, the splash and the trace
// window on the screen, the printer-setup dialog over the show and the
// project's switch that hides it.
#include "platform/system/WaveFile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

namespace {

struct ReplayerRun {
    int exitCode = -1;
    bool finished = false;
    qint64 ms = 0;
    QStringList boxes; // "kind|caption|text"
    QStringList trace; // oldest first
};

void WriteWav(const QString &path, double seconds) { TestEnv::WriteFile(path, WaveFile::Tone(seconds, 523)); }

QString AudioShow(const QString &dir, const QStringList &files, const QString &settings = QString())
{
    QString text = "[Nodes]\r\nCount=" + QString::number(files.size()) + "\r\n\r\n";
    for (int i = 0; i < files.size(); ++i)
        text += QString("[Nodes%1]\r\nKind=13\r\nFilePath=\"%2\"\r\n\r\n").arg(i).arg(files[i]);
    text += "[Settings]\r\nVersion=3\r\n" + settings;
    return TestEnv::WriteFile(dir + "/AUTOSHOW.QVP", text.toUtf8());
}

QStringList Lines(const QString &file)
{
    QString text = QString::fromUtf8(TestEnv::ReadFile(file));
    QStringList lines = text.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Starts the replayer with the hooks pointing into dir and waits for it.
ReplayerRun StartReplayer(const QString &dir, const QStringList &args, const QString &script = QString(),
                  const QString &programDir = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("PICTAVIO_AUDIO_SINK", "fakesink sync=true");
    env.insert("PICTAVIO_MSGBOX_LOG", dir + "/boxes.log");
    env.insert("PICTAVIO_TRACE_FILE", dir + "/trace.log");
    if (!programDir.isEmpty()) env.insert("PICTAVIO_PROGRAM_DIR", programDir);
    env.insert("PICTAVIO_PRINT_PDF", dir + "/print.pdf");
    if (!script.isEmpty()) env.insert("PICTAVIO_TEST_SCRIPT", TestEnv::WriteFile(dir + "/script.txt", script.toUtf8()));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(PV_START_PATH, args);
    ReplayerRun r;
    r.finished = p.waitForFinished(90000);
    r.ms = t.elapsed();
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitCode();
    r.boxes = Lines(dir + "/boxes.log");
    r.trace = Lines(dir + "/trace.log");
    return r;
}

TEST(StartOnXvfb, RefusesAMissingProjectNoProjectAndAShowWithoutSlides)
{
    const QString dir = TestEnv::MakeTempDir();
    ReplayerRun r = StartReplayer(dir, {"/nonexistent/x.QVP"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.boxes, QStringList{"message|Pictavio Replayer|The project file does not exist."});

    const QString empty = TestEnv::MakeTempDir();
    r = StartReplayer(empty, {}, QString(), empty);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_TRUE(r.boxes[0].endsWith("must be able to find a \"AUTOSHOW.QVP\" file in it's location.")) << r.boxes[0].toStdString();

    const QString zero = TestEnv::MakeTempDir();
    TestEnv::WriteFile(zero + "/zero.QVP", "[Nodes]\r\nCount=0\r\n");
    r = StartReplayer(zero, {"zero.QVP"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.boxes, QStringList{"message|Pictavio Replayer|The slide show has no slides.  Terminating program."});
}

TEST(StartOnXvfb, AShowOfSoundsPlaysEachToItsEndAndFinishesByItself)
{
    const QString dir = TestEnv::MakeTempDir();
    WriteWav(dir + "/one.wav", 1.0);
    WriteWav(dir + "/two.wav", 1.5);
    AudioShow(dir, {"one.wav", "two.wav"});
    // Relative to the working folder: media beside the project are found.
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"});
    ASSERT_TRUE(r.finished) << "the show did not end by itself";
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
    EXPECT_GE(r.ms, 2500); // both sounds really played, one after the other
    const QStringList expected{"StartPreload #0", "Setting Preloading = True", "ClearPreloading",
                               "StartPreload #1", "Setting Preloading = True", "ClearPreloading"};
    EXPECT_EQ(r.trace.mid(0, 6), expected);
}

TEST(StartOnXvfb, AnUnplayableSoundGivesOneBoxAndTheShowGoesOn)
{
    const QString dir = TestEnv::MakeTempDir();
    WriteWav(dir + "/last.wav", 0.5);
    AudioShow(dir, {"gone.wav", "alsogone.mp3", "last.wav"});
    const ReplayerRun r = StartReplayer(dir, {dir + "/AUTOSHOW.QVP", "55061ScKyibgi"});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.boxes.size(), 1) << r.boxes.join('\n').toStdString();
    EXPECT_TRUE(r.boxes[0].startsWith(
        "message|Pictavio Replayer|The replayer was unable to play the audio file \"gone.wav\". \\n("))
        << r.boxes[0].toStdString();
}

TEST(StartOnXvfb, TheSplashShowsAndCtrlTOpensTheTraceWindow)
{
    const QString dir = TestEnv::MakeTempDir();
    WriteWav(dir + "/one.wav", 1.0);
    AudioShow(dir, {"one.wav"});
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP"},
                                "wait 400\n"
                                "screenshot " + dir + "/splash.png\n"
                                "key Ctrl+T\n"
                                "wait 400\n"
                                "screenshot " + dir + "/trace.png\n");
    ASSERT_TRUE(r.finished);
    const QImage splash(dir + "/splash.png");
    ASSERT_FALSE(splash.isNull());
    // The built-in splash picture sits in the middle of the black screen.
    EXPECT_NE(splash.pixelColor(splash.width() / 2, splash.height() / 2 + 100), QColor(Qt::black));
    EXPECT_EQ(splash.pixelColor(5, 5), QColor(Qt::black));
    const QImage trace(dir + "/trace.png");
    ASSERT_FALSE(trace.isNull());
    EXPECT_NE(trace, splash); // the trace window came up over the show
    EXPECT_EQ(r.trace.first(), "StartPreload #0");
}

TEST(StartOnXvfb, PrintSetupOpensOverTheShowUnlessTheProjectDisablesPrinting)
{
    // The setup dialog is chosen from the menu, shown on the screen and
    // cancelled; the show then plays on to its end. With printing disabled
    // the item is gone and choosing it does nothing.
    for (const bool disabled : {false, true}) {
        const QString dir = TestEnv::MakeTempDir();
        WriteWav(dir + "/one.wav", 2.5);
        AudioShow(dir, {"one.wav"}, disabled ? "DisablePrint=1\r\n" : "");
        const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"},
                                            "wait 300\n"
                                            "screenshot " + dir + "/before.png\n"
                                            "menu PrintSetup1\n"
                                            "wait 700\n"
                                            "screenshot " + dir + "/setup.png\n"
                                            + QString(disabled ? "" : "key Escape\n") +
                                            "wait 300\n"
                                            "screenshot " + dir + "/after.png\n");
        ASSERT_TRUE(r.finished) << "the show did not end by itself";
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
        const QImage before(dir + "/before.png"), setup(dir + "/setup.png"), after(dir + "/after.png");
        ASSERT_FALSE(before.isNull());
        ASSERT_FALSE(setup.isNull());
        ASSERT_FALSE(after.isNull());
        EXPECT_EQ(after, before) << "the dialog was closed, or never opened";
        if (disabled)
            EXPECT_EQ(setup, before) << "nothing opened";
        else
            EXPECT_NE(setup.pixelColor(setup.width() / 2, setup.height() / 2),
                      before.pixelColor(before.width() / 2, before.height() / 2))
                << "the dialog covers the middle of the screen";
        EXPECT_FALSE(QFile::exists(dir + "/print.pdf")) << "setting up prints nothing";
    }
}

}
