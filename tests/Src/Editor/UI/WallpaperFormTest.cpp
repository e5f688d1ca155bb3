// The wallpaper dialog over a fake setter: the history folder, positions,
// buttons and what OK copies, deletes and sets.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/WallpaperF_Prj.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "platform/base/NativeNames.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Wallpaper.h"
#include "platform/ui/RadioGroup.h"
#include "tests/support/FileUrl.h"
#include "tests/support/TestEnv.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Shared by the fixture and every setter the factory makes: Current is what the desktop reports as
// its present picture and style, Sets logs each Set call as (path, style), and Answer is returned
// by each Set, so a test can make the desktop refuse.
struct TFakeState {
    Wallpaper::TCurrent Current;
    std::vector<std::pair<QString, int>> Sets;
    Wallpaper::TSetResult Answer{true, QString()};
};

// Stands in for the desktop. It keeps a reference to the fixture's state, so the state must
// outlive any setter the form holds.
class TFakeSetter : public Wallpaper::TSetter {
public:
    explicit TFakeSetter(TFakeState &state) : m_state(state) {}
    QString Name() const override { return QStringLiteral("fake"); }
    Wallpaper::TCurrent Current() override { return m_state.Current; }
    // The call is logged before Answer is returned, so a refused set still counts in Sets
    // (AFailedCopyOrSetChangesNothing expects one entry after a refusal).
    Wallpaper::TSetResult Set(const QString &path, int style) override
    {
        m_state.Sets.emplace_back(path, style);
        return m_state.Answer;
    }

private:
    TFakeState &m_state;
};

// Compares content rather than names, so a picture can be recognised after the form has moved it
// to another number.
QByteArray FileHash(const QString &file) { return QCryptographicHash::hash(TestEnv::ReadFile(file), QCryptographicHash::Sha256); }

// Uses ImageMagick's convert to make a 32x24 solid picture whose format follows the extension. It
// returns the path so the call can be used inline.
QString WallpaperPicture(const QString &file, const char *colour)
{
    RunProgram("convert", {"-size", "32x24", QString("xc:%1").arg(colour), file});
    return file;
}

struct WallpaperFixture : ::testing::Test {
    // Each test starts from an empty history folder, so numbering begins at 0000000. The two
    // static hooks route the form to the fake setter and to a 40x30 focused bitmap. The bitmap is
    // returned only while focusedPicture is true, so a test clears that flag before Open() to act
    // as if no graphic is in focus.
    void SetUp() override
    {
        TestEnv::Prompts().Clear();
        history = TWallpaperForm::HistoryFolder();
        QDir(history).removeRecursively();
        QDir().mkpath(history);
        dir = TestEnv::MakeTempDir();
        // The lambdas capture this, so they reach the fixture's state and flag as they are at the
        // time of the call.
        TWallpaperForm::SetterFactory = [this] { return std::make_unique<TFakeSetter>(state); };
        TWallpaperForm::FocusedGraphicsHook = [this]() -> std::unique_ptr<TBitmap> {
            if (!focusedPicture) return nullptr;
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->SetSize(40, 30);
            return bitmap;
        };
    }
    // The hooks are static and capture this fixture. Resetting them keeps a later test from
    // calling into a destroyed fixture.
    void TearDown() override
    {
        TWallpaperForm::SetterFactory = nullptr;
        TWallpaperForm::FocusedGraphicsHook = nullptr;
    }
    void MakeHistory(int count)
    {
        static const char *const colours[] = {"red", "green", "blue", "yellow", "cyan", "magenta"};
        // File names are seven-digit and zero-padded (i = 3 gives "0000003.bmp"), and the colour
        // cycles every six, so neighbours differ. The name is appended straight onto history, so
        // that path must end with a separator.
        for (int i = 0; i < count; ++i) WallpaperPicture(history + QString("%1.bmp").arg(i, 7, 10, QChar(u'0')), colours[i % 6]);
    }
    std::unique_ptr<TWallpaperForm> Open()
    {
        auto form = std::make_unique<TWallpaperForm>();
        form->show();
        return form;
    }
    // Directories are listed too, so a directory blocking a history name (as in
    // AFailedCopyOrSetChangesNothing) shows up. Sorting by name matches numeric order for the
    // padded names.
    QStringList Files() const { return QDir(history).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }
    // Output of `file -b`, for example "PC bitmap" for a BMP, which checks the real format
    // whatever the extension.
    QString Kind(const QString &file) const { return RunProgram("file", {"-b", file}); }

