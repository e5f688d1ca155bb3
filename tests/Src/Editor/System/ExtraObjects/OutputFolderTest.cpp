// The files a published show copies: those of the program's "Elements"
// folder installed read-only (as a package or a copied program folder may
// leave them) and the user's read-only sounds still let the show be
// published again into the same folder, and a copy that is refused names its
// files.
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "tests/Src/Editor/System/ExtraObjects/OutputFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

using namespace OutputFixture;

namespace {
unsigned ModeOf(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
void SetMode(const QString &file, unsigned mode) { ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0); }
}

TEST(OutputFolder, PublishingAgainReplacesWhatCameFromReadOnlyFiles)
{
    const Fixture f = MakeFixture();
    const QString start = InstallFakeReplayer();
    const QString elements = TestEnv::ProgramDir() + "/Elements";
    const QStringList pictures = {"None.GIF", "Menu.GIF", "Prev.GIF", "Next.GIF", "Exit.GIF"};
    // The program folder is the whole test binary's.
    const ScopeGuard reinstall([&] {
        ::chmod(QFile::encodeName(start).constData(), 0700);
        for (const QString &name : pictures) QFile::remove(elements + "/" + name);
    });
    SetMode(start, 0555);
    SetMode(f.dir + "/tune.wav", 0444);
    for (const QString &name : pictures) {
        Convert({"-size", "4x4", "xc:blue", elements + "/" + name});
        SetMode(elements + "/" + name, 0444);
    }
    const QString disk = TestEnv::MakeTempDir() + "/disk", web = TestEnv::MakeTempDir() + "/web";
    for (int run = 1; run <= 2; ++run) {
        const Published shown = Publish(f.project, disk, {"--replayer"});
        EXPECT_EQ(shown.result, "true") << run;
        EXPECT_EQ(shown.boxes, QStringList()) << run;
        const Published pages = Publish(f.project, web, {"--purpose", "2"});
        EXPECT_EQ(pages.result, "true") << run;
        // The web pages' notice of what they leave out is all that is shown.
        ASSERT_EQ(pages.boxes.size(), 1) << run;
        EXPECT_TRUE(pages.boxes[0].startsWith("check|Pictavio|Audio items were found")) << pages.boxes[0].toStdString();
    }
    EXPECT_EQ(TestEnv::ReadFile(disk + "/Start"), TestEnv::ReadFile(start));
    EXPECT_EQ(ModeOf(disk + "/Start"), 0755u) << "executable as installed, and its owner's to replace";
    const QStringList sounds = FilesIn(disk).filter(QRegularExpression("^Audio_.*\\.WAV$"));
    ASSERT_EQ(sounds.size(), 1) << FilesIn(disk).join(' ').toStdString();
    EXPECT_EQ(TestEnv::ReadFile(disk + "/" + sounds[0]), TestEnv::ReadFile(f.dir + "/tune.wav"));
    EXPECT_EQ(ModeOf(disk + "/" + sounds[0]), 0644u);
    for (const QString &name : pictures) {
        EXPECT_EQ(TestEnv::ReadFile(web + "/" + name), TestEnv::ReadFile(elements + "/" + name));
        EXPECT_EQ(ModeOf(web + "/" + name), 0644u) << name.toStdString();
    }
}

TEST(OutputFolder, ACopyThatIsRefusedNamesItsFiles)
{
    const QString start = InstallFakeReplayer();
    const QString out = TestEnv::MakeTempDir();
    // A file the user made read-only in the show's folder stays as it is.
    const QString locked = TestEnv::WriteFile(out + "/Start", "the user's own");
    SetMode(locked, 0444);
    try {
        OutputFolder::CopyElement("Start", out);
        ADD_FAILURE() << "copied over a read-only file";
    } catch (const EOSError &e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot copy \"" + start + "\" to \"" + locked + "\". "))
            << e.Message().toStdString();
        EXPECT_EQ(e.ErrorCode(), EACCES);
    }
    EXPECT_EQ(TestEnv::ReadFile(locked), "the user's own");
}

// A camera's photograph on a slide is published fitted to the slide, not
// refused: what publishing holds of it beside its reading stays within the
// picture budget.
TEST(OutputFolder, ACamerasPhotographIsPublishedOnItsSlide)
{
    const QString project =
        ManySlides(TestEnv::MakeTempDir() + "/show", "gradient:red-blue", 1, 6000, 4000, QSize(1200, 800));
    const QString disk = TestEnv::MakeTempDir() + "/disk";
    const Published shown = Publish(project, disk);
    EXPECT_EQ(shown.result, "true");
    EXPECT_EQ(shown.boxes, QStringList());
    const QStringList pictures = FilesIn(disk).filter(QRegularExpression("\\.(jpg|JPG|bmp|BMP)$"));
    ASSERT_FALSE(pictures.isEmpty()) << FilesIn(disk).join(' ').toStdString();
    for (const QString &picture : pictures)
        EXPECT_EQ(Identify("%wx%h", disk + "/" + picture), "1200x800") << picture.toStdString();
}
