#pragma once
// What the drag source and the drop targets share: the drag types and the
// component base. A component is a QObject owned by its owner; Qt keeps
// what a drag needs alive for the drag's length, so no reference count.
#include "platform/system/DragDropTypes.h"

#include <QFlags>
#include <QObject>

// The effects a source allows or a target accepts; each type's value is its
// drop effect (and Qt::DropAction) bit.
enum TDragType : uint32_t { dtCopy = DROPEFFECT_COPY, dtMove = DROPEFFECT_MOVE, dtLink = DROPEFFECT_LINK };
Q_DECLARE_FLAGS(TDragTypes, TDragType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDragTypes)

inline uint32_t EffectsOf(TDragTypes types) { return uint32_t(types.toInt()); }

class TInterfacedComponent : public QObject {
    Q_OBJECT
public:
    explicit TInterfacedComponent(QObject *owner) : QObject(owner) {}
};
