#pragma once
// What a publishing run leaves in its destination folder besides pictures,
// sounds and the project file: the replayer copied from the program's
// "Elements" folder, and for a CD-ROM the auto-run files.
//
// Linux desktops ignore "AUTORUN.INF"; it is still written byte for byte as
// media made for other systems expect it. Beside it goes "autorun", a small
// shell script: freedesktop desktops look for a file of that name at the
// root of an inserted medium and offer to run it.
#include <QString>

namespace OutputFolder {

// The programs the editor ships in its "Elements" folder.
inline const QString ElementsFolder = QStringLiteral("Elements");
inline const QString ReplayerProgram = QStringLiteral("Start");
inline const QString ExtractorProgram = QStringLiteral("Extractor");
// The project file of every published show.
inline const QString ShowFile = QStringLiteral("AUTOSHOW.QVP");

// The "Elements" folder of the program folder.
QString ElementsDir();

// The name of the program that starts a published show: the replayer;
// with the single-file package, the project file's name up to its first
// dot (else the destination's last folder name, else "PictavioSingleFile")
// with ".run" added. Every blank becomes "_".
QString GetExeName(bool singleFile, const QString &projectFile, const QString &destination);

// Copies a program or picture of the "Elements" folder into the
// destination as CopyOwned does; a file missing from "Elements" raises
// EFOpenError naming it and the folder.
void CopyElement(const QString &name, const QString &destination);

// Copies a file into the show being published, replacing what is there.
// The copy keeps the source's mode (a program stays executable) except that
// its owner may always write it, so that publishing again replaces it
// whatever the mode of the source. A failed copy raises, naming both files.
void CopyOwned(const QString &source, const QString &target);

// Writes "AUTORUN.INF" ("[Autorun]", "Open=" and the program name in double
// quotes, each line ended by CR LF) and the script "autorun" (mode 0755),
// which changes to its own folder and runs the program. Existing files are
// replaced; a failed write raises.
void WriteAutorunInf(const QString &destination, const QString &exeName);

}
