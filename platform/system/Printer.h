#pragma once
// The printer the programs print on: its page in device pixels, one document
// at a time, pictures drawn at a place on the page, and the printer-setup
// dialog. One object is kept for a program's run, so a choice made in the
// setup dialog holds for the prints after it.
//
// PICTAVIO_PRINT_PDF (a file name) makes it a PDF writer into that file, so
// that tests can look at what was printed.
#include "platform/base/Exceptions.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

class QPrinter;
class QWidget;

PV_DECLARE_EXCEPTION(EPrinter, Exception);

class TPrinter {
public:
    TPrinter();
    ~TPrinter();

    QPrinter &Device() { return *m_printer; }
    // The printable area of the page, in device pixels.
    int PageWidth() const;
    int PageHeight() const;
    bool Printing() const { return m_painter.isActive(); }

    // The printer-setup dialog (printer, paper, orientation); true when confirmed.
    bool SetupDialog(QWidget *parent);

    // Raises EPrinter when a document is already open or the printer cannot start.
    void BeginDoc(const QString &title);
    // The picture stretched into target (page pixels).
    void Draw(const QRect &target, const QImage &picture);
    // Raises EPrinter when the document could not be finished.
    void EndDoc();

private:
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
};
