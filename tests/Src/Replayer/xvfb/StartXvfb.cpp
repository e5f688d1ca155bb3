// The replayer program on a real X server (run under xvfb-run), driven by
// its test hooks: the refusals at start, a show of sounds that ends by
// itself, the error box of an unplayable sound, the splash and the trace
// window on the screen, the printer-setup dialog over the show and the
// project's switch that hides it; and the sample show end to end: splash,
// the tune, image, menu and complex slides with their transitions, a link
// jump and its return, printing to PDF, saving, time-outs held while the
// print dialog is open, the outro and the exit code; picture slides placed
// on the screen in the project's frame colour and in the same place when
// shown again after an unload, damaged shows refused, a blend seen half way,
// keys and clicks during a slide's transitions (screen and input from
// outside: the program's script waits while a transition runs), transitions
// skipped with Transitions unchecked, and a run with Auto Advance turned on
// that leaves every file as it was.
#include "platform/system/WaveFile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <signal.h>
#include <functional>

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

// Starts the replayer with the hooks pointing into dir, without waiting.
void Launch(QProcess &p, const QString &dir, const QStringList &args, const QString &script = QString(),
            const QString &programDir = QString(), const QStringList &extraEnv = {}, bool errorsToFile = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("PICTAVIO_AUDIO_SINK", "fakesink sync=true");
    env.insert("PICTAVIO_MSGBOX_LOG", dir + "/boxes.log");
    env.insert("PICTAVIO_TRACE_FILE", dir + "/trace.log");
    if (!programDir.isEmpty()) env.insert("PICTAVIO_PROGRAM_DIR", programDir);
    env.insert("PICTAVIO_PRINT_PDF", dir + "/print.pdf");
    env.insert("PICTAVIO_SAVE_FILE", dir + "/s.jpg");
    for (const QString &var : extraEnv) env.insert(var.section('=', 0, 0), var.section('=', 1));
    if (!script.isEmpty()) env.insert("PICTAVIO_TEST_SCRIPT", TestEnv::WriteFile(dir + "/script.txt", script.toUtf8()));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    // Its errors into dir's errors.log for a test that reads them.
    if (errorsToFile) p.setStandardErrorFile(dir + "/errors.log");
    else p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(PV_START_PATH, args);
}

// Waits for a launched replayer and reads what its hooks wrote into dir.
ReplayerRun Collect(QProcess &p, const QString &dir, const QElapsedTimer &t)
{
    ReplayerRun r;
    r.finished = p.waitForFinished(TestEnv::kHangMs);
    r.ms = t.elapsed();
    if (!r.finished) {
        p.kill();
        p.waitForFinished(TestEnv::kHangMs);
    }
    r.exitCode = p.exitCode();
    r.boxes = Lines(dir + "/boxes.log");
    r.trace = Lines(dir + "/trace.log");
    return r;
}

// Starts the replayer with the hooks pointing into dir and waits for it.
ReplayerRun StartReplayer(const QString &dir, const QStringList &args, const QString &script = QString(),
                          const QString &programDir = QString())
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    Launch(p, dir, args, script, programDir);
    return Collect(p, dir, t);
}

// An X server of the test's own (one it may kill, or of another depth), on
// a display it picked itself; ended with the object.
struct OwnServer {
    QProcess server;
    QString display; // ":N", empty when it did not start
    explicit OwnServer(const QString &screen)
    {
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        if (!server.waitForStarted(TestEnv::kHangMs)) return;
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        while (!out.endsWith('\n') && waited.elapsed() < TestEnv::kHangMs && server.state() == QProcess::Running) {
            server.waitForReadyRead(100);
            out += server.readAllStandardOutput();
        }
        if (out.endsWith('\n')) display = ":" + QString(out.trimmed());
    }
    ~OwnServer()
    {
        server.terminate();
        server.waitForFinished(TestEnv::kHangMs);
    }
};

