#pragma once
// The icon writer: a kit picture that reads a framework icon and writes
// itself as an icon of the system's icon size. A picture assigned to the
// framework's icon class goes through it. It is not registered for any
// extension.
#include "kits/pictures/DibGraphic.h"

class TIconGraphic : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    // A true-colour picture of the icon, drawn over black (transparent parts
    // become black).
    void LoadImage(TStream &s, int index) override;
    // An opaque icon of TIcon::SystemIconSize pixels square with the picture
    // unscaled at its top-left corner (a larger picture is cut at the right
    // and bottom, a smaller one leaves black).
    void SaveToStream(TStream &s) const override;
};
