#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "platform/base/FileLock.h"
#include "platform/base/NativeNames.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

TEST(PvToolExif, ListsTagsAndSetsTheComment)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString photo = dir + QStringLiteral("/photo.jpg");
    TestEnv::WriteFile(photo, TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/exif_be.jpg")));

    const QString listing = TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), photo});
    EXPECT_TRUE(listing.contains(QStringLiteral("Photo 0x9209 Flash Short 1 = On, auto mode\n")));
    EXPECT_TRUE(listing.contains(QStringLiteral("GPSInfo 0x0002 GPSLatitude Rational 3 = 51 Degrees 30 Minutes 30 Seconds\n")));
    EXPECT_TRUE(listing.contains(QStringLiteral("short photo.jpg 1k 2026:12:01 16w 12h Flash\n")));

    const QString set = TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif-comment"), photo, QStringLiteral("Hello")});
    EXPECT_EQ(set, QStringLiteral("comment Hello\n"));
    EXPECT_TRUE(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), photo})
                    .contains(QStringLiteral("Photo 0x9286 UserComment Undefined 32 = Hello\n")));

    const QString xml = TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), photo, QStringLiteral("--xml")});
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<dImageFile>\n")));

    int code = 0;
    TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), dir + QStringLiteral("/none.png")}, &code);
    EXPECT_EQ(code, 1);
}

TEST(PvToolExif, IptcFieldsArePrintedAndSet)
{
    const QString photo = TestEnv::MakeTempDir() + QStringLiteral("/photo.jpg");
    TestEnv::WriteFile(photo, TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/iptc_only.jpg")));
    const QString listing = TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), photo});
    EXPECT_TRUE(listing.contains(QStringLiteral("2:25 Keywords = sea,boats,evening\n")));
    const QString set = TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), photo,
                                         QStringLiteral("City=Bremen"), QStringLiteral("ObjectName=")});
    EXPECT_TRUE(set.contains(QStringLiteral("2:90 City = Bremen\n")));
    EXPECT_FALSE(set.contains(QStringLiteral("ObjectName")));
    EXPECT_TRUE(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), photo}).contains(QStringLiteral("Bremen")));
    EXPECT_TRUE(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), TestEnv::DataDir() + QStringLiteral("/fixtures/iptc_unknown.jpg")})
                    .contains(QStringLiteral("\n1:90 kept 3 bytes\n")));

    const QString maker = TestEnv::MakeTempDir() + QStringLiteral("/nikon.jpg");
    TestEnv::WriteFile(maker, TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/maker_nikon3.jpg")));
    EXPECT_TRUE(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), maker})
                    .contains(QStringLiteral("MakerNote 0x0084 LensInformation Rational 4 = 18.0-55.0(mm)  F3.5-F5.6\n")));
}

