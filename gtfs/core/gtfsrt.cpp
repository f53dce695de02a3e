// The vehicle positions feed: each ship's fields described once, for the wire and for people.
#include "gtfs/core/gtfsrt.h"

#include "gtfs/core/protomessage.h"
#include "monitor/core/positionsjson.h"
#include "monitor/core/tripid.h"
#include "routedata/linezone.h"
#include "state/messagetable.h"

#include <cmath>

namespace navello {
namespace {

// The code of the point a route number of the track names; empty when none.
QByteArray pointCode(const RouteData& d, const QString& route) {
    // A route that names no point gives an empty code rather than a failure; feedVehicle relies on
    // this to tell that there is no past port or no next one.
    const auto n = routeNumber(route, d.MAX_ROUTE);
    return n ? d.routePoint[*n].pointCode.toUtf8() : QByteArray();
}

}  // namespace

// Turns one ship's track into plain values that vehiclePositionsFeed then encodes. The index i
// must be a ship of the route data (1 to MAX_SHIP), because the ship table is read here before
// followedVoyage checks the range.
std::optional<FeedVehicle> feedVehicle(const RouteData& d, const MessageTable& m, int i,
                                       const ShipTrack& t, Instant at) {
    // The limits are inclusive: longitude -180 and latitude 90 pass, longitude 180.5 does not, and
    // neither does NaN or an infinity.
    const bool onChart = std::isfinite(t.ShipLon) && std::isfinite(t.ShipLat) &&
                         std::abs(t.ShipLon) <= 180 && std::abs(t.ShipLat) <= 90;
    if (!t.skipped.isEmpty() || !t.placed || !onChart) {
        return std::nullopt;
    }
    FeedVehicle v;
    v.id = d.ship[i].code.toUtf8();
    v.label = d.ship[i].name.toUtf8();
    const FollowedVoyage voyage = followedVoyage(d, m, i, t, at);
    // Entry 0 means no voyage, so the trip id and start date stay empty together; the feed tests
    // only the trip id.
    if (voyage.entry) {
        v.trip = gtfsTripId(d.ship[i].code, d.schedule[i][voyage.entry].key).toUtf8();
        v.startDate = voyage.day.toString(QStringLiteral("yyyyMMdd")).toUtf8();
    }
    v.latitude = float(t.ShipLat);
    v.longitude = float(t.ShipLon);
    // Left unset, not zero, when there is no course: zero would mean due north. The stopped test
    // below reads it, so it has to be settled first.
    if (const auto bearing = courseBearing(t)) {
        v.bearing = float(*bearing);
    }
    // Lying at a port between the two points of one call; else on the way to the next.
    const QByteArray pastPort = pointCode(d, t.PastPortRoute);
    // With no bearing and both past points coded "S1", the ship is stopped at S1; once PastRoute
    // names another point, it is under way. Without the empty check, two unknown points would
    // compare equal and count as a port.
    v.stopped = !v.bearing && !pastPort.isEmpty() && pointCode(d, t.PastRoute) == pastPort;
    v.stop = v.stopped ? pastPort : pointCode(d, t.NextPortRoute);
    return v;
}

FollowedVoyage followedVoyage(const RouteData& d, const MessageTable&, int ship, const ShipTrack& t,
                              Instant at) {
    if (ship < 1 || ship > d.MAX_SHIP || !t.skipped.isEmpty() || !t.placed) {
        return {};
    }
    // Both ends count as on the voyage. The entry bound is what lets feedVehicle index the
    // schedule with the result.
    if (t.voyageEntry < 1 || t.voyageEntry > d.MAX_SCHD.value(ship) || at < t.voyageFirst ||
        at > t.voyageLast) {
        return {};
    }
    // The day comes from voyageBase, not from the instant asked about, so passing midnight does
    // not by itself change the start date.
    return {t.voyageEntry, instantDate(t.voyageBase)};
}

QByteArray vehiclePositionsFeed(const RouteData& d, const QVector<ShipTrack>& tracks, Instant at,
                                bool asText) {
    // The moment the line's clock shows, whatever the computer's zone.
    const quint64 stamp = quint64(posixSecondsOf(at, lineTimeZone(d)));
    ProtoMessage feed;
    feed.message(1, "header",
                 ProtoMessage()
                     .string(1, "gtfs_realtime_version", "2.0")
                     .enumeration(2, "incrementality", 0, "FULL_DATASET")
                     .varint(3, "timestamp", stamp));
    const MessageTable m;
    // Ships count from 1 and a track's index is its ship's number, so element 0 is passed over; a
    // shorter track list simply ends the loop early.
    for (int i = 1; i < tracks.size() && i <= d.MAX_SHIP; ++i) {
        const auto v = feedVehicle(d, m, i, tracks[i], at);
        if (!v) {
            continue;
        }
        ProtoMessage trip;
        if (!v->trip.isEmpty()) {
            trip.string(1, "trip_id", v->trip).string(3, "start_date", v->startDate);
        }
        ProtoMessage position;
        position.real(1, "latitude", v->latitude).real(2, "longitude", v->longitude);
        if (v->bearing) {
            position.real(3, "bearing", *v->bearing);
        }
        ProtoMessage vehicle;
        vehicle.message(1, "trip", trip).message(2, "position", position);
        if (!v->stop.isEmpty()) {
            vehicle
                .enumeration(4, "current_status", v->stopped ? 1 : 2,
                             v->stopped ? "STOPPED_AT" : "IN_TRANSIT_TO")
                .string(7, "stop_id", v->stop);
        }
        // Field 5 goes in after 7, which is harmless: protocol buffer readers take fields in
        // whatever order, and the text form sorts them.
        vehicle.varint(5, "timestamp", stamp)
            .message(8, "vehicle",
                     ProtoMessage().string(1, "id", v->id).string(2, "label", v->label));
        feed.message(2, "entity",
                     ProtoMessage().string(1, "id", v->id).message(4, "vehicle", vehicle));
    }
    return asText ? feed.text() : feed.wire();
}

}  // namespace navello
