// Publishing as web pages, through the probe: the pages of the publishing
// fixture (a slide before the menu, the menu with the shipped layout
// template, image slides with time-outs, a complex slide, a sound), read back
// by Python's HTML parser and checked by xmllint; the menu grid and a
// template's values; the alternate texts; file names that need encoding; a
// missing template.
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/System/OutputHTML_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"
#include "platform/base/ScopeGuard.h"
#include "tests/Src/Editor/System/ExtraObjects/OutputFixture.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/FileUrl.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

using namespace OutputFixture;

namespace {

// The files installed beside the editor, in the test's program folder.
QString TemplatesDir() { return TestEnv::ProgramDir() + "/MenuThumbsLayoutTemplates"; }

void InstallShipped()
{
    for (const QString folder : {"Elements", "MenuThumbsLayoutTemplates"}) {
        const QDir from(QStringLiteral(PV_SHIPPED_DIR) + "/" + folder);
        for (const QString &name : from.entryList(QDir::Files))
            TestEnv::WriteFile(TestEnv::ProgramDir() + "/" + folder + "/" + name, TestEnv::ReadFile(from.filePath(name)));
    }
}

void SetDescription(TQVNodeData &node, const QString &text)
{
    node.Properties().ValueByName("Description")->SetStr(text);
}

TQVNodeData *Add(TPrjDataSaved &p, int kind, int at = -1)
{
    auto node = TQVNodeData::CreateOfKind(kind, &p.Properties(), &p);
    TQVNodeData *added = node.get();
    if (at < 0) p.AddNode(std::move(node));
    else p.InsertNode(at, std::move(node));
    return added;
}

QString Page(const QString &file) { return QString::fromLatin1(TestEnv::ReadFile(file)); }

// Python's reading of the pages: its report's lines.
QStringList ReadPages(const QString &folder, const QString &exitPage = "../index.html")
{
    int rc = -1;
    const QString out = RunProgram("python3", {TestEnv::SourceDataDir() + "/read_pages.py", folder, exitPage}, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return out.split('\n', Qt::SkipEmptyParts);
}

// The report's lines of one page, without the "page=" line.
QStringList OfPage(const QStringList &report, const QString &page)
{
    QStringList lines;
    bool in = false;
    for (const QString &line : report) {
        if (line.startsWith("page=")) in = line == "page=" + page;
        else if (in) lines << line;
    }
    return lines;
}

// xmllint's complaints about a page.
QStringList LintErrors(const QString &file)
{
    const QString out = RunProgram("xmllint", {"--html", "--noout", file});
    QStringList errors;
    for (const QString &line : out.split('\n'))
        if (line.contains("error") || line.contains("warning")) errors << line.mid(line.indexOf(": ") + 2);
    return errors;
}

QStringList PagesIn(const QString &dir) { return QDir(dir).entryList({"*.html"}, QDir::Files, QDir::Name); }

// Every body tag's background colour.
QStringList BodyColours(const QString &dir)
{
    QStringList colours;
    static const QRegularExpression body("<body[^>]* bgcolor=(#[0-9A-F]{6})");
    for (const QString &page : PagesIn(dir)) colours << body.match(Page(dir + "/" + page)).captured(1);
    return colours;
}

}

TEST(OutputHTML, TheFixturesPagesLinkEachOtherAndReadBackAsWritten)
{
    InstallShipped();
    TestEnv::WriteFile(TemplatesDir() + "/secret.txt", "TOP-SECRET-42");
    Fixture f = MakeFixture();
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.LoadFromIniFile(f.project, true);
        // 0 a slide before the menu, 1 the menu, 2 to 4 image slides, 5 the
        // complex slide, 6 the sound.
        Add(p, 6, 0)->SetMediaFilePath(f.dir + "/e.jpg");
        for (int i : {0, 2, 3, 4, 5}) {
            auto *slide = dynamic_cast<TImageNodeData *>(p.GetNode(i));
            ASSERT_NE(slide, nullptr) << i;
            slide->SetUseTimeOut(true);
            slide->SetTimeOutSecs(5);
        }
        p.GetNode(2)->SetSignature("A & B");
        SetDescription(*p.GetNode(2), "<#^ secret.txt>");
        static_cast<TMenuNodeData *>(p.GetNode(1))->SetLayoutTemplate("Framed.html");
        p.Properties().ValueByName("FrameColor")->SetColor(TColor(0x336699));
        p.SetNavigatorVisible(true);
        p.SetNavigatorPosition(4);
        p.SetAlternateTextType(1);
        p.SaveToFile(f.project);
    }
    const QString out = TestEnv::MakeTempDir() + "/web";
    const Published r = Publish(f.project, out, {"--purpose", "2"});
    EXPECT_EQ(r.result, "true");
    ASSERT_EQ(r.boxes.size(), 1);
    // The whole text: the last paragraph's line breaks leave no full stop
    // alone on a line below it.
    EXPECT_EQ(r.boxes[0].toStdString(),
              "check|Pictavio|Audio items were found in the project. \\nWhen outputting as HTML, no audio will no be "
              "included in the resulting output.\\n\\nWhen outputting as HTML, all slides with text or image objects "
              "will be converted to flat images in the resulting output.\\n\\nWhen outputting as HTML, there will be "
              "no transitions in the resulting output. This ensures the slide show can be displayed using any browser "
              "on any computer.");
    EXPECT_EQ(FilesIn(out), QStringList({"Exit.GIF", "Menu.GIF", "Next.GIF", "None.GIF", "Prev.GIF", "Slide001.JPG",
                                         "Slide001.html", "Slide002.html", "Slide002_Image2.JPG", "Slide002_Image3.JPG",
                                         "Slide002_Image4.JPG", "Slide002_Image5.JPG", "Slide003.JPG", "Slide003.html",
                                         "Slide004.JPG", "Slide004.html", "Slide005.JPG", "Slide005.html",
                                         "Slide006.JPG", "Slide006.html"}));
    for (const QString gif : {"Exit.GIF", "Menu.GIF", "Next.GIF", "None.GIF", "Prev.GIF"})
        EXPECT_EQ(TestEnv::ReadFile(out + "/" + gif), TestEnv::ReadFile(TestEnv::ProgramDir() + "/Elements/" + gif));
    EXPECT_EQ(r.startPage, out + "/Slide001.html");
    EXPECT_EQ(TPrjVisitorOutputHTML::StartPageUrl(r.startPage), TestEnv::FileUrl(out + "/Slide001.html"));

