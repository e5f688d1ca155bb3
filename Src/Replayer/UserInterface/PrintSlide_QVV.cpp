#include "Src/Replayer/UserInterface/PrintSlide_QVV.h"

#include "Src/Pool/quorixGfxUtils.h"
#include "Src/Replayer/UserInterface/PrintF_Prj.h"
#include "Src/Replayer/UserInterface/ReplayerController.h"
#include "platform/base/ScopeGuard.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QtGlobal>
#include <cmath>

QRect PrintGeometry::Place(QSize picture, QSize page, int percent)
{
    if (picture.isEmpty() || page.isEmpty()) return QRect();
    percent = qBound(TPrintForm::MinPercent, percent, TPrintForm::MaxPercent);
    // Largest size that fits, up or down, keeping the aspect ratio.
    const QRect fit = CalcImagePlacement(picture.width(), picture.height(), page.width(), page.height(), page.width(),
                                         page.height(), true, true, true, false);
    // Halves round to even, as the printing always did.
    const int width = static_cast<int>(std::nearbyint(fit.width() / 100.0 * percent));
    const int height = static_cast<int>(std::nearbyint(fit.height() / 100.0 * percent));
    return QRect((page.width() - width) / 2, (page.height() - height) / 2, width, height);
}

TSlidePrinter::TSlidePrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    if (const QString pdf = qEnvironmentVariable("PICTAVIO_PRINT_PDF"); !pdf.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(pdf);
    }
}

TSlidePrinter::~TSlidePrinter() = default;

bool TSlidePrinter::Setup(QWidget *parent)
{
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // The dialog only chooses the printer and its paper here: its confirming
    // button must not promise a print.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
            ok->setIcon(QIcon());
        }
    return dialog.exec() == QDialog::Accepted;
}

void TSlidePrinter::Print(const QImage &picture, int percent)
{
    const QRect target = PrintGeometry::Place(picture.size(), QSize(m_printer->width(), m_printer->height()), percent);
    if (target.isEmpty()) throw EPrinter(QStringLiteral("Printer selected is not valid"));
    m_printer->setDocName(QStringLiteral("Pictavio Replayer"));
    QPainter painter;
    if (!painter.begin(m_printer.get())) throw EPrinter(QStringLiteral("Printing failed: the printer could not start"));
    // The slide's own pixels are stretched into the print rectangle by the
    // printer: the same picture without a page-sized bitmap in between.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture.convertToFormat(QImage::Format_RGB888));
    if (!painter.end()) throw EPrinter(QStringLiteral("Printing failed"));
}

TPrintCommands::TPrintCommands(TReplayerController &controller, QWidget *parent, SlidePicture picture)
    : m_controller(controller), m_parent(parent), m_picture(std::move(picture)), m_askSize(&AskWithPrintForm),
      m_setup([](TSlidePrinter &printer, QWidget *p) { return printer.Setup(p); })
{
}

TPrintCommands::~TPrintCommands() = default;

std::optional<int> TPrintCommands::AskWithPrintForm(QWidget *parent)
{
    TPrintForm form(parent);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.Percent();
}

void TPrintCommands::PrintSetup()
{
    m_controller.SetPrinting(true);
    const ScopeGuard reset([this] { m_controller.SetPrinting(false); });
    m_setup(m_printer, m_parent);
}

void TPrintCommands::Print()
{
    // Set for the whole command and cleared on every way out: a flag left
    // set would stop the slides' time-outs for the rest of the show.
    m_controller.SetPrinting(true);
    const ScopeGuard reset([this] { m_controller.SetPrinting(false); });
    // A sound shows no picture: no dialog then, there is nothing to print.
    const QImage picture = m_picture();
    if (picture.isNull()) return;
    const std::optional<int> percent = m_askSize(m_parent);
    if (!percent) return;
    m_printer.Print(picture, *percent);
}
