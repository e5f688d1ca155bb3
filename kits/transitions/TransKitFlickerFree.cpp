/*
 * Implements the plain cut: each pass copies the whole new picture onto the frame canvas in one
 * copy, with no in-between frames.
 */
#include "kits/transitions/TransKitFlickerFree.h"

TFlickerFreeTransition::TFlickerFreeTransition(QObject *owner) : TTransitionEffect(owner) {}

QString TFlickerFreeTransition::Description() const { return QStringLiteral("Flicker free cut"); }

void TFlickerFreeTransition::Transition(TTETransitionData &data)
{
    if (!data.NewBitmap) return;
    data.Canvas().BitBlt(0, 0, data.Width, data.Height, data.NewBitmap->Surface(), 0, 0, SRCCOPY);
}
