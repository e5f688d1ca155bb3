// Filter expressions: parsing, evaluation per record, and their errors.
#include "kits/controls/vrnFilter.h"
#include "tests/kits/controls/MemTableFixture.h"

#include <gtest/gtest.h>

namespace {

// Name (string), Size (integer, null in the third row), Price (float), Day (date).
std::unique_ptr<TvrnMemTable> Fruit()
{
    // Every filter case below runs on these three rows. Size and Day are null in the third row and
    // Size is negative in the second, which feeds the null and sign cases.
    auto t = std::make_unique<TvrnMemTable>();
    t->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("Size"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("Price"), ftFloat);
    t->FieldDefs().Add(QStringLiteral("Day"), ftDate);
    // A name with a blank has to be written in brackets in a filter, as the [Long Name] case does.
    t->FieldDefs().Add(QStringLiteral("Long Name"), ftString, 20);
    t->Open();
    // The date is given as text and goes into the date field, which the Day comparisons depend on.
    t->AppendRecord({TVariant("Apple"), TVariant(3), TVariant(1.5), TVariant("2020-01-02"), TVariant("x")});
    t->AppendRecord({TVariant("apple"), TVariant(-2), TVariant(2.0), TVariant("2021-06-30")});
    t->AppendRecord({TVariant("Banana"), TVariant(), TVariant(0.5), TVariant()});
    return t;
}

// Switches the filter off, sets the options and text, then switches it on, so no earlier state
// carries over. It returns the Name of each row the filter lets through, in record order.
QStringList Names(TvrnMemTable &t, const QString &filter, TFilterOptions options = 0)
{
    t.SetFiltered(false);
    t.SetFilterOptions(options);
    t.SetFilterText(filter);
    t.SetFiltered(true);
    return Column(t, QStringLiteral("Name"));
}

// Each case filters the same three rows from scratch. The comments on the cases give the null
// rules: a comparison with null is false, never null, so NOT and OR act on false.
TEST(FilterExpressions, Table)
{
    auto t = Fruit();
    struct Case {
        const char *filter;
        TFilterOptions options;
        QStringList names;
    } cases[] = {
        {"Size = 3", 0, {"Apple"}},
        {"Size <> 3", 0, {"apple"}},                       // a null comparison is false
        {"Size = 3 OR Size > 100", 0, {"Apple"}},
        {"Size > 100 OR Name = 'Banana'", 0, {"Banana"}},
        {"Size OR 1 = 1", 0, {"Apple", "apple"}},         // null OR true is false for Banana
        {"Size < 0 OR 1 = 1", 0, {"Apple", "apple", "Banana"}}, // the null comparison is false, not null
        {"NOT (Size > 100)", 0, {"Apple", "apple", "Banana"}},  // NOT false is true
        {"NOT Size", 0, {}},                                    // NOT null is false; NOT 3 and NOT -2 too
        {"Name LIKE 'A*'", 0, {"Apple", "apple"}},
        {"Name LIKE '?anan[a-c]'", 0, {"Banana"}},
        {"Name = 'apple'", foCaseInsensitive, {"Apple", "apple"}},
        {"Name = 'apple'", 0, {"apple"}},
        {"Name = 'Ap*'", 0, {"Apple"}},                    // partial compare of 'x*'
        {"Name = 'Ap*'", foNoPartialCompare, {}},
        {"[Long Name] = 'x'", 0, {"Apple"}},
        {"Size IS NULL", 0, {"Banana"}},
        {"Size IS NOT NULL AND Price * 2 >= 3", 0, {"Apple", "apple"}},
        {"Size IN (1, 2, 3)", 0, {"Apple"}},
        {"Size NOT IN (3)", 0, {"apple", "Banana"}},
        {"(Size + 1) / 2 = 2 AND Size % 2 = 1", 0, {"Apple"}},
        {"-Size = 2", 0, {"apple"}},
        {"Size = -2", 0, {"apple"}},
        {"Day > '2020-12-31'", 0, {"apple"}},             // constants take their field's type
        {"Day = '2020-01-02 10:30'", 0, {"Apple"}},       // a time without seconds (a date field keeps the day)
        {"Day > '2.1.2020 10:30'", 0, {"apple"}},
        {"YEAR(Day) = 2020 OR MONTH(Day) = 6", 0, {"Apple", "apple"}},
        {"UPPER(Name) = 'APPLE'", 0, {"Apple", "apple"}},
        {"SUBSTRING(Name, 2) = 'pple'", 0, {"Apple", "apple"}},
        {"SUBSTRING(Name, 2, 2) = 'an'", 0, {"Banana"}},
        {"TRIM('  Apple ') = Name", 0, {"Apple"}},
        {"DATE('30.06.2021', 'dd.mm.yyyy') = Day", 0, {"apple"}},
        {"   ", 0, {"Apple", "apple", "Banana"}},         // a blank filter keeps everything
    };
    for (const Case &c : cases)
        EXPECT_EQ(Names(*t, QString::fromLatin1(c.filter), c.options), c.names) << c.filter;
}

TEST(FilterExpressions, FunctionsAndLists)
{
    auto t = Fruit();
    // A tree built from text with no field in it is evaluated on its own, with no record filtered.
    TvrnFilterTree sub(t.get(), QStringLiteral("SUBSTRING('abcdef', 2)"), 0);
    EXPECT_EQ(sub.Evaluate().AsString(), QStringLiteral("bcdef"));
    QString list;
    // The list holds 3, 13, 23 and so on up to 1993, so of the sizes only Apple's 3 is in it.
    for (int i = 0; i < 200; ++i) list += (i ? QStringLiteral(", ") : QString()) + QString::number(i * 10 + 3);
    EXPECT_EQ(Names(*t, QStringLiteral("Size IN (%1)").arg(list)), QStringList{"Apple"}) << "200 values";
    // Of the prices 1.5, 2.0 and 0.5, only 2.0 matches, through the 2 added after the 200 values.
    EXPECT_EQ(Names(*t, QStringLiteral("Price IN (%1, 2)").arg(list)), QStringList{"apple"});
}

TEST(FilterExpressions, Errors)
{
    auto t = Fruit();
    EXPECT_EQ(MessageOf<EMemTableFilterError>([&] { Names(*t, QStringLiteral("FOO(Name) = 1")); }),
              QStringLiteral("Invalid function name FOO"));
    t->SetFiltered(false);
    // Dividing by zero with / reports a floating point error, while % by zero below reports plain
    // division by zero.
    EXPECT_EQ(MessageOf<EMemTableFilterError>([&] { Names(*t, QStringLiteral("Size / 0 > 1")); }),
              QStringLiteral("Floating point division by zero"));
    t->SetFiltered(false);
    EXPECT_EQ(MessageOf<EMemTableFilterError>([&] { Names(*t, QStringLiteral("Size % 0 = 1")); }),
              QStringLiteral("Division by zero"));
    t->SetFiltered(false);
    // A field name that is not in the table raises EDatabaseError, not the filter's own error
    // type.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { Names(*t, QStringLiteral("Nope = 1")); }),
              QStringLiteral("Field 'Nope' not found"));
    for (const char *bad : {"Size =", "(Size = 1", "Name = 'open", "Size = 1 1", "Size @ 1", "Size IS 3"}) {
        t->SetFiltered(false);
        EXPECT_THROW(Names(*t, QString::fromLatin1(bad)), EDatabaseError) << bad;
    }
    t->SetFiltered(false);
    // 300 brackets deep, around an otherwise valid 1=1, raises EDatabaseError rather than being
    // evaluated.
    EXPECT_THROW(Names(*t, QString(300, QLatin1Char('(')) + QStringLiteral("1=1") + QString(300, QLatin1Char(')'))),
                 EDatabaseError);

