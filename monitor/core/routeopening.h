// Opening a route for the monitor, from the open route file window or the command line.
#pragma once

#include <QString>

namespace navello {

class AppState;

// Reads the whole route at path into RouteData. On success monitorState
// becomes "active"; a refusal is reported to the user, and RouteData and
// monitorState stay as they were.
bool openRouteForMonitoring(AppState& state, const QString& path);

}  // namespace navello
