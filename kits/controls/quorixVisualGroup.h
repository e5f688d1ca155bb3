#pragma once
// A group box with an optional etched frame and its caption in the
// control's own font; without the frame only the caption shows.
#include <QGroupBox>

class TCanvas;

class TqxVisualGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TqxVisualGroup(QWidget *parent = nullptr);
    TqxVisualGroup(const QString &caption, QWidget *parent = nullptr);

    bool Border() const { return m_border; }
    void SetBorder(bool border);

    // Draws the group through the canvas (its whole area, the background first).
    void PaintTo(TCanvas &canvas) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_border = true;
};
