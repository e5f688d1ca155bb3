// Element styles: the chain of lists, the ".styles" sections and the parent
// font of linked text objects.
#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

// Builds a style with the given owner, or with none. Every style it makes has the color 0x123456,
// which a save writes as 1193046.
TElementStyle *NewStyle(QObject *owner, TElementKind kind, const QString &font, int size, TFontStyles style = 0,
                        int wipe = 0)
{
    auto *s = new TElementStyle(owner);
    s->ElementKind = kind;
    s->FontName = font;
    s->FontColor = 0x123456;
    s->FontSize = size;
    s->FontStyle = style;
    s->WipeIdx = wipe;
    return s;
}

// Passes text through the ini parser so that the expected file is laid out the way the parser
// writes it, with CR LF line ends and blank lines between sections.
QString StylesText(const QByteArray &ini)
{
    TFastMemIniFile file(QString(), ini);
    return QString::fromUtf8(file.Text());
}

}

// GetStyle looks in the list itself and then in each parent in turn. Here the headline comes from
// two levels up, and the project's own footer hides the one in the defaults.
TEST(ElementStyles, GetStyleWalksTheChainAndFailsWhenNoListHasTheKind)
{
    TElementStyles defaults;
    defaults.SetStyle(ekHeadline, NewStyle(&defaults, ekHeadline, "Courier New", 40, fsBold, 1));
    defaults.SetStyle(ekFooter, NewStyle(&defaults, ekFooter, "Arial", 30, fsItalic));
    TElementStyles prefs;
    prefs.SetParentStyles(&defaults);
    TElementStyles project;
    project.SetParentStyles(&prefs);
    project.SetStyle(ekFooter, NewStyle(&project, ekFooter, "Verdana", 12));

    EXPECT_EQ(project.GetStyle(ekHeadline)->FontName, "Courier New");
    EXPECT_EQ(project.GetStyle(ekFooter)->FontName, "Verdana");
    // FindStyle asks only the list itself.
    EXPECT_EQ(project.FindStyle(ekHeadline), nullptr);
    EXPECT_EQ(prefs.GetStyle(ekFooter)->FontName, "Arial");

    // ekNone and ekMainText, which no list in the chain holds, fail with the same assertion
    // message.
    const QString kind0 = MessageOf<EAssertionFailed>([&] { project.GetStyle(ekNone); });
    EXPECT_EQ(kind0, "Assertion failure (Src\\Editor\\Entities\\Styles_QV, line 210)");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { project.GetStyle(ekMainText); }), kind0);
}

TEST(ElementStyles, AChainThatComesBackEndsTheLookup)
{
    // The lookup must stop when the chain returns to a list already asked. A kind held there is
    // still found, and a kind held nowhere ends in an exception rather than an endless walk.
    TElementStyles a;
    TElementStyles b;
    a.SetParentStyles(&b);
    b.SetParentStyles(&a);
    b.SetStyle(ekMainText, NewStyle(&b, ekMainText, "Times New Roman", 20));
    EXPECT_EQ(a.GetStyle(ekMainText)->FontName, "Times New Roman");
    EXPECT_NE(MessageOf<EAssertionFailed>([&] { a.GetStyle(ekFooter); }), "no exception");
}

TEST(ElementStyles, SetStyleReplacesFreesAndRemoves)
{
    TElementStyles list;
    // Guarded so the test can see when the list deletes the style.
    QPointer<TElementStyle> first = NewStyle(&list, ekHeadline, "A", 1);
    list.SetStyle(ekHeadline, first);
    // Setting the style already held keeps it.
    list.SetStyle(ekHeadline, first);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(list.FindStyle(ekHeadline), first.data());

    // Replacing deletes the style held before and makes the list the new style's parent. A style
    // made without an owner is therefore still freed with the list.
    TElementStyle *second = NewStyle(nullptr, ekHeadline, "B", 2);
    list.SetStyle(ekHeadline, second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second->parent(), &list);
    EXPECT_EQ(list.OwnStyles().size(), 1u);

    QPointer<TElementStyle> secondGuard = second;
    // Setting nullptr deletes the held style and drops its kind from OwnStyles.
    list.SetStyle(ekHeadline, nullptr);
    EXPECT_TRUE(secondGuard.isNull());
    EXPECT_TRUE(list.OwnStyles().empty());

    // The list frees its styles with itself.
    QPointer<TElementStyle> owned;
    {
        TElementStyles other;
        owned = NewStyle(&other, ekFooter, "C", 3);
        other.SetStyle(ekFooter, owned);
    }
    EXPECT_TRUE(owned.isNull());
}

