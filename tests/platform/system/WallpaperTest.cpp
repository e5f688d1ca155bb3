// The wallpaper setters: GNOME's for real through gsettings on its keyfile
// back-end; the others by the programs and argument lists they run.
#include "platform/system/Wallpaper.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Wallpaper;

namespace {

// One recorded program run: the program name and its separate arguments.
struct TCall {
    QString Program;
    QStringList Args;
};

// A system that records every call and answers from a table of outputs; the
// settings tools keep what they are told (a desktop whose tools work), so a
// read after a set gives the value set.
struct TRecordingSystem {
    // Every Run call in order, reads included; tests clear it to look at a single Set.
    std::vector<TCall> Calls;
    std::map<QString, QByteArray> Outputs;  // "program arg arg" -> output
    // Returned by every Run call; any nonzero value also stops Keep, so a failing tool keeps
    // nothing.
    int ExitCode = 0;
    // Programs that Installed reports present; empty means none, so MakeSetter cannot pick feh.
    QStringList InstalledPrograms;
    // Home folder in which Keep rewrites `.fehbg`; empty turns that off.
    QString Home;
    TSystem Make(const QString &home = QString())
    {
        Home = home;
        TSystem system;
        // Keep runs before the lookup, so a set is stored before any later get asks for it. The
        // key is the program and arguments joined by blanks, e.g. "gsettings get
        // org.gnome.desktop.background picture-uri". With no entry, `*output` is left untouched.
        system.Run = [this](const QString &program, const QStringList &args, QByteArray *output) {
            Calls.push_back({program, args});
            Keep(program, args);
            const auto found = Outputs.find(program + u' ' + args.join(u' '));
            if (output && found != Outputs.end()) *output = found->second;
            return ExitCode;
        };
        system.Installed = [this](const QString &program) { return InstalledPrograms.contains(program); };
        system.Home = home;
        return system;
    }
    QStringList Lines() const
    {
        QStringList lines;
        // Each call as one string, so a whole sequence can be compared with a list.
        for (const TCall &c : Calls) lines << (QStringList{c.Program} + c.Args).join(u' ');
        return lines;
    }
    // The calls that change something (no reads).
    QStringList Writes() const
    {
        QStringList lines;
        // A call is a read when it is `gsettings get` or an `xfconf-query` without `-s` (the `-l`
        // listing included); everything else counts as a write.
        for (const TCall &c : Calls)
            if (!(c.Program == "gsettings" && c.Args.value(0) == "get") &&
                !(c.Program == "xfconf-query" && !c.Args.contains("-s")))
                lines << (QStringList{c.Program} + c.Args).join(u' ');
        return lines;
    }

private:
    // Stores set values so later reads return them. `gsettings set schema key value` is stored as
    // the get output with a newline, as gsettings prints it. For xfconf-query, `-s` must be the
    // fifth of six arguments (`-c ch -p prop -s value`). A feh call `{mode, --, path}` is written
    // to `.fehbg` as feh would record it.
    void Keep(const QString &program, const QStringList &args)
    {
        if (ExitCode != 0) return;
        if (program == "gsettings" && args.size() == 4 && args[0] == "set")
            Outputs["gsettings get " + args[1] + u' ' + args[2]] = args[3].toUtf8() + '\n';
        if (program == "xfconf-query" && args.size() == 6 && args[4] == "-s")
            Outputs["xfconf-query -c " + args[1] + " -p " + args[3]] = args[5].toUtf8() + '\n';
        if (program == "feh" && !Home.isEmpty() && args.size() == 3)
            TestEnv::WriteFile(Home + "/.fehbg", ("feh --no-fehbg " + args[0] + " '" + args[2] + "'\n").toUtf8());
    }
};

// gsettings on a keyfile in a fresh configuration folder.
struct GnomeFixture : ::testing::Test {
    // The keyfile back-end makes gsettings keep its values in a file under the configuration
    // folder. A fresh folder per test means each test starts from the schema defaults.
    void SetUp() override
    {
        m_saved = QProcessEnvironment::systemEnvironment();
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", TestEnv::MakeTempDir().toUtf8());
    }
    void TearDown() override
    {
        // Restores every variable the tests change, PATH and XDG_CURRENT_DESKTOP included, and
        // unsets those that were absent before.
        for (const char *name : {"GSETTINGS_BACKEND", "XDG_CONFIG_HOME", "PATH", "XDG_CURRENT_DESKTOP"}) {
            if (m_saved.contains(QString::fromLatin1(name)))
                qputenv(name, m_saved.value(QString::fromLatin1(name)).toUtf8());
            else
                qunsetenv(name);
        }
    }
    static QString Get(const QString &key)
    {
        // Returns gsettings' printed form, so strings carry their quotes, as in `'centered'`.
        return RunProgram("gsettings", {"get", "org.gnome.desktop.background", key}).trimmed();
    }
    QProcessEnvironment m_saved;
};

} // namespace