// A photo named by each name of the table, alone and beside the photo its
// name would be taken for as text (the bytes of U+FFFD for a byte that is no
// text), and one reached through links: each probe reads and changes the
// photo named as it does a copy of it under a plain name, and leaves the
// other photo as it was.
TEST(PvToolExif, EveryNameReadsAndChangesItsOwnPhoto)
{
    const QByteArray chosen = TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/exif_jfif300.jpg"));
    const QByteArray other = TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/exif_be.jpg"));
    ASSERT_NE(chosen, other);
    // The summaries, which hold the file's own name and date, last, are left out.
    const auto tagLines = [](const QByteArray &listing) {
        const qsizetype summaries = listing.indexOf("\nshort ");
        return (summaries < 0 ? listing : listing.left(summaries + 1)).toStdString();
    };
    const QList<QList<QByteArray>> probes = {
        {"exif", "FILE"},
        {"iptc", "FILE"},
        {"iptc", "FILE", "City=Paris", "ObjectName="},
        {"exif-comment", "FILE", "Hello"},
    };
    for (const QList<QByteArray> &probe : probes) {
        const auto run = [&](const QByteArray &file, int &code, QByteArray &after) {
            QList<QByteArray> args = probe;
            args[1] = file;
            const QByteArray out = TestEnv::RunToolBytes(QStringLiteral("pvtool"), args, &code);
            after = TestEnv::ReadFile(NativeNames::Decode(file));
            return tagLines(out);
        };
        const QByteArray plainDir = NativeNames::Encode(TestEnv::MakeTempDir());
        TestEnv::WriteFile(NativeNames::Decode(plainDir + "/photo.jpg"), chosen);
        int plainCode = -1;
        QByteArray plainAfter;
        const std::string plainOut = run(plainDir + "/photo.jpg", plainCode, plainAfter);
        for (const QByteArray &name : TestEnv::HostileNames(".jpg")) {
            // Beside the look-alike, and (where it is another name) alone.
            const QByteArray lookAlike = TestEnv::LookAlike(name);
            for (const bool beside : {true, false}) {
                if (!beside && lookAlike == name) continue;
                SCOPED_TRACE(probe.join(' ').toStdString() + " on " + name.toHex().toStdString() + (beside ? " beside" : " alone"));
                const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
                TestEnv::WriteFile(NativeNames::Decode(dir + '/' + name), chosen);
                const bool apart = beside && lookAlike != name;
                if (apart) TestEnv::WriteFile(NativeNames::Decode(dir + '/' + lookAlike), other);
                int code = -1;
                QByteArray after;
                EXPECT_EQ(run(dir + '/' + name, code, after), plainOut);
                EXPECT_EQ(code, plainCode);
                EXPECT_TRUE(after == plainAfter) << "the photo holds other bytes than a plain name's";
                if (apart) {
                    EXPECT_TRUE(TestEnv::ReadFile(NativeNames::Decode(dir + '/' + lookAlike)) == other);
                }
                EXPECT_EQ(TestEnv::Entries(NativeNames::Decode(dir)).size(), apart ? 2 : 1);
            }
        }
        // Reached through links: ".." taken from the folder a linked folder
        // really is, a target whose name is no text, a chain. The photo the
        // system reaches is read and changed, not the one the text names.
        const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
        for (const char *folder : {"/real", "/real/deep"}) ASSERT_EQ(::mkdir((dir + folder).constData(), 0755), 0);
        for (const char *file : {"/real/photo.jpg", "/caf\xE9.jpg"}) TestEnv::WriteFile(NativeNames::Decode(dir + file), chosen);
        for (const char *file : {"/photo.jpg", "/caf\xEF\xBF\xBD.jpg"}) TestEnv::WriteFile(NativeNames::Decode(dir + file), other);
        TestEnv::MakeLinks(dir, {{"/album", "real/deep"}, {"/latin.jpg", "caf\xE9.jpg"}, {"/chain.jpg", "latin.jpg"}});
        const struct {
            const char *Path, *Reached;
        } links[] = {{"/album/../photo.jpg", "/real/photo.jpg"}, {"/latin.jpg", "/caf\xE9.jpg"}, {"/chain.jpg", "/caf\xE9.jpg"}};
        for (const auto &l : links) {
            SCOPED_TRACE(probe.join(' ').toStdString() + " through " + l.Path);
            TestEnv::WriteFile(NativeNames::Decode(dir + l.Reached), chosen);
            int code = -1;
            QByteArray after;
            EXPECT_EQ(run(dir + l.Path, code, after), plainOut);
            EXPECT_EQ(code, plainCode);
            EXPECT_TRUE(TestEnv::ReadFile(NativeNames::Decode(dir + l.Reached)) == plainAfter);
            for (const char *file : {"/photo.jpg", "/caf\xEF\xBF\xBD.jpg"})
                EXPECT_TRUE(TestEnv::ReadFile(NativeNames::Decode(dir + file)) == other) << file;
            struct stat st {};
            EXPECT_TRUE(::lstat((dir + "/latin.jpg").constData(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link stays";
        }
    }
}

// A named pipe without a writer: writing fields into it would first read it
// for ever. It is refused at once and nothing waits.
TEST(PvToolExif, IptcFieldsAreNotWrittenIntoAPipe)
{
    const QString pipe = TestEnv::MakeTempDir() + QStringLiteral("/pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    int code = 0;
    const QString out = TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), pipe, QStringLiteral("City=X")}, &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, QStringLiteral("not written: Cannot open file \"%1\". Not a regular file\n").arg(pipe));
}

TEST(PvToolExif, XmlOfValuesWithEveryByteIsWellFormed)
{
    // EXIF texts, the user comment, IPTC fields and a caption hold every byte 0-255.
    const QString photo = TestEnv::MakeTempDir() + QStringLiteral("/bytes.jpg");
    TestEnv::WriteFile(photo, TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/all_bytes.jpg")));
    const QString xml = TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), photo, QStringLiteral("--xml")});
    // The values are there, escaped where they are not CDATA.
    EXPECT_TRUE(xml.contains(QStringLiteral("<UserComment>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("0123456789:;&lt;=&gt;?@ABC"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<![CDATA[")));
    EXPECT_TRUE(xml.contains(QStringLiteral("0123456789:;<=>?@ABC")));
    const QString file = TestEnv::MakeTempDir() + QStringLiteral("/meta.xml");
    TestEnv::WriteFile(file, xml.toUtf8());
    int code = -1;
    const QString parsed = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &code);
    EXPECT_EQ(code, 0) << parsed.toStdString();
    EXPECT_TRUE(parsed.isEmpty()) << parsed.toStdString();
}