    // Each picture reads as what it is.
    for (const QString &name : QDir(out).entryList({"*.JPG", "*.GIF"}, QDir::Files))
        EXPECT_EQ(Identify("%m", out + "/" + name), name.endsWith("GIF") ? "GIF" : "JPEG") << name.toStdString();
    EXPECT_EQ(Identify("%w %h", out + "/Slide003.JPG"), "320 240");

    const QString first = Page(out + "/Slide001.html");
    EXPECT_TRUE(first.startsWith("<html>\r\n<head>\r\n<title>Slide No 1</title>\r\n")) << first.toStdString();
    EXPECT_TRUE(first.endsWith("</html>\r\n"));
    // The bar below the slide, centred: no previous page and no menu yet.
    EXPECT_TRUE(first.contains(
        "<p align=center><a href=\"../index.html\"><img src=\"Exit.GIF\" border=0 alt=\"Exit\"></a>"
        "<img src=\"None.GIF\" border=0 alt=\"-\"><a href=\"Slide002.html\"><img src=\"Next.GIF\" border=0 "
        "alt=\"Next Slide\"></a><img src=\"None.GIF\" border=0 alt=\"-\"></p>\r\n</body>"))
        << first.toStdString();
    // A slide the menu lists leads back to it, after its picture.
    const QString listed = Page(out + "/Slide003.html");
    EXPECT_TRUE(listed.contains("<a href=\"Slide004.html\"><img src=\"Slide003.JPG\" border=0 alt=\"A &amp; B\" "
                                "width=320 height=240></a></p>\r\n<p align=center>"))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains("<a href=\"Slide002.html\"><img src=\"Menu.GIF\" border=0 alt=\"Back to Menu\"></a></p>"));
    const QString last = Page(out + "/Slide006.html");
    EXPECT_TRUE(last.contains("<a href=\"../index.html\"><img src=\"Next.GIF\" border=0 alt=\"Next Slide\"></a>"));
    EXPECT_EQ(BodyColours(out), QStringList(6, "#996633"));

    // Read back by a browser's kind of parser: every link of ours names a
    // file of the folder; the texts are what the project holds.
    const QStringList report = ReadPages(out);
    EXPECT_EQ(report.filter(QRegularExpression("^(missing|not-ascii)=")), QStringList());
    EXPECT_EQ(report.filter("page=").size(), 6);
    const struct {
        const char *page;
        const char *refresh;
    } refreshes[] = {{"Slide001.html", "5;URL=Slide002.html"}, {"Slide003.html", "5;URL=Slide004.html"},
                     {"Slide005.html", "5;URL=Slide006.html"}, {"Slide006.html", "5;URL=../index.html"}};
    for (const auto &c : refreshes)
        EXPECT_EQ(OfPage(report, c.page).filter("refresh="), QStringList{QString("refresh=") + c.refresh}) << c.page;
    EXPECT_EQ(OfPage(report, "Slide002.html").filter("refresh="), QStringList()) << "the menu has no time-out";
    EXPECT_TRUE(OfPage(report, "Slide003.html").contains("alt=A & B"));
    // The menu's cells through the shipped template: the signature and the
    // description as text, the description's tag never expanded.
    const QStringList menu = OfPage(report, "Slide002.html");
    EXPECT_TRUE(menu.contains("text=A & B")) << menu.join('\n').toStdString();
    EXPECT_TRUE(menu.contains("text=<#^ secret.txt>")) << menu.join('\n').toStdString();
    EXPECT_TRUE(menu.contains("link=a href Slide003.html"));
    EXPECT_TRUE(menu.contains("link=img src Slide002_Image2.JPG"));
    for (QDirIterator it(out, QDir::Files); it.hasNext();)
        EXPECT_FALSE(TestEnv::ReadFile(it.next()).contains("TOP-SECRET-42")) << it.filePath().toStdString();

    // xmllint: no complaint.
    for (const QString &page : PagesIn(out)) EXPECT_EQ(LintErrors(out + "/" + page), QStringList()) << page.toStdString();
}

