// The help pages that ship beside the editor: every page is plain, valid
// HTML (held against xmllint), every link and picture it names is a file of
// the help folder or a place that exists in one, every help context number
// of the editor's windows opens the page meant for it, and each window asks
// for its own number.
#include "EditorSession.h"
#include "Src/Common/QVObject_QV.h"
#include "Src/Editor/UI/AdjustF_Prj.h"
#include "Src/Editor/UI/CropF_Prj.h"
#include "Src/Editor/UI/EditSlideObjStylesF_QV.h"
#include "Src/Editor/UI/ExifF_Prj.h"
#include "Src/Editor/UI/FrameEditor/AnchorsEditF_Prj.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditSlideF_QV.h"
#include "Src/Editor/UI/GlobalDefaultsEdit_Prj.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "Src/Editor/UI/OutputF_QV.h"
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"
#include "Src/Editor/UI/TransitionsPreviewF_Prj.h"
#include "Src/Editor/UI/ViewObjects/MediaObjectEditF_Prj.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/WallpaperF_Prj.h"
#include "platform/system/HelpViewer.h"
#include "platform/ui/AppHelp.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <iterator>

namespace {

const QString kPages = QStringLiteral(PV_SHIPPED_HELP);

// The help file the pages stand for: "Pictavio.chm" beside the folder.
QString HelpFile() { return QFileInfo(kPages).absolutePath() + QStringLiteral("/Pictavio.chm"); }

QString PageText(const QString &page) { return QString::fromUtf8(TestEnv::ReadFile(kPages + u'/' + page)); }

// The places a page defines (its ids and anchor names).
QSet<QString> Places(const QString &page)
{
    static const QRegularExpression place(QStringLiteral("\\b(?:id|name)\\s*=\\s*([\"'])(.*?)\\1"));
    QSet<QString> places;
    for (const auto &m : place.globalMatch(PageText(page))) places.insert(m.captured(2));
    return places;
}

// Where a link leads inside the help folder: why it does not, else empty.
QString Unresolved(const QString &from, const QString &link)
{
    if (!QUrl(link).isRelative() || link.startsWith(u'/')) return QStringLiteral("leaves the help folder");
    const qsizetype hash = link.indexOf(u'#');
    const QString file = hash < 0 ? link : link.left(hash);
    const QString page = file.isEmpty() ? from : file;
    const QString path = QDir::cleanPath(kPages + u'/' + page);
    if (!path.startsWith(kPages + u'/') || !QFileInfo(path).isFile()) return QStringLiteral("names no file of the folder");
    if (hash >= 0 && !Places(page).contains(link.mid(hash + 1))) return QStringLiteral("names no place of its page");
    return QString();
}

}

TEST(ShippedHelp, EveryPageIsValidHtmlAndEveryLinkResolves)
{
    const QStringList pages = QDir(kPages).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const char *needed : {"index.html", "keywords.html"}) EXPECT_TRUE(pages.contains(needed)) << needed;
    EXPECT_TRUE(QFileInfo(kPages + "/context.txt").isFile());
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*([\"'])(.*?)\\1"));
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QByteArray bytes = TestEnv::ReadFile(kPages + u'/' + page);
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "not UTF-8";
        int code = -1;
        // xmllint answers 0 also for a page it found faults in: they are its output.
        EXPECT_EQ(RunProgram("xmllint", {"--html", "--noout", kPages + u'/' + page}, &code), "");
        EXPECT_EQ(code, 0);
        int links = 0;
        for (const auto &m : link.globalMatch(QString::fromUtf8(bytes))) {
            ++links;
            EXPECT_EQ(Unresolved(page, m.captured(2)), "") << m.captured(2).toStdString();
        }
        // Every page leads back to the contents.
        EXPECT_GT(links, 0);
    }
}

