/*
 * Logs and answers prompts without a window. Ask appends one line per request to the log file and
 * flushes it, then answers from the front of the queued answers or with DefaultAnswer. Fit checks
 * a queued answer against the request's kind; on a misfit OnMisfit gets the reason and the default
 * answer is used. The instance installed from the environment is recorded in g_installed, and its
 * destructor puts Prompts back on its default service.
 */
#include "platform/ui/PromptLog.h"

#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"

namespace {

TLoggingPromptService *g_installed = nullptr;

// The boxes' buttons as their captions read, folded ("No to All" ->
// "notoall"), in the order of TMsgDlgBtn, and what each answers.
const char *const kButtons[] = {"yes", "no", "ok", "cancel", "abort", "retry", "ignore", "all", "notoall", "yestoall", "help"};
// Parallel to kButtons index by index; Help answers mrNone.
const int kResults[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};

// For example "&No to All" folds to "notoall".
QString Fold(const QString &caption)
{
    QString s = caption.toLower();
    s.remove(u'&');
    s.remove(u' ');
    return s;
}

// Returns the kButtons index, which follows TMsgDlgBtn, or -1 for an unknown caption.
int ButtonOf(const QString &caption)
{
    const QString folded = Fold(caption);
    for (int b = 0; b < int(std::size(kButtons)); ++b)
        if (folded == QLatin1String(kButtons[b])) return b;
    return -1;
}

}

TLoggingPromptService::TLoggingPromptService(const QString &file)
{
    FileSystem::OpenForAppending(m_file, file);
}

TLoggingPromptService::~TLoggingPromptService()
{
    // Only the installed instance clears the global and the prompt service, so destroying any
    // other instance leaves the installed log in place.
    if (g_installed != this) return;
    g_installed = nullptr;
    Prompts::SetInstance(nullptr);
}

std::unique_ptr<TLoggingPromptService> TLoggingPromptService::InstallFromEnvironment()
{
    const QString file = NativeNames::Decode(qgetenv("PICTAVIO_MSGBOX_LOG"));
    // An unset or empty variable installs nothing.
    if (file.isEmpty()) return nullptr;
    auto log = std::make_unique<TLoggingPromptService>(file);
    Prompts::SetInstance(log.get());
    g_installed = log.get();
    return log;
}

TLoggingPromptService *TLoggingPromptService::Installed() { return g_installed; }

void TLoggingPromptService::Queue(const QString &answer) { m_queued.push_back(answer); }

PromptAnswer TLoggingPromptService::DefaultAnswer(const PromptRequest &r) const
{
    PromptAnswer a;
    // With the variable set, the path is the answer, with filter 1 and OK; without it the answer
    // stays as constructed, with no files.
    const auto fileFrom = [&a](const char *variable) {
        const QString path = qEnvironmentVariable(variable);
        if (path.isEmpty()) return;
        a.Files << path;
        a.FilterIndex = 1;
        a.Result = mrOk;
    };
    switch (r.Kind) {
    case PromptKind::Message:
    case PromptKind::CheckMessage:
        // DefaultButton indexes kResults directly, so it must be a TMsgDlgBtn value.
        a.Result = kResults[r.DefaultButton];
        a.Checked = r.Checked;
        break;
    case PromptKind::Input:
        a.Result = mrOk;
        a.Value = r.Value;
        break;
    case PromptKind::OpenFile:
    case PromptKind::OpenFiles: fileFrom("PICTAVIO_OPEN_FILE"); break;
    case PromptKind::SaveFile: fileFrom("PICTAVIO_SAVE_FILE"); break;
    case PromptKind::Folder: fileFrom("PICTAVIO_FOLDER"); break;
    case PromptKind::Color:
    case PromptKind::Font: break;
    }
    return a;
}

bool TLoggingPromptService::Fit(const PromptRequest &r, const QString &answer, PromptAnswer &a, QString &reason) const
{
    a = DefaultAnswer(r);
    // Drops any path DefaultAnswer took from the environment, so a queued answer never mixes with
    // it.
    a.Files.clear();
    const bool fileDialog = r.Kind == PromptKind::OpenFile || r.Kind == PromptKind::OpenFiles ||
                            r.Kind == PromptKind::SaveFile || r.Kind == PromptKind::Folder;
    if (answer.startsWith(QLatin1String("file "))) {
        if (!fileDialog) {
            reason = QStringLiteral("a file answers no message box");
            return false;
        }
        // One path is the rest of the answer, blanks and all; several are
        // separated by tabs.
        a.Files = answer.mid(5).split(u'\t', Qt::SkipEmptyParts);
        a.FilterIndex = 1;
        a.Result = a.Files.isEmpty() ? mrCancel : mrOk;
        return true;
    }
    const int button = ButtonOf(answer);
    switch (r.Kind) {
    case PromptKind::Message:
    case PromptKind::CheckMessage:
        // A button counts only when its bit is in Buttons: "No" is index 1, so bit value 2.
        if (button < 0 || !(r.Buttons & (1u << button))) {
            reason = QStringLiteral("the box has no button \"%1\"").arg(answer);
            return false;
        }
        a.Result = kResults[button];
        return true;
    case PromptKind::Input:
        // A button's caption presses it; any other text is typed and confirmed.
        if (button == mbCancel) a.Result = mrCancel;
        else if (button != mbOK) a.Value = answer;
        return true;
    default:
        if (button == mbCancel) {
            a.Result = mrCancel;
            return true;
        }
        // For colour and font dialogs "OK" accepts the default answer; a file dialog needs a
        // "file" answer instead.
        if (button == mbOK && !fileDialog) return true;
        reason = QStringLiteral("\"%1\" does not answer a dialog").arg(answer);
        return false;
    }
}

PromptAnswer TLoggingPromptService::Ask(const PromptRequest &r)
{
    static const char *const kinds[] = {"message", "check", "open", "open-files", "save",
                                        "colour",  "font",  "input", "folder"};
    QString text = r.Text;
    // "\r\n" is replaced before "\n", so "a\r\nb" becomes "a\nb" with a literal backslash and no
    // stray carriage return.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // kinds is indexed by the PromptKind value, so its order must follow the enum.
    m_file.write(QStringLiteral("%1|%2|%3\n").arg(QLatin1String(kinds[int(r.Kind)]), r.Caption, text).toUtf8());
    // Flushing puts each line on disk before the prompt is answered.
    m_file.flush();
    if (m_queued.empty()) return DefaultAnswer(r);
    const QString answer = m_queued.front();
    m_queued.pop_front();
    PromptAnswer a;
    QString reason;
    if (Fit(r, answer, a, reason)) return a;
    if (OnMisfit) OnMisfit(reason);
    return DefaultAnswer(r);
}
