// Viewer start and choice.
#include "settings/windows/viewer.h"

#include "platform/core/dialogs.h"
#include "platform/core/launcher.h"
#include "state/appstate.h"

#include <QFileInfo>

#include <unistd.h>

namespace navello {

// Starts the external viewer, and when that fails leads the user to choose another. OpenInViewer()
// and askForViewerChooser() return true when the caller should show the chooser, having first set
// ViewerMode. confirmViewerChoice() later reads that mode to decide whether to open a document
// after saving the new program.
QString viewerEndedAtOnceText(const QString& viewer, int status, bool asRoot) {
    QString text = QStringLiteral(
                       "HTMLブラウザは起動しましたが、すぐに終了しました（終了コード %1）。"
                       "ページは表示されていません。")
                       .arg(status);
    if (asRoot) {
        text += QStringLiteral("root で実行しているため、ブラウザが起動を断った可能性があります。");
    }
    return text + QStringLiteral("\r\r指定されているHTMLブラウザプログラムパス：\r") + viewer +
           QStringLiteral(
               "\r\r別のHTMLブラウザは「オプション」メニューの「HTMLﾌﾞﾗｳｻﾞ設定」で開く"
               "「HTMLﾌﾞﾗｳｻﾞの指定」ウィンドウで選べます"
               "（NAVELLO.INI の BrousePath に記録されます）。");
}

bool askForViewerChooser(AppState& state, const QString& mode, std::optional<int> earlyExitStatus) {
    const QString& viewer = state.preferences.brousePath;
    // Without a status the viewer never started, so the wrong path message is used; with one, the
    // text reports the exit status.
    const QString told = earlyExitStatus
                             ? viewerEndedAtOnceText(viewer, *earlyExitStatus, ::geteuid() == 0)
                             : state.messages[msg::kViewerPathWrong] + viewer;
    const QString text = told + QStringLiteral("\r\r") + state.messages[msg::kSetViewerNow];
    if (state.dialogs.message(programTitle(), text, Buttons::YesNo, Answer::Yes) != Answer::Yes) {
        return false;
    }
    state.ViewerMode = mode;
    return true;
}

bool OpenInViewer(AppState& state, const QString& document, const QString& mode,
                  std::function<void(int status)> onEarlyFailure) {
    // A started program returns false, meaning no chooser is needed; a failure soon afterwards
    // arrives through the callback instead.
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
    // The path is changed in a copy and the copy is saved first, so a failed write leaves the
    // record in memory unchanged too.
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
        // With any other mode the program has been saved, but nothing is opened and the chooser
        // stays.
        return ChooserAction::StayOpen;
    }
    // The chooser has closed by the time a viewer that ends at once is known:
    // that is only told.
    const auto endedAtOnce = [&state, chosenPath](int status) {
        state.dialogs.message(programTitle(),
                              viewerEndedAtOnceText(chosenPath, status, ::geteuid() == 0));
    };
    // A failed start is reported, but the chooser still closes and the saved choice stands.
    if (!startProgram(chosenPath, {QStringLiteral("file:") + document}, endedAtOnce)) {
        state.dialogs.message(programTitle(), state.messages[msg::kViewerPathWrong] + chosenPath);
    }
    return ChooserAction::Close;
}

}  // namespace navello