TEST(PvToolExif, ThumbnailTagsAndTheReadLimitAreListed)
{
    const QString dir = TestEnv::DataDir() + QStringLiteral("/fixtures/");
    EXPECT_TRUE(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), dir + QStringLiteral("exif_thumb.jpg")})
                    .contains(QStringLiteral("Thumbnail 0x0103 Compression Short 1 = Jpeg\n")));
    EXPECT_TRUE(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), dir + QStringLiteral("exif_ifd13.tif")})
                    .contains(QStringLiteral("Image 0x8825 GPSInfo Ifd 1 = ")));
    EXPECT_TRUE(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif"), dir + QStringLiteral("exif_flat.tif")})
                    .contains(QStringLiteral("\nlimit Read up to 2000 entries; the rest of the file is not read\n")));
}

TEST(PvToolExif, EditsLeaveWhatOtherToolsReadInPlace)
{
    // Each edit through pvtool: exiv2 lists the same tags before and after
    // (the value edited aside), identify the same density.
    struct Case { const char *file; QStringList edit; const char *changed; };
    const Case cases[] = {
        {"exif_jfif300.jpg", {QStringLiteral("exif-comment"), QStringLiteral("FILE"), QStringLiteral("Changed")}, "0x9286"},
        {"exif_jfif300.jpg", {QStringLiteral("iptc"), QStringLiteral("FILE"), QStringLiteral("City=Kiel")}, nullptr},
        {"exif_late.jpg", {QStringLiteral("iptc"), QStringLiteral("FILE"), QStringLiteral("City=Kiel")}, nullptr},
        {"iptc_unknown.jpg", {QStringLiteral("iptc"), QStringLiteral("FILE"), QStringLiteral("City=Bonn")}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.edit.first().toStdString());
        const QString photo = TestEnv::MakeTempDir() + QLatin1Char('/') + QString::fromLatin1(c.file);
        TestEnv::WriteFile(photo, TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/") + QString::fromLatin1(c.file)));
        auto exifRows = [&] {
            QStringList rows = RunProgram(QStringLiteral("exiv2"), {QStringLiteral("-pv"), photo}).split(QLatin1Char('\n'));
            if (c.changed)
                rows.removeIf([&](const QString &r) { return r.startsWith(QString::fromLatin1(c.changed)); });
            return rows;
        };
        auto iptcRows = [&] {
            QStringList rows = RunProgram(QStringLiteral("exiv2"), {QStringLiteral("-pi"), photo}).split(QLatin1Char('\n'));
            // The field set, and the record version our writer gives every block.
            rows.removeIf([](const QString &r) {
                return r.startsWith(QLatin1String("Iptc.Application2.City"))
                    || r.startsWith(QLatin1String("Iptc.Application2.RecordVersion"));
            });
            rows.sort();  // the order of the datasets within a record carries nothing
            return rows;
        };
        auto density = [&] {
            return RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%x %y %U"), photo});
        };
        const QStringList exifBefore = exifRows(), iptcBefore = iptcRows();
        const QString densityBefore = density();
        QStringList args = c.edit;
        args[1] = photo;
        TestEnv::RunTool(QStringLiteral("pvtool"), args);
        EXPECT_EQ(exifRows(), exifBefore);
        EXPECT_EQ(iptcRows(), iptcBefore);
        EXPECT_EQ(density(), densityBefore);
    }
    // The tags the edits must keep are there to begin with.
    const QString fixtures = TestEnv::DataDir() + QStringLiteral("/fixtures/");
    EXPECT_EQ(RunProgram(QStringLiteral("exiv2"), {QStringLiteral("-pv"), fixtures + QStringLiteral("exif_late.jpg")})
                  .count(QLatin1Char('\n')), 31);
    EXPECT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%x %y %U"),
                                                      fixtures + QStringLiteral("exif_jfif300.jpg")}),
              QStringLiteral("300 300 PixelsPerInch"));
}