// The sample show as web pages, as it is and with a menu slide of its
// slides: xmllint reads every page without a word.
TEST(OutputHTML, EveryPageOfTheSampleShowIsValidHTML)
{
    InstallShipped();
    const QString demo = TestEnv::MakeTempDir() + "/demo";
    TestEnv::RunTool("pvtool", {"demo-show", demo});
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.LoadFromIniFile(demo + "/AUTOSHOW.QVP", true);
        Add(p, 4, 1)->SetSignature("Contents");
        p.SaveToFile(demo + "/menu.QVP");
    }
    for (const QString project : {"AUTOSHOW.QVP", "menu.QVP"}) {
        const QString out = TestEnv::MakeTempDir() + "/web";
        EXPECT_EQ(Publish(demo + "/" + project, out, {"--purpose", "2"}).result, "true") << project.toStdString();
        const QStringList pages = PagesIn(out);
        EXPECT_GE(pages.size(), 5) << pages.join(' ').toStdString();
        for (const QString &page : pages) {
            int rc = -1;
            EXPECT_EQ(RunProgram("xmllint", {"--html", "--noout", out + "/" + page}, &rc), "")
                << project.toStdString() << " " << page.toStdString();
            EXPECT_EQ(rc, 0) << page.toStdString();
        }
        EXPECT_EQ(Page(out + "/Slide002.html").contains("<table"), project == "menu.QVP");
    }
}