    // Trees made by hand reach the operators the parser never produces.
    auto node = [](int cls, int op) {
        // Builds a bare node with just a class and an operator, so pairs the parser never makes
        // can be put together.
        auto n = std::make_unique<TvrnFilterNode>();
        n->NodeClass = cls;
        n->Operator = op;
        return n;
    };
    auto constant = [&](int type, const TVariant &v) {
        auto n = node(nkConst, opConst);
        n->ConstType = type;
        n->ConstValue = v;
        return n;
    };
    struct Case {
        int cls, op, constType;
        QString text;
    } cases[] = {{nkBinary, opNot, 3, QStringLiteral("Operator not supported (9).")},
                 {nkCompare, opGT, 1, QStringLiteral("Operator not supported (5).")},
                 {nkField, opConst, 3, QStringLiteral("Unknown operator (14)")},
                 {nkBinary, opEQ, 99, QStringLiteral("Unknown fieldtype (99)")}};
    for (const Case &c : cases) {
        // Each root is named Size and gets two constant children of the case's ConstType. Type 99
        // in the last case is not a field type, and it is the only thing the last case gets wrong.
        auto root = node(c.cls, c.op);
        root->Name = QStringLiteral("Size");
        root->Left = constant(c.constType, TVariant(1));
        root->Right = constant(c.constType, TVariant(1));
        // The tree takes ownership of the root, so nothing is built from text here.
        TvrnFilterTree tree(std::move(root), t.get());
        EXPECT_EQ(MessageOf<EMemTableFilterError>([&] { tree.Evaluate(); }), c.text);
    }
}

