#pragma once
// A group box drawn either as an etched frame with its caption or, without
// the frame, as a bold heading followed by an etched rule: the settings
// dialogs group their controls under such headings. Children sit inside as
// in any group box.
#include "platform/base/Colors.h"

#include <QGroupBox>

class TCanvas;

class TqxFlexGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TqxFlexGroupBox(QWidget *parent = nullptr);
    TqxFlexGroupBox(const QString &caption, QWidget *parent = nullptr);

    bool Border() const { return m_border; }
    void SetBorder(bool border);

    // The height of "0" in the caption's bold font; the rule lies at half of it.
    int CaptionHeight() const;
    int RuleY() const { return CaptionHeight() / 2; }
    // Draws the box through the canvas (its whole area, the background first,
    // in the box's own colour).
    void PaintTo(TCanvas &canvas) const;

protected:
    // On the screen the box leaves its background to its parent.
    void paintEvent(QPaintEvent *e) override;

private:
    // The frame, the caption and its rule; the caption on face, or on what
    // lies below it when there is none.
    void DrawParts(TCanvas &canvas, const TColor *face) const;

    bool m_border = true;
};
