// Viewer start and choice.
#include "settings/windows/viewer.h"

#include "platform/core/dialogs.h"
#include "platform/core/launcher.h"
#include "state/appstate.h"

#include <QFileInfo>

namespace navello {

bool askForViewerChooser(AppState& state, const QString& mode) {
    const QString text = state.messages[msg::kViewerPathWrong] + state.preferences.brousePath +
                         QStringLiteral("\r\r") + state.messages[msg::kSetViewerNow];
    if (state.dialogs.message(programTitle(), text, Buttons::YesNo, Answer::Yes) != Answer::Yes) {
        return false;
    }
    state.ViewerMode = mode;
    return true;
}

bool OpenInViewer(AppState& state, const QString& document, const QString& mode,
                  std::function<void()> onEarlyFailure) {
    if (startProgram(state.preferences.brousePath, {document}, std::move(onEarlyFailure))) {
        return false;
    }
    return askForViewerChooser(state, mode);
}

ChooserAction confirmViewerChoice(AppState& state, const QString& chosenPath) {
    const QFileInfo chosen(chosenPath);
    if (chosenPath.isEmpty() || !chosen.isFile() || !chosen.isExecutable()) {
        state.dialogs.message(
            programTitle(),
            QStringLiteral("正しいファイルが選ばれていません。\r"
                           "単独実行可能形式のファイル(exeファイル）を選択して下さい。"));
        return ChooserAction::StayOpen;
    }
    Preferences changed = state.preferences;
    changed.brousePath = chosenPath;
    const WriteResult saved =
        SavePreferences(state.paths.preferencesFile, BuildPreferenceText(changed));
    if (!saved.ok()) {
        state.dialogs.message(
            programTitle(),
            QStringLiteral("環境設定ファイルを保存できませんでした。\r") + saved.error());
        return ChooserAction::StayOpen;
    }
    state.preferences = changed;

    QString document;
    if (state.ViewerMode == QLatin1String("SET")) {
        return ChooserAction::Close;
    }
    if (state.ViewerMode == QLatin1String("HLPOPEN")) {
        document = state.paths.helpPage;
    } else if (state.ViewerMode == QLatin1String("DOCOPEN")) {
        document = state.paths.releaseNotes;
    } else {
        return ChooserAction::StayOpen;
    }
    if (!startProgram(chosenPath, {QStringLiteral("file:") + document})) {
        state.dialogs.message(programTitle(), state.messages[msg::kViewerPathWrong] + chosenPath);
    }
    return ChooserAction::Close;
}

}  // namespace navello
