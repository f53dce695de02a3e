// The route editor's reading of a file, through the one reader of route files.
#include "editor/core/editoropening.h"

#include "base/numeric.h"
#include "platform/core/dialogs.h"
#include "state/appstate.h"

namespace navello {

RouteReadResult loadEditorTables(RouteData& data, SideFiles sideFiles) {
    const RouteReadResult r = ReadRouteFile(data, sideFiles);
    if (!r.accepted) {
        return r;
    }
    // The editor indexes the style names with the number: " 2" and "2.0" are style 2.
    for (int i = 1; i <= data.MAX_SEAWAY; ++i) {
        QString& style = data.seaway[i].lineStyle;
        if (const auto value = numericValue(style)) {
            style = QString::number(*value, 'g', 15);
        }
    }
    return r;
}

RouteReadResult readRouteForEditing(const QString& path, RouteData& data, SideFiles sideFiles) {
    RouteData scratch;
    const RouteFileLocation where = RouteFileLocation::fromPath(path);
    scratch.routeFilePath = where.path;
    scratch.routeFileDir = where.dir;
    scratch.routeFileBase = where.base;
    RouteReadResult r = ReadRouteHeader(path, scratch, sideFiles);
    if (r.accepted) {
        r = loadEditorTables(scratch, sideFiles);
    }
    if (r.accepted) {
        data = std::move(scratch);
    }
    return r;
}

bool openRouteForEditing(AppState& state, const QString& path) {
    const RouteReadResult r = readRouteForEditing(path, state.routeData);
    if (!r.accepted) {
        state.dialogs.message(programTitle(), r.message(path));
        return false;
    }
    ++state.routeRevision;
    return true;
}

}  // namespace navello
