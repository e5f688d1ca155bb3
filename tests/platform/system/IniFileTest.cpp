/*
 * Tests TIniFile's reading rules by writing small files and comparing what comes back. The first
 * test covers lookups: names match without regard to case or surrounding blanks, only the first
 * section and the first key of a name count, and one pair of matching quotes is taken off a value.
 * The second test covers ParseInteger's decimal and `$`-hex forms and their 32-bit range, then
 * ReadBool and ReadInteger on a file.
 */
#include "platform/system/IniFile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, ProfileLookupRules)
{
    // Line ends are mixed on purpose: CR LF, lone LF, and lone CR in the `[Other]` lines. The last
    // line has no end at all, so each form must still split lines.
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/Config.dat",
                                            "top=ignored\r\n"
                                            "; a comment\r\n"
                                            "  [ Dirs ]  trailing\r\n"
                                            "  Doc =  \"My Docs\"  \r\n"
                                            "Single='x y'\n"
                                            "Mixed=\"x'\n"
                                            "Inner=a \"b\" c\n"
                                            "Quote=\"\n"
                                            "Empty=\n"
                                            "EmptyQuotes=\"\"\n"
                                            "Doc=second\n"
                                            "NoEquals\n"
                                            ";Commented=1\n"
                                            "[Other]\r"
                                            "Key=other\r"
                                            "[DIRS]\n"
                                            "OnlyHere=1\n"
                                            "[Last]\n"
                                            "Caf=caf\xe9\n"
                                            "Eq=a=b");
    const TIniFile ini(file);
    // Each row gives section, key and expected text. "(def)" marks a lookup that must fall back to
    // the default, which keeps a missing key apart from an empty value.
    const struct {
        const char *section, *key, *expected;
    } cases[] = {
        {"Dirs", "Doc", "My Docs"},     {"dirs", "DOC", "My Docs"},  {" Dirs ", " Doc ", "My Docs"},
        {"Dirs", "Single", "x y"},      {"Dirs", "Mixed", "\"x'"},   {"Dirs", "Inner", "a \"b\" c"},
        {"Dirs", "Quote", "\""},        {"Dirs", "Empty", ""},       {"Dirs", "EmptyQuotes", ""},
        {"Dirs", "NoEquals", "(def)"},  {"Dirs", "Commented", "(def)"}, {"Dirs", "Key", "(def)"},
        {"Other", "Key", "other"},      {"", "top", "(def)"},
        // Only the first section of a name is searched.
        {"Dirs", "OnlyHere", "(def)"},
        {"Last", "Eq", "a=b"},          {"Missing", "Doc", "(def)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "(def)"), c.expected) << c.section << "/" << c.key;
    // The file holds one byte above 127. It must come back read as Windows-1252, compared here
    // with that text's UTF-8 form.
    EXPECT_EQ(ini.ReadString("Last", "Caf", ""), QString::fromUtf8("caf\xc3\xa9")) << "Windows-1252 text";
    // A file that does not exist gives the default rather than an error.
    EXPECT_EQ(TIniFile(file + ".missing").ReadString("Dirs", "Doc", "(def)"), "(def)");
}

TEST(IniFile, IntegersAndBooleans)
{
    // Hex takes a `$` with the sign before it, as in `-$10` giving -16. `$FFFFFFFF` wraps to -1 as
    // 32 bits, but one more digit is refused. Decimals must fit int exactly. Outer blanks are
    // allowed, but a blank inside the number, `0x` or trailing letters all fail.
    const struct {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"12", true, 12},           {"-7", true, -7},        {"+3", true, 3},
        {" 5 ", true, 5},           {"$1F", true, 31},       {"$1f", true, 31},
        {"-$10", true, -16},        {"$FFFFFFFF", true, -1}, {"$100000000", false, 0},
        {"2147483647", true, 2147483647}, {"2147483648", false, 0},
        {"-2147483648", true, INT32_MIN}, {"-2147483649", false, 0},
        {"0x1F", false, 0},         {"", false, 0},          {"$", false, 0},
        {"-", false, 0},            {"12abc", false, 0},     {"1 2", false, 0},
    };
    for (const auto &c : cases) {
        int v = 0;
        EXPECT_EQ(TIniFile::ParseInteger(c.text, v), c.ok) << c.text;
        // The value is checked only on success; what a failed parse leaves in `v` is not tested.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/a.ini", "[S]\nOn=2\nOff=0\nBad=yes\nNum=\"42\"\n");
    const TIniFile ini(file);
    // Any nonzero number is true (2 here). "yes" does not parse, so ReadBool returns whichever
    // default it is given, as the two reads of Bad show.
    EXPECT_TRUE(ini.ReadBool("S", "On", false));
    EXPECT_FALSE(ini.ReadBool("S", "Off", true));
    EXPECT_TRUE(ini.ReadBool("S", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("S", "Bad", false));
    EXPECT_EQ(ini.ReadInteger("S", "Num", 0), 42) << "quotes go before the number is read";
    EXPECT_EQ(ini.ReadInteger("S", "Missing", -3), -3);
}

}
