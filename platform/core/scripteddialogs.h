// A Dialogs that records every question and answers from a script, for tests.
#pragma once

#include "platform/core/dialogs.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

#include <deque>

namespace navello {

class ScriptedDialogs : public Dialogs {
public:
    QVector<MessageBoxRequest> messages;
    QStringList inputPrompts;
    QStringList saveTitles;
    QStringList saveSuggestions;  // the path each save question offered

    std::deque<Answer> answers;     // next message answers; default button when empty
    std::deque<QString> inputs;     // next input answers; a null text or none left cancels
    std::deque<QString> savePaths;  // next save answers; cancel when empty
    // Like a real modal box, let the event loop run while asking.
    bool runsEventLoop = false;

    Answer message(const MessageBoxRequest& request) override {
        messages.append(request);
        if (runsEventLoop) {
            QCoreApplication::processEvents();
        }
        if (answers.empty()) {
            return request.defaultButton;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    using Dialogs::message;

    std::optional<QString> input(const QString&, const QString& prompt, const QString&) override {
        inputPrompts.append(prompt);
        if (inputs.empty()) {
            return std::nullopt;
        }
        const QString a = inputs.front();
        inputs.pop_front();
        if (a.isNull()) {
            return std::nullopt;
        }
        return a;
    }

    QString saveFileName(const QString& title, const QString& suggestedPath,
                         const QString&) override {
        saveTitles.append(title);
        saveSuggestions.append(suggestedPath);
        if (savePaths.empty()) {
            return {};
        }
        QString a = savePaths.front();
        savePaths.pop_front();
        return a;
    }
};

}  // namespace navello
