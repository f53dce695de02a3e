// Dialogs shown with Qt's message box, input dialog and file dialog.
#pragma once

#include "platform/core/dialogs.h"

namespace navello {

class QtDialogs : public Dialogs {
public:
    Answer message(const MessageBoxRequest& request) override;
    using Dialogs::message;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& initial) override;
    QString saveFileName(const QString& title, const QString& suggestedPath,
                         const QString& filter) override;
};

// Message texts break lines with a carriage return; Qt labels need a line feed.
QString displayText(const QString& text);

}  // namespace navello
