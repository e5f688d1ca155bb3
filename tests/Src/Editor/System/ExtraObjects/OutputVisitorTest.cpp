// Publishing a show to a folder: the names of the files, a fixture project
// (PNG, JPEG and TIFF image slides, a complex slide with a transparent
// picture, a plain and a decorative text, a menu, a sound) published through
// the probe for disk, conversion and the Run commands, what lands in the
// folder and what the written project refers to, scaling, 256 colours, the
// failure and cancel paths, and the auto-run files.
#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputFolder_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputLock_QV.h"
#include "Src/Editor/System/ExtraObjects/OutputNames_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/System/ExtraObjects/SuperPalette_QV.h"
#include "Src/Editor/System/OutputHTML_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Extractor/PackageFormat.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"
#include "tests/Src/Editor/System/ExtraObjects/OutputFixture.h"
#include "tests/support/BudgetRows.h"
#include "tests/support/CameraPhotos.h"
#include "tests/support/BoundedProbe.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/FlatPictures.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace OutputFixture;

TEST(OutputNames, NumbersKindsAndTheUnderscoreRule)
{
    EXPECT_EQ(OutputNames::Generated(6, 11, 3), "Slide012");
    EXPECT_EQ(OutputNames::Generated(10, 11, 1), "Slide12");
    EXPECT_EQ(OutputNames::Generated(13, 11, 3), "Audio_012");
    EXPECT_EQ(OutputNames::Generated(4, 0, 5), "Slide00001");
    EXPECT_EQ(OutputNames::KindWord(5), "?");
    EXPECT_THROW(OutputNames::KindWord(7), EAssertionFailed);

    OutputNames::TUsedNames used;
    // Slides named after x.jpg and x_Image1.jpg, then the first further
    // picture of the slide x: it must not write over the second slide's.
    const QStringList taken = {used.Take("beach"),    used.Take("beach"), used.Take("Beach"),
                               used.Take("x"),        used.Take("x_Image1"), used.Take("x_Image1")};
    // Letter case does not tell files apart on the media shows go to.
    EXPECT_EQ(taken, QStringList({"beach", "beach_2", "Beach_3", "x", "x_Image1", "x_Image1_2"}));
    EXPECT_EQ(used.Names(), taken);
}

TEST(OutputVisitor, ADiskShowHoldsExactlyItsFilesAllNamedByBareNames)
{
    const Fixture f = MakeFixture();
    const QByteArray sourceBefore = TestEnv::ReadFile(f.project);
    const QString start = InstallFakeReplayer();
    const QString out = TestEnv::MakeTempDir() + "/out";

    const Published r = Publish(f.project, out, {"--replayer"});
    EXPECT_EQ(r.result, "true");
    EXPECT_EQ(r.boxes, QStringList());
    EXPECT_EQ(r.testProgram, out + "/Start");
    EXPECT_EQ(r.testArgs, QStringList{out + "/AUTOSHOW.QVP"});
    EXPECT_EQ(FilesIn(out),
              QStringList({"AUTOSHOW.QVP", "Audio_006.WAV", "Slide001_Image1.JPG", "Slide001_Image2.JPG",
                           "Slide001_Image3.JPG", "Slide001_Image4.JPG", "Slide002.JPG", "Slide003.JPG", "Slide004.JPG",
                           "Slide005.JPG", "Slide005_Image1.BMP", "Slide005_Image2.BMP", "Slide005_Image3.JPG",
                           "Start"}));
    EXPECT_EQ(TestEnv::ReadFile(out + "/Start"), TestEnv::ReadFile(start));
    EXPECT_TRUE(QFileInfo(out + "/Start").isExecutable());
    EXPECT_EQ(TestEnv::ReadFile(out + "/Audio_006.WAV"), TestEnv::ReadFile(f.dir + "/tune.wav"));
    EXPECT_EQ(TestEnv::ReadFile(f.project), sourceBefore) << "the source project was changed";
    // The pictures read as what they show, in the formats written.
    EXPECT_EQ(Identify("%m %w %h", out + "/Slide002.JPG"), "JPEG 64 48");
    EXPECT_EQ(Identify("%m %w %h", out + "/Slide004.JPG"), "JPEG 64 48");
    EXPECT_EQ(Identify("%w %h", out + "/Slide005_Image1.BMP"), "40 30");
    EXPECT_EQ(RunProgram("compare", {"-alpha", "off", "-metric", "AE", f.dir + "/t.png", out + "/Slide005_Image1.BMP", "null:"}).trimmed(),
              "0") << "the transparent picture is written exactly";

    FreshGlobalDefaults defaults;
    Show show(out + "/AUTOSHOW.QVP");
    TPrjDataSaved &p = *show.project;
    ASSERT_EQ(p.GetNodeCount(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.GetNode(i)->GetKind(), 10) << i;
    EXPECT_EQ(p.GetNode(5)->GetKind(), 13);
    EXPECT_EQ(p.GetNode(5)->GetMediaFilePath(), "Audio_006.WAV");
    EXPECT_EQ(p.GetFrameWidth(), 320);
    // Every picture the show names is a bare name of a file beside it.
    QStringList named;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < show.Frame(i).GetObjectCount(); ++j)
            if (auto *image = dynamic_cast<TQVImageObject *>(show.Frame(i).GetObject(j)))
                if (!image->GetNormPictFileName().isEmpty()) named << image->GetNormPictFileName();
    for (const QString &name : named) {
        EXPECT_EQ(QFileInfo(name).fileName(), name);
        EXPECT_TRUE(QFileInfo::exists(out + "/" + name)) << name.toStdString();
    }
    EXPECT_EQ(named.size(), 11);

    // The menu: a complex slide whose thumbnails link to slides 2 to 5.
    TFrameNodeData &menu = show.Frame(0);
    ASSERT_EQ(menu.GetObjectCount(), 6);
    for (int k = 0; k < 4; ++k) {
        auto *thumb = dynamic_cast<TQVImageObject *>(menu.GetObject(2 + k));
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->GetNodeRefIdx(), 1 + k);
        EXPECT_EQ(thumb->GetNormPictFileName(), QString("Slide001_Image%1.JPG").arg(k + 1));
    }
    // The complex slide: the plain text stays text; the decorative one is
    // a picture object in its place, with its anchor and wipe, and the
    // picture anchored to it stays anchored to it.
    TFrameNodeData &complex = show.Frame(4);
    ASSERT_EQ(complex.GetObjectCount(), 6);
    EXPECT_EQ(Show::Picture(complex, 0), "Slide005.JPG");
    EXPECT_NE(dynamic_cast<TQVTextObject *>(complex.GetObject(3)), nullptr);
    auto *fancy = dynamic_cast<TQVImageObject *>(complex.GetObject(4));
    ASSERT_NE(fancy, nullptr);
    EXPECT_EQ(fancy->GetNormPictFileName(), "Slide005_Image2.BMP");
    Show source(f.project);
    TQVObject *text = source.Frame(4).GetObject(4);
    EXPECT_EQ(QRect(fancy->GetLeft(), fancy->GetTop(), fancy->GetWidth(), fancy->GetHeight()),
              QRect(text->GetLeft(), text->GetTop(), text->GetWidth(), text->GetHeight()));
    EXPECT_EQ(fancy->AnchorLeft.data(), complex.GetObject(1));
    EXPECT_EQ(fancy->GetWipeGroupIdx(), 3);
    EXPECT_EQ(fancy->GetWipeIdx(), 2);
    auto *beside = dynamic_cast<TQVImageObject *>(complex.GetObject(5));
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->AnchorLeft.data(), fancy);
    EXPECT_TRUE(beside->GetAnchorLeftToRightSide());
    // The text's picture shows letters over the slide's background.
    EXPECT_GE(Identify("%k", out + "/Slide005_Image2.BMP").toInt(), 3);
}

TEST(OutputVisitor, ConversionWritesTheImageSlidesPicturesAndTheSoundOnly)
{
    const Fixture f = MakeFixture();
    const QString out = TestEnv::MakeTempDir() + "/out";
    const Published r = Publish(f.project, out, {"--purpose", "3", "--format", "bmp"});
    EXPECT_EQ(r.result, "true");
    EXPECT_EQ(FilesIn(out), QStringList({"Audio_006.WAV", "Slide002.BMP", "Slide003.BMP", "Slide004.BMP"}));
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_TRUE(r.boxes[0].startsWith("check|Pictavio|Audio items were found in the project.")) << r.boxes[0].toStdString();
    EXPECT_EQ(RunProgram("compare", {"-alpha", "off", "-metric", "AE", f.dir + "/a.png", out + "/Slide002.BMP", "null:"}).trimmed(), "0");
}