TEST_F(GnomeFixture, StylesAndNoWallpaperReachGsettings)
{
    // The desktop name is a colon-separated list, and the GNOME entry in it picks the gnome
    // setter.
    const std::unique_ptr<TSetter> setter = MakeSetter("ubuntu:GNOME", TSystem::Real());
    EXPECT_EQ(setter->Name(), "gnome");
    const QString picture = TestEnv::MakeTempDir() + "/Windows Wallpapers/0000005.bmp";
    // The blank in the folder name is percent-encoded. The URI is quoted the way gsettings prints
    // a string.
    const QString uri = "'" + QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded) + "'";
    // Styles 0, 1 and 2 are centre, tile and stretch, indexed by style.
    const char *const options[] = {"'centered'", "'wallpaper'", "'stretched'"};
    for (int style = 0; style < 3; ++style) {
        const TSetResult result = setter->Set(picture, style);
        ASSERT_TRUE(result.Ok) << result.Text.toStdString();
        EXPECT_EQ(Get("picture-options"), options[style]);
        EXPECT_EQ(Get("picture-uri"), uri);
        // The dark-theme URI must follow the picture as well, or a dark session would keep the old
        // one.
        EXPECT_EQ(Get("picture-uri-dark"), uri);
        const TCurrent current = setter->Current();
        EXPECT_EQ(current.Path, picture);
        EXPECT_EQ(current.Style, style);
    }
    // -1 keeps the desktop's style.
    ASSERT_TRUE(setter->Set(picture, -1).Ok);
    // Stretched is left over from the last loop pass (style 2); -1 writes no option.
    EXPECT_EQ(Get("picture-options"), "'stretched'");

    // An empty path means no wallpaper: options become 'none' and the URI an empty string. Current
    // then reports no path and style -1.
    ASSERT_TRUE(setter->Set(QString(), 1).Ok);
    EXPECT_EQ(Get("picture-options"), "'none'");
    EXPECT_EQ(Get("picture-uri"), "''");
    EXPECT_EQ(setter->Current().Path, "");
    EXPECT_EQ(setter->Current().Style, -1);
    // From none, a picture keeping the desktop's style would stay unseen: it
    // is centred.
    ASSERT_TRUE(setter->Set(picture, -1).Ok);
    EXPECT_EQ(Get("picture-options"), "'centered'");
    EXPECT_EQ(setter->Current().Path, picture);
    // Clears again, so the raw gsettings writes below start from no picture.
    ASSERT_TRUE(setter->Set(QString(), 1).Ok);

    // Every way GNOME places a picture reads as the nearest of centre, tile
    // and stretch: scaled to the screen in any way is stretch.
    RunProgram("gsettings", {"set", "org.gnome.desktop.background", "picture-uri", "file:///tmp/it's%20here.png"});
    // zoom, scaled and spanned each read as 2 (stretch); centered reads as 0 and wallpaper as 1.
    const std::pair<const char *, int> read[] = {{"zoom", 2}, {"scaled", 2}, {"spanned", 2}, {"centered", 0}, {"wallpaper", 1}};
    for (const auto &[option, style] : read) {
        RunProgram("gsettings", {"set", "org.gnome.desktop.background", "picture-options", option});
        EXPECT_EQ(setter->Current().Style, style) << option;
    }
    // The URI written above had `%20` and an apostrophe; Current decodes it back to a plain path.
    EXPECT_EQ(setter->Current().Path, "/tmp/it's here.png");

    // The probe, on the same settings.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // The probe runs in a child process that inherits GSETTINGS_BACKEND and XDG_CONFIG_HOME, so it
    // sees the same keyfile. It prints key=value lines.
    const QString out = TestEnv::RunTool("pvtool", {"wallpaper", "--set", picture, "0"});
    qunsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(out.toStdString(), ("backend=gnome\nset=ok\ncurrent=" + picture + "\nstyle=0\n").toStdString());
}

