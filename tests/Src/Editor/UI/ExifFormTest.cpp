// The EXIF/IPTC dialog and its tag picker, held against exiv2 and djpeg.
#include "Src/Editor/UI/ExifF_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "kits/metadata/ExifData.h"
#include "kits/metadata/TagPickU.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// gtest uses these overloads to print QString and QStringList values in failure messages. A list
// prints as its items joined by " | ", so a failed comparison of field or tag names shows every
// name.
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << l.join(" | ").toStdString(); }

namespace {

// Fixtures live in the folder named by PV_METADATA_FIXTURES, and the name is read as Latin-1.
// Tests that write open a copy made by Copy, so the fixture itself stays as it was and can serve
// as the reference, as at the Exif.Image.Make check.
QString Fixture(const char *name) { return QStringLiteral(PV_METADATA_FIXTURES "/") + QString::fromLatin1(name); }

// Files and pixels are compared as SHA-256 digests, so a failure prints 32 bytes instead of a
// whole picture.
QByteArray BytesHash(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// The decoded pixels, as djpeg writes them.
QByteArray Pixels(const QString &jpeg) { return BytesHash(RunProgram("djpeg", {"-ppm", jpeg}).toLatin1()); }

// exiv2 -pi prints one IPTC datum per line with its key first. A repeated datum, such as each
// Keywords entry, appears once per occurrence. A file without IPTC gives an empty list.
QStringList IptcKeys(const QString &file)
{
    QStringList keys;
    for (const QString &line : RunProgram("exiv2", {"-pi", file}).split(u'\n', Qt::SkipEmptyParts))
        keys << line.section(u' ', 0, 0);
    return keys;
}

QString IptcValue(const QString &file, const QString &key)
{
    // The exit status goes into code and is not checked. A key the file lacks yields whatever
    // exiv2 printed, trimmed, instead of stopping the test.
    int code = 0;
    return RunProgram("exiv2", {"-Pv", "-K", key, file}, &code).trimmed();
}

// Each test gets its own temporary folder and starts with no scripted prompt answers or recorded
// prompt texts.
struct ExifFixture : ::testing::Test {
    void SetUp() override
    {
        dir = TestEnv::MakeTempDir();
        // Drops answers and texts left by an earlier test, so Texts() and Requests() count only
        // this test's prompts.
        TestEnv::Prompts().Clear();
    }
    QString Copy(const char *name)
    {
        // The copy keeps the fixture's name inside dir, and the path WriteFile returns is what the
        // test opens and edits.
        return TestEnv::WriteFile(dir + u'/' + QString::fromLatin1(name), TestEnv::ReadFile(Fixture(name)));
    }
    // LoadFile runs before show, and a form loads one file only: a second LoadFile throws, as the
    // memo test checks. The caller owns the form, and it is destroyed when the test's pointer
    // goes.
    std::unique_ptr<TExifForm> Open(const QString &file)
    {
        auto form = std::make_unique<TExifForm>();
        form->LoadFile(file);
        form->show();
        return form;
    }
    // Runs the picker from the dialog; pick gets it shown, then OK is pressed.
    void Pick(TExifForm &form, const std::function<void(TTagPickDlg &)> &pick)
    {
        // Set only after pick has returned, so a trigger that showed no picker, or a picker of
        // another type, leaves it false.
        bool ran = false;
        // TagsAction runs the picker modally, so trigger does not return until the picker closes.
        // The zero-delay timer fires inside that modal loop, and clicking OK ends the loop.
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<TTagPickDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            pick(*picker);
            ran = true;
            picker->OKBtn->click();
        });
        form.TagsAction->trigger();
        EXPECT_TRUE(ran);
    }
    // Temporary folder from MakeTempDir; each test's copies and generated pictures go here.
    QString dir;
};

void SelectNames(QListWidget &list, const QStringList &names)
{
    // Clears the selection first, so only the given names end up selected.
    list.clearSelection();
    for (const QString &name : names) {
        const auto found = list.findItems(name, Qt::MatchExactly);
        // A name that is missing or listed twice fails the test and returns from this helper,
        // leaving the selection made so far.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found.first()->setSelected(true);
    }
}

