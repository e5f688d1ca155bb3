// Every dialog of the editor, made as its command makes it: no label shows
// a literal "&". A label whose text has a mnemonic must have the control it
// leads to (Qt draws "&x" as an underlined x only then).
#include "Src/Editor/System/ExtraObjects/ConfirmF_Prj.h"
#include "Src/Editor/UI/EditNodeProperties/NodeSettingsForms_QV.h"
#include "Src/Editor/UI/EditNodeProperties/PickMenuThumbLayoutF_Prj.h"
#include "Src/Editor/UI/EditSlideObjStylesF_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/FrameEditor/AnchorsEditF_Prj.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditSlideF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/TransitionsPreviewF_Prj.h"
#include "Src/Editor/UI/ViewObjects/ImageObjectEditF_Prj.h"
#include "Src/Editor/UI/ViewObjects/TextObjectEditF_Prj.h"
#include "kits/metadata/TagPickU.h"
#include "kits/shell/FSkFolderBrowseDlg.h"
#include "platform/ui/Panel.h"
#include "tests/Src/Editor/UI/EditorForms.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Whether text has a mnemonic: an "&" before anything but another "&".
bool HasMnemonic(const QString &text)
{
    // The loop stops one character before the end, so a trailing "&", as in "End &", is never a
    // mnemonic. "&&" pairs are skipped together: in "&&&x" the pair at 0 and 1 is skipped, then
    // the "&" at 2 is followed by "x", so the result is true.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        // An "&" followed by whitespace, as in "A & B", does not count.
        if (!text[i + 1].isSpace()) return true;
    }
    return false;
}

// The labels of a dialog that would show their "&".
QStringList LiteralAmpersands(const QString &dialog, const QWidget &form)
{
    // Collects one readable entry per offender: the dialog, the object name and the text in
    // quotes.
    QStringList found;
    // Labels in rich text, or in AutoText that Qt::mightBeRichText judges rich, are left out. Any
    // other label is reported when it has a mnemonic and no buddy.
    for (const QLabel *label : form.findChildren<QLabel *>()) {
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!rich && HasMnemonic(label->text()) && !label->buddy())
            found << dialog + ": " + label->objectName() + " \"" + label->text() + "\"";
    }
    // Panels draw their captions as they are.
    for (const TPanel *panel : form.findChildren<TPanel *>())
        if (panel->Caption().contains(u'&') && !panel->Caption().contains(QStringLiteral("&&")))
            found << dialog + ": " + panel->objectName() + " \"" + panel->Caption() + "\"";
    // Panel captions are reported when they hold an "&" and no "&&" anywhere in them.
    return found;
}

} // namespace

TEST(DialogLabels, MnemonicsAreFoundAsQtDrawsThem)
{
    // Label texts paired with whether a mnemonic must be found: a plain one, an escaped pair, a
    // digit, a spaced "&", a trailing "&" and an odd run of three.
    const std::pair<const char *, bool> cases[] = {{"&Brightness Adjustment", true}, {"Tom && Jerry", false},
                                                   {"Step &1:", true}, {"A & B", false}, {"End &", false},
                                                   {"&&&x", true}};
    // A failing case prints its text.
    for (const auto &[text, mnemonic] : cases) EXPECT_EQ(HasMnemonic(text), mnemonic) << text;
}

TEST(DialogLabels, NoDialogShowsALiteralAmpersand)
{
    EditorForms forms;
    // The wizard reads its explanation texts from beside the program.
    QStringList texts;
    // Copies go into TestEnv::ProgramDir, where the wizard looks, and only successful copies are
    // listed. QFile::copy does not overwrite, so a text already there is neither replaced nor
    // removed afterwards.
    for (const QString &name : QDir(PV_WIZARD_TEXTS).entryList({"*.rtf"}))
        if (QFile::copy(QStringLiteral(PV_WIZARD_TEXTS) + "/" + name, TestEnv::ProgramDir() + "/" + name))
            texts << TestEnv::ProgramDir() + "/" + name;
    // The guard removes the listed copies when the test leaves, including after a failed ASSERT.
    const auto removeTexts = qScopeGuard([&] {
        for (const QString &text : texts) QFile::remove(text);
    });
    // Each dialog is kept with its name and owned until the test ends.
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> dialogs;
    // Every form the factory knows by name, made as its command makes it.
    for (const QString &name : FormFactory().Names()) dialogs.emplace_back(name, FormFactory().CreateFormByName(name));
    // These node settings forms are made by class name through CreateNodeSettingsForm.
    for (const char *name : {"TEditThumbnailForm", "TEditImageThumbnailForm", "TEditMenuThumbnailForm", "TAudioEditSettingsForm"})
        dialogs.emplace_back(name, CreateNodeSettingsForm(QString::fromLatin1(name)));
    // The remaining dialogs are not in the factory's list and are constructed directly.
    dialogs.emplace_back("TOptionsForm", std::make_unique<TOptionsForm>());
    dialogs.emplace_back("TTagPickDlg", std::make_unique<TTagPickDlg>());
    dialogs.emplace_back("TEditSlideObjStylesPopup", std::make_unique<TEditSlideObjStylesPopup>());
    dialogs.emplace_back("TEditAnchorsForm", std::make_unique<TEditAnchorsForm>());
    dialogs.emplace_back("TTransitionsPreviewForm", std::make_unique<TTransitionsPreviewForm>());
    dialogs.emplace_back("TEditFrameForm", std::make_unique<TEditFrameForm>());
    dialogs.emplace_back("TEditSlideForm", std::make_unique<TEditSlideForm>());
    dialogs.emplace_back("TConfirmForm", std::make_unique<TConfirmForm>());
    dialogs.emplace_back("TSkFrmFolderBrowseDlg", std::make_unique<TSkFrmFolderBrowseDlg>());
    dialogs.emplace_back("TImageObjectEditForm", std::make_unique<TImageObjectEditForm>());
    dialogs.emplace_back("TTextObjectEditForm", std::make_unique<TTextObjectEditForm>());
    dialogs.emplace_back("TPickMenuThumbLayoutForm", std::make_unique<TPickMenuThumbLayoutForm>());

    QStringList found;
    int labels = 0;
    for (const auto &[name, form] : dialogs) {
        // A form that could not be made stops the test and names that form.
        ASSERT_NE(form, nullptr) << name.toStdString();
        // Counts the labels of every form for the check below.
        labels += int(form->findChildren<QLabel *>().size());
        found << LiteralAmpersands(name, *form);
    }
    // More than 100 labels in all shows the forms were built with their contents, so an empty
    // result below means something.
    EXPECT_GT(labels, 100) << "the dialogs were made with their labels";
    // Every offending label is printed, one per line.
    EXPECT_EQ(found, QStringList()) << found.join("\n").toStdString();
}
