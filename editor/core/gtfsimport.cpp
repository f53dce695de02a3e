// The GTFS import: trips chained into each ship's daily voyages, the voyages' days into entries.
#include "editor/core/gtfsimport.h"

#include "base/cp932.h"
#include "base/csv.h"
#include "base/instant.h"
#include "base/numeric.h"
#include "base/wholefile.h"
#include "base/zip.h"
#include "editor/core/newroute.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace navello {

namespace {

// Days read from one service at most: a little over three years.
constexpr qint64 kMostDays = 1100;

// A route point to be: its point's code and the times from the voyage's midnight.
struct Point {
    // While trips are read this holds a stop id or a location's code as the feed gives it. build()
    // swaps in the final P or L code, and only in its own chains, after trips have been joined by
    // comparing these ids.
    QString code;
    QString routeCode;  // AP, IO or IAO
    // Arrival, boarding and departure, in that order, and they may pass 86400 for a voyage that
    // runs over midnight. AP needs only a, IO needs a and c, IAO needs all three; build() writes
    // out just the times the route code calls for.
    std::optional<qint64> a, b, c;
    qint64 first() const { return a ? *a : c.value_or(0); }
    qint64 last() const { return c ? *c : a.value_or(0); }
};

// One row of trips.txt with its points already in sailing order. readTrips() keeps a trip only
// when it has at least two points, so build() may call first() and last() on the list without
// testing it.
struct Trip {
    QString id, service, block, headsign, shortName;
    QVector<Point> points;
    int row = 0;
};

// Coordinates stay as the feed's own text, so they go into the route data unrounded;
// numericValue() parses them where a distance or a chart position is worked out.
struct Place {
    QString name, englishName, latitude, longitude;
};

// "25:30:00" (hours may pass 24, and be one digit): seconds from the service day's midnight.
std::optional<qint64> gtfsSeconds(const QString& text) {
    // The hours take one to three digits, minutes and seconds exactly two and at most 59.
    // "25:30:00" gives 25 * 3600 + 30 * 60 = 91800. Empty text does not match and so reads as no
    // time, which the callers tell apart from midnight.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3}):([0-5]\\d):([0-5]\\d)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return m.captured(1).toLongLong() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

// Only what code page 932 can write: '?' for the rest.
QString encodable(const QString& text) {
    const Cp932Encoding encoded = encodeCp932(text);
    return encoded.ok() ? text : decodeCp932(encoded.bytes);
}

// A text as a field of a record holds it: no commas or line breaks (the
// file's separators; full-width commas and spaces instead).
QString fieldText(QString text) {
    // The replacements come before encodable(), so that the check against the code page sees the
    // text in its final form.
    text.replace(u',', QChar(0xFF0C));
    for (QChar& c : text) {
        c = c == u'\r' || c == u'\n' || c == u'\t' ? QChar(u' ') : c;
    }
    return encodable(text);
}

// Text of another form gives an invalid QDate instead of an error, so callers must test isValid()
// before they use the day.
QDate gtfsDate(const QString& text) {
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

// The day offset and "hh:mm" of a time, to the nearest minute.
std::pair<QString, QString> dayAndTime(qint64 seconds) {
    // Rounding comes before the split into days, so a carry reaches the day as well: 86370 seconds
    // becomes 1440 minutes, which is day 1 at 00:00 and not 24:00 on day 0. In the same way 91829
    // seconds becomes 1530 minutes, day 1 at 01:30.
    const qint64 minutes = (seconds + 30) / 60;
    return {QString::number(minutes / 1440), QStringLiteral("%1:%2")
                                                 .arg(minutes % 1440 / 60, 2, 10, QLatin1Char('0'))
                                                 .arg(minutes % 60, 2, 10, QLatin1Char('0'))};
}

// Great-circle distance by the haversine formula on a sphere. The min() keeps rounding from
// pushing the root above 1, where asin() would return NaN.
double metres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRadius = 6371000.0, kDegree = M_PI / 180;
    const double dLat = (lat2 - lat1) * kDegree, dLon = (lon2 - lon1) * kDegree;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kDegree) * std::cos(lat2 * kDegree) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    return 2 * kRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

// Every id of the list already a code of the kind ("P" or "L" and a number), and no two alike.
bool allCodes(const QStringList& ids, QChar kind) {
    // Numbers run from 1 to 999999 without leading zeros, so two different texts can't mean the
    // same number. An empty list passes, which is harmless since it has nothing to assign.
    const QRegularExpression form(QStringLiteral("^%1[1-9]\\d{0,5}$").arg(kind));
    return QSet<QString>(ids.cbegin(), ids.cend()).size() == ids.size() &&
           std::all_of(ids.cbegin(), ids.cend(),
                       [&](const QString& id) { return form.match(id).hasMatch(); });
}

// The codes the ids become: the ids themselves when all already are codes of
// the kind (then put in their numbers' order), else the kind numbered in the
// ids' order.
QHash<QString, QString> assignCodes(QStringList& ids, QChar kind) {
    // All ids are kept or none are. Mixing could give one code twice: with the ids "X" and "P1",
    // numbering only the first would turn X into P1 as well. Here they become P1 and P2.
    const bool keep = allCodes(ids, kind);
    QHash<QString, QString> codes;
    for (qsizetype n = 0; n < ids.size(); ++n) {
        codes.insert(ids[n], keep ? ids[n] : kind + QString::number(n + 1));
    }
    if (keep) {
        // Sorted by number because text order would put P10 before P2. The caller's list is
        // changed in place, and build() fills its tables in this order.
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
            return a.mid(1).toInt() < b.mid(1).toInt();
        });
    }
    return codes;
}

// A timetable mode and the days it sails.
struct Pattern {
    QString mode;
    // With no weekday set, a day sails when its day of the month leaves k on division by n. DAILY
    // is the case n = 1, k = 0, which fits each day.
    int n = 1, k = 0, weekday = 0;  // MODn_k; weekday 1 = Monday for MON..SUN
    bool sails(const QDate& day) const {
        if (weekday) {
            return day.dayOfWeek() == weekday;
        }
        // The count starts again with each month, so the rhythm can jump at a month's end: MOD2_1
        // sails on the 31st and again on the 1st. build() therefore tests patterns day by day
        // instead of adding n days.
        return day.day() % n == k;
    }
};

// Each pattern returned sails on the given day itself, so an entry that starts there covers at
// least that day. The order matters, since build() replaces a pattern only by one that runs
// strictly further.
QVector<Pattern> patternsFrom(const QDate& day) {
    static const char* const kWeekdays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    // Of patterns that run as far, the first: a weekly one leaves a lone
    // voyage the longest to end in before the next could start.
    QVector<Pattern> patterns{
        {QString::fromLatin1(kWeekdays[day.dayOfWeek() - 1]), 1, 0, day.dayOfWeek()},
        {QStringLiteral("DAILY"), 1, 0, 0}};
    // The remainder is taken from the given day. For the 17th this adds MOD2_1, MOD3_2, MOD4_1,
    // MOD5_2, MOD6_5 and MOD7_3.
    for (int n = 2; n <= 7; ++n) {
        patterns.append(
            {QStringLiteral("MOD%1_%2").arg(n).arg(day.day() % n), n, day.day() % n, 0});
    }
    return patterns;
}

