#include "Src/Replayer/UserInterface/PrintSlide_QVV.h"

#include "Src/Pool/quorixGfxUtils.h"
#include "Src/Replayer/UserInterface/PrintF_Prj.h"
#include "Src/Replayer/UserInterface/ReplayerController.h"
#include "platform/base/ScopeGuard.h"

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

TPrintCommands::TPrintCommands(TReplayerController &controller, QWidget *parent, SlidePicture picture)
    : m_controller(controller), m_parent(parent), m_picture(std::move(picture)), m_askSize(&AskWithPrintForm),
      m_setup([](TPrinter &printer, QWidget *p) { return printer.SetupDialog(p); })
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
    const QRect target = PrintGeometry::Place(picture.size(), QSize(m_printer.PageWidth(), m_printer.PageHeight()), *percent);
    if (target.isEmpty()) throw EPrinter(QStringLiteral("Printer selected is not valid"));
    m_printer.BeginDoc(QStringLiteral("Pictavio Replayer"));
    m_printer.Draw(target, picture.convertToFormat(QImage::Format_RGB888));
    m_printer.EndDoc();
}
