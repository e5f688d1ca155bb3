#pragma once
// The programs' box log, a test hook: with PICTAVIO_MSGBOX_LOG set, every box
// and dialog of the prompt service is appended to that file as one line (its
// kind, caption and text separated by vertical bars, line breaks written as a
// backslash and n) and answered at once, without a window:
//   - a box with its default button, an input box with the text it offers;
//   - the open, save and folder dialogs with PICTAVIO_OPEN_FILE,
//     PICTAVIO_SAVE_FILE and PICTAVIO_FOLDER, or cancelled when unset;
//   - colour and font dialogs are cancelled;
// unless a test script queued the answer to the next box (Queue).
#include "platform/ui/Prompts.h"

#include <QFile>
#include <deque>
#include <functional>
#include <memory>

class TLoggingPromptService : public IPromptService {
public:
    explicit TLoggingPromptService(const QString &file);
    ~TLoggingPromptService() override;
    PromptAnswer Ask(const PromptRequest &request) override;

    // The answer to the next box: a button's caption ("Yes", "No to All";
    // "&" and case ignored), for an input box the text to enter, or
    // "file PATH" for a file or folder dialog (several paths separated by
    // tabs; a path may hold blanks).
    void Queue(const QString &answer);
    size_t Queued() const { return m_queued.size(); }
    // Called with the reason when a queued answer does not fit the box it
    // meets (a button the box lacks, a file for a message box); the box then
    // gets its default answer.
    std::function<void(const QString &reason)> OnMisfit;

    // Installs a box log when PICTAVIO_MSGBOX_LOG names a file; the program
    // keeps it for its whole run. None otherwise.
    static std::unique_ptr<TLoggingPromptService> InstallFromEnvironment();
    // The installed box log, or none.
    static TLoggingPromptService *Installed();

private:
    PromptAnswer DefaultAnswer(const PromptRequest &request) const;
    bool Fit(const PromptRequest &request, const QString &answer, PromptAnswer &out, QString &reason) const;

    QFile m_file;
    std::deque<QString> m_queued;
};
