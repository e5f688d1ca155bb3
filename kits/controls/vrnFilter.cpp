/*
 * Turns a filter text into a tree of TvrnFilterNode and evaluates that tree against a
 * TvrnCustomMemTable's fields. A lexer hands out one token at a time to a recursive-descent
 * parser, which builds nodes from loosest to tightest binding: OR, AND, NOT, comparisons, + and -,
 * * / MOD, unary signs, then primaries. As it builds, the parser converts constants that stand
 * next to a field to that field's type. TvrnFilterTree parses in its constructor and keeps the
 * root. Evaluate walks the tree recursively and reads each field's Value() by name at that moment.
 * Depth limits in both parser and evaluator turn very deep input into an exception rather than
 * exhausting the stack.
 */
#include "kits/controls/vrnFilter.h"

#include "kits/controls/vrnMemTable.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

// Tears the tree down with an explicit stack, so a left-deep chain of thousands of OR nodes does
// not recurse once per node. Each popped node has its children moved out before it is destroyed at
// the end of the iteration. Its own destructor then finds Left and Right empty and stops.
TvrnFilterNode::~TvrnFilterNode()
{
    std::vector<std::unique_ptr<TvrnFilterNode>> pending;
    if (Left) pending.push_back(std::move(Left));
    if (Right) pending.push_back(std::move(Right));
    while (!pending.empty()) {
        std::unique_ptr<TvrnFilterNode> n = std::move(pending.back());
        pending.pop_back();
        if (n->Left) pending.push_back(std::move(n->Left));
        if (n->Right) pending.push_back(std::move(n->Right));
    }
}

namespace {
constexpr int MaxDepth = 200;      // parser recursion deeper than this is refused, never a stack overflow
constexpr int MaxEvalDepth = 4000; // the same for evaluating long chains of operators

// Parse failures are thrown as the plain database error, not as EMemTableFilterError.
[[noreturn]] void ParseError(const QString &what) { throw EDatabaseError(what); }

// Substitutes arg into the %1 slot of a vrnText message.
[[noreturn]] void FilterError(const char *text, const QString &arg)
{
    throw EMemTableFilterError(QString::fromLatin1(text).arg(arg));
}

// ---------------------------------------------------------------- tokens

enum TokKind { tkEnd, tkName, tkString, tkNumber, tkSymbol };

// pos is the 0-based index of the token's first character after whitespace, and messages show pos
// + 1. bracketed marks names written in [..] or "..". Such names are never treated as keywords,
// literals or function calls.
struct Token {
    TokKind kind = tkEnd;
    QString text;
    bool bracketed = false;
    int pos = 0;
};

class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Consumes exactly one token per call and returns a tkEnd token once only whitespace remains.
    Token Next()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace()) ++m_i;
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size()) return t;
        const QChar c = m_s[m_i];
        // Single quotes make a string literal, while double quotes make a bracketed name. A
        // doubled quote inside is an escaped quote: 'it''s' yields it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            ++m_i;
            QString out;
            for (;;) {
                if (m_i >= m_s.size()) ParseError(QStringLiteral("Unterminated string in filter at %1").arg(t.pos + 1));
                if (m_s[m_i] == quote) {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == quote) {
                        out += quote;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                out += m_s[m_i++];
            }
            t.kind = quote == QLatin1Char('\'') ? tkString : tkName;
            t.text = out;
            t.bracketed = quote == QLatin1Char('"');
            return t;
        }
        // The name runs to the first ] with no escape, so a bracketed name cannot contain ].
        // Writing [] gives an empty name.
        if (c == QLatin1Char('[')) {
            const int end = m_s.indexOf(QLatin1Char(']'), m_i + 1);
            if (end < 0) ParseError(QStringLiteral("Missing ] in filter at %1").arg(t.pos + 1));
            t.kind = tkName;
            t.text = m_s.mid(m_i + 1, end - m_i - 1);
            t.bracketed = true;
            m_i = end + 1;
            return t;
        }
        // A number starts with a digit, or with a dot followed by a digit. Digits and dots are
        // taken together, so "1.2.3" becomes one token that later fails conversion in Primary.
        if (c.isDigit() || (c == QLatin1Char('.') && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.'))) ++m_i;
            // The exponent is consumed only when a digit follows it. "1e5" is one token, but "1e"
            // lexes as the number 1 followed by the name e.
            if (m_i < m_s.size() && (m_s[m_i] == QLatin1Char('e') || m_s[m_i] == QLatin1Char('E'))) {
                int j = m_i + 1;
                if (j < m_s.size() && (m_s[j] == QLatin1Char('+') || m_s[j] == QLatin1Char('-'))) ++j;
                if (j < m_s.size() && m_s[j].isDigit()) {
                    m_i = j;
                    while (m_i < m_s.size() && m_s[m_i].isDigit()) ++m_i;
                }
            }
            t.kind = tkNumber;
            t.text = m_s.mid(start, m_i - start);
            return t;
        }
        // Dots are allowed after the first character, so a dotted name lexes as a single name
        // token.
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_') ||
                                        m_s[m_i] == QLatin1Char('.')))
                ++m_i;
            t.kind = tkName;
            t.text = m_s.mid(start, m_i - start);
            return t;
        }
        // Two-character operators are tried before single characters; otherwise "<=" would split
        // into "<" and "=".
        static const char *twoChar[] = {"<>", "<=", ">=", "!="};
        for (const char *op : twoChar)
            if (m_s.mid(m_i, 2) == QLatin1String(op)) {
                m_i += 2;
                t.kind = tkSymbol;
                t.text = QString::fromLatin1(op);
                return t;
            }
        if (QStringLiteral("=<>()+-*/,%").contains(c)) {
            ++m_i;
            t.kind = tkSymbol;
            t.text = c;
            return t;
        }
        // ParseError never returns, so no token is returned on this path.
        ParseError(QStringLiteral("Invalid character '%1' in filter at %2").arg(c).arg(t.pos + 1));
    }

