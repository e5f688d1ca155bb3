/*
 * Draws the tile badges and kind icons with QPainter into RGB32 images. Each one is turned into a
 * TBitmap the first time it is asked for, and the same bitmap is returned from then on. The caches
 * are function-local static arrays filled without a lock, which is why the header keeps these
 * calls to the user-interface thread. A returned reference stays valid for the rest of the
 * program.
 */
#include "Src/Editor/Components/TileArtwork.h"

#include "platform/base/Exceptions.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <memory>

namespace {

std::unique_ptr<TBitmap> FromImage(const QImage &image)
{
    auto bitmap = std::make_unique<TBitmap>();
    // Whatever format the image has, the bitmap is given RGB32 pixels.
    bitmap->AssignImage(image.convertToFormat(QImage::Format_RGB32));
    return bitmap;
}

QImage BadgeImage(TTileBadge badge)
{
    // The white fill comes first because a new QImage holds undefined pixels, and each badge draws
    // only part of its square.
    QImage image(TileArtwork::BadgeSize, TileArtwork::BadgeSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    switch (badge) {
    case TTileBadge::OneToOne:
        // A navy square with "1:1" drawn in white strokes.
        p.fillRect(0, 0, 11, 11, QColor(0, 0, 128));
        p.setPen(Qt::white);
        p.drawLine(2, 2, 2, 8);
        p.drawLine(8, 2, 8, 8);
        p.drawPoint(5, 4);
        p.drawPoint(5, 7);
        break;
    case TTileBadge::Used:
        // A green check mark on white.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(1, 5, 4, 8);
        p.drawLine(4, 8, 9, 2);
        break;
    case TTileBadge::ShortCut:
        // The link arrow in a black frame.
        p.setPen(Qt::black);
        // With a one-pixel pen this rectangle covers pixels 0 through 10, the badge's outer edge.
        p.drawRect(0, 0, 10, 10);
        p.drawLine(3, 7, 7, 3);
        p.drawLine(4, 3, 7, 3);
        p.drawLine(7, 3, 7, 6);
        break;
    case TTileBadge::Recurse:
        // A small yellow folder.
        p.fillRect(1, 3, 9, 7, QColor(240, 200, 60));
        // This is the folder's tab, one row above the body.
        p.fillRect(1, 2, 4, 1, QColor(240, 200, 60));
        p.setPen(QColor(128, 96, 0));
        p.drawRect(1, 3, 8, 6);
        break;
    }
    return image;
}

// A card with a symbol and a word, as the kinds of node are told apart.
QImage KindImage(int index)
{
    QImage image(TileArtwork::KindIconWidth, TileArtwork::KindIconHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Index 5 stays plain white; its entry in looks has an empty word.
    if (index == 5) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel corners centre the one-pixel outline on whole pixels under antialiasing. The card
    // spans 8.5 to 82.5 across and 6.5 to 68.5 down, which leaves the rows from 70 free for the
    // word.
    const QRectF card(8.5, 6.5, 74, 62);
    struct TLook {
        QColor Fill;
        const char *Word;
    };
    static const TLook looks[] = {
        {QColor(200, 170, 230), "MIDI"},  {QColor(250, 220, 140), "Menu"},  {QColor(150, 200, 240), "Image"},
        {QColor(170, 220, 170), "Complex"}, {QColor(230, 230, 230), "Slide"}, {QColor(255, 255, 255), ""},
        {QColor(240, 180, 170), "WAV"},   {QColor(240, 200, 150), "MP3"}};
    // The index must be between 0 and 7; KindIcon asserts this before calling here.
    const TLook &look = looks[index];
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(look.Fill);
    p.drawRoundedRect(card, 6, 6);
    p.setBrush(Qt::NoBrush);
    QPen ink(QColor(40, 40, 40), 2);
    p.setPen(ink);
    switch (index) {
    case 0:
    case 6:
    // MIDI, wave and MP3 sounds share the note symbol and differ only in colour and word.
    case 7: {
        // A note.
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(36, 50), 6, 4.5);
        p.drawEllipse(QPointF(56, 46), 6, 4.5);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(41.5, 50), QPointF(41.5, 20));
        p.drawLine(QPointF(61.5, 46), QPointF(61.5, 16));
        p.drawLine(QPointF(41.5, 20), QPointF(61.5, 16));
        break;
    }
    case 1:
        // Three menu lines.
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(24, 22 + i * 12), QPointF(68, 22 + i * 12));
        break;
    case 2: {
        // A landscape: sun and hills.
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QPointF(62, 24), 6, 6);
        QPainterPath hills;
        hills.moveTo(14, 62);
        hills.lineTo(36, 32);
        hills.lineTo(50, 48);
        hills.lineTo(58, 40);
        hills.lineTo(78, 62);
        hills.closeSubpath();
        p.setBrush(QColor(60, 140, 60));
        p.drawPath(hills);
        break;
    }
    case 3:
        // Frames laid out on a page.
        p.drawRect(QRectF(20, 16, 24, 18));
        p.drawRect(QRectF(50, 16, 22, 40));
        p.drawRect(QRectF(20, 40, 24, 16));
        break;
    case 4:
        // A blank slide with a title line.
        p.drawRect(QRectF(20, 16, 52, 40));
        p.drawLine(QPointF(28, 26), QPointF(64, 26));
        break;
    default: break;
    }
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    // The word is centred in an 18-pixel band, from 70 to 88, across the full width.
    p.drawText(QRectF(0, 70, TileArtwork::KindIconWidth, 18), Qt::AlignCenter, QString::fromLatin1(look.Word));
    return image;
}

}

namespace TileArtwork {

const TBitmap &Badge(TTileBadge badge)
{
    // The array is indexed by the enum's value, 0 to 3, and each badge is drawn once.
    static std::array<std::unique_ptr<TBitmap>, 4> badges;
    std::unique_ptr<TBitmap> &b = badges[size_t(badge)];
    if (!b) b = FromImage(BadgeImage(badge));
    return *b;
}

const TBitmap &KindIcon(int index)
{
    // The range is checked before the index reaches the eight-entry array.
    PV_ASSERT(index >= 0 && index <= 7, "Src\\Editor\\Components\\NodeIconView_Prj", 0);
    static std::array<std::unique_ptr<TBitmap>, 8> icons;
    std::unique_ptr<TBitmap> &b = icons[size_t(index)];
    if (!b) b = FromImage(KindImage(index));
    return *b;
}

}
