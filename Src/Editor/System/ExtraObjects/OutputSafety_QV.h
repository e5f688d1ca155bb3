#pragma once
// A publishing run never writes over the show it publishes: neither the
// project file nor any picture, sound or logo the project uses. A folder
// that holds one of them is refused before anything is written, whatever
// way leads to it (a link to the folder, a path through "..", another
// mount of it, a link or a second name of the file inside it): files are
// compared by where they really lie, not by their names.
#include <QString>
#include <QStringList>

class TPrjData;

namespace OutputSafety {

// The files the project reads, resolved as a run resolves them: the
// project file, the logo and its mask, the file of every slide and sound
// and of every picture object (missing ones too; empty names left out).
QStringList UsedFiles(TPrjData &project);

// Why folder must not receive a run of project: the text names the file of
// the show it holds and says what publishing there would do to it (the
// project file is replaced only when it is the file the run writes, which
// it does with showFileWritten). Empty when it holds none (a folder that
// does not exist holds nothing).
QString Refusal(const QString &folder, TPrjData &project, bool showFileWritten);

}
