#include "kits/transitions/TransKitRegistry.h"

#include "kits/transitions/tkBlend.h"
#include "kits/transitions/tkBlock.h"
#include "kits/transitions/tkCircle.h"
#include "kits/transitions/tkDiagon.h"
#include "kits/transitions/tkFuse.h"
#include "kits/transitions/tkRadial.h"

#include <algorithm>

namespace {

std::vector<TTransitionClass> &Classes()
{
    static std::vector<TTransitionClass> classes;
    return classes;
}

void Add(const TTransitionClass &c)
{
    std::vector<TTransitionClass> &classes = Classes();
    const QString name = c.Name();
    if (std::none_of(classes.begin(), classes.end(), [&](const TTransitionClass &k) { return k.Name() == name; }))
        classes.push_back(c);
}

// The kit's own transition classes.
void RegisterKitTransitions()
{
    Add(TransitionClassOf<TFlickerFreeTransition>());
    Add(TransitionClassOf<TFuseTransition>());
    Add(TransitionClassOf<TBlendTransition>());
    Add(TransitionClassOf<TCircleTransition>());
    Add(TransitionClassOf<TDiagonalTransition>());
    Add(TransitionClassOf<TBlockTransition>());
    Add(TransitionClassOf<TRadialTransition>());
}

void EnsureKitClasses()
{
    static const bool done = [] {
        RegisterKitTransitions();
        return true;
    }();
    (void)done;
}

}

void RegisterTransition(const TTransitionClass &transitionClass)
{
    EnsureKitClasses();
    Add(transitionClass);
}

const std::vector<TTransitionClass> &RegisteredTransitions()
{
    EnsureKitClasses();
    return Classes();
}

const TTransitionClass *FindTransitionClass(const QString &name)
{
    for (const TTransitionClass &c : RegisteredTransitions())
        if (c.Name() == name) return &c;
    return nullptr;
}

TFlickerFreeTransition &FlickerFreeCut()
{
    static const std::unique_ptr<TFlickerFreeTransition> cut = [] {
        auto t = std::make_unique<TFlickerFreeTransition>();
        t->SetFlickerFreeWhenDisabled(true);
        return t;
    }();
    return *cut;
}
