/*
 * Keeps the held nodes in one function-local list built on first use. Each hold appends its node
 * and its destruction removes one entry, so a slide held twice stays held until both holds end.
 */
#include "Src/Editor/UI/FrameEditor/HeldSlides_QV.h"

#include <QList>

namespace {
QList<const TQVNodeData *> &Held()
{
    static QList<const TQVNodeData *> held;
    return held;
}
}

namespace HeldSlides {

THold::THold(const TQVNodeData *node) : m_node(node) { Held().append(node); }

THold::~THold() { Held().removeOne(m_node); }

// A null node is never held.
bool IsHeld(const TQVNodeData *node) { return node && Held().contains(node); }

bool AnyHeld() { return !Held().isEmpty(); }

}
