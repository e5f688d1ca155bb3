#pragma once
// Coded pictures for looking at what a transition shows: every pixel of the
// old and of the new picture has its own colour, so a shown pixel tells
// which picture it comes from and from which place. Red and green carry the
// pixel's x and y (the low bits that survive the display's depth), blue the
// picture (dark for the old one, bright for the new one), so a mix of the
// two pictures at one place is neither.
#include "kits/transitions/TransKitEffect.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace CodedPictures {

enum TPhase { Old, New };

// The colour of pixel (x, y) of a picture, exact on a display of the given
// bits per pixel (above 8: every pixel of an area of up to 256 x 256 of
// 24 and 32-bit displays, 32 x 32 of 15 and 16-bit displays, differs).
QRgb Code(int x, int y, TPhase phase, int displayBits);
// The whole picture of a w x h area.
QImage Picture(int w, int h, TPhase phase, int displayBits);

// What a shown pixel is, as one character: '.' the old picture in place,
// '#' the new picture in place, 'o' the old picture moved from elsewhere,
// '+' the new picture moved from elsewhere, '?' anything else (a blend or a
// tint). oldPicture and newPicture are the two pictures as the display shows
// them; all three images have the same size.
QString Classify(const QImage &shown, const QImage &oldPicture, const QImage &newPicture);

}

// A widget that paints the old or the new coded picture.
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
