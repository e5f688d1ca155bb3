/*
 * Builds, caches and applies the list of settings each transition class publishes. Describe walks
 * the class's readable and writable Qt properties that come after QObject's own. It adds Direction
 * when the class allows any direction other than none, and records the editor class name.
 * DescriptorOf keeps one descriptor per meta-object, made from an object that the class's Create
 * makes; the by-name and by-object forms both go through it. PublishedSettings and
 * ApplyPublishedSettings follow the descriptor's order, handle Direction as an int, and add the
 * three second-pass flags and the solid colour through a table of member pointers.
 */
#include "kits/transitions/TransKitDescriptor.h"

#include "kits/transitions/TransKitEffect.h"

#include <QMetaProperty>

#include <map>

namespace {

const QString kDirection = QStringLiteral("Direction");

TTransitionDescriptor Describe(const TTransitionEffect &t)
{
    TTransitionDescriptor d;
    const QMetaObject *meta = t.metaObject();
    d.ClassName = QString::fromLatin1(meta->className());
    // QObject's own properties (objectName) are not settings.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (p.isReadable() && p.isWritable()) d.PublishedProperties << QString::fromLatin1(p.name());
    }
    d.AllowedDirections = t.AllowedDirections();
    // Masking out the none bit means a class that allows only tedNone publishes no Direction
    // setting.
    if (d.AllowedDirections & ~DirectionBit(tedNone)) d.PublishedProperties << kDirection;
    d.EditorClassName = t.GetEditorClassName();
    return d;
}

struct Pass2Field {
    const char *Name;
    bool TTEPass2OptionsType::*Flag;
};
// Each entry pairs a settings key with a pointer to the bool member it stands for, so reading and
// writing share one loop.
constexpr Pass2Field kPass2Flags[] = {{"Pass2DistributedTime", &TTEPass2OptionsType::DistributedTime},
                                       {"Pass2Reversed", &TTEPass2OptionsType::Reversed},
                                       {"Pass2UseSolidColor", &TTEPass2OptionsType::UseSolidColor}};
const char *const kPass2SolidColor = "Pass2SolidColor";

}

const TTransitionDescriptor &DescriptorOf(const TTransitionClass &transitionClass)
{
    // Keyed by meta-object, so each class is described once; the object that Create returns is
    // only read by Describe.
    static std::map<const QMetaObject *, TTransitionDescriptor> cache;
    auto it = cache.find(transitionClass.MetaObject);
    if (it == cache.end()) it = cache.emplace(transitionClass.MetaObject, Describe(*transitionClass.Create())).first;
    return it->second;
}

const TTransitionDescriptor *DescriptorOf(const QString &className)
{
    const TTransitionClass *c = FindTransitionClass(className);
    return c ? &DescriptorOf(*c) : nullptr;
}

TTransitionDescriptor DescriptorOf(const TTransitionEffect &transition)
{
    // A registered class yields a copy of its cached descriptor; an unregistered one is described
    // afresh from this object on every call.
    if (const TTransitionDescriptor *d = DescriptorOf(QString::fromLatin1(transition.metaObject()->className()))) return *d;
    return Describe(transition);
}

QVariantMap PublishedSettings(const TTransitionEffect &transition)
{
    QVariantMap settings;
    const TTransitionDescriptor d = DescriptorOf(transition);
    for (const QString &name : d.PublishedProperties) {
        if (name == kDirection)
            settings.insert(name, static_cast<int>(transition.Direction()));
        else
            settings.insert(name, transition.property(name.toLatin1().constData()));
    }
    const TTEPass2OptionsType &pass2 = transition.Pass2Options();
    for (const Pass2Field &f : kPass2Flags) settings.insert(QString::fromLatin1(f.Name), pass2.*f.Flag);
    settings.insert(QString::fromLatin1(kPass2SolidColor), static_cast<int>(pass2.SolidColor));
    return settings;
}

void ApplyPublishedSettings(TTransitionEffect &transition, const QVariantMap &settings)
{
    const TTransitionDescriptor d = DescriptorOf(transition);
    // In the order the class lists them, so that a setting that resets
    // another (a style its sub-style) comes before it.
    for (const QString &name : d.PublishedProperties) {
        const auto it = settings.find(name);
        if (it == settings.end()) continue;
        if (name == kDirection) {
            const int v = it->toInt();
            // Values outside tedNone..tedOut are dropped here; SetDirection then also ignores any
            // direction the class does not allow.
            if (v >= tedNone && v <= tedOut) transition.SetDirection(static_cast<TTEEffectDirection>(v));
        } else {
            transition.setProperty(name.toLatin1().constData(), *it);
        }
    }
    TTEPass2OptionsType &pass2 = transition.Pass2Options();
    for (const Pass2Field &f : kPass2Flags) {
        const auto it = settings.find(QString::fromLatin1(f.Name));
        // The second-pass keys are written although they are not in PublishedProperties; an absent
        // key leaves the current value.
        if (it != settings.end()) pass2.*f.Flag = it->toBool();
    }
    const auto colour = settings.find(QString::fromLatin1(kPass2SolidColor));
    if (colour != settings.end()) pass2.SolidColor = static_cast<TColor>(colour->toInt());
}