TEST(StartOnXvfb, RefusesAMissingProjectNoProjectAndAShowWithoutSlides)
{
    const QString dir = TestEnv::MakeTempDir();
    ReplayerRun r = StartReplayer(dir, {"/nonexistent/x.QVP"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.boxes, QStringList{"message|Pictavio Replayer|The project file does not exist."});
    // Whoever started it (the single-file stub, a script) learns that nothing
    // played.
    EXPECT_EQ(r.exitCode, 1);

    const QString empty = TestEnv::MakeTempDir();
    r = StartReplayer(empty, {}, QString(), empty);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_TRUE(r.boxes[0].endsWith("must be able to find a \"AUTOSHOW.QVP\" file in it's location.")) << r.boxes[0].toStdString();
    EXPECT_EQ(r.exitCode, 1);

    const QString zero = TestEnv::MakeTempDir();
    TestEnv::WriteFile(zero + "/zero.QVP", "[Nodes]\r\nCount=0\r\n");
    r = StartReplayer(zero, {"zero.QVP"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.boxes, QStringList{"message|Pictavio Replayer|The slide show has no slides.  Terminating program."});
    EXPECT_EQ(r.exitCode, 1);

    // A show whose slide list the file does not hold: in plain words.
    const QString claims = TestEnv::MakeTempDir();
    TestEnv::WriteFile(claims + "/huge.QVP", "[Nodes]\r\nCount=2000000000\r\n[Nodes0]\r\nKind=10\r\n");
    r = StartReplayer(claims, {"huge.QVP"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.boxes, QStringList{"message|Pictavio Replayer|The project file \"huge.QVP\" is damaged: it names "
                                   "2000000000 slides but holds only 2 sections."});
    EXPECT_EQ(r.exitCode, 1);
}

TEST(StartOnXvfb, RefusesAProjectTheEditorSavedInPlainWordsPlayingNothing)
{
    // The image slides only the editor's own projects hold (a published show
    // has each as a complex slide): alone, and behind slides the replayer
    // plays.
    const QByteArray image = "Kind=6\r\nFilePath=\"a.bmp\"\r\n";
    // Complex and template slides with the one object they need.
    const auto shownBy = [](const char *kind, int node) {
        return QByteArray(kind) + "ObjectCount=1\r\n\r\n[Nodes" + QByteArray::number(node) +
               " Object0]\r\nType=0\r\nParentIdx=-1\r\n";
    };
    const struct {
        const char *what;
        QList<QByteArray> nodes;
    } cases[] = {
        {"an image slide", {image}},
        {"a menu slide", {"Kind=4\r\n"}},
        {"a template slide", {shownBy("Kind=5\r\n", 0)}},
        {"image slides behind a complex slide and a sound",
         {shownBy("Kind=10\r\n", 0), "Kind=13\r\nFilePath=\"a.wav\"\r\n", image, image}},
    };
    for (const auto &c : cases) {
        const QString dir = TestEnv::MakeTempDir();
        QByteArray text = "[Nodes]\r\nCount=" + QByteArray::number(c.nodes.size()) + "\r\n\r\n";
        for (qsizetype i = 0; i < c.nodes.size(); ++i)
            text += "[Nodes" + QByteArray::number(i) + "]\r\n" + c.nodes[i] + "\r\n";
        TestEnv::WriteFile(dir + "/my show.QVP", text + "[Settings]\r\nVersion=3\r\n");
        const ReplayerRun r = StartReplayer(dir, {"my show.QVP", "55061ScKyibgi"});
        ASSERT_TRUE(r.finished) << c.what;
        EXPECT_EQ(r.boxes, QStringList{"message|Pictavio Replayer|\"my show.QVP\" is not a published show: publish it "
                                       "from the editor with Output."})
            << c.what;
        EXPECT_EQ(r.trace.filter("StartPreload"), QStringList()) << c.what << ": something was played";
        EXPECT_EQ(r.exitCode, 1) << c.what;
    }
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
                                "screenshot " + dir + "/splash.png\n"
                                "key Ctrl+T\n"
                                "where ListBox\n"
                                "screenshot " + dir + "/trace.png\n");
    ASSERT_TRUE(r.finished);
    const QImage splash(dir + "/splash.png");
    ASSERT_FALSE(splash.isNull());
    // The built-in splash picture sits in the middle of the black screen.
    EXPECT_NE(splash.pixelColor(splash.width() / 2, splash.height() / 2 + 100), QColor(Qt::black));
    EXPECT_EQ(splash.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(r.trace.mid(0, 3), (QStringList{"StartPreload #0", "Setting Preloading = True", "ClearPreloading"}));

    // The trace window's list on the screen, over the show: a light list
    // with a line of text for each of the three events so far.
    const QImage trace(dir + "/trace.png");
    ASSERT_FALSE(trace.isNull());
    QRect list;
    for (const QString &line : Lines(dir + "/script.txt.log"))
        if (line.startsWith("where ListBox\t")) {
            const QStringList n = line.section('\t', 1).split(' ');
            list = QRect(n.value(0).toInt(), n.value(1).toInt(), n.value(2).toInt(), n.value(3).toInt());
        }
    ASSERT_TRUE(list.width() > 100 && list.height() > 100) << "the list is there";
    ASSERT_TRUE(trace.rect().contains(list));
    const QRect inside = list.adjusted(4, 4, -4, -4);
    EXPECT_GT(qGray(trace.pixel(inside.bottomRight())), 200) << "below the lines the list is empty and light";
    int lines = 0;
    bool inText = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool ink = false;
        for (int x = inside.left(); x <= inside.right() && !ink; ++x) ink = qGray(trace.pixel(x, y)) < 110;
        if (ink && !inText) ++lines;
        inText = ink;
    }
    EXPECT_EQ(lines, 3) << "one line of text per event";
}

TEST(StartOnXvfb, PrintSetupOpensOverTheShowUnlessTheProjectDisablesPrinting)
{
    // The setup dialog is chosen from the menu, shown on the screen and
    // cancelled; the show then plays on to its end. With printing disabled
    // the item is gone and choosing it does nothing. The sound lasts long
    // enough for the script's steps on a busy machine: the show must still
    // be up for the last screenshot.
    for (const bool disabled : {false, true}) {
        const QString dir = TestEnv::MakeTempDir();
        WriteWav(dir + "/one.wav", 15.0);
        AudioShow(dir, {"one.wav"}, disabled ? "DisablePrint=1\r\n" : "");
        const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"},
                                            "quiet\n"
                                            "screenshot " + dir + "/before.png\n"
                                            "menu PrintSetup1\n"
                                            "screenshot " + dir + "/setup.png\n"
                                            + QString(disabled ? "" : "key Escape\n") +
                                            "quiet\n"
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

// The sample show, written by the developer's probe into dir.
QString DemoShow(const QString &dir)
{
    return TestEnv::RunTool("pvtool", {"demo-show", dir + "/show"}).trimmed();
}

QColor Middle(const QImage &shot) { return shot.pixelColor(shot.width() / 2, shot.height() / 2); }

// How far the printed picture reaches along the middle row and column of a
// page: its left, top, right and bottom edges as shares of the page.
QRectF PrintedArea(const QImage &page)
{
    const auto ink = [&](int x, int y) { return (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < page.width(); ++x)
        if (ink(x, page.height() / 2)) (left < 0 ? left : right) = x;
    for (int y = 0; y < page.height(); ++y)
        if (ink(page.width() / 2, y)) (top < 0 ? top : bottom) = y;
    return QRectF(double(left) / page.width(), double(top) / page.height(), double(right - left + 1) / page.width(),
                  double(bottom - top + 1) / page.height());
}

TEST(StartOnXvfb, TheSampleShowFromSplashToOutro)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString project = DemoShow(dir);
    ASSERT_TRUE(QFile::exists(project));
    // The menu's first thumbnail links to the harbour (slide 3).
    const ReplayerRun r = StartReplayer(dir, {project},
                                        "screenshot " + dir + "/splash.png\n"
                                        "click\n"
                                        "quiet 300\n"
                                        "key P\n"
                                        "screenshot " + dir + "/sunrise.png\n"
                                        "menu PrintMenuItem\n"
                                        "widgets\n"
                                        "key PageDown\n"
                                        "key Return\n"
                                        "quiet 300\n"
                                        "menu SaveSlideImageAsMenuItem\n"
                                        "key Right\n"
                                        "quiet 300\n"
                                        "screenshot " + dir + "/menu.png\n"
                                        "click 202 356\n"
                                        "quiet 300\n"
                                        "screenshot " + dir + "/harbour.png\n"
                                        "key Escape\n"
                                        "quiet 300\n"
                                        "screenshot " + dir + "/back.png\n"
                                        "key Right\n"
                                        "quiet 300\n"
                                        "key Right\n"
                                        "quiet 300\n"
                                        "screenshot " + dir + "/complex.png\n"
                                        "key Right\n"
                                        "quiet 300\n"
                                        "key Right\n"
                                        "quiet 300\n"
                                        "screenshot " + dir + "/outro.png\n");
    ASSERT_TRUE(r.finished) << "the outro did not end the show";
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.boxes.contains("save||")) << r.boxes.join('\n').toStdString();
    EXPECT_EQ(r.boxes.size(), 1) << r.boxes.join('\n').toStdString();
    EXPECT_LT(r.ms, 120000) << "the show hung";

    const QImage splash(dir + "/splash.png"), sunrise(dir + "/sunrise.png"), menu(dir + "/menu.png"),
        harbour(dir + "/harbour.png"), back(dir + "/back.png"), complex(dir + "/complex.png"), outro(dir + "/outro.png");
    for (const QImage *shot : {&splash, &sunrise, &menu, &harbour, &back, &complex, &outro}) ASSERT_FALSE(shot->isNull());
    EXPECT_NE(Middle(splash), QColor(Qt::black));
    EXPECT_EQ(splash.pixelColor(5, 5), QColor(Qt::black));
    // The sunrise's sky is warm, the harbour's blue.
    EXPECT_GT(sunrise.pixelColor(100, 50).red(), sunrise.pixelColor(100, 50).blue());
    EXPECT_GT(harbour.pixelColor(100, 50).blue(), harbour.pixelColor(100, 50).red());
    EXPECT_NE(menu, harbour);
    EXPECT_EQ(back.pixelColor(202, 356), menu.pixelColor(202, 356)) << "Escape returned to the menu";
    EXPECT_NE(complex, back);
    EXPECT_NE(Middle(outro), Middle(complex));

    // Printed at 40 %: a picture of the slide's shape, 0.4 of the page's
    // width, in the middle of the page.
    int rc = -1;
    RunProgram("pdftoppm", {"-r", "30", "-png", "-singlefile", dir + "/print.pdf", dir + "/page"}, &rc);
    ASSERT_EQ(rc, 0);
    const QImage page(dir + "/page.png");
    ASSERT_FALSE(page.isNull());
    const QRectF printed = PrintedArea(page);
    EXPECT_NEAR(printed.center().x(), 0.5, 0.02);
    EXPECT_NEAR(printed.center().y(), 0.5, 0.02);
    // The printable area is the page less its margins: 40 % of it is a little less than 40 % of the paper.
    EXPECT_GT(printed.width(), 0.33);
    EXPECT_LT(printed.width(), 0.41);
    EXPECT_NEAR(printed.height() * page.height() / (printed.width() * page.width()), 0.75, 0.03);
    const QRgb sky = page.pixel(int(printed.center().x() * page.width()), int((printed.top() + 0.02) * page.height()));
    EXPECT_GT(qRed(sky), qBlue(sky)) << "the sunrise was printed";

    // Saved as s.jpg: a 24-bit Windows bitmap of the slide's size.
    const QByteArray saved = TestEnv::ReadFile(dir + "/s.jpg");
    ASSERT_GE(saved.size(), 30);
    EXPECT_EQ(saved.left(2), "BM");
    const auto le = [&](int at, int bytes) {
        int v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v * 256 + uchar(saved[at + i]);
        return v;
    };
    EXPECT_EQ(le(18, 4), 1024);
    EXPECT_EQ(le(22, 4), 768);
    EXPECT_EQ(le(28, 2), 24);
}

TEST(StartOnXvfb, TimeOutsWaitWhileThePrintDialogIsOpenAndRunOnAfterCancel)
{
    // Without splash the sunrise comes first, for 8 s. The print dialog
    // stays open past its time-out and the slide stays; once cancelled, the
    // show moves on by itself.
    const QString dir = TestEnv::MakeTempDir();
    const QString project = DemoShow(dir);
    const ReplayerRun r = StartReplayer(dir, {project, "55061ScKyibgi"},
                                        "quiet 300\n"
                                        "menu PrintMenuItem\n"
                                        "widgets\n"
                                        // Time that must pass: the slide's 8 s are over
                                        // while the dialog holds it.
                                        "wait 9000\n"
                                        "screenshot " + dir + "/held.png\n"
                                        "key Escape\n"
                                        "quiet\n"
                                        "screenshot " + dir + "/moved.png\n"
                                        "quit\n");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/print.pdf"));
    const QImage held(dir + "/held.png"), moved(dir + "/moved.png");
    ASSERT_FALSE(held.isNull());
    ASSERT_FALSE(moved.isNull());
    EXPECT_GT(held.pixelColor(100, 50).red(), held.pixelColor(100, 50).blue()) << "still the sunrise";
    EXPECT_NE(Middle(held), QColor(Qt::black));
    EXPECT_NE(moved.pixelColor(100, 50), held.pixelColor(100, 50)) << "the menu slide came after the cancel";
    EXPECT_GE(r.trace.indexOf("StartPreload #3"), 0) << "the menu was shown and the next slide prepared";
}

}

namespace {

// A picture object on a slide's background, placed relative to it.
struct Piece {
    QString picture;
    QRect at;
    int group = 0, entry = 2;
};

struct Slide {
    QString picture; // beside the project; none: a slide without objects
    QSize frame;
    int group = 0, entry = 2; // the plain cut unless given
    int link = -1;            // the background links to this slide
    QSize box = {};           // the background object; the frame unless given
    QList<Piece> pieces = {}; // further objects on the background
};

// A show of picture slides, each a background picture (filling its frame
// unless given a box) with the pieces on it.
QString PictureShow(const QString &dir, const QList<Slide> &slides, const QString &settings = QString())
{
    QString text = "[Nodes]\r\nCount=" + QString::number(slides.size()) + "\r\n\r\n";
    for (int i = 0; i < slides.size(); ++i) {
        const Slide &s = slides[i];
        const QSize box = s.box.isEmpty() ? s.frame : s.box;
        const int objects = s.picture.isEmpty() ? 0 : 1 + s.pieces.size();
        text += QString("[Nodes%1]\r\nKind=10\r\nInheritFrameSize=0\r\nFrameWidth=%2\r\nFrameHeight=%3\r\nObjectCount=%4\r\n\r\n")
                    .arg(i)
                    .arg(s.frame.width())
                    .arg(s.frame.height())
                    .arg(objects);
        if (objects == 0) continue;
        text += QString("[Nodes%1 Object0]\r\nType=3\r\nLeft=0\r\nTop=0\r\nWidth=%2\r\nHeight=%3\r\nParentIdx=-1\r\n"
                        "NormPictPathName=\"%4\"\r\nWipeGroupIdx=%5\r\nWipeIdx=%6\r\nIsBackground=1\r\nSolid=1\r\nNodeRef=%7\r\n\r\n")
                    .arg(i)
                    .arg(box.width())
                    .arg(box.height())
                    .arg(s.picture)
                    .arg(s.group)
                    .arg(s.entry)
                    .arg(s.link);
        for (int j = 0; j < s.pieces.size(); ++j) {
            const Piece &p = s.pieces[j];
            text += QString("[Nodes%1 Object%2]\r\nType=3\r\nLeft=%3\r\nTop=%4\r\nWidth=%5\r\nHeight=%6\r\nParentIdx=0\r\n"
                            "NormPictPathName=\"%7\"\r\nWipeGroupIdx=%8\r\nWipeIdx=%9\r\nSolid=1\r\n\r\n")
                        .arg(i)
                        .arg(j + 1)
                        .arg(p.at.x())
                        .arg(p.at.y())
                        .arg(p.at.width())
                        .arg(p.at.height())
                        .arg(p.picture)
                        .arg(p.group)
                        .arg(p.entry);
        }
    }
    text += "[Settings]\r\nVersion=3\r\nUseClicks=1\r\n" + settings;
    return TestEnv::WriteFile(dir + "/AUTOSHOW.QVP", text.toUtf8());
}

QString Plain(const QString &dir, const QString &name, QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir + "/" + name;
    EXPECT_TRUE(img.save(path));
    return path;
}

bool Near(QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30; }

QStringList Wipes(const QStringList &trace)
{
    QStringList wipes;
    for (const QString &line : trace)
        if (line.startsWith("Wipe ")) wipes << line;
    return wipes;
}

}

TEST(StartOnXvfb, PictureSlidesAreCentredOrScrolledLinksJumpAndABrokenPictureShowsItsPlaceholder)
{
    const QString dir = TestEnv::MakeTempDir();
    Plain(dir, "red.bmp", {800, 600}, Qt::red);
    Plain(dir, "green.jpg", {1200, 900}, Qt::green);
    Plain(dir, "blue.jpg", {1024, 768}, Qt::blue);
    TestEnv::WriteFile(dir + "/broken.jpg", QByteArray(300, 'x'));
    PictureShow(dir, {{"red.bmp", {800, 600}, 0, 2, 2}, {"green.jpg", {1200, 900}}, {"blue.jpg", {1024, 768}},
                      {"broken.jpg", {1024, 768}}, {"gone.jpg", {1024, 768}}});
    const QString s = dir + "/";
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"},
                                        "quiet\nscreenshot " + s + "first.png\n"
                                        "click 500 400\nquiet\nscreenshot " + s + "jumped.png\n"
                                        "key Escape\nquiet\nscreenshot " + s + "returned.png\n"
                                        "key Right\nquiet\nscreenshot " + s + "large.png\n"
                                        "key PageDown\nquiet\nscreenshot " + s + "scrolled.png\n"
                                        "key Right\nquiet\nkey Right\nquiet\nscreenshot " + s + "broken.png\n"
                                        "key Right\nquiet\nscreenshot " + s + "gone.png\n"
                                        "key Right\nquiet\n");
    ASSERT_TRUE(r.finished) << "the show did not end";
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();

    const QImage first(s + "first.png");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixelColor(111, 83), QColor(Qt::black));
    EXPECT_TRUE(Near(first.pixelColor(112, 84), Qt::red));
    EXPECT_TRUE(Near(first.pixelColor(911, 683), Qt::red));
    EXPECT_EQ(first.pixelColor(912, 684), QColor(Qt::black));
    EXPECT_TRUE(Near(QImage(s + "jumped.png").pixelColor(512, 384), Qt::blue)) << "the link leads to slide 3";
    EXPECT_TRUE(Near(QImage(s + "returned.png").pixelColor(512, 384), Qt::red)) << "Escape returns";

    const QImage large(s + "large.png");
    EXPECT_TRUE(Near(large.pixelColor(0, 0), Qt::green)) << "a larger slide starts at the top-left corner";
    EXPECT_FALSE(Near(large.pixelColor(1020, 300), Qt::green)) << "with a vertical bar";
    EXPECT_FALSE(Near(large.pixelColor(300, 764), Qt::green)) << "and a horizontal one";
    EXPECT_NE(QImage(s + "scrolled.png"), large) << "Page Down scrolls";

    // The broken picture: its error on white, the slide still answers Right.
    const QImage broken(s + "broken.png");
    EXPECT_EQ(broken.pixelColor(1, 1), QColor(Qt::white));
    const QImage gone(s + "gone.png");
    EXPECT_EQ(gone.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_NE(gone, broken) << "each placeholder names its own trouble";
    bool traced = false;
    for (const QString &line : r.trace) traced = traced || line.startsWith("Slide # 3, object 0: ");
    EXPECT_TRUE(traced) << r.trace.join('\n').toStdString();
}

// A show reached through a link finds its pictures beside the file the link
// leads to or beside the link (a show moved to a store with a link left
// among its pictures), each where it is; one opened by its own name as ever.
TEST(StartOnXvfb, AShowOpenedThroughALinkFindsItsPicturesBesideTheLinkOrItsFile)
{
    const struct {
        const char *what;
        const char *opened;
        const char *red, *blue; // the folders of the two pictures
    } cases[] = {
        {"its own name", "store/AUTOSHOW.QVP", "store", "store"},
        {"a link, the pictures beside the show", "photos/trip.QVP", "store", "store"},
        {"a link, the pictures beside the link", "photos/trip.QVP", "photos", "photos"},
        {"a link, a picture in each place", "photos/trip.QVP", "photos", "store"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = TestEnv::MakeTempDir();
        QDir().mkpath(dir + "/store");
        QDir().mkpath(dir + "/photos");
        Plain(dir + "/" + c.red, "red.bmp", {1024, 768}, Qt::red);
        Plain(dir + "/" + c.blue, "blue.jpg", {1024, 768}, Qt::blue);
        PictureShow(dir + "/store", {{"red.bmp", {1024, 768}}, {"blue.jpg", {1024, 768}}});
        ASSERT_TRUE(QFile::link("../store/AUTOSHOW.QVP", dir + "/photos/trip.QVP"));
        const QString s = dir + "/";
        const ReplayerRun r = StartReplayer(dir, {c.opened, "55061ScKyibgi"},
                                            "quiet\nscreenshot " + s + "first.png\n"
                                            "key Right\nquiet\nscreenshot " + s + "second.png\n"
                                            "key Right\nquiet\n");
        ASSERT_TRUE(r.finished) << "the show did not end";
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
        EXPECT_EQ(r.trace.filter(QRegularExpression("^Slide # \\d+, object")), QStringList()) << "a picture was missing";
        EXPECT_TRUE(Near(QImage(s + "first.png").pixelColor(512, 384), Qt::red));
        EXPECT_TRUE(Near(QImage(s + "second.png").pixelColor(512, 384), Qt::blue));
    }
}

// A menu of more thumbnails than its slide holds (a slide is at most a few
// screens high; the publishing step lets the grid run on beyond it): those on
// the slide appear, each with its transition, scroll into view and jump to
// their slides; those beyond it never show, and are neither read nor shown
// with a transition.
TEST(StartOnXvfb, AMenuShowsTheThumbnailsOnItsSlideAndLeavesThoseBeyondItUnread)
{
    const QString dir = TestEnv::MakeTempDir();
    Plain(dir, "red.jpg", {150, 150}, Qt::red);
    Plain(dir, "green.jpg", {640, 480}, Qt::green);
    // Three 150-pixel thumbnails a row, 200 apart, on a slide of 600 x 1000:
    // the rows at the tops 20 to 820 lie on it, those from 1020 on beyond.
    constexpr int kRows = 12, kOnSlide = 5 * 3;
    QString text = QString("[Nodes]\r\nCount=2\r\n\r\n"
                           "[Nodes0]\r\nKind=10\r\nInheritFrameSize=0\r\nFrameWidth=600\r\nFrameHeight=1000\r\n"
                           "ObjectCount=%1\r\n\r\n"
                           "[Nodes0 Object0]\r\nType=3\r\nWidth=600\r\nHeight=1000\r\nIsBackground=1\r\nSolid=1\r\n"
                           "WipeGroupIdx=0\r\nWipeIdx=2\r\n\r\n"
                           "[Nodes0 Object1]\r\nType=1\r\nWidth=600\r\nHeight=1000\r\nParentIdx=0\r\n\r\n")
                       .arg(2 + kRows * 3);
    for (int t = 0; t < kRows * 3; ++t)
        text += QString("[Nodes0 Object%1]\r\nType=3\r\nLeft=%2\r\nTop=%3\r\nWidth=150\r\nHeight=150\r\nParentIdx=1\r\n"
                        "WipeGroupIdx=44\r\nWipeIdx=4\r\nNodeRef=1\r\nNormPictPathName=\"%4\"\r\n\r\n")
                    .arg(t + 2)
                    .arg(25 + 200 * (t % 3))
                    .arg(20 + 200 * (t / 3))
                    // Those beyond the slide name no picture there is: read, each would be a placeholder.
                    .arg(t < kOnSlide ? "red.jpg" : "gone.jpg");
    text += "[Nodes1]\r\nKind=10\r\nInheritFrameSize=0\r\nFrameWidth=640\r\nFrameHeight=480\r\nObjectCount=1\r\n\r\n"
            "[Nodes1 Object0]\r\nType=3\r\nWidth=640\r\nHeight=480\r\nIsBackground=1\r\nNormPictPathName=\"green.jpg\"\r\n"
            "WipeGroupIdx=0\r\nWipeIdx=2\r\n\r\n"
            "[Settings]\r\nVersion=3\r\nUseClicks=1\r\n";
    TestEnv::WriteFile(dir + "/AUTOSHOW.QVP", text.toUtf8());
    const QString s = dir + "/";
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"},
                                        "quiet\nscreenshot " + s + "top.png\n"
                                        "key PageDown\nquiet\nkey PageDown\nquiet\nscreenshot " + s + "bottom.png\n"
                                        "click 512 300\nquiet\nscreenshot " + s + "jumped.png\nquit\n");
    ASSERT_TRUE(r.finished) << "the show did not end";
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
    for (const QString &line : r.trace) EXPECT_FALSE(line.startsWith("Slide # 0, object")) << line.toStdString();
    // The thumbnails' wipe, once for each on the slide (the slides' own:
    // none).
    EXPECT_EQ(Wipes(r.trace).filter("Wipe 1605").size(), kOnSlide) << r.trace.join('\n').toStdString();

    // The slide is taller than the screen: at its top-left corner, centred
    // across with a bar at the right.
    const QImage top(s + "top.png"), bottom(s + "bottom.png");
    ASSERT_FALSE(top.isNull());
    ASSERT_FALSE(bottom.isNull());
    int left = 0;
    while (left < top.width() && top.pixelColor(left, 95) == QColor(Qt::black)) ++left;
    ASSERT_LT(left, top.width()) << "a thumbnail on the first row";
    EXPECT_TRUE(Near(top.pixelColor(left + 75, 95), Qt::red));
    EXPECT_TRUE(Near(top.pixelColor(left + 75 + 200, 95), Qt::red));
    EXPECT_TRUE(Near(top.pixelColor(left + 75 + 400, 95), Qt::red));
    // Scrolled to its end: its last row on the slide, and nothing below the
    // slide's edge.
    int row = bottom.height() - 1;
    while (row > 0 && bottom.pixelColor(left + 75, row) == QColor(Qt::black)) --row;
    EXPECT_TRUE(Near(bottom.pixelColor(left + 75, row), Qt::red));
    EXPECT_NE(bottom, top) << "Page Down scrolls";
    EXPECT_TRUE(Near(QImage(s + "jumped.png").pixelColor(512, 384), Qt::green)) << "a thumbnail leads to its slide";
}

TEST(StartOnXvfb, SlidesTimeOutByThemselvesAndSlidesLeftLongerThan3sAreUnloaded)
{
    const QString dir = TestEnv::MakeTempDir();
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QList<Slide> slides;
    for (int i = 0; i < colours.size(); ++i) {
        Plain(dir, QString("s%1.bmp").arg(i), {320, 240}, colours[i]);
        slides << Slide{QString("s%1.bmp").arg(i), {320, 240}};
    }
    PictureShow(dir, slides, "UseTimeOut=1\r\nTimeOutSecs=2\r\n");
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"});
    ASSERT_TRUE(r.finished) << "the show did not end by itself";
    EXPECT_GE(r.ms, 8000);
    EXPECT_LT(r.ms, 30000);
    const QString unload = "TQVPlayer.Cleanup: Setting Preloading = False for slide # 0";
    const int unloaded = r.trace.indexOf(unload);
    ASSERT_GE(unloaded, 0) << r.trace.join('\n').toStdString();
    // Slide 0 is unloaded while slide 2 shows, before the last slide appears.
    EXPECT_LT(unloaded, r.trace.lastIndexOf(QRegularExpression("Wipe [0-9]+")));
}

TEST(StartOnXvfb, ASlideShownAgainAfterItsUnloadSitsWhereItDidTheFirstTime)
{
    // An 800 x 600 background with a piece at 10, 10 on a 1024 x 768 frame:
    // centred the first time, and again after Right, Right, the unload of
    // the first slide and Left, Left.
    const QString dir = TestEnv::MakeTempDir();
    Plain(dir, "red.bmp", {800, 600}, Qt::red);
    Plain(dir, "green.bmp", {200, 150}, Qt::green);
    Plain(dir, "blue.bmp", {1024, 768}, Qt::blue);
    Plain(dir, "yellow.bmp", {1024, 768}, Qt::yellow);
    PictureShow(dir, {{"red.bmp", {1024, 768}, 0, 2, -1, {800, 600}, {{"green.bmp", {10, 10, 200, 150}}}},
                      {"blue.bmp", {1024, 768}},
                      {"yellow.bmp", {1024, 768}}});
    const QString s = dir + "/";
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"},
                                        "quiet\nscreenshot " + s + "first.png\n"
                                        "key Right\nquiet\nkey Right\nquiet\n"
                                        "traced TQVPlayer.Cleanup: Setting Preloading = False for slide # 0\nquiet\n"
                                        "key Left\nquiet\nkey Left\nquiet\nscreenshot " + s + "again.png\nquit\n");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
    const int unloaded = r.trace.indexOf("TQVPlayer.Cleanup: Setting Preloading = False for slide # 0");
    ASSERT_GE(unloaded, 0) << r.trace.join('\n').toStdString();
    ASSERT_GT(r.trace.lastIndexOf("StartPreload #0"), unloaded) << "the first slide was prepared again";

    for (const char *name : {"first.png", "again.png"}) {
        SCOPED_TRACE(name);
        const QImage shot(s + name);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.pixelColor(111, 83), QColor(Qt::black));
        EXPECT_TRUE(Near(shot.pixelColor(112, 84), Qt::red)) << "the background's top-left";
        EXPECT_TRUE(Near(shot.pixelColor(911, 683), Qt::red));
        EXPECT_TRUE(Near(shot.pixelColor(121, 93), Qt::red));
        EXPECT_TRUE(Near(shot.pixelColor(122, 94), Qt::green)) << "the piece's top-left";
        EXPECT_TRUE(Near(shot.pixelColor(321, 243), Qt::green));
        EXPECT_TRUE(Near(shot.pixelColor(322, 244), Qt::red));
    }
    EXPECT_TRUE(QImage(s + "again.png") == QImage(s + "first.png"));
}

