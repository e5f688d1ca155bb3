#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace TextLayout {

namespace {

std::atomic<qint64> g_measured{0};

bool IsBreakSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

struct Marked {
    QString Text;
    std::vector<char> Underline; // one flag per character of Text
};

Marked StripPrefixes(const QString &text, bool prefix)
{
    Marked m;
    m.Text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (prefix && c == QLatin1Char('&')) {
            if (i + 1 >= text.size()) break; // a lone "&" at the end shows nothing
            ++i;
            m.Text += text[i];
            m.Underline.push_back(text[i] != QLatin1Char('&'));
            continue;
        }
        m.Text += c;
        m.Underline.push_back(0);
    }
    return m;
}

void AddLine(std::vector<Line> &out, const QFontMetrics &fm, const Marked &m, qsizetype start, qsizetype end,
             bool expandTabs)
{
    Line l;
    l.Text = m.Text.mid(start, end - start);
    l.Width = LineWidth(fm, l.Text, expandTabs);
    for (qsizetype i = start; i < end; ++i)
        if (m.Underline[static_cast<size_t>(i)]) l.Underline.push_back(static_cast<int>(i - start));
    out.push_back(std::move(l));
}

// Breaks one paragraph [start, end) into lines no wider than the box where
// whole words allow it: a line takes words while it fits, a first word
// always goes in.
//
// A line is only ever wider with one more word, so the words a line takes
// are found by trying 1, 2, 4, 8 ... more words and then halving between the
// last count that fitted and the first that did not: each line is measured a
// few times over its own length (and the next words'), not once per word,
// and a paragraph costs about its length, however long its lines are.
void BreakParagraph(std::vector<Line> &out, const QFontMetrics &fm, const Marked &m, qsizetype start, qsizetype end,
                    const Options &o)
{
    // Where each word after the line's start ends (blanks before a word go
    // with it), found as far as the search looks.
    std::vector<qsizetype> wordEnds;
    qsizetype scanned = start;
    const auto wordEnd = [&](size_t k) {
        while (wordEnds.size() <= k && scanned < end) {
            while (scanned < end && IsBreakSpace(m.Text[scanned])) ++scanned;
            while (scanned < end && !IsBreakSpace(m.Text[scanned])) ++scanned;
            wordEnds.push_back(scanned);
        }
        return k < wordEnds.size() ? wordEnds[k] : qsizetype(-1);
    };
    qsizetype lineStart = start;
    while (true) {
        const auto fits = [&](size_t k) {
            return LineWidth(fm, m.Text.mid(lineStart, wordEnd(k) - lineStart), o.ExpandTabs) <= o.MaxWidth;
        };
        // Words 0 .. good fit (the first always counts as fitting); bad is
        // the first count known not to fit, or past the last word.
        size_t good = 0;
        size_t bad = 0;
        for (size_t step = 1;; step *= 2) {
            const size_t k = good + step;
            if (wordEnd(k) < 0) {
                bad = wordEnds.size();
                break;
            }
            if (!fits(k)) {
                bad = k;
                break;
            }
            good = k;
        }
        while (bad - good > 1) {
            const size_t k = good + (bad - good) / 2;
            if (fits(k)) good = k;
            else bad = k;
        }
        const qsizetype lineEnd = wordEnd(good);
        if (lineEnd >= end) {
            AddLine(out, fm, m, lineStart, end, o.ExpandTabs);
            return;
        }
        AddLine(out, fm, m, lineStart, lineEnd, o.ExpandTabs);
        // The blanks at the break belong to neither line.
        lineStart = lineEnd;
        while (lineStart < end && IsBreakSpace(m.Text[lineStart])) ++lineStart;
        if (lineStart >= end) return;
        // The next line's words are those after this one's.
        wordEnds.erase(wordEnds.begin(), wordEnds.begin() + static_cast<std::ptrdiff_t>(good) + 1);
    }
}

}

std::vector<std::pair<int, QString>> Runs(const QFontMetrics &fm, const QString &text, bool expandTabs)
{
    std::vector<std::pair<int, QString>> runs;
    const int tab = std::max(1, 8 * fm.averageCharWidth());
    int x = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\t')) continue;
        const QString run = text.mid(start, i - start);
        if (!run.isEmpty()) runs.emplace_back(x, run);
        x += fm.horizontalAdvance(run);
        if (i < text.size()) x = expandTabs ? (x / tab + 1) * tab : x + fm.horizontalAdvance(QLatin1Char(' '));
        start = i + 1;
    }
    return runs;
}

qint64 MeasuredCharacters() { return g_measured.load(std::memory_order_relaxed); }

int LineWidth(const QFontMetrics &fm, const QString &text, bool expandTabs)
{
    g_measured.fetch_add(text.size(), std::memory_order_relaxed);
    if (!text.contains(QLatin1Char('\t'))) return fm.horizontalAdvance(text);
    const int tab = std::max(1, 8 * fm.averageCharWidth());
    int x = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\t')) continue;
        x += fm.horizontalAdvance(text.mid(start, i - start));
        if (i < text.size()) x = expandTabs ? (x / tab + 1) * tab : x + fm.horizontalAdvance(QLatin1Char(' '));
        start = i + 1;
    }
    return x;
}

std::vector<Line> Layout(const QFontMetrics &fm, const QString &text, const Options &o)
{
    Marked m = StripPrefixes(text, o.Prefix);
    std::vector<Line> out;
    if (o.SingleLine) {
        for (QChar &c : m.Text)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
        // One line, whatever the width: word breaks need more than one.
        AddLine(out, fm, m, 0, m.Text.size(), o.ExpandTabs);
        return out;
    }
    qsizetype start = 0;
    const qsizetype n = m.Text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        const bool atBreak = i < n && (m.Text[i] == QLatin1Char('\r') || m.Text[i] == QLatin1Char('\n'));
        if (i < n && !atBreak) continue;
        if (o.WordBreak && i > start) BreakParagraph(out, fm, m, start, i, o);
        else AddLine(out, fm, m, start, i, o.ExpandTabs);
        if (i < n && m.Text[i] == QLatin1Char('\r') && i + 1 < n && m.Text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    return out;
}

}
