#pragma once
// Filter expressions of the in-memory dataset: our own parser turns the text
// into a tree of nodes, which is evaluated against one record at a time.
//   Name = 'abc'   [Long Name] <> 'x*'   Size >= 10 AND NOT (Kind IN (1, 2, 3))
//   Title IS NULL   Title LIKE 'A*'   UPPER(Name) = 'ABC'   (Price * 2) / 3 > 5
// A node has a class and an operator, both with the framework's codes.
#include "kits/controls/vrnErrors.h"
#include "platform/data/Variant.h"

#include <QString>
#include <memory>
#include <vector>

class TvrnCustomMemTable;

// Node classes.
enum : int { nkUnary = 1, nkBinary = 2, nkCompare = 3, nkField = 4, nkConst = 5, nkFunc = 10, nkListElem = 11 };
// Operators.
enum : int {
    opIsBlank = 1, opIsNotBlank = 2, opEQ = 3, opNE = 4, opGT = 5, opLT = 6, opGE = 7, opLE = 8, opNot = 9,
    opAnd = 10, opOr = 11, opField = 13, opConst = 14, opMinus = 15, opAdd = 16, opSub = 17, opMul = 18,
    opDiv = 19, opMod = 20, opRem = 21, opLike = 30, opIn = 31, opUpper = 33, opLower = 34, opFunc = 35,
    opListElem = 36
};

struct TvrnFilterNode {
    TvrnFilterNode() = default;
    // Tears the tree down without recursion: a long chain of operators must
    // not exhaust the stack.
    ~TvrnFilterNode();
    TvrnFilterNode(const TvrnFilterNode &) = delete;
    TvrnFilterNode &operator=(const TvrnFilterNode &) = delete;

    int NodeClass = 0;
    int Operator = 0;
    std::unique_ptr<TvrnFilterNode> Left, Right; // operands; a list element's Left is its value, Right the next element
    QString Name;                                // field or function name
    int ConstType = 0;                           // the type code of a constant
    TVariant ConstValue;
    bool CaseInsensitive = false;                // compare nodes
    int PartialLength = 0;                       // compare nodes
};

// The field-type code a constant compared with a field of this type gets.
int FilterTypeCode(int fieldType);

class TvrnFilterTree {
public:
    // Parses the text against the table's fields. Raises EDatabaseError with a
    // readable reason for text it cannot read, "Field 'x' not found" for an
    // unknown field.
    TvrnFilterTree(TvrnCustomMemTable *table, const QString &text, unsigned filterOptions);
    explicit TvrnFilterTree(std::unique_ptr<TvrnFilterNode> root, TvrnCustomMemTable *table)
        : m_root(std::move(root)), m_table(table)
    {
    }

    // The value of the root for the table's filter record.
    TVariant Evaluate();
    const TvrnFilterNode *Root() const { return m_root.get(); }

private:
    TVariant Eval(const TvrnFilterNode *n, int depth);
    TVariant EvalUnary(const TvrnFilterNode *n, int depth);
    TVariant EvalBinary(const TvrnFilterNode *n, int depth);
    TVariant EvalCompare(const TvrnFilterNode *n, int depth);
    TVariant EvalConst(const TvrnFilterNode *n);
    TVariant EvalFunction(const TvrnFilterNode *n, int depth);
    TVariant EvalList(const TvrnFilterNode *n, int depth);

    std::unique_ptr<TvrnFilterNode> m_root;
    TvrnCustomMemTable *m_table;
};

// File-name style mask matching: "*" any run, "?" one character, [abc],
// [a-z] and [!abc] sets; ASCII letter case is ignored.
bool MatchesMask(const QString &text, const QString &mask);