TEST(StartOnXvfb, OnA256ColourDisplayItSaysWhyAndEndsWithOne)
{
    // A real X display of 8 bits per pixel shows its colours through a colour
    // table, on which nothing of the show could be drawn: said in a box (and
    // on the terminal, where the box itself stays black), and 1, where a
    // black screen and 0 told the single-file stub that the show played.
    const OwnServer server("1024x768x8");
    ASSERT_FALSE(server.display.isEmpty()) << "the 8-bit X server did not start";
    // A slide that ends the show by itself after a second.
    const QString dir = TestEnv::MakeTempDir();
    Plain(dir, "red.bmp", {800, 600}, Qt::red);
    PictureShow(dir, {{"red.bmp", {800, 600}}}, "UseTimeOut=1\r\nTimeOutSecs=1\r\n");
    QProcess p;
    QElapsedTimer t;
    t.start();
    Launch(p, dir, {"AUTOSHOW.QVP", "55061ScKyibgi"}, QString(), QString(), {"DISPLAY=" + server.display});
    const ReplayerRun r = Collect(p, dir, t);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_TRUE(r.boxes[0].startsWith("message|Pictavio Replayer|From Pictavio Replayer\\n\\nYour display shows "
                                      "its colors through a color table"))
        << r.boxes[0].toStdString();
    EXPECT_EQ(r.trace.filter("StartPreload"), QStringList()) << "something was played";
    EXPECT_EQ(r.exitCode, 1);
}

