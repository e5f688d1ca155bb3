#include "platform/system/Printer.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

TPrinter::TPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    if (const QString pdf = qEnvironmentVariable("PICTAVIO_PRINT_PDF"); !pdf.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(pdf);
    }
}

TPrinter::~TPrinter()
{
    if (m_painter.isActive()) m_painter.end();
}

int TPrinter::PageWidth() const { return m_printer->width(); }
int TPrinter::PageHeight() const { return m_printer->height(); }

bool TPrinter::SetupDialog(QWidget *parent)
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

void TPrinter::BeginDoc(const QString &title)
{
    if (m_painter.isActive()) throw EPrinter(QStringLiteral("Printing in progress"));
    m_printer->setDocName(title);
    if (!m_painter.begin(m_printer.get())) throw EPrinter(QStringLiteral("Printing failed: the printer could not start"));
    // Pictures are stretched by the printer itself: the page gets the
    // picture's own pixels, smoothed, without a page-sized copy in between.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

void TPrinter::Draw(const QRect &target, const QImage &picture)
{
    if (!m_painter.isActive()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    m_painter.drawImage(target, picture);
}

void TPrinter::EndDoc()
{
    if (!m_painter.isActive()) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    if (!m_painter.end()) throw EPrinter(QStringLiteral("Printing failed"));
}
