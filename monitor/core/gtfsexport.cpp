// The GTFS export: voyages found by the position pass's own rules of entry and base day.
#include "monitor/core/gtfsexport.h"

#include "base/instant.h"
#include "base/numeric.h"
#include "monitor/core/shiptrack.h"
#include "monitor/core/trackmath.h"

#include <optional>

namespace navello {

using namespace trackmath;

namespace {

// One CSV field: quoted when it holds a comma, a quote or a line break.
QByteArray field(const QString& text) {
    // The separators are tested on the UTF-8 bytes. That is enough, because a comma, a quote or a
    // line break is ASCII and never occurs inside a multibyte character.
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        // Inner quotes are doubled before the outer pair goes on, otherwise the outer quotes would
        // be doubled too. The text a"b becomes "a""b".
        bytes.replace('"', "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

QByteArray row(const QStringList& fields) {
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The comma goes before every field but the first. An empty field still keeps its comma,
        // so the columns stay in line with the header row.
        line += (i ? "," : "") + field(fields[i]);
    }
    return line + '\n';
}

// "25:30:00": seconds from the voyage's first midnight, past 24 hours as GTFS writes them.
QString gtfsTime(qint64 seconds) {
    // Two digits are the least width, not the greatest. 91800 seconds give 25 hours, 1800 left
    // over as 30 minutes and 0 seconds: "25:30:00".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Whether a voyage of the entry starts on the day: the base instant the pass
// works out at the day's start time is that very instant.
bool sailsOn(const Mode& mode, const QDate& day, int startTimeOfDay) {
    // The pass's own rule is asked as if the clock stood at this day's start time. If it answers
    // with another instant, the voyage belongs to another day.
    const Instant start = makeInstant(day, startTimeOfDay);
    const ModeKind kind = kindOf(mode.schmode);
    // The kind is tested first, so baseTime is not called for a mode without one, and such an
    // entry sails on no day.
    return kind != ModeKind::None && baseTime(kind, mode.DW, mode.dvdnom, mode.modNom,
                                              Today::of(start), startTimeOfDay) == start;
}

}  // namespace

// Builds every table as text in one walk over ships, days and timetable entries, then hands the
// finished texts to the feed. Each table starts with its header row, so a table without data is
// still written with its columns. The ids tie the files together: a trip row names the route, the
// service day and the shape, and stop times name the trip and the port code. An id changed in one
// place must change in the others.
GtfsFeed exportGtfs(const RouteData& d, const MessageTable& m, const GtfsOptions& o) {
    GtfsFeed feed;
    QByteArray stops = row({QStringLiteral("stop_id"), QStringLiteral("stop_name"),
                            QStringLiteral("stop_lat"), QStringLiteral("stop_lon")});
    // The tables count from 1 up to and including their MAX value, here and in the loops below.
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        const Port& p = d.port[n];
        const auto lat = numericValue(p.latitude);
        const auto lon = numericValue(p.longitude);
        // A port without coordinates makes ok() false, but the loop goes on, so one run reports
        // every such port.
        if (!lat || !lon) {
            feed.problems.append(p.key +
                                 QStringLiteral(": the port has no latitude and longitude"));
            continue;
        }
        // The numbers were parsed only as a check; the route's own text is what goes into the
        // file.
        stops += row({p.code, p.name, p.latitude, p.longitude});
    }
    // The same fallback id serves trips.txt and routes.txt, so that a route without a file name
    // still joins up.
    const QString routeId = d.routeFileBase.isEmpty() ? QStringLiteral("1") : d.routeFileBase;
    QByteArray trips =
        row({QStringLiteral("route_id"), QStringLiteral("service_id"), QStringLiteral("trip_id"),
             QStringLiteral("trip_headsign"), QStringLiteral("shape_id")});
    QByteArray stopTimes = row({QStringLiteral("trip_id"), QStringLiteral("arrival_time"),
                                QStringLiteral("departure_time"), QStringLiteral("stop_id"),
                                QStringLiteral("stop_sequence")});
    QByteArray dates = row(
        {QStringLiteral("service_id"), QStringLiteral("date"), QStringLiteral("exception_type")});
    QByteArray shapes = row({QStringLiteral("shape_id"), QStringLiteral("shape_pt_lat"),
                             QStringLiteral("shape_pt_lon"), QStringLiteral("shape_pt_sequence")});
    QByteArray timing = row({QStringLiteral("trip_id"), QStringLiteral("sequence"),
                             QStringLiteral("route_point"), QStringLiteral("point_code"),
                             QStringLiteral("route_code"), QStringLiteral("arrival_time"),
                             QStringLiteral("boarding_time"), QStringLiteral("departure_time")});
    // These two lists keep ids unique across all ships and days: several voyages can share a
    // service day, and one timetable entry sails its shape on many days.
    QStringList servicesWritten;
    QStringList shapesWritten;
    const int year = o.from.year();
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        struct Entry {
            int k;
            EntryPeriod period;
            Mode mode;
        };
        // Periods and modes are decoded once a ship, before the walk over the days. An entry whose
        // period cannot be worked out takes no part, neither as a voyage nor as a rival below.
        std::vector<Entry> entries;
        for (int k = 1; k <= d.MAX_SCHD.value(i); ++k) {
            if (const auto p = entryPeriod(d.schedule[i][k], year)) {
                entries.push_back({k, *p, decodeMode(d.schedule[i][k].mode, m)});
            }
        }
        // Both end days are included. A range that ends before it starts runs no day and leaves
        // the tables with their headers only.
        for (QDate day = o.from; day.isValid() && day <= o.to; day = day.addDays(1)) {
            for (const Entry& e : entries) {
                if (!sailsOn(e.mode, day, e.period.startTimeOfDay)) {
                    continue;
                }
                // The voyage's base, and the entry in force there as the pass chooses it.
                const Instant base = makeInstant(day, e.period.startTimeOfDay);
                // Of the entries whose period covers the base, the one that started last is in
                // force. If one started 100 days before the base and another 9 days before, both
                // within kSelectReach, the second wins.
                const Entry* inForce = nullptr;
                qint64 best = kSelectReach;
                for (const Entry& c : entries) {
                    // The comparison with best takes in equality, so of two entries that start
                    // together the later one in the table is chosen, and one exactly kSelectReach
                    // back still counts.
                    if (c.period.start <= base && base - c.period.start <= best &&
                        c.period.end >= base) {
                        best = base - c.period.start;
                        inForce = &c;
                    }
                }
                // Only the entry in force writes the voyage; an overlapping one is passed over
                // even though its mode fits the day. Comparing addresses works because the vector
                // no longer changes.
                if (inForce != &e) {
                    continue;
                }
                const ScheduleEntry& s = d.schedule[i][e.k];
                const QString date = day.toString(QStringLiteral("yyyyMMdd"));
                // Ship code AB, entry key 7 and 1 May 2024 give the trip AB_7_20240501. The shape
                // id leaves out the date, so every voyage of the entry shares one shape.
                const QString trip =
                    d.ship[i].code + QLatin1Char('_') + s.key + QLatin1Char('_') + date;
                const QString shape = d.ship[i].code + QLatin1Char('_') + s.key;
                trips += row({routeId, date, trip, d.ship[i].name, shape});
                // The service id is the date itself. In GTFS exception type 1 adds service on a
                // date, so these rows alone define the days without a weekly calendar.
                if (!servicesWritten.contains(date)) {
                    servicesWritten.append(date);
                    dates += row({date, date, QStringLiteral("1")});
                }
                // The first counter numbers every valid route point, call or not, so stop_sequence
                // can have gaps; GTFS asks only that it increases. The second counts just the
                // points written to the shape.
                int sequence = 0, shapeSequence = 0;
                // Read before the id is recorded, and kept for the whole voyage: all its points
                // belong to the new shape, while later voyages add none.
                const bool newShape = !shapesWritten.contains(shape);
                if (newShape) {
                    shapesWritten.append(shape);
                }
                for (const QString& route : splitRouteList(s.routeList)) {
                    const auto n = routeNumber(route, d.MAX_ROUTE);
                    if (!n) {
                        continue;
                    }
                    const RoutePoint& r = d.routePoint[*n];
                    // An offset is missing when its day or time text cannot be read, and the
                    // timing table then gets an empty field.
                    const auto a = routeTimeOffset(r.arrivalDay, r.arrivalTime);
                    const auto b = routeTimeOffset(r.boardingDay, r.boardingTime);
                    const auto c = routeTimeOffset(r.departureDay, r.departureTime);
                    const qint64 t0 = e.period.startTimeOfDay;
                    // Offsets count from the voyage's start, GTFS times from midnight, so the
                    // start time is added. A start at 22:00 (79200) and an offset of 3 h 30 min
                    // (12600) give 91800, "25:30:00".
                    const auto at = [&](const std::optional<qint64>& x) {
                        return x ? gtfsTime(t0 + *x) : QString();
                    };
                    timing += row({trip, QString::number(++sequence), r.key, r.pointCode,
                                   r.routeCode, at(a), at(b), at(c)});
                    const bool call =
                        r.routeCode == QLatin1String("IO") || r.routeCode == QLatin1String("IAO");
                    // A call needs one of the two route codes, an arrival time and a port found
                    // for the point code, since that code is written as the stop_id. Without a
                    // departure time the arrival stands for both.
                    if (call && a && findPort(d, r.pointCode)) {
                        stopTimes += row(
                            {trip, at(a), at(c ? c : a), r.pointCode, QString::number(sequence)});
                    }
                    if (newShape) {
                        const ChartPoint* p = findChartPoint(d, r.pointCode);
                        const auto lat = p ? numericValue(p->latitude) : std::nullopt;
                        const auto lon = p ? numericValue(p->longitude) : std::nullopt;
                        if (lat && lon) {
                            shapes += row({shape, p->latitude, p->longitude,
                                           QString::number(++shapeSequence)});
                        } else {
                            // The point is only dropped from the line drawn; its timing row and
                            // any port call are already written.
                            feed.notes.append(
                                r.key + QStringLiteral(": no latitude and longitude, left out "
                                                       "of the shape"));
                        }
                    }
                }
            }
        }
    }
    // The agency id falls back to "1" here and in routes.txt alike; the two must stay equal for
    // the route to find its agency.
    feed.files[QStringLiteral("agency.txt")] =
        row({QStringLiteral("agency_id"), QStringLiteral("agency_name"),
             QStringLiteral("agency_url"), QStringLiteral("agency_timezone"),
             QStringLiteral("agency_lang")}) +
        row({d.companyInfo.key.isEmpty() ? QStringLiteral("1") : d.companyInfo.key, d.LTDD, o.url,
             o.timeZone, QStringLiteral("ja")});
    feed.files[QStringLiteral("stops.txt")] = stops;
    // Route type 4 is a ferry in GTFS.
    feed.files[QStringLiteral("routes.txt")] =
        row({QStringLiteral("route_id"), QStringLiteral("agency_id"),
             QStringLiteral("route_short_name"), QStringLiteral("route_long_name"),
             QStringLiteral("route_type")}) +
        row({routeId, d.companyInfo.key.isEmpty() ? QStringLiteral("1") : d.companyInfo.key, d.LTDD,
             d.LINED, QStringLiteral("4")});
    feed.files[QStringLiteral("trips.txt")] = trips;
    feed.files[QStringLiteral("stop_times.txt")] = stopTimes;
    feed.files[QStringLiteral("calendar_dates.txt")] = dates;
    feed.files[QStringLiteral("shapes.txt")] = shapes;
    feed.files[QStringLiteral("navello_timing_points.txt")] = timing;
    feed.files[QStringLiteral("feed_info.txt")] =
        row({QStringLiteral("feed_publisher_name"), QStringLiteral("feed_publisher_url"),
             QStringLiteral("feed_lang"), QStringLiteral("feed_version")}) +
        row({d.LTDD, o.url, QStringLiteral("ja"), d.DATTD});
    // Several entries can pass the same route point, each noting it once for its own shape, so
    // repeats are removed at the end.
    feed.notes.removeDuplicates();
    return feed;
}

}  // namespace navello
