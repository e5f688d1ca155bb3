#pragma once
// The framework icon: one picture with transparency, read from and written to
// Windows icon files (see IcoCodec). It draws itself blended over what the
// canvas holds; its size is fixed by its picture.
#include "platform/graphics/Graphic.h"

#include <QImage>

class TBitmap;

class TIcon : public TGraphic {
    PV_GRAPHIC_CLASS
public:
    TIcon() = default;

    // The size of the system's large icons.
    static constexpr int SystemIconSize = 32;

    bool Empty() const override { return m_image.isNull(); }
    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    // Raise EInvalidGraphic "Cannot change the size of an icon".
    void SetWidth(int w) override;
    void SetHeight(int h) override;

    void Draw(TCanvas &canvas, const TRect &rect) const override;
    // The icon of an .ico file (the image nearest the system icon size, the
    // most colours first); raises EInvalidGraphic "Icon image is not valid".
    void LoadFromStream(TStream &s) override;
    // One 32-bit image with its mask.
    void SaveToStream(TStream &s) const override;

    // From another icon: a copy. From a bitmap: an opaque icon of its pixels.
    void Assign(const TGraphic &src) override;
    // Into a bitmap: 32 bits per pixel, the icon's alpha in the fourth byte.
    void AssignTo(TGraphic &dst) const override;

    // An icon of the colour bitmap, transparent where the one-bit mask is 1
    // (no mask: opaque), the mask stretched to the colour bitmap's size.
    void SetImage(const TBitmap &color, const TBitmap *mask);
    // The pixels, ARGB32 (not premultiplied).
    const QImage &Image() const { return m_image; }
    void SetImage(const QImage &image);

private:
    QImage m_image;
};