    TFakeState state;
    bool focusedPicture = true;
    QString history, dir;
};

} // namespace

// The desktop reports style 2, and the radio group starts there. Combo item 1 is the focused
// thumbnail, so position -1 means a new picture that is not yet in history.
TEST_F(WallpaperFixture, TheFocusedPictureBecomesTheFirstHistoryBitmap)
{
    const QString current = WallpaperPicture(dir + "/desk.png", "gray");
    state.Current = {current, 2};
    // A logo left in the image service by a publishing run stays out of the
    // desktop's picture.
    TGfxMachine &gfx = GetGfxMachine();
    gfx.LogoBitmap = std::make_unique<TInBitmap>();
    gfx.LogoBitmap->SetSize(10, 10);
    gfx.LogoBitmap->ClearWithColor(TColor32(0xFF00FF00));
    TGfxMachine::SetStampRoutine([](TInBitmap &target, const TInBitmap *picture, const TInBitmap *, int, int, int, int, int,
                                    int, int) { picture->DrawTo(target, 0, 0); });
    auto form = Open();
    TGfxMachine::SetStampRoutine(nullptr);
    gfx.LogoBitmap.reset();
    EXPECT_EQ(RunProgram("convert", {TWallpaperForm::TempPicturePath(), "-format", "%[fx:int(255*p{2,2}.r)]", "info:"}).trimmed(),
              "255")
        << "white as the tile's picture, not the green logo";
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form->Position(), -1);
    EXPECT_EQ(form->qxFlexGroupBox2->title(), "New");
    EXPECT_EQ(form->CurrFileNameLabel->text(), current);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 2);
    EXPECT_TRUE(form->ViewCurrentAction->isEnabled());
    EXPECT_TRUE(Kind(TWallpaperForm::TempPicturePath()).contains("PC bitmap"));
    form->RadioGroup1->SetItemIndex(1);
    // OK with style 1 copies the temporary picture as the first history bitmap and hands that
    // path, not the temporary one, to the setter.
    form->OKButton->click();
    EXPECT_EQ(form->result(), int(mrOk));
    EXPECT_EQ(Files(), QStringList{"0000000.bmp"});
    ASSERT_EQ(state.Sets.size(), 1u);
    EXPECT_EQ(state.Sets[0], std::make_pair(history + "0000000.bmp", 1));
    EXPECT_TRUE(Kind(history + "0000000.bmp").contains("PC bitmap"));
}

// With five files, position k shows file 4-k. Position 0 is 0000004.bmp, one Revert gives
// 0000003.bmp, and after three Reverts and one Forward, position 2 is 0000002.bmp.
TEST_F(WallpaperFixture, AHistoryPictureMovesToTheNewestPlace)
{
    focusedPicture = false;
    MakeHistory(5);
    const QByteArray second = FileHash(history + "0000002.bmp");
    auto form = Open();
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form->Position(), 0);
    EXPECT_EQ(form->qxFlexGroupBox2->title(), "Current");
    form->RevertButton->click();
    EXPECT_EQ(form->qxFlexGroupBox2->title(), "1 step back in history");
    EXPECT_EQ(form->NewImageFileNameLabel->text(), history + "0000003.bmp") << "the second-newest";
    form->RevertButton->click();
    EXPECT_EQ(form->qxFlexGroupBox2->title(), "2 steps back in history");
    form->RevertButton->click();
    EXPECT_EQ(form->qxFlexGroupBox2->title(), "3 steps back in history");
    form->ForwardButton->click();
    EXPECT_EQ(form->Position(), 2);
    EXPECT_EQ(form->NewImageFileNameLabel->text(), history + "0000002.bmp");
    // OK moves the chosen file to the next free number, 0000005.bmp, and removes 0000002.bmp. The
    // hash shows the content was carried over.
    form->OKButton->click();
    EXPECT_EQ(Files(), QStringList({"0000000.bmp", "0000001.bmp", "0000003.bmp", "0000004.bmp", "0000005.bmp"}));
    EXPECT_EQ(FileHash(history + "0000005.bmp"), second);
    ASSERT_EQ(state.Sets.size(), 1u);
    EXPECT_EQ(state.Sets[0].first, history + "0000005.bmp");
}

