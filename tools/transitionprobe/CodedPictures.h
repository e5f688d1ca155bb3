#pragma once
// Coded pictures for looking at what a transition shows: every pixel of the
// old and of the new picture has its own colour, so a shown pixel tells
// which picture it comes from and from which place.
//
// Red and green carry the low bits of the pixel's x and y that survive the
// display's depth (8 bits a channel above 16 bits per pixel, 5 at 15 and 16),
// blue the high bits of x and y the area needs and, in its top bit, the
// picture. Areas of up to 256 x 256 (32 x 32 at 15 and 16 bits) need no high
// bits: blue is then 0x20 for the old picture and 0xE0 for the new one. When
// the position takes every bit, the new picture is the old one's complement:
// both still differ in place, but a moved new pixel looks like an old one
// from elsewhere.
//
// So every pixel differs at 24 and 32 bits up to 4096 x 4096, and at 15 and
// 16 bits while the sides, each rounded up to a power of two and to at least
// 32 (a shorter side leaves its channel's spare bits unused), multiply to at
// most 32768 (such as 256 x 128 or 1024 x 16). Beyond, codes repeat.
#include "kits/transitions/TransKitEffect.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace CodedPictures {

enum TPhase { Old, New };

// The colour of pixel (x, y) of a w x h picture, exact on a display of the
// given bits per pixel.
QRgb Code(int x, int y, TPhase phase, int w, int h, int displayBits);
// The whole picture of a w x h area.
QImage Picture(int w, int h, TPhase phase, int displayBits);

// What a shown pixel is, as one character: '.' the old picture in place,
// '#' the new picture in place, 'o' the old picture moved from elsewhere,
// '+' the new picture moved from elsewhere, '?' anything else (a blend or a
// tint). oldPicture and newPicture are the two pictures as the display shows
// them; all three images have the same size.
QString Classify(const QImage &shown, const QImage &oldPicture, const QImage &newPicture);

}

// A widget that paints the old or the new coded picture of its size.
class TTECodedWidget : public QWidget {
public:
    explicit TTECodedWidget(QWidget *parent = nullptr);
    void SetPhase(CodedPictures::TPhase phase);
    CodedPictures::TPhase Phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CodedPictures::TPhase m_phase = CodedPictures::Old;
};
