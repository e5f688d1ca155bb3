// The web pages of a project: a page per complex slide and per menu, built
// with the HTML object model and written beside the slides' pictures.
#include "Src/Editor/System/OutputHTML_Prj.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/System/HTMLText.h"
#include "Src/Editor/System/IHTML4.h"
#include "Src/Editor/System/OutputHTMLTemplate_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PersistentProperty_Prj.h"
#include "Src/Pool/quorixError.h"
#include "kits/controls/quorixProgress.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"
#include "platform/base/TextCodec.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Prompts.h"

#include "platform/base/NativeNames.h"

#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The unit name passed to the assertions below.
constexpr const char *kOutputHTMLPrjUnit = "Src\\Editor\\System\\OutputHTML_Prj";

// The link to a file of ours beside the page.
QString Link(const QString &fileName) { return fileName.isEmpty() ? QString() : HTMLText::PercentEncode(fileName); }

// OutputName "Slide3" gives "Slide3.html"; it is used as it is for files and PrevPage, and encoded
// by Link for hrefs.
QString PageName(const TQVNodeData &node) { return node.OutputName + QStringLiteral(".html"); }

// The page as it is written: lines ending in CR LF (the last one too),
// plain ASCII (a template's own text may hold other characters).
QByteArray PageBytes(const QString &html)
{
    QString text = html;
    // Line ends are first brought to LF, so the final replace cannot double a CR: "a\r\nb\rc"
    // becomes "a\nb\nc\n", then "a\r\nb\r\nc\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (!text.endsWith(u'\n')) text += u'\n';
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return HTMLText::AsciiMarkup(text).toLatin1();
}

std::unique_ptr<THTMLImage> Picture(const QString &src, const QString &alt, int width = 0, int height = 0)
{
    // A width or height of 0 is left out of the tag; alt must be non-empty or the page's HTML()
    // raises.
    return std::make_unique<THTMLImage>(src, iaNone, width, height, alt);
}

}

TPrjVisitorOutputHTML::TPrjVisitorOutputHTML() = default;
TPrjVisitorOutputHTML::~TPrjVisitorOutputHTML() = default;

void TPrjVisitorOutputHTML::SetHTMLOptions(bool navigatorVisible, int navigatorPosition, bool navigatorNearFrame,
                                           int alternateTextType, const QString &alternateTextCustom,
                                           bool centerSlides)
{
    NavigatorVisible = navigatorVisible;
    // Stored narrowed to uint8_t.
    NavigatorPosition = uint8_t(navigatorPosition);
    NavigatorNearFrame = navigatorNearFrame;
    AlternateTextType = uint8_t(alternateTextType);
    AlternateTextCustom = alternateTextCustom;
    CenterSlides = centerSlides;
}

QString TPrjVisitorOutputHTML::StartPageUrl(const QString &startPage)
{
    // An empty start page stays empty rather than becoming a file URL.
    return startPage.isEmpty() ? QString() : NativeNames::FileUrl(startPage);
}

void TPrjVisitorOutputHTML::BeginVisit()
{
    // Cleared so the first page of a run has no Previous link and no Next link left from an
    // earlier run.
    PrevPage.clear();
    NextPage.clear();
    TPrjVisitorOutput::BeginVisit();
}

// ---- pages ------------------------------------------------------------------------

template <class Build> void TPrjVisitorOutputHTML::WritePage(TQVNodeData &node, Build build)
{
    // BeginPage creates Document, build adds to it, and EndPage renders it, writes it and releases
    // it.
    BeginPage(node);
    try {
        build();
    } catch (...) {
        // What was built is written; the run learns why it failed.
        try {
            // An error from EndPage is dropped, so the exception rethrown is the build's own.
            EndPage(node);
        } catch (...) {
        }
        throw;
    }
    EndPage(node);
}

