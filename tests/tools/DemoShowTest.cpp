// pvtool demo-show writes the sample show: its project file names every
// picture and sound it wrote, and the pictures are what outside tools read
// as ordinary JPEG and BMP files of the slide size.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

TEST(DemoShow, WritesAProjectWhoseMediaAllExistAndReadAsPictures)
{
    const QString dir = TestEnv::MakeTempDir() + "/demo";
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"demo-show", dir}).trimmed(), dir + "/AUTOSHOW.QVP");
    const QString project = QString::fromUtf8(TestEnv::ReadFile(dir + "/AUTOSHOW.QVP"));
    EXPECT_TRUE(project.contains("[Nodes]\r\nCount=6\r\n"));
    EXPECT_EQ(project.count("Kind=13\r\n"), 1);
    EXPECT_EQ(project.count("Kind=10\r\n"), 5);
    EXPECT_EQ(project.count("NodeRef="), 3); // the menu's three links

    // Stored by bare name, so the folder can move.
    QSet<QString> media;
    const QRegularExpression name("(?:NormPictPathName|FilePath)=\"([^\"]+)\"");
    for (auto it = name.globalMatch(project); it.hasNext();) media << it.next().captured(1);
    ASSERT_EQ(media.size(), 10); // a tune, six backgrounds and pictures, three thumbnails
    for (const QString &file : media) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo::exists(dir + "/" + file));
        if (file.endsWith(".wav")) continue;
        QProcess identify;
        identify.start(QStandardPaths::findExecutable("identify"), {"-format", "%m %w %h", dir + "/" + file});
        ASSERT_TRUE(identify.waitForFinished(TestEnv::kHangMs));
        const QString info = QString::fromUtf8(identify.readAllStandardOutput());
        EXPECT_TRUE(info.startsWith(file.endsWith(".bmp") ? "BMP" : "JPEG")) << info.toStdString();
        const QString size = file.startsWith("thumb") ? " 256 192" : file.startsWith("flower") ? " 360 360" : " 1024 768";
        EXPECT_TRUE(info.endsWith(size)) << info.toStdString();
    }
}

TEST(DemoShow, AFolderGivenRelativeToTheWorkingFolderStoresBareNamesToo)
{
    const QString dir = TestEnv::MakeTempDir() + "/demo";
    const QString relative = QDir::current().relativeFilePath(dir);
    ASSERT_FALSE(QFileInfo(relative).isAbsolute());
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"demo-show", relative}).trimmed(), dir + "/AUTOSHOW.QVP");
    const QString project = QString::fromUtf8(TestEnv::ReadFile(dir + "/AUTOSHOW.QVP"));
    EXPECT_TRUE(project.contains("FilePath=\"tune.wav\"")) << project.left(400).toStdString();
}
