/*
 * Stateless QString helpers counting indexes from 0; the path helpers treat "/" and "\" alike
 * through IsPathSep and take file names from Paths, so none depends on another's call order.
 */
#include "Src/Pool/quorixStrUtils.h"

#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"

#include <QUrl>
#include <algorithm>

namespace {
bool IsPathSep(QChar c) { return c == u'/' || c == u'\\'; }
}

QString ReverseText(const QString &text)
{
    // By code point, so characters outside the basic plane stay whole.
    QList<uint> points = text.toUcs4();
    std::reverse(points.begin(), points.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

QString TextBeforeLastChar(const QString &text, QChar ch)
{
    const qsizetype i = text.lastIndexOf(ch);
    return i < 0 ? text : text.left(i);
}

QString ExtractFileNameNoExt(const QString &path)
{
    const QString name = Paths::FileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ExtractNameBeforeFirstDot(const QString &path) { return CopyBeforeFirstDot(Paths::FileName(path)); }

QString CopyBeforeFirstDot(const QString &text)
{
    const qsizetype dot = text.indexOf(u'.');
    return dot < 0 ? text : text.left(dot);
}

QString DeleteLeadingChars(const QString &text, int n) { return n <= 0 ? text : text.mid(n); }

QString CollapseBackslashes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!IsPathSep(text[i]) || i == 0 || !IsPathSep(text[i - 1])) out += text[i];
    return out;
}

QString RemoveTrailingBackslash(const QString &path)
{
    if (path.size() > 1 && IsPathSep(path.back())) return path.left(path.size() - 1);
    // A lone "/" stays because the first test needs more than one character, but a lone "\"
    // becomes empty.
    if (path.size() == 1 && path[0] == u'\\') return QString();
    return path;
}

QString ReplaceAllText(const QString &text, const QString &pattern, const QString &replacement)
{
    if (pattern.isEmpty()) return text;
    QString out = text;
    return out.replace(pattern, replacement);
}

QString FileNameToUrl(const QString &path)
{
    if (Paths::IsDriveLetterPath(path)) {
        // "file:///%s|/%s%s": drive letter, the folder after "C:\", file name.
        const QString name = Paths::FileName(path);
        // For "C:\Docs\a.html" (14 characters, name "a.html" of 6) this is mid(3, 5) = "Docs\",
        // skipping drive, colon and first separator; the max keeps the count from going negative
        // when the name is longer than the rest.
        const QString folder = path.mid(3, std::max<qsizetype>(0, path.size() - name.size() - 3));
        QString url = QStringLiteral("file:///") + path[0] + QStringLiteral("|/") + folder + name;
        return url.replace(u'\\', u'/');
    }
    // Any other path is turned to forward slashes and made absolute before NativeNames builds the
    // URL.
    return NativeNames::FileUrl(Paths::Absolute(Paths::ToSlashes(path)));
}

QString ScanToDelimiter(QChar delimiter, int &position, const QString &text)
{
    // position may equal the size, which gives the empty text with position left at the end.
    if (position < 0 || position > text.size()) return QString();
    const int start = position;
    while (position < text.size() && text[position] != delimiter) ++position;
    return text.mid(start, position - start);
}

bool IsValidIndex(int index, const QString &text) { return index >= 0 && index < text.size(); }

QChar CharAt(int index, const QString &text) { return IsValidIndex(index, text) ? text[index] : QChar(); }

bool CharAtIs(QChar ch, int index, const QString &text) { return IsValidIndex(index, text) && text[index] == ch; }

QString DropLastChars(const QString &text, int n)
{
    if (n <= 0) return text;
    // The max clamps a too-large n, so "abc" with n 5 gives "".
    return text.left(std::max<qsizetype>(0, text.size() - n));
}
