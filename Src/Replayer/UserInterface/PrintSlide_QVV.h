#pragma once
// Printing the slide on the screen: the picture is scaled, up or down, to the
// largest size that fits the page, reduced to the chosen share of it and
// centred on the page.
//
// The printer is kept for the whole run, so a choice made in Print Setup
// holds for the prints after it. PICTAVIO_PRINT_PDF (a file name) makes it a
// PDF writer into that file, so that tests can look at what was printed.
#include "platform/base/Exceptions.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;
class TReplayerController;

PV_DECLARE_EXCEPTION(EPrinter, Exception);

namespace PrintGeometry {
// Where a picture of the given size lands on a page of the given size (both
// in device pixels) at percent (10 to 100) of the largest size that fits.
// Empty when the picture or the page is empty.
QRect Place(QSize picture, QSize page, int percent);
}

class TSlidePrinter {
public:
    TSlidePrinter();
    ~TSlidePrinter();

    QPrinter &Printer() { return *m_printer; }
    // The printer-setup dialog; true when it was confirmed.
    bool Setup(QWidget *parent);
    // One document of one page with the picture at percent of the largest
    // size that fits. Raises EPrinter when the printer cannot start.
    void Print(const QImage &picture, int percent);

private:
    std::unique_ptr<QPrinter> m_printer;
};

// The Print and Print Setup commands of the replayer's menu. The controller's
// printing flag is set while either runs, so slide time-outs wait, and is
// cleared on every way out: confirmed, cancelled or failed.
class TPrintCommands {
public:
    // Asks for the size in per cent; nothing when cancelled.
    using SizeAsker = std::function<std::optional<int>(QWidget *parent)>;
    // The picture of the slide on the screen; a null image when the slide
    // shows none.
    using SlidePicture = std::function<QImage()>;

    TPrintCommands(TReplayerController &controller, QWidget *parent, SlidePicture picture);
    ~TPrintCommands();

    void PrintSetup();
    void Print();

    TSlidePrinter &Printer() { return m_printer; }
    // Tests replace the dialogs.
    void SetSizeAsker(SizeAsker ask) { m_askSize = std::move(ask); }
    void SetSetupDialog(std::function<bool(TSlidePrinter &, QWidget *)> dialog) { m_setup = std::move(dialog); }

    // The size dialog, shown modally.
    static std::optional<int> AskWithPrintForm(QWidget *parent);

private:
    TReplayerController &m_controller;
    QWidget *m_parent;
    SlidePicture m_picture;
    TSlidePrinter m_printer;
    SizeAsker m_askSize;
    std::function<bool(TSlidePrinter &, QWidget *)> m_setup;
};
