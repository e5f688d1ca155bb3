/*
 * Starts the real editor as a child process against a fresh program folder and a script written to
 * disk, then checks the exit code, the script's log and what the first start leaves behind.
 * RunEditor passes the program folder, the script path and any extra variables through the
 * environment and runs the editor offscreen. It then reads back the log the editor writes beside
 * the script. The second test forces an 8-bit display and logs message boxes to a file, to see
 * which warnings appear with a readable, missing or unreadable palette file.
 */
#include "EditorSession.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Runs the real editor with a test script in a program folder; returns the
// script's log.
QStringList RunEditor(const QString &programDir, const QString &script, int *exitCode,
                      const QProcessEnvironment &extra = {})
{
    // Each run gets its own temp folder, so the "<script>.log" read afterwards can only come from
    // this run.
    const QString scriptFile = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/script.txt", script.toUtf8());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The extra variables go in first, so the fixed ones below win over any entry of the same
    // name.
    env.insert(extra);
    env.insert("PICTAVIO_PROGRAM_DIR", programDir);
    env.insert("PICTAVIO_TEST_SCRIPT", scriptFile);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(PV_PICTAVIO, {});
    EXPECT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    QString log = QString::fromUtf8(TestEnv::ReadFile(scriptFile + ".log"));
    // Drops the log's closing newline; without it, "quiet\nclose\n" would split into three
    // entries, the last one empty.
    log.chop(1);
    return log.split(u'\n');
}

}

TEST(EditorProgram, AFirstStartInAFreshProgramFolder)
{
    const QString programDir = EditorSession::FreshProgramDir();
    int rc = -1;
    // The scan of the start-up folder ends by clearing the hint ("Ready").
    const QStringList log = RunEditor(programDir, "quiet\nstate\nclose\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(log, QStringList({"quiet", "title=Pictavio", "menus=&File|&Edit|&View|Thumb&nail|&Tools|&Help",
                                "status=||No thumbnails in files tab.|", "display=32 palette=0", "recent=", "close"}));
    // A first start creates the Data folder and writes its start to the job log.
    EXPECT_TRUE(QFileInfo(programDir + "/Data").isDir());
    EXPECT_TRUE(TestEnv::ReadFile(programDir + "/JobLog.txt").contains("Action: Program started"));
}

TEST(EditorProgram, AnEightBitStartRealisesItsPaletteAndWithoutThePaletteFileSaysWhatIsMissing)
{
    enum class File { Bitmap, Missing, Garbage };
    const struct {
        const char *name;
        File file;
        // An empty reason still passes contains() for any message, so the unreadable case checks
        // only the message's frame, not a reason text.
        const char *reason; // of the palette message; none for a bitmap
    } cases[] = {{"bitmap", File::Bitmap, nullptr},
                 {"missing", File::Missing, "No such file"},
                 {"unreadable", File::Garbage, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString programDir = EditorSession::FreshProgramDir();
        const QString palette = programDir + "/DefaultPal.bmp";
        if (c.file == File::Bitmap) {
            // A real 8-bit bitmap with a two-entry palette: the file reads, so no palette message
            // is expected.
            TBitmap bmp(4, 4, pf8bit);
            bmp.SetPalette(TPalette({{10, 20, 30, 0}, {200, 100, 50, 0}}));
            bmp.SaveToFile(palette);
        } else if (c.file == File::Garbage) {
            TestEnv::WriteFile(palette, "not a bitmap at all");
        }
        const QString boxes = TestEnv::MakeTempDir() + "/boxes.log";
        // Holds only the extra variables; RunEditor merges them into the system environment.
        QProcessEnvironment env;
        env.insert("PICTAVIO_DISPLAY_BPP", "8");
        env.insert("PICTAVIO_MSGBOX_LOG", boxes);
        int rc = -1;
        const QStringList log = RunEditor(programDir, "quiet\nstate\nclose\n", &rc, env);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(log.contains("title=Pictavio")) << log.join("\n").toStdString();
        EXPECT_TRUE(log.contains("display=8 palette=256")) << log.join("\n").toStdString();
        QStringList shown = QString::fromUtf8(TestEnv::ReadFile(boxes)).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(shown.isEmpty());
        // The true-colour warning comes last in every case; takeLast removes it, so what remains
        // is at most the palette message.
        EXPECT_TRUE(shown.takeLast().contains("designed for use in true colour display mode"));
        // The bitmap case has no reason: nothing else may have been shown, and the palette checks
        // are skipped.
        if (!c.reason) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("The colour palette \"" + palette + "\" could not be read (")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.reason)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("standard 256 colours are used instead."));
    }
}