QStringList Names(const QListWidget &list)
{
    QStringList names;
    // Texts in row order, top to bottom; the picker test relies on this order when it compares
    // against a sorted copy.
    for (int i = 0; i < list.count(); ++i) names << list.item(i)->text();
    return names;
}

} // namespace

TEST_F(ExifFixture, TheSummariesTellThePicturesOwnSize)
{
    // Camera EXIF blocks that leave the size out, or tell another one: the
    // summaries give the size of the picture itself.
    const struct {
        const char *what;
        QStringList change;
    } cases[] = {
        {"no size in the EXIF block", {"-M", "del Exif.Photo.PixelXDimension", "-M", "del Exif.Photo.PixelYDimension"}},
        {"another size in the EXIF block", {"-M", "set Exif.Photo.PixelXDimension 999", "-M", "set Exif.Photo.PixelYDimension 777"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh 1600 x 1200 camera picture at the same path, replacing the
        // previous case's file before exiv2 edits it.
        const QString photo = CameraJpeg::Make(dir + "/cam.jpg", 1600, 1200);
        // The case's list is copied, so appending the path leaves the const table unchanged.
        RunProgram("exiv2", QStringList(c.change) << photo);
        auto form = Open(photo);
        const QStringList lines = form->EXIFMemo->toPlainText().split(u'\n');
        EXPECT_TRUE(lines.contains("Dimensions: 1600 x 1200")) << lines.join(u'\n').toStdString();
        // The short summary line holds the name, the size in kilobytes, the date CameraJpeg
        // writes, and width and height with w and h. Exactly one such line must show the real 1600
        // x 1200, not 999 x 777.
        EXPECT_EQ(lines.filter(QRegularExpression("^cam\\.jpg \\d+k 2026:01:02 1600w 1200h$")).size(), 1)
            << lines.join(u'\n').toStdString();
    }
}

TEST_F(ExifFixture, TheMemoAndThePageFollowWhatTheFileHolds)
{
    const QString plain = dir + "/plain.jpg";
    // ImageMagick writes a 40 x 30 solid picture that holds neither EXIF nor IPTC.
    RunProgram("convert", {"-size", "40x30", "xc:teal", plain});
    auto form = Open(plain);
    EXPECT_EQ(form->EXIFMemo->toPlainText(), "No EXIF available.");
    // With no EXIF the dialog opens on the IPTC page, which then shows only the no-IPTC panel.
    EXPECT_EQ(form->PageControl->currentWidget(), form->IPTCTabSheet) << "neither: the IPTC page";
    EXPECT_TRUE(form->NoIPTCPanel->isVisible());
    EXPECT_FALSE(form->IPTCAsXMLAction->isEnabled());

    // The exif_le fixture has EXIF and no IPTC, so the dialog opens on the EXIF page.
    auto exif = Open(Copy("exif_le.jpg"));
    EXPECT_EQ(exif->PageControl->currentWidget(), exif->ExifTabSheet);
    // Widgets on a page that is not shown report isVisible false, so the IPTC page is brought
    // forward before its panels are checked.
    exif->PageControl->setCurrentWidget(exif->IPTCTabSheet);
    EXPECT_TRUE(exif->NoIPTCPanel->isVisible());
    EXPECT_EQ(exif->NoIPTCPanel->text(), "No IPTC info available");
    EXPECT_FALSE(exif->IPTCScrollBox->isVisible());
    const QStringList lines = exif->EXIFMemo->toPlainText().split(u'\n');
    EXPECT_TRUE(lines.contains(" -- EXIF Summary -(short)--- "));
    EXPECT_TRUE(lines.contains(" -- EXIF Summary -(long)---- "));
    // The maker section is printed only for files with maker notes, as the Canon fixture below
    // has.
    EXPECT_FALSE(lines.contains(" -- Maker Specific Data ---- "));
    EXPECT_TRUE(exif->EditEXIFCommentAction->isEnabled()) << "the fixture has a user comment";

    auto maker = Open(Copy("maker_canon.jpg"));
    const QStringList makerLines = maker->EXIFMemo->toPlainText().split(u'\n');
    const qsizetype at = makerLines.indexOf(" -- Maker Specific Data ---- ");
    // Greater than zero, so the line before the header exists. A line of one space separates the
    // section, and the next line is a "key = value" pair.
    ASSERT_GT(at, 0);
    EXPECT_EQ(makerLines[at - 1], " ");
    EXPECT_TRUE(makerLines[at + 1].contains(" = "));

    EXPECT_THROW(maker->LoadFile(plain), Exception) << "loading twice";
}

TEST_F(ExifFixture, PickingCityAddsItWithTheDateAndOkWritesOnlyTheIptc)
{
    const QString file = Copy("exif_le.jpg");
    // Hash of the decoded pixels before the write, so that after OK it shows the compressed
    // picture data was carried over.
    const QByteArray pixels = Pixels(file);
    auto form = Open(file);
    Pick(*form, [](TTagPickDlg &picker) {
        // The file has no IPTC, so the chosen list starts empty and Exclude has nothing to move.
        EXPECT_TRUE(Names(*picker.DstList).isEmpty());
        EXPECT_FALSE(picker.ExcludeBtn->isEnabled());
        QStringList sorted = Names(*picker.SrcList);
        EXPECT_FALSE(sorted.contains("SKIP"));
        std::sort(sorted.begin(), sorted.end());
        // The source list must already be in sorted order; it is compared against a sorted copy of
        // itself.
        EXPECT_EQ(Names(*picker.SrcList), sorted);
        SelectNames(*picker.SrcList, {"City"});
        picker.IncludeBtn->click();
        EXPECT_EQ(Names(*picker.DstList), QStringList{"City"});
        EXPECT_TRUE(picker.ExcludeBtn->isEnabled());
    });
    ASSERT_TRUE(form->IptcPresent());
    EXPECT_FALSE(form->IPTCScrollBox->isHidden());
    EXPECT_TRUE(form->NoIPTCPanel->isHidden());
    EXPECT_TRUE(form->IPTCAsXMLAction->isEnabled());
    QStringList names;
    for (QLineEdit *edit : form->FieldEdits()) names << edit->objectName();
    // Picking City alone brings DateCreated and TimeCreated fields in after it, in this order, and
    // OK writes all three.
    EXPECT_EQ(names, QStringList({"IPTC_City", "IPTC_DateCreated", "IPTC_TimeCreated"}));

    auto *city = form->findChild<QLineEdit *>("IPTC_City");
    city->setText("Springfield");
    form->OKButton->click();
    EXPECT_EQ(form->result(), int(mrOk));
    EXPECT_EQ(IptcValue(file, "Iptc.Application2.City"), "Springfield");
    EXPECT_TRUE(IptcKeys(file).contains("Iptc.Application2.DateCreated"));
    EXPECT_TRUE(IptcKeys(file).contains("Iptc.Application2.TimeCreated"));
    EXPECT_EQ(Pixels(file), pixels) << "the picture data is copied, not encoded again";
    // The Make tag is compared with the untouched fixture's, showing that OK left the EXIF block
    // as it was.
    EXPECT_EQ(RunProgram("exiv2", {"-Pv", "-K", "Exif.Image.Make", file}).trimmed(),
              RunProgram("exiv2", {"-Pv", "-K", "Exif.Image.Make", Fixture("exif_le.jpg")}).trimmed());
}

TEST_F(ExifFixture, ThePickerMovesSelectionsAndRemovingEveryFieldLeavesTheRecordVersion)
{
    const QString file = Copy("iptc_only.jpg");
    auto form = Open(file);
    // An IPTC-only file opens on the IPTC page, and the picker starts with the file's four tags in
    // its chosen list.
    EXPECT_EQ(form->PageControl->currentWidget(), form->IPTCTabSheet);
    Pick(*form, [](TTagPickDlg &picker) {
        EXPECT_EQ(Names(*picker.DstList).join(u' ').toStdString(), "ObjectName Keywords City ImageCaption");
        // The first formerly selected index is selected again after a move.
        SelectNames(*picker.SrcList, {"Source", "Urgency"});
        // Row of Source, the upper of the two selected names in the sorted list, taken before the
        // move. After both names leave, the item that moves up into that row is the one selected.
        const int firstRow = picker.SrcList->row(picker.SrcList->findItems("Source", Qt::MatchExactly).first());
        picker.IncludeBtn->click();
        EXPECT_EQ(picker.SrcList->selectedItems().size(), 1);
        EXPECT_EQ(picker.SrcList->row(picker.SrcList->selectedItems().first()), firstRow);
        // Four tags from the file plus Source and Urgency give six.
        EXPECT_EQ(Names(*picker.DstList).size(), 6);
        picker.ExAllBtn->click();
        EXPECT_TRUE(Names(*picker.DstList).isEmpty());
        EXPECT_FALSE(picker.ExcludeBtn->isEnabled());
        EXPECT_FALSE(picker.ExAllBtn->isEnabled());
    });
    EXPECT_TRUE(form->FieldEdits().isEmpty());
    form->OKButton->click();
    // With every field removed, OK still leaves an IPTC record holding RecordVersion and nothing
    // else.
    EXPECT_EQ(IptcKeys(file), QStringList{"Iptc.Application2.RecordVersion"});
}

TEST_F(ExifFixture, LongValuesSurviveOkAndTypingStopsAtTheLimit)
{
    const QString file = dir + "/keywords.jpg";
    // A plain picture is made, and exiv2 then adds five Keywords entries and a 40-character City.
    RunProgram("convert", {"-size", "40x30", "xc:olive", file});
    const QStringList keywords = {"harbour lights in the evening", "fishing boats at anchor", "seagulls",
                                  "low tide on the northern pier", "old lighthouse"};
    const QString caption(300, u'c');
    QStringList args;
    for (const QString &k : keywords) args << "-M" << "add Iptc.Application2.Keywords String " + k;
    args << "-M" << "set Iptc.Application2.City String " + QString(40, u'x') << file;
    RunProgram("exiv2", args);
    // Checks the premise that the joined keyword text is long, at least 100 characters, before the
    // dialog shows it.
    ASSERT_GE(keywords.join(u',').size(), 100);

    auto form = Open(file);
    auto *edit = form->findChild<QLineEdit *>("IPTC_Keywords");
    ASSERT_NE(edit, nullptr);
    // Repeated Keywords entries are shown in one field, joined by commas with no spaces.
    EXPECT_EQ(edit->text(), keywords.join(u','));
    auto *city = form->findChild<QLineEdit *>("IPTC_City");
    // The stored City is longer than the field's 32-character limit and is shown in full, not cut.
    EXPECT_EQ(city->text().size(), 40) << "longer than the field's 32: shown whole";

    // Typing: a new keyword may be as long as an item, no longer.
    edit->setFocus();
    // end(false) puts the cursor after the last character without selecting, so typing appends.
    edit->end(false);
    QTest::keyClicks(edit, "," + QString(40, u'k'));
    // Of the 40 typed k's, only 32 are accepted: the item after the last comma is capped at the
    // length of one item, while the earlier keywords stay longer.
    EXPECT_EQ(edit->text(), keywords.join(u',') + "," + QString(32, u'k'));
    city->end(false);
    QTest::keyClicks(city, "y");
    // City already holds 40 characters, more than its limit of 32, so the typed y is refused.
    EXPECT_EQ(city->text(), QString(40, u'x')) << "no typing beyond the limit";
    QTest::keyClick(city, Qt::Key_Backspace);
    EXPECT_EQ(city->text().size(), 39) << "shortening is fine";

    form->OKButton->click();
    QStringList written;
    for (const QString &line : RunProgram("exiv2", {"-pi", file}).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith("Iptc.Application2.Keywords")) written << line.section(u' ', 1).simplified().section(u' ', 2);
    // Five original keywords plus the new one of 32 k's give six entries.
    EXPECT_EQ(written.size(), 6);
    for (const QString &k : keywords) EXPECT_TRUE(written.contains(k.simplified())) << k.toStdString();
    // The shortened value is written: 39 x's, not the original 40.
    EXPECT_EQ(IptcValue(file, "Iptc.Application2.City"), QString(39, u'x'));
}

TEST_F(ExifFixture, AFileChangedByAnotherProgramIsNotWrittenOver)
{
    const QString file = CameraJpeg::Make(dir + "/cam.jpg", 160, 120);
    const QString other = CameraJpeg::Make(dir + "/other.jpg", 200, 150);
    // The other photo differs in size, Make and GPS, so a write based on the first file's data
    // would be visible.
    RunProgram("exiv2", {"-M", "set Exif.Image.Make OtherMaker", "-M", "set Exif.GPSInfo.GPSLatitude 10/1 0/1 0/1", other});
    auto form = Open(file);
    // Another program copies its photo over the file while the dialog is open.
    ASSERT_TRUE(QFile::remove(file));
    // The file is replaced after the dialog has read it. remove and copy give the path new
    // content.
    ASSERT_TRUE(QFile::copy(other, file));
    const QByteArray theirs = TestEnv::ReadFile(file);
    form->findChild<QLineEdit *>("IPTC_City")->setText("Capital City");
    // Scripted answer for the single message box that OK raises.
    TestEnv::Prompts().Answer(mrOk);
    form->OKButton->click();
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_EQ(TestEnv::Prompts().Texts().first(),
              "The file \"cam.jpg\" was changed by another program after this window read it. Nothing was written: close "
              "the window and open it again to edit the file as it is now.");
    // Nothing was written over the replacement file, and the dialog stays open for the user to
    // close.
    EXPECT_EQ(TestEnv::ReadFile(file), theirs) << "the file as the other program wrote it";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(IptcValue(file, "Exif.Image.Make"), "OtherMaker");
}

// A photo named by each name of the table, beside the photo its name would be
// taken for as text: the dialog shows the photo's own EXIF and IPTC, as for a
// copy under a plain name, OK writes the same bytes into it, and the other
// photo stays as it was.
TEST_F(ExifFixture, EveryNameShowsAndWritesItsOwnPhoto)
{
    // chosen holds the camera photo's bytes, written under each name. other holds the fixture's
    // bytes, written at the look-alike path so a mix-up would show.
    const QByteArray chosen = TestEnv::ReadFile(CameraJpeg::Make(dir + "/cam.jpg", 160, 120));
    const QByteArray other = TestEnv::ReadFile(Fixture("exif_le.jpg"));
    // The memo without the lines of the file's date, the name as NAME (a
    // carriage return in it shows as a line break).
    const auto shown = [](QString memo, QString name) {
        // name is a copy, so replacing its carriage returns with line feeds does not change the
        // caller's string. The memo text is then edited so the file's name reads NAME.
        QStringList lines = memo.replace(name.replace(u'\r', u'\n'), "NAME").split(u'\n');
        // File Date lines differ between files written at different moments, so they are left out
        // of the comparison.
        lines.removeIf([](const QString &l) { return l.startsWith("File Date:"); });
        return lines;
    };
    const auto edit = [&](const QString &file, QStringList &memo) {
        auto form = Open(file);
        memo = shown(form->EXIFMemo->toPlainText(), Paths::NativeFileName(file));
        QLineEdit *city = form->findChild<QLineEdit *>("IPTC_City");
        // Without a City field the dialog did not show the photo's IPTC. The failure is recorded
        // and empty bytes are returned, so the comparisons that follow fail as well.
        if (!city) {
            ADD_FAILURE() << "no City field: not the photo's IPTC";
            return QByteArray();
        }
        city->setText("Capital City");
        form->OKButton->click();
        EXPECT_EQ(form->result(), int(mrOk));
        return TestEnv::ReadFile(file);
    };
    QStringList plainMemo;
    // Baseline under a plain name, and OK must have changed the bytes. Every name in the loop has
    // to give this same memo and these same bytes.
    const QByteArray plainAfter = edit(dir + "/cam.jpg", plainMemo);
    ASSERT_NE(plainAfter, chosen);
    for (const QByteArray &name : TestEnv::HostileNames(".jpg")) {
        // Names are traced as hex, since they may hold bytes that do not print.
        SCOPED_TRACE(name.toHex().toStdString());
        TestEnv::Prompts().Clear();
        const QByteArray folder = NativeNames::Encode(TestEnv::MakeTempDir());
        // The path is built as native bytes and decoded only to pass it to WriteFile, so the name
        // on disk is exactly the table's bytes.
        const QString file = TestEnv::WriteFile(NativeNames::Decode(folder + '/' + name), chosen);
        const QByteArray lookAlike = folder + '/' + TestEnv::LookAlike(name);
        // When the look-alike equals the name as bytes there is no second file to write or check.
        const bool apart = lookAlike != folder + '/' + name;
        if (apart) TestEnv::WriteFile(NativeNames::Decode(lookAlike), other);
        QStringList memo;
        const QByteArray after = edit(file, memo);
        EXPECT_EQ(memo.join(u'\n').toStdString(), plainMemo.join(u'\n').toStdString());
        EXPECT_TRUE(after == plainAfter) << "OK wrote other bytes than into a plain name";
        if (apart) {
            // The photo at the look-alike path still holds the fixture's bytes after OK.
            EXPECT_TRUE(TestEnv::ReadFile(NativeNames::Decode(lookAlike)) == other);
        }
        // No prompt may appear for any name.
        EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << TestEnv::Prompts().Texts().join('|').toStdString();
    }
}

TEST_F(ExifFixture, OkWritesTheIptcAndLeavesTheExifBlockAsItWas)
{
    // The block's sizes disagree with the picture's: not the dialog's to mend.
    const QString file = CameraJpeg::Make(dir + "/cam.jpg", 160, 120);
    // PixelXDimension is set to 999 while the picture is 160 wide. The snapshot below records this
    // mismatch, and after OK the block must be byte-for-byte the same tag list.
    RunProgram("exiv2", {"-M", "set Exif.Photo.PixelXDimension 999", file});
    const QStringList exif = CameraJpeg::Tags(file).filter(QRegularExpression("^Exif\\."));
    const QByteArray pixels = Pixels(file);
    auto form = Open(file);
    form->findChild<QLineEdit *>("IPTC_City")->setText("Capital City");
    form->OKButton->click();
    EXPECT_EQ(form->result(), int(mrOk));
    EXPECT_EQ(IptcValue(file, "Iptc.Application2.City"), "Capital City");
    EXPECT_EQ(CameraJpeg::Tags(file).filter(QRegularExpression("^Exif\\.")), exif);
    EXPECT_EQ(Pixels(file), pixels);
}

TEST_F(ExifFixture, ATiffIsShownButNeverWritten)
{
    const QString file = Copy("exif_le.tif");
    const QByteArray before = BytesHash(TestEnv::ReadFile(file));
    auto form = Open(file);
    // For a TIFF the picker is disabled, every IPTC field is read-only, and OK accepts without
    // writing.
    EXPECT_FALSE(form->TagsAction->isEnabled());
    EXPECT_NE(form->EXIFMemo->toPlainText(), "No EXIF available.");
    for (QLineEdit *edit : form->FieldEdits()) EXPECT_TRUE(edit->isReadOnly());
    form->OKButton->click();
    EXPECT_EQ(form->result(), int(mrOk));
    // The file hash is unchanged.
    EXPECT_EQ(BytesHash(TestEnv::ReadFile(file)), before);
}

TEST_F(ExifFixture, XmlGoesToTheClipboardAndTheCommentNeedsItsField)
{
    const QString file = Copy("iptc_only.jpg");
    auto form = Open(file);
    // The clipboard is cleared first, so the text can only come from the action. It must equal
    // MetaDataToXML's lines joined by line feeds.
    QApplication::clipboard()->clear();
    form->IPTCAsXMLAction->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), form->ImgData()->MetaDataToXML().join(u'\n'));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Harbour"));

    TestEnv::Prompts().Answer(mrOk);
    // iptc_only has no EXIF comment field, so the one box says so and is answered with the
    // scripted OK.
    form->EditEXIFCommentActionExecute();
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"No EXIF comment field detected."}) << "the viewer ends it";

    // With a comment field: the prompt names its size; the answer is kept
    // for the next write.
    TestEnv::Prompts().Clear();
    auto exif = Open(Copy("exif_le.jpg"));
    // The scripted text answers the input prompt that the action shows.
    TestEnv::Prompts().AnswerText("Fresh words");
    exif->EditEXIFCommentAction->trigger();
    ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u);
    EXPECT_EQ(exif->ImgData()->ExifObj->Comment, "Fresh words");
}

TEST(ExifForm, IsRegisteredWithTheFormFactory)
{
    // A local factory, so the program-wide one keeps its registrations. The created form is
    // destroyed at the end of the expression, after the type check.
    TFormFactory factory;
    RegisterEditorForms(factory);
    EXPECT_NE(dynamic_cast<TExifForm *>(factory.CreateFormByName("TExifForm").get()), nullptr);
}
