/*
 * Shows a window that holds a TImgView32 of a loaded picture. Over the picture lie a white-veiled
 * bitmap layer covering all of it and a rubber band that targets that layer; below it is a gauge
 * from -100 to 100 that sets the view's scale. Showing, moving the band, changing the scale and
 * closing are each printed through Report, with the band in picture and in screen pixels. The
 * command then runs the Qt event loop until the window closes, by hand or after --quit-after.
 */
#include "tools/pvtool/Commands.h"
#include "tools/pvtool/WindowProbe.h"

#include "kits/bitmap32/Bmp32_Image.h"
#include "kits/bitmap32/Bmp32_Layers.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString AreaText(const TFloatRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// A scrolling view of a picture with a lighter selection over it that a
// rubber band moves and sizes, and a zoom gauge under it (10^(position/100)).
class TImageViewDemo : public QWidget {
public:
    // The view is given the picture's address, and the command declares the picture before the
    // window, so the picture outlives the view.
    TImageViewDemo(const TBitmap32 &picture, QTextStream &out) : m_out(out)
    {
        setWindowTitle(QStringLiteral("pvtool imgview-demo"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new TImgView32(this);
        m_view->setFixedSize(600, 450);
        m_view->SetSizeGrip(sgNone);
        m_view->SetBitmap(&picture);
        layout->addWidget(m_view);
        m_gauge = new TGaugeBar(this);
        m_gauge->setObjectName(QStringLiteral("ZoomGauge"));
        m_gauge->setFixedSize(600, 18);
        m_gauge->SetMin(-100);
        m_gauge->SetMax(100);
        m_gauge->OnChange = [this](TArrowBar &) {
            // Positions -100..100 map to scales 10^-1..10^1: 0 gives 1, 100 gives 10, and -50
            // gives about 0.316.
            m_view->SetScale(float(std::pow(10.0, m_gauge->Position() / 100.0)));
            Report(QStringLiteral("scale"));
        };
        layout->addWidget(m_gauge);

        auto *area = m_view->Layers().Add<TBitmapLayer>();
        MakeVeil(*area, clWhite32, 75);
        area->SetFollowsPicture(true);
        // The selection starts as the whole picture and follows it when the view scrolls or zooms.
        area->SetArea({0, 0, float(picture.Width()), float(picture.Height())});
        m_band = m_view->Layers().Add<TRubberbandLayer>();
        m_band->MinimumWidth = m_band->MinimumHeight = 1;
        m_band->SetTarget(area);
        m_band->OnUserMove = [this](TCustomLayer &) { Report(QStringLiteral("band")); };
    }

    void Report(const QString &what)
    {
        const TFloatRect a = m_band->AdjustedArea();
        // Screen pixels are the band's adjusted area moved by the view's global origin.
        const QPoint origin = m_view->mapToGlobal(QPoint(0, 0));
        m_out << what << " " << AreaText(m_band->Area()) << " screen "
              << AreaText({a.Left + origin.x(), a.Top + origin.y(), a.Right + origin.x(), a.Bottom + origin.y()}) << " scale "
              << m_view->Scale() << "\n";
        m_out.flush();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Reported once the window is where the window manager put it.
        QTimer::singleShot(300, this, [this] {
            const QPoint gauge = m_gauge->mapToGlobal(QPoint(0, 0));
            m_out << "gauge " << gauge.x() << " " << gauge.y() << " " << m_gauge->width() << " " << m_gauge->height() << "\n";
            Report(QStringLiteral("shown"));
        });
    }
    void closeEvent(QCloseEvent *event) override
    {
        Report(QStringLiteral("closed"));
        QWidget::closeEvent(event);
    }

private:
    QTextStream &m_out;
    TImgView32 *m_view;
    TGaugeBar *m_gauge;
    TRubberbandLayer *m_band;
};

}

PV_COMMAND("imgview-demo", "PICTURE [--quit-after MS]   the image view with a rubber-banded lighter selection over the "
                           "picture and a zoom gauge; prints gauge X Y W H, then shown/band/scale/closed L T R B screen "
                           "L T R B scale S (the band in picture and screen pixels)")
{
    // Only PICTURE alone, or PICTURE --quit-after MS, is accepted.
    if (args.isEmpty() || args.size() == 2 || args.size() > 3) return 2;
    int quitAfter = -1;
    if (args.size() == 3) {
        if (args[1] != QLatin1String("--quit-after")) return 2;
        quitAfter = int(PvTool::NumberArg(args[2], 0, 3600000));
    }
    TBitmap32 picture;
    picture.LoadFromFile(args[0]);
    TImageViewDemo window(picture, out);
    window.show();
    PvTool::ProbeWindow(window, out);
    // Without --quit-after, the window stays open until it is closed by hand.
    if (quitAfter >= 0) QTimer::singleShot(quitAfter, &window, &QWidget::close);
    return QApplication::exec();
}
