#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"

#include <QDir>

#include <cerrno>
#include <sys/stat.h>

namespace OutputFolder {

QString ElementsDir() { return Folders::ProgramDir() + u'/' + ElementsFolder; }

QString GetExeName(bool singleFile, const QString &projectFile, const QString &destination)
{
    QString name = ReplayerProgram;
    if (singleFile) {
        name = Paths::IsForeign(projectFile) ? Paths::FileName(projectFile) : Paths::NativeFileName(projectFile);
        name = name.left(name.indexOf(u'.'));
        if (name.isEmpty()) name = Paths::NativeFileName(QDir::cleanPath(destination));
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
    if (!FileSystem::Exists(source))
        throw EFOpenError(QStringLiteral("The file \"%1\" that the show needs is missing: it was looked for in "
                                         "the folder \"%2\", which is installed with the program.")
                              .arg(name, QDir::toNativeSeparators(ElementsDir())));
    CopyOwned(source, destination + u'/' + name);
}

void CopyOwned(const QString &source, const QString &target)
{
    try {
        FileSystem::CopyFile(source, target);
    } catch (Exception &e) {
        // The system's reason alone would not say which file was refused.
        e.SetMessage(QStringLiteral("Cannot copy \"%1\" to \"%2\". %3").arg(source, target, e.Message()));
        throw;
    }
    // The copy keeps the source's mode; a read-only one would refuse the
    // next publishing into this folder. The show's own copy is its owner's
    // to replace. (The copy itself, never what a link put there since leads
    // to.)
    struct stat st {};
    const QByteArray native = NativeNames::Encode(target);
    const int error =
        ::lstat(native.constData(), &st) != 0 ? errno : FileSystem::SetMode(target, (st.st_mode & 07777) | S_IWUSR);
    if (error != 0)
        throw EWriteError(QStringLiteral("Cannot make \"%1\" writable. %2").arg(target, SysErrorMessage(error)));
}

void WriteAutorunInf(const QString &destination, const QString &exeName)
{
    AtomicFile::Write(destination + QStringLiteral("/AUTORUN.INF"),
                      NativeNames::Encode(QStringLiteral("[Autorun]\r\nOpen=\"%1\"\r\n").arg(exeName)));
    // The program's name goes into the script single-quoted, so no character
    // of it can do anything there but name the file.
    QString quoted = exeName;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "# Starts the slide show of this folder.\n"
                                          "cd \"$(dirname \"$0\")\" && exec './%1'\n")
                               .arg(quoted);
    const QString file = destination + QStringLiteral("/autorun");
    // The name's own bytes, also where they are no text.
    AtomicFile::Write(file, NativeNames::Encode(script));
    if (FileSystem::SetMode(file, 0755) != 0)
        throw EWriteError(QStringLiteral("Cannot make \"%1\" executable").arg(file));
}

}