TEST(WallpaperSetters, EachDesktopRunsItsOwnProgram)
{
    struct Case {
        const char *desktop;
        const char *backend;
        int style;
        QStringList expected;
    };
    const QString p = "/home/u/My Pictures/0000001.bmp";
    // Built as in the GNOME test: fully encoded and quoted as gsettings prints a string.
    const QString uri = "'" + QUrl::fromLocalFile(p).toString(QUrl::FullyEncoded) + "'";
    // What each desktop is expected to run. Cinnamon takes a URI but has no dark key, and MATE
    // takes a plain quoted path. KDE takes no style. For pcmanfm, style 1 is `tile` and 2 is
    // `stretch`, while -1 leaves the mode out.
    const std::vector<Case> cases = {
        {"X-Cinnamon", "cinnamon", 2,
         {"gsettings set org.cinnamon.desktop.background picture-uri " + uri,
          "gsettings set org.cinnamon.desktop.background picture-options 'stretched'"}},
        {"MATE", "mate", 0,
         {"gsettings set org.mate.background picture-filename '" + p + "'",
          "gsettings set org.mate.background picture-options 'centered'"}},
        {"Budgie:GNOME", "gnome", 1,
         {"gsettings set org.gnome.desktop.background picture-uri " + uri,
          "gsettings set org.gnome.desktop.background picture-uri-dark " + uri,
          "gsettings set org.gnome.desktop.background picture-options 'wallpaper'"}},
        {"KDE", "kde", -1, {"plasma-apply-wallpaperimage " + p}},
        {"LXDE", "pcmanfm", 1, {"pcmanfm --set-wallpaper=" + p + " --wallpaper-mode=tile"}},
        {"LXQt", "pcmanfm-qt", 2, {"pcmanfm-qt --set-wallpaper=" + p + " --wallpaper-mode=stretch"}},
        {"LXQt", "pcmanfm-qt", -1, {"pcmanfm-qt --set-wallpaper=" + p}},
    };
    for (const Case &c : cases) {
        // A fresh recorder per case, so Writes holds only this setter's calls.
        TRecordingSystem recorder;
        const std::unique_ptr<TSetter> setter = MakeSetter(QString::fromLatin1(c.desktop), recorder.Make());
        EXPECT_EQ(setter->Name(), c.backend);
        const TSetResult result = setter->Set(p, c.style);
        EXPECT_TRUE(result.Ok) << c.desktop;
        // Only writes are compared; reads the setter makes to check its result are left out.
        EXPECT_EQ(recorder.Writes(), c.expected) << c.desktop;
        // Arguments stay whole: the path with its blank is one argument.
        EXPECT_TRUE(std::any_of(recorder.Calls.begin(), recorder.Calls.end(), [&](const TCall &call) {
            // Some single argument must hold the whole path or URI, blank included, rather than
            // being split at it.
            return std::any_of(call.Args.begin(), call.Args.end(), [&](const QString &a) { return a.contains(p) || a.contains(uri); });
        })) << c.desktop;
    }
}