TEST(OutputVisitor, TheRunCommandsShowReferencesWhatTheReplayerReadsAndWritesTheRest)
{
    const Fixture f = MakeFixture();
    FreshGlobalDefaults defaults;
    for (const bool folder : {false, true}) {
        const QString out = TestEnv::MakeTempDir() + "/ZezUda34";
        // Run writes true-colour BMP files, Run Folder JPEG files.
        const Published r = Publish(f.project, out, {"--purpose", "4", "--format", folder ? "jpeg" : "bmp"});
        EXPECT_EQ(r.result, "true");
        const QString ext = folder ? "JPG" : "BMP";
        QStringList expected = {"AUTOSHOW.QVP", "Slide001_Image1." + ext, "Slide001_Image2." + ext,
                                "Slide001_Image3." + ext, "Slide001_Image4." + ext, "Slide002." + ext,
                                "Slide004." + ext, "Slide005_Image1.BMP", "Slide005_Image2.BMP"};
        expected.sort();
        EXPECT_EQ(FilesIn(out), expected) << folder;
        Show show(out + "/AUTOSHOW.QVP");
        EXPECT_EQ(Show::Picture(show.Frame(1), 0), "Slide002." + ext);
        EXPECT_EQ(Show::Picture(show.Frame(2), 0), f.dir + "/b.jpg");
        EXPECT_EQ(Show::Picture(show.Frame(4), 0), f.dir + "/d.jpg");
        EXPECT_EQ(Show::Picture(show.Frame(4), 5), f.dir + "/e.jpg");
        EXPECT_EQ(show.project->GetNode(5)->GetMediaFilePath(), f.dir + "/tune.wav");
    }
}

// Pictures read, drawn and written by worker threads are the files one
// thread writes, byte for byte and name for name: as a folder (a decorative
// text drawn over pictures written a moment before), in 256 colours, as web
// pages (their slides drawn by the threads where their texts are plain
// letters), as the Run commands' show, and with the logo stamped.
TEST(OutputVisitor, WorkerThreadsWriteWhatOneThreadWrites)
{
    const Fixture f = MakeFixture();
    const NavigatorPictures navigator;
    const QString withLogo = f.dir + "/logo.QVP";
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.LoadFromIniFile(f.project, true);
        p.Properties().ValueByName("UseCustomLogo")->SetBool(true);
        p.Properties().ValueByName("LogoImageFileName")->SetStr(f.dir + "/t.png");
        p.SaveToFile(withLogo);
    }
    // The complex slide with plain letters only: as web pages the threads
    // draw it (a transparent picture, two texts, a picture anchored to one).
    const QString plain = f.dir + "/plain.QVP";
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.LoadFromIniFile(f.project, true);
        auto *fancy = dynamic_cast<TQVTextObject *>(dynamic_cast<TFrameNodeData &>(*p.GetNode(4)).GetObject(4));
        ASSERT_NE(fancy, nullptr);
        fancy->GetFont().SetName("Arial");
        fancy->StoreFontProperties();
        p.SaveToFile(plain);
    }
    const QList<QStringList> runs = {{}, {"--format", "bmp256", "--palette", "1"}, {"--purpose", "2"},
                                     {"--purpose", "4"}, {"--max", "40", "30", "--quality", "70"}};
    QList<std::pair<QString, QStringList>> cases;
    for (const QString &project : {f.project, withLogo})
        for (const QStringList &options : runs) cases.append({project, options});
    for (const QStringList &options : {QStringList{"--purpose", "2"}, QStringList{"--purpose", "2", "--max", "200", "100"},
                                       QStringList{"--purpose", "2", "--format", "bmp256", "--palette", "1"}})
        cases.append({plain, options});
    for (const auto &[project, options] : cases) {
        const QString what = QFileInfo(project).fileName() + " " + options.join(' ');
        const QString one = TestEnv::MakeTempDir() + "/one";
        const QString many = TestEnv::MakeTempDir() + "/many";
        const Published r1 = Publish(project, one, options + QStringList{"--workers", "1"});
        const Published r4 = Publish(project, many, options + QStringList{"--workers", "4"});
        EXPECT_EQ(r1.result, "true") << what.toStdString() << r1.boxes.join('\n').toStdString();
        EXPECT_EQ(r4.result, "true") << what.toStdString() << r4.boxes.join('\n').toStdString();
        ASSERT_EQ(FilesIn(one), FilesIn(many)) << what.toStdString();
        EXPECT_GT(FilesIn(one).size(), 5) << what.toStdString();
        for (const QString &file : FilesIn(one)) {
            QByteArray a = TestEnv::ReadFile(one + "/" + file), b = TestEnv::ReadFile(many + "/" + file);
            // The show and the pages name the folder they were written to.
            a.replace(one.toUtf8(), "DEST");
            b.replace(many.toUtf8(), "DEST");
            EXPECT_TRUE(a == b) << what.toStdString() << ": " << file.toStdString();
        }
    }
}

// A picture the run cannot read (a damaged JPEG, a TIFF of a compression
// the reader lacks) is published as its message picture, and the run ends
// by naming the slides that show one, in one box, numbered as in the
// project: as a folder, as web pages (which leave the sound out) and as the
// Run commands' show (which leaves JPEG files to the replayer), with worker
// threads or without, of the whole show or of a selection.
TEST(OutputVisitor, SlidesWhosePicturesCannotBeReadAreNamedInOneBox)
{
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "64x48", "gradient:green-yellow", dir + "/good.jpg"});
    Convert({"-size", "64x48", "gradient:red-blue", dir + "/whole.jpg"});
    // Cut inside its tables: no reader takes it.
    TestEnv::WriteFile(dir + "/broken.jpg", TestEnv::ReadFile(dir + "/whole.jpg").left(150));
    Convert({"-size", "64x48", "gradient:white-black", "-compress", "LZW", dir + "/lzw.tif"});
    ASSERT_EQ(Identify("%C", dir + "/lzw.tif"), "LZW");
    const NavigatorPictures navigator;
    TestEnv::WriteFile(dir + "/tune.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, '\x01'));
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.SetShowTextInImageSlides(false);
        p.SetFrameWidth(64);
        p.SetFrameHeight(48);
        p.AddNode(TQVNodeData::CreateOfKind(13, &p.Properties(), &p));
        p.GetNode(0)->SetMediaFilePath(dir + "/tune.wav");
        for (const char *file : {"good.jpg", "broken.jpg", "lzw.tif", "good.jpg"}) {
            p.AddNode(TQVNodeData::CreateOfKind(6, &p.Properties(), &p));
            p.GetNode(p.GetNodeCount() - 1)->SetMediaFilePath(dir + "/" + file);
        }
        p.SaveToFile(dir + "/show.QVP");
    }
    const QRegularExpression named(
        "^message\\|Pictavio\\|These slides show a notice in place of a picture that could not be read:\\\\n\\\\n"
        "Slide 3: \"" + QRegularExpression::escape(dir) + "/broken\\.jpg\" \\(Reader failure\\. [^\\\\]+\\)\\\\n"
        "Slide 4: \"" + QRegularExpression::escape(dir) + "/lzw\\.tif\" \\(Reader failure\\. [^\\\\]+\\)\\\\n\\\\n"
        "Replace or repair these pictures\\.$");
    const QList<QStringList> runs = {{},
                                     {"--workers", "1"},
                                     {"--purpose", "2"},
                                     {"--purpose", "2", "--workers", "1"},
                                     {"--purpose", "4"},
                                     {"--purpose", "4", "--workers", "1"},
                                     {"--purpose", "4", "--selection", "2", "3"}};
    for (const QStringList &options : runs) {
        const std::string what = options.join(' ').toStdString();
        const QString out = TestEnv::MakeTempDir() + "/out";
        const Published r = Publish(dir + "/show.QVP", out, options);
        EXPECT_EQ(r.result, "true") << what;
        const QStringList told = r.boxes.filter("could not be read");
        ASSERT_EQ(told.size(), 1) << what << r.boxes.join('\n').toStdString();
        EXPECT_TRUE(named.match(told[0]).hasMatch()) << what << "\n" << told[0].toStdString();
    }
    // The message pictures are what the show holds in their place.
    const QString out = TestEnv::MakeTempDir() + "/out";
    Publish(dir + "/show.QVP", out);
    EXPECT_GT(Identify("%k", out + "/Slide003.JPG").toInt(), 2) << "the message's letters";
    // A run that met no such picture says nothing of it.
    const Published fine = Publish(dir + "/show.QVP", TestEnv::MakeTempDir() + "/out", {"--selection", "0", "1"});
    EXPECT_EQ(fine.result, "true");
    EXPECT_EQ(fine.boxes, QStringList());
}

// A copyright logo (or its mask) that cannot be read is stamped as its
// notice on every picture: the box at the run's end names it, in every
// purpose, with worker threads or without; a logo that reads says nothing.
TEST(OutputVisitor, ALogoThatCannotBeReadIsNamedInTheBox)
{
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "64x48", "gradient:green-yellow", dir + "/good.jpg"});
    Convert({"-size", "16x8", "xc:white", dir + "/logo.png"});
    TestEnv::WriteFile(dir + "/broken.jpg", TestEnv::ReadFile(dir + "/good.jpg").left(150));
    const NavigatorPictures navigator;
    const struct {
        const char *image;
        const char *mask;
        const char *named; // the file the box names, none when empty
    } cases[] = {
        {"gone.png", "", "gone.png"},
        {"broken.jpg", "", "broken.jpg"},
        {"logo.png", "gone-mask.png", "gone-mask.png"},
        {"logo.png", "", ""},
    };
    for (const auto &c : cases) {
        const QString project = dir + "/show.QVP";
        {
            FreshGlobalDefaults defaults;
            TPrjDataSaved p;
            p.SetShowTextInImageSlides(false);
            p.SetFrameWidth(64);
            p.SetFrameHeight(48);
            for (int i = 0; i < 3; ++i) {
                p.AddNode(TQVNodeData::CreateOfKind(6, &p.Properties(), &p));
                p.GetNode(i)->SetMediaFilePath(dir + "/good.jpg");
            }
            p.Properties().ValueByName("UseCustomLogo")->SetBool(true);
            p.Properties().ValueByName("LogoImageFileName")->SetStr(dir + "/" + c.image);
            p.Properties().ValueByName("LogoMaskFileName")->SetStr(*c.mask ? dir + "/" + c.mask : QString());
            p.SaveToFile(project);
        }
        for (const QStringList &options : {QStringList{}, QStringList{"--workers", "1"}, QStringList{"--purpose", "2"}}) {
            const std::string what = (QString("%1 %2 ").arg(c.image, c.mask) + options.join(' ')).toStdString();
            const Published r = Publish(project, TestEnv::MakeTempDir() + "/out", options);
            EXPECT_EQ(r.result, "true") << what;
            if (!*c.named) {
                EXPECT_EQ(r.boxes.filter("could not be read"), QStringList()) << what;
                continue;
            }
            const QStringList told = r.boxes.filter("could not be read");
            ASSERT_EQ(told.size(), 1) << what << r.boxes.join('\n').toStdString();
            EXPECT_TRUE(told[0].startsWith("message|Pictavio|These slides show a notice in place of a picture that "
                                               "could not be read:\\n\\nEvery picture, as its copyright logo: \"" +
                                               dir + "/" + c.named + "\" ("))
                << what << told[0].toStdString();
        }
    }
}

