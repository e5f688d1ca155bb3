// Publishing a single-file show: the destination gets the package and the
// auto-run files only, the package holds exactly the files a folder run
// writes, behind the stub; every run has a work folder of its own, gone
// when the run ends, so two runs at once each pack their own show; a
// cancelled run packs nothing; limits are refused before anything is
// written.
#include "Src/Editor/System/ExtraObjects/OutputSingleFile_QV.h"
#include "Src/Extractor/PackageFormat.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "tests/Src/Editor/System/ExtraObjects/OutputFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>

#include <unistd.h>

using namespace OutputFixture;

namespace {

std::string Native(const QString &path) { return QFile::encodeName(path).toStdString(); }

QStringList Everything(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The work folders runs left in the private temp folder.
QStringList WorkFolders()
{
    return QDir(Folders::TempDir()).entryList({OutputSingleFile::WorkFolderName + "*"},
                                              QDir::AllEntries | QDir::Hidden | QDir::System);
}

QString PackageList(const QString &package) { return TestEnv::RunTool("pvtool", {"package-list", package}); }

}

TEST(OutputSingleFile, ACdRomShowIsOneProgramHoldingWhatAFolderRunWrites)
{
    const Fixture f = MakeFixture();
    ASSERT_TRUE(QFile::copy(f.project, f.dir + "/My Show.QVP"));
    InstallFakeReplayer();
    const QByteArray stub = InstallStub(PV_EXTRACTOR);

    const QString out = TestEnv::MakeTempDir() + "/cd";
    const Published r =
        Publish(f.dir + "/My Show.QVP", out, {"--purpose", "1", "--replayer", "--autorun", "--single-file"});
    EXPECT_EQ(r.result, "true");
    EXPECT_EQ(r.boxes, QStringList());
    EXPECT_EQ(Everything(out), QStringList({"AUTORUN.INF", "My_Show.run", "autorun"}));
    EXPECT_EQ(TestEnv::ReadFile(out + "/AUTORUN.INF"), QByteArray("[Autorun]\r\nOpen=\"My_Show.run\"\r\n"));
    EXPECT_TRUE(TestEnv::ReadFile(out + "/autorun").contains("exec './My_Show.run'"));
    EXPECT_EQ(r.testProgram, out + "/My_Show.run");
    EXPECT_EQ(r.testArgs, QStringList());
    EXPECT_EQ(QFileInfo(out + "/My_Show.run").permissions() & 0x7777, QFile::Permissions(0x7755));

    // The same project published to a folder: the package holds exactly its
    // files, byte for byte, behind the stub.
    const QString folder = TestEnv::MakeTempDir() + "/folder";
    EXPECT_EQ(Publish(f.dir + "/My Show.QVP", folder, {"--purpose", "1", "--replayer"}).result, "true");
    const QByteArray package = TestEnv::ReadFile(out + "/My_Show.run");
    EXPECT_TRUE(package.startsWith(stub));
    SingleFilePackage::FileSource source(Native(out + "/My_Show.run"));
    const SingleFilePackage::Listing listing = SingleFilePackage::Read(source);
    EXPECT_EQ(listing.stubSize, uint32_t(stub.size()));
    QStringList names;
    for (const SingleFilePackage::Entry &e : listing.entries) {
        const QString name = QString::fromStdString(e.name);
        names << name;
        EXPECT_EQ(package.mid(qsizetype(e.dataOffset), e.size), TestEnv::ReadFile(folder + "/" + name)) << e.name;
    }
    EXPECT_EQ(names, FilesIn(folder));
    EXPECT_TRUE(names.contains("Start") && names.contains("AUTOSHOW.QVP"));

    // The run's work folder went with it.
    EXPECT_EQ(WorkFolders(), QStringList());

    // Without "Include replayer" the package still carries it: without it
    // the show cannot play.
    const QString disk = TestEnv::MakeTempDir() + "/disk";
    EXPECT_EQ(Publish(f.dir + "/My Show.QVP", disk, {"--single-file"}).result, "true");
    EXPECT_EQ(Everything(disk), QStringList{"My_Show.run"});
    const QString listed = TestEnv::RunTool("pvtool", {"package-list", disk + "/My_Show.run"});
    EXPECT_TRUE(listed.contains(QString("\nentry %1 Start\n").arg(QFileInfo(folder + "/Start").size()))) << listed.toStdString();
    EXPECT_TRUE(listed.endsWith("\nok\n"));
}

// Two runs at once (two editors, or the editor and the probe): each package
// holds its own show, byte for byte as that show published alone, and neither run
// leaves a work folder behind.
TEST(OutputSingleFile, TwoRunsAtOnceEachPackTheirOwnShow)
{
    InstallFakeReplayer();
    InstallStub(PV_EXTRACTOR);
    const QString base = TestEnv::MakeTempDir();
    const QString shows[] = {ManySlides(base + "/warm", "gradient:red-yellow", 60),
                             ManySlides(base + "/cold", "gradient:navy-cyan", 45)};
    QByteArray alone[2];
    for (int i = 0; i < 2; ++i) {
        const QString out = base + QString("/alone%1").arg(i);
        EXPECT_EQ(Publish(shows[i], out, {"--single-file"}).result, "true");
        const QString listed = PackageList(out + "/many.run");
        EXPECT_TRUE(listed.endsWith("\nok\n")) << listed.toStdString();
        alone[i] = TestEnv::ReadFile(out + "/many.run");
    }
    ASSERT_NE(alone[0], alone[1]);

    std::unique_ptr<QProcess> runs[2];
    for (int i = 0; i < 2; ++i) runs[i] = StartPublish(shows[i], base + QString("/together%1").arg(i), {"--single-file"});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(TestEnv::kHangMs));
        EXPECT_EQ(runs[i]->exitCode(), 0);
        EXPECT_TRUE(runs[i]->readAllStandardOutput().startsWith("result=true\n")) << i;
        EXPECT_TRUE(TestEnv::ReadFile(base + QString("/together%1/many.run").arg(i)) == alone[i]) << i;
    }
    EXPECT_EQ(WorkFolders(), QStringList());
}

