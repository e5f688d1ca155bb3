// The kit's windows on a real X server (run by on-xvfb.sh, 1024 x 768): the
// colour button's palette where it opens on the screen, chosen with real
// clicks and keys (xdotool), its hint, the click that closes it over the
// button, and its colours as a screenshot shows them (ImageMagick); the
// data-aware bar and colour button writing a record.
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

void Xdotool(const QStringList &args)
{
    int rc = -1;
    const QString said = RunProgram(QStringLiteral("xdotool"), args, &rc);
    ASSERT_EQ(rc, 0) << args.join(' ').toStdString() << ": " << said.toStdString();
}

// A probe window running on this test's screen; its lines are collected as
// they come.
class Probe {
public:
    explicit Probe(const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_ENABLE_HIGHDPI_SCALING", "0");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TestEnv::ToolPath("pvtool"), args);
    }
    ~Probe()
    {
        m_process.kill();
        m_process.waitForFinished(TestEnv::kHangMs);
        // What the probe saw, in its order, says which state a failed check
        // came too early or too late for.
        if (::testing::Test::HasFailure()) {
            Read();
            ADD_FAILURE() << "the probe's lines:\n" << m_lines.join('\n').toStdString();
        }
    }
    // Waits for a line matching the pattern; returns it, or an empty text
    // once the probe ended without it (or a hang).
    QString Await(const QString &pattern, int ms = TestEnv::kHangMs)
    {
        const QRegularExpression re(pattern);
        QElapsedTimer t;
        t.start();
        while (true) {
            Read();
            for (int i = m_seen; i < m_lines.size(); ++i)
                if (re.match(m_lines[i]).hasMatch()) {
                    m_seen = i + 1;
                    return m_lines[i];
                }
            if (t.elapsed() > ms || m_process.state() == QProcess::NotRunning) return QString();
            m_process.waitForReadyRead(50);
        }
    }
    // Waits until the probe has handled the input the X server had for it by
    // now (its EchoAfterInput) and returns the lines that came since the last
    // settle; Await still finds them.
    QStringList Settled()
    {
        const QString marker = QStringLiteral("settled %1").arg(++m_settled);
        m_process.write((marker + u'\n').toUtf8());
        QStringList fresh;
        const QRegularExpression end(u'^' + QRegularExpression::escape(marker) + u'$');
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < TestEnv::kHangMs && m_process.state() != QProcess::NotRunning) {
            Read();
            while (m_settledUpTo < m_lines.size()) {
                const QString line = m_lines[m_settledUpTo++];
                if (end.match(line).hasMatch()) return fresh;
                fresh << line;
            }
            m_process.waitForReadyRead(50);
        }
        ADD_FAILURE() << "the probe never took its input in";
        return fresh;
    }

