/*
 * Maps the kit's text ids to English texts through a fixed table, passing each found text through
 * an optional process-wide hook. It also fills positional "%n" placeholders in a single pass.
 */
#include "kits/shell/USkShConsts.h"

#include "platform/base/Exceptions.h"

#include <iterator>

namespace {
struct TText {
    int Id;
    const char *Text;
};
constexpr TText kTexts[] = {
    {SkShConsts::sSkDelete, "Delete"},
    {SkShConsts::sSkDeleteHint, "Deletes the selected items."},
    {SkShConsts::sSkBrowseForFolder, "Browse for Folder"},
    {SkShConsts::sSkKeySelectAll, "Ctrl+A"},
    {SkShConsts::sSkKeyDelete, "Del"},
    {SkShConsts::sSkKeyCopy, "Ctrl+C"},
    {SkShConsts::sSkKeyCut, "Ctrl+X"},
    {SkShConsts::sSkKeyPaste, "Ctrl+V"},
    {SkShConsts::sSkKeyRefresh, "F5"},
    {SkShConsts::sSkKeyRename, "F2"},
    {SkShConsts::sSkDialogFont, "MS Sans Serif"},
    {SkShConsts::sSkCancel, "Cancel"},
    {SkShConsts::sSkOK, "OK"},
    {SkShConsts::sSkCreateFolder, "Create Folder"},
    {SkShConsts::sSkCreateFolderHint, "Creates a new, empty folder."},
    {SkShConsts::sSkSizeKB, "%sKB"},
    {SkShConsts::sSkNewFolder, "New Folder"},
    {SkShConsts::sSkCannotCreateFolder, "Unable to create the folder '%2'\n\n%1"},
    {SkShConsts::sSkColumnName, "Name"},
    {SkShConsts::sSkColumnSize, "Size"},
    {SkShConsts::sSkColumnType, "Type"},
    {SkShConsts::sSkColumnModified, "Modified"},
    {SkShConsts::sSkSystemFolder, "System Folder"},
};

// A function-local static is built on first use, so the hook exists whatever order static objects
// start in.
std::function<QString(int, const QString &)> &Hook()
{
    static std::function<QString(int, const QString &)> hook;
    return hook;
}
}

QString SkShConsts::Text(int id)
{
    // Linear search; an unknown id gives an empty string without calling the hook.
    for (const TText &t : kTexts) {
        if (t.Id != id) continue;
        const QString text = QString::fromLatin1(t.Text);
        return Hook() ? Hook()(id, text) : text;
    }
    return {};
}

// Hint(sSkDelete, sSkDeleteHint) gives "Delete|Deletes the selected items."
QString SkShConsts::Hint(int firstId, int secondId) { return Text(firstId) + QLatin1Char('|') + Text(secondId); }

void SkShConsts::SetTranslationHook(std::function<QString(int, const QString &)> hook) { Hook() = std::move(hook); }

QString FormatStrPos(const QString &format, const QStringList &strings)
{
    // The count is checked before any output is built.
    if (strings.size() > 50) throw EConvertError(QStringLiteral("FormatStrPos: Too many substitution strings"));
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A '%' as the last character is copied as it is.
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int n = 0;
        while (j < format.size() && j < i + 3 && format[j].isDigit()) n = n * 10 + format[j++].digitValue();
        // No digit, "%0", or a number beyond the list: the '%' is copied and its digits follow as
        // plain text, so "%3" with two strings stays "%3".
        if (j == i + 1 || n < 1 || n > strings.size()) {
            out += format[i];
            continue;
        }
        out += strings[n - 1];
        // i moves to the last digit and the loop's step passes it, so inserted text is never
        // scanned.
        i = j - 1;
    }
    return out;
}
