#include "platform/ui/Prompts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

namespace {
TQtPromptService g_qt;
IPromptService *g_current = &g_qt;
QString g_title = QStringLiteral("Pictavio");
}

namespace Prompts {

IPromptService &Instance() { return *g_current; }
void SetInstance(IPromptService *service) { g_current = service ? service : &g_qt; }
QString ApplicationTitle() { return g_title; }
void SetApplicationTitle(const QString &title) { g_title = title; }

// A box of the kind with its caption (the application's title when none is
// given) and text.
static PromptRequest Box(PromptKind kind, const QString &caption, const QString &text)
{
    PromptRequest r;
    r.Kind = kind;
    r.Caption = caption.isEmpty() ? g_title : caption;
    r.Text = text;
    return r;
}

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn def, const QString &caption)
{
    PromptRequest r = Box(PromptKind::Message, caption, text);
    r.Type = type;
    r.Buttons = buttons;
    r.DefaultButton = def;
    return Instance().Ask(r).Result;
}

static bool FileDialog(PromptKind kind, QString &fileName, const QString &filter, const QString &initialDir,
                       const QString &defaultExt, const QString &caption, bool confirmOverwrite = true)
{
    PromptRequest r;
    r.Kind = kind;
    r.ConfirmOverwrite = confirmOverwrite;
    r.Caption = caption;
    r.Filter = filter;
    r.InitialDir = initialDir;
    r.FileName = fileName;
    r.DefaultExt = defaultExt;
    const PromptAnswer a = Instance().Ask(r);
    if (a.Result != mrOk || a.Files.isEmpty()) return false;
    fileName = a.Files.first();
    return true;
}

bool OpenFile(QString &fileName, const QString &filter, const QString &initialDir, const QString &caption)
{
    return FileDialog(PromptKind::OpenFile, fileName, filter, initialDir, QString(), caption);
}

bool SaveFile(QString &fileName, const QString &filter, const QString &initialDir, const QString &defaultExt,
              const QString &caption, bool confirmOverwrite)
{
    return FileDialog(PromptKind::SaveFile, fileName, filter, initialDir, defaultExt, caption, confirmOverwrite);
}

bool ChooseFolder(QString &folder, const QString &caption)
{
    PromptRequest r;
    r.Kind = PromptKind::Folder;
    r.Caption = caption;
    r.InitialDir = folder;
    const PromptAnswer a = Instance().Ask(r);
    if (a.Result != mrOk || a.Files.isEmpty()) return false;
    folder = a.Files.first();
    return true;
}

bool ChooseColor(TColor &color, std::vector<TColor> *customColors)
{
    PromptRequest r;
    r.Kind = PromptKind::Color;
    r.Color = color;
    if (customColors) r.CustomColors = *customColors;
    const PromptAnswer a = Instance().Ask(r);
    if (a.Result != mrOk) return false;
    color = a.Color;
    // An answer without custom colours leaves the caller's as they were.
    if (customColors && !a.CustomColors.empty()) *customColors = a.CustomColors;
    return true;
}

bool ChooseFont(TFontSpec &font)
{
    PromptRequest r;
    r.Kind = PromptKind::Font;
    r.Font = font;
    const PromptAnswer a = Instance().Ask(r);
    if (a.Result != mrOk) return false;
    font = a.Font;
    return true;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    PromptRequest r = Box(PromptKind::Input, caption, prompt);
    r.Value = value;
    r.Buttons = mbOKCancel;
    const PromptAnswer a = Instance().Ask(r);
    if (a.Result != mrOk) return false;
    value = a.Value;
    return true;
}

}

// ---- Qt dialogs --------------------------------------------------------------