void TPrjVisitorOutputHTML::BeginPage(TQVNodeData &node)
{
    // CurrentIndex counts from 0: with 5 nodes index 4 is the last, and its Next goes to ExitPage,
    // which is already a URL and is used without encoding.
    const bool last = CurrentIndex >= Project->GetNodeCount() - 1;
    NextPage = last ? ExitPage : Link(PageName(*Project->GetNode(CurrentIndex + 1)));
    // The slide number counts from 1: CurrentIndex 0 gives "Slide No 1".
    Document = std::make_unique<THTMLDocument>(QStringLiteral("Slide No %1").arg(CurrentIndex + 1));
    Document->AddMetadata(std::make_unique<THTMLMetadata>(
        QStringLiteral("Generator"), QString(), QStringLiteral("quorix %1").arg(Prompts::ApplicationTitle())));
    auto &slide = static_cast<TImageNodeData &>(node);
    // The refresh goes in only when there is a next page: a timeout of 5 and the next page
    // Slide2.html give the content "5;URL=Slide2.html".
    if (slide.GetUseTimeOut() && !NextPage.isEmpty())
        Document->AddMetadata(std::make_unique<THTMLMetadata>(
            QString(), QStringLiteral("Refresh"), QStringLiteral("%1;URL=%2").arg(slide.GetTimeOutSecs()).arg(NextPage)));
}

void TPrjVisitorOutputHTML::EndPage(TQVNodeData &node)
{
    // Moved out first, so Document is null after this call whatever happens, and a failing write
    // cannot leave it to the next page.
    const std::unique_ptr<THTMLDocument> document = std::move(Document);
    // Set before writing, so the next page's Previous button points here even if this write fails.
    PrevPage = PageName(node);
    // Set after the page was built, so the project's FrameColor replaces whatever BgColor the
    // visit chose.
    document->BgColor = Project->Properties().ValueByName(QStringLiteral("FrameColor"))->GetColor();
    const QString file = Target(PageName(node));
    WriteFile(file, PageBytes(document->HTML()));
    // The first page written becomes the start page when none is set yet.
    if (HTMLStartPage().isEmpty()) SetHTMLStartPage(file);
}

void TPrjVisitorOutputHTML::AddNavigatorBar(TQVNodeData &node, bool top)
{
    // The top positions are those up to npTopRight; the call for the other end returns at once, so
    // each page gets at most one bar.
    if (!NavigatorVisible || (NavigatorPosition <= npTopRight) != top) return;
    auto *bar = Document->Add(std::make_unique<THTMLParagraph>());
    // Left positions keep the paragraph's default alignment.
    if (NavigatorPosition == npTopCenter || NavigatorPosition == npBottomCenter) bar->Align = paCenter;
    else if (NavigatorPosition == npTopRight || NavigatorPosition == npBottomRight) bar->Align = paRight;
    // Exit, Previous, Next and Menu, always in this order; PrevPage and MenuPageLink are plain
    // file names encoded here, while ExitPage and NextPage are already links.
    const struct {
        QString link;
        const char *picture;
        const char *alt;
    } buttons[] = {
        {ExitPage, "Exit.GIF", "Exit"},
        {Link(PrevPage), "Prev.GIF", "Previous Slide"},
        {NextPage, "Next.GIF", "Next Slide"},
        {Link(node.MenuPageLink), "Menu.GIF", "Back to Menu"},
    };
    for (const auto &button : buttons) {
        // A button without a destination still takes its place as None.GIF, so the others keep
        // their positions; its alt "-" meets the image's need for a non-empty alt.
        if (button.link.isEmpty()) {
            bar->Add(Picture(QStringLiteral("None.GIF"), QStringLiteral("-")));
            continue;
        }
        auto *anchor = bar->Add(std::make_unique<THTMLAnchor>(button.link));
        anchor->Add(Picture(QString::fromLatin1(button.picture), QString::fromLatin1(button.alt)));
    }
}

QString TPrjVisitorOutputHTML::AlternateText(TQVNodeData &node, const QString &picture)
{
    QString text;
    // The kind of text comes from the option set by SetHTMLOptions.
    switch (AlternateTextType) {
    case atCustom: text = AlternateTextCustom; break;
    case atCaption: text = node.GetSignature(); break;
    case atDescription: text = node.GetDescription(); break;
    case atFileName: text = Paths::FileName(picture); break;
    case atNone: break;
    default: GetQxError().ProgramError(QStringLiteral("Unknown AlternateTextType"), QStringLiteral("546756567"));
    }
    // An empty result becomes "Image", since THTMLImage::HTML refuses an empty alt.
    return text.isEmpty() ? QStringLiteral("Image") : text;
}

// ---- slides -----------------------------------------------------------------------

