// The HTML object model: each element's text, the escaping of text and
// attribute values, the required attributes, and the template stream's
// tokenizer, parameters, "time" tag, includes and their depth limit.
#include "Src/Editor/System/HTMLText.h"
#include "Src/Editor/System/IHTML4.h"
#include "platform/base/Clock.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Render calls HTML through the IHTMLProducer interface, so each case checks the concrete
// element's override.
QString Render(IHTMLProducer &element) { return element.HTML(); }

// A template of text rendered through a stream.
QString Template(const QString &text, const THTMLTagHandler &handler = {}, const QString &includeFolder = {})
{
    // The template is read back from its UTF-8 bytes, so non-ASCII template text comes out
    // unchanged.
    THTMLStream stream(new TMemoryStream(text.toUtf8()));
    // With the default empty handler and include folder, unknown tags expand to nothing and a
    // relative include throws EHTMLError.
    stream.TagHandler = handler;
    stream.IncludeFolder = includeFolder;
    return stream.HTML();
}

}

TEST(IHTML4, ElementTexts)
{
    // Zero width and height are left out of the output, but border is written even when it is 0.
    THTMLImage zero("a.jpg", iaNone, 0, 0, "A");
    // HTMLPercent(50) is written as 50%, and the alt text shows that quotes, the ampersand and
    // angle brackets are escaped in attribute values.
    THTMLImage sized("a b.jpg", iaMiddle, 20, HTMLPercent(50), "say \"hi\" & <go>");
    sized.HSpace = 3;
    sized.Border = 2;
    sized.IsMap = true;
    sized.Core.Id = "pic";
    sized.Core.Dir = hdRtl;
    sized.Core.TabIndex = 4;
    sized.Core.AccessKey = u'k';
    THTMLTable table(HTMLPercent(100));
    // HTMLRelative(3) is written as 3*, and the caption is escaped like any text, with é becoming
    // &eacute;.
    THTMLTable relative(HTMLRelative(3), caBottom, "Caf\u00e9 & co", 1);
    relative.Frame = tfBox;
    relative.Rules = trRows;
    relative.CellSpacing = 20;
    relative.BgColor = TColor(0);
    THTMLTableDetail cell;
    // The second argument ends up as rowspan and the third as colspan, so (2, 3) gives colspan=3
    // rowspan=2.
    THTMLTableDetail spanned("x<y", 2, 3);
    spanned.Align = taCenter;
    spanned.Char = u'.';
    // The colour's lowest byte is written first: 0x0080FF holds FF in its lowest byte, giving
    // #FF8000.
    spanned.BorderColor = TColor(0x0080FF);
    THTMLTableRow row;
    row.VAlign = vaBaseline;
    THTMLParagraph paragraph("Tom & Jerry", "color: red", "p1", "c");
    paragraph.Align = paRight;
    // With an empty name no name attribute is written, and the link text is escaped, so > becomes
    // &gt;.
    THTMLAnchor anchor("Slide%20002.html", "", "_top", "Next >");
    THTMLAnchor named("", "here");
    THTMLLineBreak lineBreak(clrAll);
    THTMLMetadata meta("Generator", "", "quorix Pictavio");
    // Given an http-equiv instead of a name, the tag is written with http-equiv.
    THTMLMetadata refresh("", "Refresh", "5;URL=Slide002.html");
    // Inside a comment, < and > are escaped but the double hyphen is kept as it is.
    THTMLComment comment("a -- b <c>");
    THTMLText text("Fish & Chips");

    const struct {
        IHTMLProducer *element;
        QString text;
    } cases[] = {
        {&zero, "<img src=\"a.jpg\" border=0 alt=\"A\">"},
        {&sized, "<img src=\"a b.jpg\" border=2 alt=\"say &quot;hi&quot; &amp; &lt;go&gt;\" align=middle width=20 "
                 "height=50% hspace=3 ismap id=\"pic\" tabindex=4 accesskey=\"k\" dir=rtl>"},
        {&table, "<table border=0 width=100%>\r\n</table>\r\n"},
        {&relative, "<table border=1 width=3* frame=box rules=rows cellspacing=20 bgcolor=#000000>\r\n"
                    "<caption align=bottom>Caf&eacute; &amp; co</caption>\r\n</table>\r\n"},
        {&cell, "<td></td>"},
        {&spanned, "<td colspan=3 rowspan=2 align=center char=\".\" bordercolor=#FF8000>x&lt;y</td>"},
        {&row, "<tr valign=baseline></tr>\r\n"},
        {&paragraph, "<p align=right style=\"color: red\" id=\"p1\" class=\"c\">Tom &amp; Jerry</p>\r\n"},
        {&anchor, "<a href=\"Slide%20002.html\" target=\"_top\">Next &gt;</a>"},
        {&named, "<a name=\"here\"></a>"},
        {&lineBreak, "<br clear=all>\r\n"},
        {&meta, "<meta name=\"Generator\" content=\"quorix Pictavio\">\r\n"},
        {&refresh, "<meta http-equiv=\"Refresh\" content=\"5;URL=Slide002.html\">\r\n"},
        {&comment, "<!--a -- b &lt;c&gt;-->"},
        {&text, "Fish &amp; Chips"},
    };
    for (const auto &c : cases) EXPECT_EQ(Render(*c.element), c.text);

    // HTMLPercent(-25) is written as 25%, without the sign.
    EXPECT_EQ(HTMLLengthText(HTMLPercent(-25)), "25%");
    // The bytes come out in reverse order: 0x123456 gives #563412.
    EXPECT_EQ(HTMLColorText(TColor(0x123456)), "#563412");
}

