#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace OutputFolder {

QString ElementsDir() { return Folders::ProgramDir() + u'/' + ElementsFolder; }

QString GetExeName(bool singleFile, const QString &projectFile, const QString &destination)
{
    QString name = ReplayerProgram;
    if (singleFile) {
        name = Paths::FileName(projectFile);
        name = name.left(name.indexOf(u'.'));
        if (name.isEmpty()) name = QDir(QDir::cleanPath(destination)).dirName();
        if (name.isEmpty()) name = QStringLiteral("PictavioSingleFile");
        name += QStringLiteral(".run");
    }
    name.replace(u' ', u'_');
    return name;
}

void CopyElement(const QString &name, const QString &destination)
{
    const QString source = ElementsDir() + u'/' + name;
    // The system's "no such file" would name neither the file nor where it
    // was looked for.
    if (!QFileInfo::exists(source))
        throw EFOpenError(QStringLiteral("The file \"%1\" that the show needs is missing: it was looked for in "
                                         "the folder \"%2\", which is installed with the program.")
                              .arg(name, QDir::toNativeSeparators(ElementsDir())));
    FileSystem::CopyFile(source, destination + u'/' + name);
}

void WriteAutorunInf(const QString &destination, const QString &exeName)
{
    AtomicFile::Write(destination + QStringLiteral("/AUTORUN.INF"),
                      QStringLiteral("[Autorun]\r\nOpen=\"%1\"\r\n").arg(exeName).toUtf8());
    // The program's name goes into the script single-quoted, so no character
    // of it can do anything there but name the file.
    QString quoted = exeName;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "# Starts the slide show of this folder.\n"
                                          "cd \"$(dirname \"$0\")\" && exec './%1'\n")
                               .arg(quoted);
    const QString file = destination + QStringLiteral("/autorun");
    AtomicFile::Write(file, script.toUtf8());
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (!QFile::setPermissions(file, executable))
        throw EWriteError(QStringLiteral("Cannot make \"%1\" executable").arg(file));
}

}
