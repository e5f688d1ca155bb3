/*
 * Turns the translatable key texts of the shell controls' commands into shortcut values and back.
 * ShortCut parses every text into one table on its first call. KeyOf searches that table for a
 * shortcut or a key event. Reset drops the table, so the next ShortCut call parses the texts
 * again. TextToShortCut finds a key by comparing the text with KeyName of each code, so both must
 * spell keys alike.
 */
#include "kits/shell/SkShellKeys.h"

#include "kits/shell/USkShConsts.h"
#include "platform/ui/VirtualKeys.h"

#include <array>
#include <optional>

namespace {
// Indexed by TSkShellKey, so its order must follow the enum's.
constexpr int kTextIds[skkCount] = {SkShConsts::sSkKeySelectAll, SkShConsts::sSkKeyDelete, SkShConsts::sSkKeyCopy,
                                    SkShConsts::sSkKeyCut,       SkShConsts::sSkKeyPaste,  SkShConsts::sSkKeyRefresh,
                                    SkShConsts::sSkKeyRename};

std::optional<std::array<int, skkCount>> &Table()
{
    // Stays empty until ShortCut first fills it, and is shared by all callers.
    static std::optional<std::array<int, skkCount>> table;
    return table;
}
}

QString SkShellKeys::KeyName(int code)
{
    switch (code) {
    case 8: return QStringLiteral("BkSp");
    case 9: return QStringLiteral("Tab");
    case 13: return QStringLiteral("Enter");
    case 27: return QStringLiteral("Esc");
    case 45: return QStringLiteral("Ins");
    case 46: return QStringLiteral("Del");
    default: break;
    }
    // Holds codes 32 to 40 in order; e.g. 36 gives range32[4], "Home".
    static const char *const range32[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
    if (code >= 32 && code <= 40) return QString::fromLatin1(range32[code - 32]);
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return QString(QChar(code));
    // Codes 96 to 105 read as digits, e.g. 101 gives "5". Since 48 to 57 give the same names,
    // TextToShortCut finds the lower code first.
    if (code >= 96 && code <= 105) return QString(QChar('0' + code - 96));
    // 112 gives "F1" and 116 gives "F5".
    if (code >= 112 && code <= 135) return QStringLiteral("F%1").arg(code - 111);
    return QStringLiteral("#%1").arg(code);
}

int SkShellKeys::TextToShortCut(const QString &text)
{
    QString rest = text;
    int modifiers = 0;
    // Repeats until no prefix matches, so prefixes may come in any order or repeat.
    // "Ctrl+Shift+Del" takes Ctrl+, then Shift+, leaving "Del"; code 46 names it, giving scCtrl |
    // scShift | 46.
    for (bool found = true; found;) {
        found = false;
        const struct {
            const char *Prefix;
            int Bit;
        } prefixes[] = {{"Shift+", VirtualKeys::scShift}, {"^", VirtualKeys::scCtrl}, {"Ctrl+", VirtualKeys::scCtrl},
                        {"Alt+", VirtualKeys::scAlt}};
        for (const auto &p : prefixes) {
            const QString prefix = QString::fromLatin1(p.Prefix);
            if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= p.Bit;
                rest = rest.mid(prefix.size());
                found = true;
            }
        }
    }
    if (rest.isEmpty()) return 0;
    // The first code whose name matches wins. Codes with no name match their "#n" form, so "#186"
    // gives 186; codes below 8 are never found.
    for (int code = 8; code <= 255; ++code)
        if (KeyName(code).compare(rest, Qt::CaseInsensitive) == 0) return modifiers | code;
    return 0;
}

int SkShellKeys::ShortCut(TSkShellKey key)
{
    // Out-of-range keys give 0, the same as a disabled key.
    if (key < 0 || key >= skkCount) return 0;
    if (!Table()) {
        std::array<int, skkCount> t{};
        for (int i = 0; i < skkCount; ++i) t[size_t(i)] = TextToShortCut(SkShConsts::Text(kTextIds[i]));
        Table() = t;
    }
    return (*Table())[size_t(key)];
}

TSkShellKey SkShellKeys::KeyOf(int shortCut)
{
    if (shortCut == 0) return skkCount;
    for (int i = 0; i < skkCount; ++i) {
        const int sc = ShortCut(TSkShellKey(i));
        if (sc == 0) continue;
        // A Shift-held delete also matches. With the delete entry at Del (46), the shortcut
        // scShift | 46 loses its Shift bit and equals 46.
        if (sc == shortCut || (i == skkDelete && sc == (shortCut & ~VirtualKeys::scShift))) return TSkShellKey(i);
    }
    return skkCount;
}

TSkShellKey SkShellKeys::KeyOf(const QKeyEvent &event) { return KeyOf(VirtualKeys::ShortCutOf(event)); }

void SkShellKeys::Reset() { Table().reset(); }
