#pragma once
// The replayer's start: which project file to play, whether the splash and
// outro screens show, and the texts of the refusals. Pure functions of the
// arguments and the file system, so the lookup rules are tested directly.
#include <QString>
#include <QStringList>

namespace ReplayerStartup {

// The second argument that suppresses the splash and the outro (exact,
// case-sensitive).
extern const char *const NoSplashSwitch;

QString ColourMessage();
// A display of 256 colours or fewer that shows them through a colour table:
// the framework leaves every window on it black, so nothing could be seen.
QString ColourTableMessage();
QString NoProjectMessage();
QString MissingProjectMessage();
QString NoSlidesMessage();
// A project the editor saved (not published) names kinds of slide the
// replayer does not play: the refusal names the file.
QString NotPublishedMessage(const QString &projectFile);

struct ProjectChoice {
    QString File;          // the file to play: absolute, unless the working folder has no name as text
    bool FromArgument = false;
    bool Exists = false;
};

// args: the command line without the program name. With an argument, that
// file (made absolute against workingDir, so media beside a project named
// relatively from a shell are found); without one, "AUTOSHOW.QVP" in the
// folder "ReplayerTestData" beside the program's folder, else "AUTOSHOW.QVP"
// in the program's folder (either name in any letter case).
// workingDir empty: the working folder's name does not carry as text, and a
// relative argument stays relative.
ProjectChoice ChooseProjectFile(const QStringList &args, const QString &programDir, const QString &workingDir);
// The current folder's path, empty when its bytes do not come back from
// the text the program makes of them (a name that is not UTF-8).
QString WorkingFolder();
bool SplashEnabled(const QStringList &args);

}