void TPrjVisitorOutputHTML::VisitImageNode(TQVNodeData &)
{
    // Asserts unconditionally; this visitor writes no page for such a node.
    PV_ASSERT_MSG(false, QStringLiteral("Image slides are published as complex slides"), kOutputHTMLPrjUnit, __LINE__);
}

void TPrjVisitorOutputHTML::VisitFrameNode(TQVNodeData &node)
{
    auto &frame = static_cast<TFrameNodeData &>(node);
    WritePage(node, [&] {
        // The slide as one picture; a link to another slide shows what was
        // written for it.
        for (int j = 0; j < frame.GetObjectCount(); ++j)
            if (auto *image = dynamic_cast<TQVImageObject *>(frame.GetObject(j)); image && image->GetNodeRefIdx() != -1)
                WaitForWrites();
        LoadFramePictures(frame);
        const QString baseName = GetNodeOutputName(CurrentIndex);
        // What the page takes of the slide is read before the slide may go
        // to a thread that draws it; the picture is named by the file it
        // is written to.
        const QString alternate =
            AlternateText(node, TGfxMachine::SavedFileName(Settings.FileFormat, Target(baseName)));
        QSize size;
        // Gives the name of the file actually written and fills size with its measures, which go
        // into the img tag.
        const QString written = WriteSlidePicture(frame, baseName, size);

        // These are the slide page's colours; EndPage later replaces BgColor with the project's
        // FrameColor.
        Document->TextColor = clBlack;
        Document->LinkColor = clBlack;
        Document->VLinkColor = clBlack;
        Document->ALinkColor = clBlack;
        Document->BgColor = clWhite;
        // Called before and after the picture; only the call matching NavigatorPosition adds a
        // bar.
        AddNavigatorBar(node, true);
        auto *paragraph = Document->Add(std::make_unique<THTMLParagraph>());
        if (CenterSlides) paragraph->Align = paCenter;
        auto picture = Picture(Link(Paths::NativeFileName(written)), alternate, size.width(), size.height());
        // Without an exit page the last slide leads nowhere: no link.
        if (NextPage.isEmpty()) paragraph->Add(std::move(picture));
        else paragraph->Add(std::make_unique<THTMLAnchor>(NextPage))->Add(std::move(picture));
        AddNavigatorBar(node, false);
        // Cleared once this page has used it for the Menu button; FillCell sets it again for every
        // slide a menu lists.
        node.MenuPageLink.clear();
    });
}

// ---- menus ------------------------------------------------------------------------

void TPrjVisitorOutputHTML::VisitMenuNode(TQVNodeData &node)
{
    auto &menu = static_cast<TMenuNodeData &>(node);
    // The base class's menu handling runs before anything of this page is built.
    TPrjVisitorOutput::VisitMenuNode(node);
    // The thumbnails show the slides as written so far.
    WaitForWrites();
    if (Progress) {
        // The sub-job has one step per listed slide, matching the Step calls in AddMenuTable.
        int listed = 0;
        for (int i = Project->FirstMenuItemIndex(CurrentIndex); i >= 0; i = Project->NextMenuItemIndex(CurrentIndex, i))
            ++listed;
        Progress->BeginSubJob(QStringLiteral("Generating Menu as Slide %1").arg(CurrentIndex + 1), listed);
    }
    const int rows = menu.GetRowCount();
    PV_ASSERT(rows >= 1, kOutputHTMLPrjUnit, __LINE__);
    // The grid comes from the file: computed in 64 bits, a cell no wider
    // than a slide may be.
    const int64_t xSpacing = menu.GetXSpacing();
    // Worked: width 800, spacing 10 and 4 per row give (800 - 40 - 10) / 4 = 187. The lower bound
    // INT_MIN only keeps the cast in range; FillCell lifts a negative cell to a side of at least
    // 1.
    const int cellSize = int(std::clamp<int64_t>((int64_t(menu.GetMenuWidth()) - xSpacing * rows - xSpacing) / rows,
                                                 INT_MIN, TImageNodeData::kLargestFrameSide));

    WritePage(node, [&] {
        // The label colour serves for the text and the links; active links are black.
        Document->BgColor = menu.GetBackgroundColor();
        Document->TextColor = menu.GetLabelColor();
        Document->LinkColor = menu.GetLabelColor();
        Document->VLinkColor = menu.GetLabelColor();
        Document->ALinkColor = clBlack;
        const QString background = menu.GetBackgroundFile();
        if (!background.isEmpty()) {
            // The background picture is converted into the output under this menu's name and
            // format, then linked as the body background.
            const QString written = ConvertPictureFile(SourcePath(background), GetNodeOutputName(CurrentIndex),
                                                       Settings.FileFormat, Settings.ColorDepth, true);
            Document->Background = Link(Paths::NativeFileName(written));
        }
        AddNavigatorBar(node, true);
        AddMenuTable(menu, cellSize);
        AddNavigatorBar(node, false);
    });
}

