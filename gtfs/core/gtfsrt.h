// The ships as a GTFS Realtime vehicle positions feed (protocol buffers, written by our own encoder).
#pragma once

#include "base/instant.h"
#include "monitor/core/shiptrack.h"
#include "routedata/routedata.h"

#include <QByteArray>
#include <QDate>
#include <QVector>

#include <optional>

namespace navello {

class MessageTable;

// The voyage a ship is on at the instant, as a GTFS export of the route names
// it (trip "S1_S1D2", the ship's code and the entry; start date the day it
// began): from its first point to its last, the voyage the position pass
// follows. Entry 0 when the ship is between voyages or has no position.
struct FollowedVoyage {
    int entry = 0;
    QDate day;
};
FollowedVoyage followedVoyage(const RouteData& data, const MessageTable& messages, int ship,
                              const ShipTrack& track, Instant at);

// What the feed says of one ship: its code (the vehicle's id) and name, the followed voyage's
// trip id and start date (yyyyMMdd; empty when on no voyage), its latitude, longitude and
// bearing, and STOPPED_AT the port it lies at (stopped) or IN_TRANSIT_TO the next one (stop,
// that port's code; empty when none). Nothing for a ship without a position on the earth.
struct FeedVehicle {
    QByteArray id, label, trip, startDate;
    float latitude = 0, longitude = 0;
    std::optional<float> bearing;
    bool stopped = false;
    QByteArray stop;
};
std::optional<FeedVehicle> feedVehicle(const RouteData& data, const MessageTable& messages,
                                       int ship, const ShipTrack& track, Instant at);

// One FeedMessage: a VehiclePosition for every ship with a position, its
// vehicle the ship's code and name, its trip, latitude, longitude, bearing
// (along its course), the instant, and STOPPED_AT the port it lies at or
// IN_TRANSIT_TO the next one. text: the same message in the text format protoc prints.
QByteArray vehiclePositionsFeed(const RouteData& data, const QVector<ShipTrack>& tracks, Instant at,
                                bool text = false);

}  // namespace navello
