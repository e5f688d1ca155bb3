/*
 * Moves graphics between Qt's application clipboard and pictures or bitmaps. Put asks the graphic
 * for its clipboard image and stores only that image. Both Gets load whatever image the clipboard
 * holds under CF_BITMAP. When the application has no clipboard object, HasBitmap answers false,
 * Put does nothing and Get receives an empty image.
 */
#include "platform/graphics/ClipboardPictures.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
QClipboard *Board() { return QGuiApplication::clipboard(); }
}

namespace ClipboardPictures {

bool HasBitmap()
{
    const QMimeData *m = Board() ? Board()->mimeData() : nullptr;
    return m && m->hasImage();
}

void Put(const TGraphic &graphic)
{
    uint16_t format = 0;
    QImage data;
    // The format the graphic reports is not used; only the image reaches the clipboard.
    graphic.SaveToClipboardFormat(format, data);
    if (Board()) Board()->setImage(data);
}

namespace {
// An empty QImage stands for "no picture", and Get hands it on to the loader unchanged.
QImage ClipboardImage() { return HasBitmap() ? Board()->image() : QImage(); }
}

void Get(TPicture &picture) { picture.LoadFromClipboardFormat(CF_BITMAP, ClipboardImage(), nullptr); }

void Get(TBitmap &bitmap) { bitmap.LoadFromClipboardFormat(CF_BITMAP, ClipboardImage(), nullptr); }

}