// Two lists of points get the same key only if codes, route codes and times all agree. A missing
// time is written as -1, which gtfsSeconds() can't produce. Because the times count, two trips
// over the same stops at different hours have different keys.
QString chainKey(const QVector<Point>& points) {
    QString key;
    for (const Point& p : points) {
        key += p.code + u' ' + p.routeCode + u' ' + QString::number(p.a.value_or(-1)) + u' ' +
               QString::number(p.b.value_or(-1)) + u' ' + QString::number(p.c.value_or(-1)) + u';';
    }
    return key;
}

// Turns one feed into route data, for a single run. The constructor parses the tables, then run()
// calls the steps in order: each fills members that the next ones read, and build() and place()
// write the result. Whatever makes the import impossible goes to result_.problems and stops it;
// whatever is merely left out or replaced goes to result_.notes.
class Importer {
public:
    Importer(const QMap<QString, QByteArray>& files, const GtfsImportOptions& o) : o_(o) {
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            tables_.insert(it.key(), CsvTable::parse(it.value()));
        }
    }

    GtfsImport run();

private:
    // A file the feed lacks reads as a table without rows, so loops over optional files need no
    // test of their own. Use has() where absence itself matters.
    const CsvTable& table(const char* name) const {
        static const CsvTable kEmpty;
        const auto it = tables_.constFind(QString::fromLatin1(name));
        return it == tables_.cend() ? kEmpty : *it;
    }
    bool has(const char* name) const { return tables_.contains(QString::fromLatin1(name)); }

    bool chooseRoute();
    void readStops();
    void readServices();
    void readTrips();
    QVector<Point> pointsFromTiming(const QString& trip, qsizetype from, qsizetype to);
    QVector<Point> pointsFromStopTimes(const QString& trip, const QString& shape,
                                       QVector<std::pair<int, qsizetype>> stopRows);
    void build();
    void place();

    GtfsImportOptions o_;
    QHash<QString, CsvTable> tables_;
    GtfsImport result_;
    QString routeId_;
    // A stop id that appears twice keeps its first position in stopOrder_ but takes the values of
    // its last row.
    QHash<QString, Place> stops_;      // by stop id
    QStringList stopOrder_;            // stops.txt's order
    QHash<QString, Place> locations_;  // by code, from the timing points or the shapes
    QStringList locationOrder_;
    // The key is the coordinates' text and not their value, so a shape point shared by several
    // trips becomes one location as long as the feed writes it the same way each time.
    QHash<QString, QString> locationAt_;  // "lat lon": the shape point's location code
    QHash<QString, QVector<QDate>> services_;
    // This may lie after the last sailing, since the end_date counts even when the service doesn't
    // run that day. build() needs it to know how long the absence of sailings is certain.
    QHash<QString, QDate> serviceEnds_;  // the last day each service covers
    QVector<Trip> trips_;
    QHash<QString, QVector<std::pair<int, qsizetype>>> shapeRows_;  // by shape id, found once
};

// Settles routeId_, or adds a problem and returns false. A route asked for must exist and be a
// ferry; without a request the feed must have exactly one ferry route, since choosing among
// several would be a guess. Basic type 4 and extended type 1200 both count as ferries.
bool Importer::chooseRoute() {
    const CsvTable& routes = table("routes.txt");
    QStringList ferries;
    for (qsizetype r = 0; r < routes.rowCount(); ++r) {
        const QString type = routes.value(r, QStringLiteral("route_type"));
        const QString id = routes.value(r, QStringLiteral("route_id"));
        if (!o_.routeId.isEmpty() && id == o_.routeId) {
            if (type != QLatin1String("4") && type != QLatin1String("1200")) {
                result_.problems.append(
                    QStringLiteral("route %1 is of route_type %2, not a ferry").arg(id, type));
                return false;
            }
            routeId_ = id;
        }
        if (type == QLatin1String("4") || type == QLatin1String("1200")) {
            ferries.append(id);
        }
    }
    if (!o_.routeId.isEmpty()) {
        if (routeId_.isEmpty()) {
            result_.problems.append(QStringLiteral("the feed has no route %1").arg(o_.routeId));
        }
        return !routeId_.isEmpty();
    }
    if (ferries.size() != 1) {
        result_.problems.append(
            ferries.isEmpty()
                ? QStringLiteral("the feed has no ferry route (route_type 4 or 1200)")
                : QStringLiteral("the feed has %1 ferry routes; choose one with --route: %2")
                      .arg(ferries.size())
                      .arg(ferries.join(QStringLiteral(", "))));
        return false;
    }
    routeId_ = ferries.first();
    return true;
}

void Importer::readStops() {
    // Names in other languages: translations.txt by record id (or, in its
    // older form, by the name itself).
    QHash<QString, QHash<QString, QString>> byRecord, byName;
    const CsvTable& tr = table("translations.txt");
    for (qsizetype r = 0; r < tr.rowCount(); ++r) {
        if (tr.value(r, QStringLiteral("table_name")) != QLatin1String("stops") ||
            tr.value(r, QStringLiteral("field_name")) != QLatin1String("stop_name")) {
            continue;
        }
        // Only the first two letters count, so "en", "EN" and "en-US" all land under "en", and a
        // later row replaces an earlier one.
        const QString language = tr.value(r, QStringLiteral("language")).left(2).toLower();
        const QString text = tr.value(r, QStringLiteral("translation"));
        if (const QString id = tr.value(r, QStringLiteral("record_id")); !id.isEmpty()) {
            byRecord[id][language] = text;
        } else {
            byName[tr.value(r, QStringLiteral("field_value"))][language] = text;
        }
    }
    const CsvTable& stops = table("stops.txt");
    for (qsizetype r = 0; r < stops.rowCount(); ++r) {
        const QString id = stops.value(r, QStringLiteral("stop_id"));
        const QString name = stops.value(r, QStringLiteral("stop_name"));
        // Translations found by record id hide those found by name altogether; the two are not
        // merged language by language.
        const QHash<QString, QString> names = byRecord.value(id, byName.value(name));
        Place p{fieldText(names.value(QStringLiteral("ja"), name)),
                fieldText(names.value(QStringLiteral("en"))),
                stops.value(r, QStringLiteral("stop_lat")),
                stops.value(r, QStringLiteral("stop_lon"))};
        // A feed that names its stops in Japanese in translations.txt keeps
        // stop_name in another language, most often English.
        const bool latin =
            std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
        // With stop_name "Takamatsu" and the Japanese translation 高松, the stop is named 高松 and
        // "Takamatsu" becomes its English name. An English translation from the feed goes before
        // this.
        if (p.englishName.isEmpty() && latin && name != p.name) {
            p.englishName = fieldText(name);
        }
        // A port must be shown by some name, so the English one and at last the bare id stand in
        // for a missing one.
        if (p.name.isEmpty()) {
            p.name = p.englishName.isEmpty() ? id : p.englishName;
        }
        if (!stops_.contains(id)) {
            stopOrder_.append(id);
        }
        stops_.insert(id, p);
    }
}