// With a focused picture and three history files, positions run from -1 (new) to 2 (oldest).
// Forward is disabled only at -1 and Revert only at 2.
TEST_F(WallpaperFixture, TheButtonsFollowThePosition)
{
    MakeHistory(3);
    auto form = Open();
    struct Step {
        QPushButton *click;
        int position;
        bool forward, revert;
    };
    const std::vector<Step> steps = {
        {nullptr, -1, false, true},           {form->RevertButton, 0, true, true},
        {form->RevertButton, 1, true, true},  {form->RevertButton, 2, true, false},
        {form->ForwardButton, 1, true, true}, {form->ForwardButton, 0, true, true},
        {form->ForwardButton, -1, false, true},
    };
    for (const Step &s : steps) {
        if (s.click) s.click->click();
        EXPECT_EQ(form->Position(), s.position);
        EXPECT_EQ(form->ForwardButton->isEnabled(), s.forward) << s.position;
        EXPECT_EQ(form->RevertButton->isEnabled(), s.revert) << s.position;
    }
    EXPECT_FALSE(form->BrowseButton->isEnabled());
    // The form is driven through ComboBox1Change after setCurrentIndex. Item 2 turns Browse on and
    // moves the position to 0.
    form->ComboBox1->setCurrentIndex(2);
    form->ComboBox1Change();
    EXPECT_TRUE(form->BrowseButton->isEnabled());
    EXPECT_EQ(form->Position(), 0);
}

// Item 3 hides the new picture and asks the setter for an empty path. No history file is copied or
// removed.
TEST_F(WallpaperFixture, NoWallpaperSetsNothingAndCopiesNothing)
{
    MakeHistory(2);
    auto form = Open();
    form->ComboBox1->setCurrentIndex(3);
    form->ComboBox1Change();
    EXPECT_EQ(form->Position(), -1);
    EXPECT_TRUE(form->NewDisplay->isHidden());
    EXPECT_FALSE(form->ViewNewAction->isEnabled());
    form->OKButton->click();
    ASSERT_EQ(state.Sets.size(), 1u);
    EXPECT_EQ(state.Sets[0].first, "");
    EXPECT_EQ(Files(), QStringList({"0000000.bmp", "0000001.bmp"}));
}

// With no focused graphic, choosing the thumbnail item shows a prompt and sets the combo back to
// item 0. The prompt is answered in advance, before the change.
TEST_F(WallpaperFixture, WithoutGraphicsTheThumbnailItemIsRefused)
{
    focusedPicture = false;
    auto form = Open();
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0) << "an audio tile: blank";
    TestEnv::Prompts().Answer(mrOk);
    form->ComboBox1->setCurrentIndex(1);
    form->ComboBox1Change();
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(TestEnv::Prompts().Texts().value(0).startsWith("No thumbnail containing graphics selected."));
    EXPECT_EQ(form->Position(), 0);
}

