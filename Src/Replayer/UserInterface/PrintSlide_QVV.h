#pragma once
// Printing the slide on the screen: the picture is scaled, up or down, to the
// largest size that fits the page, reduced to the chosen share of it and
// centred on the page.
#include "platform/system/Printer.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;
class TReplayerController;

namespace PrintGeometry {
// Where a picture of the given size lands on a page of the given size (both
// in device pixels) at percent (10 to 100) of the largest size that fits.
// Empty when the picture or the page is empty.
QRect Place(QSize picture, QSize page, int percent);
}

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
    // Raises EPrinter when the page is empty or the printer fails.
    void Print();

    TPrinter &Printer() { return m_printer; }
    // Tests replace the dialogs.
    void SetSizeAsker(SizeAsker ask) { m_askSize = std::move(ask); }
    void SetSetupDialog(std::function<bool(TPrinter &, QWidget *)> dialog) { m_setup = std::move(dialog); }

    // The size dialog, shown modally.
    static std::optional<int> AskWithPrintForm(QWidget *parent);

private:
    TReplayerController &m_controller;
    QWidget *m_parent;
    SlidePicture m_picture;
    TPrinter m_printer;
    SizeAsker m_askSize;
    std::function<bool(TPrinter &, QWidget *)> m_setup;
};
