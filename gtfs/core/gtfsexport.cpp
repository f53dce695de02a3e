// The GTFS export: voyages found by the position pass's own rules of entry and base day.
#include "gtfs/core/gtfsexport.h"

#include "base/instant.h"
#include "base/numeric.h"
#include "gtfs/core/gtfsschema.h"
#include "monitor/core/shiptrack.h"
#include "monitor/core/trackmath.h"
#include "monitor/core/tripid.h"
#include "monitor/core/voyages.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

namespace navello {

using namespace trackmath;

namespace {

using gtfs::FileText;

template <const gtfs::File& F>
void put(GtfsFeed& feed, const FileText<F>& file) {
    feed.files[file.name()] = file.text();
}

// "25:30:00": seconds from the voyage's first midnight, past 24 hours as GTFS writes them.
QString gtfsTime(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A port call of a voyage, with its place in the route list.
struct Call {
    const RoutePoint* point;
    int sequence;
};

// Outbound (0) when the voyage leaves its first port for a port later in the
// route's list of ports, back (1) for an earlier one: printed timetables keep
// the two apart, each in one order of stops.
int direction(const RouteData& d, const std::vector<Call>& calls) {
    const int first = calls.empty() ? 0 : findPort(d, calls.front().point->pointCode);
    for (const Call& c : calls) {
        if (const int port = findPort(d, c.point->pointCode); first && port && port != first) {
            return port > first ? 0 : 1;
        }
    }
    return 0;
}

}  // namespace

QStringList callsConsumersRefuse(const QByteArray& stopTimes) {
    const auto seconds = [](const QByteArray& time) -> std::optional<qint64> {
        const QList<QByteArray> hms = time.split(':');
        bool h = false, m = false, s = false;
        const qint64 value = hms.size() == 3 ? hms[0].toLongLong(&h) * 3600 +
                                                   hms[1].toInt(&m) * 60 + hms[2].toInt(&s)
                                             : 0;
        return h && m && s ? std::optional<qint64>(value) : std::nullopt;
    };
    using namespace gtfs::stopTimes;
    constexpr qsizetype kTrip = gtfs::writtenIndex(gtfs::kStopTimes, tripId),
                        kArrival = gtfs::writtenIndex(gtfs::kStopTimes, arrivalTime),
                        kDeparture = gtfs::writtenIndex(gtfs::kStopTimes, departureTime),
                        kSequence = gtfs::writtenIndex(gtfs::kStopTimes, stopSequence);
    QStringList refused;
    const QList<QByteArray> rows = stopTimes.trimmed().split('\n');
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QList<QByteArray> f = rows[i].split(',');
        const bool whole = f.size() > std::max({kArrival, kDeparture, kSequence});
        const auto a = whole ? seconds(f[kArrival]) : std::nullopt;
        const auto dep = whole ? seconds(f[kDeparture]) : std::nullopt;
        if (!a || !dep || *dep < *a || *dep - *a > 24 * 3600) {
            refused.append(QString::fromUtf8(f.value(kTrip) + ' ' + f.value(kSequence) + ": " +
                                             f.value(kArrival) + '-' + f.value(kDeparture)));
        }
    }
    return refused;
}

QDate todayIn(const QTimeZone& zone) {
    return zone.isValid() ? QDateTime::currentDateTimeUtc().toTimeZone(zone).date()
                          : QDate::currentDate();
}

GtfsPeriod defaultGtfsPeriod(const RouteData& d, const QDate& from) {
    QDate last;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (int k = 1; k <= d.MAX_SCHD.value(i); ++k) {
            if (const auto p = entryPeriod(d.schedule[i][k], from.year())) {
                last = std::max(last, instantDate(p->end - 1));
            }
        }
    }
    if (!last.isValid()) {
        return {};
    }
    const QDate aYear = from.addYears(1).addDays(-1);
    // Timetables that have all ended leave a year of days without voyages.
    return {from, last >= from ? std::min(last, aYear) : aYear};
}

QString feedEndWarning(const QDate& to, const QDate& today) {
    const qint64 days = today.daysTo(to);
    if (days < 0) {
        return QStringLiteral("the feed ended on %1, before today (%2)")
            .arg(to.toString(QStringLiteral("yyyy/MM/dd")),
                 today.toString(QStringLiteral("yyyy/MM/dd")));
    }
    if (days < 30) {
        return QStringLiteral(
                   "the feed ends on %1, %2 days from today (%3): consumers will "
                   "soon have no timetable")
            .arg(to.toString(QStringLiteral("yyyy/MM/dd")))
            .arg(days)
            .arg(today.toString(QStringLiteral("yyyy/MM/dd")));
    }
    return {};
}

