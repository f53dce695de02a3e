// Reading a route into the shared state for monitoring.
#include "monitor/core/routeopening.h"

#include "platform/core/dialogs.h"
#include "routedata/routefile.h"
#include "state/appstate.h"

namespace navello {

bool openRouteForMonitoring(AppState& state, const QString& path) {
    const RouteReadResult r = openRouteFile(path, state.routeData);
    if (!r.ok()) {
        state.dialogs.message(programTitle(), r.message());
        return false;
    }
    state.monitorState = QStringLiteral("active");
    return true;
}

}  // namespace navello
