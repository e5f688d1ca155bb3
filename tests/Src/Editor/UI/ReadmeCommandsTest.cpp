// The README guides a new user by menu paths: "Project > Add Selected
// Thumbnails (Ins)", "Edit > Cut (Ctrl+X), Copy (Ctrl+C) and Paste (Ctrl+P)".
// Each path it names is held against the menus of a running editor: the
// command is there under that menu, with the key the README gives.
#include "EditorSession.h"

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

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

}

TEST(Readme, EveryMenuCommandAndKeyItNamesIsInTheEditor)
{
    QString readme = QString::fromUtf8(TestEnv::ReadFile(QStringLiteral(PV_README)));
    readme.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));

    EditorSession s(EditorSession::FreshProgramDir());
    QHash<QString, QHash<QString, QAction *>> menus;
    for (QAction *top : s.form->menuBar()->actions())
        if (top->menu()) Collect(top->menu(), menus[Plain(top->text())]);

    static const QRegularExpression path(QStringLiteral("\\b(\\w+) > "));
    static const QRegularExpression key(QStringLiteral("^ \\(((?:Ctrl\\+|Shift\\+|Alt\\+)*(?:F\\d+|Ins|Del|[A-Z]))\\)"));
    static const QRegularExpression more(QStringLiteral("^(?:, | and | or )(?=[A-Z])"));
    int named = 0;
    for (const auto &m : path.globalMatch(readme)) {
        const QString menu = m.captured(1);
        ASSERT_TRUE(menus.contains(menu)) << "no menu " << menu.toStdString();
        const auto &commands = menus[menu];
        qsizetype at = m.capturedEnd();
        for (bool first = true;; first = false) {
            const QString rest = readme.mid(at, 80);
            const QString caption = LongestCaption(rest, commands);
            if (caption.isEmpty()) {
                // Only the command right after the menu's name must be one;
                // a list may go on in plain words.
                EXPECT_FALSE(first) << "the " << menu.toStdString() << " menu has no command \""
                                    << rest.toStdString() << "\"";
                break;
            }
            ++named;
            at += caption.size();
            const auto k = key.match(QStringView(readme).mid(at));
            if (k.hasMatch()) {
                EXPECT_TRUE(commands[caption]->shortcuts().contains(QKeySequence(k.captured(1))))
                    << menu.toStdString() << " > " << caption.toStdString() << " has not the key "
                    << k.captured(1).toStdString();
                at += k.capturedLength();
            }
            const auto next = more.match(QStringView(readme).mid(at));
            if (!next.hasMatch()) break;
            at += next.capturedLength();
        }
    }
    // The README names its commands this way; a change of its style would
    // leave this test holding nothing.
    EXPECT_GT(named, 20);
}
