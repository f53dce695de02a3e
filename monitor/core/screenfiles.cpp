// Preferences and texts on every load; picture paths of the title, chart and board, messages 13
// to 16.
#include "monitor/core/screenfiles.h"

#include "base/wholefile.h"
#include "platform/core/dialogs.h"
#include "state/appstate.h"

namespace navello {
namespace {

QString pathOrNone(const QString& dir, const QString& name) {
    // An empty name stays an empty path instead of being joined to the directory, so the caller's
    // read fails and its message is shown.
    return name.isEmpty() ? QString() : absoluteAgainst(dir, name);
}

}  // namespace

void loadProgramFiles(AppState& s) {
    // A failed read is reported but does not stop the load: the information texts are still read
    // afterwards.
    if (const Outcome read = LoadPreferences(s.preferences, s.paths.preferencesFile); !read.ok()) {
        s.dialogs.message(
            programTitle(),
            QStringLiteral("環境設定ファイルを読み込めませんでした。初期設定で起動します。\r") +
                read.error());
    }
    s.informationTexts = InformationTexts::load(s.paths.programDir);
}

ScreenPicture titlePicture(const AppState& s) {
    const QString& name = s.preferences.firstImage;
    return {pathOrNone(s.paths.programDir, name),
            s.messages[msg::kTitleImageWrong] + s.paths.programDir + name};
}

ScreenPicture chartPicture(const AppState& s) {
    const RouteData& route = s.routeData;
    return {pathOrNone(route.routeFileDir, route.MAPPATH),
            s.messages[msg::kChartPathWrong] + route.MAPPATH};
}

std::optional<ScreenPicture> boardPicture(const AppState& s) {
    const QString& name = s.preferences.infoBoardImage;
    // "NONE" asks for no picture, so there is nothing to read and no message. An empty name is
    // different: it returns an empty path together with the failure text.
    if (name == QLatin1String("NONE")) {
        return std::nullopt;
    }
    // The message has two parts with a blank line between them, the wrong path first.
    return ScreenPicture{pathOrNone(s.paths.programDir, name),
                         s.messages[msg::kBoardImageWrong] + s.paths.programDir + name +
                             QStringLiteral("\r\r") + s.messages[msg::kBoardDrawnPlain]};
}

}  // namespace navello