// Two runs into one folder at once: while the first writes there the second
// is refused with the reason and writes nothing; the first leaves exactly
// its show. A lock file a crashed run left locks nothing, and no run leaves
// one behind.
TEST(OutputVisitor, ASecondRunIntoTheFolderWhileOneWritesThereIsRefused)
{
    const QString base = TestEnv::MakeTempDir();
    // Long enough that the second run starts and ends within it.
    const QString first = ManySlides(base + "/first", "plasma:", 40, 640, 480);
    const QString second = ManySlides(base + "/second", "gradient:navy-cyan", 20);
    const QStringList options = {"--workers", "1", "--format", "bmp"};
    const QString alone = base + "/alone";
    ASSERT_EQ(Publish(first, alone, options).result, "true");
    EXPECT_FALSE(QFileInfo::exists(alone + "/" + OutputLock::LockFileName));

    const QString out = base + "/out";
    const QString lockFile = out + "/" + OutputLock::LockFileName;
    TestEnv::WriteFile(lockFile, "left by a run that crashed");
    const std::unique_ptr<QProcess> running = StartPublish(first, out, options);
    // Once it writes pictures the first run holds the folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out + "/Slide001.BMP"); }, TestEnv::kHangMs));
    const Published refused = Publish(second, out, options);
    ASSERT_EQ(running->state(), QProcess::Running) << "the first run ended before the second one did";
    EXPECT_EQ(refused.result, "false");
    EXPECT_EQ(refused.boxes.join('\n').toStdString(),
              ("message|Pictavio|Slide show output failed. \\n\\nAnother slide show is being published into the "
               "destination folder \"" + out + "\" right now: both shows would be mixed there.\\nWait until that "
               "run has ended, or choose another destination folder.").toStdString());
    ASSERT_TRUE(running->waitForFinished(TestEnv::kHangMs));
    EXPECT_TRUE(running->readAllStandardOutput().startsWith("result=true\n"));
    // Exactly the first show, byte for byte; no lock file left.
    const QMap<QString, QByteArray> left = Contents(out), wanted = Contents(alone);
    EXPECT_EQ(left.keys(), wanted.keys());
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        EXPECT_TRUE(left.value(it.key()) == it.value()) << it.key().toStdString();
}

// A write that fails ends the run at that file, which the box names: worker
// threads hand out nothing more and take back what they wrote after it in
// the run's order, putting back what an earlier publish left there, so the
// run leaves exactly what one thread leaves, byte for byte: in an empty
// folder and in one holding the earlier publish of another show.
TEST(OutputVisitor, AFailedWriteLeavesWhatOneThreadLeaves)
{
    const QString base = TestEnv::MakeTempDir();
    const QString project = ManySlides(base + "/show", "gradient:orange-navy", 30, 160, 120);
    const QString earlier = ManySlides(base + "/earlier", "gradient:lime-purple", 40, 160, 120);
    InstallFakeReplayer();
    const NavigatorPictures navigator;
    for (const QStringList &options : {QStringList{"--replayer"}, QStringList{"--purpose", "2"}}) {
        for (const bool republish : {false, true}) {
            QMap<QString, QByteArray> before[2], left[2];
            for (const int workers : {1, 8}) {
                const std::string what = (options.join(' ') + QString(" --workers %1").arg(workers) +
                                          (republish ? " over an earlier publish" : ""))
                                             .toStdString();
                const QString out = TestEnv::MakeTempDir() + "/out";
                if (republish) {
                    ASSERT_EQ(Publish(earlier, out, options).result, "true") << what;
                    ASSERT_TRUE(QFile::remove(out + "/Slide012.JPG")) << what;
                    before[workers == 8] = Contents(out);
                }
                // A folder where a picture of the twelfth slide goes.
                QDir().mkpath(out + "/Slide012.JPG");
                const Published r =
                    Publish(project, out, options + QStringList{"--workers", QString::number(workers)});
                EXPECT_EQ(r.result, "false") << what;
                ASSERT_FALSE(r.boxes.isEmpty()) << what;
                EXPECT_TRUE(r.boxes.last().startsWith("message|Pictavio|Slide show output failed. ")) << what;
                EXPECT_TRUE(r.boxes.last().contains("\"" + out + "/Slide012.JPG\"")) << what << r.boxes.last().toStdString();
                left[workers == 8] = Contents(out);
            }
            EXPECT_TRUE(left[0].contains("Slide011.JPG")) << left[0].keys().join(' ').toStdString();
            // One thread writes the page of the slide whose picture failed as
            // far as it was built; the threads learn of the failure after
            // they took the page, and take it back: it stays as it was.
            const QString failedPage = "Slide012.html";
            EXPECT_EQ(left[1].contains(failedPage), before[1].contains(failedPage));
            EXPECT_TRUE(left[1].value(failedPage) == before[1].value(failedPage));
            QStringList names = left[0].keys() + left[1].keys();
            names.removeDuplicates();
            for (const QString &name : names) {
                if (name == failedPage) continue;
                EXPECT_EQ(left[1].contains(name), left[0].contains(name)) << name.toStdString();
                EXPECT_TRUE(left[1].value(name) == left[0].value(name)) << name.toStdString();
            }
            EXPECT_EQ(left[0].contains("Slide040.JPG"), republish);
        }
    }
}

// The same on a full disk: a small file system of its own (mounted where
// this user may mount), filled by the run's pictures of noise.
TEST(OutputVisitor, AFullDiskLeavesWhatOneThreadLeaves)
{
    const QString project = ManySlides(TestEnv::MakeTempDir() + "/show", "plasma:", 40, 320, 240);
    const NavigatorPictures navigator;
    QMap<QString, QByteArray> left[2];
    for (const int workers : {1, 8}) {
        const QString disk = TestEnv::MakeTempDir() + "/disk";
        QDir().mkpath(disk);
        int rc = -1;
        const QString mounted = RunProgram("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", disk}, &rc);
        PV_NEED_MACHINE(rc != 0 ? "no file system can be mounted here: " + mounted.toStdString() : std::string());
        const ScopeGuard unmount([&] { RunProgram("umount", {disk}); });
        const Published r = Publish(project, disk, {"--purpose", "2", "--workers", QString::number(workers)});
        EXPECT_EQ(r.result, "false") << workers;
        ASSERT_FALSE(r.boxes.isEmpty()) << workers;
        EXPECT_TRUE(r.boxes.last().startsWith("message|Pictavio|Slide show output failed. ")) << workers;
        EXPECT_TRUE(r.boxes.last().contains("file \"" + disk + "/Slide0")) << workers << r.boxes.last().toStdString();
        left[workers == 8] = Contents(disk);
    }
    EXPECT_GT(left[0].size(), 10) << left[0].keys().join(' ').toStdString();
    // Every file left is whole: what one thread wrote, byte for byte.
    for (auto it = left[1].cbegin(); it != left[1].cend(); ++it) {
        EXPECT_TRUE(left[0].contains(it.key())) << it.key().toStdString();
        EXPECT_TRUE(left[0].value(it.key()) == it.value()) << it.key().toStdString();
    }
    for (const int workers : {1, 8})
        for (auto it = left[workers == 8].cbegin(); it != left[workers == 8].cend(); ++it)
            EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString() << " with " << workers << " threads";
}