TEST(IHTML4, ADocumentAndItsTree)
{
    // The title shows how characters are escaped: é and ŒœŸ have named entities, while € and the
    // emoji get numeric ones, the emoji as a single code point (&#128512;) rather than two
    // surrogate halves.
    THTMLDocument doc("Caf\u00e9 \u0152\u0153\u0178 \u20ac\U0001F600 <&>", hdLtr, "fr", "http://x/?a=1&b=2");
    doc.AddMetadata(std::make_unique<THTMLMetadata>("Generator", "", "g"));
    doc.BgColor = TColor(0);
    doc.LinkColor = TColor(0x00FF00);
    doc.Background = "back ground.jpg";
    // Add returns a pointer to the element it took, so children can then be added to it.
    auto *p = doc.Add(std::make_unique<THTMLParagraph>());
    auto *a = p->Add(std::make_unique<THTMLAnchor>("Next.html"));
    a->Add(std::make_unique<THTMLImage>("Next.GIF", iaNone, 0, 0, "Next Slide"));
    // Count and Item only see the body's top-level elements, not the metadata or anything nested.
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.Item(0), p);
    EXPECT_EQ(doc.HTML(),
              "<html>\r\n<head lang=\"fr\" dir=ltr>\r\n"
              "<title>Caf&eacute; &OElig;&oelig;&Yuml; &#8364;&#128512; &lt;&amp;&gt;</title>\r\n"
              "<base href=\"http://x/?a=1&amp;b=2\">\r\n"
              "<meta name=\"Generator\" content=\"g\">\r\n</head>\r\n"
              "<body background=\"back ground.jpg\" bgcolor=#000000 link=#00FF00>\r\n"
              "<p><a href=\"Next.html\"><img src=\"Next.GIF\" border=0 alt=\"Next Slide\"></a></p>\r\n"
              "</body>\r\n</html>");

    // The override replaces the whole body element, including its <body> tags, while the head is
    // still written.
    doc.BodyOverride = std::make_unique<THTMLComment>("body");
    EXPECT_TRUE(doc.HTML().endsWith("</head>\r\n<!--body--></html>"));
    doc.Clear();
    EXPECT_EQ(doc.Count(), 0);
}

