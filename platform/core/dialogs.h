// The one interface through which the program asks the user: message boxes, the
// one-line input box and the save-file question. Tests answer it without a screen.
#pragma once

#include <QString>

#include <optional>

namespace navello {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QString title;
    QString text;  // a carriage return (with or without a line feed) breaks the line
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows a modal message box and returns the button chosen.
    virtual Answer message(const MessageBoxRequest& request) = 0;

    // A one-line input box; nothing when the user cancels.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& initial) = 0;

    // Asks for a file to save to; empty when the user cancels.
    virtual QString saveFileName(const QString& title, const QString& suggestedPath,
                                 const QString& filter) = 0;

    Answer message(const QString& title, const QString& text, Buttons buttons = Buttons::Ok,
                   Answer defaultButton = Answer::Ok) {
        return message(MessageBoxRequest{title, text, buttons, defaultButton});
    }
};

// The title of the program's own message boxes.
inline QString programTitle() {
    return QStringLiteral("NAVELLO");
}

}  // namespace navello