// A re-publish replaces what lies at the names it writes without reading
// it: files of gigabytes there (sparse: no disk taken) cost the run what
// the run costs without them, with one thread or four. A run that fails puts
// back each of them it replaced after the failed write, the very file (its
// inode, its size, its last bytes), and leaves nothing beside: what one
// thread leaves. A run that succeeds leaves none of them under another name,
// and one with a second name outside the folder keeps its bytes there. The first slide's picture is large, so that the threads
// replace the others while it is still being written, and where the run
// fails its name holds a folder, which it finds only once the picture is made.
TEST(OutputVisitor, ARepublishNeverReadsTheFilesItReplaces)
{
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-seed", "1", "-size", "2400x2400", "plasma:", dir + "/large.jpg"});
    Convert({"-size", "96x72", "gradient:orange-navy", dir + "/small.jpg"});
    QStringList pictures = {dir + "/large.jpg"};
    for (int i = 0; i < 7; ++i) pictures << dir + "/small.jpg";
    const QString show = ImageSlides(dir + "/show.QVP", pictures, QSize(2400, 2400));
    constexpr qint64 kEarlier = qint64(3) << 30;
    const QStringList earlier = {"Slide002.JPG", "Slide003.JPG", "Slide005.JPG"};
    const auto identity = [](const QString &file) {
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) != 0) return QString("gone");
        QFile f(file);
        QByteArray last;
        if (f.open(QIODevice::ReadOnly) && f.seek(st.st_size - 32)) last = f.read(32);
        return QString("inode %1, %2 bytes, ending in %3").arg(st.st_ino).arg(st.st_size).arg(QString::fromLatin1(last));
    };
    struct TCase {
        int Workers;
        bool Fails;
    };
    long peak[2] = {0, 0};
    QStringList left[2];
    for (const TCase c : {TCase{1, false}, TCase{4, false}, TCase{1, true}, TCase{4, true}}) {
        const std::string what = QString("%1 threads%2").arg(c.Workers).arg(c.Fails ? ", failing" : "").toStdString();
        SCOPED_TRACE(what);
        const QString out = TestEnv::MakeTempDir() + "/out";
        QDir().mkpath(out);
        // One of them has a second name outside the folder (a hard link),
        // which no run writes through.
        const QString outside = out + "/../Slide003 elsewhere.JPG";
        QMap<QString, QString> before;
        for (const QString &name : earlier) {
            const QString file = name == "Slide003.JPG" ? outside : out + "/" + name;
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(kEarlier) && f.seek(kEarlier - 32));
            f.write(QString("the earlier %1").arg(name).leftJustified(32, '.').toLatin1());
            f.close();
            if (file == outside) {
                ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(out + "/" + name).constData()), 0);
            }
            before[name] = identity(out + "/" + name);
        }
        if (c.Fails) QDir().mkpath(out + "/Slide001.JPG");
        const BoundedProbe::TRun run = BoundedProbe::Pvtool(
            {"publish", show, out, "--workers", QString::number(c.Workers)}, 2048, 600);
        ASSERT_EQ(run.Status, 0) << run.Output.toStdString();
        EXPECT_TRUE(run.Output.contains(c.Fails ? "result=false\n" : "result=true\n")) << run.Output.toStdString();
        const QStringList names = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        if (c.Fails) {
            left[c.Workers > 1] = names;
            for (const QString &name : earlier) EXPECT_EQ(identity(out + "/" + name), before[name]) << name.toStdString();
            EXPECT_EQ(identity(outside), before["Slide003.JPG"]);
            continue;
        }
        peak[c.Workers > 1] = run.PeakMegabytes;
        EXPECT_FALSE(names.join(' ').contains(".~")) << names.join(' ').toStdString();
        EXPECT_EQ(identity(outside), before["Slide003.JPG"]);
        for (const QString &name : earlier) EXPECT_EQ(Identify("%wx%h", out + "/" + name), "96x72") << name.toStdString();
    }
    EXPECT_EQ(left[1], left[0]);
    EXPECT_TRUE(left[0].contains("Slide002.JPG")) << left[0].join(' ').toStdString();
    // Three earlier files read whole would be gigabytes beyond.
    EXPECT_LE(peak[1], peak[0] + 64) << peak[0] << " MB with one thread";
}

// Where what lies at a name cannot be kept under a second name (a folder
// that takes no new name, written in place), the threads replace it only
// once every write before it stands: a run whose first picture cannot be
// written leaves the earlier publish's other files as one thread leaves
// them, byte for byte.
TEST(OutputVisitor, AWriteThatCannotKeepWhatItReplacesWaitsForTheWritesBeforeIt)
{
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-seed", "1", "-size", "2400x2400", "plasma:", dir + "/large.jpg"});
    Convert({"-size", "96x72", "gradient:orange-navy", dir + "/small.jpg"});
    QStringList pictures = {dir + "/large.jpg"};
    for (int i = 0; i < 7; ++i) pictures << dir + "/small.jpg";
    const QString show = ImageSlides(dir + "/show.QVP", pictures, QSize(2400, 2400));
    const QString earlier = ManySlides(dir + "/earlier", "gradient:lime-purple", 8, 96, 72);
    const QString published = TestEnv::MakeTempDir() + "/earlier";
    ASSERT_EQ(Publish(earlier, published).result, "true");
    QMap<QString, QByteArray> left[2];
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        const QString out = TestEnv::MakeTempDir() + "/out";
        QDir().mkpath(out);
        for (const QString &name : FilesIn(published)) ASSERT_TRUE(QFile::copy(published + "/" + name, out + "/" + name));
        ASSERT_TRUE(QFile::remove(out + "/Slide001.JPG"));
        QDir().mkpath(out + "/Slide001.JPG");
        {
            const ClosedFolder closed(out);
            ASSERT_TRUE(closed.RefusesNewFiles());
            const Published r = Publish(show, out, {"--workers", QString::number(workers)});
            EXPECT_EQ(r.result, "false") << r.boxes.join('\n').toStdString();
        }
        left[workers > 1] = Contents(out);
    }
    EXPECT_EQ(left[1].keys(), left[0].keys());
    for (const QString &name : left[0].keys()) EXPECT_TRUE(left[1].value(name) == left[0].value(name)) << name.toStdString();
    EXPECT_TRUE(left[1].value("Slide002.JPG") == TestEnv::ReadFile(published + "/Slide002.JPG"));
}

TEST(OutputVisitor, KeptFilesAreCopiedAsTheyAre)
{
    const Fixture f = MakeFixture();
    const QString out = TestEnv::MakeTempDir() + "/out";
    Publish(f.project, out, {"--keep-files"});
    EXPECT_EQ(TestEnv::ReadFile(out + "/Slide003.jpg"), TestEnv::ReadFile(f.dir + "/b.jpg"));
    EXPECT_EQ(TestEnv::ReadFile(out + "/Slide005.jpg"), TestEnv::ReadFile(f.dir + "/d.jpg"));
    EXPECT_FALSE(QFileInfo::exists(out + "/Slide003.JPG"));
}

