#pragma once
// The single-file show: a disk or CD-ROM run writes the whole show, replayer
// included, into a work folder of its own inside the private temp folder,
// and the files of that folder are then packed behind the stub program
// "Extractor" of the "Elements" folder into one program file (the layout is
// Src/Extractor/PackageFormat.h). Started, the stub unpacks the show and
// plays it.
#include "platform/base/RunFolder.h"

#include <QString>

#include <memory>

namespace SingleFilePackage {
class PackageWriter;
struct SourceFile;
}

namespace OutputSingleFile {

// The work folders are named after this, with a unique ending.
inline const QString WorkFolderName = QStringLiteral("PictavioSingleFileWorkDir");

// The work folder of one run (see TRunFolder).
class TWorkFolder : public TRunFolder {
public:
    TWorkFolder() : TRunFolder(WorkFolderName) {}
};

// The writing of one package; the stub's size and the check are its running
// state. A failure raises EWriteError with the reason; a package not
// finished leaves the one it was to replace as it was.
class TSingleFileExe {
public:
    TSingleFileExe();
    ~TSingleFileExe();
    // Starts the package and copies the stub into it whole.
    void CreateSingleFileExe(const QString &package);
    // Packs one file of the work folder.
    void AppendSingleFileEntry(const SingleFilePackage::SourceFile &file);
    // Ends the package with its trailer; it then takes the target's place,
    // executable.
    void WriteSingleFileTrailer();

private:
    std::unique_ptr<SingleFilePackage::PackageWriter> m_writer;
};

// Packs the files of the work folder's top level, in byte order of their
// names ("AUTORUN.INF" and "autorun" never: they belong beside the
// package), into package. Every limit (names of at most 255 bytes, files and
// the package within 2147483647 bytes) is checked before anything is
// written; a refusal names the file.
void BuildSingleFileExe(const QString &workFolder, const QString &package);

}