TEST(OutputHTML, MenuGridsTemplatesAndAnEmptyMenu)
{
    InstallShipped();
    TestEnv::WriteFile(TemplatesDir() + "/cells.html",
                       "[%TotalWidth|%ThumbWidth|%ImageWidth x %ImageHeight|%Label|%LabelColor|%LabelColo|%FileSize|"
                       "%Link|%ImageURL|%AlternateText|%ImageDim|%BorderSize|%DescrColor|%InfoColor|%Description]\n"
                       "<#^ part.html>");
    TestEnv::WriteFile(TemplatesDir() + "/part.html", "(part)");
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "64x48", "gradient:red-blue", dir + "/p.png"});
    const QString project = dir + "/grid.QVP";
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.SetFrameWidth(320);
        p.SetFrameHeight(240);
        p.SetShowTextInImageSlides(false);
        for (int m = 0; m < 2; ++m) {
            auto *menu = static_cast<TMenuNodeData *>(Add(p, 4));
            menu->SetRowCount(3);
            menu->SetMenuWidth(580);
            menu->SetXSpacing(20);
            if (m == 1) {
                menu->SetLayoutTemplate("cells.html");
                menu->SetLabelColor(TColor(0x0000FF));
                menu->SetBorderSize(2);
            }
            for (int i = 0; i < 7; ++i) {
                TQVNodeData *slide = Add(p, 6);
                slide->SetMediaFilePath(dir + "/p.png");
                slide->SetSignature(QString("S%1%2").arg(m).arg(i) + (i == 0 ? " %Label <x>" : ""));
                SetDescription(*slide, i == 0 ? "%LabelColor" : "d");
            }
        }
        Add(p, 4)->SetSignature("empty");
        p.SaveToFile(project);
    }
    const QString out = TestEnv::MakeTempDir() + "/web";
    const Published r = Publish(project, out, {"--purpose", "2", "--icon-text"});
    EXPECT_EQ(r.result, "true");
    // The last menu lists nothing: said, and its table stays empty.
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_EQ(r.boxes[1], "message|Pictavio|There are no slides in the menu.");
    EXPECT_TRUE(Page(out + "/Slide017.html")
                    .contains("<p></p>\r\n<table border=0 width=580 cellspacing=20 cellpadding=20>\r\n</table>\r\n"));

    // Cells of (580 - 3 x 20 - 20) / 3 = 166 pixels, three to a row.
    const QString plain = Page(out + "/Slide001.html");
    static const QRegularExpression rowRe("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
    QList<int> cellsPerRow;
    for (auto it = rowRe.globalMatch(plain); it.hasNext();) cellsPerRow << int(it.next().captured(1).count("<td"));
    EXPECT_EQ(cellsPerRow, QList<int>({3, 3, 1}));
    EXPECT_EQ(Identify("%w %h", out + "/Slide001_Image1.JPG"), "166 125");
    EXPECT_TRUE(plain.contains("<td align=center><a href=\"Slide002.html\"><img src=\"Slide001_Image1.JPG\" border=0 "
                               "alt=\"Thumbnail\" width=166 height=125><br>\r\nS00 %Label &lt;x&gt;</a></td>"))
        << plain.toStdString();

    // With the template: each tag in its place, values never read again;
    // the border (2 each side) narrows the thumbnail.
    const QString cells = Page(out + "/Slide009.html");
    EXPECT_EQ(Identify("%w %h", out + "/Slide009_Image9.JPG"), "162 122");
    const qint64 kb = QFileInfo(out + "/Slide009_Image9.JPG").size() / 1024;
    EXPECT_TRUE(cells.contains(QString("<td align=center>[166|166|162 x 122|S10 %Label &lt;x&gt;|#FF0000|S10 %Label &lt;x&gt;Colo|%1 KB|"
                                       "Slide010.html|Slide009_Image9.JPG|Thumbnail||2|#808080|#FFFF00|%LabelColor]\r\n(part)</td>")
                                   .arg(kb)))
        << cells.toStdString();
    EXPECT_EQ(cells.count("<td"), 7);
    EXPECT_EQ(ReadPages(out).filter(QRegularExpression("^(missing|not-ascii)=")), QStringList());
}

