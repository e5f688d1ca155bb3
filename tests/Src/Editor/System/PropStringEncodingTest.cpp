#include "Src/Editor/System/PropStringEncoding.h"

#include <gtest/gtest.h>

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
        {"\r\n", "\"\"\"\""},      // one empty line
        {"abc\r\n", "\"abc\""},    // a final line end adds no line
        // Two or more lines: every line quoted, no outer pair.
        {"ab\r\ncd", "\"ab\",\"cd\""},
        {"ab\ncd\ref", "\"ab\",\"cd\",\"ef\""},
        {"a b\r\n\r\nc\"d", "\"a b\",\"\",\"c\"\"d\""},
        // Starting and ending with two quotes would look like the outer pair to the reader.
        {"\r\nx\r\n\r\n", "\"\",\"x\",\"\" "},
        {"\"a\r\nb\"", "\"\"\"a\",\"b\"\"\" "},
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(PropStringEncoding::Decode(c.value), c.text) << c.value.toStdString();
}

TEST(PropStringEncoding, EveryStringReadsBackAsItsLines)
{
    const QString texts[] = {
        "plain", "two words", " leading and trailing ", "\"", "\"\"", "\"quoted\"", "a,b,c", ",", "x,", "\t",
        "ab\r\ncd", "ab\ncd", "line one\r\nline \"two\"\r\n, three", "\r\n\r\n", "\n\n\nx", "x\n\n\n",
        "\"\r\n\"", "\"a\"\r\n\"b\"", "caf\u00e9\r\n\u20ac 5",
    };
    for (const QString &text : texts) {
        const QString back = PropStringEncoding::Decode(PropStringEncoding::Encode(text));
        EXPECT_EQ(back, PropStringEncoding::SplitLines(text).join("\r\n")) << text.toStdString();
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