// holiday.bmp does not have a numeric name, so it is left out of History() while it stays in the
// folder.
TEST_F(WallpaperFixture, AFailedCopyOrSetChangesNothing)
{
    focusedPicture = false;
    MakeHistory(3);
    // Another file beside the history: not a number, not part of it.
    WallpaperPicture(history + "holiday.bmp", "white");
    auto form = Open();
    EXPECT_EQ(form->History().size(), 3);
    // A directory under the next history name makes the copy fail. One prompt is shown, the setter
    // is never called, the source stays and the dialog stays open.
    QDir().mkpath(history + "0000003.bmp");  // the target cannot be written
    form->RevertButton->click();
    TestEnv::Prompts().Answer(mrOk);
    form->OKButton->click();
    EXPECT_TRUE(state.Sets.empty());
    EXPECT_TRUE(QFile::exists(history + "0000001.bmp")) << "the source stays";
    EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(form->isVisible());
    QDir(history + "0000003.bmp").removeRecursively();

    // The desktop refuses: the copy goes again, the source stays.
    state.Answer = {false, Wallpaper::CannotChangeText()};
    TestEnv::Prompts().Answer(mrOk);
    form->OKButton->click();
    EXPECT_EQ(state.Sets.size(), 1u);
    EXPECT_EQ(TestEnv::Prompts().Texts().value(1), "The wallpaper of this desktop cannot be changed by Pictavio.");
    EXPECT_EQ(Files(), QStringList({"0000000.bmp", "0000001.bmp", "0000002.bmp", "holiday.bmp"}));
}

// A desktop style of -1 is shown as radio item 0, and OK passes style 0.
TEST_F(WallpaperFixture, ADesktopShowingNoPictureGetsACentredOne)
{
    state.Current = {QString(), -1};
    auto form = Open();
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0) << "Centre, not nothing";
    form->OKButton->click();
    ASSERT_EQ(state.Sets.size(), 1u);
    EXPECT_EQ(state.Sets[0].second, 0);
}

// A script placed first on PATH answers gsettings get with the old picture and stretched, and
// exits 0 on set without storing anything. With SetterFactory cleared, the form picks its own
// setter from XDG_CURRENT_DESKTOP. The environment is restored right after OK and before the
// checks.
TEST_F(WallpaperFixture, ADesktopToolThatChangesNothingIsAFailure)
{
    // gsettings without a session bus: it ends well and keeps nothing.
    const QString bin = TestEnv::MakeTempDir();
    TestEnv::WriteFile(bin + "/gsettings", "#!/bin/sh\n"
                                           "if [ \"$1\" = get ]; then\n"
                                           "  case \"$3\" in\n"
                                           "    picture-uri|picture-uri-dark) echo \"'" + TestEnv::FileUrl(dir + "/old.png").toUtf8() + "'\" ;;\n"
                                           "    picture-options) echo \"'stretched'\" ;;\n"
                                           "  esac\n"
                                           "fi\n"
                                           "exit 0\n");
    QFile::setPermissions(bin + "/gsettings", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WallpaperPicture(dir + "/old.png", "gray");
    const QByteArray path = qgetenv("PATH"), desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("PATH", bin.toUtf8() + ':' + path);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    TWallpaperForm::SetterFactory = nullptr;
    MakeHistory(1);
    auto form = Open();
    EXPECT_EQ(form->CurrFileNameLabel->text(), dir + "/old.png");
    // The script's "stretched" option is read back as radio item 2.
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 2);
    TestEnv::Prompts().Answer(mrOk);
    form->OKButton->click();
    qputenv("PATH", path);
    if (desktop.isNull()) qunsetenv("XDG_CURRENT_DESKTOP");
    else qputenv("XDG_CURRENT_DESKTOP", desktop);
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"The wallpaper could not be changed: the desktop (gnome) still shows \"" +
                                                      dir + "/old.png\"."});
    EXPECT_TRUE(form->isVisible()) << "the dialog stays for another try or Cancel";
    EXPECT_EQ(Files(), QStringList{"0000000.bmp"}) << "nothing added to the history";
}