TEST(ElementStyles, SaveWritesHeadlineMainTextFooterInOrderThenTheCount)
{
    TElementStyles list;
    // These are set footer first, yet the save writes the headline first: the save order is fixed
    // by kind, not by the order of SetStyle calls.
    list.SetStyle(ekFooter, NewStyle(&list, ekFooter, "Arial", 30, fsItalic | fsStrikeOut));
    list.SetStyle(ekHeadline, NewStyle(&list, ekHeadline, "Courier New", 40, fsBold | fsUnderline, 1));
    TFastMemIniFile ini(QString(), QByteArray("[.styles]\nCount=5\n[.styles.ElemStyle4]\nElementKind=2\n"));
    // Each font style flag is written as its own 0 or 1 key, and kinds are written as numbers:
    // headline 1, main text 2, footer 3.
    list.SaveToIni(ini, QStringLiteral("Project"), -1);

    // The prefix is not part of the section names; a fifth section of an
    // earlier save stays (and is not read back, beyond the count).
    EXPECT_EQ(QString::fromUtf8(ini.Text()),
              StylesText("[.styles]\nCount=2\n"
                         "[.styles.ElemStyle0]\nElementKind=1\nFont.Name=Courier New\nFont.Color=1193046\n"
                         "Font.Size=40\nFont.Style.Bold=1\nFont.Style.Italic=0\nFont.Style.Underline=1\n"
                         "Font.Style.Strikeout=0\nWipeIdx=1\n"
                         "[.styles.ElemStyle1]\nElementKind=3\nFont.Name=Arial\nFont.Color=1193046\n"
                         "Font.Size=30\nFont.Style.Bold=0\nFont.Style.Italic=1\nFont.Style.Underline=0\n"
                         "Font.Style.Strikeout=1\nWipeIdx=0\n"
                         "[.styles.ElemStyle4]\nElementKind=2\n"));

    TElementStyles back;
    // Loaded with an empty prefix, the same sections are read, since the prefix plays no part in
    // their names.
    back.LoadFromIni(ini, QString(), -1);
    ASSERT_EQ(back.OwnStyles().size(), 2u);
    const TElementStyle *headline = back.FindStyle(ekHeadline);
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->FontName, "Courier New");
    EXPECT_EQ(headline->FontColor, 0x123456);
    EXPECT_EQ(headline->FontSize, 40);
    EXPECT_EQ(headline->FontStyle, fsBold | fsUnderline);
    EXPECT_EQ(headline->WipeIdx, 1);
    EXPECT_EQ(back.FindStyle(ekFooter)->FontStyle, fsItalic | fsStrikeOut);
    // Only the kinds that were saved come back; main text was never set, so it stays absent.
    EXPECT_EQ(back.FindStyle(ekMainText), nullptr);
}

TEST(ElementStyles, LoadingReplacesByKindAndKeepsOtherOwnStyles)
{
    TElementStyles list;
    list.SetStyle(ekHeadline, NewStyle(&list, ekHeadline, "Kept", 9));
    list.SetStyle(ekMainText, NewStyle(&list, ekMainText, "Replaced", 9));
    // Two sections have the same kind, so the later one wins. The headline, absent from the file,
    // stays in the list.
    TFastMemIniFile ini(QString(), QByteArray("[.styles]\nCount=2\n"
                                              "[.styles.ElemStyle0]\nElementKind=2\nFont.Name=First\n"
                                              "[.styles.ElemStyle1]\nElementKind=2\nFont.Name=Second\nFont.Size=11\n"));
    list.LoadFromIni(ini, QString(), -1);
    EXPECT_EQ(list.OwnStyles().size(), 2u);
    EXPECT_EQ(list.FindStyle(ekHeadline)->FontName, "Kept");
    const TElementStyle *main = list.FindStyle(ekMainText);
    EXPECT_EQ(main->FontName, "Second");
    // Missing keys read -1, '' and false.
    EXPECT_EQ(main->FontSize, 11);
    EXPECT_EQ(main->FontColor, -1);
    EXPECT_EQ(main->WipeIdx, -1);
    EXPECT_EQ(main->FontStyle, 0u);
}

