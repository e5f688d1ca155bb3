// TBitmap32 and the framework's graphics: its canvas, and the assignment
// rules to and from framework bitmaps, pictures, files and the clipboard.
#include "kits/bitmap32/Bitmap32.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ClipboardPictures.h"
#include "platform/graphics/Picture.h"

// Stride is the width times four bytes because rows follow each other with no gap; a
// 100-pixel-wide bitmap gives 400. The surface is built from the current fields on each call, so
// it describes the memory only until the next change of size.
TSurface TBitmap32::Surface() const
{
    TSurface s;
    s.Bits = reinterpret_cast<uint8_t *>(m_bits);
    s.Stride = ptrdiff_t(m_width) * ptrdiff_t(sizeof(TColor32));
    s.Width = m_width;
    s.Height = m_height;
    s.Format = pf32bit;
    return s;
}

// The canvas is made on the first call and then kept. Its OnChange calls Changed, so drawing done
// through the canvas reaches the bitmap's own listeners.
TCanvas &TBitmap32::Canvas()
{
    if (!m_canvas) {
        // The source is asked at every call, so the canvas follows new memory.
        m_canvas = std::make_unique<TCanvas>([this] { return Surface(); });
        m_canvas->OnChange = [this] { Changed(); };
    }
    return *m_canvas;
}

void TBitmap32::DrawToDC(TCanvas &canvas, int x, int y) const
{
    if (Empty()) return;
    // SRCCOPY copies all four bytes of each pixel, which is how the alpha bytes reach the target.
    canvas.BitBlt(x, y, m_width, m_height, Surface(), 0, 0, SRCCOPY);
}

void TBitmap32::AssignDrawn(const TGraphic &graphic)
{
    // The size is set first so that the temporary canvas, which asks for the surface when it
    // draws, sees the new memory. ResetAlpha comes last because canvas drawing leaves the alpha
    // bytes 0.
    SetSize(graphic.Width(), graphic.Height());
    if (Empty()) return;
    TCanvas canvas([this] { return Surface(); });
    graphic.Draw(canvas, GetBoundsRect());
    ResetAlpha();
}

void TBitmap32::Assign(const TGraphic &graphic)
{
    UpdateThenNotify([&] {
        // A TBitmap is copied byte for byte, so a 32-bit source keeps its alpha. Any other depth
        // gets ResetAlpha, and any other graphic is drawn through AssignDrawn.
        if (const auto *bitmap = dynamic_cast<const TBitmap *>(&graphic)) {
            SetSize(bitmap->Width(), bitmap->Height());
            if (!Empty()) {
                TCanvas canvas([this] { return Surface(); });
                canvas.BitBlt(0, 0, m_width, m_height, bitmap->Surface(), 0, 0, SRCCOPY);
                if (bitmap->BitsPerPixel() != 32) ResetAlpha();
            }
        } else {
            AssignDrawn(graphic);
        }
    });
}

void TBitmap32::Assign(const TPicture &picture)
{
    // The null pointer goes to Assign(const TBitmap32 *), which empties the bitmap.
    if (picture.Graphic())
        Assign(*picture.Graphic());
    else
        Assign(static_cast<const TBitmap32 *>(nullptr));
}

void TBitmap32::AssignFromClipboard()
{
    TPicture picture;
    ClipboardPictures::Get(picture);
    UpdateThenNotify([&] {
        // Even a bitmap on the clipboard goes through AssignDrawn, so the result always has alpha
        // 255.
        if (picture.Graphic())
            AssignDrawn(*picture.Graphic());
        else
            SetSize(0, 0);
    });
}

void TBitmap32::AssignTo(TBitmap &bitmap) const
{
    // The bitmap is emptied before its format changes and then sized again, so all its pixels come
    // from the 32-bit copy made by DrawToDC.
    bitmap.SetSize(0, 0);
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(m_width, m_height);
    DrawToDC(bitmap.Canvas(), 0, 0);
}

void TBitmap32::AssignTo(TPicture &picture) const { AssignTo(picture.Bitmap()); }

void TBitmap32::AssignToClipboard() const
{
    TBitmap bitmap;
    AssignTo(bitmap);
    ClipboardPictures::Put(bitmap);
}

void TBitmap32::LoadFromFile(const QString &fileName)
{
    TPicture picture;
    picture.LoadFromFile(fileName);
    Assign(picture);
}

void TBitmap32::SaveToFile(const QString &fileName) const
{
    // Going through a 32-bit TBitmap keeps the alpha bytes in the file.
    TBitmap bitmap;
    AssignTo(bitmap);
    bitmap.SaveToFile(fileName);
}