TEST(OutputHTML, AlternateTextsAndNamesThatNeedEncoding)
{
    InstallShipped();
    const QString dir = TestEnv::MakeTempDir();
    const QString source = dir + "/x #1?&\u00e9.png";
    Convert({"-size", "64x48", "xc:orange", source});
    const QString project = dir + "/alt.QVP";
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        TQVNodeData *slide = Add(p, 6);
        slide->SetMediaFilePath(source);
        slide->SetSignature("Sig \"1\"");
        SetDescription(*slide, "Desc");
        p.SaveToFile(project);
    }
    const struct {
        QStringList options;
        QString alt;
    } cases[] = {
        {{"--alt-text", "0", "--alt-custom", "Custom <alt>"}, "Custom <alt>"},
        {{"--alt-text", "0", "--alt-custom", ""}, "Image"},
        {{"--alt-text", "1"}, "Sig \"1\""},
        {{"--alt-text", "2"}, "Desc"},
        {{"--alt-text", "3"}, "x #1?&\u00e9.JPG"},
        {{"--alt-text", "4"}, "Image"},
    };
    for (const auto &c : cases) {
        const QString out = TestEnv::MakeTempDir() + "/web";
        const Published r =
            Publish(project, out, QStringList{"--purpose", "2", "--keep-names", "--navigator", "0"} + c.options);
        EXPECT_EQ(r.result, "true");
        EXPECT_EQ(r.boxes.size(), 1) << "the warnings";
        const QStringList report = ReadPages(out, "../index.html");
        EXPECT_EQ(report.filter(QRegularExpression("^(missing|not-ascii)=")), QStringList());
        EXPECT_EQ(report.filter("alt="), QStringList{"alt=" + c.alt}) << c.options.join(' ').toStdString();
        EXPECT_TRUE(report.contains("link=img src x%20%231%3F%26%C3%A9.JPG")) << report.join('\n').toStdString();
        EXPECT_EQ(r.testProgram, out + "/Start");
        EXPECT_TRUE(QFileInfo::exists(out + "/x #1?&\u00e9.html"));
        EXPECT_EQ(LintErrors(out + "/x #1?&\u00e9.html"), QStringList());
    }
}