TEST(WallpaperSetters, XfceSetsEveryBackdropAndItsStyle)
{
    TRecordingSystem recorder;
    const QString a = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image";
    const QString b = "/backdrop/screen0/monitorVGA-1/workspace0/last-image";
    // The listing names two backdrops and one image-style property. Only `last-image` properties
    // count as backdrops to set.
    recorder.Outputs["xfconf-query -c xfce4-desktop -l"] =
        (a + "\n/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n" + b + "\n").toUtf8();
    recorder.Outputs["xfconf-query -c xfce4-desktop -p " + a] = "/pics/old.jpg\n";
    recorder.Outputs["xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace0/image-style"] = "3\n";
    const std::unique_ptr<TSetter> setter = MakeSetter("XFCE", recorder.Make());
    EXPECT_EQ(setter->Current().Path, "/pics/old.jpg");
    // Current comes from the first listed backdrop, whose image-style 3 reads as stretch (2).
    EXPECT_EQ(setter->Current().Style, 2);
    recorder.Calls.clear();
    ASSERT_TRUE(setter->Set("/p/0000002.bmp", 0).Ok);
    // Style 0 is written as XFCE image-style 1. Each backdrop gets its image and then its style.
    // `chopped(10)` drops "last-image" (10 characters), leaving ".../workspace0/" for
    // "image-style" to follow.
    EXPECT_EQ(recorder.Writes(), QStringList({"xfconf-query -c xfce4-desktop -p " + a + " -s /p/0000002.bmp",
                                              "xfconf-query -c xfce4-desktop -p " + a.chopped(10) + "image-style -s 1",
                                              "xfconf-query -c xfce4-desktop -p " + b + " -s /p/0000002.bmp",
                                              "xfconf-query -c xfce4-desktop -p " + b.chopped(10) + "image-style -s 1"}));
    recorder.Calls.clear();
    ASSERT_TRUE(setter->Set(QString(), 0).Ok);
    // No picture is XFCE image-style 0, written last for the second backdrop.
    EXPECT_EQ(recorder.Writes().last(), "xfconf-query -c xfce4-desktop -p " + b.chopped(10) + "image-style -s 0");
    EXPECT_EQ(setter->Current().Path, "") << "style 0 shows no picture";

    // From no picture, a picture keeping the backdrop's style is centred:
    // style 0 would leave it unseen.
    recorder.Calls.clear();
    // -1 after no picture still writes image-style 1, and Current reads that back as style 0.
    ASSERT_TRUE(setter->Set("/p/0000003.bmp", -1).Ok);
    EXPECT_TRUE(recorder.Writes().contains("xfconf-query -c xfce4-desktop -p " + a.chopped(10) + "image-style -s 1"));
    EXPECT_EQ(setter->Current().Path, "/p/0000003.bmp");
    EXPECT_EQ(setter->Current().Style, 0);
}

TEST(WallpaperSetters, EveryWayOfPlacingReadsAsTheNearestStyle)
{
    // XFCE's image styles and feh's modes; what no desktop names stays unknown.
    const std::pair<const char *, int> xfce[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 2}, {"5", 2}, {"6", 2}, {"9", -1}};
    const QString image = "/backdrop/screen0/monitor0/workspace0/last-image";
    for (const auto &[value, style] : xfce) {
        TRecordingSystem recorder;
        recorder.Outputs["xfconf-query -c xfce4-desktop -l"] = (image + "\n").toUtf8();
        recorder.Outputs["xfconf-query -c xfce4-desktop -p " + image] = "/pics/old.jpg\n";
        // `chopped(10)` again turns the `last-image` path into its `image-style` sibling.
        recorder.Outputs["xfconf-query -c xfce4-desktop -p " + image.chopped(10) + "image-style"] = QByteArray(value) + '\n';
        EXPECT_EQ(MakeSetter("XFCE", recorder.Make())->Current().Style, style) << "XFCE " << value;
    }
    const std::pair<const char *, int> feh[] = {{"center", 0}, {"tile", 1}, {"scale", 2}, {"fill", 2}, {"max", 2}};
    for (const auto &[mode, style] : feh) {
        const QString home = TestEnv::MakeTempDir();
        // A `.fehbg` record with one mode. With an empty desktop and feh installed, MakeSetter
        // picks feh, which reads this record.
        TestEnv::WriteFile(home + "/.fehbg", QByteArray("feh --no-fehbg --bg-") + mode + " '/pics/a.png'\n");
        TRecordingSystem recorder;
        recorder.InstalledPrograms = {"feh"};
        EXPECT_EQ(MakeSetter("", recorder.Make(home))->Current().Style, style) << "feh " << mode;
    }
}

