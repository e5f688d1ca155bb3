#pragma once
// The project strip's drop zones: TArrowControl follows each tile (its Tag is
// the insert position of a drop on it, the tile's index + 1) and
// TStartArrowControl stands before the first tile (Tag 0). Both paint their
// picture, made by the program, on the window colour, every pixel, and are
// painted through the strip's content (PaintThroughParent); the strip handles
// the drags over them and stacks them below its tiles.
#include <QImage>
#include <QWidget>

class TArrowControl : public QWidget {
    Q_OBJECT
public:
    explicit TArrowControl(QWidget *parent = nullptr);

    int Tag = 0;

    // The arrow picture (25 wide) and the start picture (33 wide).
    static const QImage &ArrowImage();
    static const QImage &NewStartImage();
    static constexpr int ArrowWidth = 25;
    static constexpr int StartWidth = 33;
    static QString HintText();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Where the picture goes in a zone of this size.
    virtual QPoint PictureAt() const;
    virtual const QImage &Picture() const { return ArrowImage(); }
};

class TStartArrowControl : public TArrowControl {
    Q_OBJECT
public:
    explicit TStartArrowControl(QWidget *parent = nullptr);

protected:
    QPoint PictureAt() const override;
    const QImage &Picture() const override { return NewStartImage(); }
};