// Works out the actual days of each service: first the weekdays within the calendar's period, then
// the single days added or removed. The order matters, because a removal can only take out a day
// that is already in the set.
void Importer::readServices() {
    const CsvTable& calendar = table("calendar.txt");
    static const char* const kDays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                        "friday", "saturday", "sunday"};
    QHash<QString, QSet<QDate>> days;
    for (qsizetype r = 0; r < calendar.rowCount(); ++r) {
        const QString id = calendar.value(r, QStringLiteral("service_id"));
        const QDate start = gtfsDate(calendar.value(r, QStringLiteral("start_date")));
        QDate end = gtfsDate(calendar.value(r, QStringLiteral("end_date")));
        if (!start.isValid() || !end.isValid() || end < start) {
            result_.notes.append(QStringLiteral("calendar.txt line %1: service %2 has no valid "
                                                "start_date and end_date; left out")
                                     .arg(calendar.lineOf(r))
                                     .arg(id));
            continue;
        }
        // Both ends count, so a period of kMostDays days has daysTo() equal to kMostDays - 1 and
        // passes untouched. A longer one is cut to 1100 days, start included. This keeps a far-off
        // end_date from filling the set with days and slowing the day-by-day search in build().
        if (start.daysTo(end) >= kMostDays) {
            end = start.addDays(kMostDays - 1);
            result_.notes.append(
                QStringLiteral("service %1: read up to %2 only").arg(id, dateText(end)));
        }
        std::array<bool, 7> on{};
        for (int w = 0; w < 7; ++w) {
            on[w] = calendar.value(r, QString::fromLatin1(kDays[w])) == QLatin1String("1");
        }
        // Taking the reference also creates the service when no weekday is on. readTrips() then
        // finds it, and calendar_dates.txt can still add days to it.
        QSet<QDate>& set = days[id];
        for (QDate d = start; d <= end; d = d.addDays(1)) {
            if (on[d.dayOfWeek() - 1]) {
                set.insert(d);
            }
        }
        // A service may have several rows, so the latest end wins. For the first row value() gives
        // an invalid QDate, which sorts before any valid one.
        serviceEnds_[id] = std::max(serviceEnds_.value(id), end);
    }
    const CsvTable& dates = table("calendar_dates.txt");
    for (qsizetype r = 0; r < dates.rowCount(); ++r) {
        const QString id = dates.value(r, QStringLiteral("service_id"));
        const QDate day = gtfsDate(dates.value(r, QStringLiteral("date")));
        const QString type = dates.value(r, QStringLiteral("exception_type"));
        if (!day.isValid() || (type != QLatin1String("1") && type != QLatin1String("2"))) {
            result_.notes.append(
                QStringLiteral("calendar_dates.txt line %1: no valid date and exception_type; "
                               "left out")
                    .arg(dates.lineOf(r)));
            continue;
        }
        if (type == QLatin1String("1")) {
            days[id].insert(day);
            serviceEnds_[id] = std::max(serviceEnds_.value(id), day);
        } else {
            days[id].remove(day);
            days[id];  // a service of removed days only still exists
        }
    }
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        QVector<QDate> sorted(it.value().cbegin(), it.value().cend());
        std::sort(sorted.begin(), sorted.end());
        services_.insert(it.key(), sorted);
    }
}

// Reads the trip's rows [from, to) of the timing points, sorted by sequence and, where that is
// equal, by row. It is all or nothing: one row that makes no route point gives an empty list,
// which tells readTrips() to use the stop times instead.
QVector<Point> Importer::pointsFromTiming(const QString& trip, qsizetype from, qsizetype to) {
    const CsvTable& t = table("navello_timing_points.txt");
    QVector<std::pair<int, qsizetype>> rows;
    for (qsizetype r = from; r < to; ++r) {
        rows.append({t.value(r, QStringLiteral("sequence")).toInt(), r});
    }
    std::sort(rows.begin(), rows.end());
    QVector<Point> points;
    for (const auto& [sequence, r] : rows) {
        Point p;
        p.code = t.value(r, QStringLiteral("point_code"));
        p.routeCode = t.value(r, QStringLiteral("route_code"));
        p.a = gtfsSeconds(t.value(r, QStringLiteral("arrival_time")));
        p.b = gtfsSeconds(t.value(r, QStringLiteral("boarding_time")));
        p.c = gtfsSeconds(t.value(r, QStringLiteral("departure_time")));
        // A location the ship calls at is a stop too, but stays a location here.
        const bool port =
            stops_.contains(p.code) &&
            !(p.code.startsWith(u'L') && !t.value(r, QStringLiteral("point_lat")).isEmpty() &&
              p.routeCode != QLatin1String("IAO"));
        // The times must fit the route code, as build() would otherwise write a call with a gap in
        // it.
        const bool known = (p.routeCode == QLatin1String("AP") && p.a) ||
                           (p.routeCode == QLatin1String("IO") && p.a && p.c) ||
                           (p.routeCode == QLatin1String("IAO") && p.a && p.b && p.c && port);
        const Place place{fieldText(t.value(r, QStringLiteral("point_name"))), QString(),
                          t.value(r, QStringLiteral("point_lat")),
                          t.value(r, QStringLiteral("point_lon"))};
        if (!known || (!port && place.latitude.isEmpty())) {
            result_.notes.append(QStringLiteral("trip %1: navello_timing_points.txt line %2 does "
                                                "not make a route point; the stop times are used")
                                     .arg(trip)
                                     .arg(t.lineOf(r)));
            return {};
        }
        // The first row to name a location settles its name and position; later trips that pass it
        // only refer to its code.
        if (!port && !locations_.contains(p.code)) {
            locations_.insert(p.code, place);
            locationOrder_.append(p.code);
        }
        points.append(p);
    }
    return points;
}