TEST(IHTML4, RequiredAttributesAndNonProducers)
{
    // The lambda returns the message of the EHTMLError that HTML throws, or a marker when nothing
    // is thrown.
    const auto message = [](IHTMLProducer &element) {
        try {
            element.HTML();
        } catch (const EHTMLError &e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    };
    THTMLDocument untitled;
    THTMLMetadata nameless("", "", "c");
    THTMLMetadata empty("n", "", "");
    THTMLImage noSource("", iaNone, 0, 0, "alt");
    THTMLImage noAlt("a.jpg", iaNone, 0, 0, "");
    THTMLAnchor nowhere("");
    EXPECT_EQ(message(untitled), "Missing document title");
    EXPECT_EQ(message(nameless), "Missing meta data name or HTTP-equivalent");
    EXPECT_EQ(message(empty), "Missing meta data content");
    EXPECT_EQ(message(noSource), "Missing image source");
    EXPECT_EQ(message(noAlt), "Missing image alternate text");
    EXPECT_EQ(message(nowhere), "Missing anchor name and destination");

    THTMLParagraph p;
    try {
        // Adding a null throws, and the container stays empty.
        p.Add(static_cast<IHTMLProducer *>(nullptr));
        ADD_FAILURE() << "a null was added";
    } catch (const EHTMLError &e) {
        EXPECT_EQ(e.Message(), "Cannot add a non-HTML-producing object");
    }
    EXPECT_EQ(p.Count(), 0);

    // A container that does not own its children leaves them alone.
    THTMLLineBreak kept;
    {
        THTMLParagraph borrowing;
        // Because this paragraph does not own its children, kept is not destroyed when it goes out
        // of scope and still renders below.
        borrowing.OwnsChildren = false;
        borrowing.Add(&kept);
        EXPECT_EQ(borrowing.HTML(), "<p><br>\r\n</p>\r\n");
    }
    EXPECT_EQ(kept.HTML(), "<br>\r\n");
}

TEST(HTMLText, EscapesAndEncodes)
{
    // Single quotes are left as they are; only &, ", < and > are replaced.
    EXPECT_EQ(HTMLText::Escape("A & B \"q\" <t> 'a'"), "A &amp; B &quot;q&quot; &lt;t&gt; 'a'");
    // Characters up to 255 with a named entity use it, and U+0100 has none, so it is written
    // numerically as &#256;.
    EXPECT_EQ(HTMLText::Escape(QString::fromUtf8("\u00a0\u00ff\u00d7 \u0100")), "&nbsp;&yuml;&times; &#256;");
    // Tab, CR and LF are kept, while the other control characters, including DEL (127), are
    // dropped.
    EXPECT_EQ(HTMLText::Escape(QString("a\tb\r\nc") + QChar(1) + QChar(127) + "d"), "a\tb\r\ncd");
    // Markup and existing entities pass through untouched, and only non-ASCII characters are
    // encoded.
    EXPECT_EQ(HTMLText::AsciiMarkup("<b>Caf\u00e9</b> &amp;"), "<b>Caf&eacute;</b> &amp;");
    // Space, #, ? and % are encoded, while / _ - . ~ are kept, and é becomes its two UTF-8 bytes.
    EXPECT_EQ(HTMLText::PercentEncode("My Show #1?/a%b_c-d.e~\u00e9.html"),
              "My%20Show%20%231%3F/a%25b_c-d.e~%C3%A9.html");
}

TEST(HTMLStream, Tokenizer)
{
    TFakeClock clock;
    clock.SetNow(QDateTime(QDate(2031, 4, 5), QTime(6, 7, 8)));
    // The fixed clock makes every time tag expand to the same moment.
    const ClockOverride fixed(clock);
    // Tag names and keywords ignore letter case, and spaces are allowed after < and around =. In
    // the format, nn stands for minutes, and quoted text is copied as it is. "c" gives the same
    // text as the default. A space right after < is dropped, a tag left open at the end is still
    // expanded, and a tag with no handler expands to nothing.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"<#time format=yyyy>", "2031"},
        {"[< # TIME   Format = 'dd/mm \"at\" hh:nn:ss' >]", "[05/04 at 06:07:08]"},
        {"<#time>", "2031-04-05 06:07:08"},
        {"<#time format=\"c\">", "2031-04-05 06:07:08"},
        {"<#other a=1>", ""},
        {"a < b", "a <b"},
        {"a<b", "a<b"},
        {"<p>x</p>\r\n<  /p>", "<p>x</p>\r\n</p>"},
        {"1 <#time format=yyyy", "1 2031"},
        {"end <", "end <"},
        {"caf\u00e9 <#image src=x> z", "caf\u00e9  z"},
    };
    for (const auto &c : cases) EXPECT_EQ(Template(c.in), c.out) << c.in.toStdString();
}

TEST(HTMLStream, HandlerGetsNumbersNamesAndParameters)
{
    QStringList calls;
    const THTMLTagHandler handler = [&](THTMLStream &, int tag, const QString &name, const THTMLTagParams &params,
                                        QString &expansion) {
        // Each call is recorded as the tag number, the name as written, and the parameters joined
        // by a bar.
        calls << QStringLiteral("%1 %2 [%3]").arg(tag).arg(name, params.Items.join('|'));
        if (name == "Image") expansion = params.Value("src");
    };
    EXPECT_EQ(Template("<#LINK><#Image Src='a b.jpg'><#table><#imagemap><#Object><#embed><#x1_y=2 q>", handler),
              "a b.jpg");
    // The six known names get numbers 1 to 6 and any other name gets 0. Names keep their case,
    // while parameter names are upper-cased. In "x1_y=2 q" the name stops at =, which leaves a
    // parameter with an empty name ("=2"), and the bare q becomes "Q=Y".
    EXPECT_EQ(calls, QStringList({"1 LINK []", "2 Image [SRC=a b.jpg]", "3 table []", "4 imagemap []",
                                  "5 Object []", "6 embed []", "0 x1_y [=2|Q=Y]"}));
    // The handler's expansion wins over the clock.
    const THTMLTagHandler timeHandler = [](THTMLStream &, int, const QString &, const THTMLTagParams &,
                                           QString &expansion) { expansion = "then"; };
    // Even for time, the handler's expansion replaces the clock's.
    EXPECT_EQ(Template("<#time>", timeHandler), "then");
}

