// The template stream: a text copied into the page with its "<#" tags
// expanded, and the parsing of a tag's parameters.
#include "Src/Editor/System/IHTML4.h"

#include "kits/pictures/DateTimeText.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/base/Streams.h"
#include "platform/base/TextCodec.h"

namespace {

// What the includes of one page may read in all: a template that includes a
// file many times at many levels would otherwise grow without end.
constexpr qint64 kIncludeBudget = qint64(16) << 20;

// Only space and tab count as blanks between "<" and "#" and around a tag name; line breaks do
// not.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
// A tag name starts with a letter or underscore and goes on with letters, digits or underscores.
bool IsWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

qsizetype SkipBlanks(const QString &text, qsizetype i)
{
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

}

// ---- parameters ---------------------------------------------------------------

int HTMLTagNumber(const QString &name)
{
    // Compared without regard to case; the position in this list plus one is the tag number, so
    // "image" gives 2 and an unlisted name 0.
    static const char *const tags[] = {"LINK", "IMAGE", "TABLE", "IMAGEMAP", "OBJECT", "EMBED"};
    for (int i = 0; i < 6; ++i)
        if (name.compare(QLatin1String(tags[i]), Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

QString THTMLTagParams::Value(const QString &name) const
{
    // The prefix includes "=", so the name "FORMAT" does not match an item "FORMATS=x". The first
    // matching item wins; a missing name and an empty value both give an empty string, so callers
    // check Has first.
    const QString prefix = name.toUpper() + u'=';
    for (const QString &item : Items)
        if (item.startsWith(prefix, Qt::CaseInsensitive)) return item.mid(prefix.size());
    return QString();
}

bool THTMLTagParams::Has(const QString &name) const
{
    const QString prefix = name.toUpper() + u'=';
    for (const QString &item : Items)
        if (item.startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

THTMLTagParams ParseHTMLTagParams(const QString &text)
{
    // Items first: words, quoted values and "=" signs.
    struct Item {
        QString text;
        bool equals;
    };
    std::vector<Item> items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        // Every character up to a blank, control characters included, separates items.
        if (c <= u' ') {
            ++i;
        } else if (c == u'=') {
            items.push_back({QString(), true});
            ++i;
        } else if (c == u'"' || c == u'\'') {
            // Either kind of quote; the value runs to the same quote, or to the end of the text
            // when it is not closed. A quote inside a word (a"b) has no special meaning.
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            QString value = text.mid(i + 1, stop - i - 1);
            // An empty quoted value is kept as one blank, so Value gives " " for it and not the
            // empty string of a missing name.
            items.push_back({value.isEmpty() ? QStringLiteral(" ") : value, false});
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] > u' ' && text[i] != u'=') ++i;
            items.push_back({text.mid(start, i - start), false});
        }
    }
    THTMLTagParams params;
    // Trace: FORMAT = "hh:nn" LOOP gives the items FORMAT, =, hh:nn, LOOP and then FORMAT=hh:nn
    // and LOOP=Y.
    for (size_t k = 0; k < items.size(); ++k) {
        // A "=" without a name before it joins the value to an empty name.
        const QString name = items[k].equals ? QString() : items[k].text.toUpper();
        const size_t equals = items[k].equals ? k : k + 1;
        if (equals < items.size() && items[equals].equals) {
            // A "=" followed by another "=" or by nothing gives an empty value: "A = = B" gives
            // "A=" and then "=B".
            const bool hasValue = equals + 1 < items.size() && !items[equals + 1].equals;
            params.Items << name + u'=' + (hasValue ? items[equals + 1].text : QString());
            k = hasValue ? equals + 1 : equals;
        } else {
            params.Items << name + QLatin1String("=Y");
        }
    }
    return params;
}

// ---- the stream -----------------------------------------------------------------

struct THTMLStream::TBudget {
    // 16 << 20 is 16777216 bytes, shared by every stream of one render.
    qint64 left = kIncludeBudget;
};

THTMLStream::THTMLStream(TStream *source) : m_source(source) {}

// A nested stream takes the handler and folder of its parent, is one level deeper and shares the
// parent's budget pointer, so all the includes of a page draw on one budget.
THTMLStream::THTMLStream(TStream *source, const THTMLStream &parent)
    : TagHandler(parent.TagHandler), IncludeFolder(parent.IncludeFolder), m_source(source),
      m_depth(parent.m_depth + 1), m_budget(parent.m_budget)
{
}

THTMLStream::~THTMLStream()
{
    if (OwnsStream) delete m_source;
}

QString THTMLStream::HTML()
{
    // The budget lives on the stack of this call; only a top-level render, whose m_budget is null,
    // uses it, since nested streams already hold their parent's.
    TBudget own;
    if (!m_budget) m_budget = &own;
    // Resets the pointer on every exit, exceptions included, so a later HTML() starts with a fresh
    // budget and m_budget never points into a finished frame.
    struct Forget {
        THTMLStream &stream;
        TBudget *own;
        ~Forget()
        {
            if (stream.m_budget == own) stream.m_budget = nullptr;
        }
    } forget{*this, &own};

    // A null source renders as empty text.
    const QString text = m_source ? TextCodec::Decode(m_source->ReadBytes(-1)) : QString();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != u'<') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype next = SkipBlanks(text, i + 1);
        // A "<" at the end of the text, or followed only by blanks, is copied alone.
        if (next >= n || text[next] != u'#') {
            // Copied with the token after it; the blanks between go.
            out += c;
            i = next;
            continue;
        }
        // Blanks after "#" are skipped too: "<# time>" is the tag "time".
        qsizetype k = SkipBlanks(text, next + 1);
        const qsizetype nameStart = k;
        if (k < n && IsWordStart(text[k])) {
            while (k < n && IsWordChar(text[k])) ++k;
        } else if (k < n && text[k] != u'>') {
            ++k;
        }
        const QString name = text.mid(nameStart, k - nameStart);
        // An unclosed tag takes the rest of the text as its parameters and ends the scan.
        const qsizetype close = text.indexOf(u'>', k);
        const qsizetype paramsEnd = close < 0 ? n : close;
        const QString paramText = text.mid(k, paramsEnd - k).trimmed();
        i = close < 0 ? n : close + 1;
        // The expansion is appended and not scanned again, so any "<#" in a handler's output stays
        // literal.
        out += Expand(name, paramText);
    }
    return out;
}

QString THTMLStream::Expand(const QString &name, const QString &paramText)
{
    // The file name is the parameter text as written, not parsed, so any quotes stay part of it.
    if (name == QLatin1String("^")) return Include(paramText);
    const THTMLTagParams params = ParseHTMLTagParams(paramText);
    QString expansion;
    if (TagHandler) TagHandler(*this, HTMLTagNumber(name), name, params, expansion);
    // The time tag is used only when there is no handler or the handler leaves the expansion
    // empty; any other unhandled tag expands to nothing.
    if (expansion.isEmpty() && name.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0) {
        // A bare "format" parses as FORMAT=Y, which gives the format "Y".
        const QString format = params.Has(QStringLiteral("FORMAT")) ? params.Value(QStringLiteral("FORMAT"))
                                                                     : QStringLiteral("c");
        expansion = KitHelpers::FormatDateTimeWith(format, Clock::Instance().Now());
    }
    return expansion;
}

QString THTMLStream::Include(const QString &fileName)
{
    // The top template is depth 0, so nested streams reach depth 15; a template at depth 15 that
    // includes again raises this, which ends a template that includes itself.
    if (m_depth + 1 >= MaxIncludeDepth)
        throw EHTMLError(QStringLiteral("Templates included more than %1 levels deep (\"%2\")")
                             .arg(MaxIncludeDepth - 1)
                             .arg(fileName));
    // The working folder means nothing to a user: a relative name is one
    // of the templates.
    if (!Paths::IsAbsoluteNative(fileName) && IncludeFolder.isEmpty())
        throw EHTMLError(QStringLiteral("No templates folder to include \"%1\" from").arg(fileName));
    // The file is opened before the budget check, so a file that cannot be opened raises the open
    // error and not the budget one.
    auto file = std::make_unique<TFileStream>(Paths::Resolve(fileName, IncludeFolder), fmOpenRead);
    const qint64 size = file->Size();
    // The whole file size is charged before it is read, and each include is charged again, even of
    // a file already included.
    if (size > m_budget->left)
        throw EHTMLError(QStringLiteral("The templates included in one page are larger than %1 bytes (\"%2\")")
                             .arg(kIncludeBudget)
                             .arg(fileName));
    m_budget->left -= size;
    // The nested stream takes ownership of the file and frees it when it goes out of scope at the
    // end of this call; on the budget error above, the unique_ptr frees it instead.
    THTMLStream nested(file.release(), *this);
    return nested.HTML();
}
