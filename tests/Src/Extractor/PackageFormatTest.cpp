// The single-file package: written from a folder byte for byte as laid out,
// listed in byte order of the names, limits refused before anything is
// written, a failed build leaving the previous package; and the reader's
// refusals of damaged and hostile packages.
#include "Src/Extractor/PackageFormat.h"
#include "Src/Extractor/PackageWriter.h"
#include "tests/Src/Extractor/PackageBytes.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SingleFilePackage;
using PackageBytes::Le;

namespace {

// The local 8-bit bytes of a path, for the std::string interfaces of the writer and reader.
std::string StdPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

QByteArray Bytes(int size, char seed)
{
    QByteArray b(size, '\0');
    // Byte i is seed plus 7 times i, wrapping in char, so a shifted or swapped byte breaks the
    // equality checks.
    for (int i = 0; i < size; ++i) b[i] = char(seed + i * 7);
    return b;
}

// Packs the folder as the editor does: the listed files behind the stub.
void Pack(const QString &folder, const QString &stub, const QString &package)
{
    // The folder is listed and its limits checked against the stub's size before any writer
    // exists. The stub is copied, each file appended in listed order, and Finish publishes the
    // package under its name.
    const std::vector<SourceFile> files = ListFolder(StdPath(folder));
    CheckLimits(uint64_t(QFileInfo(stub).size()), files);
    PackageWriter writer(StdPath(package));
    writer.CopyStub(StdPath(stub));
    for (const SourceFile &f : files) writer.Append(f.name, f.path);
    writer.Finish();
}

// Hidden entries are listed too, so a writer's dot-named temp file would show.
QStringList FilesIn(const QString &dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

// Returns "(read)" when the bytes parse, so a case that should fail shows what it got. Only
// PackageError is caught; any other exception fails the test.
std::string ReadError(const QByteArray &bytes)
{
    MemorySource source(bytes.constData(), size_t(bytes.size()));
    try {
        Read(source);
    } catch (const PackageError &e) {
        return e.what();
    }
    return "(read)";
}

}

// The package is the stub, then for each file a little-endian name length, the name, a
// little-endian data length and the data, then an 8-byte trailer. The trailer holds the XOR of all
// those lengths, then the stub size. Only the folder's top level is packed, so sub/inner.jpg stays
// out.
TEST(PackageWriter, TheShowFolderBehindTheStubByteForByte)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray stub = Bytes(333, 'x');
    const QByteArray show = Bytes(1200, 'a');
    const QByteArray start = Bytes(4099, 'S');
    TestEnv::WriteFile(dir + "/Extractor", stub);
    TestEnv::WriteFile(dir + "/work/AUTOSHOW.QVP", show);
    TestEnv::WriteFile(dir + "/work/Start", start);
    TestEnv::WriteFile(dir + "/work/empty.txt", QByteArray());
    QDir().mkpath(dir + "/work/sub");
    TestEnv::WriteFile(dir + "/work/sub/inner.jpg", "not packed");
    QDir().mkpath(dir + "/out");
    Pack(dir + "/work", dir + "/Extractor", dir + "/out/My_Show.run");

    // The lengths are 12 for "AUTOSHOW.QVP", 1200, 5 for "Start", 4099, 9 for "empty.txt" and 0.
    const uint32_t check = 12 ^ 1200 ^ 5 ^ 4099 ^ 9 ^ 0;
    const QByteArray expected = stub + Le(12) + "AUTOSHOW.QVP" + Le(1200) + show + Le(5) + "Start" + Le(4099) + start +
                                Le(9) + "empty.txt" + Le(0) + Le(check) + Le(333);
    EXPECT_EQ(TestEnv::ReadFile(dir + "/out/My_Show.run"), expected);
    // In Qt's flags 0x7755 is owner and user read, write and execute, and group and others read
    // and execute: mode 0755.
    EXPECT_EQ(QFileInfo(dir + "/out/My_Show.run").permissions() & 0x7777, QFile::Permissions(0x7755)) << "mode 0755";
    // Nothing else beside it.
    EXPECT_EQ(FilesIn(dir + "/out"), QStringList{"My_Show.run"});

