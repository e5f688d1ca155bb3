/*
 * Builds what the publishing tests work on: ImageMagick-made pictures and a tiny audio file in a
 * temporary folder, project files saved from TPrjDataSaved, and runs of pvtool's publish command.
 * A run either goes to completion with its report parsed or is left running as a process. Projects
 * are built while FreshGlobalDefaults is held, since their properties inherit from the global
 * defaults. Other helpers put a fake replayer, a single-file stub and navigator pictures into the
 * program folder's Elements, and read output back as sorted file lists, path-to-bytes maps or
 * identify results.
 */
#include "tests/Src/Editor/System/ExtraObjects/OutputFixture.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace OutputFixture {

void Convert(const QStringList &args)
{
    int rc = -1;
    const QString output = RunProgram("convert", args, &rc);
    // ASSERT_EQ leaves only this function, so a failed conversion fails the test while the caller
    // carries on; the tool's output goes into the failure message.
    ASSERT_EQ(rc, 0) << output.toStdString();
}

Fixture MakeFixture(const QString &audioFile, const QString &projectName)
{
    Fixture f;
    f.dir = TestEnv::MakeTempDir() + "/prj";
    QDir().mkpath(f.dir);
    Convert({"-size", "64x48", "gradient:red-blue", "-depth", "8", f.dir + "/a.png"});
    Convert({"-size", "64x48", "gradient:green-yellow", f.dir + "/b.jpg"});
    Convert({"-size", "64x48", "gradient:white-black", f.dir + "/c.tif"});
    Convert({"-size", "320x240", "gradient:navy-orange", f.dir + "/d.jpg"});
    Convert({"-size", "40x30", "xc:white", "-fill", "red", "-draw", "circle 20,15 20,5", "-depth", "8", f.dir + "/t.png"});
    Convert({"-size", "50x40", "xc:purple", f.dir + "/e.jpg"});
    // The sound is not converted: it is a RIFF/WAVE header written byte by byte, followed by 28
    // filler bytes.
    TestEnv::WriteFile(f.dir + "/tune.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, '\x01'));

    FreshGlobalDefaults defaults;
    TPrjDataSaved p;
    p.SetShowTextInImageSlides(false);
    p.SetFrameWidth(320);
    p.SetFrameHeight(240);
    // Appends a new node of the given kind, created with the project's properties and the project
    // itself, and returns it as the last node; calling it in the order below produces nodes 0 to 5
    // as the header lists them.
    const auto add = [&p](int kind) {
        p.AddNode(TQVNodeData::CreateOfKind(kind, &p.Properties(), &p));
        return p.GetNode(p.GetNodeCount() - 1);
    };
    add(4)->SetSignature("Menu");
    for (const char *file : {"a.png", "b.jpg", "c.tif"}) add(6)->SetMediaFilePath(f.dir + "/" + file);

    auto *frame = static_cast<TFrameNodeData *>(add(10));
    frame->SetSignature("Complex");
    // Object 0 of a new frame node is taken as its background picture, and object 1 as the border
    // that later objects are added against.
    static_cast<TQVImageObject *>(frame->GetObject(0))->SetNormPictFileName(f.dir + "/d.jpg");
    TQVObject *border = frame->GetObject(1);
    auto *transparent = static_cast<TQVImageObject *>(frame->AddObject(otImage, border));
    transparent->SetNormPictFileName(f.dir + "/t.png");
    // White is the transparent colour, matching the white ground of t.png, whose 40 x 30 size
    // these bounds repeat.
    transparent->SetTransparent(true);
    transparent->SetTransparentColor(TColor(0xFFFFFF));
    transparent->SetLeft(10);
    transparent->SetTop(10);
    transparent->SetWidth(40);
    transparent->SetHeight(30);
    // Each text is 200 x 40 at x 60; the font is stored after both name and size are set, and
    // vertical auto-size is off so the height stays 40.
    const auto text = [&](const QString &words, const QString &font, int top) {
        auto *t = static_cast<TQVTextObject *>(frame->AddObject(otText, border));
        t->SetText(words);
        t->GetFont().SetName(font);
        t->GetFont().SetSize(20);
        t->StoreFontProperties();
        t->SetLeft(60);
        t->SetTop(top);
        t->SetWidth(200);
        t->SetHeight(40);
        t->SetVertAutoSize(false);
        return t;
    };
    text("plain", "Arial", 20);
    TQVTextObject *fancy = text("fancy", "DejaVu Serif", 100);
    fancy->SetAnchorLeft(border, false);
    fancy->SetWipeGroupIdx(3);
    fancy->SetWipeIdx(2);
    auto *beside = static_cast<TQVImageObject *>(frame->AddObject(otImage, border));
    beside->SetNormPictFileName(f.dir + "/e.jpg");
    beside->SetWidth(50);
    beside->SetHeight(40);
    beside->SetTop(100);
    // This picture is anchored to the fancy text, so its left edge depends on where that text
    // lies; LayoutObjects below resolves the anchors once all objects exist.
    beside->SetAnchorLeft(fancy, true);
    frame->LayoutObjects();

    TQVNodeData *sound = add(13);
    sound->SetMediaFilePath(f.dir + "/" + audioFile);
    // The property is reached by name through the node's list; setting it keeps the sound out of
    // the menu.
    sound->Properties().ValueByName("HideInMenu")->SetBool(true);
    f.project = f.dir + "/" + projectName;
    p.SaveToFile(f.project);
    return f;
}

QString ManySlides(const QString &dir, const QString &picture, int count, int width, int height, QSize frame)
{
    // An empty frame means the pictures' own size, for example 96 x 72 with the defaults.
    if (frame.isEmpty()) frame = QSize(width, height);
    QDir().mkpath(dir);
    // The fixed seed makes random ImageMagick patterns come out the same on each run; every slide
    // then uses this one p.jpg.
    Convert({"-seed", "1", "-size", QString("%1x%2").arg(width).arg(height), picture, dir + "/p.jpg"});
    QStringList pictures;
    for (int i = 0; i < count; ++i) pictures << dir + "/p.jpg";
    return ImageSlides(dir + "/many.QVP", pictures, frame);
}

QString ImageSlides(const QString &file, const QStringList &pictures, QSize frame)
{
    FreshGlobalDefaults defaults;
    TPrjDataSaved p;
    p.SetShowTextInImageSlides(false);
    p.SetFrameWidth(frame.width());
    p.SetFrameHeight(frame.height());
    // GetNode(i) is the node just added, as long as the new project starts with no nodes.
    for (int i = 0; i < pictures.size(); ++i) {
        p.AddNode(TQVNodeData::CreateOfKind(6, &p.Properties(), &p));
        p.GetNode(i)->SetMediaFilePath(pictures[i]);
    }
    p.SaveToFile(file);
    return file;
}

Published Publish(const QString &project, const QString &destination, const QStringList &options)
{
    Published r;
    // The tool reports one key=value pair per line, and lines without a known key are skipped.
    const QStringList lines =
        TestEnv::RunTool("pvtool", QStringList{"publish", project, destination} + options).split('\n');
    for (const QString &line : lines) {
        // The offsets equal each prefix's length ("result=" is 7 letters). Result, test program
        // and start page keep the last line seen, while box and test-arg lines accumulate in
        // order.
        if (line.startsWith("result=")) r.result = line.mid(7);
        else if (line.startsWith("box=")) r.boxes << line.mid(4);
        else if (line.startsWith("test-program=")) r.testProgram = line.mid(13);
        else if (line.startsWith("test-arg=")) r.testArgs << line.mid(9);
        else if (line.startsWith("start-page=")) r.startPage = line.mid(11);
    }
    return r;
}

QStringList FilesIn(const QString &dir)
{
    // Lists only the folder's own files, hidden ones included, sorted by name; subfolders are not
    // listed.
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return files;
}

std::unique_ptr<QProcess> StartPublish(const QString &project, const QString &destination,
                                       const QStringList &options)
{
    auto process = std::make_unique<QProcess>();
    process->start(TestEnv::ToolPath("pvtool"), QStringList{"publish", project, destination} + options);
    // Only the start is awaited, for up to kHangMs; the caller owns the process and waits for it
    // to finish.
    EXPECT_TRUE(process->waitForStarted(TestEnv::kHangMs));
    return process;
}

QMap<QString, QByteArray> Contents(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Recurses into subfolders with keys relative to dir, and QMap keeps them sorted so two trees
    // compare in a fixed order.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), TestEnv::ReadFile(path));
    }
    return files;
}