TEST(StartOnXvfb, ADamagedShowIsRefusedInPlainWordsPlayingNothing)
{
    // Slides that cannot be shown (a complex slide without objects, alone,
    // between two that could be, or a sound slide whose kind was damaged into
    // a complex slide's) and slide counts that are no number: one box in the
    // user's words, nothing played, and 1 for whoever started the show (the
    // single-file stub passes it on).
    const QString dir = TestEnv::MakeTempDir();
    Plain(dir, "red.bmp", {1024, 768}, Qt::red);
    Plain(dir, "blue.bmp", {1024, 768}, Qt::blue);
    const QString between = QString::fromUtf8(TestEnv::ReadFile(
        PictureShow(dir, {{"red.bmp", {1024, 768}}, {"", {1024, 768}}, {"blue.bmp", {1024, 768}}})));
    const QString damaged = "The project file \"AUTOSHOW.QVP\" is damaged: ";
    const QString settings = "[Settings]\r\nVersion=3\r\n";
    const struct {
        const char *what;
        QString text;
        QString reason;
    } cases[] = {
        {"an empty slide between two", between, "slide 2 is a complex slide without objects."},
        {"an empty slide alone", "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=10\r\nObjectCount=0\r\n" + settings,
         "slide 1 is a complex slide without objects."},
        {"a sound slide's kind damaged",
         "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=10\r\nFilePath=\"tune.wav\"\r\n" + settings,
         "slide 1 is a complex slide without objects."},
        {"letters for the count", "[Nodes]\r\nCount=abc\r\n[Nodes0]\r\nKind=13\r\n" + settings,
         "the number of its slides, \"abc\", is not a whole number of 0 or more."},
        {"no count", "[Nodes]\r\nCount=\r\n[Nodes0]\r\nKind=13\r\n" + settings,
         "the number of its slides, \"\", is not a whole number of 0 or more."},
        {"a count below 0", "[Nodes]\r\nCount=-1\r\n[Nodes0]\r\nKind=13\r\n" + settings,
         "the number of its slides, \"-1\", is not a whole number of 0 or more."},
        {"a count past the largest", "[Nodes]\r\nCount=2147483648\r\n[Nodes0]\r\nKind=13\r\n" + settings,
         "the number of its slides, \"2147483648\", is not a whole number of 0 or more."},
        // Slides beyond the count (none named at all, or fewer than held).
        {"no count line", "[Nodes]\r\n[Nodes0]\r\nKind=13\r\n[Nodes1]\r\nKind=13\r\n" + settings,
         "it names no slides but holds the section [Nodes0]."},
        {"a count short of the slides", "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=13\r\n[Nodes1]\r\nKind=13\r\n" + settings,
         "it names 1 slide but holds the section [Nodes1]."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::WriteFile(dir + "/AUTOSHOW.QVP", c.text.toUtf8());
        QFile::remove(dir + "/boxes.log");
        QFile::remove(dir + "/trace.log");
        const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.boxes, QStringList{"message|Pictavio Replayer|" + damaged + c.reason});
        EXPECT_EQ(r.trace.filter("StartPreload"), QStringList()) << "something was played";
        EXPECT_EQ(r.exitCode, 1);
    }
}