// A folder that holds a file of the show, however it is reached, is refused
// with the reason before anything is written: the "folder exists" question
// can be switched off and is no guard. The reason is what the run would do
// there: replace the project only where it writes "AUTOSHOW.QVP" over it.
TEST(OutputVisitor, AFolderHoldingAFileOfTheShowIsRefusedBeforeAnythingIsWritten)
{
    // As every published show opened for editing: the project is
    // AUTOSHOW.QVP, beside its pictures.
    const Fixture f = MakeFixture("tune.wav", "AUTOSHOW.QVP");
    InstallFakeReplayer();
    const QString other = TestEnv::MakeTempDir();
    QDir().mkpath(other + "/sub");
    QFile::link(f.dir, other + "/link");
    QDir().mkpath(other + "/holder");
    QFile::link(f.dir + "/d.jpg", other + "/holder/Slide005.jpg");
    // The same show saved outside its pictures' folder: only the pictures
    // lie there; and saved beside them under a name of its own.
    QDir().mkpath(other + "/project");
    const QString elsewhere = other + "/project/show.QVP";
    const QString beside = f.dir + "/show.QVP";
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.LoadFromIniFile(f.project, true);
        p.SaveToFile(elsewhere);
        p.SaveToFile(beside);
    }
    const auto text = [](const QString &folder, const QString &why) {
        return "message|Pictavio|Slide show output failed. \\n\\nThe destination folder \"" + folder + "\" " + why +
               "\\nChoose another destination folder.";
    };
    const QString replaced = "holds the project file \"AUTOSHOW.QVP\" itself: the published show would replace it.";
    const auto own = [](const QString &name) {
        return "holds this slide show's own files (its project file \"" + name +
               "\"): the published show would be mixed with them.";
    };
    const QString picture = "holds \"a.png\", a file this slide show uses: publishing there could replace it.";
    const struct {
        QString project, destination, shown, why;
        QStringList options;
    } cases[] = {
        // Where the show file is written over the project.
        {f.project, f.dir, f.dir, replaced, {}},
        {f.project, f.dir, f.dir, replaced, {"--purpose", "1", "--replayer"}},
        {f.project, f.dir, f.dir, replaced, {"--purpose", "4"}},
        {f.project, other + "/link", other + "/link", replaced, {"--keep-names", "--keep-files"}},
        // Where nothing is written over it: the folder is the show's own.
        {f.project, f.dir, f.dir, own("AUTOSHOW.QVP"), {"--purpose", "3", "--keep-names"}},
        {f.project, f.dir, f.dir, own("AUTOSHOW.QVP"), {"--single-file"}},
        {f.project, other + "/sub/../link/", other + "/link", own("AUTOSHOW.QVP"), {"--purpose", "2"}},
        {beside, f.dir, f.dir, own("show.QVP"), {}},
        {beside, other + "/link", other + "/link", own("show.QVP"), {"--purpose", "4"}},
        // The pictures' folder with the original names kept, through a link
        // and through "..".
        {elsewhere, other + "/link", other + "/link", picture, {"--purpose", "3", "--keep-names"}},
        {elsewhere, other + "/project/../link", other + "/link", picture, {"--keep-names"}},
        // A link inside the folder to a picture of the show.
        {f.project, other + "/holder", other + "/holder",
         "holds \"Slide005.jpg\", a file this slide show uses: publishing there could replace it.",
         {"--keep-files"}},
    };
    QMap<QString, QByteArray> before;
    for (const QString &file : FilesIn(f.dir)) before[file] = TestEnv::ReadFile(f.dir + "/" + file);
    for (const auto &c : cases) {
        const std::string what = (c.destination + " " + c.options.join(' ')).toStdString();
        const Published r = Publish(c.project, c.destination, c.options);
        EXPECT_EQ(r.result, "false") << what;
        EXPECT_EQ(r.boxes, QStringList{text(c.shown, c.why)}) << what;
        EXPECT_EQ(FilesIn(f.dir), before.keys()) << what;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(TestEnv::ReadFile(f.dir + "/" + it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(FilesIn(other + "/holder"), QStringList{"Slide005.jpg"});
    EXPECT_TRUE(QFileInfo(other + "/holder/Slide005.jpg").isSymLink());
    EXPECT_TRUE(QDir(other + "/sub").isEmpty());
    EXPECT_EQ(FilesIn(other + "/project"), QStringList{"show.QVP"});
}

TEST(OutputVisitor, ScalingHalvesFitsIntoTheMaximumAndPadsToTheMinimum)
{
    FreshGlobalDefaults defaults;
    TPrjDataSaved project;
    const auto scaled = [&](int w, int h, const TOutputScaling &scaling, TColor *corner = nullptr,
                            TColor *middle = nullptr) {
        TOutputSetup setup;
        setup.SourceProject = &project;
        setup.Destination = TestEnv::MakeTempDir();
        setup.Scaling = scaling;
        std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opDisk);
        visitor->Setup(setup);
        TBitmap picture(w, h, pf24bit);
        picture.Canvas().Brush().SetColor(TColor(0x00FF00));
        picture.Canvas().FillRect(TRect(0, 0, w, h));
        TGfxMachine &gfx = GetGfxMachine();
        gfx.AssignBitmap(picture);
        visitor->ScaleForOutput();
        TBitmap result;
        gfx.CopyWorkBitmapTo(result);
        if (corner) *corner = result.Canvas().GetPixel(0, 0);
        if (middle) *middle = result.Canvas().GetPixel(result.Width() / 2, result.Height() / 2);
        return QSize(result.Width(), result.Height());
    };
    TOutputScaling half;
    half.ScalePct = 50;
    EXPECT_EQ(scaled(200, 101, half), QSize(100, 50));
    TOutputScaling max;
    max.UseMaxSize = true;
    max.MaxWidth = 800;
    max.MaxHeight = 600;
    EXPECT_EQ(scaled(1600, 900, max), QSize(800, 450));
    EXPECT_EQ(scaled(400, 100, max), QSize(400, 100));
    TOutputScaling min;
    min.UseMinSize = true;
    min.MinWidth = 1024;
    min.MinHeight = 768;
    EXPECT_EQ(scaled(400, 100, min), QSize(1024, 256));
    min.UseBorderColor = true;
    min.BorderColor = TColor(0x0000FF);
    TColor corner, middle;
    EXPECT_EQ(scaled(400, 100, min, &corner, &middle), QSize(1024, 768));
    EXPECT_EQ(corner, TColor(0x0000FF));
    EXPECT_EQ(middle, TColor(0x00FF00));
    // Beyond the largest bitmap: refused before anything is made.
    TOutputScaling huge;
    huge.ScalePct = 9999;
    EXPECT_THROW(scaled(1000, 1000, huge), EOutOfResources);
}

// Writing a picture holds what reading it holds and what writing makes of
// it, together within what a real photo of its size takes: a conversion at
// full size holds the picture whole, as every tool that works on every
// pixel does. A 1-bit PNG of a few kilobytes whose picture takes the old
// budget whole is written at its size, a camera's 50-megapixel photograph
// too, and a picture past the largest is refused before anything is read.
TEST(OutputVisitor, APictureIsWrittenWithinThePictureBudget)
{
    FreshGlobalDefaults defaults;
    TPrjDataSaved project;
    const QString dir = TestEnv::MakeTempDir();
    struct TCase {
        const char *Suffix;
        int Width;
        int Height;
        bool Written;
        int Format = gfJpeg;
    };
    for (const TCase c : {TCase{"png", 320, 320, true}, TCase{"png", 4000, 4000, true}, TCase{"png", 6985, 6985, true},
                          TCase{"jpg", 6000, 4000, true}, TCase{"jpg", 8688, 5792, true}, TCase{"png", 3000, 3000, true, gfBmp},
                          TCase{"png", 12650, 12650, false}, TCase{"png", 12650, 12650, false, gfBmp}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 x %3 as %4").arg(c.Suffix).arg(c.Width).arg(c.Height).arg(c.Format).toStdString());
        const QByteArray bytes = QLatin1String(c.Suffix) == "png" ? FlatPictures::Png(c.Width, c.Height, 1, 0)
                                                                  : CameraPhotos::Jpeg(c.Width, c.Height, CameraPhotos::TJpegKind::Baseline420);
        const QString source = TestEnv::WriteFile(dir + QStringLiteral("/%1.%2").arg(c.Width).arg(c.Suffix), bytes);
        TOutputSetup setup;
        setup.SourceProject = &project;
        setup.Destination = TestEnv::MakeTempDir();
        std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opDisk);
        visitor->Setup(setup);
        GetGfxMachine().ResetWorkBitmap();
        QString written;
        const int64_t held = HeapPeak::Growth([&] {
            try {
                written = visitor->ConvertPictureFile(source, QStringLiteral("Slide001"), c.Format, 24, true);
            } catch (const Exception &) {
                // Refused: nothing written, as checked below.
            }
        });
        EXPECT_LE(held, std::max(PictureLimits::DecodeBudget, PictureLimits::WholeBytes(c.Width, c.Height)) + (int64_t(2) << 20));
        const QString size = written.isEmpty() ? QString() : Identify(QStringLiteral("%wx%h"), written);
        const QString whole = QStringLiteral("%1x%2").arg(c.Width).arg(c.Height);
        if (c.Written) {
            EXPECT_EQ(size, whole);
            // The measure sees the picture at all.
            EXPECT_GT(held, int64_t(c.Width) * c.Height * 3);
        } else {
            EXPECT_NE(size, whole);
            EXPECT_LE(held, int64_t(2) << 20);
        }
    }
}

// A picture on a slide is read as large as the slide shows it: a reader
// that can read its picture small (a JPEG at a scale, a PNG's rows as they
// come) publishes a picture of any size, a camera's 50-megapixel photo
// among them, by every kind of run that shows it as a slide. A reader that
// makes its picture whole publishes the largest the budget holds, and one
// pixel more is refused with the budget's reason, as the slide player
// refuses it: a row of each kind of picture those readers hand over (a
// palette's 8 bits, 24 bits, an icon's 32-bit colours), read ahead by the
// run's threads and by the run itself, and checked where the replayer
// reads the file itself.
// (A conversion writes each picture whole, at its size: it is not a slide.)
TEST(OutputVisitor, TheLargestPictureASlideShowsIsPublishedAndOnePixelMoreIsRefused)
{
    InstallFakeReplayer();
    InstallStub(PV_EXTRACTOR);
    const NavigatorPictures navigator;
    const QString dir = TestEnv::MakeTempDir();
    std::vector<BudgetRows::TRow> rows;
    for (BudgetRows::TRow &row : BudgetRows::Rows(dir))
        if (QStringList{"PNG 1-bit", "BMP RLE8", "TGA RLE", "ICO holding a PNG"}.contains(QLatin1String(row.Name)))
            rows.push_back(std::move(row));
    ASSERT_EQ(rows.size(), 4u);
    struct TSlide {
        QString File;
        // Shown whatever reads it, or only up to Read a side.
        bool Reducible;
        int Side;
        int Read;
    };
    std::vector<TSlide> slides;
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.SetShowTextInImageSlides(false);
        const auto add = [&](const QString &file, const TSlide &slide) {
            slides.push_back(slide);
            p.AddNode(TQVNodeData::CreateOfKind(6, &p.Properties(), &p));
            p.GetNode(p.GetNodeCount() - 1)->SetMediaFilePath(file);
        };
        for (const BudgetRows::TRow &row : rows)
            for (const int side : {row.Side, row.Side + 1}) {
                const QString file = TestEnv::WriteFile(
                    QStringLiteral("%1/%2 %3.%4").arg(dir, QLatin1String(row.Name)).arg(side).arg(QLatin1String(row.Suffix)),
                    row.Make(side));
                add(file, {file, row.Reducible, side, row.Side});
            }
        const QString camera = TestEnv::WriteFile(dir + "/camera.jpg", CameraPhotos::Jpeg(8688, 5792, CameraPhotos::TJpegKind::Baseline420));
        add(camera, {camera, true, 8688, 0});
        p.SaveToFile(dir + "/show.QVP");
    }
    const auto shown = [](const TSlide &s) { return s.Reducible || s.Side <= s.Read; };
    for (const TPublishKind &kind : Kinds()) {
        if (kind.Options.contains("3")) continue;
        // Two threads read ahead for the folder; the others read each
        // picture on the run's thread.
        const QStringList workers = {"--workers", QString::number(QLatin1String(kind.Name) == "folder" ? 2 : 1)};
        SCOPED_TRACE(kind.Name);
        const QString out = TestEnv::MakeTempDir() + "/out";
        const Published r = Publish(dir + "/show.QVP", out, kind.Options + workers);
        ASSERT_EQ(r.result, "true") << r.boxes.join('\n').toStdString();
        const QStringList told = r.boxes.filter("could not be read");
        ASSERT_EQ(told.size(), 1) << r.boxes.join('\n').toStdString();
        for (size_t i = 0; i < slides.size(); ++i) {
            const TSlide &s = slides[i];
            SCOPED_TRACE(s.File.toStdString());
            const QRegularExpression refused(
                QStringLiteral("Slide %1: \"%2\" \\(Reader failure\\. The picture is too large to read \\(%3 x %3 "
                               "pixels would take \\d+ MB; at most 192 MB\\)\\.\\)")
                    .arg(i + 1)
                    .arg(QRegularExpression::escape(s.File))
                    .arg(s.Side));
            EXPECT_EQ(told[0].contains(s.File), !shown(s)) << told[0].toStdString();
            if (!shown(s)) {
                EXPECT_TRUE(refused.match(told[0]).hasMatch()) << told[0].toStdString();
            }
        }
        if (!QFileInfo::exists(out + "/AUTOSHOW.QVP")) continue;
        // What the show names for a picture shown is that picture: not a
        // notice's letters (one colour, or the photo's many).
        FreshGlobalDefaults defaults;
        Show show(out + "/AUTOSHOW.QVP");
        ASSERT_EQ(show.project->GetNodeCount(), int(slides.size()));
        for (size_t i = 0; i < slides.size(); ++i) {
            if (!shown(slides[i])) continue;
            const QString named = Show::Picture(show.Frame(int(i)), 0);
            const QString file = QFileInfo(named).isAbsolute() ? named : out + "/" + named;
            // Left where it lies, for the replayer to read.
            if (QFileInfo(file).canonicalFilePath() == QFileInfo(slides[i].File).canonicalFilePath()) continue;
            if (slides[i].File.endsWith("camera.jpg")) {
                EXPECT_GT(Identify("%k", file).toInt(), 1000) << named.toStdString();
            } else {
                EXPECT_EQ(Identify("%k", file), "1") << named.toStdString();
            }
        }
    }
}

