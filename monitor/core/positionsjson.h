// The ships' computed positions as JSON, one object a ship.
#pragma once

#include "monitor/core/shiptrack.h"
#include "routedata/routedata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <optional>

namespace navello {

// One ship's results as the board shows them (the track described): its
// timetable entry, previous and next points and ports, the checks, and its
// place. Instants are ISO 8601 with the local offset; a ship with no position
// has null coordinates and position, and a reason.
QJsonObject trackJson(int ship, const RouteData& data, const ShipTrack& track);

// The ship's heading along its course, in degrees clockwise from north (the
// chart's x grows east and y south); nothing when it lies still.
std::optional<double> courseBearing(const ShipTrack& track);

// Every ship's object, in ship order.
QJsonArray positionsJson(const RouteData& data, const QVector<ShipTrack>& tracks);

}  // namespace navello