// Builds the trip's points from its calls and, where the trip has a shape, from the shape points
// between them. Calls become IAO or IO and shape points AP. The rows come by value because they
// are sorted here; the row number breaks ties between equal stop_sequence values.
QVector<Point> Importer::pointsFromStopTimes(const QString& trip, const QString& shapeId,
                                             QVector<std::pair<int, qsizetype>> rows) {
    const CsvTable& st = table("stop_times.txt");
    std::sort(rows.begin(), rows.end());
    struct Stop {
        QString id;
        std::optional<qint64> arrival, departure;
        bool boarding = true;
        double distance = -1;  // along the shape, when the feed says
    };
    QVector<Stop> stops;
    for (const auto& [sequence, r] : rows) {
        Stop s;
        s.id = st.value(r, QStringLiteral("stop_id"));
        s.arrival = gtfsSeconds(st.value(r, QStringLiteral("arrival_time")));
        s.departure = gtfsSeconds(st.value(r, QStringLiteral("departure_time")));
        // Only "1", no pickup, makes a call without boarding; an empty field counts as regular
        // boarding.
        s.boarding = st.value(r, QStringLiteral("pickup_type")) != QLatin1String("1");
        if (const auto d = numericValue(st.value(r, QStringLiteral("shape_dist_traveled")))) {
            s.distance = *d;
        }
        if (!stops_.contains(s.id)) {
            result_.notes.append(QStringLiteral("trip %1: stop_times.txt line %2 names stop %3, "
                                                "which stops.txt lacks; left out")
                                     .arg(trip)
                                     .arg(st.lineOf(r))
                                     .arg(s.id));
            continue;
        }
        stops.append(s);
    }
    // Stops without times (not timepoints) take theirs evenly from the timed ones around.
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (!stops[i].arrival && stops[i].departure) {
            stops[i].arrival = stops[i].departure;
        }
        if (!stops[i].departure && stops[i].arrival) {
            stops[i].departure = stops[i].arrival;
        }
    }
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (stops[i].arrival) {
            continue;
        }
        // The stop just before always has times by now, its own or those filled in a moment ago,
        // so only the search forward has to loop. For the first stop, before is -1 and the trip is
        // given up.
        qsizetype before = i - 1, after = i + 1;
        while (after < stops.size() && !stops[after].arrival) {
            ++after;
        }
        if (before < 0 || after >= stops.size()) {
            result_.notes.append(
                QStringLiteral("trip %1: its first or last stop has no time; left out").arg(trip));
            return {};
        }
        const qint64 t0 = *stops[before].departure, t1 = *stops[after].arrival;
        // With a departure at 08:00, two untimed stops and an arrival at 09:00, the first gets
        // 28800 + 3600 * 1 / 3 = 30000, or 08:20. The second then counts from that one: 30000 +
        // 2400 * 1 / 2 = 31200, or 08:40.
        stops[i].arrival = stops[i].departure = t0 + (t1 - t0) * (i - before) / (after - before);
    }

    // The shape's points, with their distance along it.
    struct ShapePoint {
        double lat, lon, along;
        QString latText, lonText;
    };
    QVector<ShapePoint> shape;
    if (!shapeId.isEmpty()) {
        const CsvTable& sh = table("shapes.txt");
        if (shapeRows_.isEmpty()) {
            for (qsizetype r = 0; r < sh.rowCount(); ++r) {
                shapeRows_[sh.value(r, QStringLiteral("shape_id"))].append(
                    {sh.value(r, QStringLiteral("shape_pt_sequence")).toInt(), r});
            }
        }
        QVector<std::pair<int, qsizetype>> order = shapeRows_.value(shapeId);
        std::sort(order.begin(), order.end());
        for (const auto& [sequence, r] : order) {
            const QString latText = sh.value(r, QStringLiteral("shape_pt_lat"));
            const QString lonText = sh.value(r, QStringLiteral("shape_pt_lon"));
            const auto lat = numericValue(latText), lon = numericValue(lonText);
            // An unreadable shape point is skipped, and the distance then runs straight from the
            // last good point to the next.
            if (!lat || !lon) {
                continue;
            }
            const double along =
                shape.isEmpty()
                    ? 0
                    : shape.last().along + metres(shape.last().lat, shape.last().lon, *lat, *lon);
            shape.append({*lat, *lon, along, latText, lonText});
        }
    }
    // Each stop's place on the shape: its nearest point from the last stop's on.
    QVector<qsizetype> onShape(stops.size(), -1);
    // The search never goes back, so the positions can't decrease from stop to stop and the points
    // between two calls stay in sailing order. Of equally near points the earliest wins. A stop
    // without readable coordinates keeps -1 and leaves from where it was.
    qsizetype from = 0;
    for (qsizetype i = 0; i < stops.size() && !shape.isEmpty(); ++i) {
        const auto lat = numericValue(stops_[stops[i].id].latitude);
        const auto lon = numericValue(stops_[stops[i].id].longitude);
        if (!lat || !lon) {
            continue;
        }
        qsizetype best = from;
        double nearest = -1;
        for (qsizetype k = from; k < shape.size(); ++k) {
            const double m = metres(*lat, *lon, shape[k].lat, shape[k].lon);
            if (nearest < 0 || m < nearest) {
                nearest = m;
                best = k;
            }
        }
        onShape[i] = from = best;
    }

    QVector<Point> points;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const Stop& s = stops[i];
        // Boarding starts with the arrival, as the feed has no time of its own for it. An IO call
        // gets no boarding time.
        Point call{s.id, s.boarding ? QStringLiteral("IAO") : QStringLiteral("IO"), s.arrival,
                   s.boarding ? s.arrival : std::nullopt, s.departure};
        points.append(call);
        // The last stop has no leg after it, and a leg with an end that isn't on the shape gets no
        // points between its calls.
        if (i + 1 == stops.size() || onShape[i] < 0 || onShape[i + 1] < 0) {
            continue;
        }
        // The shape's points between this stop and the next, timed by distance.
        const qsizetype k0 = onShape[i], k1 = onShape[i + 1];
        const double d0 = shape[k0].along, d1 = shape[k1].along;
        const qint64 t0 = *s.departure, t1 = *stops[i + 1].arrival;
        // Both ends are left out, because the calls themselves stand for the shape points k0 and
        // k1.
        for (qsizetype k = k0 + 1; k < k1; ++k) {
            const ShapePoint& p = shape[k];
            const QString at = p.latText + u' ' + p.lonText;
            QString code = locationAt_.value(at);
            if (code.isEmpty()) {
                // Timing points may have brought L codes of their own, so the number starts after
                // the count and moves on past codes in use. With L1 and L3 taken it tries L3 first
                // and settles on L4. The empty code makes the loop run at least once.
                for (int n = int(locationOrder_.size()) + 1;
                     code.isEmpty() || locations_.contains(code); ++n) {
                    code = QStringLiteral("L%1").arg(n);
                }
                locationAt_.insert(at, code);
                locations_.insert(code,
                                  Place{QStringLiteral("経由地点%1").arg(locationOrder_.size() + 1),
                                        QString(), p.latText, p.lonText});
                locationOrder_.append(code);
            }
            // Time is shared out by distance along the shape. With calls at 1000 m and 5000 m,
            // leaving at 28800 and arriving at 32400, a point at 2000 m has a share of 0.25 and
            // the time 29700, or 08:15. If the distance between the calls is zero, the position in
            // the list is used instead, which avoids dividing by zero.
            const double share = d1 > d0 ? (p.along - d0) / (d1 - d0) : double(k - k0) / (k1 - k0);
            points.append({code, QStringLiteral("AP"),
                           t0 + qint64(std::llround(double(t1 - t0) * share)), std::nullopt,
                           std::nullopt});
        }
    }
    return points;
}

