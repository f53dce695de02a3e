// Opening a route file for the route editor: the header and every table, as the reader takes them.
#pragma once

#include "routedata/routefile.h"

#include <QString>

namespace navello {

class AppState;

// The editor's start-up: the tables from data.fileText and the side files,
// read exactly as ReadRouteFile reads them, with every numeric line style
// kept as its number.
RouteReadResult loadEditorTables(RouteData& data, SideFiles sideFiles = SideFiles::CreateMissing);

// Reads the whole route at path into data, replacing it, as the editor
// loads it; on refusal data is left as it was.
RouteReadResult readRouteForEditing(const QString& path, RouteData& data,
                                    SideFiles sideFiles = SideFiles::CreateMissing);

// Reads the header and the tables of the file at path into a scratch copy;
// on success it replaces RouteData and the current-file values. A refusal is
// reported to the user with the reader's message and RouteData is left as it
// was.
bool openRouteForEditing(AppState& state, const QString& path);

}  // namespace navello
