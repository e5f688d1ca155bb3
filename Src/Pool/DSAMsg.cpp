/*
 * Remembers per message whether the user ticked "don't show again" and what they answered, in the
 * settings store. DSAKey turns storage and identifier into one filtered key. DSAShouldShow reads
 * that key's DontShow value, and WriteMark writes it together with the answer inside one store
 * update. DSAMessageDlgEx returns the stored or default answer for a suppressed message, or else
 * asks through Prompts and writes the mark from the check box.
 */
#include "Src/Pool/DSAMsg.h"

#include "platform/base/Exceptions.h"
#include "platform/system/SettingsStore.h"

#include <optional>
#include <utility>

namespace {
const QString kDontShow = QStringLiteral("DontShow");
const QString kAnswer = QStringLiteral("Answer");
const QString kCheckText = QStringLiteral("&Don't show this message again");
constexpr int kMaxIdentLength = 150;

bool IsIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII letters and digits count; blanks, punctuation, backslashes and non-ASCII
    // characters are dropped.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons, int defaultResult)
{
    static const std::pair<int, TMsgDlgBtn> map[] = {
        {mrYes, mbYes},     {mrNo, mbNo},       {mrOk, mbOK},           {mrCancel, mbCancel},
        {mrAbort, mbAbort}, {mrRetry, mbRetry}, {mrIgnore, mbIgnore},   {mrAll, mbAll},
        {mrNoToAll, mbNoToAll}, {mrYesToAll, mbYesToAll},
    };
    // The default result picks its button only if that button is shown; otherwise the lowest
    // button present from mbYes to mbHelp is taken, and mbOK when none is.
    for (const auto &[result, button] : map)
        if (result == defaultResult && (buttons & Btn(button))) return button;
    for (int b = mbYes; b <= mbHelp; ++b)
        if (buttons & (1u << b)) return static_cast<TMsgDlgBtn>(b);
    return mbOK;
}
}

QString DSADefaultStorage()
{
    // Fixed to the editor's name rather than the running program's, so that
    // the tools see the editor's marks.
    return QStringLiteral("Software\\Pictavio\\DSADialogs");
}

QString MakeDSAIdent(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (IsIdentChar(c)) out += c;
    // For example "Delete the node?" becomes "Deletethenode".
    return out.trimmed().left(kMaxIdentLength);
}

QString DSAKey(const QString &storage, const QString &identifier, const QString &blankError)
{
    // Backslashes are filtered out of the storage too, so the key holds exactly one separator, the
    // one added below.
    const QString store = MakeDSAIdent(storage.isEmpty() ? DSADefaultStorage() : storage);
    const QString ident = MakeDSAIdent(identifier);
    // A text of only punctuation or non-ASCII characters filters to empty and raises here.
    if (store.isEmpty() || ident.isEmpty()) throw Exception(blankError);
    return store + u'\\' + ident;
}

static QString GetStateKey(const QString &storage, const QString &identifier)
{
    return DSAKey(storage, identifier, QStringLiteral("DSAIdentsGetState storage specifier blank"));
}

bool DSAShouldShow(const QString &storage, const QString &identifier)
{
    const QString key = GetStateKey(storage, identifier);
    auto &store = TSettingsStore::Instance();
    // A missing value, one that is not an integer, or an integer 0 all mean show.
    if (!store.ValueIsInteger(key, kDontShow)) return true;
    return store.ReadInteger(key, kDontShow, 0) == 0;
}

// Writes the mark; with an answer, also the answer a suppressed box returns.
static void WriteMark(const QString &storage, const QString &identifier, bool show, std::optional<int> answer)
{
    // Built outside the try, so a blank storage or identifier still raises to the caller.
    const QString key = DSAKey(storage, identifier, QStringLiteral("DSAIdentsSetState storage specifier blank"));
    auto &store = TSettingsStore::Instance();
    try {
        store.BeginUpdate();
        store.WriteInteger(key, kDontShow, show ? 0 : 1);
        // Without an answer, or when showing, a stored answer is deleted, so a mark set by
        // DSASetShowState makes a suppressed box return the caller's default.
        if (answer && !show) store.WriteInteger(key, kAnswer, *answer);
        else store.DeleteValue(key, kAnswer);
        store.EndUpdate();
    } catch (const Exception &) {
        // The mark is a convenience: a settings file that cannot be written
        // must not stop the program. Forget the unsaved change.
        store.Reset();
    }
}

void DSASetShowState(const QString &storage, const QString &identifier, bool show)
{
    WriteMark(storage, identifier, show, std::nullopt);
}

void DSAResetDontShow(const QString &identifier) { DSASetShowState(QString(), identifier, true); }

int DSAMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int defaultResult)
{
    return DSAMessageDlgEx(text, type, buttons, helpContext, QString(), QString(), defaultResult);
}

int DSAMessageDlgEx(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/,
                    const QString &storage, const QString &identifier, int defaultResult)
{
    // With no identifier the text itself is filtered into the key, so calls with the same text
    // share one mark.
    const QString ident = identifier.isEmpty() ? text : identifier;
    if (!DSAShouldShow(storage, ident)) {
        const QString key = GetStateKey(storage, ident);
        auto &store = TSettingsStore::Instance();
        // A stored answer that is not an integer falls back to defaultResult.
        return store.ValueIsInteger(key, kAnswer) ? store.ReadInteger(key, kAnswer, defaultResult) : defaultResult;
    }
    PromptRequest r;
    r.Kind = PromptKind::CheckMessage;
    r.Caption = Prompts::ApplicationTitle();
    r.Text = text;
    r.Type = type;
    r.Buttons = buttons;
    r.DefaultButton = DefaultButton(buttons, defaultResult);
    r.CheckText = kCheckText;
    r.Checked = false;
    const PromptAnswer a = Prompts::Instance().Ask(r);
    // An unticked box writes "show" too, clearing an earlier mark.
    WriteMark(storage, ident, !a.Checked, a.Result);
    return a.Result;
}