private:
    // Only a reference is kept, so the lexer must not outlive the text it was given. The Parser
    // lives only inside TvrnFilterTree's constructor, where the text is still alive.
    const QString &m_s;
    int m_i = 0;
};

// ---------------------------------------------------------------- parser

using NodeP = std::unique_ptr<TvrnFilterNode>;

NodeP MakeNode(int cls, int op, NodeP left = nullptr, NodeP right = nullptr)
{
    auto n = std::make_unique<TvrnFilterNode>();
    n->NodeClass = cls;
    n->Operator = op;
    n->Left = std::move(left);
    n->Right = std::move(right);
    return n;
}

// Keeps one token of lookahead in m_tok. The constructor primes it, so every parsing method starts
// with the current token already read.
class Parser {
public:
    Parser(TvrnCustomMemTable *table, const QString &text, unsigned options)
        : m_table(table), m_lex(text), m_options(options)
    {
        Advance();
    }

    // The whole text must be consumed. For example, "a = 1 )" parses a = 1 and then fails on the
    // leftover ")".
    NodeP ParseAll()
    {
        NodeP n = Or(0);
        if (m_tok.kind != tkEnd) ParseError(QStringLiteral("Unexpected '%1' in filter at %2").arg(m_tok.text).arg(m_tok.pos + 1));
        return n;
    }

private:
    void Advance() { m_tok = m_lex.Next(); }
    // Keywords match case-insensitively and only as unbracketed names, so [AND] or "Or" is read as
    // a field.
    bool IsWord(const char *w) const
    {
        return m_tok.kind == tkName && !m_tok.bracketed && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool IsSym(const char *s) const { return m_tok.kind == tkSymbol && m_tok.text == QLatin1String(s); }
    void Expect(const char *s)
    {
        if (!IsSym(s)) ParseError(QStringLiteral("'%1' expected in filter at %2").arg(QLatin1String(s)).arg(m_tok.pos + 1));
        Advance();
    }
    // d grows by one per grammar level. A parenthesised subexpression passes through eight levels,
    // Or through Primary and back to Or. Around an atom, 24 nested parentheses therefore still
    // parse, and 25 fail.
    void Depth(int d)
    {
        if (d > MaxDepth) ParseError(QStringLiteral("Filter expression is nested too deeply"));
    }

    // OR chains are built in a loop, making a OR b OR c into ((a OR b) OR c). A long chain thus
    // costs no parser depth, but it does add evaluation depth, one per node.
    NodeP Or(int d)
    {
        Depth(d);
        NodeP l = And(d + 1);
        while (IsWord("OR")) {
            Advance();
            l = MakeNode(nkBinary, opOr, std::move(l), And(d + 1));
        }
        return l;
    }
    NodeP And(int d)
    {
        Depth(d);
        NodeP l = Not(d + 1);
        while (IsWord("AND")) {
            Advance();
            l = MakeNode(nkBinary, opAnd, std::move(l), Not(d + 1));
        }
        return l;
    }
    // NOT binds looser than comparisons: NOT a = 1 parses as NOT (a = 1). Each repeated NOT costs
    // one depth level.
    NodeP Not(int d)
    {
        Depth(d);
        if (IsWord("NOT")) {
            Advance();
            return MakeNode(nkUnary, opNot, Not(d + 1));
        }
        return Comparison(d + 1);
    }
    // At most one comparison operator is taken per level. "a = 1 = 2" leaves "= 2" unread, and
    // ParseAll rejects it.
    NodeP Comparison(int d)
    {
        Depth(d);
        NodeP l = Additive(d + 1);
        static const struct {
            const char *sym;
            int op;
        } ops[] = {{"=", opEQ}, {"<>", opNE}, {"!=", opNE}, {"<", opLT}, {">", opGT}, {"<=", opLE}, {">=", opGE}};
        for (const auto &o : ops)
            if (IsSym(o.sym)) {
                Advance();
                return MakeComparison(o.op, std::move(l), Additive(d + 1));
            }
        // IS NULL and IS NOT NULL become unary blank tests on the left operand.
        if (IsWord("IS")) {
            Advance();
            bool negate = false;
            if (IsWord("NOT")) {
                negate = true;
                Advance();
            }
            if (!IsWord("NULL")) ParseError(QStringLiteral("NULL expected in filter at %1").arg(m_tok.pos + 1));
            Advance();
            return MakeNode(nkUnary, negate ? opIsNotBlank : opIsBlank, std::move(l));
        }
        // A NOT after the operand is accepted only before LIKE or IN. "a NOT LIKE 'x%'" becomes
        // NOT (a LIKE 'x%').
        bool negate = false;
        if (IsWord("NOT")) {
            negate = true;
            Advance();
            if (!IsWord("LIKE") && !IsWord("IN"))
                ParseError(QStringLiteral("LIKE or IN expected in filter at %1").arg(m_tok.pos + 1));
        }
        NodeP result;
        if (IsWord("LIKE")) {
            Advance();
            result = MakeNode(nkBinary, opLike, std::move(l), Additive(d + 1));
        } else if (IsWord("IN")) {
            Advance();
            Expect("(");
            NodeP list = List(d + 1);
            Expect(")");
            TypeConstants(l.get(), list.get());
            result = MakeNode(nkBinary, opIn, std::move(l), std::move(list));
        } else {
            return l;
        }
        return negate ? MakeNode(nkUnary, opNot, std::move(result)) : std::move(result);
    }
    NodeP Additive(int d)
    {
        Depth(d);
        NodeP l = Term(d + 1);
        for (;;) {
            if (IsSym("+")) {
                Advance();
                l = MakeNode(nkBinary, opAdd, std::move(l), Term(d + 1));
            } else if (IsSym("-")) {
                Advance();
                l = MakeNode(nkBinary, opSub, std::move(l), Term(d + 1));
            } else {
                return l;
            }
        }
    }
    // The % sign and the keyword MOD produce the same modulo node.
    NodeP Term(int d)
    {
        Depth(d);
        NodeP l = Unary(d + 1);
        for (;;) {
            int op = 0;
            if (IsSym("*")) op = opMul;
            else if (IsSym("/")) op = opDiv;
            else if (IsSym("%") || IsWord("MOD")) op = opMod;
            if (!op) return l;
            Advance();
            l = MakeNode(nkBinary, op, std::move(l), Unary(d + 1));
        }
    }
    // A leading + is dropped. Each - adds a negation node, so "--5" nests two of them.
    NodeP Unary(int d)
    {
        Depth(d);
        if (IsSym("-")) {
            Advance();
            return MakeNode(nkUnary, opMinus, Unary(d + 1));
        }
        if (IsSym("+")) {
            Advance();
            return Unary(d + 1);
        }
        return Primary(d + 1);
    }
    // Returns a singly linked chain: each element holds its expression in Left and the next
    // element in Right.
    NodeP List(int d)
    {
        Depth(d);
        NodeP first = MakeNode(nkListElem, opListElem, Or(d + 1));
        TvrnFilterNode *last = first.get();
        while (IsSym(",")) {
            Advance();
            last->Right = MakeNode(nkListElem, opListElem, Or(d + 1));
            last = last->Right.get();
        }
        return first;
    }
    // Type codes follow FilterTypeCode's numbering: 1 is string, 3 is integer, 5 is boolean and 6
    // is float.
    NodeP Constant(int type, const TVariant &v)
    {
        NodeP n = MakeNode(nkConst, opConst);
        n->ConstType = type;
        n->ConstValue = v;
        return n;
    }
    NodeP Primary(int d)
    {
        Depth(d);
        const Token t = m_tok;
        switch (t.kind) {
        // The text ended where an operand was required, for example in "a =".
        case tkEnd: ParseError(QStringLiteral("Filter expression incomplete"));
        case tkString: Advance(); return Constant(1, TVariant(t.text));
        case tkNumber: {
            Advance();
            bool ok = false;
            const qlonglong i = t.text.toLongLong(&ok);
            // Whole numbers that fit in 32 bits become integer constants with code 3. Anything
            // else becomes a float with code 6: "3000000000" passes toLongLong but exceeds
            // INT32_MAX, so it is stored as 3e9 with code 6.
            if (ok && i >= INT32_MIN && i <= INT32_MAX) return Constant(3, TVariant(int64_t(i)));
            const double f = t.text.toDouble(&ok);
            if (!ok) ParseError(QStringLiteral("Invalid number '%1' in filter").arg(t.text));
            return Constant(6, TVariant(f));
        }
        case tkSymbol:
            if (IsSym("(")) {
                Advance();
                NodeP n = Or(d + 1);
                Expect(")");
                return n;
            }
            // A symbol other than "(" is here in operand position, for example a stray ")" or ",".
            ParseError(QStringLiteral("Unexpected '%1' in filter at %2").arg(t.text).arg(t.pos + 1));
        case tkName: break;
        }
        Advance();
        // An unbracketed name directly followed by "(" is a function call. Its arguments become a
        // list under Left; empty parentheses leave Left null.
        if (!t.bracketed && IsSym("(")) {
            Advance();
            NodeP n = MakeNode(nkFunc, opFunc);
            n->Name = t.text;
            if (!IsSym(")")) n->Left = List(d + 1);
            Expect(")");
            return n;
        }
        if (!t.bracketed && t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return Constant(1, TVariant::Null());
        // TRUE and FALSE are literals only when the table has no field of that name. A field
        // called True takes precedence.
        if (!t.bracketed && (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                             t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) &&
            !m_table->FindField(t.text))
            return Constant(5, TVariant(t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0));
        // Any other name is taken as a field. The node stores the field's own FieldName(), and
        // evaluation later looks it up again by that name.
        TField *f = m_table->FieldByName(t.text);
        NodeP n = MakeNode(nkField, opField);
        n->Name = f->FieldName();
        return n;
    }

    // A constant compared with a field takes the field's type.
    void TypeConstant(TvrnFilterNode *field, TvrnFilterNode *c)
    {
        // Conversion applies only when a field node directly faces a non-null constant. In "a + 1
        // = 2" neither side is a field node, so nothing is converted.
        if (!field || !c || field->NodeClass != nkField || c->NodeClass != nkConst || c->ConstValue.IsNull()) return;
        TField *f = m_table->FieldByName(field->Name);
        const int code = FilterTypeCode(f->DataType());
        // Blob, byte and unmapped field types leave the constant exactly as parsed.
        if (code == 0 || code == 15 || code == 12 || code == 13) return;
        try {
            switch (code) {
            case 1: c->ConstValue = TVariant(c->ConstValue.AsString()); break;
            case 2: case 3: case 4: case 25: c->ConstValue = TVariant(c->ConstValue.AsInt64()); break;
            case 5:
                // For boolean fields, text goes through AsBoolean, while numbers become true when
                // nonzero, so [Flag] = 2 compares against true.
                c->ConstValue = c->ConstValue.VarType() == TVariant::vtString ? TVariant(c->ConstValue.AsBoolean())
                                                                               : TVariant(c->ConstValue.AsFloat() != 0);
                break;
            case 6: case 7: case 8: c->ConstValue = TVariant(c->ConstValue.AsFloat()); break;
            case 9: case 10: case 11: c->ConstValue = TVariant::FromDateTime(c->ConstValue.AsDateTime()); break;
            default: return;
            }
        } catch (const Exception &) {
            ParseError(QStringLiteral("Type mismatch in filter for field '%1'").arg(f->FieldName()));
        }
        // Storing the field's code makes EvalConst narrow the value the way the field stores it,
        // for example to 16 bits for code 2.
        c->ConstType = code;
    }
    void TypeConstants(TvrnFilterNode *field, TvrnFilterNode *list)
    {
        for (TvrnFilterNode *e = list; e; e = e->Right.get()) TypeConstant(field, e->Left.get());
    }

    // Constants are converted in both directions, so "1 = a" and "a = 1" build equivalent nodes.
    NodeP MakeComparison(int op, NodeP l, NodeP r)
    {
        TypeConstant(l.get(), r.get());
        TypeConstant(r.get(), l.get());
        TvrnFilterNode *field = l->NodeClass == nkField ? l.get() : r->NodeClass == nkField ? r.get() : nullptr;
        TvrnFilterNode *constant = l->NodeClass == nkConst ? l.get() : r->NodeClass == nkConst ? r.get() : nullptr;
        // Only = and <> between a field and a text constant become compare nodes. All other
        // comparisons use the generic binary node.
        if ((op == opEQ || op == opNE) && field && constant && constant->ConstType == 1 &&
            constant->ConstValue.VarType() == TVariant::vtString) {
            // Texts compare in a compare node: the filter options decide case
            // and whether a trailing "*" asks for a partial comparison.
            NodeP n = MakeNode(nkCompare, op, std::move(l), std::move(r));
            n->CaseInsensitive = m_options & foCaseInsensitive;
            QString s = constant->ConstValue.AsString();
            // With a trailing *, 'Sm*' becomes the constant 'Sm' with PartialLength 2, and both
            // sides are cut to 2 characters before comparing. A lone '*' leaves an empty constant
            // with no cut, so it equals only an empty text.
            if (!(m_options & foNoPartialCompare) && s.endsWith(QLatin1Char('*'))) {
                s.chop(1);
                n->PartialLength = s.size();
                constant->ConstValue = TVariant(s);
                if (s.isEmpty()) n->PartialLength = 0;
            }
            return n;
        }
        return MakeNode(nkBinary, op, std::move(l), std::move(r));
    }

    TvrnCustomMemTable *m_table;
    Lexer m_lex;
    unsigned m_options;
    Token m_tok;
};

// ---------------------------------------------------------------- helpers

QString TrimChars(const QString &s, bool left, bool right)
{
    int a = 0, b = s.size();
    if (left)
        while (a < b && s[a].unicode() <= ' ') ++a;
    if (right)
        while (b > a && s[b - 1].unicode() <= ' ') --b;
    return s.mid(a, b - a);
}

// Only a to z are changed, so accented letters keep their case, unlike QString::toUpper.
QString AsciiUpper(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return s;
}

QString AsciiLower(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return s;
}

// The framework's date format letters as Qt's.
QString QtFormat(const QString &f, bool time)
{
    QString out;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!time && (c == QLatin1Char('m') || c == QLatin1Char('M'))) out += QLatin1Char('M');
        else if (time && (c == QLatin1Char('n') || c == QLatin1Char('N'))) out += QLatin1Char('m');
        else if (time && (c == QLatin1Char('h') || c == QLatin1Char('H'))) out += QLatin1Char('H');
        else if (c == QLatin1Char('D')) out += QLatin1Char('d');
        else if (c == QLatin1Char('Y')) out += QLatin1Char('y');
        else out += c;
    }
    return out;
}