private:
    void Read()
    {
        m_buffer += m_process.readAllStandardOutput();
        int nl;
        while ((nl = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(nl));
            m_buffer.remove(0, nl + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
    int m_seen = 0;
    int m_settled = 0;
    int m_settledUpTo = 0;
};

// Starts a window probe and waits until its window is on the screen.
#define START_PROBE(probe, command, ...)                                                    \
    PV_NEED_TOOLS("xdotool", "import", "convert");                                          \
    Probe probe(QStringList{command} + QStringList{__VA_ARGS__});                           \
    ASSERT_FALSE(probe.Await("^window ").isEmpty()) << "the probe's window did not show"
#define START_DEMO(probe, ...) START_PROBE(probe, "colour-button-demo", __VA_ARGS__)

void Click(int x, int y)
{
    Xdotool({"mousemove", QString::number(x), QString::number(y), "click", "1"});
}

// Clicks the button at (x, y) and returns the palette line that follows
// (empty when none came): the palette is on the screen then.
QString OpenPalette(Probe &demo, int x = 30, int y = 31)
{
    Click(x, y);
    return demo.Await("^palette ");
}

// The screen's pixels in an area, as ImageMagick reads a screenshot.
class ScreenArea {
public:
    ScreenArea(const QString &shot, const QRect &area) : m_area(area)
    {
        QProcess convert;
        convert.start("convert", {shot, "-crop", QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                                  "+repage", "-depth", "8", "txt:-"});
        convert.waitForFinished(TestEnv::kHangMs);
        const QRegularExpression line(R"(^(\d+),(\d+):.*#([0-9A-Fa-f]{6}))");
        for (const QString &l : QString::fromUtf8(convert.readAllStandardOutput()).split('\n')) {
            const auto m = line.match(l);
            if (m.hasMatch()) m_pixels[{m.captured(1).toInt(), m.captured(2).toInt()}] = m.captured(3).toUpper();
        }
    }
    // "#RRGGBB" at a point of the area.
    QString At(int x, int y) const { return m_pixels.value({x, y}); }
    bool Empty() const { return m_pixels.isEmpty(); }

private:
    QRect m_area;
    QMap<std::pair<int, int>, QString> m_pixels;
};

QString Hex(int r, int g, int b) { return QStringLiteral("%1%2%3").arg(r, 2, 16, QChar('0')).arg(g, 2, 16, QChar('0')).arg(b, 2, 16, QChar('0')).toUpper(); }

}

TEST(ColourButtonOnXvfb, AClickOpensThePaletteBelowAndACellChoosesItsColour)
{
    START_DEMO(demo);
    EXPECT_EQ(OpenPalette(demo), "palette 20 42 78 121");
    // Resting on the second cell of the first column shows its hint.
    Xdotool({"mousemove", "33", "70"});
    Xdotool({"mousemove", "32", "72"});
    EXPECT_EQ(demo.Await("^hint "), "hint RGB = 255 000 000");
    Click(32, 72);
    EXPECT_EQ(demo.Await("^color "), "color 255 0 0 index 5");
    EXPECT_EQ(demo.Await("^closed "), "closed mouse");
}

TEST(ColourButtonOnXvfb, KeysChooseAndEscapeClosesWithoutAColour)
{
    START_DEMO(demo);
    ASSERT_FALSE(OpenPalette(demo).isEmpty());
    Xdotool({"key", "Escape"});
    EXPECT_FALSE(demo.Settled().join('\n').contains("color"));
    EXPECT_EQ(demo.Await("^closed "), "closed keyboard");

    ASSERT_FALSE(OpenPalette(demo).isEmpty());
    Xdotool({"key", "Right", "Down", "Return"});
    EXPECT_EQ(demo.Await("^color "), "color 255 255 0 index 7");
    EXPECT_EQ(demo.Await("^closed "), "closed keyboard");
}

TEST(ColourButtonOnXvfb, AClickOnTheButtonClosesThePaletteWithoutReopeningIt)
{
    START_DEMO(demo);
    ASSERT_FALSE(OpenPalette(demo).isEmpty());
    Click(30, 31);
    const QString afterClick = demo.Settled().join('\n');
    EXPECT_TRUE(afterClick.contains("closed mouse")) << afterClick.toStdString();
    // A palette opened again would be on the screen now.
    EXPECT_FALSE(demo.Settled().join('\n').contains("palette")) << "the closing click opened the palette again";
    // Only that one click was swallowed.
    EXPECT_EQ(OpenPalette(demo), "palette 20 42 78 121");
}

TEST(ColourButtonOnXvfb, ThePaletteStaysOnTheScreen)
{
    {
        START_DEMO(low, "--at", "20", "740");
        EXPECT_EQ(OpenPalette(low, 30, 750), "palette 20 619 78 121");
    }
    {
        START_DEMO(right, "--at", "990", "20");
        EXPECT_TRUE(OpenPalette(right, 1000, 31).startsWith("palette 946 42 "));
    }
}

TEST(ColourButtonOnXvfb, TheOpenPaletteShowsTheTwentyColoursAtTheirCells)
{
    START_DEMO(demo, "--color", "0,0,0");
    ASSERT_EQ(OpenPalette(demo), "palette 20 42 78 121");
    // The pointer away from the cells: none is drawn as hovered.
    Xdotool({"mousemove", "300", "300"});
    demo.Settled();
    // The shot is this process's own: ctest runs the case alone and in its
    // binary's whole run side by side, each on its screen, and one shared
    // file would let either read the other's screen. A failed case leaves its
    // shot in the build folder.
    const QString shot = TestEnv::MakeTempDir() + QStringLiteral("/colour_palette.png");
    struct KeepWhenFailed {
        QString shot;
        ~KeepWhenFailed()
        {
            if (!::testing::Test::HasFailure()) return;
            const QString kept = QStringLiteral(PV_SHOT_DIR "/colour_palette.png");
            QFile::remove(kept);
            QFile::copy(shot, kept);
        }
    } keep{shot};
    int rc = -1;
    RunProgram("import", {"-window", "root", shot}, &rc);
    ASSERT_EQ(rc, 0);
    const ScreenArea palette(shot, QRect(20, 42, 78, 121));
    ASSERT_FALSE(palette.Empty());
    const int rgb[4][5][3] = {
        {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {191, 215, 191}},
        {{0, 0, 0}, {127, 0, 0}, {0, 127, 0}, {0, 0, 127}, {159, 191, 239}},
        {{191, 191, 191}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 247, 239}},
        {{127, 127, 127}, {127, 127, 0}, {0, 127, 127}, {127, 0, 127}, {159, 159, 159}},
    };
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 5; ++y) {
            const int *c = rgb[x - 1][y - 1];
            // The centre of cell (x, y): 3-pixel frame, 18-pixel cells.
            EXPECT_EQ(palette.At(3 + 18 * x - 9, 3 + 18 * y - 9), Hex(c[0], c[1], c[2])) << x << "," << y;
        }
}

