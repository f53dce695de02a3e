// Trip updates and alerts: each described once, for the wire and for people.
#include "gtfs/core/gtfsrtops.h"

#include "base/numeric.h"
#include "gtfs/core/protomessage.h"
#include "monitor/core/shiptrack.h"

#include <QHash>

#include <algorithm>

namespace navello {

namespace {

bool isCall(const RoutePoint& r) {
    return r.routeCode == QLatin1String("IO") || r.routeCode == QLatin1String("IAO");
}

// Ports are stops; a location is one where the ship calls and it has a position.
bool isStop(const RouteData& d, const RoutePoint& r) {
    if (findPort(d, r.pointCode)) {
        return true;
    }
    // Zero means not found, and testing it first keeps the location table from being read for a
    // missing one.
    const int l = findLocation(d, r.pointCode);
    return l && r.routeCode == QLatin1String("IO") && numericValue(d.location[l].latitude) &&
           numericValue(d.location[l].longitude);
}

// Shared by both feeds here. FULL_DATASET tells the consumer that this message replaces the one
// before, so whatever is left out no longer holds.
ProtoMessage header(quint64 stamp) {
    return ProtoMessage()
        .string(1, "gtfs_realtime_version", "2.0")
        .enumeration(2, "incrementality", 0, "FULL_DATASET")
        .varint(3, "timestamp", stamp);
}

// The Japanese text is written in each case, the English only when there is one, so a consumer
// never gets an empty English translation.
ProtoMessage translated(const QByteArray& ja, const QByteArray& en) {
    ProtoMessage s;
    s.message(1, "translation", ProtoMessage().string(1, "text", ja).string(2, "language", "ja"));
    if (!en.isEmpty()) {
        s.message(1, "translation",
                  ProtoMessage().string(1, "text", en).string(2, "language", "en"));
    }
    return s;
}

// An int32 as the wire writes it: a negative one in ten bytes.
quint64 int32Bits(qint32 v) {
    // Widening keeps the sign: -60 becomes 18446744073709551556, whose top bits are set, hence the
    // ten bytes.
    return quint64(qint64(v));
}

}  // namespace

std::vector<GtfsStopCall> gtfsStopCalls(const RouteData& d, const ScheduleEntry& s) {
    std::vector<GtfsStopCall> calls;
    int sequence = 0;
    for (const QString& route : splitRouteList(s.routeList)) {
        const auto n = routeNumber(route, d.MAX_ROUTE);
        // An item that names no route point is dropped before the count, so it takes no sequence
        // number.
        if (!n) {
            continue;
        }
        const RoutePoint& r = d.routePoint[*n];
        // Counted before the call test, so points passed without calling use up numbers too: a
        // call, a passing point and a call give sequences 1 and 3.
        ++sequence;
        if (!isCall(r)) {
            continue;
        }
        // A call that fails either test still goes in the list with a null point. Dropping it
        // would shift every later call against the journal's count.
        const bool exported = routeTimeOffset(r.arrivalDay, r.arrivalTime) && isStop(d, r);
        // The pointer refers into the route data's own table, so the calls are good only while
        // that data lives and stays unchanged.
        calls.push_back({exported ? &r : nullptr, sequence, r.pointCode});
    }
    return calls;
}

// Walks all entries of all ships and numbers each new list of stops from 0. Entries calling at A
// B, A B and B A get patterns 0, 0 and 1, which makes two routes. The ids depend on this walking
// order, so reordering ships or entries can renumber them.
GtfsRouteIds::GtfsRouteIds(const RouteData& d)
    : line_(d.routeFileBase.isEmpty() ? QStringLiteral("1") : d.routeFileBase) {
    QHash<QStringList, qsizetype> patterns;
    // A negative ship count would turn into a huge size when cast, so it is held at zero.
    pattern_.resize(size_t(std::max(0, d.MAX_SHIP)));
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (int k = 1; k <= d.MAX_SCHD.value(i); ++k) {
            QStringList stops;
            for (const GtfsStopCall& c : gtfsStopCalls(d, d.schedule[i][k])) {
                // Calls the export leaves out do not tell patterns apart: two entries that differ
                // only in those share a route.
                if (c.point) {
                    stops.append(c.stopId);
                }
            }
            const auto n = patterns.constFind(stops);
            // The size is read before the insertion, so the first list gets 0 and the next new one
            // 1. A number is pushed for known lists too, which keeps place k - 1 belonging to
            // entry k.
            pattern_[size_t(i - 1)].push_back(
                n != patterns.constEnd() ? *n : *patterns.insert(stops, patterns.size()));
        }
    }
    routes_ = patterns.size();
}

QString GtfsRouteIds::of(int ship, int entry) const {
    // Ship and entry count from 1 and are checked before the subtraction. An empty answer makes
    // tripUpdatesFeed leave route_id out when it is passed on as the update's route.
    if (ship < 1 || size_t(ship) > pattern_.size() || entry < 1 ||
        size_t(entry) > pattern_[size_t(ship - 1)].size()) {
        return {};
    }
    const qsizetype n = pattern_[size_t(ship - 1)][size_t(entry - 1)];
    // A single route is the bare line id. With line "L" and two patterns, pattern 0 is "L_1" and
    // pattern 1 "L_2", so a second pattern also changes the first one's id.
    return routes_ > 1 ? line_ + QLatin1Char('_') + QString::number(n + 1) : line_;
}

