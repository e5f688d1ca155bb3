/*
 * Holds an icon as one ARGB32 QImage. Loading and saving go through IcoCodec, bitmaps come in
 * through Assign and SetImage and go out through AssignTo, and Draw blends the picture over the
 * canvas a row at a time through a one-row 32-bit bitmap. Each assignment to m_image here is
 * followed by Changed(), and the size setters always throw, so only the picture sets the size.
 */
#include "platform/graphics/Icon.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/IcoCodec.h"

const TGraphicClass &TIcon::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TIcon>("TIcon", &TGraphic::StaticClass());
    return c;
}

void TIcon::SetWidth(int) { throw EInvalidGraphic(QStringLiteral("Cannot change the size of an icon")); }

void TIcon::SetHeight(int) { throw EInvalidGraphic(QStringLiteral("Cannot change the size of an icon")); }

void TIcon::Draw(TCanvas &canvas, const TRect &rect) const
{
    if (Empty() || rect.IsEmpty()) return;
    // Blend over what the canvas holds: take its pixels, mix, put them back,
    // a row at a time (a copy of a whole large icon would cost as much as
    // the icon).
    const int w = rect.Width(), h = rect.Height();
    // One row of canvas pixels, reused for every y. The loop below treats each pixel as four bytes
    // with blue, green and red in the first three, the order of c.
    TBitmap under(w, 1, pf32bit);
    // Scaled only when the target size differs, so drawing at natural size reads m_image directly.
    const QImage scaled = (w == Width() && h == Height()) ? m_image : m_image.scaled(w, h);
    for (int y = 0; y < h; ++y) {
        under.Canvas().BitBlt(0, 0, w, 1, canvas, rect.Left, rect.Top + y, SRCCOPY);
        uint8_t *row = under.ScanLine(0);
        const QRgb *src = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t a = qAlpha(src[x]);
            // A fully transparent pixel leaves the canvas pixel as it was.
            if (a == 0) continue;
            uint8_t *p = row + 4 * x;
            const uint32_t c[3] = {static_cast<uint32_t>(qBlue(src[x])), static_cast<uint32_t>(qGreen(src[x])),
                                   static_cast<uint32_t>(qRed(src[x]))};
            // Blend rounded to nearest, the fourth byte untouched: for dst 0, src 255 and a 128,
            // (0 + 32640 + 127) / 255 = 128.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * (255 - a) + c[k] * a + 127) / 255);
        }
        canvas.BitBlt(rect.Left, rect.Top + y, w, 1, under.Canvas(), 0, 0, SRCCOPY);
    }
}

void TIcon::LoadFromStream(TStream &s)
{
    // If Decode throws, m_image is not assigned and Changed is not called, so the old picture
    // stays.
    m_image = IcoCodec::Decode(s, SystemIconSize);
    Changed();
}

void TIcon::SaveToStream(TStream &s) const
{
    if (!Empty()) s.WriteBytes(IcoCodec::Encode(m_image));
}

void TIcon::Assign(const TGraphic &src)
{
    if (const auto *icon = dynamic_cast<const TIcon *>(&src)) {
        m_image = icon->m_image;
        Changed();
        return;
    }
    if (const auto *bmp = dynamic_cast<const TBitmap *>(&src)) {
        // No mask, so SetImage only converts the bitmap's pixels.
        SetImage(*bmp, nullptr);
        return;
    }
    // Any other graphic goes to the base class.
    TGraphic::Assign(src);
}

void TIcon::AssignTo(TGraphic &dst) const
{
    if (auto *bmp = dynamic_cast<TBitmap *>(&dst)) {
        bmp->AssignImage(m_image);
        return;
    }
    TGraphic::AssignTo(dst);
}

void TIcon::SetImage(const TBitmap &color, const TBitmap *mask)
{
    // An empty colour bitmap empties the icon, whatever the mask.
    if (color.Empty()) {
        m_image = QImage();
        Changed();
        return;
    }
    QImage img = color.ToImage().convertToFormat(QImage::Format_ARGB32);
    if (mask && !mask->Empty()) {
        // Stretching the mask to the image's size lines up pixel (x, y) of both: a 16 x 16 mask
        // over a 32 x 32 image covers each mask pixel with 2 x 2 image pixels.
        TBitmap m(img.width(), img.height(), pf1bit);
        m.Canvas().StretchBlt(0, 0, img.width(), img.height(), mask->Surface(), 0, 0, mask->Width(), mask->Height(),
                              SRCCOPY);
        for (int y = 0; y < img.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            // A mask bit of 1 turns the pixel into fully transparent black; a 0 bit keeps the
            // converted colour and its alpha.
            for (int x = 0; x < img.width(); ++x)
                if (RawPixels::Read(m.ScanLine(y), x, 1)) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    m_image = img;
    Changed();
}

void TIcon::SetImage(const QImage &image)
{
    // A null image stays null; any other image is converted to ARGB32, the format Draw reads as
    // QRgb rows.
    m_image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    Changed();
}
