// What the journal says, put into the plain descriptions the GTFS Realtime encoder writes.
#include "serve/core/opsfeeds.h"

#include "gtfs/core/gtfsrtops.h"
#include "monitor/core/shiptrack.h"
#include "ops/core/opsday.h"
#include "ops/core/routeops.h"
#include "ops/core/voyageops.h"
#include "routedata/linezone.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace navello {
namespace {

QByteArray gtfsDate(const QDate& day) {
    return day.toString(QStringLiteral("yyyyMMdd")).toUtf8();
}

OpsInForce aroundInstant(const std::vector<OpsRecord>& records, Instant at) {
    const QDate day = instantDate(at);
    return opsInForce(standingRecords(records), day.addDays(-1), day.addDays(1));
}

FeedCause causeOf(OpsCause cause) {
    switch (cause) {
        case OpsCause::Weather:
            return FeedCause::Weather;
        case OpsCause::Mechanical:
            return FeedCause::Technical;
        case OpsCause::Other:
            break;
    }
    return FeedCause::Other;
}

// A voyage a record names, found in the route.
struct NamedVoyage {
    int ship = 0, entry = 0;
};
// The ships by code, the first of a code as shipByCode finds it: a route of thousands of
// ships is not searched once for each record.
QHash<QString, int> shipsByCode(const RouteData& d) {
    QHash<QString, int> ships;
    for (int i = d.MAX_SHIP; i >= 1; --i) {
        ships.insert(d.ship[i].code, i);
    }
    return ships;
}
NamedVoyage voyageOf(const RouteData& d, const QHash<QString, int>& ships, const OpsRecord& r) {
    const int ship = ships.value(r.ship);
    return {ship, ship ? entryByKey(d, ship, r.entry) : 0};
}

FeedTripUpdate tripUpdate(const RouteData& d, const GtfsRouteIds& routes, const VoyageIndex& index,
                          const OpsRecord& r, NamedVoyage v) {
    const ScheduleEntry& entry = d.schedule[v.ship][v.entry];
    const VoyageOps ops = index.of(r.ship, r.day, r.entry, voyageCalls(d, entry));
    FeedTripUpdate u;
    u.tripId = r.tripId().toUtf8();
    u.startDate = gtfsDate(r.day);
    u.routeId = routes.of(v.ship, v.entry).toUtf8();
    u.canceled = ops.cancelledWhole;
    if (u.canceled) {
        return u;
    }
    const std::vector<GtfsStopCall> calls = gtfsStopCalls(d, entry);
    bool late = false;
    for (qsizetype c = 0; c < qsizetype(calls.size()); ++c) {
        if (!calls[size_t(c)].point) {
            continue;  // not a stop of the static feed
        }
        FeedStopUpdate s;
        s.sequence = calls[size_t(c)].sequence;
        s.stopId = calls[size_t(c)].stopId.toUtf8();
        s.skipped = ops.lastCall >= 0 && c > ops.lastCall;
        const int departure = ops.delays.value(c);
        late = late || departure > 0;
        if (!s.skipped && !late) {
            continue;
        }
        s.hasArrival = c > 0;
        s.arrivalDelay = ops.delays.value(c - 1) * 60;
        s.departureDelay = departure * 60;
        u.stops.push_back(s);
    }
    // The voyage ends at its arrival: the wait in port after it is the next voyage's.
    if (u.stops.size() > 1) {
        u.stops.back().departureTime = u.stops.back().arrivalTime;
    }
    return u;
}

// An extra sailing: its entry's calls at the times of its own first departure, under a trip
// id of its own beside the entry's ("S1_S1D2_X7", the record's id).
FeedTripUpdate addedTrip(const RouteData& d, const GtfsRouteIds& routes, const OpsRecord& r,
                         NamedVoyage v, const QTimeZone& zone) {
    FeedTripUpdate u;
    u.tripId = r.tripId().toUtf8() + "_X" + QByteArray::number(r.id);
    u.startDate = gtfsDate(r.day);
    u.routeId = routes.of(v.ship, v.entry).toUtf8();
    u.added = true;
    const Instant start = makeInstant(r.day, r.minutes * 60);
    u.startTime = QStringLiteral("%1:%2:00")
                      .arg(r.minutes / 60, 2, 10, QLatin1Char('0'))
                      .arg(r.minutes % 60, 2, 10, QLatin1Char('0'))
                      .toUtf8();
    std::optional<qint64> first;
    for (const GtfsStopCall& c : gtfsStopCalls(d, d.schedule[v.ship][v.entry])) {
        if (!c.point) {
            continue;
        }
        const auto a = routeTimeOffset(c.point->arrivalDay, c.point->arrivalTime);
        const auto dep = routeTimeOffset(c.point->departureDay, c.point->departureTime);
        const qint64 arrival = a.value_or(0), departure = dep.value_or(arrival);
        first = first.value_or(u.stops.empty() ? departure : arrival);
        FeedStopUpdate s;
        s.sequence = c.sequence;
        s.stopId = c.stopId.toUtf8();
        s.times = true;
        s.arrivalTime =
            posixSecondsOf(start + (u.stops.empty() ? departure : arrival) - *first, zone);
        s.departureTime = posixSecondsOf(start + departure - *first, zone);
        u.stops.push_back(s);
    }
    // The voyage ends at its arrival: the wait in port after it is the next voyage's.
    if (u.stops.size() > 1) {
        u.stops.back().departureTime = u.stops.back().arrivalTime;
    }
    return u;
}

}  // namespace

