/*
 * Decides what the replayer opens and what it says when it cannot. ChooseProjectFile picks the
 * project from the first argument or by looking beside the program, WorkingFolder supplies the
 * folder a relative argument is joined to, and SplashEnabled reads the second argument. The
 * message functions only build texts; showing them is left to the caller.
 */
#include "Src/Replayer/UserInterface/Startup_QVV.h"

#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"

#include <QDir>

#include <cstdlib>
#include <unistd.h>

namespace ReplayerStartup {

// SplashEnabled compares the second argument with this text whole and case-sensitively.
const char *const NoSplashSwitch = "55061ScKyibgi";

QString ColourMessage()
{
    // The colour message breaks its lines with CR LF.
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("From Pictavio Replayer") + crlf + crlf +
           QStringLiteral("You do not have enough colors in your current graphic display setting.") + crlf +
           QStringLiteral("There must be a minimum of 256-colors.") + crlf +
           QStringLiteral("You can change the display mode through: ") + crlf + crlf + QStringLiteral("[Start] ") +
           QChar(0x00BB) + QStringLiteral(" Settings + Control Panel + Display + Settings + Colors,") + crlf +
           QStringLiteral(" and try again.") + crlf;
}

QString ColourTableMessage()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("From Pictavio Replayer") + crlf + crlf +
           QStringLiteral("Your display shows its colors through a color table (256 colors or fewer),") + crlf +
           QStringLiteral("on which the replayer cannot draw: the slide show would stay black.") + crlf +
           QStringLiteral("Choose a display with 16 bits per pixel (65536 colors) or more and try again.") + crlf;
}

QString NoProjectMessage()
{
    return QStringLiteral("A Pictavio project file must be specified as parameter for the Pictavio Replayer program "
                          "(Start.exe) or alternatively the program must be able to find a \"AUTOSHOW.QVP\" file in "
                          "it's location.");
}

QString MissingProjectMessage() { return QStringLiteral("The project file does not exist."); }

QString NoSlidesMessage() { return QStringLiteral("The slide show has no slides.  Terminating program."); }

QString NotPublishedMessage(const QString &projectFile)
{
    return QStringLiteral("\"%1\" is not a published show: publish it from the editor with Output.")
        .arg(Paths::NativeFileName(projectFile));
}

namespace {

// Falls back to the folder itself when its parent is not a folder, as at the file system's root.
QString ParentOf(const QString &dir)
{
    const QString here = Paths::Absolute(dir);
    const QString parent = Paths::FolderPart(here);
    return FileSystem::IsFolder(parent) ? parent : here;
}

bool IsFile(const QString &path) { return FileSystem::IsFile(path); }

}

ProjectChoice ChooseProjectFile(const QStringList &args, const QString &programDir, const QString &workingDir)
{
    ProjectChoice choice;
    if (!args.isEmpty()) {
        choice.FromArgument = true;
        const QString given = args.first();
        // With workingDir "/home/u", "show.qvp" becomes "/home/u/show.qvp" and "/srv/a.qvp" stays
        // as given; with workingDir empty the argument is only cleaned and may stay relative. Only
        // the first argument is used.
        choice.File = workingDir.isEmpty() ? QDir::cleanPath(given) : given.startsWith(u'/') ? given : Paths::Join(workingDir, given);
        // A missing file is still returned, with Exists false, so the caller can tell a wrong
        // argument from no argument.
        choice.Exists = IsFile(choice.File);
        return choice;
    }
    // For a program in "/opt/pv/bin" this looks for "/opt/pv/ReplayerTestData"; an empty result
    // means there is no such folder.
    const QString testData = Paths::FindFixedName(ParentOf(programDir), QStringLiteral("ReplayerTestData"));
    const QString inTestData = testData.isEmpty() ? QString() : Paths::FindFixedName(testData, QStringLiteral("AUTOSHOW.QVP"));
    if (IsFile(inTestData)) {
        choice.File = QDir::cleanPath(inTestData);
        choice.Exists = true;
        // FromArgument stays false on both lookups made without an argument.
        return choice;
    }
    const QString beside = Paths::FindFixedName(programDir, QStringLiteral("AUTOSHOW.QVP"));
    // When no AUTOSHOW.QVP is found beside the program, the plain name in that folder is returned
    // with Exists false.
    choice.File = QDir::cleanPath(beside.isEmpty() ? Paths::Join(programDir, QStringLiteral("AUTOSHOW.QVP")) : beside);
    choice.Exists = IsFile(choice.File);
    return choice;
}

QString WorkingFolder()
{
    // With a null buffer getcwd allocates the path itself, which free releases below; a failure
    // gives an empty name.
    char *here = ::getcwd(nullptr, 0);
    if (!here) return QString();
    const QByteArray bytes(here);
    std::free(here);
    // What the file calls of Qt make of the name: it must give the same bytes.
    return NativeNames::FrameworkReaches(bytes) ? NativeNames::Decode(bytes) : QString();
}

bool SplashEnabled(const QStringList &args)
{
    // An empty list or a single argument keeps the splash on; {"show.qvp", NoSplashSwitch} turns
    // it off.
    return args.size() < 2 || args.at(1) != QLatin1String(NoSplashSwitch);
}

}