TEST(OutputSingleFile, ACancelledRunPacksNothingButStillWritesTheAutoRunFiles)
{
    const Fixture f = MakeFixture();
    InstallFakeReplayer();
    InstallStub(PV_EXTRACTOR);
    const QString out = TestEnv::MakeTempDir() + "/cd";
    const Published r =
        Publish(f.project, out, {"--purpose", "1", "--autorun", "--single-file", "--cancel-after", "2"});
    EXPECT_EQ(r.result, "false");
    EXPECT_EQ(r.boxes, QStringList());
    EXPECT_EQ(Everything(out), QStringList({"AUTORUN.INF", "autorun"}));
    EXPECT_EQ(TestEnv::ReadFile(out + "/AUTORUN.INF"), QByteArray("[Autorun]\r\nOpen=\"show.run\"\r\n"));
    EXPECT_EQ(r.testProgram, "") << "no package to test";
    EXPECT_EQ(WorkFolders(), QStringList());
}

TEST(OutputSingleFile, LimitsAndAMissingStubAreRefusedBeforeAnythingIsWritten)
{
    const QString work = TestEnv::MakeTempDir() + "/work";
    TestEnv::WriteFile(work + "/AUTOSHOW.QVP", "[Settings]");
    const QString huge = TestEnv::WriteFile(work + "/huge.bin", QByteArray());
    ASSERT_EQ(truncate(Native(huge).c_str(), off_t(0x80000000ll)), 0);
    const QString out = TestEnv::MakeTempDir();
    const QString package = TestEnv::WriteFile(out + "/show.run", "the previous package");

    // No stub in "Elements".
    QFile::remove(TestEnv::ProgramDir() + "/Elements/Extractor");
    try {
        OutputSingleFile::BuildSingleFileExe(work, package);
        ADD_FAILURE() << "built without a stub";
    } catch (const EWriteError &e) {
        EXPECT_TRUE(e.Message().startsWith("The single-file show cannot be built: the stub program \""))
            << e.Message().toStdString();
    }
    TestEnv::WriteFile(TestEnv::ProgramDir() + "/Elements/Extractor", "STUB");
    try {
        OutputSingleFile::BuildSingleFileExe(work, package);
        ADD_FAILURE() << "packed a file of 2^31 bytes";
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(),
                  "The single-file show cannot be built: the file \"huge.bin\" is larger than 2147483647 bytes");
    }
    EXPECT_EQ(Everything(out), QStringList{"show.run"});
    EXPECT_EQ(TestEnv::ReadFile(package), QByteArray("the previous package"));

    // Once the file is gone, the package replaces the previous one.
    QFile::remove(huge);
    OutputSingleFile::BuildSingleFileExe(work, package);
    EXPECT_EQ(Everything(out), QStringList{"show.run"});
    EXPECT_TRUE(TestEnv::ReadFile(package).startsWith(QByteArray("STUB\x0c\0\0\0AUTOSHOW.QVP", 20)));
}