// A photo on a full volume, in a folder that takes new files (the edit goes
// through a temp file) and in one that takes none (it can only be written in
// place): the fields do not fit. The photo stays byte for byte as it was and
// the probe fails with the reason.
TEST(PvToolExif, AWriteThatDoesNotFitLeavesThePhotoAsItWas)
{
    ScratchVolume volume(256 * 1024);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    // Whole pages: whatever the edit adds needs a page the volume lacks.
    QByteArray bytes = TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/exif_be.jpg"));
    bytes.append(QByteArray(4096 - bytes.size() % 4096, '\0'));
    const QString photo = TestEnv::WriteFile(volume.Path() + QStringLiteral("/photos/photo.jpg"), bytes);
    ASSERT_TRUE(volume.Fill());
    for (const bool closedFolder : {false, true}) {
        std::optional<ClosedFolder> closed;
        if (closedFolder) {
            closed.emplace(volume.Path() + QStringLiteral("/photos"));
            ASSERT_TRUE(closed->RefusesNewFiles());
        }
        int code = 0;
        const QString out =
            TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), photo, QStringLiteral("City=Kiel")}, &code);
        EXPECT_EQ(code, 1) << closedFolder;
        EXPECT_EQ(out.toStdString(),
                  QStringLiteral("not written: Cannot write file \"%1\". No space left on device\n").arg(photo).toStdString());
        EXPECT_TRUE(TestEnv::ReadFile(photo) == bytes) << "the photo changed, closed folder " << closedFolder;
    }
    ClosedFolder closed(volume.Path() + QStringLiteral("/photos"));
    // An edit that keeps the length (the user comment's field) fits, and is
    // written.
    EXPECT_EQ(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("exif-comment"), photo, QStringLiteral("Hello")}),
              QStringLiteral("comment Hello\n"));
    EXPECT_EQ(TestEnv::ReadFile(photo).size(), bytes.size());
}