// Collects the chosen route's trips in the order of trips.txt. The timing points are preferred and
// the stop times are the fallback. stops_ and services_ must be filled before, as a trip whose
// service is unknown is dropped and a call at an unknown stop is left out.
void Importer::readTrips() {
    // Each trip's rows of stop_times.txt and of the timing points, found in one pass each.
    QHash<QString, QVector<std::pair<int, qsizetype>>> stopRows;
    const CsvTable& st = table("stop_times.txt");
    for (qsizetype r = 0; r < st.rowCount(); ++r) {
        stopRows[st.value(r, QStringLiteral("trip_id"))].append(
            {st.value(r, QStringLiteral("stop_sequence")).toInt(), r});
    }
    QHash<QString, std::pair<qsizetype, qsizetype>> timingRows;  // consecutive rows of a trip
    const CsvTable& timing = table("navello_timing_points.txt");
    for (qsizetype r = 0; r < timing.rowCount(); ++r) {
        const QString id = timing.value(r, QStringLiteral("trip_id"));
        auto it = timingRows.find(id);
        if (it == timingRows.end()) {
            timingRows.insert(id, {r, r + 1});
        } else if (it->second == r) {
            it->second = r + 1;
        }
    }
    const CsvTable& trips = table("trips.txt");
    for (qsizetype r = 0; r < trips.rowCount(); ++r) {
        if (trips.value(r, QStringLiteral("route_id")) != routeId_) {
            continue;
        }
        Trip t;
        t.id = trips.value(r, QStringLiteral("trip_id"));
        t.service = trips.value(r, QStringLiteral("service_id"));
        t.block = trips.value(r, QStringLiteral("block_id"));
        t.headsign = fieldText(trips.value(r, QStringLiteral("trip_headsign")));
        t.shortName = fieldText(trips.value(r, QStringLiteral("trip_short_name")));
        t.row = int(r);
        // A service that exists but has no days left passes this test. Its trips are kept and
        // still make a ship, only one without voyages from them.
        if (!services_.contains(t.service)) {
            result_.notes.append(QStringLiteral("trip %1: service %2 is in neither calendar.txt "
                                                "nor calendar_dates.txt; left out")
                                     .arg(t.id, t.service));
            continue;
        }
        if (const auto it = timingRows.constFind(t.id); it != timingRows.cend()) {
            t.points = pointsFromTiming(t.id, it->first, it->second);
        }
        if (t.points.isEmpty()) {
            t.points = pointsFromStopTimes(t.id, trips.value(r, QStringLiteral("shape_id")),
                                           stopRows.value(t.id));
        }
        if (t.points.size() < 2) {
            result_.notes.append(
                QStringLiteral("trip %1: fewer than two timed stops; left out").arg(t.id));
            continue;
        }
        trips_.append(t);
    }
}

