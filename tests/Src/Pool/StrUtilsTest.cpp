/*
 * Pins down the string helpers of quorixStrUtils with direct cases and small tables: reversing,
 * cutting at a character or dot, dropping characters from either end, replacing, file name parts,
 * separators, file URLs, scanning to a delimiter and bounds-checked character access. Each group
 * covers empty, zero, negative and out-of-range inputs as well as the usual case.
 */
#include "Src/Pool/quorixStrUtils.h"
#include "tests/support/FileUrl.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(StrUtils, TextFunctions)
{
    EXPECT_EQ(ReverseText("abc"), "cba");
    EXPECT_EQ(ReverseText(""), "");
    // The character between a and b takes two UTF-16 units in a QString; reversing unit by unit
    // would swap them, so the pair must stay in order.
    EXPECT_EQ(ReverseText(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QString::fromUtf8("b\xF0\x9F\x98\x80" "a"))
        << "a character outside the basic plane stays whole";
    EXPECT_EQ(ReverseText(QString(300, u'x') + "y"), "y" + QString(300, u'x')) << "no length limit";

    EXPECT_EQ(TextBeforeLastChar("a.b.c", u'.'), "a.b");
    EXPECT_EQ(TextBeforeLastChar("abc", u'.'), "abc");
    // A dot at the very start leaves nothing before it, which differs from the no-dot case above
    // that returns the whole text.
    EXPECT_EQ(TextBeforeLastChar(".abc", u'.'), "");

    EXPECT_EQ(CopyBeforeFirstDot("a.b.c"), "a");
    EXPECT_EQ(CopyBeforeFirstDot("abc"), "abc");

    EXPECT_EQ(DeleteLeadingChars("abcdef", 2), "cdef");
    // A count past the length empties the text; a count of zero or below leaves it as it is.
    EXPECT_EQ(DeleteLeadingChars("abc", 5), "");
    EXPECT_EQ(DeleteLeadingChars("abc", 0), "abc");
    EXPECT_EQ(DeleteLeadingChars("abc", -1), "abc");

    EXPECT_EQ(DropLastChars("abcdef", 2), "abcd");
    EXPECT_EQ(DropLastChars("abc", 5), "");
    EXPECT_EQ(DropLastChars("abc", -2), "abc");

    // Each of the three "a" becomes "aa" once, giving six; a rescan of the inserted text would
    // never end.
    EXPECT_EQ(ReplaceAllText("aaa", "a", "aa"), "aaaaaa") << "replaced text is not scanned again";
    EXPECT_EQ(ReplaceAllText("a...b...", "...", ""), "ab");
    // An empty search text matches nothing, so the text comes back unchanged.
    EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAllText("ABC abc", "abc", "x"), "ABC x") << "letter case matters";
}

TEST(StrUtils, FileNameParts)
{
    // noExt strips only the last extension and beforeDot cuts at the first dot of the name; dots
    // in folder names are ignored, a backslash also counts as a separator, and a path ending in a
    // separator has an empty name.
    const struct {
        const char *path, *noExt, *beforeDot;
    } cases[] = {
        {"/x/a.b.txt", "a.b", "a"},      {"C:\\x\\a.b.txt", "a.b", "a"}, {"a.txt", "a", "a"},
        {"/x/y/noext", "noext", "noext"}, {"/x/dir.d/file", "file", "file"}, {"/x/", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileNameNoExt(c.path), c.noExt);
        EXPECT_EQ(ExtractNameBeforeFirstDot(c.path), c.beforeDot);
    }
}

TEST(StrUtils, SeparatorFunctions)
{
    EXPECT_EQ(CollapseBackslashes("a\\\\b\\\\\\c"), "a\\b\\c");
    EXPECT_EQ(CollapseBackslashes("\\\\host\\share"), "\\host\\share") << "a leading pair too";
    EXPECT_EQ(CollapseBackslashes("/prog//Thumbnails"), "/prog/Thumbnails");
    EXPECT_EQ(CollapseBackslashes("a\\b"), "a\\b");

    EXPECT_EQ(RemoveTrailingBackslash("C:\\x\\"), "C:\\x");
    EXPECT_EQ(RemoveTrailingBackslash("/x/y/"), "/x/y");
    // Only one separator is taken from the end, so "//" leaves one "/".
    EXPECT_EQ(RemoveTrailingBackslash("/x/y//"), "/x/y/") << "one separator only";
    EXPECT_EQ(RemoveTrailingBackslash("/x"), "/x");
    EXPECT_EQ(RemoveTrailingBackslash("/"), "/") << "the root stays the root";
    EXPECT_EQ(RemoveTrailingBackslash(""), "");
}

TEST(StrUtils, FileNameToUrl)
{
    // A drive letter becomes "C|" and backslashes become slashes, while a POSIX path in the case
    // below gets its space and "#" percent-encoded.
    EXPECT_EQ(FileNameToUrl("C:\\Docs\\a.html"), "file:///C|/Docs/a.html");
    EXPECT_EQ(FileNameToUrl("C:\\a.html"), "file:///C|/a.html");
    EXPECT_EQ(FileNameToUrl("D:\\My Docs\\Sub\\index.html"), "file:///D|/My Docs/Sub/index.html");
    EXPECT_EQ(FileNameToUrl("/home/u/a b#1.html"), "file:///home/u/a%20b%231.html");
    EXPECT_EQ(FileNameToUrl("page.html"), TestEnv::FileUrl(QDir::currentPath() + "/page.html"));
}

TEST(StrUtils, ScanToDelimiter)
{
    // The scan returns the text from pos up to the delimiter and leaves pos on the delimiter: from
    // 0 it gives "ab" with pos 2, so the caller must step past the comma (pos = 3) to read "cd".
    const QString text = "ab,cd,";
    int pos = 0;
    EXPECT_EQ(ScanToDelimiter(u',', pos, text), "ab");
    EXPECT_EQ(pos, 2);
    pos = 3;
    EXPECT_EQ(ScanToDelimiter(u',', pos, text), "cd");
    EXPECT_EQ(pos, 5);
    pos = 6;
    EXPECT_EQ(ScanToDelimiter(u',', pos, text), "");
    EXPECT_EQ(pos, 6);
    pos = 0;
    EXPECT_EQ(ScanToDelimiter(u';', pos, text), text);
    EXPECT_EQ(pos, 6) << "left at the end";
    // Positions before the text or past its end give an empty result and leave pos untouched; 6,
    // the end itself, is accepted.
    for (int bad : {-1, 7}) {
        pos = bad;
        EXPECT_EQ(ScanToDelimiter(u',', pos, text), "");
        EXPECT_EQ(pos, bad);
    }
}

TEST(StrUtils, IndexFunctionsNeverReadOutside)
{
    const QString text = "abc";
    // Only indexes 0 to size minus one are valid; outside them CharAt gives a null QChar and
    // CharAtIs is false even when asked for that null character.
    const struct {
        int index;
        bool valid;
        QChar ch;
    } cases[] = {{-1, false, QChar()}, {0, true, u'a'}, {2, true, u'c'}, {3, false, QChar()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(IsValidIndex(c.index, text), c.valid);
        EXPECT_EQ(CharAt(c.index, text), c.ch);
        EXPECT_EQ(CharAtIs(c.ch, c.index, text), c.valid);
    }
    EXPECT_FALSE(CharAtIs(u'b', 0, text));
    EXPECT_FALSE(IsValidIndex(0, ""));
}

}
