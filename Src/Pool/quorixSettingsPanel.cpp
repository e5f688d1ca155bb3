#include "Src/Pool/quorixSettingsPanel.h"

#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixStrUtils.h"
#include "platform/system/SettingsStore.h"
#include "platform/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QSet>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

namespace {

const QString kSaved = QStringLiteral("Saved");
const QString kChecked = QStringLiteral("Checked");
const QString kItemIndex = QStringLiteral("ItemIndex");
const QString kText = QStringLiteral("Text");
const QString kCaption = QStringLiteral("Caption");

// Qt's inner parts of a composite widget carry names starting with "qt_".
bool IsQtInternal(const QObject *o) { return o->objectName().startsWith(QLatin1String("qt_")); }

// Widgets whose children are their own inner parts, not controls placed by
// the form.
bool IsLeafControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QLabel *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const TRadioGroup *>(w);
}

// A section is a sub-key of the panel's key (which ends in a backslash when
// the product name is empty).
QString SubKey(const QString &key, const QString &name) { return CollapseBackslashes(key + u'\\' + name); }

QString SectionOf(const QString &key, const QString &form, const QString &path)
{
    return SubKey(key, QStringLiteral("Settings for ") + form + u'.' + path);
}

const char *const kKeepCaption = "qxKeepCaption";
const char *const kLeaveOut = "qxLeaveOut";

// A label is kept only when its caption is a value of its own.
QLabel *KeptLabel(QWidget *w)
{
    auto *label = qobject_cast<QLabel *>(w);
    return label && label->property(kKeepCaption).toBool() ? label : nullptr;
}

// The value a kept control holds, as the panel stores it: the value's name
// and its text; false for a control the panel does not keep.
bool StoredForm(QWidget *w, QString &name, QString &text)
{
    if (auto *cb = qobject_cast<QCheckBox *>(w)) {
        name = kChecked;
        text = cb->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        name = kItemIndex;
        text = QString::number(combo->currentIndex());
    } else if (auto *rg = qobject_cast<TRadioGroup *>(w)) {
        name = kItemIndex;
        text = QString::number(rg->ItemIndex());
    } else if (QLabel *label = KeptLabel(w)) {
        name = kCaption;
        text = label->text();
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        name = kText;
        text = edit->text();
    } else {
        return false;
    }
    return true;
}

template <typename Visit>
void Walk(QWidget *w, const QString &path, Visit &&visit);

// Walks the controls inside w, whose path is path.
template <typename Visit>
void WalkChildren(QWidget *w, const QString &path, Visit &&visit)
{
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        if (!cw || cw->isWindow() || cw->property(kLeaveOut).toBool()) continue;
        if (IsQtInternal(cw) || cw->objectName().isEmpty()) {
            // An inner container of Qt's (a tab widget's page stack, a scroll
            // area's viewport) or a nameless one holds the form's controls
            // without a level; a nameless control has no key of its own.
            if (!IsLeafControl(cw)) WalkChildren(cw, path, visit);
            continue;
        }
        Walk(cw, path + u'.' + cw->objectName(), visit);
    }
}

// Calls visit(widget, path) for the widget and every named control inside
// it, in creation order, building the dotted path of names.
template <typename Visit>
void Walk(QWidget *w, const QString &path, Visit &&visit)
{
    visit(w, path);
    if (!IsLeafControl(w)) WalkChildren(w, path, visit);
}

}

TqxSettingsPanel::TqxSettingsPanel(QWidget *parent) : TPanel(parent) {}

QString TqxSettingsPanel::GetIniLocation() const
{
    GetQxError().Precondition(!m_productName.isEmpty(), QStringLiteral("no productname"),
                              QStringLiteral("TqxSettingsPanel.GetIniLocation"));
    return CollapseBackslashes(QStringLiteral("\\Software\\") + m_companyName + u'\\' + m_productName);
}

QWidget *TqxSettingsPanel::GetOwnerForm() const
{
    QWidget *w = window();
    return w == this ? nullptr : w;
}

QWidget *TqxSettingsPanel::CheckedOwnerForm(const char *location) const
{
    QWidget *form = GetOwnerForm();
    // After a Yes there is no form to go on with: the panel stands alone, so
    // nothing is restored or stored.
    GetQxError().Precondition(form != nullptr, QStringLiteral("owner is not a form"), QString::fromLatin1(location));
    return form;
}


void TqxSettingsPanel::Restore()
{
    QWidget *form = CheckedOwnerForm("TqxSettingsPanel.Restore");
    if (!form) return;
    const QString formName = form->objectName();
    const QString key = GetIniLocation();
    TSettingsStore &store = TSettingsStore::Instance();
    m_stored.Clear();
    if (!store.ReadBool(SubKey(key, formName), kSaved, false)) {
        // Nothing stored yet: the values the form was built with become the
        // stored ones.
        Snapshot();
        return;
    }
    Walk(this, objectName(), [&](QWidget *w, const QString &path) {
        const QString s = SectionOf(key, formName, path);
        if (auto *cb = qobject_cast<QCheckBox *>(w)) cb->setChecked(store.ReadBool(s, kChecked, cb->isChecked()));
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(store.ReadInteger(s, kItemIndex, combo->currentIndex()));
        else if (auto *rg = qobject_cast<TRadioGroup *>(w)) rg->SetItemIndex(store.ReadInteger(s, kItemIndex, rg->ItemIndex()));
        else if (QLabel *label = KeptLabel(w)) label->setText(store.ReadString(s, kCaption, label->text()));
        else if (auto *edit = qobject_cast<QLineEdit *>(w)) edit->setText(store.ReadString(s, kText, edit->text()));
        QString name, text;
        if (StoredForm(w, name, text)) m_stored.Read(s, name);
    });
}

void TqxSettingsPanel::Snapshot()
{
    QWidget *form = CheckedOwnerForm("TqxSettingsPanel.Snapshot");
    if (!form) return;
    const QString formName = form->objectName();
    const QString key = GetIniLocation();
    TSettingsStore &store = TSettingsStore::Instance();
    // Only what changed here since the store and the panel last agreed is
    // written: another program sharing the settings keeps what it wrote
    // meanwhile. One write of the settings file for the whole snapshot.
    store.BeginUpdate();
    QSet<QString> kept;
    Walk(this, objectName(), [&](QWidget *w, const QString &path) {
        QString name, text;
        if (!StoredForm(w, name, text)) return;
        const QString s = SectionOf(key, formName, path);
        m_stored.WriteString(s, name, text);
        kept.insert(s.toLower());
    });
    // What an earlier snapshot of this panel kept of controls that are gone
    // (or of nameless ones, which no snapshot keeps any more) goes; another
    // panel of the form keeps its own.
    const QString own = QStringLiteral("Settings for ") + formName + u'.' + objectName();
    for (const QString &section : store.GetKeyNames(key))
        if ((section == own || section.startsWith(own + u'.')) && !kept.contains(SubKey(key, section).toLower()))
            store.DeleteKey(SubKey(key, section));
    if (!store.ReadBool(SubKey(key, formName), kSaved, false))
        store.WriteString(SubKey(key, formName), kSaved, QStringLiteral("1"));
    store.EndUpdate();
}

void TqxSettingsPanel::Loaded() { Restore(); }

void TqxSettingsPanel::KeepCaption(QLabel &label) { label.setProperty(kKeepCaption, true); }

void TqxSettingsPanel::LeaveOut(QWidget &control) { control.setProperty(kLeaveOut, true); }