namespace {

QString gtfsDate(const QDate& day) {
    return day.toString(QStringLiteral("yyyyMMdd"));
}

// A time of the voyage, counted from the entry's start time; empty when unknown.
QString timeAt(qint64 t0, const std::optional<qint64>& offset) {
    return offset ? gtfsTime(t0 + *offset) : QString();
}

// stops.txt and its English names, filled by the ports and the places the ship calls at.
struct StopTables {
    FileText<gtfs::kStops> stops;
    FileText<gtfs::kTranslations> translations;
    QSet<QString> locations;  // the locations written as stops
};

// The files written voyage by voyage.
struct TripTables {
    FileText<gtfs::kTrips> trips;
    FileText<gtfs::kStopTimes> stopTimes;
    FileText<gtfs::kCalendar> calendar;
    FileText<gtfs::kCalendarDates> dates;
    FileText<gtfs::kShapes> shapes;
    FileText<gtfs::kTimingPoints> timing;
};

// Ports without a position cannot be stops, and that makes the feed unusable.
void writePortStops(const RouteData& d, StopTables& t, GtfsFeed& feed) {
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        const Port& p = d.port[n];
        if (!numericValue(p.latitude) || !numericValue(p.longitude)) {
            feed.problems.append(p.key +
                                 QStringLiteral(": the port has no latitude and longitude"));
            continue;
        }
        t.stops.add(p.code, p.name, p.latitude, p.longitude);
        if (!p.englishName.isEmpty()) {
            t.translations.add(gtfs::tableName(gtfs::kStops),
                               QString::fromLatin1(gtfs::stops::stopName.name),
                               QStringLiteral("en"), p.englishName, p.code);
        }
    }
}

// Locations where the ship calls (IO) are stops too: passengers may alight there.
void writeLocationStops(const RouteData& d, StopTables& t, GtfsFeed& feed) {
    for (int n = 1; n <= d.MAX_ROUTE; ++n) {
        const RoutePoint& r = d.routePoint[n];
        if (r.routeCode != QLatin1String("IO") || findPort(d, r.pointCode)) {
            continue;
        }
        const int l = findLocation(d, r.pointCode);
        if (!l || t.locations.contains(r.pointCode)) {
            continue;
        }
        const Location& p = d.location[l];
        if (!numericValue(p.latitude) || !numericValue(p.longitude)) {
            feed.notes.append(p.key + QStringLiteral(": the ship calls at it, but it has no "
                                                     "latitude and longitude; no stop"));
            continue;
        }
        t.locations.insert(r.pointCode);
        t.stops.add(p.code, p.name, p.latitude, p.longitude);
    }
}

// The validity period within the feed's days as the calendar, the days it
// gets wrong as exceptions: every-n-th-day cycles restart with each month, so
// they are all exceptions. A removed day is one the voyage does not sail.
void writeCalendar(const GtfsOptions& o, const EntryService& e, const QString& trip,
                   const QSet<QDate>& removed, TripTables& t) {
    const QDate first = std::max(o.from, instantDate(e.period.start));
    const QDate last = std::min(o.to, instantDate(e.period.end - 1));
    const ModeKind kind = kindOf(e.mode.schmode);
    std::array<bool, 7> weekdays{};  // Monday first
    if (kind == ModeKind::Daily) {
        weekdays.fill(true);
    } else if (kind == ModeKind::Weekday) {
        weekdays[(e.mode.DW + 5) % 7] = true;
    }
    const auto on = [&](int w) { return weekdays[w] ? QStringLiteral("1") : QStringLiteral("0"); };
    t.calendar.add(trip, on(0), on(1), on(2), on(3), on(4), on(5), on(6), gtfsDate(first),
                   gtfsDate(last));
    qsizetype next = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const bool timetabled = next < e.days.size() && e.days[next] == day;
        next += timetabled ? 1 : 0;
        const bool sails = timetabled && !removed.contains(day);
        if (sails != weekdays[day.dayOfWeek() - 1]) {
            t.dates.add(trip, gtfsDate(day), sails ? QStringLiteral("1") : QStringLiteral("2"));
        }
    }
}

// The voyage's calls at stops, and how many route points it passes.
struct VoyageCalls {
    std::vector<Call> calls;
    int points = 0;
};