TEST(StartOnXvfb, EveryWayOutWhileASlideIsPreparedEndsWithoutAFault)
{
    // The display's end (a logout) and the signals that ask it to end come
    // while the next slide's preparation runs in its thread: the thread ends
    // before anything of the program goes, the show ends without a crash or a
    // sanitizer report, with 1 for the display and by the signal for the
    // signals (which the single-file stub reports).
    const QString dir = TestEnv::MakeTempDir();
    QImage big(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QList<Slide> slides;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(big.save(dir + QString("/big%1.jpg").arg(i)));
        slides << Slide{QString("big%1.jpg").arg(i), {1024, 768}};
    }
    PictureShow(dir, slides);
    const struct {
        const char *way;
        int signal; // 0: the X server killed
    } ways[] = {{"display", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        OwnServer server("1024x768x24");
        ASSERT_FALSE(server.display.isEmpty()) << "no X server";
        QFile::remove(dir + "/trace.log");
        QProcess p;
        QElapsedTimer t;
        t.start();
        Launch(p, dir, {"AUTOSHOW.QVP", "55061ScKyibgi"}, QString(), QString(), {"DISPLAY=" + server.display}, true);
        ASSERT_TRUE(p.waitForStarted(TestEnv::kHangMs));
        QStringList trace;
        while (!trace.contains("StartPreload #1") && p.state() == QProcess::Running && t.elapsed() < TestEnv::kHangMs) {
            p.waitForFinished(50);
            trace = Lines(dir + "/trace.log");
        }
        if (!trace.contains("StartPreload #1")) {
            p.kill();
            p.waitForFinished(TestEnv::kHangMs);
            FAIL() << "the second slide's preparation did not start: " << trace.join('\n').toStdString();
        }
        if (w.signal) ::kill(pid_t(p.processId()), w.signal);
        else server.server.kill();
        ASSERT_TRUE(p.waitForFinished(TestEnv::kHangMs)) << "it did not end";
        const QString errors = QString::fromLocal8Bit(TestEnv::ReadFile(dir + "/errors.log"));
        EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
        if (w.signal) {
            // A crash would have brought a report above.
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "not ended by the signal";
        } else {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1);
        }
    }
}

