/*
 * Packs the work folder into one program file. BuildSingleFileExe lists the folder and leaves out
 * the two auto-run files. Before anything is written, it checks that the stub exists as a regular
 * file and that the stub's size and the files keep within the package limits. Only then does
 * TSingleFileExe create the package, copy the stub, append each file and write the trailer, in
 * that order. Every PackageError is raised again as EWriteError with its reason.
 */
#include "Src/Editor/System/ExtraObjects/OutputSingleFile_QV.h"

#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "Src/Extractor/PackageWriter.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"

#include <QFile>

#include <algorithm>

namespace OutputSingleFile {

namespace {

std::string Native(const QString &path) { return NativeNames::Encode(path).toStdString(); }

[[noreturn]] void Raise(const SingleFilePackage::PackageError &e)
{
    throw EWriteError(QStringLiteral("The single-file show cannot be built: %1").arg(QString::fromStdString(e.what())));
}

bool BelongsBesideThePackage(const std::string &name) { return name == "AUTORUN.INF" || name == "autorun"; }

}

// These are defined here, where PackageWriter is a complete type, as the unique_ptr's deleter
// needs.
TSingleFileExe::TSingleFileExe() = default;
TSingleFileExe::~TSingleFileExe() = default;

void TSingleFileExe::CreateSingleFileExe(const QString &package)
{
    try {
        m_writer = std::make_unique<SingleFilePackage::PackageWriter>(Native(package));
        m_writer->CopyStub(Native(OutputFolder::ElementsDir() + u'/' + OutputFolder::ExtractorProgram));
    } catch (const SingleFilePackage::PackageError &e) {
        // A writer whose stub copy failed is dropped at once rather than kept in the exe.
        m_writer.reset();
        Raise(e);
    }
}

void TSingleFileExe::AppendSingleFileEntry(const SingleFilePackage::SourceFile &file)
{
    try {
        // This needs a package started by CreateSingleFileExe, since m_writer is used without a
        // check.
        m_writer->Append(file.name, file.path);
    } catch (const SingleFilePackage::PackageError &e) {
        Raise(e);
    }
}

void TSingleFileExe::WriteSingleFileTrailer()
{
    try {
        m_writer->Finish();
    } catch (const SingleFilePackage::PackageError &e) {
        Raise(e);
    }
}

void BuildSingleFileExe(const QString &workFolder, const QString &package)
{
    std::vector<SingleFilePackage::SourceFile> files;
    try {
        files = SingleFilePackage::ListFolder(Native(workFolder));
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const SingleFilePackage::SourceFile &f) { return BelongsBesideThePackage(f.name); }),
                    files.end());
        const QString stub = OutputFolder::ElementsDir() + u'/' + OutputFolder::ExtractorProgram;
        FileSystem::TEntryStatus status;
        // A status that cannot be read and an entry that is not a regular file both count as a
        // missing stub.
        if (FileSystem::EntryStatus(stub, status) != 0 || !status.Regular)
            throw SingleFilePackage::PackageError("the stub program \"" + Native(stub) + "\" is missing");
        SingleFilePackage::CheckLimits(uint64_t(status.Size), files);
    } catch (const SingleFilePackage::PackageError &e) {
        Raise(e);
    }
    TSingleFileExe exe;
    exe.CreateSingleFileExe(package);
    for (const SingleFilePackage::SourceFile &file : files) exe.AppendSingleFileEntry(file);
    exe.WriteSingleFileTrailer();
}

}
