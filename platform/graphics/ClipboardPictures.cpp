#include "platform/graphics/ClipboardPictures.h"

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
    graphic.SaveToClipboardFormat(format, data);
    if (Board()) Board()->setImage(data);
}

void Get(TPicture &picture)
{
    const QImage img = HasBitmap() ? Board()->image() : QImage();
    picture.LoadFromClipboardFormat(CF_BITMAP, img, nullptr);
}

}