TEST(StartOnXvfb, TheSameRandSeedChoosesTheSameRandomWipes)
{
    const QString dir = TestEnv::MakeTempDir();
    QList<Slide> slides;
    for (int i = 0; i < 4; ++i) {
        Plain(dir, QString("s%1.bmp").arg(i), {200, 150}, QColor::fromHsv(i * 80, 200, 200));
        slides << Slide{QString("s%1.bmp").arg(i), {200, 150}, 1, 0};
    }
    PictureShow(dir, slides, "RandSeed=12345\r\nUseTimeOut=1\r\nTimeOutSecs=1\r\n");
    const QByteArray before = TestEnv::ReadFile(dir + "/AUTOSHOW.QVP");
    const ReplayerRun one = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"}, "key Ctrl+T\n");
    QFile::remove(dir + "/trace.log");
    const ReplayerRun two = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"});
    ASSERT_TRUE(one.finished && two.finished);
    EXPECT_EQ(Wipes(one.trace).size(), 4) << one.trace.join('\n').toStdString();
    EXPECT_EQ(Wipes(one.trace), Wipes(two.trace));
    EXPECT_EQ(TestEnv::ReadFile(dir + "/AUTOSHOW.QVP"), before) << "playing never writes the project";
}

TEST(StartOnXvfb, ASoundWaitsForItsSlideAndTheSlidesTimeCountsFromTheSoundsStart)
{
    // An audio node, then slide A and slide B with 2 s time-outs: the sound
    // is held until A shows, the start correction is traced after A appears,
    // and A lasts its 2 s from the sound's start.
    const QString dir = TestEnv::MakeTempDir();
    WriteWav(dir + "/tune.wav", 5.0);
    Plain(dir, "a.bmp", {320, 240}, Qt::red);
    Plain(dir, "b.bmp", {320, 240}, Qt::blue);
    PictureShow(dir, {{"a.bmp", {320, 240}}, {"b.bmp", {320, 240}}}, "UseTimeOut=1\r\nTimeOutSecs=2\r\n");
    // The audio node goes first: node sections are renumbered with it in front.
    QString text = QString::fromUtf8(TestEnv::ReadFile(dir + "/AUTOSHOW.QVP"));
    text.replace("[Nodes1", "[Nodes2").replace("[Nodes0", "[Nodes1").replace("Count=2", "Count=3");
    text.replace("[Nodes]\r\nCount=3\r\n\r\n", "[Nodes]\r\nCount=3\r\n\r\n[Nodes0]\r\nKind=13\r\nFilePath=\"tune.wav\"\r\n\r\n");
    TestEnv::WriteFile(dir + "/AUTOSHOW.QVP", text.toUtf8());
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"});
    ASSERT_TRUE(r.finished) << "the show did not end by itself";
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
    const int correction = r.trace.indexOf(QRegularExpression("Subtracting [0-9]+ millisecs to start audio"));
    const QStringList wipes = Wipes(r.trace);
    ASSERT_GE(correction, 0) << r.trace.join('\n').toStdString();
    ASSERT_EQ(wipes.size(), 2) << r.trace.join('\n').toStdString();
    EXPECT_GT(correction, r.trace.indexOf(wipes[0])) << "the sound starts once slide A shows";
    EXPECT_LT(correction, r.trace.lastIndexOf(wipes[1])) << "and before slide B";
    EXPECT_GE(r.ms, 4000) << "two slides of 2 s each";
}

