// Qt message boxes for the Dialogs interface.
#include "platform/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace navello {

// Puts the program's questions on screen as modal Qt dialogs owned by the active window, and turns
// Qt's results back into the program's own answers. Message and prompt texts pass through the line
// break conversion first, while titles and initial input go in as they are. Cancelling is an
// ordinary result here: an Answer, an empty optional or an empty path, depending on the dialog.
QString displayText(const QString& text) {
    QString out = text;
    // The pair must go first: replacing single carriage returns before it would turn one "\r\n"
    // into two line feeds.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

Answer QtDialogs::message(const MessageBoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setText(displayText(request.text));
    // Without this Qt guesses the format, and a text that looks like markup would be rendered as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    auto standard = [](Answer a) {
        switch (a) {
            case Answer::Ok:
                return QMessageBox::Ok;
            case Answer::Cancel:
                return QMessageBox::Cancel;
            case Answer::Yes:
                return QMessageBox::Yes;
            case Answer::No:
                return QMessageBox::No;
        }
        return QMessageBox::Ok;
    };
    switch (request.buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setIcon(QMessageBox::Information);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setIcon(QMessageBox::Warning);
            // Names the button that the Escape key stands for, so leaving the box that way gives
            // the cautious answer.
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setIcon(QMessageBox::Question);
            box.setEscapeButton(QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setIcon(QMessageBox::Question);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    // Must follow setStandardButtons, because Qt looks the default up among the buttons already in
    // the box.
    box.setDefaultButton(standard(request.defaultButton));
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            // Closed by the window frame: the escape answer.
            return request.buttons == Buttons::OkCancel || request.buttons == Buttons::YesNoCancel
                       ? Answer::Cancel
                   : request.buttons == Buttons::YesNo ? Answer::No
                                                       : Answer::Ok;
    }
}

// An accepted but empty line comes back as an empty string, a cancelled dialog as nullopt, so
// callers can tell the two apart.
std::optional<QString> QtDialogs::input(const QString& title, const QString& prompt,
                                        const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        QApplication::activeWindow(), title, displayText(prompt), QLineEdit::Normal, initial, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

// Returns an empty string when the user cancels; printWith relies on that to stop without writing.
QString QtDialogs::saveFileName(const QString& title, const QString& suggestedPath,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedPath, filter);
}

}  // namespace navello
