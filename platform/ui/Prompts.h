#pragma once
// Every message box, question, "don't show again" box and file, colour or
// font dialog of the system goes through one prompt service. The program
// installs the Qt one; tests install the scripted double, which records the
// exact texts and answers from a queue.
#include "platform/base/Colors.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = unsigned; // bit set of 1 << TMsgDlgBtn
constexpr TMsgDlgButtons Btn(TMsgDlgBtn b) { return 1u << b; }
constexpr TMsgDlgButtons mbYesNo = (1u << mbYes) | (1u << mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = (1u << mbYes) | (1u << mbNo) | (1u << mbCancel);
constexpr TMsgDlgButtons mbOKCancel = (1u << mbOK) | (1u << mbCancel);

// Dialog results, with the framework's numbers.
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

struct TFontSpec {
    QString Name = QStringLiteral("Arial");
    int Size = 10; // points
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    TColor Color = clBlack;
};

enum class PromptKind { Message, CheckMessage, OpenFile, OpenFiles, SaveFile, Color, Font, Input, Folder };

// What a prompt asked, as the user would have seen it.
struct PromptRequest {
    PromptKind Kind = PromptKind::Message;
    QString Caption;
    QString Text;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons = Btn(mbOK);
    TMsgDlgBtn DefaultButton = mbOK;
    QString CheckText;     // CheckMessage: the check box's text
    bool Checked = false;  // CheckMessage: the box's initial state
    QString Filter;        // file dialogs: "Pictures (*.jpg *.bmp);;All files (*)"
    QString InitialDir;    // file dialogs; Folder: the folder offered first
    QString FileName;      // file dialogs: preset name
    QString DefaultExt;
    // SaveFile: the dialog itself asks before an existing file is replaced;
    // off for callers that ask in their own words.
    bool ConfirmOverwrite = true;
    TColor Color = clBlack;
    // Color: the dialog's 16 custom colours, in the order of their names
    // "ColorA" to "ColorP"; empty when the caller keeps none.
    std::vector<TColor> CustomColors;
    TFontSpec Font;
    QString Value;         // Input: the text offered
    // A form of the system's own that the Qt service shows modally in place of
    // its standard box; it returns the modal result. The scripted double
    // records the request and answers from its queue as for any other box.
    std::function<int(const PromptRequest &)> Run;
};

struct PromptAnswer {
    int Result = mrCancel;   // a TModalResult; file/colour/font dialogs: mrOk or mrCancel
    bool Checked = false;    // CheckMessage: the box's final state
    QStringList Files;       // file dialogs; Folder: the chosen folder
    int FilterIndex = 0;     // file dialogs: the chosen filter entry, from 1 (0: none known)
    TColor Color = clBlack;
    std::vector<TColor> CustomColors; // Color: the custom colours as the dialog left them
    TFontSpec Font;
    QString Value;           // Input: the text entered
};

class IPromptService {
public:
    virtual ~IPromptService() = default;
    virtual PromptAnswer Ask(const PromptRequest &request) = 0;
};

namespace Prompts {
IPromptService &Instance();
// Installs a service (the caller keeps ownership); nullptr restores the Qt one.
void SetInstance(IPromptService *service);

// Shorthands over Instance().Ask.
int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn def = mbOK,
               const QString &caption = QString());
bool OpenFile(QString &fileName, const QString &filter, const QString &initialDir, const QString &caption = QString());
// confirmOverwrite off: the caller asks itself before replacing a file.
bool SaveFile(QString &fileName, const QString &filter, const QString &initialDir, const QString &defaultExt = QString(),
              const QString &caption = QString(), bool confirmOverwrite = true);
// A folder to work in: true and the chosen folder, false (folder unchanged)
// when cancelled.
bool ChooseFolder(QString &folder, const QString &caption = QString());
// customColors, when given, goes into the dialog and takes back its
// custom colours on OK.
bool ChooseColor(TColor &color, std::vector<TColor> *customColors = nullptr);
bool ChooseFont(TFontSpec &font);
// A one-line input box with OK and Cancel; true and the entered text on OK,
// false with value unchanged on Cancel.
bool InputQuery(const QString &caption, const QString &prompt, QString &value);
// The application's title, used as every box's caption when none is given.
QString ApplicationTitle();
void SetApplicationTitle(const QString &title);
}

// The program's prompt service: Qt dialogs.
class TQtPromptService : public IPromptService {
public:
    PromptAnswer Ask(const PromptRequest &request) override;
};

// The test double: records every request and answers from a queue. A prompt
// that comes with an empty queue calls OnUnscripted (tests make it a failure)
// and is answered mrCancel.
class TScriptedPromptService : public IPromptService {
public:
    PromptAnswer Ask(const PromptRequest &request) override;

    void Answer(int result, bool checked = false);
    // A file chosen with the filter entry filterIndex (from 1).
    void AnswerFile(const QString &file, int filterIndex = 1);
    void AnswerCancel() { Answer(mrCancel); }
    void AnswerColor(TColor c, const std::vector<TColor> &customColors = {});
    void AnswerFont(const TFontSpec &f);
    void AnswerText(const QString &text);
    void Queue(const PromptAnswer &a) { m_answers.push_back(a); }

    const std::vector<PromptRequest> &Requests() const { return m_requests; }
    // The texts of every prompt so far, in order.
    QStringList Texts() const;
    size_t PendingAnswers() const { return m_answers.size(); }
    void Clear()
    {
        m_requests.clear();
        m_answers.clear();
    }

    std::function<void(const PromptRequest &)> OnUnscripted;

private:
    std::vector<PromptRequest> m_requests;
    std::deque<PromptAnswer> m_answers;
};
