// The journal's records in force as the GTFS Realtime trip updates and alerts the server sends.
#pragma once

#include "base/instant.h"
#include "gtfs/core/gtfsrtops.h"
#include "ops/core/journal.h"
#include "routedata/routedata.h"

#include <QByteArray>

#include <vector>

namespace navello {

// The voyages that start the day before the monitor instant's, on it or the
// day after and have a record: cancelled whole (CANCELED), from a port on
// (the calls after it SKIPPED) or late (each call from the first late one with
// its arrival and departure delay). Times in POSIX seconds of the line's zone.
// The routes are the data's, made once for it.
QByteArray tripUpdatesBody(const RouteData& data, const GtfsRouteIds& routes,
                           const std::vector<OpsRecord>& records, Instant at, bool text);

// An alert for each cancellation of those days and each notice that has not
// ended by the instant.
QByteArray alertsBody(const RouteData& data, const GtfsRouteIds& routes,
                      const std::vector<OpsRecord>& records, Instant at, bool text);

}  // namespace navello