QByteArray tripUpdatesBody(const RouteData& d, const GtfsRouteIds& routes,
                           const std::vector<OpsRecord>& records, Instant at, bool text) {
    const OpsInForce ops = aroundInstant(records, at);
    const VoyageIndex index(ops);
    const QHash<QString, int> ships = shipsByCode(d);
    std::vector<FeedTripUpdate> updates;
    QSet<QString> seen;
    for (const auto* kind : {&ops.cancels, &ops.delays}) {
        for (const OpsRecord& r : *kind) {
            const QString key = r.tripId() + QLatin1Char('/') + r.day.toString(Qt::ISODate);
            const NamedVoyage v = voyageOf(d, ships, r);
            if (seen.contains(key) || !v.entry) {
                continue;  // one update a voyage; none for a voyage the route no longer has
            }
            seen.insert(key);
            updates.push_back(tripUpdate(d, routes, index, r, v));
        }
    }
    const QTimeZone zone = lineTimeZone(d);
    for (const OpsRecord& r : ops.extras) {
        if (const NamedVoyage v = voyageOf(d, ships, r); v.entry) {
            updates.push_back(addedTrip(d, routes, r, v, zone));
        }
    }
    return tripUpdatesFeed(updates, quint64(posixSecondsOf(at, zone)), text);
}

QByteArray alertsBody(const RouteData& d, const GtfsRouteIds& routes,
                      const std::vector<OpsRecord>& records, Instant at, bool text) {
    const QTimeZone zone = lineTimeZone(d);
    const auto posix = [&](Instant t) {
        return quint64(std::max<qint64>(0, posixSecondsOf(t, zone)));
    };
    const OpsInForce ops = aroundInstant(records, at);
    const QHash<QString, int> ships = shipsByCode(d);
    std::vector<FeedAlert> alerts;
    for (const OpsRecord& r : ops.cancels) {
        const NamedVoyage v = voyageOf(d, ships, r);
        if (!v.entry) {
            continue;
        }
        FeedAlert a;
        a.id = "ops-" + QByteArray::number(r.id);
        // The voyage's day, from its midnight to the next.
        a.start = posix(makeInstant(r.day));
        a.end = posix(makeInstant(r.day.addDays(1)));
        a.entities.push_back({routes.of(v.ship, v.entry).toUtf8(), r.tripId().toUtf8(),
                              gtfsDate(r.day), r.port.toUtf8()});
        a.cause = causeOf(r.cause);
        a.noService = true;
        const QString ship = d.ship[v.ship].name;
        a.headerJa =
            (r.port.isEmpty() ? ship + QStringLiteral(" 便") + r.entry + QStringLiteral(" 欠航")
                              : ship + QStringLiteral(" 便") + r.entry + QStringLiteral(" ") +
                                    portNameOf(d, r.port) + QStringLiteral("から欠航"))
                .toUtf8();
        a.headerEn = QStringLiteral("%1 trip %2 cancelled").arg(ship, r.entry).toUtf8();
        a.descriptionJa = r.text.toUtf8();
        a.descriptionEn = r.textEn.toUtf8();
        alerts.push_back(std::move(a));
    }
    for (const OpsRecord& r : ops.notices) {
        if (r.until <= at) {
            continue;
        }
        FeedAlert a;
        a.id = "ops-" + QByteArray::number(r.id);
        a.start = posix(r.from);
        a.end = posix(r.until);
        // A port's notice is for its stop; the line's and a ship's for every route.
        if (!r.port.isEmpty()) {
            a.entities.push_back({{}, {}, {}, r.port.toUtf8()});
        } else {
            for (const QString& route : routes.all()) {
                a.entities.push_back({route.toUtf8(), {}, {}, {}});
            }
        }
        a.headerJa = r.text.toUtf8();
        a.headerEn = r.textEn.toUtf8();
        a.descriptionJa = r.text.toUtf8();
        a.descriptionEn = r.textEn.toUtf8();
        alerts.push_back(std::move(a));
    }
    return alertsFeed(alerts, quint64(posixSecondsOf(at, zone)), text);
}

}  // namespace navello