// The pictures the threads read ahead hold no more together than one
// picture's budget, however many threads read: a show of 1-bit PNGs of a
// few kilobytes, each of which takes more than half the budget to read (its
// 32-bit working bitmap alone 100 MB), published with four threads holds
// what one thread holds, give or take one picture's file, as a folder and as
// web pages.
TEST(OutputVisitor, PicturesReadAheadHoldOneBudgetWhateverTheThreads)
{
    const NavigatorPictures navigator;
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray bytes = FlatPictures::Png(5000, 5000, 1, 0);
    QStringList pictures;
    for (int i = 0; i < 6; ++i) pictures << TestEnv::WriteFile(dir + QStringLiteral("/%1.png").arg(i), bytes);
    const QString show = ImageSlides(dir + "/show.QVP", pictures, QSize(320, 240));
    for (const QStringList &purpose : {QStringList{}, QStringList{"--purpose", "2"}}) {
        long peak[2] = {0, 0};
        for (const int workers : {1, 4}) {
            const QString what = purpose.join(' ') + QStringLiteral(" --workers %1").arg(workers);
            SCOPED_TRACE(what.toStdString());
            const QString out = TestEnv::MakeTempDir() + "/out";
            const BoundedProbe::TRun run = BoundedProbe::Pvtool(
                QStringList{"publish", show, out, "--workers", QString::number(workers)} + purpose, 4096, 600);
            ASSERT_EQ(run.Status, 0) << run.Output.toStdString();
            EXPECT_TRUE(run.Output.contains("result=true\n")) << run.Output.toStdString();
            // Web pages say first what they leave out; no picture failed.
            EXPECT_FALSE(run.Output.contains("box=message")) << run.Output.toStdString();
            peak[workers == 1 ? 0 : 1] = run.PeakMegabytes;
        }
        // Two pictures at once would be 100 MB beyond.
        EXPECT_LE(peak[1], peak[0] + 48) << purpose.join(' ').toStdString() << ": " << peak[0] << " MB with one thread";
    }
}

// What the threads hold to draw, scale and write the pictures of slides
// comes out of the budget the pictures read ahead share, however many
// threads there are: web pages of eight slides of a 4096 x 4096 frame (each
// drawn, copied into the 32-bit working bitmap and compressed: more than
// 100 MB) hold with eight threads at most one budget more than with one,
// and write the same pages and pictures, byte for byte.
TEST(OutputVisitor, SlidesTheThreadsDrawHoldOneBudgetWhateverTheThreads)
{
    const NavigatorPictures navigator;
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "320x240", "gradient:navy-orange", dir + "/p.jpg"});
    const QString show = ImageSlides(dir + "/show.QVP", QStringList(8, dir + "/p.jpg"), QSize(4096, 4096));
    long peak[2] = {0, 0};
    QMap<QString, QByteArray> written[2];
    for (const int workers : {1, 8}) {
        SCOPED_TRACE(workers);
        const QString out = TestEnv::MakeTempDir() + "/out";
        const BoundedProbe::TRun run = BoundedProbe::Pvtool(
            {"publish", show, out, "--purpose", "2", "--workers", QString::number(workers)}, 2048, 600);
        ASSERT_EQ(run.Status, 0) << run.Output.toStdString();
        EXPECT_TRUE(run.Output.contains("result=true\n")) << run.Output.toStdString();
        EXPECT_EQ(Identify("%wx%h", out + "/Slide008.JPG"), "4096x4096");
        peak[workers > 1] = run.PeakMegabytes;
        // The pages name the folder they were written to.
        for (auto [name, bytes] : Contents(out).asKeyValueRange()) written[workers > 1][name] = bytes.replace(out.toUtf8(), "DEST");
    }
    EXPECT_EQ(written[1].keys(), written[0].keys());
    for (const QString &name : written[0].keys()) EXPECT_TRUE(written[1].value(name) == written[0].value(name)) << name.toStdString();
    EXPECT_LE(peak[1], peak[0] + (PictureLimits::DecodeBudget >> 20)) << peak[0] << " MB with one thread";
}

// Menus turned complex slides (Insert Menu, then Transform to Complex
// Slide), each linking to every slide after it, the next menus too, each
// with cells of its own size: the pictures of the linked slides a run keeps
// for the menus after the first give each menu's web page the very pixels
// the menu draws alone, with one thread or four.
TEST(OutputVisitor, ChainedMenusPublishAsEachMenuDrawsAlone)
{
    const NavigatorPictures navigator;
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "320x240", "gradient:teal-pink", dir + "/p.png"});
    Convert({"-seed", "3", "-size", "320x240", "plasma:", dir + "/q.png"});
    constexpr int kMenus = 6, kSlides = 5;
    FreshGlobalDefaults defaults;
    TPrjDataSaved project;
    project.SetShowTextInImageSlides(false);
    project.SetFrameWidth(320);
    project.SetFrameHeight(240);
    for (int m = 0; m < kMenus; ++m) {
        project.AddNode(TQVNodeData::CreateOfKind(4, &project.Properties(), &project));
        for (int k = 0; k < kSlides; ++k) {
            project.AddNode(TQVNodeData::CreateOfKind(6, &project.Properties(), &project));
            project.GetNode(project.GetNodeCount() - 1)->SetMediaFilePath(dir + (k % 2 ? "/q.png" : "/p.png"));
        }
    }
    std::vector<int> menus;
    for (int i = 0; i < project.GetNodeCount(); ++i) {
        auto *menu = dynamic_cast<TMenuNodeData *>(project.GetNode(i));
        if (!menu) continue;
        // Cells of another size in each menu.
        menu->SetRowCount(3 + int(menus.size()));
        project.ReplaceNode(i, MakeComplexSlide(project, *menu));
        menus.push_back(i);
    }
    // Each menu drawn alone, outside any run.
    QList<QImage> alone;
    for (const int i : menus) {
        const std::unique_ptr<TBitmap> drawn = project.GetNode(i)->CreateBitmap();
        ASSERT_TRUE(drawn);
        alone << drawn->ToImage().convertToFormat(QImage::Format_RGB32);
    }
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        TOutputSetup setup;
        setup.SourceProject = &project;
        setup.Purpose = opHTML;
        setup.Destination = TestEnv::MakeTempDir() + "/out";
        setup.FileFormat = 0;
        setup.Workers = workers;
        std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opHTML);
        visitor->Setup(setup);
        // What web pages leave out, said first.
        TestEnv::Prompts().Answer(mrOk);
        ASSERT_TRUE(visitor->Run(false));
        for (size_t m = 0; m < menus.size(); ++m) {
            const QString file = setup.Destination + QStringLiteral("/Slide%1.BMP").arg(menus[m] + 1, 3, 10, QChar('0'));
            const QImage published = QImage(file).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(published.isNull()) << file.toStdString() << " among " << FilesIn(setup.Destination).join(' ').toStdString();
            EXPECT_TRUE(published == alone[m]) << "menu " << m;
        }
    }
}