// Pictures named by each name of the table, published as web pages with
// the run's names and with their own, into a folder whose name is text and
// one whose name is no text: every page and picture lands in the folder
// chosen, each page shows its own slide's picture (each a colour of its
// own), every link names the file of its bytes, the browser is handed the
// first page's address, and no source changes.
TEST(OutputHTML, EveryNameIsLinkedAsTheFileOfItsBytes)
{
    InstallShipped();
    const QString dir = TestEnv::MakeTempDir(), made = TestEnv::MakeTempDir();
    const QList<QByteArray> names = TestEnv::HostileNames(".jpg");
    const auto colour = [](qsizetype i) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(i % 3 * 127).arg(i / 3 % 3 * 127).arg(i / 9 % 3 * 127);
    };
    QStringList sources;
    QList<QByteArray> before;
    const QString project = dir + "/web.QVP";
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.SetShowTextInImageSlides(false);
        p.SetFrameWidth(64);
        p.SetFrameHeight(48);
        p.SetNavigatorVisible(true);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString plain = made + QString("/p%1.jpg").arg(i);
            Convert({"-size", "64x48", "xc:" + colour(i), plain});
            sources << TestEnv::WriteFile(dir + u'/' + NativeNames::Decode(names[i]), TestEnv::ReadFile(plain));
            before << TestEnv::ReadFile(sources.last());
            Add(p, 6)->SetMediaFilePath(sources.last());
        }
        p.SaveToFile(project);
    }
    for (const bool keepNames : {false, true}) {
        for (const QByteArray &destination : {QByteArray("web"), QByteArray("web\xFE")}) {
            SCOPED_TRACE(QStringLiteral("%1 into %2")
                             .arg(keepNames ? "original names" : "the run's names", QString::fromLatin1(destination.toHex()))
                             .toStdString());
            const QString parent = TestEnv::MakeTempDir();
            const QString out = parent + u'/' + NativeNames::Decode(destination);
            // In this process: a program's arguments cannot carry a name that is no text.
            FreshGlobalDefaults defaults;
            TPrjDataSaved shown;
            shown.LoadFromIniFile(project, false);
            TOutputSetup setup;
            setup.SourceProject = &shown;
            setup.Destination = out;
            setup.Purpose = opHTML;
            setup.KeepOriginalNames = keepNames;
            std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(opHTML);
            visitor->Setup(setup);
            TestEnv::Prompts().Clear();
            TestEnv::Prompts().Answer(mrOk); // the web's warnings
            // A page named after a picture whose name has the most bytes a
            // name may have cannot be: the run fails there, and says so.
            if (keepNames) TestEnv::Prompts().Answer(mrOk);
            bool done = false;
            try {
                done = visitor->Run(false);
            } catch (const EAbort &) {
                // The failure was shown; the run ends there.
            }
            EXPECT_EQ(done, !keepNames);
            EXPECT_EQ(TestEnv::Prompts().PendingAnswers(), 0u);
            if (keepNames) {
                const QString said = TestEnv::Prompts().Requests().back().Text;
                EXPECT_TRUE(said.startsWith("Slide show output failed.") && said.endsWith("File name too long.")) << said.toStdString();
            }
            const qsizetype written = keepNames ? names.size() - 1 : names.size();
            EXPECT_EQ(TestEnv::Entries(parent), QStringList{NativeNames::Decode(destination)}) << "the pages went into another folder";
            // Read through a link: a program's arguments cannot carry a name that is no text.
            const QString pages = made + "/pages";
            ::unlink(NativeNames::Encode(pages).constData());
            ASSERT_EQ(::symlink(NativeNames::Encode(out).constData(), NativeNames::Encode(pages).constData()), 0);
            const QStringList report = ReadPages(pages);
            // (The last page written leads on to the one that could not be.)
            EXPECT_EQ(report.filter(QRegularExpression("^(missing=(?!a href n{200})|not-ascii=)")), QStringList())
                << report.join('\n').toStdString();
            EXPECT_EQ(report.filter("page=").size(), written);
            for (qsizetype i = 0; i < written; ++i) {
                const QByteArray hex = names[i].toHex();
                const QString base = keepNames ? NativeNames::Decode(names[i].chopped(4)) : QString("Slide%1").arg(i + 1, 3, 10, QChar('0'));
                const QByteArray page = TestEnv::ReadFile(out + u'/' + base + ".html");
                ASSERT_FALSE(page.isEmpty()) << hex.constData();
                EXPECT_TRUE(page.contains("<img src=\"" + NativeNames::Encode(base + ".JPG").toPercentEncoding("/") + '"'))
                    << hex.constData() << "\n" << page.constData();
                // The picture, under a plain name for the tool: its slide's colour.
                const QString copy = made + "/shown.jpg";
                TestEnv::WriteFile(copy, TestEnv::ReadFile(out + u'/' + base + ".JPG"));
                EXPECT_EQ(Identify("%[fx:round(2*p{32,24}.r)],%[fx:round(2*p{32,24}.g)],%[fx:round(2*p{32,24}.b)]", copy),
                          QString("%1,%2,%3").arg(i % 3).arg(i / 3 % 3).arg(i / 9 % 3))
                    << hex.constData();
            }
            if (keepNames) {
                // The address the browser is handed names the first page by its bytes.
                const QString url = TPrjVisitorOutputHTML::StartPageUrl(out + u'/' + NativeNames::Decode(names[0].chopped(4)) + ".html");
                ASSERT_TRUE(url.startsWith("file://")) << url.toStdString();
                EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7).toLatin1()),
                          NativeNames::Encode(out) + '/' + names[0].chopped(4) + ".html");
            }
            for (qsizetype i = 0; i < names.size(); ++i) EXPECT_EQ(TestEnv::ReadFile(sources[i]), before[i]);
            EXPECT_EQ(TestEnv::Entries(dir).size(), names.size() + 1) << "a file came beside the sources";
        }
    }
}