TEST(HTMLStream, Parameters)
{
    // A doubled quote does not escape a quote: 'it''s' gives Y=it and then a bare s. Empty quoted
    // values become a single space, while "last=" stays empty. Tabs and control characters also
    // separate parameters.
    const struct {
        QString text;
        QStringList items;
    } cases[] = {
        {"a=1 b = 2", {"A=1", "B=2"}},
        {"Name", {"NAME=Y"}},
        {"x=\"two words\" y='it''s'", {"X=two words", "Y=it", "S=Y"}},
        {"e=\"\" f=''", {"E= ", "F= "}},
        {"g= h\tI\x01j=k", {"G=h", "I=Y", "J=k"}},
        {"last=", {"LAST="}},
        {"", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseHTMLTagParams(c.text).Items, c.items) << c.text.toStdString();
    // Looking up a parameter ignores letter case, and a missing one gives an empty string.
    const THTMLTagParams p = ParseHTMLTagParams("Format=yyyy");
    EXPECT_EQ(p.Value("format"), "yyyy");
    EXPECT_TRUE(p.Has("FORMAT"));
    EXPECT_FALSE(p.Has("other"));
    EXPECT_EQ(p.Value("other"), "");
}

TEST(HTMLStream, IncludesNestAndStopAtTheirDepth)
{
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/inner.html", "[inner <#mark>]");
    TestEnv::WriteFile(dir + "/outer.html", "(outer <#^ inner.html>)");
    TestEnv::WriteFile(dir + "/self.html", "again <#^ self.html>");
    const THTMLTagHandler handler = [](THTMLStream &, int, const QString &name, const THTMLTagParams &,
                                       QString &expansion) {
        if (name == "mark") expansion = "M";
    };
    // A relative name comes from the include folder, an absolute one is
    // taken as it is; nested includes keep the handler.
    EXPECT_EQ(Template("x <#^ outer.html> y", handler, dir), "x (outer [inner M]) y");
    // An absolute path is used as it is, so the include folder "/nowhere" is never consulted.
    EXPECT_EQ(Template("<#^" + dir + "/inner.html>", handler, "/nowhere"), "[inner M]");

    try {
        // A template that includes itself would never end, so it is stopped with an EHTMLError
        // that names the file.
        Template("<#^ self.html>", {}, dir);
        ADD_FAILURE() << "a template that includes itself was rendered";
    } catch (const EHTMLError &e) {
        EXPECT_TRUE(e.Message().contains("self.html")) << e.Message().toStdString();
    }
    // Fifteen levels are fine.
    for (int i = 1; i < 15; ++i)
        TestEnv::WriteFile(dir + QString("/level%1.html").arg(i), QString("%1<#^ level%2.html>").arg(i).arg(i + 1).toUtf8());
    TestEnv::WriteFile(dir + "/level15.html", "15");
    EXPECT_EQ(Template("<#^ level1.html>", {}, dir), "123456789101112131415");

    EXPECT_THROW(Template("<#^ missing.html>", {}, dir), EFOpenError);
    // A folder fails to open just as a missing file does.
    EXPECT_THROW(Template("<#^ " + dir + ">", {}, dir), EFOpenError) << "a folder is not a template";
    EXPECT_THROW(Template("<#^ inner.html>"), EHTMLError) << "relative without a templates folder";
}

TEST(HTMLStream, IncludesThatMultiplyStopAtTheirBudget)
{
    // Each level includes the next one twice: 2^14 copies of 1 MiB.
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/big.html", QByteArray(1 << 20, 'x'));
    // m15 is reached by 2^14 = 16384 paths, so a full render would hold 16 GiB; this must fail
    // with EHTMLError instead.
    for (int i = 1; i < 15; ++i)
        TestEnv::WriteFile(dir + QString("/m%1.html").arg(i), QString("<#^ m%1.html><#^ m%1.html>").arg(i + 1).toUtf8());
    TestEnv::WriteFile(dir + "/m15.html", "<#^ big.html>");
    EXPECT_THROW(Template("<#^ m1.html>", {}, dir), EHTMLError);
}
