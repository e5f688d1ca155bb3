#pragma once
// The registered transition classes and the process-wide plain cut.
//
// A class is registered once; the kit's own classes are registered when the
// list is first used (RegisterKitTransitions lists them), so registration
// does not depend on which object files the linker keeps.
#include "kits/transitions/TransKitFlickerFree.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TTransitionEffect;

struct TTransitionClass {
    const QMetaObject *MetaObject = nullptr;
    std::function<std::unique_ptr<TTransitionEffect>()> Create;
    // The class name, e.g. "TFlickerFreeTransition".
    QString Name() const { return QString::fromLatin1(MetaObject->className()); }
};

template <class T>
TTransitionClass TransitionClassOf()
{
    return TTransitionClass{&T::staticMetaObject, [] { return std::make_unique<T>(); }};
}

// Adds the class unless a class of that name is there already.
void RegisterTransition(const TTransitionClass &transitionClass);
template <class T>
void RegisterTransition()
{
    RegisterTransition(TransitionClassOf<T>());
}

// In the order registered.
const std::vector<TTransitionClass> &RegisteredTransitions();
// nullptr when no class of that name is registered or built by name (the
// product's blinds and mosaic, which the list does not offer).
const TTransitionClass *FindTransitionClass(const QString &name);

// One flicker-free cut for the whole program, with FlickerFreeWhenDisabled
// set: the setting of windows that have no transition of their own.
TFlickerFreeTransition &FlickerFreeCut();