// Starts from the new route template and replaces its tables with the feed's. Ports and locations
// get their codes first, since the chains are written in those codes. Then each ship's days become
// chains and the chains timetable entries. Route points and seaways come last, when it is known
// which chains are used with which cycle.
void Importer::build() {
    RouteData& d = result_.data;
    d = newRouteTemplate(o_.today, o_.mapPath);
    const CsvTable& agency = table("agency.txt");
    const CsvTable& routes = table("routes.txt");
    for (qsizetype r = 0; r < routes.rowCount(); ++r) {
        if (routes.value(r, QStringLiteral("route_id")) == routeId_) {
            const QString longName = routes.value(r, QStringLiteral("route_long_name"));
            d.LINED =
                encodable(longName.isEmpty() ? routes.value(r, QStringLiteral("route_short_name"))
                                             : longName);
            QString agencyId = routes.value(r, QStringLiteral("agency_id"));
            for (qsizetype a = 0; a < agency.rowCount(); ++a) {
                // A route without an agency_id takes the first agency listed.
                if (agencyId.isEmpty() ||
                    agency.value(a, QStringLiteral("agency_id")) == agencyId) {
                    d.LTDD = fieldText(agency.value(a, QStringLiteral("agency_name")));
                    d.companyInfo.information = agency.value(a, QStringLiteral("agency_url"));
                    break;
                }
            }
        }
    }
    d.companyInfo.name = d.LTDD;
    d.companyInfo.englishName.clear();
    const QString version = table("feed_info.txt").value(0, QStringLiteral("feed_version"));
    const QDate saved = QDate::fromString(version, QStringLiteral("yyyy/MM/dd"));
    d.DATTD = dateText(saved.isValid() ? saved : o_.today);
    const QString publisher =
        table("feed_info.txt").value(0, QStringLiteral("feed_publisher_name"));
    d.routeInfoText = QStringLiteral("GTFS フィード（%1、路線 %2）から作成しました。")
                          .arg(publisher.isEmpty() ? d.LTDD : publisher, routeId_);

    // Ports: the stops the trips call at, in stops.txt's order.
    QSet<QString> called;
    for (const Trip& t : trips_) {
        for (const Point& p : t.points) {
            // Locations go first wherever a code is in both tables, here and in codeOf(), so that
            // no place ends up as a port and a location at once. Stops that no kept trip calls at
            // are left out.
            if (stops_.contains(p.code) && !locations_.contains(p.code)) {
                called.insert(p.code);
            }
        }
    }
    QStringList portIds;
    for (const QString& id : stopOrder_) {
        if (called.contains(id)) {
            portIds.append(id);
        }
    }
    const QHash<QString, QString> portCode = assignCodes(portIds, u'P');  // stop id: code
    QStringList locationIds = locationOrder_;
    const QHash<QString, QString> locationCode = assignCodes(locationIds, u'L');
    const auto codeOf = [&](const QString& id) {
        return locationCode.contains(id) ? locationCode.value(id) : portCode.value(id);
    };

    d.MAX_PORT = int(portIds.size());
    d.MAX_LOCATE = int(locationIds.size());
    // Ships are counted and appended further down, so their count starts at 0 here. The tables are
    // counted from 1 with slot 0 unused, hence the n - 1 into the id lists below.
    d.MAX_SEAWAY = d.MAX_ROUTE = d.MAX_SIGHTSEEING = d.MAX_SHIP = 0;
    d.MAX_SCHD = {0};
    d.resizeTables();
    QStringList unnamed;
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        const Place& p = stops_[portIds[n - 1]];
        d.port[n] = Port{{QStringLiteral("PO%1").arg(n), portCode.value(portIds[n - 1]), p.name,
                          QString(), QString(), p.longitude, p.latitude, p.englishName, QString()}};
        if (p.englishName.isEmpty()) {
            unnamed.append(QStringLiteral("%1 (%2)").arg(portIds[n - 1], p.name));
        }
    }
    if (!unnamed.isEmpty()) {
        result_.notes.append(QStringLiteral("stops without an English name in the feed: ") +
                             unnamed.join(QStringLiteral(", ")));
    }
    for (int n = 1; n <= d.MAX_LOCATE; ++n) {
        const Place& p = locations_[locationIds[n - 1]];
        d.location[n] =
            Location{{QStringLiteral("LO%1").arg(n), locationCode.value(locationIds[n - 1]), p.name,
                      QString(), QString(), p.longitude, p.latitude, QString(), QString()}};
    }

    // Ships: one a block, or one a trip pattern where a trip has no block.
    QStringList shipKeys;
    // Trip indexes by ship key; shipKeys keeps the order in which the ships first appear. The
    // words "pattern " and "block " keep the two kinds of key apart. Trips without a block share a
    // ship only if their points and times are the same.
    QHash<QString, QVector<int>> shipTrips;
    for (int t = 0; t < trips_.size(); ++t) {
        const QString key = trips_[t].block.isEmpty()
                                ? QStringLiteral("pattern ") + chainKey(trips_[t].points)
                                : QStringLiteral("block ") + trips_[t].block;
        if (!shipTrips.contains(key)) {
            shipKeys.append(key);
        }
        shipTrips[key].append(t);
    }
    QStringList blocks;
    for (const QString& key : shipKeys) {
        blocks.append(trips_[shipTrips[key].first()].block);
    }
    static const QRegularExpression shipCodeForm(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    // Block ids serve as ship codes only if all of them fit the form and differ. One trip without
    // a block gives an empty text, which fails the form, and then all ships are numbered S1, S2
    // and so on.
    const bool keepShips =
        std::all_of(blocks.cbegin(), blocks.cend(),
                    [](const QString& b) { return shipCodeForm.match(b).hasMatch(); }) &&
        QSet<QString>(blocks.cbegin(), blocks.cend()).size() == blocks.size();

    // Chains are shared among all ships: two ships that make the same voyage refer to the same
    // index, and later to the same route points.
    QVector<QVector<Point>> chains;
    QHash<QString, int> chainIndex;
    QVector<QVector<ScheduleEntry>> entries;
    for (qsizetype s = 0; s < shipKeys.size(); ++s) {
        const QVector<int>& mine = shipTrips[shipKeys[s]];
        const QString shipCode = keepShips ? blocks[s] : QStringLiteral("S%1").arg(s + 1);
        // The trips of each day, in the order they leave.
        QMap<QDate, QVector<int>> byDay;
        QDate lastDay;
        for (int t : mine) {
            for (const QDate& day : services_[trips_[t].service]) {
                byDay[day].append(t);
            }
            lastDay = std::max(lastDay, serviceEnds_.value(trips_[t].service));
        }
        QMap<QDate, int> dayChain;
        // From a day's sorted trips to its chain, for this ship only, as the trip indexes are its
        // own.
        QHash<QVector<int>, int> combos;
        for (auto it = byDay.begin(); it != byDay.end(); ++it) {
            QVector<int>& day = it.value();
            std::sort(day.begin(), day.end(), [&](int a, int b) {
                return trips_[a].points.first().first() < trips_[b].points.first().first();
            });
            // Days with the same trips make the same voyage: worked out once.
            if (const auto known = combos.constFind(day); known != combos.cend()) {
                dayChain.insert(it.key(), *known);
                continue;
            }
            QVector<Point> chain;
            for (int t : day) {
                const QVector<Point>& points = trips_[t].points;
                // The comparison is with the arrival at the chain's last point, not its departure.
                // A next trip that starts while the ship still lies there is accepted, and at the
                // same port the two calls are joined below.
                if (!chain.isEmpty() && points.first().first() < chain.last().first()) {
                    result_.notes.append(QStringLiteral("trip %1 leaves before the ship's trip "
                                                        "before it ends; left out on the days "
                                                        "both sail, from %2")
                                             .arg(trips_[t].id, dateText(it.key())));
                    continue;
                }
                qsizetype from = 0;
                if (!chain.isEmpty() && chain.last().code == points.first().code &&
                    stops_.contains(points.first().code)) {
                    // One trip ends where the next begins: one call.
                    Point& call = chain.last();
                    // Arriving at 09:00 on a trip that ends without boarding, then leaving at
                    // 09:30 on one with boarding, gives a single IAO call: arrival 09:00, boarding
                    // 09:00, departure 09:30. The next trip's first point is then skipped through
                    // from.
                    call.routeCode = points.first().routeCode;
                    call.b = call.a;  // boarding from the arrival, as at any call
                    call.c = points.first().c;
                    from = 1;
                }
                chain += points.mid(from);
            }
            // Only now do ids become codes, as the joining above compares ids and looks them up in
            // stops_. The trips themselves keep their ids for other days.
            for (Point& p : chain) {
                p.code = codeOf(p.code);
            }
            const QString key = chainKey(chain);
            if (!chainIndex.contains(key)) {
                chainIndex.insert(key, int(chains.size()));
                chains.append(chain);
            }
            // A day that is not in this map has no sailing, and the search below counts that as a
            // fact the pattern must match.
            dayChain.insert(it.key(), chainIndex.value(key));
            combos.insert(day, chainIndex.value(key));
        }
        lastDay = std::max(lastDay, dayChain.isEmpty() ? lastDay : dayChain.lastKey());

        // The entries: from each first day, the pattern that runs furthest.
        QVector<ScheduleEntry> shipEntries;
        auto it = dayChain.cbegin();
        while (it != dayChain.cend()) {
            const QDate first = it.key();
            const int chain = it.value();
            Pattern best;
            QDate reach;
            QDate breaks;
            // A pattern holds on a day if it sails and the ship makes this very chain, or if it
            // rests and the ship makes none. With the same chain from Monday to Friday and free
            // weekends, DAILY reaches Friday and breaks on Saturday. The entry covers these five
            // days, and the next begins on the following Monday.
            for (const Pattern& p : patternsFrom(first)) {
                QDate good = first, day = first.addDays(1);
                for (; day <= lastDay; day = day.addDays(1)) {
                    const int sailing = dayChain.value(day, -1);
                    if (p.sails(day) ? sailing != chain : sailing != -1) {
                        break;
                    }
                    good = day;
                }
                if (!reach.isValid() || good > reach) {
                    reach = good;
                    best = p;
                    // Left invalid when the pattern holds up to lastDay, which is how the code
                    // below tells an entry that was cut short from one that ran out.
                    breaks = day <= lastDay ? day : QDate();
                }
            }
            // The entry ends with the day after its reach; after its last
            // voyage it lasts until that voyage ends, if no voyage of the
            // pattern could start before.
            QDate lastSailing = first;
            for (auto at = it; at != dayChain.cend() && at.key() <= reach; ++at) {
                lastSailing = at.value() == chain ? at.key() : lastSailing;
            }
            QDate nextStart = lastSailing.addDays(1);
            while (!best.sails(nextStart)) {
                nextStart = nextStart.addDays(1);
            }
            // Rounded up to a whole minute because the entry's end is written as hh:mm: a voyage
            // that ends at 25:30:20 gives 01:31 on the next day. UTC keeps every day at 24 hours,
            // so no clock change shifts the result.
            const QDateTime voyageEnd =
                QDateTime(lastSailing, QTime(0, 0), Qt::UTC)
                    .addSecs(((chains[chain].last().last() + 59) / 60) * 60);
            QDateTime end(reach.addDays(1), QTime(0, 0), Qt::UTC);
            // A broken entry must end at midnight, for the day it breaks on may belong to the next
            // one. An unbroken one may run on: a weekly voyage that ends at 25:30 lasts until
            // 01:30 on the day after. With DAILY the next start is that same midnight, so nothing
            // is added.
            if (!breaks.isValid()) {
                end =
                    std::max(end, std::min(voyageEnd, QDateTime(nextStart, QTime(0, 0), Qt::UTC)));
            }
            const int k = int(shipEntries.size()) + 1;
            // routeList holds "chain/cycle" for now, such as "3/7" for chain 3 in a weekly
            // pattern. The cycle is in days: 7 for a weekday, n for MODn_k and 1 for DAILY. The
            // loop over entries below replaces it with the list of route points.
            shipEntries.append(ScheduleEntry{
                QStringLiteral("S%1D%2").arg(s + 1).arg(k),
                first.toString(QStringLiteral("yy/MM/dd")), QStringLiteral("00:00"),
                end.date().toString(QStringLiteral("yy/MM/dd")),
                end.time().toString(QStringLiteral("hh:mm")), best.mode,
                QStringLiteral("%1/%2").arg(chain).arg(best.weekday ? 7 : best.n), QString()});
            if (breaks.isValid()) {
                result_.notes.append(
                    QStringLiteral("%1: %2 breaks the %3 pattern from %4; a new timetable entry "
                                   "from the next sailing")
                        .arg(shipCode, dateText(breaks), best.mode, dateText(first)));
            }
            // Goes on to the first sailing after the reach and skips the days at rest. The reach
            // is never before the entry's first day, so the loop always moves forward.
            it = dayChain.upperBound(reach);
        }
        entries.append(shipEntries);

        // The ship's name: the one short name or headsign all its trips share, else its block.
        const Trip& one = trips_[mine.first()];
        const auto shared = [&](QString Trip::*field) {
            for (int t : mine) {
                if (trips_[t].*field != one.*field) {
                    return QString();
                }
            }
            return one.*field;
        };
        QString name = shared(&Trip::shortName);
        name = name.isEmpty() ? shared(&Trip::headsign) : name;
        if (name.isEmpty()) {
            name = one.block.isEmpty() ? QStringLiteral("船舶%1").arg(s + 1) : fieldText(one.block);
        }
        d.MAX_SHIP = int(s + 1);
        d.ship.append(Ship{QStringLiteral("SH%1").arg(s + 1), shipCode, name, QString(), QString(),
                           QString(), QString(), QString(), QString(), QString(), QString()});
    }

    // Route points, a chain and cycle at a time: the entries name them until
    // here. A voyage that starts and ends in port fills its cycle, moored
    // there from midnight and until the next voyage's day, so that the ship
    // never drifts between two voyages.
    QVector<RoutePoint> points{RoutePoint()};
    QSet<QString> pairs;
    QVector<Seaway> seaways{Seaway()};
    QHash<QString, QString> lists;
    for (QVector<ScheduleEntry>& shipEntries : entries) {
        for (ScheduleEntry& e : shipEntries) {
            // The key includes the cycle because the padding at the end depends on it: the same
            // chain sailed daily and weekly needs two sets of route points.
            if (const auto it = lists.constFind(e.routeList); it != lists.cend()) {
                e.routeList = *it;
                continue;
            }
            // A copy, since the changes to the first and last call below are for this cycle only
            // and the chain may be used again with another.
            QVector<Point> chain = chains[e.routeList.section(u'/', 0, 0).toInt()];
            const qint64 cycle = e.routeList.section(u'/', 1, 1).toLongLong() * 86400;
            if (chain.first().routeCode != QLatin1String("AP")) {
                chain.first().a = std::min<qint64>(chain.first().a.value_or(0), 0);
            }
            // For a daily voyage that ends in port at 18:00 the departure becomes 86400, written
            // as day 1 at 00:00. A voyage that already runs past its cycle keeps its own time.
            if (chain.last().routeCode != QLatin1String("AP") && chain.last().last() < cycle) {
                chain.last().c = cycle;
            }
            QString list;
            for (qsizetype i = 0; i < chain.size(); ++i) {
                const Point& p = chain[i];
                RoutePoint r;
                r.key = QStringLiteral("RO%1").arg(points.size());
                r.pointCode = p.code;
                r.routeCode = p.routeCode;
                if (p.a) {
                    std::tie(r.arrivalDay, r.arrivalTime) = dayAndTime(*p.a);
                }
                if (p.b && p.routeCode == QLatin1String("IAO")) {
                    std::tie(r.boardingDay, r.boardingTime) = dayAndTime(*p.b);
                }
                if (p.c && p.routeCode != QLatin1String("AP")) {
                    std::tie(r.departureDay, r.departureTime) = dayAndTime(*p.c);
                }
                // Each number is followed by an underscore, the last one too: three points
                // starting at 1 give "1_2_3_".
                list += QString::number(points.size()) + u'_';
                points.append(r);
                if (i > 0 && chain[i - 1].code != p.code) {
                    // The two codes are put in order for the key alone, so going there and back
                    // makes one seaway, which keeps the direction sailed first. Two points in a
                    // row with the same code make none.
                    const QString a = std::min(chain[i - 1].code, p.code);
                    const QString b = std::max(chain[i - 1].code, p.code);
                    if (!pairs.contains(a + u' ' + b)) {
                        pairs.insert(a + u' ' + b);
                        seaways.append(Seaway{QStringLiteral("SW%1").arg(seaways.size()),
                                              QStringLiteral("W%1").arg(seaways.size()),
                                              chain[i - 1].code, p.code, QStringLiteral("1")});
                    }
                }
            }
            // Stored under the old "chain/cycle" key, so this must come before the entry's
            // routeList is overwritten.
            lists.insert(e.routeList, list);
            e.routeList = list;
        }
    }
    d.routePoint = points;
    d.MAX_ROUTE = int(points.size() - 1);
    d.seaway = seaways;
    d.MAX_SEAWAY = int(seaways.size() - 1);
    d.MAX_SCHD = {0};
    d.schedule = {QVector<ScheduleEntry>{ScheduleEntry()}};
    for (QVector<ScheduleEntry>& shipEntries : entries) {
        // Counted before the filler is put in slot 0, so that the maximum is the number of real
        // entries.
        d.MAX_SCHD.append(int(shipEntries.size()));
        shipEntries.prepend(ScheduleEntry());
        d.schedule.append(shipEntries);
    }
    // The problem recorded here also keeps run() from placing points on the chart.
    if (d.MAX_SHIP == 0) {
        result_.problems.append(
            QStringLiteral("route %1 has no trip that can be read").arg(routeId_));
    }
}

