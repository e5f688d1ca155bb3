/*
 * Keeps transitions as Qt children of the list, so QObject parenthood alone decides membership,
 * ownership and freeing. Effects filters the children for transitions; Add and Remove only change
 * the parent.
 */
#include "kits/transitions/TransKitList.h"

#include "kits/transitions/TransKitEffect.h"

TTransitionList::TTransitionList(QObject *owner) : QObject(owner) {}

std::vector<TTransitionEffect *> TTransitionList::Effects() const
{
    std::vector<TTransitionEffect *> effects;
    for (QObject *child : children())
        if (auto *e = qobject_cast<TTransitionEffect *>(child)) effects.push_back(e);
    return effects;
}

void TTransitionList::Add(TTransitionEffect *effect)
{
    if (effect) effect->setParent(this);
}

void TTransitionList::Remove(TTransitionEffect *effect)
{
    // Only a child of this list is detached; a transition that belongs to another list is left
    // alone.
    if (effect && effect->parent() == this) effect->setParent(nullptr);
}

TTransitionList *TTransitionList::ListOf(const TTransitionEffect *effect)
{
    return effect ? qobject_cast<TTransitionList *>(effect->parent()) : nullptr;
}

QString TTransitionList::Version() const { return KitVersionText(); }
