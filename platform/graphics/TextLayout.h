#pragma once
// Lays text out in lines the way the platform's text drawer did: line breaks
// at CR, LF and CR LF, word breaks at spaces when a line would overflow the
// width (a word wider than the box stays whole on its own line), tabs to the
// next multiple of 8 average character widths, "&" prefixes.
#include <QFontMetrics>
#include <QString>

#include <vector>

namespace TextLayout {

struct Line {
    QString Text;              // what is drawn, tabs still in place
    int Width = 0;             // in pixels, tabs expanded
    std::vector<int> Underline; // character indexes in Text drawn underlined ("&x")
};

struct Options {
    int MaxWidth = 0;      // the box width, for word breaks
    bool WordBreak = false;
    bool SingleLine = false; // one line: line breaks show as blanks, no word breaks
    bool ExpandTabs = false;
    bool Prefix = true;    // "&" marks the next character
};

// Width of one line of text (no line breaks) with tabs handled as the options say.
int LineWidth(const QFontMetrics &fm, const QString &text, bool expandTabs);
// The x offsets (from the line's start) and texts of the runs between tabs.
std::vector<std::pair<int, QString>> Runs(const QFontMetrics &fm, const QString &text, bool expandTabs);
std::vector<Line> Layout(const QFontMetrics &fm, const QString &text, const Options &o);
// How many characters LineWidth measured, over the process: the work of the
// layouts, which tests hold against the length of the text.
qint64 MeasuredCharacters();

}