TEST(DbControlsOnXvfb, APressOnTheBarEntersEditingAndThenAPickedColourIsWrittenAtOnce)
{
    START_PROBE(demo, "db-controls-demo");
    // The window lies at (0, 0): the bar at (8, 28) 200 x 24, the button at (8, 60), its palette below it.
    // Browse mode: a colour picked changes only the button.
    Click(18, 71);
    ASSERT_FALSE(demo.Await("^palette ").isEmpty());
    Click(8 + 3 + 9, 82 + 3 + 27);
    EXPECT_FALSE(demo.Settled().join('\n').contains("BkgColor")) << "browse mode wrote the field";
    // A press on the bar right of its handle: edit state, one page up.
    Click(190, 40);
    EXPECT_EQ(demo.Await("^state "), "state edit");
    EXPECT_EQ(demo.Await("^FontTransp="), "FontTransp=60");
    Click(18, 71);
    ASSERT_FALSE(demo.Await("^palette ").isEmpty());
    Click(8 + 3 + 9, 82 + 3 + 45); // the third cell of the first column: green
    EXPECT_EQ(demo.Await("^BkgColor="), "BkgColor=65280");
}

TEST(ColourButtonOnXvfb, OtherOpensTheColourDialogAndItsAnswerBecomesTheOtherColour)
{
    START_DEMO(demo, "--color", "1,2,3");
    ASSERT_FALSE(OpenPalette(demo).isEmpty());
    // "&Other" lies at the palette's client (0, 98), 50 x 15.
    Click(20 + 3 + 25, 42 + 3 + 98 + 7);
    ASSERT_FALSE(demo.Await("^dialog [0-9]").isEmpty()) << "no colour dialog";
    // Cancel: the palette comes back as it was and Escape then closes it.
    Xdotool({"key", "Escape"});
    ASSERT_FALSE(demo.Await("^dialog closed").isEmpty());
    EXPECT_FALSE(demo.Settled().join('\n').contains("closed ")) << "the palette went with the dialog";
    Xdotool({"key", "Escape"});
    EXPECT_EQ(demo.Await("^closed "), "closed keyboard");
    // OK takes the dialog's colour: the colour the palette offered as the other one.
    ASSERT_FALSE(OpenPalette(demo).isEmpty());
    Click(20 + 3 + 25, 42 + 3 + 98 + 7);
    ASSERT_FALSE(demo.Await("^dialog [0-9]").isEmpty()) << "no colour dialog";
    Xdotool({"key", "Return"});
    EXPECT_EQ(demo.Await("^color "), "color 1 2 3 index 0");
    EXPECT_EQ(demo.Await("^closed "), "closed mouse");
}
