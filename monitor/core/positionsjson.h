// The ships' computed positions as JSON, one object a ship.
#pragma once

#include "monitor/core/shiptrack.h"
#include "routedata/routedata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

#include <optional>

namespace navello {

// The forms every JSON answer of the program shares: an instant in ISO 8601
// with the offset of the line's zone (null when unset), a text that may be
// missing, and degrees to six decimals (about 0.1 m: what the data holds, no
// float noise).
QJsonValue instantJson(Instant t, const QTimeZone& zone);
QJsonValue optionalTextJson(const std::optional<QString>& text);
double sixDecimals(double value);

// One ship's results as the board shows them (the track described): its
// timetable entry, previous and next points and ports, the checks, and its
// place. Instants are ISO 8601 with the local offset; a ship with no position
// has null coordinates and position, and a reason. Offsets are of the line's
// zone (lineTimeZone).
QJsonObject trackJson(int ship, const RouteData& data, const ShipTrack& track);

// The ship's heading along its course, in degrees clockwise from north (the
// chart's x grows east and y south); nothing when it lies still.
std::optional<double> courseBearing(const ShipTrack& track);

// Every ship's object, in ship order.
QJsonArray positionsJson(const RouteData& data, const QVector<ShipTrack>& tracks);

}  // namespace navello