// Every route point of the voyage goes into the timing points and, when it
// has a position, the shape; the calls at stops are kept for the stop times.
VoyageCalls writeRoutePoints(const RouteData& d, const ScheduleEntry& s, qint64 t0,
                             const QString& trip, const StopTables& stops, TripTables& t,
                             GtfsFeed& feed) {
    VoyageCalls v;
    int shapeSequence = 0;
    for (const QString& route : splitRouteList(s.routeList)) {
        const auto n = routeNumber(route, d.MAX_ROUTE);
        if (!n) {
            continue;
        }
        const RoutePoint& r = d.routePoint[*n];
        ++v.points;
        const ChartPoint* p = findChartPoint(d, r.pointCode);
        const auto a = routeTimeOffset(r.arrivalDay, r.arrivalTime);
        t.timing.add(trip, QString::number(v.points), r.key, r.pointCode, r.routeCode,
                     timeAt(t0, a), timeAt(t0, routeTimeOffset(r.boardingDay, r.boardingTime)),
                     timeAt(t0, routeTimeOffset(r.departureDay, r.departureTime)),
                     p ? p->name : QString(), p ? p->latitude : QString(),
                     p ? p->longitude : QString());
        const bool call = r.routeCode == QLatin1String("IO") || r.routeCode == QLatin1String("IAO");
        if (call && a && (findPort(d, r.pointCode) || stops.locations.contains(r.pointCode))) {
            v.calls.push_back({&r, v.points});
        }
        if (p && numericValue(p->latitude) && numericValue(p->longitude)) {
            t.shapes.add(trip, p->latitude, p->longitude, QString::number(++shapeSequence));
        } else {
            feed.notes.append(r.key +
                              QStringLiteral(": no latitude and longitude, left out of the shape"));
        }
    }
    return v;
}

// Boarding where the call has a boarding time (IAO), alighting anywhere; but
// none alight where the voyage starts in port, and none board where it ends
// there. A voyage that starts or ends at sea goes on in the ship's next trip
// (the block).
void writeStopTimes(const VoyageCalls& v, qint64 t0, const QString& trip, TripTables& t) {
    for (size_t c = 0; c < v.calls.size(); ++c) {
        const RoutePoint& r = *v.calls[c].point;
        const auto a = routeTimeOffset(r.arrivalDay, r.arrivalTime);
        const auto dep = routeTimeOffset(r.departureDay, r.departureTime);
        const bool startsHere = c == 0 && v.calls[c].sequence == 1;
        const bool endsHere = c + 1 == v.calls.size() && v.calls[c].sequence == v.points;
        const bool boarding = r.routeCode == QLatin1String("IAO") && !endsHere;
        // A ship moored between voyages ends one at the arrival and starts
        // the next at the departure: the wait in port (since midnight, until
        // next week) belongs to neither.
        const auto arrival = startsHere && dep ? dep : a;
        const auto departure = (endsHere && !startsHere) || !dep ? a : dep;
        t.stopTimes.add(trip, timeAt(t0, arrival), timeAt(t0, departure), r.pointCode,
                        QString::number(v.calls[c].sequence),
                        boarding ? QStringLiteral("0") : QStringLiteral("1"),
                        startsHere ? QStringLiteral("1") : QStringLiteral("0"),
                        QStringLiteral("1"));  // the times are exact
    }
}

// The name riders know a stop by: its port's, else its location's.
QString stopName(const RouteData& d, const QString& code) {
    if (const int port = findPort(d, code)) {
        return d.port[port].name;
    }
    const int l = findLocation(d, code);
    return l ? d.location[l].name : code;
}

// A trip's row of trips.txt but its route, and the order of its calls.
struct TripRow {
    QStringList fields;
    QStringList pattern;  // the stops it calls at, in order
};

// One trip for each timetable entry that sails within the feed's days.
void writeVoyages(const RouteData& d, const MessageTable& m, const GtfsOptions& o,
                  const StopTables& stops, TripTables& t, std::vector<TripRow>& rows,
                  GtfsFeed& feed) {
    const RoutePointIndex index(d);
    QHash<QString, QSet<QDate>> removed;  // by trip
    for (const GtfsRemoval& r : o.removals) {
        removed[r.tripId].insert(r.day);
    }
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (const EntryService& e : sailingDays(d, m, i, o.from, o.to, &index)) {
            if (e.days.isEmpty()) {
                continue;
            }
            const ScheduleEntry& s = d.schedule[i][e.k];
            const QString trip = gtfsTripId(d.ship[i].code, s.key);
            const qint64 t0 = e.period.startTimeOfDay;
            writeCalendar(o, e, trip, removed.value(trip), t);
            const VoyageCalls v = writeRoutePoints(d, s, t0, trip, stops, t, feed);
            writeStopTimes(v, t0, trip, t);
            // Riders read the ship's name as the trip's, and where it is bound.
            const int bound = v.calls.empty() ? 0 : findPort(d, v.calls.back().point->pointCode);
            TripRow r{{trip, trip, bound ? d.port[bound].name : QString(), d.ship[i].name,
                       d.ship[i].code, trip, QString::number(direction(d, v.calls))},
                      {}};
            for (const Call& c : v.calls) {
                r.pattern.append(c.point->pointCode);
            }
            rows.push_back(std::move(r));
        }
    }
}