void TPrjVisitorOutputHTML::AddMenuTable(TMenuNodeData &menu, int cellSize)
{
    // The paragraph keeps its space above the table and ends before it: a
    // paragraph cannot hold a table.
    Document->Add(std::make_unique<THTMLParagraph>());
    // The table's measures come from the file: each held to what a slide may
    // be, as the slide's own grid is, never cut to the page's 16 bits (nor a
    // width read as a percentage).
    const auto onPage = [](int pixels) { return std::clamp(pixels, 0, TImageNodeData::kLargestFrameSide); };
    // A width clamped at 0 never becomes negative, which THTMLLength would read as a percentage; 0
    // itself leaves width out.
    auto *table = Document->Add(std::make_unique<THTMLTable>(onPage(menu.GetMenuWidth()), caNone, QString(),
                                                             uint16_t(onPage(menu.GetBorderSize()))));
    table->CellSpacing = uint16_t(onPage(menu.GetXSpacing()));
    table->CellPadding = uint16_t(onPage(menu.GetYSpacing()));
    const int first = Project->FirstMenuItemIndex(CurrentIndex);
    // The table has already been added and stays empty; the user gets a message and no error is
    // raised.
    if (first < 0) {
        GetPrjMsgViewer().ShowMessage(QStringLiteral("There are no slides in the menu."));
        return;
    }
    const int perRow = menu.GetRowCount();
    THTMLTableRow *row = nullptr;
    int inRow = 0;
    // A new row starts when there is none yet or the current one holds perRow cells: 7 slides at 3
    // per row give rows of 3, 3 and 1.
    for (int i = first; i >= 0; i = Project->NextMenuItemIndex(CurrentIndex, i)) {
        if (!row || inRow == perRow) {
            row = table->Add(std::make_unique<THTMLTableRow>());
            inRow = 0;
        }
        auto *cell = row->Add(std::make_unique<THTMLTableDetail>());
        cell->Align = taCenter;
        ++inRow;
        FillCell(*cell, menu, i, cellSize);
        if (Progress) Progress->Step();
    }
}

void TPrjVisitorOutputHTML::FillCell(THTMLTableDetail &cell, TMenuNodeData &menu, int listedIndex, int cellSize)
{
    TQVNodeData &listed = *Project->GetNode(listedIndex);
    // Records this menu's page as the one the listed slide's Menu button leads to.
    listed.MenuPageLink = PageName(menu);

    // The thumbnail: the slide whole, fitted into the cell less the borders.
    const int border = menu.GetBorderSize();
    // Worked: 80 % of a 187-pixel cell with a border of 2 gives 14960 / 100 - 4 = 145. The bounds
    // keep the side at least 1 even for a negative cell.
    const int side = int(std::clamp<int64_t>(int64_t(menu.GetImageWidthPct()) * cellSize / 100 - 2 * int64_t(border), 1,
                                             TImageNodeData::kLargestFrameSide));
    std::unique_ptr<TBitmap> rendered = listed.CreateBitmap();
    TGfxMachine &gfx = GetGfxMachine();
    // A slide that gives no bitmap is drawn from an empty one, so a thumbnail file is still
    // written.
    gfx.AssignBitmap(rendered ? *rendered : TBitmap());
    gfx.ResizeWorkBitmap(side, side, true);
    // The base name is the menu's output name, "_Image" and the listed index, e.g. "Menu1_Image4",
    // passed through UsedNames.Take.
    const QString baseName = UsedNames.Take(QStringLiteral("%1_Image%2").arg(menu.OutputName).arg(listedIndex));
    BeforeWriting(TGfxMachine::SavedFileName(Settings.FileFormat, Target(baseName)));
    const QString thumbnail = Written(
        gfx.SaveWorkBitmap(Settings.FileFormat, Settings.ColorDepth, Target(baseName), true, Settings.JpegQuality));
    // The measures written come from the work bitmap after resizing, not from side.
    const int width = gfx.WorkBitmap()->Width();
    const int height = gfx.WorkBitmap()->Height();

    // With a layout template the cell holds only the filled template, without the default anchor.
    if (!menu.GetLayoutTemplate().isEmpty()) {
        cell.Add(TemplateCell(menu, listedIndex, cellSize, thumbnail, width, height));
        return;
    }
    // By default the thumbnail links to the slide's page; with IconTextInMenus the caption follows
    // below it, inside the same link.
    auto *anchor = cell.Add(std::make_unique<THTMLAnchor>(Link(PageName(listed))));
    anchor->Add(Picture(Link(Paths::NativeFileName(thumbnail)), QStringLiteral("Thumbnail"), width, height));
    if (Settings.IconTextInMenus) {
        anchor->Add(std::make_unique<THTMLLineBreak>());
        anchor->Add(std::make_unique<THTMLText>(listed.GetSignature()));
    }
}

