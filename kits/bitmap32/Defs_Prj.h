#pragma once
// The product's own 32-bit bitmap, the type the project model, the image
// service and the frame drawing pass around, and the font-style helpers of
// the text objects.
#include "kits/bitmap32/Bitmap32.h"
#include "platform/graphics/Font.h"

class TInBitmap : public TBitmap32 {
public:
    using TBitmap32::TBitmap32;
};

// The stored FontTypo: 0 plain, 1 bold, 2 italic, 3 bold and italic; any other
// value is an assertion failure.
TFontStyles FontTypoToFontStyles(int fontTypo);
// Bold and italic 3, bold 1, italic 2, anything else 0 (underline and
// strike-out are not stored).
int FontStylesToFontTypo(TFontStyles styles);