TEST(ElementStyles, CountsFromDamagedFilesReadOnlyTheSectionsThere)
{
    struct Case {
        const char *text;
        const char *mainFont; // nullptr: no main-text style
    };
    // A negative count, or one that is no number, reads nothing. A huge count reads only the
    // sections that exist, skipping gaps, and a section past the count is ignored.
    const Case cases[] = {
        {"", nullptr},                                                      // no ".styles"
        {"[.styles]\nCount=-7\n[.styles.ElemStyle0]\nElementKind=2\nFont.Name=X\n", nullptr},
        {"[.styles]\nCount=abc\n[.styles.ElemStyle0]\nElementKind=2\nFont.Name=X\n", nullptr},
        // A count in the billions, a gap and a section beyond the count.
        {"[.styles]\nCount=2147483647\n[.styles.ElemStyle3]\nElementKind=2\nFont.Name=Far\n", "Far"},
        {"[.styles]\nCount=1\n[.styles.ElemStyle1]\nElementKind=2\nFont.Name=Beyond\n", nullptr},
        // Only the writer's spelling of the number; any letter case of the name.
        {"[.styles]\nCount=9\n[.styles.ElemStyle01]\nElementKind=2\nFont.Name=Zero\n", nullptr},
        {"[.STYLES]\nCount=1\n[.Styles.elemstyle0]\nElementKind=2\nFont.Name=Case\n", "Case"},
        // The kind is a byte: 258 is main text, a missing kind none of the three.
        {"[.styles]\nCount=1\n[.styles.ElemStyle0]\nElementKind=258\nFont.Name=Odd\n", "Odd"},
        {"[.styles]\nCount=1\n[.styles.ElemStyle0]\nFont.Name=NoKind\n", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case uses a fresh list, so a style found can only come from that case's text.
        TElementStyles list;
        TFastMemIniFile ini(QString(), QByteArray(c.text));
        list.LoadFromIni(ini, QString(), -1);
        const TElementStyle *main = list.FindStyle(ekMainText);
        if (!c.mainFont) {
            EXPECT_EQ(main, nullptr);
        } else {
            ASSERT_TRUE(main) << "no main text";
            EXPECT_EQ(main->FontName, c.mainFont);
        }
    }
}

TEST(ElementStyles, FilesByNameUseTheEmptyBaseSection)
{
    // A list read or saved by file name uses index -1, the ".styles" base section. Its sections go
    // first in the file, and sections of other data are kept after them.
    const QString path = TestEnv::MakeTempDir() + "/PrefsElementStyles.DAT";
    TestEnv::WriteFile(path, "[Other]\nx=1\n");
    TElementStyles list;
    list.SetStyle(ekMainText, NewStyle(&list, ekMainText, "Times New Roman", 20));
    list.SaveToFile(path);
    const QByteArray text = TestEnv::ReadFile(path);
    EXPECT_TRUE(text.startsWith("[.styles]\r\nCount=1\r\n\r\n[.styles.ElemStyle0]\r\nElementKind=2\r\n")) << text.data();
    EXPECT_TRUE(text.endsWith("[Other]\r\nx=1\r\n\r\n"));

    TElementStyles back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.GetStyle(ekMainText)->FontName, "Times New Roman");
    EXPECT_EQ(back.GetSectionName(-1), ".styles");
    EXPECT_EQ(back.GetSectionName(3), "3.styles");
}

TEST(ElementStyles, AssignStyleCopiesTheSixFieldsAndAssignStylesChangesNothing)
{
    TElementStyles list;
    TElementStyle *source = NewStyle(&list, ekFooter, "Arial", 30, fsItalic, 7);
    TElementStyle copy;
    // Copies the kind, font name, color, size, style flags and wipe index.
    copy.AssignStyle(*source);
    EXPECT_EQ(copy.ElementKind, ekFooter);
    EXPECT_EQ(copy.FontName, "Arial");
    EXPECT_EQ(copy.FontColor, 0x123456);
    EXPECT_EQ(copy.FontSize, 30);
    EXPECT_EQ(copy.FontStyle, fsItalic);
    EXPECT_EQ(copy.WipeIdx, 7);

    list.SetStyle(ekFooter, source);
    TElementStyles other;
    other.SetStyle(ekHeadline, NewStyle(&other, ekHeadline, "Other", 1));
    // AssignStyles leaves the list as it was: the other list's headline is not added, and the
    // footer is still the same object.
    list.AssignStyles(other);
    EXPECT_EQ(list.FindStyle(ekHeadline), nullptr);
    EXPECT_EQ(list.FindStyle(ekFooter), source);
}

TEST(ElementStyles, ParentFontOfLinkedTextObjects)
{
    // Each of the three text kinds gets an Arial parent font of its own size: 30, 10 and 15.
    const std::pair<int, int> sizes[] = {{ekHeadline, 30}, {ekMainText, 10}, {ekFooter, 15}};
    for (auto [kind, size] : sizes) {
        const std::unique_ptr<TFont> font = GetElementParentFontStyle(kind);
        EXPECT_EQ(font->Name(), "Arial");
        EXPECT_EQ(font->Size(), size);
    }
    // Any other kind, whether below, above or negative, raises an EProgError whose text carries
    // the message code and the function's name.
    for (int kind : {0, 4, -1}) {
        const QString text = MessageOf<EProgError>([&] { GetElementParentFontStyle(kind); });
        EXPECT_TRUE(text.contains("Message: A34547681")) << text.toStdString();
        EXPECT_TRUE(text.contains("GetElementParentFontStyle")) << text.toStdString();
    }
}
