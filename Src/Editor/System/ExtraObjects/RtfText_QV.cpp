/*
 * Turns RTF bytes into paragraphs of bold and italic runs of visible text. TReader walks the bytes
 * once: braces save and restore the formatting state, backslashes start control words or symbols,
 * and any other byte is decoded as code page 1252 text. Groups that open with a header or
 * embedded-object destination, or that hold \*, set Skip, so their contents are dropped until the
 * group closes. After the walk the unfinished last paragraph is kept and broken surrogate pairs
 * are replaced. ReadFile checks existence and size before handing the bytes to Read.
 */
#include "Src/Editor/System/ExtraObjects/RtfText_QV.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TextCodec.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace {

// ReadFile refuses any file larger than this many bytes (1 MiB) instead of reading part of it.
constexpr qint64 kLargestFile = 1 << 20;
// Deeper groups share the innermost style: no input makes the stack grow
// without bound.
constexpr size_t kDeepestGroup = 256;

// The formatting a group restores when it closes: OpenGroup copies it onto the stack and
// CloseGroup takes it back.
struct TState {
    bool Bold = false;
    bool Italic = false;
    bool Skip = false; // a destination whose contents are no text
    int Uc = 1;        // replacement characters after \u
};

// One byte of the Windows code page 1252 as a character.
QString Cp1252(char byte)
{
    // All 256 bytes are decoded in one call, so each byte later maps to its character by index
    // alone.
    static const QString table = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i) all[i] = char(i);
        return TextCodec::DecodeWindows1252(all);
    }();
    return QString(table[uchar(byte)]);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Destinations of the usual header tables and embedded objects.
