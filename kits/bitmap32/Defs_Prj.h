#pragma once
// The product's own 32-bit bitmap, the type the project model, the image
// service and the frame drawing pass around.
#include "kits/bitmap32/Bitmap32.h"

class TInBitmap : public TBitmap32 {
public:
    using TBitmap32::TBitmap32;
};