// Chart coordinates: by the references' scale, fitted on each axis, or a plain
// projection (longitudes shrunk by the cosine of the middle latitude) that
// fills the chart with a margin.
void Importer::place() {
    RouteData& d = result_.data;
    // Pointers into the two tables, so neither may be resized while this list is in use.
    std::vector<ChartPoint*> all;
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        all.push_back(&d.port[n]);
    }
    for (int n = 1; n <= d.MAX_LOCATE; ++n) {
        all.push_back(&d.location[n]);
    }
    double ax = 0, bx = 0, ay = 0, by = 0;
    // Fits y = a * x + b by least squares. Longitudes 134 and 135 at x 1000 and 3000 give det = 1,
    // a = 2000 and b = -267000. If all x values are the same, det is zero and no line can be
    // found, so it returns false.
    const auto fit = [](const std::vector<std::pair<double, double>>& xy, double& a, double& b) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [x, y] : xy) {
            sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
        const double n = double(xy.size()), det = n * sxx - sx * sx;
        if (xy.size() < 2 || std::abs(det) < 1e-12) {
            return false;
        }
        a = (n * sxy - sx * sy) / det;
        b = (sy - a * sx) / n;
        return true;
    };
    if (!o_.references.isEmpty()) {
        std::vector<std::pair<double, double>> xs, ys;
        // Each axis is fitted alone, x from longitude and y from latitude, so the chart is taken
        // to have north straight up or down, without any rotation.
        for (const ChartReference& r : o_.references) {
            xs.push_back({r.longitude, r.x});
            ys.push_back({r.latitude, r.y});
        }
        if (!fit(xs, ax, bx) || !fit(ys, ay, by)) {
            result_.problems.append(
                QStringLiteral("the chart's reference points need two "
                               "different longitudes and latitudes"));
            return;
        }
    } else {
        double west = 180, east = -180, south = 90, north = -90;
        for (ChartPoint* p : all) {
            const auto lat = numericValue(p->latitude), lon = numericValue(p->longitude);
            if (lat && lon) {
                west = std::min(west, *lon), east = std::max(east, *lon);
                south = std::min(south, *lat), north = std::max(north, *lat);
            }
        }
        // West is still east of east only if no point had coordinates. Zeros keep the arithmetic
        // finite, and the points then go to the middle in the last loop.
        if (west > east) {
            west = east = 0, south = north = 0;
        }
        const double shrink = std::cos((south + north) / 2 * M_PI / 180);
        const double width = o_.chartTwips.width(), height = o_.chartTwips.height();
        // The lower bound prevents a division by zero when all points share a longitude or
        // latitude; they then land in the middle of that axis.
        const double spanX = std::max((east - west) * shrink, 1e-6);
        const double spanY = std::max(north - south, 1e-6);
        // The smaller scale serves both axes, so the shape isn't distorted and both spans fit. The
        // factor 0.9 leaves at least a twentieth of the chart free on each side.
        const double scale = std::min(width * 0.9 / spanX, height * 0.9 / spanY);
        ax = scale * shrink;
        bx = width / 2 - ax * (west + east) / 2;
        // Negative because latitude grows to the north while the chart's y grows downward.
        ay = -scale;
        by = height / 2 - ay * (south + north) / 2;
    }
    for (ChartPoint* p : all) {
        const auto lat = numericValue(p->latitude), lon = numericValue(p->longitude);
        if (!lat || !lon) {
            p->x = QString::number(qRound(o_.chartTwips.width() / 2));
            p->y = QString::number(qRound(o_.chartTwips.height() / 2));
            result_.notes.append(p->code + QStringLiteral(": no latitude and longitude; placed "
                                                          "in the chart's middle"));
            continue;
        }
        p->x = QString::number(qRound(ax * *lon + bx));
        p->y = QString::number(qRound(ay * *lat + by));
    }
}