    FileSource source(StdPath(dir + "/out/My_Show.run"));
    const Listing listing = Read(source);
    EXPECT_EQ(listing.stubSize, 333u);
    EXPECT_EQ(listing.check, check);
    ASSERT_EQ(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[1].name, "Start");
    EXPECT_EQ(listing.entries[1].size, 4099u);
    // Start's data follows the 333-byte stub, AUTOSHOW.QVP's 4 + 12 + 4 + 1200 bytes, and Start's
    // own 4 + 5 + 4 header bytes, giving 1566.
    EXPECT_EQ(listing.entries[1].dataOffset, uint64_t(333 + 4 + 12 + 4 + 1200 + 4 + 5 + 4));
    EXPECT_EQ(listing.entries[2].size, 0u);

    // An empty folder: the stub and the trailer only.
    QDir().mkpath(dir + "/none");
    Pack(dir + "/none", dir + "/Extractor", dir + "/out/empty.run");
    // With no entries the check is 0, the XOR of nothing, followed by the stub size 333.
    EXPECT_EQ(TestEnv::ReadFile(dir + "/out/empty.run"), stub + Le(0) + Le(333));
}

// The folder, the symlink and the fifo must be skipped, so only regular files are listed.
TEST(PackageWriter, ListsRegularFilesInByteOrderOfTheirNames)
{
    const QString dir = TestEnv::MakeTempDir();
    // Bytes, not the locale's collation: upper case before lower case,
    // "_" between them, a UTF-8 letter last, and a name that is no UTF-8.
    const QList<QByteArray> names = {"b", "B", "a_", "A", "\xc3\xa9t\xc3\xa9", "Z9", "\xff raw"};
    for (const QByteArray &name : names) {
        const QByteArray path = QFile::encodeName(dir) + "/" + name;
        FILE *fp = fopen(path.constData(), "wb");
        ASSERT_NE(fp, nullptr);
        fwrite(name.constData(), 1, size_t(name.size()), fp);
        fclose(fp);
    }
    QDir().mkpath(dir + "/folder");
    ASSERT_EQ(symlink("b", QFile::encodeName(dir + "/link").constData()), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0600), 0);

    // Each file holds its own name as content, so its size equals its name's length.
    const std::vector<SourceFile> files = ListFolder(StdPath(dir));
    std::vector<std::string> listed;
    for (const SourceFile &f : files) {
        listed.push_back(f.name);
        EXPECT_EQ(f.size, f.name.size());
    }
    // Plain byte comparison puts 'Z' (0x5A) and '_' (0x5F) before 'a' (0x61). The names starting
    // with bytes 0xC3 and 0xFF come after all ASCII.
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "B", "Z9", "a_", "b", "\xc3\xa9t\xc3\xa9", "\xff raw"}));

    // The raw name goes into the package as the bytes it is.
    const QString stub = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/stub", "STUB");
    const QString package = TestEnv::MakeTempDir() + "/p.run";
    Pack(dir, stub, package);
    // The raw name appears as length 5 and its bytes, then data length 5 and the same bytes, since
    // the file holds its name.
    EXPECT_TRUE(TestEnv::ReadFile(package).contains(Le(5) + "\xff raw" + Le(5) + "\xff raw"));
}

