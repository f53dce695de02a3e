// Opening a route file for the route editor: the header and every table, as the reader takes them.
#pragma once

#include "routedata/routefile.h"

#include <QString>

namespace navello {

class AppState;

// Reads the whole route at path into data, replacing it, exactly as the
// reader does, and keeps every numeric line style as its number (the editor
// indexes the style names with it). On refusal data is left as it was.
RouteReadResult readRouteForEditing(const QString& path, RouteData& data,
                                    SideFiles sideFiles = SideFiles::CreateMissing);

// Reads the file at path into RouteData for the editor. A refusal is
// reported to the user with the reader's message and RouteData is left as
// it was.
bool openRouteForEditing(AppState& state, const QString& path);

}  // namespace navello
