// Printing a window's image on the default printer, or saving it as a PDF when there is none.
#pragma once

#include <QImage>
#include <QPrinterInfo>

#include <functional>

class QPainter;

class QWidget;

namespace navello {

class Dialogs;

// Prints the image on the printer, scaled to fit its page. When the printer
// is null (no printer installed) the user is told so and may save the image
// as a PDF instead; the question names what is printed ("画面の画像", "時刻表").
// Failures are reported through the dialogs. Returns true when the image was
// printed or saved.
bool printImage(const QImage& image, const QPrinterInfo& printer, Dialogs& dialogs,
                const QString& suggestedPdfPath,
                const QString& what = QStringLiteral("画面の画像"));

// A page drawn by draw in logical units of the given size, scaled to fit the
// printer's page, as text and lines (a PDF keeps its text searchable), with
// the title as the document's name. No printer: as printImage.
bool printDrawing(const std::function<void(QPainter&)>& draw, const QSize& logical,
                  const QString& title, const QPrinterInfo& printer, Dialogs& dialogs,
                  const QString& suggestedPdfPath, const QString& what);

// The window's own image on the default printer.
bool printWindowImage(QWidget& window, Dialogs& dialogs, const QString& suggestedPdfPath);

}  // namespace navello