// CheckLimits refuses names over 255 bytes, and a stub, file or package over 2147483647 bytes. It
// also refuses names that are not plain, and its message names the file where there is one. On
// success it returns the package size: a stub of 100, the trailer's 8 and the header 4 + 1 + 4 for
// "a" leave 2147483647 - 117 bytes for that file.
TEST(PackageWriter, LimitsAreRefusedNamingTheFile)
{
    // 256 bytes, one over the name limit.
    const std::string longName(256, 'n');
    const struct {
        uint64_t stub;
        std::vector<SourceFile> files;
        const char *reason;
    } cases[] = {
        {100, {{longName, "/x", 1}}, "is longer than 255 bytes"},
        {100, {{"big.jpg", "/x", 0x80000000ull}}, "the file \"big.jpg\" is larger than 2147483647 bytes"},
        {100, {{"a", "/a", 0x40000000}, {"b", "/b", 0x40000000}}, "the package would be larger than 2147483647 bytes (at the file \"b\")"},
        {0x80000000ull, {}, "the stub is larger than 2147483647 bytes"},
        {100, {{"../x", "/x", 1}}, "\"../x\" is not a plain file name"},
    };
    // Two 0x40000000 files each fit alone, but with stub, headers and trailer their sum passes
    // 2^31, noticed at "b". Every case must throw with its reason, and a normal return is a
    // failure.
    for (const auto &c : cases) {
        try {
            CheckLimits(c.stub, c.files);
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const PackageError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Right at the limit: a package of exactly 2147483647 bytes.
    EXPECT_EQ(CheckLimits(100, {{"a", "/a", 0x7FFFFFFFull - 100 - 8 - 9}}), 0x7FFFFFFFull);

    // A sparse file of 2^31 bytes in a folder is refused when listed and
    // checked, before a package is begun.
    const QString dir = TestEnv::MakeTempDir();
    const QString big = TestEnv::WriteFile(dir + "/huge.bin", QByteArray());
    // truncate makes a sparse 2^31-byte file without writing its bytes, so the refusal comes from
    // the listed size.
    ASSERT_EQ(truncate(QFile::encodeName(big).constData(), off_t(0x80000000ll)), 0);
    EXPECT_THROW(CheckLimits(10, ListFolder(StdPath(dir))), PackageError);
}

// A writer destroyed without Finish, after failed Appends, must leave the old package at the
// target and no other file in its folder.
TEST(PackageWriter, AFailedBuildKeepsThePreviousPackageAndLeavesNoPartialFile)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString stub = TestEnv::WriteFile(dir + "/stub", "STUB");
    const QString target = TestEnv::WriteFile(dir + "/out/show.run", "the previous package");
    {
        PackageWriter writer(StdPath(target));
        writer.CopyStub(StdPath(stub));
        TestEnv::WriteFile(dir + "/a", "aaa");
        writer.Append("a", StdPath(dir + "/a"));
        EXPECT_THROW(writer.Append("gone", StdPath(dir + "/gone")), PackageError);
        // A link is not followed into a file outside.
        ASSERT_EQ(symlink("/etc/passwd", QFile::encodeName(dir + "/link").constData()), 0);
        // A symlink is refused rather than followed, even when its target is readable.
        EXPECT_THROW(writer.Append("link", StdPath(dir + "/link")), PackageError);
    }
    EXPECT_EQ(TestEnv::ReadFile(target), QByteArray("the previous package"));
    EXPECT_EQ(FilesIn(dir + "/out"), QStringList{"show.run"});

    // A missing stub: nothing written either.
    {
        PackageWriter writer(StdPath(target));
        // A missing stub throws in CopyStub. The writer is then destroyed, and only the old
        // package remains.
        EXPECT_THROW(writer.CopyStub(StdPath(dir + "/no-stub")), PackageError);
    }
    EXPECT_EQ(FilesIn(dir + "/out"), QStringList{"show.run"});
    // A folder that takes no file: refused at once.
    EXPECT_THROW(PackageWriter(StdPath(dir + "/missing/show.run")), PackageError);
}

// A writer's work in progress must never appear in the target folder. That holds after SIGKILL,
// which runs no destructor, and while a writer sits between CopyStub and Finish. Names of 250 and
// 255 bytes must still be published.
TEST(PackageWriter, AKilledRunLeavesNothingAndLongNamesFit)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString stub = TestEnv::WriteFile(dir + "/stub", "STUB");
    TestEnv::WriteFile(dir + "/show/AUTOSHOW.QVP", "[Settings]");
    // 125 copies of U+00E9 at two UTF-8 bytes each, plus "x.run", make 255 bytes.
    const QString multiByte = QString(125, QChar(0xE9)) + "x.run"; // 255 bytes
    // 246 bytes plus ".run" make 250.
    for (const QString &name : {QString("show.run"), QString(246, 'a') + ".run", multiByte}) {
        SCOPED_TRACE(name.toStdString());
        const QString out = TestEnv::MakeTempDir();
        const QString target = out + "/" + name;
        // A run killed while it packs: no destructor runs.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PackageWriter writer(StdPath(target));
            writer.CopyStub(StdPath(stub));
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // FilesIn lists hidden entries too, so not even a dot-named temp file may remain.
        EXPECT_EQ(FilesIn(out), QStringList()) << "the killed run left a partial file";
        {
            // A run still packing shows nothing until its package is whole.
            PackageWriter running(StdPath(target));
            // This unfinished writer aims at the same target while Pack publishes a second package
            // there. Destroying the unfinished one afterwards must not remove what was published.
            running.CopyStub(StdPath(stub));
            EXPECT_EQ(FilesIn(out), QStringList());
            Pack(dir + "/show", stub, target);
            EXPECT_EQ(FilesIn(out), QStringList{name}) << "not published";
        }
        EXPECT_EQ(FilesIn(out), QStringList{name});
        EXPECT_EQ(TestEnv::ReadFile(target).left(4), QByteArray("STUB"));
    }
    // Files that only look like a partial package or a writer's temp file
    // stay.
    const QString out = TestEnv::MakeTempDir();
    // These names resemble a writer's temp and backup files but belong to no writer, so a build in
    // the same folder must leave them.
    TestEnv::WriteFile(out + "/.other.run.partial-abcdef", "x");
    TestEnv::WriteFile(out + "/show.run.~4000000.backup", "y");
    Pack(dir + "/show", stub, out + "/show.run");
    EXPECT_EQ(FilesIn(out), QStringList({".other.run.partial-abcdef", "show.run", "show.run.~4000000.backup"}));
}