TEST(FilterExpressions, FilteredTableBehaves)
{
    auto t = Fruit();
    t->SetFilterText(QStringLiteral("Name LIKE 'a*'"));
    // Setting the text leaves every row visible until Filtered is switched on.
    EXPECT_EQ(t->RecordCount(), 3) << "the text alone filters nothing";
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 2);
    // The filtered table no longer reports itself as sequenced.
    EXPECT_FALSE(t->IsSequenced());
    EXPECT_FALSE(t->Locate(QStringLiteral("Name"), TVariant("Banana"), 0)) << "locate respects the filter";
    // The handler and the text both have to accept a row: of the rows that match the mask 'a*',
    // only Apple has Size above 0, which leaves one row.
    t->OnFilterRecord = [](TDataSet &ds, bool &accept) { accept = ds.FieldByName(QStringLiteral("Size"))->AsInteger() > 0; };
    t->First();
    EXPECT_EQ(t->RecordCount(), 1);
    t->OnFilterRecord = nullptr;
    t->SetFilterText(QStringLiteral("Name = 'apple'"));
    EXPECT_EQ(t->RecordCount(), 1);
    // Changing the options filters the rows again at once, without switching the filter off and
    // on.
    t->SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(t->RecordCount(), 2) << "new options apply to the filter at once";
    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 3);
    // FindFirst and FindNext use the filter even when it is off.
    t->SetFilterText(QStringLiteral("Name LIKE 'a*'"));
    t->OnFilterRecord = [](TDataSet &ds, bool &accept) { accept = ds.FieldByName(QStringLiteral("Size"))->AsInteger() > 0; };
    EXPECT_TRUE(t->FindFirst());
    EXPECT_EQ(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Apple"));
    EXPECT_FALSE(t->FindNext());
    EXPECT_EQ(t->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Apple"));
}

// Masks use * for any run, ? for one character, [a-c] for a range and [!a] for its complement. The
// cases match regardless of case. The last case has many stars and no final c, and it must give
// false.
TEST(FilterExpressions, MaskMatching)
{
    struct Case {
        const char *text, *mask;
        bool match;
    } cases[] = {{"Apple", "a*", true}, {"Apple", "*PLE", true}, {"Apple", "A?ple", true}, {"Apple", "A?le", false},
                 {"", "*", true},       {"abc", "[!a]bc", false}, {"xbc", "[!a]bc", true}, {"aaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false}};
    for (const Case &c : cases)
        EXPECT_EQ(MatchesMask(QString::fromLatin1(c.text), QString::fromLatin1(c.mask)), c.match) << c.text << " " << c.mask;
}

} // namespace