TEST(OutputVisitor, TwoHundredFiftySixColoursInEveryPaletteMode)
{
    const Fixture f = MakeFixture();
    const QString palette = TestEnv::MakeTempDir() + "/palette.bmp";
    Convert({"-size", "16x16", "xc:red", "-fill", "blue", "-draw", "rectangle 0,0 7,15", "-type", "palette",
             "BMP3:" + palette});
    for (const QStringList &mode : {QStringList{"--palette", "0"}, QStringList{"--palette", "1"},
                                    QStringList{"--palette", "2", "--palette-bitmap", palette}}) {
        const QString out = TestEnv::MakeTempDir() + "/out";
        const Published r = Publish(f.project, out, QStringList{"--format", "bmp256"} + mode);
        EXPECT_EQ(r.result, "true") << mode.join(' ').toStdString();
        for (const char *file : {"Slide002.BMP", "Slide005.BMP", "Slide001_Image1.BMP"}) {
            EXPECT_EQ(Identify("%z", out + "/" + file), "8") << file;
            EXPECT_LE(Identify("%k", out + "/" + file).toInt(), 256) << file;
        }
        // The user's palette has two colours: the pictures have no others.
        if (mode.size() > 2) {
            EXPECT_LE(Identify("%k", out + "/Slide002.BMP").toInt(), 2);
        }
        EXPECT_FALSE(QFileInfo::exists(Folders::TempDir() + "/~temp.bmp"));
        EXPECT_FALSE(QFileInfo::exists(Folders::TempDir() + "/~temp.jpg"));
    }
    const QString out = TestEnv::MakeTempDir() + "/out";
    const Published refused = Publish(f.project, out, {"--format", "bmp256", "--palette", "2"});
    EXPECT_EQ(refused.result, "false");
    EXPECT_EQ(refused.boxes.join('\n').toStdString(),
              "message|Pictavio|A bitmappicture with a 256-colour palette must be selected in \"Graphics/Color "
              "reduction\".\n"
              "check|Pictavio|Slide show output aborted.");
}

// The sample of the super palette: one row while it fits the widest
// picture (today's sample), then rows, then an even spread of the pictures.
TEST(SuperPalette, TheSampleIsOneRowThenRowsThenASpreadOfThePictures)
{
    const struct {
        int pictures, cells, columns, rows;
    } table[] = {{0, 0, 0, 0},      {1, 1, 1, 1},      {400, 400, 400, 1},    {409, 409, 409, 1},
                 {410, 410, 205, 2}, {420, 420, 210, 2}, {1227, 1227, 409, 3}, {5000, 1227, 409, 3}};
    for (const auto &t : table) {
        const SuperPalette::TLayout l = SuperPalette::Layout(t.pictures);
        EXPECT_EQ(l.Cells, t.cells) << t.pictures;
        EXPECT_EQ(l.Columns, t.columns) << t.pictures;
        EXPECT_EQ(l.Rows, t.rows) << t.pictures;
        EXPECT_LE(l.Columns * 160, 65500) << t.pictures;
        // Each cell of the sample is one picture's, in the show's order.
        const std::vector<int> cells = SuperPalette::CellsOfPictures(t.pictures);
        std::vector<int> sampled;
        for (int c : cells)
            if (c >= 0) sampled.push_back(c);
        ASSERT_EQ(int(sampled.size()), t.cells) << t.pictures;
        for (int k = 0; k < t.cells; ++k) EXPECT_EQ(sampled[size_t(k)], k) << t.pictures;
    }
    // The spread reaches the end of a long show.
    const std::vector<int> spread = SuperPalette::CellsOfPictures(5000);
    EXPECT_EQ(spread.front(), 0);
    int last = 0;
    for (int i = 0; i < 5000; ++i)
        if (spread[size_t(i)] >= 0) last = i;
    EXPECT_GT(last, 4990);
}

// More image slides than one row of the sample holds.
TEST(OutputVisitor, FourHundredTwentySlidesGetASuperPalette)
{
    const QString dir = TestEnv::MakeTempDir();
    const QStringList colours = {"red-blue", "green-yellow", "white-black"};
    for (int i = 0; i < colours.size(); ++i)
        Convert({"-size", "16x12", "gradient:" + colours[i], dir + QString("/p%1.jpg").arg(i)});
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.SetShowTextInImageSlides(false);
        p.SetFrameWidth(16);
        p.SetFrameHeight(12);
        for (int i = 0; i < 420; ++i) {
            p.AddNode(TQVNodeData::CreateOfKind(6, &p.Properties(), &p));
            p.GetNode(i)->SetMediaFilePath(dir + QString("/p%1.jpg").arg(i % 3));
        }
        p.SaveToFile(dir + "/many.QVP");
    }
    const QString out = TestEnv::MakeTempDir() + "/out";
    const Published r = Publish(dir + "/many.QVP", out, {"--format", "bmp256", "--palette", "1"});
    EXPECT_EQ(r.result, "true");
    EXPECT_EQ(r.boxes, QStringList());
    EXPECT_EQ(FilesIn(out).size(), 421);
    for (const char *file : {"Slide001.BMP", "Slide410.BMP", "Slide420.BMP"}) {
        EXPECT_EQ(Identify("%z", out + "/" + file), "8") << file;
        EXPECT_LE(Identify("%k", out + "/" + file).toInt(), 256) << file;
    }
}

TEST(OutputVisitor, AMissingSoundEndsTheRunWithTheFailureBox)
{
    const Fixture f = MakeFixture("gone.wav");
    const QString out = TestEnv::MakeTempDir() + "/out";
    const Published r = Publish(f.project, out);
    EXPECT_EQ(r.result, "false");
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_TRUE(r.boxes[0].startsWith("message|Pictavio|Slide show output failed. \\n\\n")) << r.boxes[0].toStdString();
    EXPECT_TRUE(r.boxes[0].endsWith(QString("Audio file \"%1/gone.wav\" not found in slide 6.").arg(f.dir)))
        << r.boxes[0].toStdString();
    // What was written before stays; no show was saved.
    EXPECT_TRUE(QFileInfo::exists(out + "/Slide005.JPG"));
    EXPECT_FALSE(QFileInfo::exists(out + "/AUTOSHOW.QVP"));
}

TEST(OutputVisitor, ACancelledCdRomRunStillWritesTheShowAndTheAutoRunFiles)
{
    const Fixture f = MakeFixture();
    const QString out = TestEnv::MakeTempDir() + "/out";
    const Published r = Publish(f.project, out, {"--purpose", "1", "--autorun", "--cancel-after", "2"});
    EXPECT_EQ(r.result, "false");
    EXPECT_EQ(r.boxes, QStringList());
    EXPECT_TRUE(QFileInfo::exists(out + "/Slide002.JPG"));
    EXPECT_FALSE(QFileInfo::exists(out + "/Slide003.JPG")) << "the run went on after the cancel";
    FreshGlobalDefaults defaults;
    Show show(out + "/AUTOSHOW.QVP");
    EXPECT_EQ(show.project->GetNodeCount(), 6);
    EXPECT_EQ(TestEnv::ReadFile(out + "/AUTORUN.INF"), QByteArray("[Autorun]\r\nOpen=\"Start\"\r\n"));
    EXPECT_TRUE(QFileInfo(out + "/autorun").isExecutable());
}

TEST(OutputFolder, TheAutoRunScriptStartsTheProgramInItsOwnFolder)
{
    // A folder and a program name with blanks and quotes are only names.
    const QString medium = TestEnv::MakeTempDir() + "/My 'CD' \"disc\"";
    QDir().mkpath(medium);
    const QString program = "it's here";
    TestEnv::WriteFile(medium + "/" + program, "#!/bin/sh\npwd > started.txt\necho \"$#\" >> started.txt\n");
    QFile::setPermissions(medium + "/" + program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OutputFolder::WriteAutorunInf(medium, program);
    EXPECT_EQ(TestEnv::ReadFile(medium + "/AUTORUN.INF"), QByteArray("[Autorun]\r\nOpen=\"it's here\"\r\n"));
    EXPECT_EQ(QFileInfo(medium + "/autorun").permissions() & 0x7077, QFile::Permissions(0x7055)) << "mode 0755";
    int rc = -1;
    RunProgram(medium + "/autorun", {}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(TestEnv::ReadFile(medium + "/started.txt"), (medium + "\n0\n").toUtf8());
}

TEST(OutputFolder, TheProgramThatStartsAShow)
{
    const struct {
        bool single;
        const char *project, *destination, *name;
    } cases[] = {{false, "/x/My Show.QVP", "/d", "Start"},
                 {true, "/x/My Show.QVP", "/d", "My_Show.run"},
                 {true, "C:\\shows\\Holiday.2003.QVP", "/d", "Holiday.run"},
                 {true, "", "/media/Holiday 2003", "Holiday_2003.run"},
                 {true, "", "/", "PictavioSingleFile.run"}};
    for (const auto &c : cases)
        EXPECT_EQ(OutputFolder::GetExeName(c.single, c.project, c.destination), c.name) << c.project << c.destination;
}

TEST(OutputVisitor, EachPurposeGetsItsVisitor)
{
    EXPECT_THROW(ProduceVisitor(5), EProgError);
    EXPECT_THROW(ProduceVisitor(-1), EProgError);
    for (const int purpose : {opDisk, opCDROM, opConversion, opPreview})
        EXPECT_NE(dynamic_cast<TPrjVisitorOutputFiles *>(ProduceVisitor(purpose).get()), nullptr) << purpose;
    EXPECT_NE(dynamic_cast<TPrjVisitorOutputHTML *>(ProduceVisitor(opHTML).get()), nullptr);
}

TEST(OutputVisitor, TheShowKeepsTheFrameSizeThisEditorsDefaultsGive)
{
    FreshGlobalDefaults defaults;
    TGlobalPrjProperties::Instance().ValueByName("FrameWidth")->SetInt(640);
    TGlobalPrjProperties::Instance().ValueByName("FrameHeight")->SetInt(480);
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "64x48", "xc:teal", dir + "/p.png"});
    // A project that takes its frame size from the defaults.
    TestEnv::WriteFile(dir + "/p.QVP", "[Nodes]\r\nCount=1\r\n\r\n[Nodes0]\r\nKind=6\r\nFilePath=\"p.png\"\r\n\r\n"
                                       "[Settings]\r\nVersion=3\r\nInheritFrameSize=1\r\n");
    TPrjDataSaved project;
    project.LoadFromIniFile(dir + "/p.QVP", false);
    ASSERT_EQ(project.GetFrameWidth(), 640);

    TOutputSetup setup;
    setup.SourceProject = &project;
    setup.Destination = dir + "/out";
    std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opDisk);
    visitor->Setup(setup);
    EXPECT_TRUE(visitor->Run(false));
    EXPECT_EQ(visitor->TestProgram, dir + "/out/Start");
    EXPECT_EQ(visitor->TestArguments, QStringList{dir + "/out/AUTOSHOW.QVP"});
    const QString show = QString::fromUtf8(TestEnv::ReadFile(dir + "/out/AUTOSHOW.QVP"));
    EXPECT_TRUE(show.contains("FrameWidth=640\r\n")) << show.toStdString();
    EXPECT_TRUE(show.contains("FrameHeight=480\r\n")) << show.toStdString();
    EXPECT_TRUE(show.contains("InheritFrameSize=0\r\n")) << show.toStdString();
    // The user's project still takes its size from the defaults.
    EXPECT_TRUE(project.Properties().ValueByName("InheritFrameSize")->GetBool());
}

