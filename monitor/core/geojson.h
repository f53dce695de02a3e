// The route and the ships' computed positions as one GeoJSON FeatureCollection (RFC 7946).
#pragma once

#include "base/instant.h"
#include "monitor/core/shiptrack.h"
#include "routedata/routedata.h"

#include <QJsonObject>
#include <QVector>

namespace navello {

// Ports, locations and sightseeing points as Points, seaways as LineStrings,
// and every placed ship at its computed position (tracks as a pass left them,
// described). Longitude comes first and every coordinate is a number; a
// record without a usable longitude and latitude, and a ship that could not
// be placed, is listed under "skipped" with the reason instead.
QJsonObject routeGeoJson(const RouteData& data, const QVector<ShipTrack>& tracks, Instant at);

// The same in two parts: the route that stands still, and the moving ships.
QJsonObject routeOnlyGeoJson(const RouteData& data, Instant at);
QJsonObject shipsGeoJson(const RouteData& data, const QVector<ShipTrack>& tracks, Instant at);

}  // namespace navello