std::unique_ptr<IHTMLProducer> TPrjVisitorOutputHTML::TemplateCell(TMenuNodeData &menu, int listedIndex,
                                                                   int cellSize, const QString &thumbnail, int width,
                                                                   int height)
{
    TQVNodeData &listed = *Project->GetNode(listedIndex);
    // Only a template of the templates folder: the project names it, and
    // its text goes into the page.
    const QString folder = GetPrjConfig().GetMenuThumbsLayoutTemplatesDir();
    const QString layout = TextCodec::ReadFile(Paths::Join(folder, Paths::FileName(menu.GetLayoutTemplate())));
    // %TotalWidth and %ThumbWidth both give the cell size.
    const QString size = QString::number(cellSize);
    FileSystem::TEntryStatus written;
    // The thumbnail's size on disk, for %FileSize in whole KB: 1536 bytes gives "1 KB".
    FileSystem::EntryStatus(thumbnail, written);
    // Fill copies values as they are, so the text values are escaped here and the colours go in as
    // #RRGGBB.
    const MenuLayoutTemplate::TValues values = {
        {QStringLiteral("%TotalWidth"), size},
        {QStringLiteral("%ThumbWidth"), size},
        {QStringLiteral("%ImageWidth"), QString::number(width)},
        {QStringLiteral("%ImageHeight"), QString::number(height)},
        {QStringLiteral("%Description"), HTMLText::Escape(listed.GetDescription())},
        {QStringLiteral("%Label"), HTMLText::Escape(listed.GetSignature())},
        {QStringLiteral("%ImageURL"), HTMLText::Escape(Link(Paths::NativeFileName(thumbnail)))},
        {QStringLiteral("%Link"), HTMLText::Escape(Link(PageName(listed)))},
        {QStringLiteral("%AlternateText"), QStringLiteral("Thumbnail")},
        {QStringLiteral("%ImageDim"), QString()},
        {QStringLiteral("%FileSize"), QStringLiteral("%1 KB").arg(written.Size / 1024)},
        {QStringLiteral("%LabelColor"), HTMLColorText(menu.GetLabelColor())},
        {QStringLiteral("%DescrColor"), HTMLColorText(menu.GetDescrColor())},
        {QStringLiteral("%InfoColor"), HTMLColorText(menu.GetInfoColor())},
        {QStringLiteral("%BorderSize"), QString::number(menu.GetBorderSize())},
    };
    // Filled in memory: a file of a fixed name in the temp folder would be
    // shared by every run of the user at the same time.
    QByteArray cellText = TextCodec::Encode(MenuLayoutTemplate::Fill(layout, values));
    // The filled cell is also a template stream: its "<#" tags expand when the page renders,
    // includes come from the templates folder, and with no TagHandler set only the time tag gives
    // text. The stream owns the memory stream.
    auto stream = std::make_unique<THTMLStream>(new TMemoryStream(std::move(cellText)));
    stream->IncludeFolder = folder;
    return stream;
}
