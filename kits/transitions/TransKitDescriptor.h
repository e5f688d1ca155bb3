#pragma once
// What a transition class publishes, asked of the class rather than of an
// object: its published settings (the Qt properties of the class and its
// ancestors, with Direction when the class allows directions), the
// directions it allows and the name of its editor form. The editor forms,
// the saved settings of the form transitions and the registry ask it.
//
// The published settings of an object can be read as a whole and written
// back by name; the second-pass options are part of them.
#include "kits/transitions/TransKitRegistry.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>

struct TTransitionDescriptor {
    QString ClassName;
    QStringList PublishedProperties;
    uint16_t AllowedDirections = 0;
    QString EditorClassName;

    bool Publishes(const QString &property) const { return PublishedProperties.contains(property); }
};

// The descriptor of a class (made once, from a default object of it).
const TTransitionDescriptor &DescriptorOf(const TTransitionClass &transitionClass);
// nullptr when no class of that name is registered or built by name.
const TTransitionDescriptor *DescriptorOf(const QString &className);
// The descriptor of an object's class; a class that is not registered gets
// one made from the object itself.
TTransitionDescriptor DescriptorOf(const TTransitionEffect &transition);

// Every published setting by name, with the second-pass options as
// "Pass2DistributedTime", "Pass2Reversed", "Pass2UseSolidColor" and
// "Pass2SolidColor".
QVariantMap PublishedSettings(const TTransitionEffect &transition);
// Writes the named settings that the object publishes; others are ignored.
void ApplyPublishedSettings(TTransitionEffect &transition, const QVariantMap &settings);