bool IsSkippedDestination(const QByteArray &word)
{
    static const QSet<QByteArray> words{"fonttbl",  "colortbl", "stylesheet", "info",      "pict",
                                        "object",   "header",   "footer",     "headerl",   "headerr",
                                        "headerf",  "footerl",  "footerr",    "footerf",   "fldinst",
                                        "listtable", "listoverridetable", "rsidtbl", "generator", "themedata",
                                        "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "filetbl"};
    return words.contains(word);
}

class TReader {
public:
    explicit TReader(const QByteArray &bytes) : m_in(bytes) {}

    TRtfDocument Run()
    {
        const qsizetype n = m_in.size();
        while (m_pos < n) {
            const char c = m_in[m_pos++];
            if (c == '{') OpenGroup();
            else if (c == '}') CloseGroup();
            else if (c == '\\') Control();
            else if (c == '\r' || c == '\n') continue;
            else if (!SkippedForUnicode()) Text(Cp1252(c));
        }
        // Text after the last \par has no paragraph mark of its own; it is kept here, and an empty
        // trailing paragraph is not added.
        if (!m_paragraph.Runs.empty()) m_doc.Paragraphs.push_back(std::move(m_paragraph));
        for (TRtfParagraph &p : m_doc.Paragraphs)
            for (TRtfRun &r : p.Runs) MendSurrogates(r.Text);
        return std::move(m_doc);
    }

private:
    void OpenGroup()
    {
        m_pendingSkip = 0;
        // Past 256 levels only the counter grows; CloseGroup uses the counter up first, so the
        // innermost state stays in force until the depth is back within the stack.
        if (m_stack.size() < kDeepestGroup) m_stack.push_back(m_state);
        else ++m_overflow;
        m_groupStart = true;
    }

    void CloseGroup()
    {
        m_pendingSkip = 0;
        m_groupStart = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty()) return; // a stray brace
        m_state = m_stack.back();
        m_stack.pop_back();
    }

    void Control()
    {
        // Only a control word directly after '{' can name a destination: "{\fonttbl" is skipped,
        // "{\b \fonttbl" is not.
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        if (m_pos >= m_in.size()) return;
        const char c = m_in[m_pos];
        if (IsLetter(c)) {
            Word(groupStart);
            return;
        }
        ++m_pos;
        if (c == '\'') {
            // Both hex digits must be present and valid, or the escape gives nothing and the
            // following characters are read as plain text; "\'41" gives 4 * 16 + 1 = 65.
            const int hi = m_pos < m_in.size() ? HexValue(m_in[m_pos]) : -1;
            const int lo = m_pos + 1 < m_in.size() ? HexValue(m_in[m_pos + 1]) : -1;
            if (hi < 0 || lo < 0) return;
            m_pos += 2;
            if (!SkippedForUnicode()) Text(Cp1252(char(hi * 16 + lo)));
            return;
        }
        if (SkippedForUnicode()) return;
        switch (c) {
        case '\\':
        case '{':
        case '}': Text(QString(QLatin1Char(c))); break;
        case '~': Text(QString(QChar(0x00A0))); break;
        case '_': Text(QString(QChar(0x2011))); break;
        case '*': m_state.Skip = true; break;
        case '\r':
        case '\n': EndParagraph(); break;
        default: break; // \- and other symbols
        }
    }

    void Word(bool groupStart)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && IsLetter(m_in[m_pos]) && m_pos - start < 32) ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        while (m_pos < m_in.size() && IsLetter(m_in[m_pos])) ++m_pos; // an overlong word is dropped whole
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        // Only the first 10 digits are accumulated, and the clamp below keeps the value within 32
        // bits.
        for (int digits = 0; m_pos < m_in.size() && IsDigit(m_in[m_pos]); ++m_pos, ++digits) {
            hasParam = true;
            if (digits < 10) param = param * 10 + (m_in[m_pos] - '0');
        }
        if (negative) param = -param;
        param = std::clamp<qint64>(param, INT32_MIN, INT32_MAX);
        // A single space after a control word only ends it and is not text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;

        if (word == "bin") {
            // Binary data follows: never text.
            m_pos += std::clamp<qint64>(hasParam ? param : 0, 0, m_in.size() - m_pos);
            return;
        }
        if (SkippedForUnicode()) return;
        if (groupStart && IsSkippedDestination(word)) m_state.Skip = true;
        else if (word == "par") EndParagraph();
        else if (word == "line") Text(QString(QChar(0x2028)));
        else if (word == "tab") Text(QStringLiteral("\t"));
        else if (word == "b") m_state.Bold = !hasParam || param != 0;
        else if (word == "i") m_state.Italic = !hasParam || param != 0;
        else if (word == "plain") m_state.Bold = m_state.Italic = false;
        else if (word == "uc") m_state.Uc = int(std::clamp<qint64>(param, 0, 16));
        else if (word == "u" && hasParam) {
            const qint64 unit = param < 0 ? param + 65536 : param;
            Text(unit >= 0 && unit <= 0xFFFF ? QString(QChar(char16_t(unit))) : QString(QChar::ReplacementCharacter));
            m_pendingSkip = m_state.Uc;
        }
    }

    // The replacement characters after \u are dropped; each token counts once.
    bool SkippedForUnicode()
    {
        if (m_pendingSkip <= 0) return false;
        --m_pendingSkip;
        return true;
    }

    void Text(const QString &text)
    {
        m_groupStart = false;
        if (m_state.Skip) return;
        // A lone control character below 0x20 other than tab is dropped; \line arrives as U+2028
        // and is kept.
        if (text.size() == 1 && text[0].unicode() < 0x20 && text[0] != u'\t') return;
        std::vector<TRtfRun> &runs = m_paragraph.Runs;
        // A new run starts only when bold or italic changes, so neighbouring text of the same
        // style merges into one run.
        if (runs.empty() || runs.back().Bold != m_state.Bold || runs.back().Italic != m_state.Italic)
            runs.push_back({QString(), m_state.Bold, m_state.Italic});
        runs.back().Text += text;
    }

    void EndParagraph()
    {
        // A \par inside a skipped destination does not end the visible paragraph.
        if (m_state.Skip) return;
        m_doc.Paragraphs.push_back(std::move(m_paragraph));
        m_paragraph = TRtfParagraph();
    }

    // A \u pair that does not make one character becomes the replacement
    // character.
    static void MendSurrogates(QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
            else if (ch.isSurrogate()) text[i] = QChar::ReplacementCharacter;
        }
    }

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    TState m_state;
    std::vector<TState> m_stack;
    size_t m_overflow = 0;
    bool m_groupStart = false;
    int m_pendingSkip = 0;
    TRtfParagraph m_paragraph;
    TRtfDocument m_doc;
};

}

QString TRtfParagraph::PlainText() const
{
    QString text;
    for (const TRtfRun &r : Runs) text += r.Text;
    return text;
}

// Paragraphs are joined with '\n'; a \line stays U+2028 inside its paragraph.
QString TRtfDocument::PlainText() const
{
    QStringList lines;
    for (const TRtfParagraph &p : Paragraphs) lines << p.PlainText();
    return lines.join(u'\n');
}

TRtfDocument RtfText::Read(const QByteArray &bytes) { return TReader(bytes).Run(); }

TRtfDocument RtfText::ReadFile(const QString &fileName)
{
    if (!FileSystem::Exists(fileName))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". The file does not exist").arg(fileName));
    QFile file;
    FileSystem::OpenForReading(file, fileName);
    if (file.size() > kLargestFile)
        throw EReadError(QStringLiteral("The file \"%1\" is too large for an explanation text").arg(fileName));
    // Reads at most one byte past the limit, which the size check above makes enough for the whole
    // file.
    return Read(file.read(kLargestFile + 1));
}
