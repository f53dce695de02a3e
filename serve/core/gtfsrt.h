// The ships as a GTFS Realtime vehicle positions feed (protocol buffers, written by hand).
#pragma once

#include "base/instant.h"
#include "monitor/core/shiptrack.h"
#include "routedata/routedata.h"

#include <QByteArray>
#include <QVector>

namespace navello {

// The trip a ship is on, as a GTFS export of the route names it: the ship's
// code and its timetable entry ("S1_S1D2"); the voyage's first day is the
// trip's start date.
QByteArray tripId(const RouteData& data, int ship, const ShipTrack& track);

// One FeedMessage: a VehiclePosition for every ship with a position, its
// vehicle the ship's code and name, its trip, latitude, longitude, bearing
// (along its course), the instant, and STOPPED_AT the port it lies at or
// IN_TRANSIT_TO the next one. text: the text form of the same message.
QByteArray vehiclePositionsFeed(const RouteData& data, const QVector<ShipTrack>& tracks, Instant at,
                                bool text = false);

}  // namespace navello