namespace {

// The screen as the X server has it, taken from outside: the replayer's own
// script waits while a transition runs.
QImage GrabScreen(const QString &file)
{
    int rc = -1;
    const QString out = RunProgram("import", {"-window", "root", file}, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return QImage(file);
}

// Milliseconds on since until the trace holds n wipes (or the program ended).
qint64 WhenTraced(const QString &dir, int n, const QProcess &p, const QElapsedTimer &since)
{
    while (Wipes(Lines(dir + "/trace.log")).size() < n && p.state() != QProcess::NotRunning &&
           since.elapsed() < TestEnv::kHangMs)
        QThread::msleep(10);
    return since.elapsed();
}

// A transition's run as the replayer reported it in its transition log
// (PICTAVIO_TRANSITION_LOG), in the order the runs began.
struct TransitionRun {
    qint64 length = 0; // its milliseconds
    qint64 at = -1;    // its latest look for input, in milliseconds since it began
    bool ended = false, cut = false;
};

QString TransitionLog(const QString &dir) { return dir + "/transitions.log"; }

QList<TransitionRun> TransitionRuns(const QString &dir)
{
    QList<TransitionRun> runs;
    for (const QString &line : Lines(TransitionLog(dir))) {
        const QString word = line.section(' ', 0, 0);
        const qint64 ms = line.section(' ', 1).toLongLong();
        if (word == "start") runs << TransitionRun{ms};
        else if (runs.isEmpty()) ADD_FAILURE() << "a report before any run began: " << line.toStdString();
        else if (word == "at") runs.last().at = ms;
        else if (word == "cut" || word == "end") {
            runs.last().ended = true;
            runs.last().cut = word == "cut";
        }
    }
    return runs;
}

// Waits until the replayer's transition log says what is asked of it (or the
// program ended); what it said last.
QList<TransitionRun> WhenReported(const QString &dir, const std::function<bool(const QList<TransitionRun> &)> &said,
                                  const QProcess &p)
{
    QElapsedTimer since;
    since.start();
    QList<TransitionRun> runs = TransitionRuns(dir);
    while (!said(runs) && p.state() != QProcess::NotRunning && since.elapsed() < TestEnv::kHangMs) {
        QThread::msleep(10);
        runs = TransitionRuns(dir);
    }
    return runs;
}

// The slow-motion hook's factor for a blend that a test looks at and clicks
// into from outside: the catalogue's slowest blend (1.5 s) lasts 30 s. A
// click cuts it short, so a run that goes as it should costs none of it.
constexpr int kSlowBlend = 20;

// Starts a show of a red slide and a blue one that comes through the
// catalogue's slowest blend, made kSlowBlend times slower by the slow-motion
// hook, with its transition log. Returns once the blend's wipe is traced, just
// before the blend starts (false when it never was).
bool StartSlowBlend(QProcess &p, const QString &dir, const QString &script, QElapsedTimer &run)
{
    Plain(dir, "red.bmp", {1024, 768}, Qt::red);
    Plain(dir, "blue.bmp", {1024, 768}, Qt::blue);
    PictureShow(dir, {{"red.bmp", {1024, 768}}, {"blue.bmp", {1024, 768}, 44, 0}});
    run.start();
    Launch(p, dir, {"AUTOSHOW.QVP", "55061ScKyibgi"}, script, QString(),
           {QString("PICTAVIO_SLOW_MOTION=%1").arg(kSlowBlend), "PICTAVIO_TRANSITION_LOG=" + TransitionLog(dir)});
    WhenTraced(dir, 2, p, run);
    return Wipes(Lines(dir + "/trace.log")).size() == 2;
}

// Milliseconds on since until file exists (or the program ended).
qint64 WhenWritten(const QString &file, const QProcess &p, const QElapsedTimer &since)
{
    while (!QFile::exists(file) && p.state() != QProcess::NotRunning && since.elapsed() < TestEnv::kHangMs)
        QThread::msleep(10);
    return since.elapsed();
}

// Neither red nor blue but between them, at three places at once.
bool Blended(const QImage &shot)
{
    for (const QPoint at : {QPoint(512, 384), QPoint(5, 5), QPoint(1018, 762)}) {
        const QColor c = shot.pixelColor(at);
        if (!(c.red() > 40 && c.blue() > 40 && c.green() < 30)) return false;
    }
    return true;
}

}

TEST(StartOnXvfb, ABlendShowsMixedColoursAClickDuringItDoesNotMoveOnAndTheMenuWaitsForTheSlide)
{
    // What the screen showed and when the clicks came are judged from the
    // replayer's own report of the blend (its transition log), not from the
    // test's clock: a shot taken wholly while the blend was between a quarter
    // and three quarters of its way shows red and blue mixed, and the clicks came
    // during it when the left one cut it short. On a busy machine the screen
    // grabs or xdotool can be so slow that no shot falls inside that part of
    // the blend or the clicks come after its end: such a run shows nothing
    // about the blend and is made again, until the hang bound.
    QElapsedTimer tried;
    tried.start();
    for (int attempt = 1;; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString dir = TestEnv::MakeTempDir();
        const QString after = dir + "/after.png";
        QProcess p;
        QElapsedTimer run;
        const bool started = StartSlowBlend(p, dir,
                                            "quiet\nkey Right\nquiet 100\nscreenshot " + after + "\n"
                                            "rightclick 512 384\nscreenshot " + dir + "/menu.png\nkey Escape\nquit\n",
                                            run);
        ASSERT_TRUE(started) << "the blue slide never came";
        // The red slide's run (a cut), then the blend's.
        QList<TransitionRun> runs = WhenReported(dir, [](const QList<TransitionRun> &r) { return r.size() >= 2; }, p);
        ASSERT_EQ(runs.size(), 2) << "the blend never began";
        const qint64 length = runs[1].length;
        ASSERT_GE(length, 1500 * kSlowBlend) << "the blend runs the catalogue's slowest blend's time";

        // The screen, taken from outside as often as it can be, until a shot
        // falls wholly inside the middle of the blend or the blend is over.
        const auto middle = [&](const QList<TransitionRun> &r) { return r.size() >= 2 && r[1].at >= length / 4; };
        const auto over = [&](const QList<TransitionRun> &r) {
            return r.size() >= 2 && (r[1].ended || r[1].at > length * 3 / 4);
        };
        bool inside = false, mixed = false;
        for (int shot = 0; !inside && p.state() != QProcess::NotRunning; ++shot) {
            runs = WhenReported(dir, [&](const QList<TransitionRun> &r) { return middle(r) || over(r); }, p);
            if (runs.size() < 2 || over(runs)) break;
            const QImage screen = GrabScreen(dir + QString("/during%1.png").arg(shot));
            if (screen.isNull()) break;
            inside = !over(TransitionRuns(dir));
            mixed = inside && Blended(screen);
        }
        // A shot inside the blend that is not mixed: the blend does not blend.
        ASSERT_TRUE(!inside || mixed) << "a shot taken while the blend was between a quarter and three quarters of its way "
                                         "showed no red and blue mixed";
        // While it runs: a right click opens no menu, a left click cuts it
        // short and does not move on.
        int rc = -1;
        if (inside) RunProgram("xdotool", {"mousemove", "512", "384", "click", "3", "click", "1"}, &rc);
        runs = WhenReported(dir, [](const QList<TransitionRun> &r) { return r.size() >= 2 && r[1].ended; }, p);
        const bool inTime = inside && rc == 0 && runs.size() == 2 && runs[1].cut;
        if (!inTime && tried.elapsed() < TestEnv::kHangMs) {
            p.kill();
            p.waitForFinished(TestEnv::kHangMs);
            continue;
        }
        ASSERT_TRUE(inside) << "no run had a shot inside its blend within the hang bound";
        ASSERT_TRUE(inTime) << "no run's clicks came inside its blend within the hang bound";
        WhenWritten(after, p, run);
        const ReplayerRun r = Collect(p, dir, run);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();

        const QImage shot(after);
        ASSERT_FALSE(shot.isNull());
        int notBlue = 0;
        for (int y = 0; y < shot.height(); y += 8)
            for (int x = 0; x < shot.width(); x += 8) notBlue += !Near(shot.pixelColor(x, y), Qt::blue);
        EXPECT_EQ(notBlue, 0) << "the new slide everywhere once the blend is over, and no menu";
        const QImage menu(dir + "/menu.png");
        ASSERT_FALSE(menu.isNull());
        EXPECT_FALSE(Near(menu.pixelColor(520, 392), Qt::blue)) << "once the slide is there, a right click opens the menu";
        EXPECT_EQ(Wipes(r.trace).size(), 2) << "the click did not advance the show";
        break;
    }
}

TEST(StartOnXvfb, InputDuringASlidesTransitionsCutsThemShortAndDoesNotMoveOn)
{
    // An 800 x 600 slide (black around it) of a background and three pieces,
    // each coming in slowly, then a cyan slide. Input from outside while the
    // background comes in: every piece after the running transition appears
    // at once ("Wipe 0"), the slide stays until the next Right. A click, even
    // beside the slide, also ends the running transition at once. When the
    // input came is judged from the replayer's own report of its transitions
    // (its transition log), not from the test's clock.
    struct Case {
        const char *what;
        int group, entry;  // the background's wipe
        QStringList input; // xdotool's arguments
        bool cuts;         // the input cuts the running transition short
    };
    for (const Case &c : {Case{"Right", 44, 0, {"mousemove", "512", "384", "key", "Right"}, false},
                          Case{"a click on the black border", 41, 2, {"mousemove", "20", "20", "click", "1"}, true}}) {
        // On a busy machine xdotool can be so slow that the transitions the
        // input must cut are over before it comes; such a run shows nothing
        // and is made again, until the hang bound.
        QElapsedTimer tried;
        tried.start();
        for (int attempt = 1;; ++attempt) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(attempt);
            const QString dir = TestEnv::MakeTempDir();
            Plain(dir, "red.bmp", {800, 600}, Qt::red);
            Plain(dir, "green.bmp", {200, 150}, Qt::green);
            Plain(dir, "cyan.bmp", {800, 600}, Qt::cyan);
            const QList<Piece> pieces{{"green.bmp", {20, 20, 200, 150}, 44, 0},
                                      {"green.bmp", {300, 20, 200, 150}, 44, 0},
                                      {"green.bmp", {20, 300, 200, 150}, 44, 0}};
            PictureShow(dir, {{"red.bmp", {800, 600}, c.group, c.entry, -1, {}, pieces}, {"cyan.bmp", {800, 600}}});
            const QString s = dir + "/";
            QProcess p;
            QElapsedTimer run;
            run.start();
            Launch(p, dir, {"AUTOSHOW.QVP", "55061ScKyibgi"},
                   "quiet\nscreenshot " + s + "stays.png\nkey Right\nquiet\nscreenshot " + s + "next.png\nquit\n", QString(),
                   {"PICTAVIO_SLOW_MOTION=3", "PICTAVIO_TRANSITION_LOG=" + TransitionLog(dir)});
            // The input comes once the background's transition is under way:
            // it has looked for input.
            const QList<TransitionRun> coming =
                WhenReported(dir, [](const QList<TransitionRun> &r) { return !r.isEmpty() && r[0].at >= 0; }, p);
            ASSERT_FALSE(coming.isEmpty() || coming[0].at < 0) << "the background never came in";
            // Counted before the input: once it is handled the next piece is
            // traced at once, so a count taken after it can hold one more.
            const int tracedBefore = int(Wipes(Lines(dir + "/trace.log")).size());
            int rc = -1;
            RunProgram("xdotool", c.input, &rc);
            EXPECT_EQ(rc, 0);
            // The background's run is over: cut short by the click, or at its
            // end (then the click came too late for it).
            const QList<TransitionRun> runs =
                WhenReported(dir, [](const QList<TransitionRun> &r) { return !r.isEmpty() && r[0].ended; }, p);
            ASSERT_FALSE(runs.isEmpty());
            const bool late = c.cuts ? !runs[0].cut : tracedBefore > 2;
            if (late && tried.elapsed() < TestEnv::kHangMs) {
                p.kill();
                p.waitForFinished(TestEnv::kHangMs);
                continue;
            }
            const ReplayerRun r = Collect(p, dir, run);
            ASSERT_TRUE(r.finished);
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();

            const QStringList wipes = Wipes(r.trace);
            ASSERT_EQ(wipes.size(), 5) << "the slide's four, the next slide's after the next Right\n"
                                       << r.trace.join('\n').toStdString() << "\n"
                                       << Lines(s + "script.txt.log").join('\n').toStdString();
            EXPECT_NE(wipes[0], "Wipe 0");
            // A piece whose wipe line was there when the input had come ran in
            // full; the one running then may finish; every later one is cut.
            ASSERT_LE(tracedBefore, 2) << "the input came after the pieces";
            for (int i = tracedBefore + 1; i < 4; ++i) EXPECT_EQ(wipes[i], "Wipe 0") << "piece " << i;
            if (c.cuts) {
                ASSERT_TRUE(runs[0].cut) << "the click came during the background's wipe, and cut it short";
                EXPECT_EQ(wipes.mid(1, 3), QStringList(3, "Wipe 0"));
            }

            const QImage stays(s + "stays.png"), next(s + "next.png");
            ASSERT_FALSE(stays.isNull());
            ASSERT_FALSE(next.isNull());
            EXPECT_EQ(stays.pixelColor(20, 20), QColor(Qt::black));
            EXPECT_TRUE(Near(stays.pixelColor(712, 584), Qt::red)) << "the slide stays until the next Right";
            EXPECT_TRUE(Near(stays.pixelColor(232, 459), Qt::green)) << "with all its pieces";
            EXPECT_TRUE(Near(next.pixelColor(712, 584), Qt::cyan));
            break;
        }
    }
}