namespace {

// A show of a menu, changed by the caller, over one picture of 64 x 48,
// published as web pages into out.
Published MenuOverAPicture(const std::function<void(TMenuNodeData &)> &change, const QString &out)
{
    InstallShipped();
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "64x48", "xc:teal", dir + "/p.png"});
    const QString project = dir + "/menu.QVP";
    {
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.SetShowTextInImageSlides(false);
        change(*static_cast<TMenuNodeData *>(Add(p, 4)));
        Add(p, 6)->SetMediaFilePath(dir + "/p.png");
        p.SaveToFile(project);
    }
    return Publish(project, out, {"--purpose", "2"});
}

}

TEST(OutputHTML, AMissingTemplateFailsTheRunAfterWritingThePageSoFar)
{
    const QString out = TestEnv::MakeTempDir() + "/web";
    // A name with folders: only its file name is looked for, in the
    // templates folder.
    const Published r = MenuOverAPicture([](TMenuNodeData &menu) { menu.SetLayoutTemplate("../../Framed.html.gone"); }, out);
    EXPECT_EQ(r.result, "false");
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_TRUE(r.boxes[1].startsWith("message|Pictavio|Slide show output failed. \\n\\n")) << r.boxes[1].toStdString();
    EXPECT_TRUE(r.boxes[1].contains(TemplatesDir() + "/Framed.html.gone")) << r.boxes[1].toStdString();
    const QString menu = Page(out + "/Slide001.html");
    EXPECT_TRUE(menu.contains("<tr><td align=center></td></tr>")) << menu.toStdString();
    EXPECT_TRUE(menu.endsWith("</html>\r\n"));
    EXPECT_FALSE(QFileInfo::exists(out + "/Slide002.html"));
}

// A menu's grid from a hostile file: spacings of two billion pixels (before
// and after its cells) give cells of no size, a thumbnail of a pixel, not
// an overflow. The table's measures the page writes are held to what a
// slide may be (8192 pixels), as the slide's grid is: never wrapped to 16
// bits, nor a width taken for a percentage or a share.
TEST(OutputHTML, AMenuSpacedBillionsOfPixelsApartHasCellsOfNoSize)
{
    const struct {
        int xSpacing, ySpacing, border, width;
        const char *table;
        const char *thumbnail;
    } cases[] = {
        {2000000000, 20, 0, 580, "<table border=0 width=580 cellspacing=8192 cellpadding=20>", "1 1"},
        {70000, 65556, 100000, 2000000000, "<table border=8192 width=8192 cellspacing=8192 cellpadding=8192>", "1 1"},
        {-5, -1, -7, -50, "<table border=0>", "4 3"},
        {8192, 8191, 3, 8192, "<table border=3 width=8192 cellspacing=8192 cellpadding=8191>", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString out = TestEnv::MakeTempDir() + "/web";
        const Published r = MenuOverAPicture(
            [&](TMenuNodeData &menu) {
                menu.SetXSpacing(c.xSpacing);
                menu.SetYSpacing(c.ySpacing);
                menu.SetBorderSize(c.border);
                menu.SetMenuWidth(c.width);
            },
            out);
        EXPECT_EQ(r.result, "true");
        const QString page = Page(out + "/Slide001.html");
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.table) + "\r\n<tr>")) << page.toStdString();
        if (c.thumbnail) {
            EXPECT_EQ(Identify("%w %h", out + "/Slide001_Image1.JPG"), c.thumbnail);
        }
    }
}