namespace {
// A dialog of this program chooses a file; it changes none. The framework's
// own file dialog would: it deletes the chosen file or a whole folder tree
// for good, on the Delete key and from its context menu, past every trash
// (and stops half-way at a name that is no text); it moves a folder with
// its pictures into another one on a drag of a few pixels, without a word
// or an undo; it renames and makes folders. Its model is made read-only
// (no rename, new folder, delete or drop) and its views neither start nor
// take a drag. The desktop's dialog is not used: what it lets the user do
// to the files (some delete, rename or move them) cannot be turned off.
class TChoosingFileDialog : public QFileDialog {
public:
    TChoosingFileDialog(QWidget *parent, const QString &caption, const QString &directory,
                        const QString &filter = QString())
        : QFileDialog(parent, caption, directory, filter)
    {
        // The widgets are made here, so that the read-only model reaches
        // them.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::ReadOnly);
        ChangeNoFile();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        ChangeNoFile();
        QFileDialog::showEvent(event);
    }

private:
    void ChangeNoFile()
    {
        const QList<QKeySequence> deleteKeys = QKeySequence::keyBindings(QKeySequence::Delete);
        for (QShortcut *shortcut : findChildren<QShortcut *>())
            if (deleteKeys.contains(shortcut->key())) shortcut->setEnabled(false);
        if (auto *remove = findChild<QAction *>(QStringLiteral("qt_delete_action"))) {
            remove->setVisible(false);
            QObject::disconnect(remove, nullptr, this, nullptr);
        }
        for (const char *name : {"qt_rename_action", "qt_new_folder_action"})
            if (auto *change = findChild<QAction *>(QLatin1String(name))) change->setEnabled(false);
        for (QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
            view->setDragEnabled(false);
            view->setDragDropMode(QAbstractItemView::NoDragDrop);
            view->setAcceptDrops(false);
            view->viewport()->setAcceptDrops(false);
        }
    }
};
}

static QMessageBox::StandardButton ToQt(TMsgDlgBtn b)
{
    switch (b) {
    case mbYes: return QMessageBox::Yes;
    case mbNo: return QMessageBox::No;
    case mbOK: return QMessageBox::Ok;
    case mbCancel: return QMessageBox::Cancel;
    case mbAbort: return QMessageBox::Abort;
    case mbRetry: return QMessageBox::Retry;
    case mbIgnore: return QMessageBox::Ignore;
    case mbAll: break; // Qt has no such button: it is made with its own caption
    case mbNoToAll: return QMessageBox::NoToAll;
    case mbYesToAll: return QMessageBox::YesToAll;
    case mbHelp: return QMessageBox::Help;
    }
    return QMessageBox::NoButton;
}

// The modal result of each button: "All" has a number of its own (8), which
// no standard Qt button carries.
static int ResultOf(TMsgDlgBtn b)
{
    switch (b) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: break;
    }
    return mrCancel;
}

static QColor ToQColor(TColor c)
{
    const TColor rgb = Colors::ColorToRGB(c);
    return QColor(Colors::GetRValue(rgb), Colors::GetGValue(rgb), Colors::GetBValue(rgb));
}

