// The printer's document rules and its PDF output: one document at a time,
// drawing only inside one, and a document with two pictures read back by
// pdftoppm with each picture at its place.
#include "platform/system/Printer.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>

TEST(Printer, KeepsOneDocumentAtATimeAndDrawsAtThePlaces)
{
    const QString dir = TestEnv::MakeTempDir();
    qputenv("PICTAVIO_PRINT_PDF", (dir + "/out.pdf").toLocal8Bit());
    TPrinter printer;
    qunsetenv("PICTAVIO_PRINT_PDF");
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
    printer.Device().setPageMargins(QMarginsF(0, 0, 0, 0));
    const int w = printer.PageWidth(), h = printer.PageHeight();
    EXPECT_NEAR(double(h) / w, 297.0 / 210.0, 0.002);

    QImage red(4, 4, QImage::Format_RGB888), blue(4, 4, QImage::Format_RGB888);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    EXPECT_THROW(printer.Draw(QRect(0, 0, 10, 10), red), EPrinter);
    EXPECT_THROW(printer.EndDoc(), EPrinter);
    printer.BeginDoc("two pictures");
    EXPECT_TRUE(printer.Printing());
    EXPECT_THROW(printer.BeginDoc("another"), EPrinter);
    // The top-left quarter red, the bottom-right quarter blue.
    printer.Draw(QRect(0, 0, w / 2, h / 2), red);
    printer.Draw(QRect(w / 2, h / 2, w - w / 2, h - h / 2), blue);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());

    int rc = -1;
    RunProgram("pdftoppm", {"-r", "20", "-png", "-singlefile", dir + "/out.pdf", dir + "/page"}, &rc);
    ASSERT_EQ(rc, 0);
    const QImage page(dir + "/page.png");
    ASSERT_FALSE(page.isNull());
    // Pure colours come back within a little of themselves (the PDF's colour
    // space moves them slightly).
    const auto at = [&](double fx, double fy) {
        const QColor c = page.pixelColor(int(fx * page.width()), int(fy * page.height()));
        return QString("%1 %2 %3").arg(c.red() / 64).arg(c.green() / 64).arg(c.blue() / 64);
    };
    EXPECT_EQ(at(0.25, 0.25), "3 0 0");
    EXPECT_EQ(at(0.75, 0.75), "0 0 3");
    EXPECT_EQ(at(0.75, 0.25), "3 3 3");
    EXPECT_EQ(at(0.25, 0.75), "3 3 3");
}
