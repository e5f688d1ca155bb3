// The key dispatcher: a key goes to the first command in menu order whose
// key it is, unless a text field has the focus and uses the key itself.
#include "Src/Editor/UI/Actions_QV.h"

#include "Src/Editor/UI/MainF_QV.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

// The search runs in menu order, so when two actions share a key the one earlier in the menus
// wins. An empty sequence matches nothing, not even the actions that have no shortcut.
QAction *TActionsDM::KeyTarget(const QList<QAction *> &menuOrder, const QKeySequence &key)
{
    if (key.isEmpty()) return nullptr;
    for (QAction *a : menuOrder)
        if (a->shortcut() == key) return a;
    return nullptr;
}

bool TActionsDM::DispatchKey(const QKeySequence &key)
{
    QAction *target = KeyTarget(MenuOrder(m_form.menuBar()), key);
    if (!target) return false;
    // Enablement is refreshed before the check so that it fits the present selection. A matched
    // but disabled command still returns true, which consumes the key so that no other widget gets
    // it.
    UpdateActions();
    if (IsCommandEnabled(target)) target->trigger();
    return true;
}

bool TActionsDM::IsEditableText(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(control)) return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(control)) return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control)) return !spin->isReadOnly();
    // A combo box that is not editable takes no typed text, so its keys may go to the commands.
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) return combo->isEditable();
    return false;
}

bool TActionsDM::IsTextEditingKey(const QKeyEvent &key)
{
    const int k = key.key();
    // Shift and the keypad flag are ignored. With no other modifier, every key except F1 to F35
    // belongs to the text field (Del, Shift+Home). Any Alt or Meta combination goes to the
    // commands.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier) return k < Qt::Key_F1 || k > Qt::Key_F35;
    if (mods != Qt::ControlModifier) return false;
    // These are the Ctrl combinations that text controls use themselves: select all, the
    // clipboard, undo and redo, word-wise moves and deletes.
    static const int controlKeys[] = {Qt::Key_A,    Qt::Key_C,    Qt::Key_V,      Qt::Key_X,         Qt::Key_Z,
                                      Qt::Key_Y,    Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Left,
                                      Qt::Key_Right, Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,      Qt::Key_End};
    return std::find(std::begin(controlKeys), std::end(controlKeys), k) != std::end(controlKeys);
}

bool TActionsDM::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // Only keys for widgets inside the main form's window are dispatched; other windows keep their
    // own keys.
    if (!w || w->window() != &m_form) return false;
    const auto *ke = static_cast<QKeyEvent *>(event);
    // A modifier pressed on its own is not a shortcut.
    if (ke->key() == Qt::Key_unknown || ke->key() == Qt::Key_Control || ke->key() == Qt::Key_Shift ||
        ke->key() == Qt::Key_Alt || ke->key() == Qt::Key_Meta)
        return false;
    // Typing in a text field stays there: Del deletes a character, not the
    // slide, and Ctrl+A selects the text.
    if (IsEditableText(w) && IsTextEditingKey(*ke)) return false;
    return DispatchKey(QKeySequence(ke->keyCombination()));
}