TEST(StartOnXvfb, WithTransitionsUncheckedTheNextSlideAppearsAtOnce)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString after = dir + "/after.png";
    QProcess p;
    QElapsedTimer run;
    const bool started =
        StartSlowBlend(p, dir, "quiet\nmenu TransitionsMenuItem\nkey Right\nquiet 100\nscreenshot " + after + "\nquit\n", run);
    ASSERT_TRUE(started) << "the blue slide never came";
    // Judged from the replayer's own report, not the test's clock: the blue
    // slide's blend (30 s in slow motion) ran for no time at all.
    const QList<TransitionRun> runs =
        WhenReported(dir, [](const QList<TransitionRun> &r) { return r.size() >= 2 && r[1].ended; }, p);
    ASSERT_EQ(runs.size(), 2) << Lines(TransitionLog(dir)).join('\n').toStdString();
    EXPECT_EQ(runs[1].length, 0) << "the blend was run, not skipped";
    EXPECT_FALSE(runs[1].cut);
    const ReplayerRun r = Collect(p, dir, run);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
    const QImage shot(after);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(Near(shot.pixelColor(512, 384), Qt::blue));
    EXPECT_TRUE(Near(shot.pixelColor(5, 5), Qt::blue));
}

TEST(StartOnXvfb, TurningAutoAdvanceOnDuringAShowWritesNothingToDisk)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString programDir = TestEnv::MakeTempDir();
    // Laid out as no writer of ours would lay it out: any write-back shows.
    const QByteArray defaults = "; kept by hand\r\n[Settings]\r\nWipeGroupIdx = 0\r\nWipeIdx=2\r\n\r\n"
                                "FrameWidth=640\r\nFrameHeight=480\r\nInheritFrameSize=0\r\n";
    TestEnv::WriteFile(programDir + "/GlobalDefaults.dat", defaults);
    QList<Slide> slides;
    for (int i = 0; i < 3; ++i) {
        Plain(dir, QString("s%1.bmp").arg(i), {320, 240}, QColor::fromHsv(i * 100, 200, 200));
        slides << Slide{QString("s%1.bmp").arg(i), {320, 240}};
    }
    const QString project = PictureShow(dir, slides, "UseTimeOut=0\r\nTimeOutSecs=1\r\n");
    const QByteArray before = TestEnv::ReadFile(project);
    const QStringList filesBefore = QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    // Turned on from the menu, the seconds asked for and confirmed as offered.
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"}, "quiet\nmenu AutoAdvanceMenuItem\n", programDir);
    ASSERT_TRUE(r.finished) << "with Auto Advance on the show ends by itself";
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.boxes, QStringList{"input|Pictavio - Replayer|Please specify seconds between each slide (min 1)"});
    EXPECT_EQ(Wipes(r.trace).size(), 3) << r.trace.join('\n').toStdString();

    EXPECT_EQ(TestEnv::ReadFile(project), before);
    EXPECT_EQ(TestEnv::ReadFile(programDir + "/GlobalDefaults.dat"), defaults);
    EXPECT_EQ(QDir(programDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"GlobalDefaults.dat"});
    QStringList filesAfter = filesBefore + QStringList{"boxes.log", "script.txt", "script.txt.log", "trace.log"};
    filesAfter.sort(Qt::CaseInsensitive);
    EXPECT_EQ(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), filesAfter) << "only the hooks' own files are new";
}

TEST(StartOnXvfb, TheProjectsFrameColourSurroundsSlidesSmallerThanTheScreen)
{
    // Orange (TColor 0x0080FF) around an 800 x 600 slide, then around a
    // 320 x 240 one reached through a change of size.
    const QString dir = TestEnv::MakeTempDir();
    Plain(dir, "red.bmp", {800, 600}, Qt::red);
    Plain(dir, "blue.bmp", {320, 240}, Qt::blue);
    PictureShow(dir, {{"red.bmp", {800, 600}}, {"blue.bmp", {320, 240}, 44, 4}}, "FrameColor=33023\r\n");
    const QString s = dir + "/";
    const ReplayerRun r = StartReplayer(dir, {"AUTOSHOW.QVP", "55061ScKyibgi"},
                                        "quiet\nscreenshot " + s + "large.png\nkey Right\nquiet\nscreenshot " + s + "small.png\nquit\n");
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.boxes.isEmpty()) << r.boxes.join('\n').toStdString();
    const QColor orange(0xFF, 0x80, 0x00);
    const QImage large(s + "large.png"), small(s + "small.png");
    ASSERT_FALSE(large.isNull());
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(large.pixelColor(111, 83), orange);
    EXPECT_TRUE(Near(large.pixelColor(112, 84), Qt::red));
    EXPECT_EQ(small.pixelColor(5, 5), orange);
    EXPECT_EQ(small.pixelColor(351, 263), orange);
    EXPECT_TRUE(Near(small.pixelColor(352, 264), Qt::blue));
    EXPECT_EQ(small.pixelColor(1018, 762), orange);
}