// The system stops the probe half-way through writing a photo in place (its
// file size limit is the photo's size, the edited photo is longer): the photo
// is left mixed, its earlier bytes are kept on disk, and the next start names
// both.
TEST(PvToolExif, AWriteKilledHalfWayLeavesThePhotosEarlierBytesOnDisk)
{
    EnvironmentVariable state("XDG_STATE_HOME", QFile::encodeName(TestEnv::MakeTempDir()));
    const QString dir = TestEnv::MakeTempDir() + QStringLiteral("/photos");
    // Padded to a whole 64 KiB, as a limit is set in whole bytes.
    QByteArray bytes = TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/iptc_only.jpg"));
    bytes.append(QByteArray(65536 - bytes.size(), '\0'));
    const QString photo = TestEnv::WriteFile(dir + QStringLiteral("/photo.jpg"), bytes);
    {
        ClosedFolder closed(dir);
        ASSERT_TRUE(closed.RefusesNewFiles());
        QProcess probe;
        probe.setChildProcessModifier([limit = rlim_t(bytes.size())] {
            const struct rlimit size {limit, limit}, core {0, 0};
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::setrlimit(RLIMIT_CORE, &core);
        });
        probe.start(TestEnv::ToolPath(QStringLiteral("pvtool")),
                    {QStringLiteral("iptc"), photo, QStringLiteral("City=Paris"), QStringLiteral("ImageCaption=") + QString(300, u'c')});
        ASSERT_TRUE(probe.waitForFinished(TestEnv::kHangMs));
        ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << "the write was not stopped: " << probe.readAll().toStdString();
    }
    EXPECT_FALSE(TestEnv::ReadFile(photo) == bytes) << "the write was stopped before it began";
    const QString kept = QDir(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Pictavio/interrupted-writes"))
                             .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                             .value(0);
    ASSERT_FALSE(kept.isEmpty()) << "no copy kept";
    const QString copy = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Pictavio/interrupted-writes/") + kept + QStringLiteral("/bytes");
    EXPECT_TRUE(TestEnv::ReadFile(copy) == bytes) << "the kept copy is not the photo as it was";
    // The next start, whatever it does, names the photo and its copy.
    QString errors;
    int code = 0;
    TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), photo}, &code, &errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("A write of \"%1\" was interrupted").arg(photo))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("are kept in \"%1\"").arg(copy))) << errors.toStdString();
}

// Another program reads the photo, changes a field and writes it back while
// the probe sets another field of it: the probe reads the photo only once
// the other program has written it, and both fields are in the photo. The
// EXIF writes the probe makes take the same lock.
TEST(PvToolExif, WritesOfOnePhotoAtOnceKeepEachOthersFields)
{
    const QString photo = TestEnv::MakeTempDir() + QStringLiteral("/photo.jpg");
    TestEnv::WriteFile(photo, TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/exif_be.jpg")));
    TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("iptc"), photo, QStringLiteral("City=Kiel")});
    const struct {
        const char *What;
        QStringList Args;
        std::function<void(const QString &)> Check;
    } probes[] = {
        {"iptc", {QStringLiteral("iptc"), photo, QStringLiteral("City=Bremen")},
         [](const QString &file) {
             Metadata::TimgData data(Metadata::BuildAll);
             data.ReadFile(file);
             EXPECT_EQ(data.IptcObj->ValueOfTag(QStringLiteral("City")), QStringLiteral("Bremen"));
         }},
        {"exif-comment", {QStringLiteral("exif-comment"), photo, QStringLiteral("Hello")},
         [](const QString &file) {
             Metadata::TimgData data(Metadata::BuildAll);
             data.ReadFile(file);
             EXPECT_EQ(data.ExifObj->Comment, QStringLiteral("Hello"));
         }},
    };
    for (const auto &p : probes) {
        SCOPED_TRACE(p.What);
        QProcess probe;
        {
            // The other program's read-change-write.
            const TFileLock lock(photo);
            Metadata::TimgData data(Metadata::BuildAll);
            ASSERT_TRUE(data.ReadFile(photo));
            probe.start(TestEnv::ToolPath(QStringLiteral("pvtool")), p.Args);
            ASSERT_TRUE(probe.waitForStarted(TestEnv::kHangMs));
            TestEnv::LetPass(500);
            data.IptcObj->SetTagByName(QStringLiteral("ByLine"), QString::fromLatin1(p.What));
            data.IptcObj->WriteIptcFile(photo, photo);
        }
        ASSERT_TRUE(probe.waitForFinished(TestEnv::kHangMs));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString() << probe.readAllStandardError().toStdString();
        Metadata::TimgData after(Metadata::BuildAll);
        ASSERT_TRUE(after.ReadFile(photo));
        EXPECT_EQ(after.IptcObj->ValueOfTag(QStringLiteral("ByLine")), QString::fromLatin1(p.What));
        p.Check(photo);
    }
}