// A route for each order of calls: a printed timetable lists one route's
// stops in one order, and a trip that calls elsewhere, or on other days,
// gets a table of its own. A line whose voyages all call alike stays one
// route under the line's own id and name.
void writeRoutes(const RouteData& d, const QString& routeId, const QString& agencyId,
                 const std::vector<TripRow>& rows, TripTables& t, GtfsFeed& feed) {
    QList<QStringList> patterns;
    for (const TripRow& r : rows) {
        if (!patterns.contains(r.pattern)) {
            patterns.append(r.pattern);
        }
    }
    FileText<gtfs::kRoutes> routes;
    const auto idOf = [&](qsizetype n) {
        return patterns.size() > 1 ? routeId + QLatin1Char('_') + QString::number(n + 1) : routeId;
    };
    if (patterns.size() <= 1) {
        routes.add(routeId, agencyId, d.LTDD, d.LINED, QStringLiteral("4"));
    }
    QStringList names;
    for (qsizetype n = 0; patterns.size() > 1 && n < patterns.size(); ++n) {
        // The ports in the order the voyage first reaches them: 高松～広島.
        QStringList ports;
        for (const QString& code : patterns[n]) {
            if (const QString name = stopName(d, code); !ports.contains(name)) {
                ports.append(name);
            }
        }
        QString name = ports.join(QStringLiteral("～"));
        for (int k = 2; names.contains(name); ++k) {
            name = ports.join(QStringLiteral("～")) + QStringLiteral(" (%1)").arg(k);
        }
        names.append(name);
        routes.add(idOf(n), agencyId, name, d.LINED, QStringLiteral("4"));
    }
    for (const TripRow& r : rows) {
        const QStringList& f = r.fields;
        t.trips.add(idOf(patterns.indexOf(r.pattern)), f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    }
    put(feed, routes);
}

QString agencyIdOf(const RouteData& d) {
    return d.companyInfo.key.isEmpty() ? QStringLiteral("1") : d.companyInfo.key;
}

// The one-row files: agency and feed info.
void writeFeedHeaders(const RouteData& d, const GtfsOptions& o, GtfsFeed& feed) {
    FileText<gtfs::kAgency> agency;
    agency.add(agencyIdOf(d), d.LTDD, o.url, o.timeZone, QStringLiteral("ja"));
    put(feed, agency);
    FileText<gtfs::kFeedInfo> info;
    info.add(d.LTDD, o.url, QStringLiteral("ja"), gtfsDate(o.from), gtfsDate(o.to), d.DATTD, o.url);
    put(feed, info);
}

}  // namespace

GtfsFeed exportGtfs(const RouteData& d, const MessageTable& m, const GtfsOptions& o) {
    GtfsFeed feed;
    const QString routeId = d.routeFileBase.isEmpty() ? QStringLiteral("1") : d.routeFileBase;
    writeFeedHeaders(d, o, feed);
    StopTables stops;
    writePortStops(d, stops, feed);
    writeLocationStops(d, stops, feed);
    TripTables t;
    std::vector<TripRow> trips;
    writeVoyages(d, m, o, stops, t, trips, feed);
    writeRoutes(d, routeId, agencyIdOf(d), trips, t, feed);
    for (const QString& call : callsConsumersRefuse(t.stopTimes.text())) {
        feed.notes.append(call + QStringLiteral(": the ship waits in port for more than a day "
                                                "within the voyage; consumers take it for a "
                                                "wrong time"));
    }
    put(feed, stops.stops);
    put(feed, stops.translations);
    put(feed, t.trips);
    put(feed, t.stopTimes);
    put(feed, t.calendar);
    put(feed, t.dates);
    put(feed, t.shapes);
    put(feed, t.timing);
    feed.notes.removeDuplicates();
    return feed;
}

}  // namespace navello