// Pictures and sounds named by each name of the table are saved in a
// project, found again when it is reopened, and published from the files of
// their bytes, also where a lossy reading of a name names another file:
// each slide's file in the show is a copy of its own, under the name the run
// gives it or its own name.
TEST(OutputVisitor, EveryNameIsPublishedFromTheFileOfItsBytes)
{
    FreshGlobalDefaults defaults;
    const QString dir = TestEnv::MakeTempDir(), made = TestEnv::MakeTempDir();
    const QList<QByteArray> names = TestEnv::HostileNames(".jpg");
    QStringList sources;
    {
        TPrjDataSaved p;
        p.SetShowTextInImageSlides(false);
        p.SetFrameWidth(64);
        p.SetFrameHeight(48);
        for (qsizetype i = 0; i < names.size(); ++i) {
            Convert({"-size", QString("%1x8").arg(20 + i), "xc:gray", made + QString("/p%1.jpg").arg(i)});
            const QString name = NativeNames::Decode(names[i]);
            sources << TestEnv::WriteFile(dir + u'/' + name, TestEnv::ReadFile(made + QString("/p%1.jpg").arg(i)));
            p.AddNode(TQVNodeData::CreateOfKind(6, &p.Properties(), &p));
            p.GetNode(p.GetNodeCount() - 1)->SetMediaFilePath(sources.last());
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Another name than the picture's, which the run's names would tell apart.
            const QByteArray sound = 's' + names[i].mid(1, names[i].size() - 5) + ".wav";
            sources << TestEnv::WriteFile(dir + u'/' + NativeNames::Decode(sound), "RIFF the sound " + sound);
            p.AddNode(TQVNodeData::CreateOfKind(13, &p.Properties(), &p));
            p.GetNode(p.GetNodeCount() - 1)->SetMediaFilePath(sources.last());
        }
        p.SaveToFile(dir + "/show.QVP");
    }
    TPrjDataSaved project;
    project.LoadFromIniFile(dir + "/show.QVP", false);
    ASSERT_EQ(project.GetNodeCount(), sources.size());
    for (int i = 0; i < project.GetNodeCount(); ++i)
        EXPECT_EQ(project.GetNode(i)->GetMediaFilePath(), sources[i]) << NativeNames::Encode(sources[i]).toHex().constData();

    struct Run {
        bool keepFiles, keepNames;
        QByteArray destination;
    };
    // Pictures written anew through the writer as well as copied, and a
    // destination whose own name is no text.
    for (const Run &run : {Run{true, false, "out"}, Run{true, true, "out"}, Run{false, true, "out"},
                           Run{true, true, "dest\xFE"}, Run{false, false, "dest\xFE"}}) {
        const bool keepNames = run.keepNames;
        SCOPED_TRACE(QStringLiteral("%1, %2, into %3")
                         .arg(keepNames ? "original names" : "the run's names", run.keepFiles ? "files kept" : "files written anew",
                              QString::fromLatin1(run.destination.toHex()))
                         .toStdString());
        const QString parent = TestEnv::MakeTempDir();
        const QString out = parent + u'/' + NativeNames::Decode(run.destination);
        TOutputSetup setup;
        setup.SourceProject = &project;
        setup.Destination = out;
        setup.KeepOriginalFiles = run.keepFiles;
        setup.KeepOriginalNames = keepNames;
        std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opDisk);
        visitor->Setup(setup);
        ASSERT_TRUE(visitor->Run(false));
        EXPECT_EQ(TestEnv::Entries(parent), QStringList{NativeNames::Decode(run.destination)}) << "the show went into another folder";
        Show show(out + "/AUTOSHOW.QVP");
        ASSERT_EQ(show.project->GetNodeCount(), sources.size());
        QStringList written;
        for (int i = 0; i < sources.size(); ++i) {
            const bool picture = i < names.size();
            const QString file = picture ? Show::Picture(show.Frame(i), 0) : show.project->GetNode(i)->GetMediaFilePath();
            const QByteArray hex = NativeNames::Encode(sources[i]).toHex();
            const QByteArray bytes = TestEnv::ReadFile(out + u'/' + file);
            if (picture && !run.keepFiles)
                EXPECT_TRUE(bytes.startsWith("\xFF\xD8")) << hex.constData();
            else
                EXPECT_EQ(bytes, TestEnv::ReadFile(sources[i])) << hex.constData();
            if (keepNames) {
                EXPECT_EQ(TQVNodeData::BaseNameOf(file), TQVNodeData::BaseNameOf(sources[i])) << hex.constData();
            }
            written << file;
        }
        written.removeDuplicates();
        EXPECT_EQ(written.size(), sources.size());
        EXPECT_EQ(TestEnv::Entries(out).size(), sources.size() + 1) << "the pictures, the sounds and the show";
    }

    // Run: the show references the pictures and sounds it leaves where they
    // are by their paths, and the replayer's loader reads each from the file
    // of its bytes (each picture another width).
    {
        SCOPED_TRACE("Run");
        const QString out = TestEnv::MakeTempDir() + "/run";
        TOutputSetup setup;
        setup.SourceProject = &project;
        setup.Destination = out;
        setup.Purpose = opPreview;
        std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opPreview);
        visitor->Setup(setup);
        ASSERT_TRUE(visitor->Run(false));
        Show show(out + "/AUTOSHOW.QVP");
        ASSERT_EQ(show.project->GetNodeCount(), sources.size());
        for (int i = 0; i < sources.size(); ++i) {
            const QByteArray hex = NativeNames::Encode(sources[i]).toHex();
            if (i >= names.size()) {
                EXPECT_EQ(show.project->GetNode(i)->GetMediaFilePath(), sources[i]) << hex.constData();
                continue;
            }
            QString file = Show::Picture(show.Frame(i), 0);
            if (!file.startsWith(u'/')) file = out + u'/' + file;
            EXPECT_EQ(TestEnv::ReadFile(file), TestEnv::ReadFile(sources[i])) << hex.constData();
            TGfxMachine &gfx = GetGfxMachine();
            gfx.LoadImage(file);
            ASSERT_NE(gfx.WorkBitmap(), nullptr);
            EXPECT_EQ(gfx.WorkBitmap()->Width(), 20 + i) << hex.constData();
        }
    }

    // As one file: the package holds what a folder run writes, each file
    // under the name of its bytes, and lands in the folder chosen.
    InstallFakeReplayer();
    TestEnv::WriteFile(TestEnv::ProgramDir() + "/Elements/Extractor", TestEnv::ReadFile(PV_EXTRACTOR));
    for (const bool keepNames : {false, true}) {
        SCOPED_TRACE(keepNames ? "one file, original names" : "one file, the run's names");
        QMap<QByteArray, QByteArray> shows[2];
        const QString parent = TestEnv::MakeTempDir();
        for (const bool singleFile : {false, true}) {
            const QString out = parent + u'/' + NativeNames::Decode(singleFile ? "dest\xFE" : "folder");
            TOutputSetup setup;
            setup.SourceProject = &project;
            setup.Destination = out;
            setup.KeepOriginalNames = keepNames;
            setup.IncludeReplayer = true;
            setup.SingleFile = singleFile;
            std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opDisk);
            visitor->Setup(setup);
            ASSERT_TRUE(visitor->Run(false));
            if (!singleFile) {
                for (const QString &name : TestEnv::Entries(out)) shows[0].insert(NativeNames::Encode(name), TestEnv::ReadFile(out + u'/' + name));
                continue;
            }
            ASSERT_EQ(TestEnv::Entries(out), QStringList{"show.run"});
            const QByteArray package = TestEnv::ReadFile(out + "/show.run");
            SingleFilePackage::FileSource source(NativeNames::Encode(out + "/show.run").toStdString());
            for (const SingleFilePackage::Entry &e : SingleFilePackage::Read(source).entries)
                shows[1].insert(QByteArray::fromStdString(e.name), package.mid(qsizetype(e.dataOffset), qsizetype(e.size)));
        }
        EXPECT_EQ(shows[1].keys(), shows[0].keys());
        EXPECT_TRUE(shows[1] == shows[0]);
        EXPECT_EQ(TestEnv::Entries(parent).size(), 2) << "nothing came beside the two shows";
    }
}
