#pragma once
// The framework's panel: a container that can show a centred caption inside
// an optional one-pixel bevel, with a border of empty space between its edge
// and its children. Qt has containers but none that draws a caption, so the
// forms that rely on panel captions use this one.
#include <QFrame>
#include <QString>

class TPanel : public QFrame {
    Q_OBJECT
public:
    enum TBevelCut { bvNone, bvLowered, bvRaised };

    explicit TPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut bevel);

    // Empty space kept free inside the bevel on every side.
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateMargins();

    QString m_caption;
    TBevelCut m_bevelOuter = bvRaised;
    int m_borderWidth = 0;
};