PromptAnswer TQtPromptService::Ask(const PromptRequest &r)
{
    PromptAnswer a;
    if (r.Run) {
        a.Result = r.Run(r);
        return a;
    }
    QWidget *parent = QApplication::activeWindow();
    switch (r.Kind) {
    case PromptKind::Message:
    case PromptKind::CheckMessage: {
        QMessageBox box(parent);
        box.setWindowTitle(r.Caption.isEmpty() ? Prompts::ApplicationTitle() : r.Caption);
        box.setTextFormat(Qt::PlainText); // file names like "<a>.jpg" must not turn into markup
        box.setText(r.Text);
        switch (r.Type) {
        case mtWarning: box.setIcon(QMessageBox::Warning); break;
        case mtError: box.setIcon(QMessageBox::Critical); break;
        case mtInformation: box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: box.setIcon(QMessageBox::Question); break;
        case mtCustom: break;
        }
        std::vector<std::pair<QAbstractButton *, int>> results;
        for (int b = mbYes; b <= mbHelp; ++b)
            if (r.Buttons & (1u << b)) {
                const auto kind = static_cast<TMsgDlgBtn>(b);
                QPushButton *button = kind == mbAll ? box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole)
                                                    : box.addButton(ToQt(kind));
                results.emplace_back(button, ResultOf(kind));
                if (b == r.DefaultButton) box.setDefaultButton(button);
            }
        QCheckBox *check = nullptr;
        if (r.Kind == PromptKind::CheckMessage) {
            check = new QCheckBox(r.CheckText);
            check->setChecked(r.Checked);
            box.setCheckBox(check);
        }
        box.exec();
        // Closing the box without a button is Cancel.
        a.Result = mrCancel;
        for (const auto &[button, result] : results)
            if (button == box.clickedButton()) a.Result = result;
        a.Checked = check && check->isChecked();
        break;
    }
    case PromptKind::OpenFile:
    case PromptKind::OpenFiles:
    case PromptKind::SaveFile: {
        TChoosingFileDialog dlg(parent, r.Caption, r.InitialDir, r.Filter);
        dlg.setAcceptMode(r.Kind == PromptKind::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(r.Kind == PromptKind::OpenFiles  ? QFileDialog::ExistingFiles
                        : r.Kind == PromptKind::OpenFile ? QFileDialog::ExistingFile
                                                         : QFileDialog::AnyFile);
        if (!r.DefaultExt.isEmpty()) dlg.setDefaultSuffix(r.DefaultExt);
        if (!r.FileName.isEmpty()) dlg.selectFile(r.FileName);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.ConfirmOverwrite);
        if (dlg.exec() == QDialog::Accepted) {
            a.Result = mrOk;
            a.Files = dlg.selectedFiles();
            a.FilterIndex = int(r.Filter.split(QStringLiteral(";;")).indexOf(dlg.selectedNameFilter())) + 1;
        }
        break;
    }
    case PromptKind::Folder: {
        TChoosingFileDialog dlg(parent, r.Caption, r.InitialDir);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() &&
            !dlg.selectedFiles().first().isEmpty()) {
            a.Result = mrOk;
            a.Files << dlg.selectedFiles().first();
        }
        break;
    }
    case PromptKind::Color: {
        // Qt's own dialog (the desktop's has no custom colours to hand over),
        // its custom colours laid out as the named ones: "ColorA".."ColorH"
        // on the first row, "ColorI".."ColorP" on the second. Qt numbers its
        // cells column by column.
        const auto qtIndex = [](int i) { return (i % 8) * 2 + i / 8; };
        const int custom = std::min<int>(int(r.CustomColors.size()), QColorDialog::customCount());
        for (int i = 0; i < custom; ++i) QColorDialog::setCustomColor(qtIndex(i), ToQColor(r.CustomColors[size_t(i)]));
        QColorDialog dlg(ToQColor(r.Color), parent);
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        if (dlg.exec() == QDialog::Accepted) {
            const QColor c = dlg.selectedColor();
            a.Result = mrOk;
            a.Color = Colors::RGB(c.red(), c.green(), c.blue());
            for (int i = 0; i < custom; ++i) {
                const QColor cc = QColorDialog::customColor(qtIndex(i));
                a.CustomColors.push_back(Colors::RGB(cc.red(), cc.green(), cc.blue()));
            }
        }
        break;
    }
    case PromptKind::Input: {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, r.Caption, r.Text, QLineEdit::Normal, r.Value, &ok);
        if (ok) {
            a.Result = mrOk;
            a.Value = text;
        }
        break;
    }
    case PromptKind::Font: {
        QFont f(r.Font.Name, r.Font.Size);
        f.setBold(r.Font.Bold);
        f.setItalic(r.Font.Italic);
        f.setUnderline(r.Font.Underline);
        f.setStrikeOut(r.Font.StrikeOut);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, parent);
        if (ok) {
            a.Result = mrOk;
            a.Font = r.Font;
            a.Font.Name = chosen.family();
            a.Font.Size = chosen.pointSize();
            a.Font.Bold = chosen.bold();
            a.Font.Italic = chosen.italic();
            a.Font.Underline = chosen.underline();
            a.Font.StrikeOut = chosen.strikeOut();
        }
        break;
    }
    }
    return a;
}

// ---- the scripted double -------------------------------------------------------

PromptAnswer TScriptedPromptService::Ask(const PromptRequest &request)
{
    m_requests.push_back(request);
    if (m_answers.empty()) {
        if (OnUnscripted) OnUnscripted(request);
        return PromptAnswer{};
    }
    PromptAnswer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

void TScriptedPromptService::Answer(int result, bool checked)
{
    PromptAnswer a;
    a.Result = result;
    a.Checked = checked;
    m_answers.push_back(a);
}

void TScriptedPromptService::AnswerText(const QString &text)
{
    PromptAnswer a;
    a.Result = mrOk;
    a.Value = text;
    m_answers.push_back(a);
}

void TScriptedPromptService::AnswerFile(const QString &file, int filterIndex)
{
    PromptAnswer a;
    a.Result = mrOk;
    a.Files = QStringList{file};
    a.FilterIndex = filterIndex;
    m_answers.push_back(a);
}

void TScriptedPromptService::AnswerColor(TColor c, const std::vector<TColor> &customColors)
{
    PromptAnswer a;
    a.Result = mrOk;
    a.Color = c;
    a.CustomColors = customColors;
    m_answers.push_back(a);
}

void TScriptedPromptService::AnswerFont(const TFontSpec &f)
{
    PromptAnswer a;
    a.Result = mrOk;
    a.Font = f;
    m_answers.push_back(a);
}

QStringList TScriptedPromptService::Texts() const
{
    QStringList out;
    for (const auto &r : m_requests) out << r.Text;
    return out;
}
