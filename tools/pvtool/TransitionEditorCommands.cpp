/*
 * Loads a transition into the editor form registered for its class and prints what the form shows.
 * PROP=VALUE arguments must be published by the class descriptor and are applied before the form
 * is created. The published settings are captured at that point. After the visible, named combo
 * boxes, spin boxes and check boxes are listed, the form saves back into the transition, and each
 * setting whose value differs from the capture is printed as changed.
 */
#include "tools/pvtool/Commands.h"

#include "kits/transitions/TransKitDescriptor.h"
#include "kits/transitions/TransKitEffect.h"
#include "kits/transitions/tkTrEfEd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

PV_COMMAND("transition-editor", "CLASS [PROP=VALUE...]   loads a transition into the editor form it names and prints the form, "
                                "the controls it shows with their values, and whether saving back changes any setting")
{
    QTextStream err(stderr);
    if (args.isEmpty()) return 2;
    const TTransitionClass *cls = FindTransitionClass(args[0]);
    if (!cls) {
        err << "unknown transition class: " << args[0] << "\n";
        return 2;
    }
    std::unique_ptr<TTransitionEffect> transition = cls->Create();
    const TTransitionDescriptor descriptor = DescriptorOf(*transition);
    QVariantMap given;
    for (int i = 1; i < args.size(); ++i) {
        const QString name = args[i].section(QLatin1Char('='), 0, 0);
        // An argument without '=', or one naming an unpublished setting, ends the command with 2
        // before anything is applied; values are passed on as text.
        if (!args[i].contains(QLatin1Char('=')) || !descriptor.Publishes(name)) {
            err << "not a published setting: " << args[i] << "\n";
            return 2;
        }
        given.insert(name, args[i].section(QLatin1Char('='), 1));
    }
    ApplyPublishedSettings(*transition, given);
    const QVariantMap before = PublishedSettings(*transition);

    std::unique_ptr<TTransitionEffectEditor> form = CreateEditorFor(*transition);
    if (!form) {
        err << "no editor form registered as " << descriptor.EditorClassName << "\n";
        return 1;
    }
    out << "form " << form->metaObject()->className() << "\n";
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // Hidden controls and unnamed ones are skipped, because the object name is what each line
        // prints.
        if (!w->isVisibleTo(form.get()) || w->objectName().isEmpty()) continue;
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
            out << combo->objectName() << " = " << combo->currentText() << "  [" << items.join(QStringLiteral(" | ")) << "]\n";
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            out << spin->objectName() << " = " << spin->value() << "  (" << spin->minimum() << ".." << spin->maximum()
                << (spin->isEnabled() ? "" : ", disabled") << ")\n";
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            out << box->objectName() << " = " << (box->isChecked() ? "ticked" : "clear") << (box->isEnabled() ? "" : " (disabled)") << "\n";
        }
    }
    form->SaveToTransition();
    const QVariantMap after = PublishedSettings(*transition);
    int changed = 0;
    // Only the keys present before saving are compared; a key missing afterwards reads as an
    // invalid QVariant and counts as changed.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value()) {
            out << "changed " << it.key() << ": " << it.value().toString() << " -> " << after.value(it.key()).toString() << "\n";
            ++changed;
        }
    if (changed == 0) out << "saved back unchanged\n";
    return 0;
}