// The 48x32 JPEG is saved into history as a BMP of the same size. Its number is 0000001 because
// one file already exists.
TEST_F(WallpaperFixture, ABrowsedJpegBecomesARealBitmap)
{
    focusedPicture = false;
    MakeHistory(1);
    const QString jpeg = dir + "/photo.jpg";
    RunProgram("convert", {"-size", "48x32", "xc:orange", jpeg});
    auto form = Open();
    form->ComboBox1->setCurrentIndex(2);
    form->ComboBox1Change();
    TestEnv::Prompts().AnswerFile(jpeg);
    form->BrowseButton->click();
    EXPECT_EQ(form->NewSource(), jpeg);
    EXPECT_EQ(form->Position(), -1);
    form->OKButton->click();
    EXPECT_TRUE(Kind(history + "0000001.bmp").contains("PC bitmap")) << Kind(history + "0000001.bmp").toStdString();
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h", history + "0000001.bmp"}).trimmed(), "48 32");
}

// A bitmap or a JPEG browsed by each name of the table, beside look-alikes
// of other sizes: the history's new bitmap is the chosen picture (a bitmap
// byte for byte) and what the desktop is handed, and no picture changes.
TEST_F(WallpaperFixture, EveryNameBecomesTheWallpaperOfItsOwnPicture)
{
    focusedPicture = false;
    for (const char *extension : {".bmp", ".jpg"}) {
        const QList<QByteArray> names = TestEnv::HostileNames(extension);
        QStringList pictures;
        QList<QByteArray> before;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString plain = dir + QString("/plain%1").arg(extension);
            RunProgram("convert", {"-size", QString("%1x8").arg(20 + i), "xc:gray", plain});
            pictures << TestEnv::WriteFile(dir + "/names" + extension + u'/' + NativeNames::Decode(names[i]), TestEnv::ReadFile(plain));
            before << TestEnv::ReadFile(pictures.last());
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE((names[i].toHex() + extension).toStdString());
            // The history is emptied for each name, so the new bitmap is always 0000000.bmp.
            QDir(history).removeRecursively();
            QDir().mkpath(history);
            state.Sets.clear();
            auto form = Open();
            form->ComboBox1->setCurrentIndex(2);
            form->ComboBox1Change();
            TestEnv::Prompts().AnswerFile(pictures[i]);
            form->BrowseButton->click();
            ASSERT_EQ(form->NewSource(), pictures[i]);
            form->OKButton->click();
            EXPECT_EQ(form->result(), int(mrOk));
            ASSERT_EQ(Files(), QStringList{"0000000.bmp"});
            ASSERT_EQ(state.Sets.size(), 1u);
            EXPECT_EQ(state.Sets[0].first, history + "0000000.bmp");
            EXPECT_EQ(RunProgram("identify", {"-format", "%w", history + "0000000.bmp"}).trimmed(), QString::number(20 + i));
            // Only a browsed BMP must come through byte for byte. A JPEG is checked by width
            // alone, since it is converted.
            if (QByteArray(extension) == ".bmp") {
                EXPECT_EQ(TestEnv::ReadFile(history + "0000000.bmp"), before[i]);
            }
            // Every picture in the folder is compared with its saved bytes, and the entry count
            // must not change, so no neighbour is touched or added.
            for (qsizetype k = 0; k < names.size(); ++k) EXPECT_EQ(TestEnv::ReadFile(pictures[k]), before[k]);
            EXPECT_EQ(TestEnv::Entries(dir + "/names" + extension).size(), names.size());
        }
    }
}

TEST(WallpaperForm, IsRegisteredUnderItsCommandsName)
{
    // The form is looked up by the registered name "TWallPaperForm". The dynamic_cast checks that
    // the object created under that name is a TWallpaperForm.
    TFormFactory factory;
    RegisterEditorForms(factory);
    EXPECT_NE(dynamic_cast<TWallpaperForm *>(factory.CreateFormByName("TWallPaperForm").get()), nullptr);
}
