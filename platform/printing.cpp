// Window image printing through QPrinter.
#include "platform/printing.h"

#include "platform/core/dialogs.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace navello {
namespace {

// Paints onto the printer's page in logical units, scaled to fit it.
bool paintOnto(QPrinter& printer, const QSize& logical,
               const std::function<void(QPainter&)>& draw) {
    QPainter painter;
    // Fails when the device cannot be opened, as with a PDF path in a directory that does not
    // exist; draw is not called then.
    if (!painter.begin(&printer)) {
        return false;
    }
    const QRect page = painter.viewport();
    QSize size = logical;
    // Takes the largest size of the same proportions that fits: 200x100 on a page of 1000x1400
    // becomes 1000x500.
    size.scale(page.size(), Qt::KeepAspectRatio);
    // The viewport in device pixels and the window in logical units together give the scale; in
    // that example one logical unit becomes five pixels. Both must be set before draw runs.
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(QRect(QPoint(0, 0), logical));
    draw(painter);
    return painter.end();
}

// One image pixel counts as one logical unit, so drawing at 0, 0 fills the scaled area exactly.
bool paintOnto(const QImage& image, QPrinter& printer) {
    return paintOnto(printer, image.size(),
                     [&image](QPainter& painter) { painter.drawImage(0, 0, image); });
}

// On the printer, or saved as a PDF when there is none and the user agrees.
bool printWith(const std::function<bool(QPrinter&)>& paint, const QString& title,
               const QPrinterInfo& printerInfo, Dialogs& dialogs, const QString& suggestedPdfPath,
               const QString& what) {
    if (printerInfo.isNull()) {
        const Answer answer = dialogs.message(
            programTitle(),
            QStringLiteral(
                "印刷に使えるプリンタが見つかりません。\r%1をPDFファイルとして保存しますか？")
                .arg(what),
            Buttons::YesNo, Answer::Yes);
        if (answer != Answer::Yes) {
            return false;
        }
        const QString path = dialogs.saveFileName(QStringLiteral("PDFとして保存"), suggestedPdfPath,
                                                  QStringLiteral("PDF (*.pdf)"));
        // An empty path means the save dialog was cancelled; that ends quietly, as a No does,
        // without a failure message.
        if (path.isEmpty()) {
            return false;
        }
        QPrinter pdf(QPrinter::HighResolution);
        // Set explicitly, so that a path without a .pdf ending still gives a PDF.
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setDocName(title);
        pdf.setCreator(QStringLiteral("NAVELLO"));
        if (!paint(pdf)) {
            dialogs.message(programTitle(),
                            QStringLiteral("PDFファイルを保存できませんでした。\r") + path);
            return false;
        }
        return true;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(title);
    if (!paint(printer)) {
        dialogs.message(programTitle(), QStringLiteral("印刷できませんでした。\rプリンタ：") +
                                            printerInfo.printerName());
        return false;
    }
    return true;
}

}  // namespace

// Passes what twice: as the document's name and as the words put into the question about saving.
bool printImage(const QImage& image, const QPrinterInfo& printer, Dialogs& dialogs,
                const QString& suggestedPdfPath, const QString& what) {
    return printWith([&image](QPrinter& p) { return paintOnto(image, p); }, what, printer, dialogs,
                     suggestedPdfPath, what);
}

bool printDrawing(const std::function<void(QPainter&)>& draw, const QSize& logical,
                  const QString& title, const QPrinterInfo& printer, Dialogs& dialogs,
                  const QString& suggestedPdfPath, const QString& what) {
    // The lambda holds references to draw and logical, which is enough because printWith calls it
    // before returning.
    return printWith([&](QPrinter& p) { return paintOnto(p, logical, draw); }, title, printer,
                     dialogs, suggestedPdfPath, what);
}

bool printWindowImage(QWidget& window, Dialogs& dialogs, const QString& suggestedPdfPath) {
    // grab renders the widget and its children without the window manager's frame. A null default
    // printer leads to the PDF question.
    return printImage(window.grab().toImage(), QPrinterInfo::defaultPrinter(), dialogs,
                      suggestedPdfPath);
}

}  // namespace navello