QStringList GtfsRouteIds::all() const {
    QStringList ids;
    for (qsizetype n = 0; n < routes_; ++n) {
        // This must build ids just as of() does, or trips would name routes missing from the list.
        // With no entries the list is empty.
        ids.append(routes_ > 1 ? line_ + QLatin1Char('_') + QString::number(n + 1) : line_);
    }
    return ids;
}

QByteArray tripUpdatesFeed(const std::vector<FeedTripUpdate>& updates, quint64 stamp, bool asText) {
    ProtoMessage feed;
    feed.message(1, "header", header(stamp));
    for (const FeedTripUpdate& u : updates) {
        ProtoMessage trip;
        trip.string(1, "trip_id", u.tripId).string(3, "start_date", u.startDate);
        if (u.added) {
            trip.string(2, "start_time", u.startTime)
                .enumeration(4, "schedule_relationship", 1, "ADDED");
        }
        // The route is optional here; the trip id and start date are what identify the run.
        if (!u.routeId.isEmpty()) {
            trip.string(5, "route_id", u.routeId);
        }
        if (u.canceled) {
            trip.enumeration(4, "schedule_relationship", 3, "CANCELED");
        }
        ProtoMessage update;
        update.message(1, "trip", trip);
        for (const FeedStopUpdate& s : u.stops) {
            ProtoMessage stop;
            stop.varint(1, "stop_sequence", quint64(s.sequence)).string(4, "stop_id", s.stopId);
            // Skipped wins over times, and times over delays. A skipped stop carries no
            // prediction, even if its time or delay fields are set.
            if (s.skipped) {
                stop.enumeration(5, "schedule_relationship", 1, "SKIPPED");
            } else if (s.times) {
                stop.message(2, "arrival",
                             ProtoMessage().varint(2, "time", quint64(s.arrivalTime)));
                stop.message(3, "departure",
                             ProtoMessage().varint(2, "time", quint64(s.departureTime)));
            } else {
                // The first call has no arrival delay to tell, but a departure is written for each
                // call in this branch, a delay of 0 included, which says on time.
                if (s.hasArrival) {
                    stop.message(2, "arrival",
                                 ProtoMessage().varint(1, "delay", int32Bits(s.arrivalDelay)));
                }
                stop.message(3, "departure",
                             ProtoMessage().varint(1, "delay", int32Bits(s.departureDelay)));
            }
            update.message(2, "stop_time_update", stop);
        }
        update.varint(4, "timestamp", stamp);
        feed.message(2, "entity",
                     ProtoMessage()
                         .string(1, "id", u.tripId + '_' + u.startDate)
                         .message(3, "trip_update", update));
    }
    return asText ? feed.text() : feed.wire();
}

QByteArray alertsFeed(const std::vector<FeedAlert>& alerts, quint64 stamp, bool asText) {
    ProtoMessage feed;
    feed.message(1, "header", header(stamp));
    for (const FeedAlert& a : alerts) {
        ProtoMessage alert;
        alert.message(1, "active_period",
                      ProtoMessage().varint(1, "start", a.start).varint(2, "end", a.end));
        // In GTFS Realtime the fields of one selector must all match, while separate selectors are
        // alternatives. A route and a stop in one entity therefore mean that stop on that route
        // only.
        for (const FeedEntity& e : a.entities) {
            ProtoMessage selector;
            if (!e.routeId.isEmpty()) {
                selector.string(2, "route_id", e.routeId);
            }
            if (!e.tripId.isEmpty()) {
                selector.message(4, "trip",
                                 ProtoMessage()
                                     .string(1, "trip_id", e.tripId)
                                     .string(3, "start_date", e.startDate));
            }
            if (!e.stopId.isEmpty()) {
                selector.string(5, "stop_id", e.stopId);
            }
            alert.message(5, "informed_entity", selector);
        }
        // Each FeedCause needs its own case: a value without one would send no cause, which
        // consumers read as UNKNOWN_CAUSE.
        switch (a.cause) {
            case FeedCause::Weather:
                alert.enumeration(6, "cause", 8, "WEATHER");
                break;
            case FeedCause::Technical:
                alert.enumeration(6, "cause", 3, "TECHNICAL_PROBLEM");
                break;
            case FeedCause::Other:
                alert.enumeration(6, "cause", 2, "OTHER_CAUSE");
                break;
        }
        alert.enumeration(7, "effect", a.noService ? 1 : 7,
                          a.noService ? "NO_SERVICE" : "OTHER_EFFECT");
        alert.message(10, "header_text", translated(a.headerJa, a.headerEn));
        alert.message(11, "description_text", translated(a.descriptionJa, a.descriptionEn));
        feed.message(2, "entity", ProtoMessage().string(1, "id", a.id).message(5, "alert", alert));
    }
    return asText ? feed.text() : feed.wire();
}

}  // namespace navello