TEST(WallpaperSetters, ASetTheDesktopDidNotTakeIsAFailure)
{
    // Each tool ends without an error and keeps nothing.
    struct Case {
        const char *desktop;
        std::map<QString, QByteArray> outputs;
    };
    const QString old = "/pics/old.png";
    const Case cases[] = {
        {"GNOME",
         {{"gsettings get org.gnome.desktop.background picture-uri", "'file:///pics/old.png'\n"},
          {"gsettings get org.gnome.desktop.background picture-options", "'zoom'\n"}}},
        {"XFCE",
         {{"xfconf-query -c xfce4-desktop -l", "/backdrop/screen0/monitor0/workspace0/last-image\n"},
          {"xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/workspace0/last-image", "/pics/old.png\n"},
          {"xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/workspace0/image-style", "5\n"}}},
    };
    for (const Case &c : cases) {
        TRecordingSystem recorder;
        recorder.Outputs = c.outputs;
        // The same as the recorder's Run but without Keep. Every set ends with exit code 0, yet
        // later gets still return the old values.
        const TSystem forgetful = [&] {
            TSystem system = recorder.Make();
            system.Run = [&recorder](const QString &program, const QStringList &args, QByteArray *output) {
                recorder.Calls.push_back({program, args});
                const auto found = recorder.Outputs.find(program + u' ' + args.join(u' '));
                if (output && found != recorder.Outputs.end()) *output = found->second;
                return 0;
            };
            return system;
        }();
        const std::unique_ptr<TSetter> setter = MakeSetter(c.desktop, forgetful);
        const TSetResult result = setter->Set("/p/0000007.bmp", 2);
        EXPECT_FALSE(result.Ok) << c.desktop;
        // The failure text names the backend and the picture the desktop still shows, read back
        // after the set.
        EXPECT_EQ(result.Text, "The wallpaper could not be changed: the desktop (" + setter->Name() + ") still shows \"" + old +
                                   "\".");
    }
}

TEST(WallpaperSetters, WhatCannotBeDoneIsSaid)
{
    TRecordingSystem recorder;
    // An unknown desktop without feh: nothing runs, and OK gets the reason.
    const std::unique_ptr<TSetter> none = MakeSetter("Sway", recorder.Make());
    EXPECT_EQ(none->Name(), "none");
    const TSetResult refused = none->Set("/p/0000000.bmp", 0);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Text, "The wallpaper of this desktop cannot be changed by Pictavio.");
    // The refusal runs no program at all, not even a read.
    EXPECT_TRUE(recorder.Calls.empty());
    EXPECT_EQ(none->Current().Path, "");

    // Plasma: no "no wallpaper", and a style is not its to take.
    const std::unique_ptr<TSetter> kde = MakeSetter("KDE", recorder.Make());
    // KDE cannot show no wallpaper, so an empty path fails.
    EXPECT_FALSE(kde->Set(QString(), -1).Ok);
    const TSetResult styled = kde->Set("/p/0000000.bmp", 2);
    // A style KDE cannot apply still succeeds, but the text is not empty, so the caller has
    // something to show.
    EXPECT_TRUE(styled.Ok);
    EXPECT_FALSE(styled.Text.isEmpty());

    // A program that fails is a failure.
    recorder.ExitCode = 1;
    EXPECT_FALSE(MakeSetter("MATE", recorder.Make())->Set("/p/0000000.bmp", 0).Ok);
}