// Returns a day number whose fraction is the time of day. Text is parsed first, and other values
// are converted with AsDateTime.
double DateArg(const TVariant &v)
{
    return v.VarType() == TVariant::vtString ? DateTimeDays::Parse(v.AsString()) : v.AsDateTime();
}
}

// Maps field data types to the codes that filter constants carry. Types not listed map to 0, which
// TypeConstant leaves unconverted.
int FilterTypeCode(int t)
{
    switch (TFieldType(t)) {
    case ftString: case ftFixedChar: case ftWideString: return 1;
    case ftSmallint: return 2;
    case ftInteger: case ftAutoInc: return 3;
    case ftWord: return 4;
    case ftBoolean: return 5;
    case ftFloat: case ftCurrency: return 6;
    case ftBCD: return 8;
    case ftDate: return 9;
    case ftTime: return 10;
    case ftDateTime: return 11;
    case ftBytes: return 12;
    case ftVarBytes: return 13;
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
    case ftOraBlob: case ftOraClob: return 15;
    case ftLargeint: return 25;
    case ftADT: return 26;
    case ftArray: return 27;
    default: return 0;
    }
}

// Matches text against a mask where * is any run, ? is one character, and [abc], [a-z] or [!...]
// is a set. ASCII letters compare case-insensitively. After a mismatch the last * absorbs one more
// character and matching resumes. For example, 'Smith' against 'S*h' backtracks until the h lines
// up.
bool MatchesMask(const QString &text, const QString &mask)
{
    auto lower = [](QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c; };
    // Matches one mask element at mi against ch; sets len to the element's width.
    auto one = [&](int mi, QChar ch, int &len) -> bool {
        const QChar m = mask[mi];
        if (m == QLatin1Char('?')) {
            len = 1;
            return true;
        }
        if (m == QLatin1Char('[')) {
            const int end = mask.indexOf(QLatin1Char(']'), mi + 1);
            // A [ with no closing ], or an empty [], is matched as a literal [.
            if (end > mi + 1) {
                len = end - mi + 1;
                int k = mi + 1;
                const bool negate = mask[k] == QLatin1Char('!');
                if (negate) ++k;
                bool in = false;
                for (; k < end; ++k) {
                    // A range needs a character after the dash inside the brackets. In [a-], both
                    // a and - are literal members.
                    if (k + 2 < end && mask[k + 1] == QLatin1Char('-')) {
                        if (lower(ch) >= lower(mask[k]) && lower(ch) <= lower(mask[k + 2])) in = true;
                        k += 2;
                    } else if (lower(ch) == lower(mask[k])) {
                        in = true;
                    }
                }
                return in != negate;
            }
        }
        len = 1;
        return lower(m) == lower(ch);
    };
    // starM is the mask index of the last * seen, and starT is the text index where that star's
    // current absorption ends.
    int t = 0, m = 0, starM = -1, starT = 0;
    while (t < text.size()) {
        int len = 1;
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starM = m++;
            starT = t;
        } else if (m < mask.size() && one(m, text[t], len)) {
            m += len;
            ++t;
        } else if (starM >= 0) {
            m = starM + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
    return m == mask.size();
}

// ---------------------------------------------------------------- the tree

TvrnFilterTree::TvrnFilterTree(TvrnCustomMemTable *table, const QString &text, unsigned filterOptions)
    : m_table(table)
{
    // Parsing happens during construction, so a bad filter text throws before any tree exists. The
    // filter options affect only text compare nodes.
    Parser p(table, text, filterOptions);
    m_root = p.ParseAll();
}

TVariant TvrnFilterTree::Evaluate() { return m_root ? Eval(m_root.get(), 0) : TVariant::Null(); }

// Depth grows by one per tree level, and a left-deep chain of 4000 or more ORs exceeds the limit.
// A missing child yields a default TVariant, which is distinct from Null; EvalList tells the two
// apart with IsEmpty.
TVariant TvrnFilterTree::Eval(const TvrnFilterNode *n, int depth)
{
    if (!n) return TVariant();
    if (depth > MaxEvalDepth) throw EMemTableFilterError(QStringLiteral("Filter expression is nested too deeply"));
    switch (n->NodeClass) {
    case nkUnary: return EvalUnary(n, depth);
    case nkBinary: return EvalBinary(n, depth);
    case nkCompare: return EvalCompare(n, depth);
    case nkField:
        if (n->Operator != opField) FilterError(vrnText::UnknownOperator, QString::number(n->Operator));
        return m_table->FieldByName(n->Name)->Value();
    // A constant node with any operator other than opConst evaluates to an empty variant.
    case nkConst: return n->Operator == opConst ? EvalConst(n) : TVariant();
    case nkFunc: return EvalFunction(n, depth);
    case nkListElem: return EvalList(n, depth);
    default: return TVariant();
    }
}

TVariant TvrnFilterTree::EvalUnary(const TvrnFilterNode *n, int depth)
{
    const TVariant v = Eval(n->Left.get(), depth + 1);
    switch (n->Operator) {
    case opIsBlank: return TVariant(v.IsNull());
    case opIsNotBlank: return TVariant(!v.IsNull());
    // NOT of a null value gives false, so NOT [a] is false when a is null. NOT (a = 1) is true,
    // because the comparison itself returns false.
    case opNot: return v.IsNull() ? TVariant(false) : TVariant(!v.AsBoolean());
    case opMinus: return v.Negate();
    case opUpper: return v.IsNull() ? TVariant::Null() : TVariant(AsciiUpper(v.AsString()));
    case opLower: return v.IsNull() ? TVariant::Null() : TVariant(AsciiLower(v.AsString()));
    default: FilterError(vrnText::OperatorNotSupported, QString::number(n->Operator));
    }
}

// Both operands are evaluated before the operator is examined. There is no short-circuit, so an
// error on the right of an OR is thrown even when the left is true.
TVariant TvrnFilterTree::EvalBinary(const TvrnFilterNode *n, int depth)
{
    const TVariant l = Eval(n->Left.get(), depth + 1);
    const TVariant r = Eval(n->Right.get(), depth + 1);
    switch (n->Operator) {
    case opEQ: case opNE: case opGT: case opLT: case opGE: case opLE: {
        // Any comparison with a null is false, so "a <> 1" is false when a is null.
        if (l.IsNull() || r.IsNull()) return TVariant(false);
        const int c = l.Compare(r);
        switch (n->Operator) {
        case opEQ: return TVariant(c == 0);
        case opNE: return TVariant(c != 0);
        case opGT: return TVariant(c > 0);
        case opLT: return TVariant(c < 0);
        case opGE: return TVariant(c >= 0);
        default: return TVariant(c <= 0);
        }
    }
    case opAnd: case opOr: {
        // AND and OR with any null operand are false, even for TRUE OR NULL.
        if (l.IsNull() || r.IsNull()) return TVariant(false);
        // Without a boolean operand, both sides are treated as integers and combined bitwise. 6
        // AND 1 gives 0, which is false; 6 AND 2 gives 2, which is true.
        if (l.VarType() == TVariant::vtBoolean || r.VarType() == TVariant::vtBoolean)
            return TVariant(n->Operator == opAnd ? (l.AsBoolean() && r.AsBoolean()) : (l.AsBoolean() || r.AsBoolean()));
        const int64_t a = l.AsInt64(), b = r.AsInt64();
        return TVariant((n->Operator == opAnd ? (a & b) : (a | b)) != 0);
    }
    case opAdd: return l.Add(r);
    case opSub: return l.Subtract(r);
    case opMul: return l.Multiply(r);
    // opRem is evaluated with Modulo, the same as opMod. Division by zero is rethrown as a filter
    // error carrying the original message.
    case opDiv: case opMod: case opRem:
        try {
            return n->Operator == opDiv ? l.Divide(r) : l.Modulo(r);
        } catch (const EDivByZero &e) {
            throw EMemTableFilterError(e.Message());
        }
    case opLike:
        if (l.IsNull() || r.IsNull()) return TVariant(false);
        return TVariant(MatchesMask(l.AsString(), r.AsString()));
    case opIn: {
        if (l.IsNull() || r.IsNull()) return TVariant(false);
        // A one-element IN list arrives from EvalList as a single string, so it is compared
        // directly.
        if (!r.IsArray()) return TVariant(l.Compare(r) == 0);
        for (const TVariant &e : r.Elements()) {
            // An empty element ends the scan, and null elements never match.
            if (e.IsEmpty()) break;
            if (!e.IsNull() && l.Compare(e) == 0) return TVariant(true);
        }
        return TVariant(false);
    }
    default: FilterError(vrnText::OperatorNotSupported, QString::number(n->Operator));
    }
}

// Both sides are compared as text. Case-insensitive mode uses QString::toUpper, which covers all
// of Unicode, unlike AsciiUpper. A partial comparison cuts both texts to PartialLength before = or
// <>.
TVariant TvrnFilterTree::EvalCompare(const TvrnFilterNode *n, int depth)
{
    const TVariant l = Eval(n->Left.get(), depth + 1);
    const TVariant r = Eval(n->Right.get(), depth + 1);
    if (l.IsNull() || r.IsNull()) return TVariant(false);
    QString a = l.AsString(), b = r.AsString();
    if (n->CaseInsensitive) {
        a = a.toUpper();
        b = b.toUpper();
    }
    if (n->PartialLength > 0) {
        a.truncate(n->PartialLength);
        b.truncate(n->PartialLength);
    }
    switch (n->Operator) {
    case opEQ: return TVariant(a == b);
    case opNE: return TVariant(a != b);
    case opLike: {
        const TVariant l2 = Eval(n->Left.get(), depth + 1), r2 = Eval(n->Right.get(), depth + 1);
        if (l2.IsNull() || r2.IsNull()) return TVariant(false);
        return TVariant(MatchesMask(l2.AsString(), r2.AsString()));
    }
    default: FilterError(vrnText::OperatorNotSupported, QString::number(n->Operator));
    }
}

// Runs on every evaluation and converts the stored value to the form of its type code.
TVariant TvrnFilterTree::EvalConst(const TvrnFilterNode *n)
{
    const TVariant &v = n->ConstValue;
    if (v.IsNull()) return TVariant::Null();
    switch (n->ConstType) {
    case 1: case 23: return TVariant(v.AsString());
    // Small integers keep their sign: a negative constant must match a
    // negative field value.
    case 2: return TVariant(int64_t(int16_t(v.AsInt64())));
    // Word constants wrap to unsigned 16 bits: 65537 becomes 1, and -1 becomes 65535.
    case 4: return TVariant(int64_t(uint16_t(v.AsInt64())));
    // Codes 3 and 14 wrap to signed 32 bits.
    case 3: case 14: return TVariant(int64_t(int32_t(v.AsInt64())));
    case 25: return TVariant(v.AsInt64());
    case 5: return TVariant(v.AsBoolean());
    case 6: case 7: return TVariant(v.AsFloat());
    case 8: return TVariant::FromCurrency(v.AsFloat());
    // A date keeps only the whole day: 45000.75 becomes 45000.
    case 9: return TVariant::FromDateTime(std::trunc(v.AsDateTime()));
    // A time keeps only the absolute fraction of the day: -1.25 becomes 0.25.
    case 10: { const double d = v.AsDateTime(); return TVariant::FromDateTime(std::fabs(d - std::trunc(d))); }
    case 11: return TVariant::FromDateTime(v.AsDateTime());
    default: FilterError(vrnText::UnknownFieldType, QString::number(n->ConstType));
    }
}

// Flattens the list chain into values, expanding array results up to their first empty element.
// Two or more values return an array: (1, 2) gives [1, 2]. A single non-null value returns its
// text, so (7) gives "7". An empty or null single value returns Null.
TVariant TvrnFilterTree::EvalList(const TvrnFilterNode *n, int depth)
{
    if (n->Operator != opListElem) FilterError(vrnText::OperatorNotSupported, QString::number(n->Operator));
    // As many elements as the list has: no fixed bound.
    QVector<TVariant> values;
    // Follows Right links only while the nodes are list elements.
    for (const TvrnFilterNode *e = n; e && e->NodeClass == nkListElem; e = e->Right.get()) {
        const TVariant v = Eval(e->Left.get(), depth + 1);
        if (v.IsArray()) {
            for (const TVariant &x : v.Elements()) {
                if (x.IsEmpty()) break;
                values << x;
            }
        } else {
            values << (v.IsEmpty() ? TVariant::Null() : v);
        }
    }
    if (values.size() > 1) return TVariant(values);
    if (values.isEmpty() || values[0].IsNull()) return TVariant::Null();
    return TVariant(values[0].AsString());
}

// Function names are case-insensitive. The arguments are evaluated once, and several arguments
// arrive as an array. With no argument, args holds one empty variant, so args[0] always exists.
TVariant TvrnFilterTree::EvalFunction(const TvrnFilterNode *n, int depth)
{
    if (n->Operator != opFunc) FilterError(vrnText::OperatorNotSupported, QString::number(n->Operator));
    const QString name = n->Name.toUpper();
    const TVariant arg = n->Left ? Eval(n->Left.get(), depth + 1) : TVariant();
    QVector<TVariant> args;
    if (arg.IsArray())
        args = arg.Elements();
    else
        args << arg;
    // Checks only the minimum argument count; extra arguments are ignored.
    auto need = [&](int count) {
        if (args.size() < count) FilterError(vrnText::InvalidParameter, name);
    };
    const TVariant &a0 = args[0];
    if (name == QLatin1String("UPPER") || name == QLatin1String("LOWER")) {
        if (a0.IsNull()) return TVariant::Null();
        return TVariant(name == QLatin1String("UPPER") ? AsciiUpper(a0.AsString()) : AsciiLower(a0.AsString()));
    }
    if (name == QLatin1String("SUBSTRING")) {
        if (a0.IsNull()) return TVariant::Null();
        need(2);
        const QString text = a0.AsString();
        // SUBSTRING('Hello', 2, 3) takes start 2 and length 3 and returns "ell". A second argument
        // written as text like '2,3' carries both values. Without a length, the rest of the text
        // is taken.
        int64_t length = args.size() > 2 && !args[2].IsNull() ? args[2].AsInt64() : 0;
        const QString startText = args[1].AsString();
        if (length == 0) {
            const int comma = startText.indexOf(QLatin1Char(','));
            length = comma >= 0 ? TVariant(startText.mid(comma + 1)).AsInt64() : text.size();
        }
        const int comma = startText.indexOf(QLatin1Char(','));
        const int64_t start = TVariant(comma >= 0 ? startText.left(comma) : startText).AsInt64();
        // A start below 1 or past the end, or a length of zero or less, returns an empty string,
        // not Null.
        if (start < 1 || length <= 0 || start > text.size()) return TVariant(QString());
        return TVariant(text.mid(int(start - 1), int(std::min<int64_t>(length, text.size()))));
    }
    if (name == QLatin1String("TRIM") || name == QLatin1String("TRIMLEFT") || name == QLatin1String("TRIMRIGHT")) {
        if (a0.IsNull()) return TVariant::Null();
        // TRIM cuts both ends, TRIMLEFT only the left end, and TRIMRIGHT only the right end.
        return TVariant(TrimChars(a0.AsString(), name != QLatin1String("TRIMRIGHT"), name != QLatin1String("TRIMLEFT")));
    }
    // Reads the clock on each evaluation, so the value differs from one evaluation to the next.
    if (name == QLatin1String("GETDATE")) return TVariant::FromDateTime(DateTimeDays::FromQDateTime(QDateTime::currentDateTime()));
    if (name == QLatin1String("YEAR") || name == QLatin1String("MONTH") || name == QLatin1String("DAY")) {
        if (a0.IsNull()) return TVariant::Null();
        const QDate d = DateTimeDays::ToQDateTime(DateArg(a0)).date();
        return TVariant(int64_t(name == QLatin1String("YEAR") ? d.year() : name == QLatin1String("MONTH") ? d.month() : d.day()));
    }
    if (name == QLatin1String("HOUR") || name == QLatin1String("MINUTE") || name == QLatin1String("SECOND")) {
        if (a0.IsNull()) return TVariant::Null();
        const QTime t = DateTimeDays::ToQDateTime(DateArg(a0)).time();
        return TVariant(int64_t(name == QLatin1String("HOUR") ? t.hour() : name == QLatin1String("MINUTE") ? t.minute() : t.second()));
    }
    if (name == QLatin1String("DATE") || name == QLatin1String("TIME")) {
        const bool time = name == QLatin1String("TIME");
        // With a format argument, the text is parsed using the converted format. Bad input throws
        // EConvertError rather than a filter error. A time returns a fraction of a day: 12:00
        // gives 0.5.
        if (args.size() >= 2) {
            const QString text = a0.AsString(), format = QtFormat(args[1].AsString(), time);
            if (time) {
                const QTime t = QTime::fromString(text, format);
                if (!t.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
                return TVariant::FromDateTime(t.msecsSinceStartOfDay() / 86400000.0);
            }
            const QDate d = QDate::fromString(text, format);
            if (!d.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
            return TVariant::FromDateTime(DateTimeDays::FromDate(d));
        }
        // Without a format, DATE returns the whole day number as an integer and TIME returns the
        // fraction of the day.
        if (a0.IsNull()) return TVariant::Null();
        const double v = DateArg(a0);
        if (time) return TVariant::FromDateTime(std::fabs(v - std::trunc(v)));
        return TVariant(int64_t(std::trunc(v)));
    }
    // Unknown function names are reported only at evaluation; parsing accepts any name followed by
    // "(".
    FilterError(vrnText::InvalidFunction, name);
}