TEST(ShippedHelp, EveryContextNumberOpensThePlaceMeantForIt)
{
    const std::pair<int, QString> meant[] = {
        {HelpContexts::MainWindow, "main-window.html"},
        {HelpContexts::Output, "publishing.html"},
        {HelpContexts::ProjectSettings, "settings.html#project"},
        {HelpContexts::SlideSettings, "settings.html#slide"},
        {HelpContexts::MenuSlideSettings, "settings.html#menu"},
        {HelpContexts::SoundSettings, "settings.html#sound"},
        {HelpContexts::Defaults, "settings.html#defaults"},
        {HelpContexts::Preferences, "preferences.html"},
        {HelpContexts::TransitionsPreview, "settings.html#transitions"},
        {HelpContexts::ElementStyles, "preferences.html#styles"},
        {HelpContexts::ComplexSlideEditor, "complex-slides.html#editor"},
        {HelpContexts::TemplateSlideEditor, "complex-slides.html#template"},
        {HelpContexts::SlideObjects, "complex-slides.html#objects"},
        {HelpContexts::Crop, "picture-tools.html#crop"},
        {HelpContexts::Adjust, "picture-tools.html#adjust"},
        {HelpContexts::Exif, "picture-tools.html#exif"},
        {HelpContexts::Wallpaper, "picture-tools.html#wallpaper"},
        {HelpContexts::Preview, "preview.html"},
    };
    ASSERT_EQ(std::size(meant), std::size(HelpContexts::All));
    for (const auto &[context, place] : meant) {
        SCOPED_TRACE(context);
        EXPECT_EQ(Unresolved("index.html", place), "");
        const QString address = TDesktopHelpViewer::PageAddress(HelpFile(), HH_HELP_CONTEXT, context);
        EXPECT_EQ(address, QUrl::fromLocalFile(kPages + u'/').toString(QUrl::FullyEncoded) + place);
    }
    // The map names each number of the table once and no other.
    QList<int> mapped;
    for (const QString &line : PageText("context.txt").split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u'#')) mapped << line.section(u' ', 0, 0).toInt();
    std::sort(mapped.begin(), mapped.end());
    QList<int> table;
    for (const HelpContexts::TEntry &e : HelpContexts::All) table << e.Context;
    std::sort(table.begin(), table.end());
    EXPECT_EQ(mapped, table);
}

// F1 on a control asks for its window's number: each window of the editor
// that has a page asks for its own.
TEST(ShippedHelp, EachWindowAsksForItsOwnNumber)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const struct {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
        int context;
    } windows[] = {
        {"Output", [] { return std::make_unique<TOutputForm>(); }, HelpContexts::Output},
        {"project settings", [] { return std::make_unique<TEditPrjSettings>(); }, HelpContexts::ProjectSettings},
        {"Defaults", [] { return std::make_unique<TGlobalDefaultsEdit>(); }, HelpContexts::Defaults},
        {"complex-slide editor", [] { return std::make_unique<TEditFrameForm>(); }, HelpContexts::ComplexSlideEditor},
        {"template-slide editor", [] { return std::make_unique<TEditSlideForm>(); }, HelpContexts::TemplateSlideEditor},
        {"Crop", [] { return std::make_unique<TCropForm>(); }, HelpContexts::Crop},
        {"Adjust", [] { return std::make_unique<TAdjustForm>(); }, HelpContexts::Adjust},
        {"EXIF/IPTC", [] { return std::make_unique<TExifForm>(); }, HelpContexts::Exif},
        {"Wallpaper", [] { return std::make_unique<TWallpaperForm>(); }, HelpContexts::Wallpaper},
        {"Edit Text Object", []() -> std::unique_ptr<QWidget> { return CreateObjectEditor(otText, nullptr); },
         HelpContexts::SlideObjects},
        {"Edit Image Object", []() -> std::unique_ptr<QWidget> { return CreateObjectEditor(otImage, nullptr); },
         HelpContexts::SlideObjects},
        {"Preview Transitions", [] { return std::make_unique<TTransitionsPreviewForm>(); },
         HelpContexts::TransitionsPreview},
        {"Edit Element Styles", [] { return std::make_unique<TEditSlideObjStylesPopup>(); },
         HelpContexts::ElementStyles},
        {"Slide Preview", [] { return std::make_unique<TViewControllerForm>(); }, HelpContexts::Preview},
    };
    // A control deep in the window, which has no number of its own (not one
    // of the window's own floating windows, which are windows of their own).
    const auto control = [](QWidget *window) {
        const QList<QWidget *> children = window->findChildren<QWidget *>();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if ((*it)->window() == window) return *it;
        return window;
    };
    EXPECT_EQ(AppHelp::HelpContext(s.form->findChild<QWidget *>("FolderTree")), HelpContexts::MainWindow);
    EXPECT_EQ(AppHelp::HelpContext(control(&GetOptionsForm())), HelpContexts::Preferences);
    for (const auto &w : windows) {
        const std::unique_ptr<QWidget> window = w.make();
        EXPECT_EQ(AppHelp::HelpContext(control(window.get())), w.context) << w.name;
    }
    // A dialog the pages have no place of its own for opens the page of the
    // window it was opened from.
    TEditFrameForm editor;
    TEditAnchorsForm anchors(&editor);
    EXPECT_EQ(AppHelp::HelpContext(control(&anchors)), HelpContexts::ComplexSlideEditor);
}