// Two runs of one user at once (two editors, or the editor and the probe):
// web pages whose menu cells come from a layout template, and 256-colour
// shows whose palette is drawn from their own pictures. Each run writes
// exactly what it writes alone. Meanwhile the user's private temp folder
// takes no new file: a file a run kept there would have a name every run
// of the user shares.
TEST(OutputHTML, TwoRunsAtOnceEachWriteOnlyTheirOwnShow)
{
    InstallShipped();
    TestEnv::WriteFile(TemplatesDir() + "/cells.html", "[%Label|%Description|%ImageURL]");
    const QString base = TestEnv::MakeTempDir();
    QString shows[2];
    const char *names[] = {"warm", "cold"};
    const char *gradients[] = {"gradient:red-yellow", "gradient:navy-cyan"};
    for (int s = 0; s < 2; ++s) {
        const QString dir = base + "/" + names[s];
        QDir().mkpath(dir);
        Convert({"-size", "48x36", gradients[s], dir + "/p.png"});
        FreshGlobalDefaults defaults;
        TPrjDataSaved p;
        p.SetFrameWidth(160);
        p.SetFrameHeight(120);
        p.SetShowTextInImageSlides(false);
        static_cast<TMenuNodeData *>(Add(p, 4))->SetLayoutTemplate("cells.html");
        for (int i = 0; i < 40; ++i) {
            TQVNodeData *slide = Add(p, 6);
            slide->SetMediaFilePath(dir + "/p.png");
            slide->SetSignature(QString("%1 %2").arg(names[s]).arg(i));
            SetDescription(*slide, QString("%1 slide").arg(names[s]));
        }
        shows[s] = dir + "/show.QVP";
        p.SaveToFile(shows[s]);
    }
    const struct {
        const char *what;
        QStringList options;
    } cases[] = {
        {"web pages", {"--purpose", "2"}},
        {"256 colours of a super palette", {"--format", "bmp256", "--palette", "1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = TestEnv::MakeTempDir();
        QMap<QString, QByteArray> alone[2];
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(Publish(shows[s], out + "/alone" + names[s], c.options).result, "true");
            alone[s] = Contents(out + "/alone" + names[s]);
        }
        ASSERT_NE(alone[0], alone[1]);

        std::unique_ptr<QProcess> runs[2];
        {
            // Private again once open, or the next program makes another.
            const ScopeGuard reopened([] {
                QFile::setPermissions(Folders::TempDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            });
            const ClosedFolder closed(Folders::TempDir());
            PV_NEED_MACHINE(closed.RefusesNewFiles() ? std::string() : std::string("the temp folder cannot be closed here"));
            for (int s = 0; s < 2; ++s) runs[s] = StartPublish(shows[s], out + "/together" + names[s], c.options);
            for (int s = 0; s < 2; ++s) ASSERT_TRUE(runs[s]->waitForFinished(TestEnv::kHangMs));
        }
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(QString::fromUtf8(runs[s]->readAllStandardOutput()).section('\n', 0, 0), "result=true")
                << names[s];
            const QMap<QString, QByteArray> together = Contents(out + "/together" + names[s]);
            EXPECT_EQ(together.keys(), alone[s].keys()) << names[s];
            for (auto it = alone[s].cbegin(); it != alone[s].cend(); ++it)
                EXPECT_TRUE(together.value(it.key()) == it.value()) << names[s] << " " << it.key().toStdString();
        }
    }
}