// Checks for required files run through to the end before returning, so one attempt reports all
// that are missing.
GtfsImport Importer::run() {
    for (const char* required : {"routes.txt", "trips.txt", "stops.txt", "stop_times.txt"}) {
        if (!has(required)) {
            result_.problems.append(
                QStringLiteral("the feed has no %1").arg(QLatin1String(required)));
        }
    }
    if (!has("calendar.txt") && !has("calendar_dates.txt")) {
        result_.problems.append(
            QStringLiteral("the feed has neither calendar.txt nor "
                           "calendar_dates.txt"));
    }
    if (!result_.ok() || !chooseRoute()) {
        return result_;
    }
    if (has("frequencies.txt") && table("frequencies.txt").rowCount() > 0) {
        result_.notes.append(
            QStringLiteral("frequencies.txt is not read: each trip sails once a "
                           "service day"));
    }
    // The order is fixed: readTrips() checks its trips against the stops and services read before
    // it, and build() works from all three.
    readStops();
    readServices();
    readTrips();
    build();
    if (result_.ok()) {
        place();
    }
    // Reading trip by trip and row by row can produce the same note more than once; the first of
    // each is kept in its place.
    result_.notes.removeDuplicates();
    return result_;
}

}  // namespace

// A fresh Importer for each call, because run() adds to its members and doesn't reset them.
GtfsImport importGtfs(const QMap<QString, QByteArray>& files, const GtfsImportOptions& options) {
    return Importer(files, options).run();
}

// Takes an unpacked folder or a zip archive and returns the .txt files by bare name. mostBytes
// bounds what is read in either case. When error is set, files may already hold part of a feed, so
// callers must look at the error first.
GtfsFiles readGtfsFiles(const QString& path, qint64 mostBytes) {
    GtfsFiles feed;
    const QFileInfo info(path);
    if (info.isDir()) {
        qint64 total = 0;
        const QStringList names =
            QDir(path).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString file = QDir(path).filePath(name);
            if (!isRegularFile(file)) {
                continue;
            }
            // Added up before the file is read, so the one that would pass the limit is never
            // loaded.
            total += QFileInfo(file).size();
            if (total > mostBytes) {
                feed.error = QStringLiteral("%1: the feed is larger than can be read").arg(path);
                return feed;
            }
            const FileReadResult read = readWholeFile(file);
            if (!read.ok()) {
                feed.error = read.error();
                return feed;
            }
            feed.files.insert(name, read.bytes);
        }
        return feed;
    }
    if (!isRegularFile(path)) {
        feed.error = QStringLiteral("%1: neither a feed's folder nor its zip archive").arg(path);
        return feed;
    }
    // This bounds the archive itself; the same limit goes to readZip() too, since a small archive
    // can unpack to far more.
    if (info.size() > mostBytes) {
        feed.error = QStringLiteral("%1: the archive is larger than can be read").arg(path);
        return feed;
    }
    const FileReadResult read = readWholeFile(path);
    if (!read.ok()) {
        feed.error = read.error();
        return feed;
    }
    const ZipContents zip = readZip(read.bytes, mostBytes);
    if (!zip.ok()) {
        feed.error = path + QStringLiteral(": ") + zip.error;
        return feed;
    }
    // Feeds are often zipped with their folder: the files are found by their own names.
    for (auto it = zip.files.cbegin(); it != zip.files.cend(); ++it) {
        // "feed/stops.txt" becomes "stops.txt". If two folders hold a file of the same name, the
        // first one met is kept.
        const QString name = it.key().section(u'/', -1);
        if (name.endsWith(QLatin1String(".txt")) && !feed.files.contains(name)) {
            feed.files.insert(name, it.value());
        }
    }
    return feed;
}

}  // namespace navello
