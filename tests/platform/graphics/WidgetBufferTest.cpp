// A control drawing itself through the canvas on its back buffer.
#include "platform/graphics/WidgetBuffer.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QWidget>

namespace {
class Painted : public QWidget {
public:
    TWidgetBuffer Buffer;
    void paintEvent(QPaintEvent *e) override
    {
        Buffer.SetSize(width(), height());
        TCanvas &c = Buffer.Canvas();
        c.Brush().SetColor(clYellow);
        c.FillRect(Rect(0, 0, width(), height()));
        c.Brush().SetColor(clNavy);
        c.FillRect(Rect(2, 2, 4, 4));
        Buffer.Present(this, FromQRect(e->rect()));
    }
};
}

TEST(WidgetBuffer, APaintEventPresentsWhatTheCanvasDrew)
{
    Painted w;
    w.resize(8, 6);
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(shot.pixel(2, 2), qRgb(0, 0, 128));
    EXPECT_EQ(shot.pixel(4, 4), qRgb(255, 255, 0));

    // Growing keeps what both sizes share and starts the new part black.
    w.Buffer.SetSize(10, 6);
    EXPECT_EQ(w.Buffer.Image().pixel(3, 3), qRgb(0, 0, 128));
    EXPECT_EQ(w.Buffer.Image().pixel(9, 0), qRgb(0, 0, 0));
    EXPECT_EQ(w.Buffer.Canvas().Surface().Width, 10);
}

namespace {
// Paints only through a buffer on the part Qt asks for; see-through elsewhere.
class PartlyPainted : public QWidget {
public:
    TWidgetBuffer Buffer{true};
    TRect LastArea;
    void paintEvent(QPaintEvent *e) override
    {
        LastArea = FromQRect(e->rect());
        Buffer.SetArea(LastArea);
        TCanvas &c = Buffer.Canvas();
        c.Brush().SetColor(clNavy);
        c.FillRect(Rect(2, 2, 4, 4)); // widget coordinates
        Buffer.Present(this, LastArea);
    }
};
}

TEST(WidgetBuffer, AnAreaBufferTakesWidgetCoordinatesAndLetsTheParentShow)
{
    QWidget parent;
    parent.resize(8, 8);
    parent.setAutoFillBackground(true);
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, Qt::yellow);
    parent.setPalette(p);
    auto *child = new PartlyPainted;
    child->setParent(&parent);
    child->setGeometry(1, 1, 6, 6);
    child->show();
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixel(3, 3), qRgb(0, 0, 128));
    EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 255, 0));
    EXPECT_EQ(shot.pixel(6, 6), qRgb(255, 255, 0));

    // A buffer over part of a widget holds only that part.
    child->Buffer.SetArea(Rect(3, 3, 5, 6));
    EXPECT_EQ(child->Buffer.Width(), 2);
    EXPECT_EQ(child->Buffer.Height(), 3);
    EXPECT_EQ(child->Buffer.Image().pixel(0, 0), 0u); // transparent
    child->Buffer.Canvas().Brush().SetColor(clRed);
    child->Buffer.Canvas().FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(child->Buffer.Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(child->Buffer.Image().pixel(1, 1), 0u);
}
