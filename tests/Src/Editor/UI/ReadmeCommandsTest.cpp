// The README guides a new user by menu paths: "Project > Add Selected
// Thumbnails (Ins)", "Edit > Cut (Ctrl+X), Copy (Ctrl+C) and Paste (Ctrl+P)".
// Each path it names is held against the menus of a running editor: the
// command is there under that menu, with the key the README gives, and the
// user can choose it: it shows and is enabled where the README has the user
// at work (a picture of the Files tab or a slide of the strip focused, a
// change made, slides copied).
#include "EditorForms.h"
#include "EditorSession.h"
#include "Src/Editor/UI/ActionRules_QV.h"

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

namespace {

QString Plain(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
    return caption.trimmed();
}

// Every command of a menu and its submenus, by caption (some show only where
// the focus is); a submenu counts as a command of its own ("View > Thumbnail
// Ordering").
void Collect(QMenu *menu, QHash<QString, QAction *> &commands)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) continue;
        commands.insert(Plain(a->text()), a);
        if (a->menu()) Collect(a->menu(), commands);
    }
}

// The longest run of the words at the start of `text` that is a caption.
QString LongestCaption(const QString &text, const QHash<QString, QAction *> &commands)
{
    static const QRegularExpression word(QStringLiteral("^[^\\s,.;:()]+"));
    QString best, taken;
    qsizetype at = 0;
    while (at < text.size()) {
        const auto m = word.match(QStringView(text).mid(at));
        if (!m.hasMatch()) break;
        taken = text.left(at + m.capturedLength());
        if (commands.contains(taken)) best = taken;
        at += m.capturedLength();
        if (at >= text.size() || text.at(at) != QLatin1Char(' ')) break;
        ++at;
    }
    return best;
}

// Where the README has the user choose commands, as the command rules see
// the windows: a picture of the Files tab focused, an image slide or a
// complex slide of the strip focused; each after a change and with slides
// copied.
QList<TUiState> PlacesOfUse()
{
    TUiState s;
    s.ProjectOpen = s.FocusedTile = true;
    s.NodeShortCut = true;
    s.FilesViewTiles = 1;
    s.CanUndo = true;
    s.UndoCaption = QStringLiteral("'Project -> Paste'");
    s.ClipboardHasNodes = true;
    TUiState picture = s, image = s, complex = s;
    picture.BrowserFocused = true;
    picture.NodeKind = image.NodeKind = 6;
    picture.NodeExactlyImage = image.NodeExactlyImage = true;
    picture.NodeMediaExtension = image.NodeMediaExtension = QStringLiteral(".png");
    image.StripFocused = complex.StripFocused = true;
    image.StripHasCurrent = complex.StripHasCurrent = true;
    image.StripSelectionTransformable = true;
    complex.NodeKind = 10;
    complex.NodeExactlyFrame = complex.NodeIsFrame = true;
    return {picture, image, complex};
}

// The editor's menus by caption, and whether each command can be chosen in
// one of the places of use (with its dialogs, as the program has them).
struct TEditorCommands {
    TEditorCommands() : s(EditorSession::FreshProgramDir())
    {
        for (QAction *top : s.form->menuBar()->actions())
            if (top->menu()) Collect(top->menu(), menus[Plain(top->text())]);
        for (const TUiState &place : PlacesOfUse()) {
            s.actions->Apply(ComputeActionUpdates(place));
            for (const auto &commands : std::as_const(menus))
                for (QAction *a : commands)
                    if (a->isVisible() && TActionsDM::IsCommandEnabled(a)) usable.insert(a);
        }
        s.actions->UpdateActions();
    }

    // What the text names that is not so; *named counts the commands named.
    QStringList Faults(QString text, int *named = nullptr) const
    {
        text.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
        static const QRegularExpression path(QStringLiteral("\\b(\\w+) > "));
        static const QRegularExpression key(
            QStringLiteral("^ \\(((?:Ctrl\\+|Shift\\+|Alt\\+)*(?:F\\d+|Ins|Del|[A-Z]))\\)"));
        static const QRegularExpression more(QStringLiteral("^(?:, | and | or )(?=[A-Z])"));
        QStringList faults;
        int count = 0;
        for (const auto &m : path.globalMatch(text)) {
            const QString menu = m.captured(1);
            if (!menus.contains(menu)) {
                faults << QStringLiteral("no menu ") + menu;
                continue;
            }
            const auto &commands = menus[menu];
            qsizetype at = m.capturedEnd();
            for (bool first = true;; first = false) {
                const QString rest = text.mid(at, 80);
                const QString caption = LongestCaption(rest, commands);
                if (caption.isEmpty()) {
                    // Only the command right after the menu's name must be
                    // one; a list may go on in plain words.
                    if (first) faults << QStringLiteral("the %1 menu has no command \"%2\"").arg(menu, rest);
                    break;
                }
                ++count;
                QAction *command = commands[caption];
                if (!usable.contains(command))
                    faults << QStringLiteral("%1 > %2 is hidden or disabled wherever it is used").arg(menu, caption);
                at += caption.size();
                const auto k = key.match(QStringView(text).mid(at));
                if (k.hasMatch()) {
                    if (!command->shortcuts().contains(QKeySequence(k.captured(1))))
                        faults << QStringLiteral("%1 > %2 has not the key %3").arg(menu, caption, k.captured(1));
                    at += k.capturedLength();
                }
                const auto next = more.match(QStringView(text).mid(at));
                if (!next.hasMatch()) break;
                at += next.capturedLength();
            }
        }
        if (named) *named = count;
        return faults;
    }

    EditorForms forms;
    EditorSession s;
    QHash<QString, QHash<QString, QAction *>> menus;
    QSet<const QAction *> usable;
};

}

TEST(Readme, EveryMenuCommandAndKeyItNamesIsInTheEditor)
{
    const TEditorCommands editor;
    int named = 0;
    const QStringList faults = editor.Faults(QString::fromUtf8(TestEnv::ReadFile(QStringLiteral(PV_README))), &named);
    EXPECT_EQ(faults, QStringList());
    // The README names its commands this way; a change of its style would
    // leave this test holding nothing.
    EXPECT_GT(named, 20);
}

// The check finds each kind of wrong line: a command the menu holds but
// never shows or never enables, a wrong key, a menu or command that is not
// there; lines that name commands as they are pass.
TEST(Readme, TheCheckOfItsCommandsFindsWhatTheUserCannotChoose)
{
    const TEditorCommands editor;
    const struct {
        const char *line;
        QStringList faults;
    } cases[] = {
        {"Project > Insert Template Slide makes one.",
         {"Project > Insert Template Slide is hidden or disabled wherever it is used"}},
        {"Project > Output Wizard helps.", {"Project > Output Wizard is hidden or disabled wherever it is used"}},
        {"Edit > Paste Shortcut links it.", {"Edit > Paste Shortcut is hidden or disabled wherever it is used"}},
        {"Edit > Cut (Ctrl+X) and Invert Selection.",
         {"Edit > Invert Selection is hidden or disabled wherever it is used"}},
        {"Edit > Cut (Ctrl+Q) takes them.", {"Edit > Cut has not the key Ctrl+Q"}},
        {"Nowhere > Cut takes them.", {"no menu Nowhere"}},
        {"Edit > Fold them.", {"the Edit menu has no command \"Fold them.\""}},
        {"Thumbnail > Delete Slide (Del) and Edit > Paste (Ctrl+P) and Undo (Ctrl+Z).", {}},
        {"Project > Add Selected Thumbnails (Ins) or Insert Complex Slide.", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(editor.Faults(QString::fromLatin1(c.line)), c.faults) << c.line;
}