TEST(WallpaperSetters, FehElsewhereReadsItsOwnRecord)
{
    const QString home = TestEnv::MakeTempDir();
    // The record has a shell header, a path quoted with `'\''` around its apostrophe, and a
    // trailing blank. Current must unquote it to "/pics/it's.png".
    TestEnv::WriteFile(home + "/.fehbg", "#!/bin/sh\nfeh --no-fehbg --bg-tile '/pics/it'\\''s.png' \n");
    TRecordingSystem recorder;
    recorder.InstalledPrograms = {"feh"};
    const std::unique_ptr<TSetter> feh = MakeSetter("", recorder.Make(home));
    EXPECT_EQ(feh->Name(), "feh");
    EXPECT_EQ(feh->Current().Path, "/pics/it's.png");
    EXPECT_EQ(feh->Current().Style, 1);
    // -1 keeps feh's way of placing the picture.
    ASSERT_TRUE(feh->Set("/p/0000004.bmp", -1).Ok);
    ASSERT_TRUE(feh->Set("/p/0000003.bmp", 2).Ok);
    // Lines shows every Run call: feh is run with its mode, `--`, and the path as a separate
    // argument.
    EXPECT_EQ(recorder.Lines(), QStringList({"feh --bg-tile -- /p/0000004.bmp", "feh --bg-scale -- /p/0000003.bmp"}));
    // Read from the `.fehbg` that Keep rewrote after the second call.
    EXPECT_EQ(feh->Current().Path, "/p/0000003.bmp");
}

TEST_F(GnomeFixture, AGsettingsThatExitsZeroAndKeepsNothingIsAFailure)
{
    // As gsettings behaves without a session bus: it ends well, and a read
    // gives the old values.
    const QString bin = TestEnv::MakeTempDir();
    TestEnv::WriteFile(bin + "/gsettings", "#!/bin/sh\n"
                                           "if [ \"$1\" = get ]; then\n"
                                           "  case \"$3\" in\n"
                                           "    picture-uri|picture-uri-dark) echo \"'file:///pics/old.png'\" ;;\n"
                                           "    picture-options) echo \"'zoom'\" ;;\n"
                                           "  esac\n"
                                           "fi\n"
                                           "exit 0\n");
    // Owner execute permission, so the script can run.
    QFile::setPermissions(bin + "/gsettings", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put first in PATH, so both this process and the probe run the script; TearDown restores
    // PATH.
    qputenv("PATH", bin.toUtf8() + ':' + path);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // With XDG_CURRENT_DESKTOP set to GNOME, the result text below expects the gnome backend from
    // this no-argument call.
    const TSetResult result = MakeSetter()->Set("/p/0000000.bmp", 2);
    int code = 0;
    const QString out = TestEnv::RunTool("pvtool", {"wallpaper", "--set", "/p/0000000.bmp", "2"}, &code);
    EXPECT_FALSE(result.Ok);
    const QString text = "The wallpaper could not be changed: the desktop (gnome) still shows \"/pics/old.png\".";
    EXPECT_EQ(result.Text, text);
    EXPECT_EQ(code, 1);
    // On failure the probe prints an error line, then what is still shown. Style 2 is how 'zoom'
    // reads.
    EXPECT_EQ(out.toStdString(), ("backend=gnome\nerror=" + text + "\ncurrent=/pics/old.png\nstyle=2\n").toStdString());
}

TEST(WallpaperSetters, TheProbeReportsTheBackend)
{
    int code = 0;
    // A desktop name matching no setter, so the backend is feh if installed and none otherwise.
    qputenv("XDG_CURRENT_DESKTOP", "NoSuchDesktop");
    const QString out = TestEnv::RunTool("pvtool", {"wallpaper", "--set", "/p/0000000.bmp", "0"}, &code);
    qunsetenv("XDG_CURRENT_DESKTOP");
    ASSERT_TRUE(out.startsWith("backend=")) << out.toStdString();
    // On a machine with feh the backend is feh, and the checks below do not apply.
    if (!out.startsWith("backend=none")) return;  // feh is installed here
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.contains("error=The wallpaper of this desktop cannot be changed by Pictavio.")) << out.toStdString();
    // With no setter, nothing is shown: an empty path and style -1.
    EXPECT_TRUE(out.contains("current=\nstyle=-1")) << out.toStdString();
}
