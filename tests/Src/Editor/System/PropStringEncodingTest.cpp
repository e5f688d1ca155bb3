#include "Src/Editor/System/PropStringEncoding.h"

#include <gtest/gtest.h>

namespace {
// A byte of a file name that is no text, as a name keeps it (NativeNames).
QString Byte(int byte) { return QString(QChar(char16_t(0xDC00 + byte))); }
}

TEST(PropStringEncoding, Encodes)
{
    struct Case {
        QString text;
        QString value;
    } cases[] = {
        {"abc", "\"abc\""},
        {"beach.jpg", "\"beach.jpg\""},
        {"a b", "\"\"a b\"\""},
        {"My Pictures\\a b.jpg", "\"\"My Pictures\\a b.jpg\"\""},
        {"a,b", "\"\"a,b\"\""},
        {"tab\there", "\"\"tab\there\"\""},
        {"say \"hi\"", "\"\"say \"\"hi\"\"\"\""},
        {"a\"b", "\"\"a\"\"b\"\""},
        {"", ""},
        // Two or more lines: every line quoted, no outer pair, joined by what
        // parted them: a comma for CR LF, a blank for LF, a tab for CR.
        {"ab\r\ncd", "\"ab\",\"cd\""},
        {"ab\ncd\ref", "\"ab\" \"cd\"\t\"ef\""},
        {"a b\r\n\r\nc\"d", "\"a b\",\"\",\"c\"\"d\""},
        {"new\nline.jpg", "\"new\" \"line.jpg\""},
        {"a\r\r\nb\n\rc", "\"a\"\t\"\",\"b\" \"\"\t\"c\""},
        // A final line break is a last, empty line.
        {"abc\r\n", "\"abc\",\"\""},
        {"abc\n", "\"abc\" \"\""},
        {"abc\r", "\"abc\"\t\"\""},
        // Starting and ending with two quotes would look like the outer pair to the reader.
        {"\r\n", "\"\",\"\" "},
        {"\n", "\"\" \"\" "},
        {"\r\nx\r\n\r\n", "\"\",\"x\",\"\",\"\" "},
        {"\"a\r\nb\"", "\"\"\"a\",\"b\"\"\" "},
        // A file name whose bytes are no text: those bytes and its percent
        // signs as escapes, behind one percent sign.
        {"caf" + Byte(0xE9) + ".jpg", "%\"caf%E9.jpg\""},
        {"50%" + Byte(0xE9) + " off.png", "%\"\"50%25%E9 off.png\"\""},
        {Byte(0xFF) + Byte(0x80) + "\nb", "%\"%FF%80\" \"b\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PropStringEncoding::Encode(c.text), c.value) << c.text.toStdString();
}

TEST(PropStringEncoding, Decodes)
{
    struct Case {
        QString value;
        QString text;
    } cases[] = {
        {"\"abc\"", "abc"},
        {"\"\"a b\"\"", "a b"},
        {"\"\"a, b\"\"", "a, b"},
        {"\"\"\"", "\""},
        {QString("\"\"a") + QChar(0) + " b\"\"", "a"},
        {"", ""},
        {"\"\"\"\"", ""},
        {"\"\"", ""},
        {"Hello world", "Hello world"},            // written by hand, without quotes
        {"My beach", "My beach"},
        {"\"ab,cd\"", "ab,cd"},                   // how the old writer stored two lines
        {"\"ab\",\"cd\"", "ab\r\ncd"},
        {"\"ab\", \"cd\"", "ab\r\ncd"},
        {"\"\"say \"\"hi\"\"\"\"", "say \"hi\""},
        {"\"unterminated", "unterminated"},
        {"\"ab\",", "ab\r\n"},                    // a trailing comma ends with an empty item
        {"\"a\"b", "a\r\nb"},                     // items need no comma between them
        {"\"\",\"x\",\"\" ", "\r\nx\r\n"},
        {QString("\"a") + QChar(0) + "b\"", "a"}, // a NUL ends the text
        // Between two quoted items one blank is LF and one tab CR; any other
        // gap, as every older file has, CR LF.
        {"\"new\" \"line.jpg\"", "new\nline.jpg"},
        {"\"a\"\t\"b\"", "a\rb"},
        {"\"a\"  \"b\"", "a\r\nb"},
        {"\"a\" \t\"b\"", "a\r\nb"},
        {"\"a\" ,\"b\"", "a\r\nb"},
        {"\"a\" b", "a\r\nb"},
        {"\"\" \"\" ", "\n"},
        {"%\"caf%E9.jpg\"", "caf" + Byte(0xE9) + ".jpg"},
        {"%\"%41%e9 100%\"", "%41" + Byte(0xE9) + " 100%"}, // an escape of no such byte stays
        {"%abc", "%abc"},                                   // written by hand
    };
    for (const auto &c : cases)
        EXPECT_EQ(PropStringEncoding::Decode(c.value), c.text) << c.value.toStdString();
}

// Every string reads back exactly, file names holding line breaks too, in a
// value of one line: the rest of the file stays as it is for any reader.
TEST(PropStringEncoding, EveryStringReadsBackExactly)
{
    const QString texts[] = {
        "plain", "two words", " leading and trailing ", "\"", "\"\"", "\"quoted\"", "a,b,c", ",", "x,", "\t",
        "ab\r\ncd", "ab\ncd", "line one\r\nline \"two\"\r\n, three", "\r\n\r\n", "\n\n\nx", "x\n\n\n",
        "\"\r\n\"", "\"a\"\r\n\"b\"", "caf\u00e9\r\n\u20ac 5", "/pics/new\nline.jpg", "/pics/new\rline.jpg",
        "/pics/new\r\nline.jpg", "/pics/name.jpg\n", "/pics/name.jpg\r\n", "/pics/name.jpg\r", "\n/pics/x.jpg",
        "\r", "\n", "\r\n", "\n\r", "a\t\nb", "a \rb", "a\n \"b\" \n", "\"a\" \"b\"", "\"a\"\t\"b\"",
        "caf" + Byte(0xE9) + ".jpg", "%E9" + Byte(0x80), "%\"a\"", "%" + Byte(0xFF) + "%25\r\n" + Byte(0xC3) + "\"",
    };
    for (const QString &text : texts) {
        const QString value = PropStringEncoding::Encode(text);
        EXPECT_FALSE(value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(u'\0')))
            << text.toStdString();
        EXPECT_EQ(PropStringEncoding::Decode(value), text) << text.toStdString();
    }
}

TEST(PropStringEncoding, SplitsLines)
{
    using L = QStringList;
    EXPECT_EQ(PropStringEncoding::SplitLines(""), L());
    EXPECT_EQ(PropStringEncoding::SplitLines("a"), L({"a"}));
    EXPECT_EQ(PropStringEncoding::SplitLines("a\r\n"), L({"a"}));
    EXPECT_EQ(PropStringEncoding::SplitLines("a\r\r\nb"), L({"a", "", "b"}));
    EXPECT_EQ(PropStringEncoding::SplitLines("\n"), L({""}));
}
