// The route editor's reading of a file, through the one reader of route files.
#include "editor/core/editoropening.h"

#include "base/numeric.h"
#include "platform/core/dialogs.h"
#include "state/appstate.h"

namespace navello {

RouteReadResult readRouteForEditing(const QString& path, RouteData& data, SideFiles sideFiles) {
    const RouteReadResult r = openRouteFile(path, data, sideFiles);
    if (r.ok()) {
        // " 2" and "2.0" are style 2; a text that is no number stays as it is.
        for (int i = 1; i <= data.MAX_SEAWAY; ++i) {
            QString& style = data.seaway[i].lineStyle;
            if (const auto value = numericValue(style)) {
                style = QString::number(*value, 'g', 15);
            }
        }
    }
    return r;
}

bool openRouteForEditing(AppState& state, const QString& path) {
    const RouteReadResult r = readRouteForEditing(path, state.routeData);
    if (!r.ok()) {
        state.dialogs.message(programTitle(), r.message());
        return false;
    }
    state.routeChanged();
    return true;
}

}  // namespace navello
