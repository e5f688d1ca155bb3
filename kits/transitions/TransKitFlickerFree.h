#pragma once
// The simplest transition: the new picture replaces the old one in one copy,
// with no flicker in between ("Flicker free cut").
#include "kits/transitions/TransKitEffect.h"

class TFlickerFreeTransition : public TTransitionEffect {
    Q_OBJECT
public:
    explicit TFlickerFreeTransition(QObject *owner = nullptr);

    TPixelFormat GetPixelFormat() const override { return pfDevice; }
    bool UsesOldImage() const override { return false; }
    QString Description() const override;

protected:
    void Transition(TTETransitionData &data) override;
};
