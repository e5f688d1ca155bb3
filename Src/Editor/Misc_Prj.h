#pragma once
// Stamping one picture onto another (the publishing logo onto the pictures of
// a show). The stamp is laid out as a small complex slide: the target as its
// background, margin strips along the four sides, and the picture as an image
// object anchored between the strips, so margins, alignment, mask and
// transparency behave exactly as they do for an image object on a slide.
class TInBitmap;

class TQVMisc {
public:
    // Draws picture onto target inside the margins (pixels), placed by
    // vertAlign (0 top, 1 middle, 2 bottom) and horzAlign (0 left, 1 centre,
    // 2 right) at its own size. mask, when given, is stretched to the
    // picture and its intensity is the picture's opacity; transparency (a
    // percent) blends the whole picture with the target. Nothing happens
    // without a picture. The target keeps its size and alpha bytes.
    static void StampImage(TInBitmap &target, const TInBitmap *picture, const TInBitmap *mask, int transparency,
                           int vertAlign, int horzAlign, int topMargin, int bottomMargin, int leftMargin,
                           int rightMargin);
    // Makes the image service stamp its logo with StampImage; the editor
    // calls it once at start-up (until then a logo stamps nothing).
    static void InstallStamping();
};
