#pragma once
// The explanation texts of the new-project wizard are rich-text files of our
// own in a small subset, read here into paragraphs of styled runs:
//   \par                 ends a paragraph
//   \b \b0 \i \i0 \plain bold and italic on and off (\plain: both off)
//   \'hh                 a character of the Windows code page 1252
//   \uN (\ucN)           a Unicode character (N may be negative, as 16-bit
//                        values are written), followed by N replacement
//                        characters to skip (default 1)
//   \\ \{ \} \~          the characters themselves, a non-breaking space
//   { }                  groups keep and restore the character style
// Other control words are skipped, and so are {\* ...} groups and the groups
// of the usual header tables (fonts, colours, styles, document information,
// pictures), whose contents are no text. Any input reads without a failure:
// what does not fit the subset is dropped, unbalanced braces are tolerated,
// and nesting deeper than the reader keeps track of shares the innermost
// style.
#include <QByteArray>
#include <QString>
#include <vector>

struct TRtfRun {
    QString Text;
    bool Bold = false;
    bool Italic = false;
};

struct TRtfParagraph {
    std::vector<TRtfRun> Runs;
    QString PlainText() const;
};

struct TRtfDocument {
    std::vector<TRtfParagraph> Paragraphs;
    // The paragraphs' texts, one a line.
    QString PlainText() const;
};

namespace RtfText {
TRtfDocument Read(const QByteArray &bytes);
// Reads the file; a missing or unreadable file raises EFOpenError naming it,
// one larger than 1 MiB EReadError.
TRtfDocument ReadFile(const QString &fileName);
}
