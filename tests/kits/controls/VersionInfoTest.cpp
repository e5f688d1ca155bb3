/*
 * Tests TVersionInfo, which reads string values from a program's .pvversion section. Each built
 * program reads back the strings its build put there, and files without the English string table
 * give empty values for all ten keys. Values are read once when the object is made. VerQueryValue
 * matches only whole paths in a block, and WithBlock writes such blocks into a copy of pvtool with
 * objcopy.
 */
#include "kits/controls/VersionInfo.h"
#include "platform/system/Processes.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

struct Program {
    const char *name, *path, *description;
};

// pvtool is always listed, while the other two programs are listed only when their path macro is
// defined.
const Program kPrograms[] = {
    {"pvtool", PV_PROGRAM_pvtool, "Pictavio developer's probe"},
#ifdef PV_PROGRAM_Pictavio
    {"Pictavio", PV_PROGRAM_Pictavio, "Pictavio slide-show editor"},
#endif
#ifdef PV_PROGRAM_Start
    {"Start", PV_PROGRAM_Start, "Pictavio slide-show replayer"},
#endif
};

// A version block of zero-terminated path and value pairs.
QByteArray Block(const QList<QByteArray> &parts)
{
    // Length 5 keeps the literal's terminating zero after PVVI, and each part gets a zero after
    // it, so Block({"a", "b"}) is "PVVI\0a\0b\0".
    QByteArray b("PVVI", 5);
    for (const QByteArray &p : parts) b += p + '\0';
    return b;
}

// Replaces the version section of a copy of pvtool through binutils, so the
// reader is held against a writer that is not ours.
QString WithBlock(const QByteArray &block)
{
    // Each call works in a new temporary directory. Failures are recorded with EXPECT, so the
    // caller still gets the copy's path.
    const QString dir = TestEnv::MakeTempDir();
    const QString copy = dir + "/program";
    const QString blockFile = TestEnv::WriteFile(dir + "/block.bin", block);
    EXPECT_TRUE(QFile::copy(PV_PROGRAM_pvtool, copy));
    EXPECT_EQ(Processes::RunAndWait("objcopy", {"--update-section", ".pvversion=" + blockFile, copy}), 0);
    return copy;
}

}

TEST(VersionInfo, EachProgramReadsBackAsGenerated)
{
    for (const Program &p : kPrograms) {
        SCOPED_TRACE(p.name);
        const TVersionInfo info{QString(p.path)};
        // These are the ten values in GetInfo index order, the sixth being empty.
        const QStringList expected{"quorix", p.description, PV_PROJECT_VERSION, p.name, "Copyright (C) quorix",
                                   "", p.name, "Pictavio", PV_PROJECT_VERSION,
                                   "Slide shows of pictures, sound and text"};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(info.GetInfo(i), expected[i]) << TVersionInfo::KeyOf(i).toStdString();
        EXPECT_EQ(info.ProductName(), "Pictavio");
        EXPECT_EQ(info.FileVersion(), PV_PROJECT_VERSION);
    }
    // The running program's own strings, read by that program.
    const QString printed = TestEnv::RunTool("pvtool", {"version-info"});
    // pvtool prints Key=value lines, starting with CompanyName and then FileDescription.
    EXPECT_TRUE(printed.startsWith("CompanyName=quorix\nFileDescription=Pictavio developer's probe\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("\nFileVersion=" PV_PROJECT_VERSION "\n"));
}

TEST(VersionInfo, FilesWithoutTheEnglishTableGiveEmptyValues)
{
    const QString notElf = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/text", "PVVI plain text\n");
    const QString german = WithBlock(Block({"StringFileInfo\\040704E4\\CompanyName", "quorix"}));
    // A pipe without writer and an endless device are not read (the reader
    // would wait for ever).
    const QString pipe = TestEnv::MakeTempDir() + "/pipe";
    // mkfifo makes a pipe that no process writes to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString files[] = {QCoreApplication::applicationFilePath(), notElf, german, "/no/such/program", "/bin/sh",
                             pipe, "/dev/zero"};
    for (const QString &file : files) {
        const TVersionInfo info(file);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(info.GetInfo(i), "") << file.toStdString() << " " << i;
    }
    // Indices outside 0 to 9 give an empty string.
    EXPECT_EQ(TVersionInfo(files[0]).GetInfo(10), "");
    EXPECT_EQ(TVersionInfo(files[0]).GetInfo(-1), "");
}

TEST(VersionInfo, ValuesAreReadOnceWhenMade)
{
    const QString program = WithBlock(Block({"StringFileInfo\\040904E4\\FileVersion", "1.0"}));
    const TVersionInfo info(program);
    ASSERT_EQ(info.FileVersion(), "1.0");
    const QString blockFile = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/b.bin",
                                                 Block({"StringFileInfo\\040904E4\\FileVersion", "2.0"}));
    ASSERT_EQ(Processes::RunAndWait("objcopy", {"--update-section", ".pvversion=" + blockFile, program}), 0);
    // The file was changed after construction, yet the existing object still returns 1.0, while a
    // new object reads 2.0.
    EXPECT_EQ(info.FileVersion(), "1.0");
    EXPECT_EQ(TVersionInfo(program).FileVersion(), "2.0");
}

TEST(VersionInfo, BlockQueriesFindOnlyWholePaths)
{
    // "cut" is the last part and has no value after it.
    const QByteArray block = Block({"a\\b", "one", "a\\bc", "two", "empty", "", "cut"});
    EXPECT_EQ(VerQueryValue(block, "a\\b"), "one");
    EXPECT_EQ(VerQueryValue(block, "a\\bc"), "two");
    EXPECT_EQ(VerQueryValue(block, "empty"), "");
    // "a" is only a prefix of paths and "one" is a value, so neither matches. Dropping the block's
    // first byte breaks its header, so nothing is found.
    EXPECT_EQ(VerQueryValue(block, "a"), std::nullopt);
    EXPECT_EQ(VerQueryValue(block, "one"), std::nullopt);
    EXPECT_EQ(VerQueryValue(block, "cut"), std::nullopt);
    EXPECT_EQ(VerQueryValue(block.mid(1), "a\\b"), std::nullopt);
}
