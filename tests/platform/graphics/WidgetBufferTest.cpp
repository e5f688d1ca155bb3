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