// Each damaged shape must give a PackageError whose message contains the reason. Entries are
// numbered from 1, and non-printing bytes in names are escaped, as "\x00".
TEST(PackageReader, DamagedAndHostilePackagesAreRefusedWithTheirReason)
{
    using PackageBytes::Make;
    using PackageBytes::RawEntry;
    // A six-byte stub, so S in a sound package's trailer is 6.
    const QByteArray stub = "#stub#";
    const RawEntry show{"AUTOSHOW.QVP", "[Settings]"};
    const RawEntry start{"Start", "#!/bin/sh"};
    const QByteArray good = Make(stub, {show, start});
    // The sound package parses, so each failure below comes from its one change.
    EXPECT_EQ(ReadError(good), "(read)");

    const struct {
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {good.left(good.size() - 1), "the stub size"},
        {good.left(7), "too short to hold its trailer"},
        {QByteArray(), "too short to hold its trailer"},
        {Make(stub, {show, {"../x", "x"}}), "entry 2: \"../x\" is not a plain file name"},
        {Make(stub, {{"a/b", "x"}, show}), "entry 1: \"a/b\" is not a plain file name"},
        {Make(stub, {{".", "x"}}), "\".\" is not a plain file name"},
        {Make(stub, {{"..", "x"}}), "\"..\" is not a plain file name"},
        {Make(stub, {{QByteArray("a\0b", 3), "x"}}), "\"a\\x00b\" is not a plain file name"},
        {Make(stub, {show, start, {"Start", "again"}}), "entry 3: the name \"Start\" occurs twice"},
        {Make(stub, {show, {"Start", "#!", {}, 1000}}), "entry 2 (\"Start\"): its size 1000 runs past"},
        {Make(stub, {show, {"Start", "#!", {}, 0xFFFFFFFF}}), "its size -1 runs past"},
        {Make(stub, {show, {"Start", "#!", 0u}}), "entry 2: a name length of 0 bytes"},
        {Make(stub, {{QByteArray(256, 'n'), "x"}}), "entry 1: a name length of 256 bytes"},
        {Make(stub, {show, {"Start", "#!", 0x7FFFFFF0u}}), "entry 2: a name length of 2147483632 bytes"},
        {Make(stub, {show, {"Start", "#!", 60u}}), "entry 2 runs past the end of the entries"},
        {Make(stub, {show}, {}, 1000), "the stub size 1000 lies outside the package"},
        {Make(stub, {show}, {}, 0x80000000u), "the stub size -2147483648 lies outside"},
        {Make(stub, {show, start}, 12345), "the check does not match (the trailer says 12345, the entries give "},
        // Bytes left between the last entry and the trailer.
        {Make(stub + Le(5) + "Start" + Le(1) + "x" + "???", {}, 5 ^ 1, uint32_t(stub.size())),
         "entry 2 runs past the end of the entries"},
    };
    for (const auto &c : cases) {
        // A substring match, so a message may say more than the reason given.
        const std::string error = ReadError(c.bytes);
        EXPECT_NE(error.find(c.reason), std::string::npos) << "expected: " << c.reason << "\n     got: " << error;
    }
}
