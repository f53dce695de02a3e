// Window image printing through QPrinter.
#include "platform/printing.h"

#include "platform/core/dialogs.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace navello {
namespace {

bool paintOnto(const QImage& image, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawImage(0, 0, image);
    return painter.end();
}

}  // namespace

bool printImage(const QImage& image, const QPrinterInfo& printerInfo, Dialogs& dialogs,
                const QString& suggestedPdfPath, const QString& what) {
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
        if (path.isEmpty()) {
            return false;
        }
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        if (!paintOnto(image, pdf)) {
            dialogs.message(programTitle(),
                            QStringLiteral("PDFファイルを保存できませんでした。\r") + path);
            return false;
        }
        return true;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    if (!paintOnto(image, printer)) {
        dialogs.message(programTitle(), QStringLiteral("印刷できませんでした。\rプリンタ：") +
                                            printerInfo.printerName());
        return false;
    }
    return true;
}

bool printWindowImage(QWidget& window, Dialogs& dialogs, const QString& suggestedPdfPath) {
    return printImage(window.grab().toImage(), QPrinterInfo::defaultPrinter(), dialogs,
                      suggestedPdfPath);
}

}  // namespace navello