const std::vector<TPublishKind> &Kinds()
{
    // Built once on the first call; the vector lives until the program ends, so the returned
    // reference stays valid.
    static const std::vector<TPublishKind> kinds = {
        {"folder", {"--replayer", "--keep-files"}},
        {"CD-ROM", {"--purpose", "1", "--replayer", "--autorun"}},
        {"single file", {"--single-file"}},
        {"single-file CD-ROM", {"--purpose", "1", "--single-file", "--autorun"}},
        {"web pages", {"--purpose", "2"}},
        {"conversion", {"--purpose", "3"}},
        {"Run", {"--purpose", "4"}},
    };
    return kinds;
}

QString InstallFakeReplayer()
{
    const QString elements = TestEnv::ProgramDir() + "/Elements";
    QDir().mkpath(elements);
    // The script writes its working folder and then its argument count into started.txt in that
    // folder, so a test can see where it was launched and with how many arguments.
    const QString start = TestEnv::WriteFile(elements + "/Start", "#!/bin/sh\npwd > started.txt\necho \"$#\" >> started.txt\n");
    // Owner read, write and execute only, so the script can be started as a program.
    QFile::setPermissions(start, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return start;
}

QByteArray InstallStub(const QString &built)
{
    // The returned bytes let a test check that a published single file carries this stub.
    const QByteArray stub = TestEnv::ReadFile(built);
    TestEnv::WriteFile(TestEnv::ProgramDir() + "/Elements/Extractor", stub);
    return stub;
}

NavigatorPictures::NavigatorPictures()
{
    const QString elements = TestEnv::ProgramDir() + "/Elements";
    QDir().mkpath(elements);
    // Makes one 8 x 8 gray picture for each name the output class asks for; the destructor removes
    // the same names but leaves the Elements folder itself.
    for (const QString &gif : TPrjVisitorOutput::NavigatorPictures())
        Convert({"-size", "8x8", "xc:gray", elements + "/" + gif});
}

NavigatorPictures::~NavigatorPictures()
{
    for (const QString &gif : TPrjVisitorOutput::NavigatorPictures())
        QFile::remove(TestEnv::ProgramDir() + "/Elements/" + gif);
}

QString Identify(const QString &format, const QString &file)
{
    // trimmed drops the newline that identify prints after its output.
    return RunProgram("identify", {"-format", format, file}).trimmed();
}

}
