/*
 * Keeps a registry of transition classes, filled on first use with the kit's own classes and then
 * with any the program adds. Names are unique, and the first class of a name stays. Lookup by name
 * also reaches a few classes that are not offered in the list. It also holds one shared
 * flicker-free cut, created on first request.
 */
#include "kits/transitions/TransKitRegistry.h"

#include "kits/transitions/tkBlend.h"
#include "kits/transitions/tkBlock.h"
#include "kits/transitions/tkCircle.h"
#include "kits/transitions/qxBlinds.h"
#include "kits/transitions/tkDiagon.h"
#include "kits/transitions/tkDrip.h"
#include "kits/transitions/tkFuse.h"
#include "kits/transitions/tkRadial.h"
#include "kits/transitions/tkPush.h"
#include "kits/transitions/tkSlide.h"
#include "kits/transitions/tkWipe.h"

#include <algorithm>

namespace {

std::vector<TTransitionClass> &Classes()
{
    static std::vector<TTransitionClass> classes;
    return classes;
}

// Classes built by name (the wipe catalogue's blinds and mosaic) but not
// offered in the list of registered transitions.
std::vector<TTransitionClass> &Unlisted()
{
    // Found only through FindTransitionClass; RegisteredTransitions never returns these.
    static std::vector<TTransitionClass> classes = {
        TransitionClassOf<TSideBlindsWipeTransition>(), TransitionClassOf<TCenteredBlindsWipeTransition>(),
        TransitionClassOf<TPlaitBlindsWipeTransition>(), TransitionClassOf<TRandomMosaicTransition>()};
    return classes;
}

void Add(const TTransitionClass &c)
{
    std::vector<TTransitionClass> &classes = Classes();
    const QString name = c.Name();
    // The comparison is by class name, so a second registration of the same name is ignored and
    // the first class stays.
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
    Add(TransitionClassOf<TDripTransition>());
    Add(TransitionClassOf<TPushTransition>());
    Add(TransitionClassOf<TSlideTransition>());
    Add(TransitionClassOf<TWipeTransition>());
}

void EnsureKitClasses()
{
    // A function-local static runs its initialiser once, so the kit classes are added a single
    // time, even when several threads get here at once.
    static const bool done = [] {
        RegisterKitTransitions();
        return true;
    }();
    (void)done;
}

}

void RegisterTransition(const TTransitionClass &transitionClass)
{
    // The kit classes go in before the program's, so they keep the front of the list.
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
    // Registered classes are searched first, so a registered class wins over an unlisted one of
    // the same name.
    for (const TTransitionClass &c : RegisteredTransitions())
        if (c.Name() == name) return &c;
    for (const TTransitionClass &c : Unlisted())
        if (c.Name() == name) return &c;
    return nullptr;
}

TFlickerFreeTransition &FlickerFreeCut()
{
    // Built on the first call and kept until the program exits; every caller gets the same
    // instance.
    static const std::unique_ptr<TFlickerFreeTransition> cut = [] {
        auto t = std::make_unique<TFlickerFreeTransition>();
        t->SetFlickerFreeWhenDisabled(true);
        return t;
    }();
    return *cut;
}
