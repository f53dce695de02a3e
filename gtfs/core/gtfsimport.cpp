// The GTFS import: trips chained into each ship's daily voyages, the voyages' days into entries.
#include "gtfs/core/gtfsimport.h"

#include "base/cp932.h"
#include "base/csv.h"
#include "base/instant.h"
#include "base/numeric.h"
#include "base/wholefile.h"
#include "base/zip.h"
#include "editor/core/newroute.h"
#include "editor/core/positions.h"
#include "gtfs/core/gtfsschema.h"
#include "monitor/core/trackmath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace navello {

namespace {

// Days read from one service at most: a little over three years.
constexpr qint64 kMostDays = 1100;

// A route point to be: its point's code and the times from the voyage's midnight.
struct Point {
    QString code;
    QString routeCode;  // AP, IO or IAO
    std::optional<qint64> a, b, c;
    qint64 first() const { return a ? *a : c.value_or(0); }
    qint64 last() const { return c ? *c : a.value_or(0); }
};

struct Trip {
    QString id, service, block, headsign, shortName;
    QVector<Point> points;
};

struct Place {
    QString name, englishName, latitude, longitude;
};

// "25:30:00" (hours may pass 24, and be one digit): seconds from the service day's midnight.
std::optional<qint64> gtfsSeconds(const QString& text) {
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
    text.replace(u',', QChar(0xFF0C));
    for (QChar& c : text) {
        c = c == u'\r' || c == u'\n' || c == u'\t' ? QChar(u' ') : c;
    }
    return encodable(text);
}

QDate gtfsDate(const QString& text) {
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

// A time of the feed to the nearest minute, a half minute to the earlier one:
// one rule for every time, never decreasing with the time, keeps a voyage's
// times in their order (an arrival never after its departure) and the spans
// of times all on the half minute, and no departure shows later than it leaves.
qint64 nearestMinute(qint64 seconds) {
    return (seconds + 29) / 60;
}

// The day offset and "hh:mm" of a time, to the nearest minute.
std::pair<QString, QString> dayAndTime(qint64 seconds) {
    const qint64 minutes = nearestMinute(seconds);
    return {QString::number(minutes / 1440), QStringLiteral("%1:%2")
                                                 .arg(minutes % 1440 / 60, 2, 10, QLatin1Char('0'))
                                                 .arg(minutes % 60, 2, 10, QLatin1Char('0'))};
}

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
    const QRegularExpression form(QStringLiteral("^%1[1-9]\\d{0,5}$").arg(kind));
    return QSet<QString>(ids.cbegin(), ids.cend()).size() == ids.size() &&
           std::all_of(ids.cbegin(), ids.cend(),
                       [&](const QString& id) { return form.match(id).hasMatch(); });
}

// The codes the ids become: the ids themselves when all already are codes of
// the kind (then put in their numbers' order), else the kind numbered in the
// ids' order.
QHash<QString, QString> assignCodes(QStringList& ids, QChar kind) {
    const bool keep = allCodes(ids, kind);
    QHash<QString, QString> codes;
    for (qsizetype n = 0; n < ids.size(); ++n) {
        codes.insert(ids[n], keep ? ids[n] : kind + QString::number(n + 1));
    }
    if (keep) {
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
            return a.mid(1).toInt() < b.mid(1).toInt();
        });
    }
    return codes;
}

// A timetable mode and the days it sails.
struct Pattern {
    QString mode;
    int n = 1, k = 0, weekday = 0;  // MODn_k; weekday 1 = Monday for MON..SUN
    bool sails(const QDate& day) const {
        if (weekday) {
            return day.dayOfWeek() == weekday;
        }
        return day.day() % n == k;
    }
};

QVector<Pattern> patternsFrom(const QDate& day) {
    static const char* const kWeekdays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    // Of patterns that run as far, the first: a weekly one leaves a lone
    // voyage the longest to end in before the next could start.
    QVector<Pattern> patterns{
        {QString::fromLatin1(kWeekdays[day.dayOfWeek() - 1]), 1, 0, day.dayOfWeek()},
        {QStringLiteral("DAILY"), 1, 0, 0}};
    for (int n = 2; n <= 7; ++n) {
        patterns.append(
            {QStringLiteral("MOD%1_%2").arg(n).arg(day.day() % n), n, day.day() % n, 0});
    }
    return patterns;
}

QString chainKey(const QVector<Point>& points) {
    QString key;
    for (const Point& p : points) {
        key += p.code + u' ' + p.routeCode + u' ' + QString::number(p.a.value_or(-1)) + u' ' +
               QString::number(p.b.value_or(-1)) + u' ' + QString::number(p.c.value_or(-1)) + u';';
    }
    return key;
}

// One row of stop_times.txt of the route's trips: what the points are made of.
struct StopRow {
    int sequence = 0;
    QString stopId;
    std::optional<qint64> arrival, departure;
    bool boarding = true;
    double distance = -1;  // along the shape, when the feed says
    int line = 0;
};

// One row of navello_timing_points.txt of the route's trips.
struct TimingRow {
    int sequence = 0;
    QString code, routeCode, name, latitude, longitude;
    std::optional<qint64> a, b, c;
    int line = 0;
};

struct ShapeRow {
    int sequence = 0;
    QString latitude, longitude;
};

// What the route's own row of routes.txt and its agency say.
struct RouteRow {
    QString longName, shortName, agencyId;
};

// At most this many ferry routes are named when the feed has several.
constexpr qsizetype kNamedRoutes = 20;
// At most this many fields that are not UTF-8 are told of a file.
constexpr int kToldBadFields = 20;

class Importer;

// The row a file's reader stands at, its fields found by their column names.
class Row {
public:
    Row(Importer& importer, const CsvReader& reader, const QString& file)
        : importer_(importer), reader_(reader), file_(file) {}
    // The field, trimmed; one that is not UTF-8 is told in the notes.
    QString value(const gtfs::Column& column) const;
    int line() const { return reader_.line(); }
    const QString& file() const { return file_; }

private:
    Importer& importer_;
    const CsvReader& reader_;
    const QString& file_;
    mutable QHash<const gtfs::Column*, int> columns_;
};

class Importer {
public:
    Importer(const GtfsFiles& feed, const GtfsImportOptions& o) : feed_(feed), o_(o) {}

    GtfsImport run();
    void badText(const Row& row, const char* column);

private:
    bool has(const gtfs::File& file) const { return feed_.has(QString::fromLatin1(file.name)); }
    // Hands the file's rows to visit, one at a time, until it says to stop
    // (false); false when the file could not be read to where it stopped.
    bool each(const gtfs::File& file, const std::function<bool(const Row&)>& visit);
    // Counts bytes kept of the route's rows; false (and the import refused)
    // past the most a route may take.
    bool keep(const Row& row, qint64 bytes);
    void refuse(const QString& problem) {
        result_.problems.append(problem);
        result_.unreadable = true;
    }

    bool chooseRoute();
    bool readHeaderFiles();
    bool readTripRows();
    bool readServices();
    bool readRouteRows();
    bool readStops();
    bool readShapes();
    void makeTrips();
    void noteRounding();
    QVector<Point> pointsFromTiming(const QString& trip, QVector<TimingRow> rows);
    // A shape's point, with its distance along the shape.
    struct ShapePoint {
        double lat, lon, along;
        QString latText, lonText;
    };
    QVector<StopRow> knownStops(const QString& trip, QVector<StopRow> rows);
    bool fillStopTimes(const QString& trip, QVector<StopRow>& stops);
    QVector<ShapePoint> shapePoints(const QString& shapeId) const;
    QVector<qsizetype> placesOnShape(const QVector<StopRow>& stops,
                                     const QVector<ShapePoint>& shape) const;
    QString shapeLocation(const ShapePoint& p);
    QVector<Point> pointsFromStopTimes(const QString& trip, const QString& shape,
                                       QVector<StopRow> rows);
    // The stop ids' and location ids' codes in the route.
    struct Codes {
        QHash<QString, QString> port, location;
        QString of(const QString& id) const {
            return location.contains(id) ? location.value(id) : port.value(id);
        }
    };
    struct Ships {
        QStringList keys;                    // by block or trip pattern, in the trips' order
        QHash<QString, QVector<int>> trips;  // by key: the ship's trips
        QStringList blocks;                  // each ship's block, maybe empty
        bool keepCodes = false;              // the blocks serve as the ships' codes
    };
    struct Voyages {
        QVector<QVector<Point>> chains;  // each distinct voyage, once
        QHash<QString, int> index;       // by chain key: its place in chains
        qsizetype points = 0;
    };
    struct Reach {
        Pattern best;
        QDate reach, breaks;
    };
    struct RouteTables {
        QVector<RoutePoint> points{RoutePoint()};
        QSet<QString> pairs;
        QVector<Seaway> seaways{Seaway()};
    };
    void refuseTooManyPoints();
    void fillHeader(RouteData& d) const;
    QStringList calledPorts() const;
    void fillPlaces(RouteData& d, const QStringList& portIds, const QStringList& locationIds,
                    const Codes& codes);
    Ships groupShips() const;
    QVector<Point> joinTrips(const QVector<int>& day, const QDate& date);
    bool shipVoyages(const QVector<int>& mine, const Codes& codes, Voyages& voyages,
                     QMap<QDate, int>& dayChain, QDate& lastDay);
    static Reach furthestPattern(const QMap<QDate, int>& dayChain, const QDate& first,
                                 const QDate& lastOfEntry, const std::optional<Pattern>& goingOn);
    static QDateTime entryEnd(const QMap<QDate, int>& dayChain, const QDate& first, const Reach& r,
                              const QDate& limit, const QVector<Point>& voyage);
    QVector<ScheduleEntry> shipEntries(qsizetype s, const QString& shipCode,
                                       const QMap<QDate, int>& dayChain, const QDate& lastDay,
                                       const Voyages& voyages);
    QString shipName(const QVector<int>& mine, qsizetype s) const;
    std::optional<QString> appendRoutePoints(const QVector<Point>& chain, RouteTables& tables);
    bool fillRoutePoints(RouteData& d, QVector<QVector<ScheduleEntry>>& entries,
                         const Voyages& voyages);
    void build();
    void place();

    const GtfsFiles& feed_;
    GtfsImportOptions o_;
    GtfsImport result_;
    qint64 kept_ = 0;
    QHash<QString, int> badTexts_;  // by file: the fields told so far
    QString routeId_;               // the routes read, for the messages
    QSet<QString> routeIds_;        // the routes whose trips are read
    RouteRow route_;
    QString agencyName_, agencyUrl_, feedVersion_, publisher_;
    bool agencyFound_ = false, frequencies_ = false;
    QVector<Trip> rawTrips_;  // the route's rows of trips.txt, in order
    QVector<QString> shapeOf_;
    QHash<QString, int> tripIndex_;  // by trip id: its place in rawTrips_
    QHash<QString, QVector<StopRow>> stopRows_;
    QHash<QString, QVector<TimingRow>> timingRows_;  // the first consecutive rows of each trip
    QHash<QString, QVector<ShapeRow>> shapeRows_;
    QHash<QString, Place> stops_;      // by stop id
    QStringList stopOrder_;            // stops.txt's order
    QHash<QString, Place> locations_;  // by code, from the timing points or the shapes
    QStringList locationOrder_;
    QHash<QString, QString> locationAt_;  // "lat lon": the shape point's location code
    QHash<QString, QVector<QDate>> services_;
    QHash<QString, QDate> serviceEnds_;  // the last day each service covers
    QVector<Trip> trips_;
};

QString Row::value(const gtfs::Column& column) const {
    Q_ASSERT(column.read());  // else a missing one would not be refused
    auto it = columns_.find(&column);
    if (it == columns_.end()) {
        it = columns_.insert(&column, reader_.column(QString::fromLatin1(column.name)));
    }
    bool valid = true;
    QString text = reader_.field(*it, &valid);
    if (!valid) {
        importer_.badText(*this, column.name);
    }
    return text;
}

void Importer::badText(const Row& row, const char* column) {
    int& told = badTexts_[row.file()];
    if (++told <= kToldBadFields) {
        result_.notes.append(
            QStringLiteral("%1 line %2: %3 is not UTF-8 text; what cannot be read becomes ?")
                .arg(row.file())
                .arg(row.line())
                .arg(QLatin1String(column)));
    } else if (told == kToldBadFields + 1) {
        result_.notes.append(
            QStringLiteral("%1: more fields that are not UTF-8 text from line %2 on")
                .arg(row.file())
                .arg(row.line()));
    }
}

bool Importer::each(const gtfs::File& table, const std::function<bool(const Row&)>& visit) {
    const QString file = QString::fromLatin1(table.name);
    if (!feed_.has(file)) {
        return true;
    }
    CsvReader reader(feed_.open(file), o_.limits);
    if (!reader.duplicateColumns().isEmpty()) {
        // Which of the two is meant cannot be known: refused rather than guessed.
        refuse(QStringLiteral("%1: the column %2 is given twice")
                   .arg(file, reader.duplicateColumns().first()));
        return false;
    }
    if (reader.ok()) {
        // Read as empty, every row would be another one than the feed means.
        for (const QString& column : gtfs::missingColumns(table, reader)) {
            refuse(QStringLiteral("%1: the column %2 is missing").arg(file, column));
        }
    }
    const Row row(*this, reader, file);
    while (result_.ok() && reader.next()) {
        if (!visit(row)) {
            break;
        }
    }
    if (!reader.ok()) {
        refuse(file + QStringLiteral(": ") + reader.error());
    }
    return result_.ok();
}

bool Importer::keep(const Row& row, qint64 bytes) {
    kept_ += bytes;
    if (kept_ > o_.mostKeptBytes) {
        refuse(QStringLiteral("%1 line %2: the rows of route %3 take more than %4 MiB, more than "
                              "a route can hold")
                   .arg(row.file())
                   .arg(row.line())
                   .arg(routeId_)
                   .arg(o_.mostKeptBytes >> 20));
        return false;
    }
    return true;
}

// What a kept text takes, with its share of the record around it.
qint64 sizeOf(std::initializer_list<const QString*> texts) {
    qint64 bytes = 64;
    for (const QString* t : texts) {
        bytes += 32 + 2 * t->size();
    }
    return bytes;
}

bool Importer::chooseRoute() {
    // --route names one route, several (A,B) or "all": the ferry routes of
    // the first one's agency, as navroute gtfs writes a line with calls in
    // more than one order; its own feed (with its timing points) is read
    // whole unless told otherwise.
    QStringList wanted = o_.routeId.split(u',', Qt::SkipEmptyParts);
    for (QString& id : wanted) {
        id = id.trimmed();
    }
    const bool all = wanted == QStringList{QStringLiteral("all")} ||
                     (wanted.isEmpty() && has(gtfs::kTimingPoints));
    if (all) {
        wanted.clear();
    }
    QStringList ferries, chosen;
    qsizetype ferryCount = 0;
    bool wrongType = false;
    const bool read = each(gtfs::kRoutes, [&](const Row& r) {
        const QString type = r.value(gtfs::routes::routeType);
        const QString id = r.value(gtfs::routes::routeId);
        const bool ferry = type == QLatin1String("4") || type == QLatin1String("1200");
        const auto info = [&] {
            return RouteRow{r.value(gtfs::routes::routeLongName),
                            r.value(gtfs::routes::routeShortName), r.value(gtfs::routes::agencyId)};
        };
        if (wanted.contains(id)) {
            if (!ferry) {
                result_.problems.append(
                    QStringLiteral("route %1 is of route_type %2, not a ferry").arg(id, type));
                wrongType = true;
                return false;
            }
            if (!chosen.contains(id)) {
                if (chosen.isEmpty()) {
                    route_ = info();
                }
                chosen.append(id);
            }
        }
        if (ferry) {
            if (wanted.isEmpty() && ferryCount == 0) {
                route_ = info();
            }
            if (all && r.value(gtfs::routes::agencyId) == route_.agencyId && !chosen.contains(id)) {
                chosen.append(id);
            }
            if (++ferryCount <= kNamedRoutes) {
                ferries.append(id);
            }
        }
        return true;
    });
    if (!read || wrongType) {
        return false;
    }
    if (!wanted.isEmpty()) {
        for (const QString& id : wanted) {
            if (!chosen.contains(id)) {
                result_.problems.append(QStringLiteral("the feed has no route %1").arg(id));
                return false;
            }
        }
    } else if (all && !chosen.isEmpty()) {
        // The routes of the line, whatever their number.
    } else if (ferryCount != 1) {
        if (ferryCount > kNamedRoutes) {
            ferries.append(QStringLiteral("…"));
        }
        result_.problems.append(
            ferries.isEmpty()
                ? QStringLiteral("the feed has no ferry route (route_type 4 or 1200)")
                : QStringLiteral("the feed has %1 ferry routes; choose one with --route: %2")
                      .arg(ferryCount)
                      .arg(ferries.join(QStringLiteral(", "))));
        return false;
    } else {
        chosen = ferries;
    }
    routeIds_ = QSet<QString>(chosen.begin(), chosen.end());
    routeId_ = chosen.join(QStringLiteral(", "));
    return true;
}

// The agency, the feed's own details, and whether it times trips by frequencies.
bool Importer::readHeaderFiles() {
    return each(gtfs::kAgency,
                [&](const Row& r) {
                    if (!route_.agencyId.isEmpty() &&
                        r.value(gtfs::agency::agencyId) != route_.agencyId) {
                        return true;
                    }
                    agencyFound_ = true;
                    agencyName_ = r.value(gtfs::agency::agencyName);
                    agencyUrl_ = r.value(gtfs::agency::agencyUrl);
                    return false;
                }) &&
           each(gtfs::kFeedInfo,
                [&](const Row& r) {
                    feedVersion_ = r.value(gtfs::feedInfo::feedVersion);
                    publisher_ = r.value(gtfs::feedInfo::feedPublisherName);
                    return false;
                }) &&
           each(gtfs::kFrequencies, [&](const Row&) {
               frequencies_ = true;
               return false;
           });
}

bool Importer::readTripRows() {
    return each(gtfs::kTrips, [&](const Row& r) {
        if (!routeIds_.contains(r.value(gtfs::trips::routeId))) {
            return true;
        }
        Trip t;
        t.id = r.value(gtfs::trips::tripId);
        t.service = r.value(gtfs::trips::serviceId);
        t.block = r.value(gtfs::trips::blockId);
        t.headsign = fieldText(r.value(gtfs::trips::tripHeadsign));
        t.shortName = fieldText(r.value(gtfs::trips::tripShortName));
        const QString shape = r.value(gtfs::trips::shapeId);
        if (!keep(r, sizeOf({&t.id, &t.service, &t.block, &t.headsign, &t.shortName, &shape}))) {
            return false;
        }
        tripIndex_.insert(t.id, int(rawTrips_.size()));
        rawTrips_.append(t);
        shapeOf_.append(shape);
        return true;
    });
}

bool Importer::readServices() {
    QSet<QString> used;
    for (const Trip& t : rawTrips_) {
        used.insert(t.service);
    }
    QHash<QString, QSet<QDate>> days;
    // A day kept: its place in the set, then in the sorted list.
    constexpr qint64 kDayBytes = 16;
    const bool calendar = each(gtfs::kCalendar, [&](const Row& r) {
        const QString id = r.value(gtfs::calendar::serviceId);
        if (!used.contains(id)) {
            return true;
        }
        const QDate start = gtfsDate(r.value(gtfs::calendar::startDate));
        QDate end = gtfsDate(r.value(gtfs::calendar::endDate));
        if (!start.isValid() || !end.isValid() || end < start) {
            result_.notes.append(QStringLiteral("calendar.txt line %1: service %2 has no valid "
                                                "start_date and end_date; left out")
                                     .arg(r.line())
                                     .arg(id));
            return true;
        }
        if (start.daysTo(end) >= kMostDays) {
            end = start.addDays(kMostDays - 1);
            result_.notes.append(
                QStringLiteral("service %1: read up to %2 only").arg(id, dateText(end)));
        }
        std::array<bool, 7> on{};
        for (int w = 0; w < 7; ++w) {
            on[w] = r.value(*gtfs::calendar::kWeekdays[w]) == QLatin1String("1");
        }
        QSet<QDate>& set = days[id];
        const qsizetype before = set.size();
        for (QDate d = start; d <= end; d = d.addDays(1)) {
            if (on[d.dayOfWeek() - 1]) {
                set.insert(d);
            }
        }
        serviceEnds_[id] = std::max(serviceEnds_.value(id), end);
        return keep(r, sizeOf({&id}) + (set.size() - before) * kDayBytes);
    });
    const bool dates =
        calendar && each(gtfs::kCalendarDates, [&](const Row& r) {
            const QString id = r.value(gtfs::calendarDates::serviceId);
            if (!used.contains(id)) {
                return true;
            }
            const QDate day = gtfsDate(r.value(gtfs::calendarDates::date));
            const QString type = r.value(gtfs::calendarDates::exceptionType);
            if (!day.isValid() || (type != QLatin1String("1") && type != QLatin1String("2"))) {
                result_.notes.append(
                    QStringLiteral("calendar_dates.txt line %1: no valid date and exception_type; "
                                   "left out")
                        .arg(r.line()));
                return true;
            }
            if (type == QLatin1String("1")) {
                days[id].insert(day);
                serviceEnds_[id] = std::max(serviceEnds_.value(id), day);
            } else {
                days[id].remove(day);
                days[id];  // a service of removed days only still exists
            }
            return keep(r, sizeOf({&id}) + kDayBytes);
        });
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        QVector<QDate> sorted(it.value().cbegin(), it.value().cend());
        std::sort(sorted.begin(), sorted.end());
        services_.insert(it.key(), sorted);
    }
    return dates;
}

// The timing points and stop times of the route's trips.
bool Importer::readRouteRows() {
    QString previous;
    const bool timing = each(gtfs::kTimingPoints, [&](const Row& r) {
        const QString trip = r.value(gtfs::timingPoints::tripId);
        const bool same = trip == previous;
        previous = trip;
        if (!tripIndex_.contains(trip) || (!same && timingRows_.contains(trip))) {
            return true;  // another route's, or past the trip's first run of rows
        }
        TimingRow t;
        t.sequence = r.value(gtfs::timingPoints::sequence).toInt();
        t.code = r.value(gtfs::timingPoints::pointCode);
        t.routeCode = r.value(gtfs::timingPoints::routeCode);
        t.a = gtfsSeconds(r.value(gtfs::timingPoints::arrivalTime));
        t.b = gtfsSeconds(r.value(gtfs::timingPoints::boardingTime));
        t.c = gtfsSeconds(r.value(gtfs::timingPoints::departureTime));
        t.name = r.value(gtfs::timingPoints::pointName);
        t.latitude = r.value(gtfs::timingPoints::pointLat);
        t.longitude = r.value(gtfs::timingPoints::pointLon);
        t.line = r.line();
        timingRows_[trip].append(t);
        return keep(r, sizeOf({&t.code, &t.routeCode, &t.name, &t.latitude, &t.longitude}));
    });
    return timing && each(gtfs::kStopTimes, [&](const Row& r) {
               const QString trip = r.value(gtfs::stopTimes::tripId);
               if (!tripIndex_.contains(trip)) {
                   return true;
               }
               StopRow s;
               s.sequence = r.value(gtfs::stopTimes::stopSequence).toInt();
               s.stopId = r.value(gtfs::stopTimes::stopId);
               s.arrival = gtfsSeconds(r.value(gtfs::stopTimes::arrivalTime));
               s.departure = gtfsSeconds(r.value(gtfs::stopTimes::departureTime));
               s.boarding = r.value(gtfs::stopTimes::pickupType) != QLatin1String("1");
               if (const auto d = numericValue(r.value(gtfs::stopTimes::shapeDistTraveled))) {
                   s.distance = *d;
               }
               s.line = r.line();
               stopRows_[trip].append(s);
               return keep(r, sizeOf({&s.stopId}) + 32);
           });
}

// The stops the route's rows name, with their names in other languages:
// translations.txt by record id (or, in its older form, by the name itself).
bool Importer::readStops() {
    QSet<QString> named;
    for (const QVector<StopRow>& rows : std::as_const(stopRows_)) {
        for (const StopRow& s : rows) {
            named.insert(s.stopId);
        }
    }
    for (const QVector<TimingRow>& rows : std::as_const(timingRows_)) {
        for (const TimingRow& t : rows) {
            named.insert(t.code);
        }
    }
    QHash<QString, Place> raw;  // stop_name and the place
    const bool stops = each(gtfs::kStops, [&](const Row& r) {
        const QString id = r.value(gtfs::stops::stopId);
        if (!named.contains(id)) {
            return true;
        }
        const Place p{r.value(gtfs::stops::stopName), QString(), r.value(gtfs::stops::stopLat),
                      r.value(gtfs::stops::stopLon)};
        if (!raw.contains(id)) {
            stopOrder_.append(id);
        }
        raw.insert(id, p);
        return keep(r, sizeOf({&id, &p.name, &p.latitude, &p.longitude}));
    });
    QSet<QString> names;
    for (const Place& p : std::as_const(raw)) {
        names.insert(p.name);
    }
    QHash<QString, QHash<QString, QString>> byRecord, byName;
    const bool translations =
        stops && each(gtfs::kTranslations, [&](const Row& r) {
            if (r.value(gtfs::translations::tableName) != gtfs::tableName(gtfs::kStops) ||
                r.value(gtfs::translations::fieldName) !=
                    QLatin1String(gtfs::stops::stopName.name)) {
                return true;
            }
            const QString id = r.value(gtfs::translations::recordId);
            const QString value =
                id.isEmpty() ? r.value(gtfs::translations::fieldValue) : QString();
            if (id.isEmpty() ? !names.contains(value) : !raw.contains(id)) {
                return true;
            }
            const QString language = r.value(gtfs::translations::language).left(2).toLower();
            const QString text = r.value(gtfs::translations::translation);
            (id.isEmpty() ? byName[value] : byRecord[id])[language] = text;
            return keep(r, sizeOf({&id, &value, &language, &text}));
        });
    for (auto it = raw.cbegin(); it != raw.cend(); ++it) {
        const QString& id = it.key();
        const QString& name = it->name;
        const QHash<QString, QString> translated = byRecord.value(id, byName.value(name));
        Place p{fieldText(translated.value(QStringLiteral("ja"), name)),
                fieldText(translated.value(QStringLiteral("en"))), it->latitude, it->longitude};
        // A feed that names its stops in Japanese in translations.txt keeps
        // stop_name in another language, most often English.
        const bool latin =
            std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (p.englishName.isEmpty() && latin && name != p.name) {
            p.englishName = fieldText(name);
        }
        if (p.name.isEmpty()) {
            p.name = p.englishName.isEmpty() ? id : p.englishName;
        }
        stops_.insert(id, p);
    }
    return translations;
}

bool Importer::readShapes() {
    const QSet<QString> used(shapeOf_.cbegin(), shapeOf_.cend());
    return each(gtfs::kShapes, [&](const Row& r) {
        const QString id = r.value(gtfs::shapes::shapeId);
        if (id.isEmpty() || !used.contains(id)) {
            return true;
        }
        ShapeRow s{r.value(gtfs::shapes::shapePtSequence).toInt(),
                   r.value(gtfs::shapes::shapePtLat), r.value(gtfs::shapes::shapePtLon)};
        shapeRows_[id].append(s);
        return keep(r, sizeOf({&s.latitude, &s.longitude}));
    });
}

QVector<Point> Importer::pointsFromTiming(const QString& trip, QVector<TimingRow> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TimingRow& a, const TimingRow& b) {
        return a.sequence < b.sequence;
    });
    QVector<Point> points;
    for (const TimingRow& t : rows) {
        Point p;
        p.code = t.code;
        p.routeCode = t.routeCode;
        p.a = t.a;
        p.b = t.b;
        p.c = t.c;
        // A location the ship calls at is a stop too, but stays a location here.
        const bool port =
            stops_.contains(p.code) && !(p.code.startsWith(u'L') && !t.latitude.isEmpty() &&
                                         p.routeCode != QLatin1String("IAO"));
        const bool known = (p.routeCode == QLatin1String("AP") && p.a) ||
                           (p.routeCode == QLatin1String("IO") && p.a && p.c) ||
                           (p.routeCode == QLatin1String("IAO") && p.a && p.b && p.c && port);
        const Place place{fieldText(t.name), QString(), t.latitude, t.longitude};
        if (!known || (!port && place.latitude.isEmpty())) {
            result_.notes.append(QStringLiteral("trip %1: navello_timing_points.txt line %2 does "
                                                "not make a route point; the stop times are used")
                                     .arg(trip)
                                     .arg(t.line));
            return {};
        }
        if (!port && !locations_.contains(p.code)) {
            locations_.insert(p.code, place);
            locationOrder_.append(p.code);
        }
        points.append(p);
    }
    return points;
}

// The trip's stops in their order, those stops.txt has.
QVector<StopRow> Importer::knownStops(const QString& trip, QVector<StopRow> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StopRow& a, const StopRow& b) { return a.sequence < b.sequence; });
    QVector<StopRow> stops;
    for (const StopRow& s : rows) {
        if (!stops_.contains(s.stopId)) {
            result_.notes.append(QStringLiteral("trip %1: stop_times.txt line %2 names stop %3, "
                                                "which stops.txt lacks; left out")
                                     .arg(trip)
                                     .arg(s.line)
                                     .arg(s.stopId));
            continue;
        }
        stops.append(s);
    }
    return stops;
}

// Stops without times (not timepoints) take theirs evenly from the timed ones
// around; false when the first or last stop has none to take from.
bool Importer::fillStopTimes(const QString& trip, QVector<StopRow>& stops) {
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
        qsizetype before = i - 1, after = i + 1;
        while (after < stops.size() && !stops[after].arrival) {
            ++after;
        }
        if (before < 0 || after >= stops.size()) {
            result_.notes.append(
                QStringLiteral("trip %1: its first or last stop has no time; left out").arg(trip));
            return false;
        }
        const qint64 t0 = *stops[before].departure, t1 = *stops[after].arrival;
        stops[i].arrival = stops[i].departure = t0 + (t1 - t0) * (i - before) / (after - before);
    }
    return true;
}

// The shape's points, with their distance along it.
QVector<Importer::ShapePoint> Importer::shapePoints(const QString& shapeId) const {
    QVector<ShapePoint> shape;
    if (shapeId.isEmpty()) {
        return shape;
    }
    for (const ShapeRow& row : shapeRows_.value(shapeId)) {
        const auto lat = numericValue(row.latitude), lon = numericValue(row.longitude);
        if (!lat || !lon) {
            continue;
        }
        const double along =
            shape.isEmpty()
                ? 0
                : shape.last().along + metres(shape.last().lat, shape.last().lon, *lat, *lon);
        shape.append({*lat, *lon, along, row.latitude, row.longitude});
    }
    return shape;
}

// Each stop's place on the shape: its nearest point from the last stop's on
// (-1 for a stop without a position, or with no shape).
QVector<qsizetype> Importer::placesOnShape(const QVector<StopRow>& stops,
                                           const QVector<ShapePoint>& shape) const {
    QVector<qsizetype> onShape(stops.size(), -1);
    qsizetype from = 0;
    for (qsizetype i = 0; i < stops.size() && !shape.isEmpty(); ++i) {
        const auto lat = numericValue(stops_[stops[i].stopId].latitude);
        const auto lon = numericValue(stops_[stops[i].stopId].longitude);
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
    return onShape;
}

// The location code of a shape point, made the first time a trip passes it.
QString Importer::shapeLocation(const ShapePoint& p) {
    const QString at = p.latText + u' ' + p.lonText;
    QString code = locationAt_.value(at);
    if (!code.isEmpty()) {
        return code;
    }
    for (int n = int(locationOrder_.size()) + 1; code.isEmpty() || locations_.contains(code); ++n) {
        code = QStringLiteral("L%1").arg(n);
    }
    locationAt_.insert(at, code);
    locations_.insert(code, Place{QStringLiteral("経由地点%1").arg(locationOrder_.size() + 1),
                                  QString(), p.latText, p.lonText});
    locationOrder_.append(code);
    return code;
}

QVector<Point> Importer::pointsFromStopTimes(const QString& trip, const QString& shapeId,
                                             QVector<StopRow> rows) {
    QVector<StopRow> stops = knownStops(trip, std::move(rows));
    if (!fillStopTimes(trip, stops)) {
        return {};
    }
    const QVector<ShapePoint> shape = shapePoints(shapeId);
    const QVector<qsizetype> onShape = placesOnShape(stops, shape);

    QVector<Point> points;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const StopRow& s = stops[i];
        Point call{s.stopId, s.boarding ? QStringLiteral("IAO") : QStringLiteral("IO"), s.arrival,
                   s.boarding ? s.arrival : std::nullopt, s.departure};
        points.append(call);
        if (i + 1 == stops.size() || onShape[i] < 0 || onShape[i + 1] < 0) {
            continue;
        }
        // The shape's points between this stop and the next, timed by distance.
        const qsizetype k0 = onShape[i], k1 = onShape[i + 1];
        const double d0 = shape[k0].along, d1 = shape[k1].along;
        const qint64 t0 = *s.departure, t1 = *stops[i + 1].arrival;
        for (qsizetype k = k0 + 1; k < k1; ++k) {
            const ShapePoint& p = shape[k];
            const QString code = shapeLocation(p);
            const double share = d1 > d0 ? (p.along - d0) / (d1 - d0) : double(k - k0) / (k1 - k0);
            points.append({code, QStringLiteral("AP"),
                           t0 + qint64(std::llround(double(t1 - t0) * share)), std::nullopt,
                           std::nullopt});
        }
    }
    return points;
}

void Importer::makeTrips() {
    for (qsizetype n = 0; n < rawTrips_.size(); ++n) {
        Trip t = rawTrips_[n];
        if (!services_.contains(t.service)) {
            result_.notes.append(QStringLiteral("trip %1: service %2 is in neither calendar.txt "
                                                "nor calendar_dates.txt; left out")
                                     .arg(t.id, t.service));
            continue;
        }
        if (const auto it = timingRows_.constFind(t.id); it != timingRows_.cend()) {
            t.points = pointsFromTiming(t.id, *it);
        }
        if (t.points.isEmpty()) {
            t.points = pointsFromStopTimes(t.id, shapeOf_[n], stopRows_.value(t.id));
        }
        if (t.points.size() < 2) {
            result_.notes.append(
                QStringLiteral("trip %1: fewer than two timed stops; left out").arg(t.id));
            continue;
        }
        trips_.append(t);
    }
    noteRounding();
}

// The route holds whole minutes: how many of the trips' times that takes, and how far.
void Importer::noteRounding() {
    qsizetype times = 0, moved = 0;
    qint64 most = 0;
    for (const Trip& t : trips_) {
        for (const Point& p : t.points) {
            // A boarding time of its own counts; one from the arrival is that time.
            for (const std::optional<qint64>& x : {p.a, p.b != p.a ? p.b : std::nullopt, p.c}) {
                if (!x) {
                    continue;
                }
                ++times;
                const qint64 by = std::abs(nearestMinute(*x) * 60 - *x);
                moved += by ? 1 : 0;
                most = std::max(most, by);
            }
        }
    }
    if (moved) {
        const QLocale english(QLocale::English);
        result_.notes.append(QStringLiteral("times to the nearest minute (half a minute to the "
                                            "earlier one): %1 of %2 times of the route's trips "
                                            "moved, by %3 s at most")
                                 .arg(english.toString(moved), english.toString(times))
                                 .arg(most));
    }
}

void Importer::refuseTooManyPoints() {
    refuse(QStringLiteral("route %1 makes more than %2 route points, more than a route "
                          "can hold")
               .arg(routeId_)
               .arg(QLocale(QLocale::English).toString(o_.mostRoutePoints)));
}

// The route's name, company and date, from the feed's route, agency and version.
void Importer::fillHeader(RouteData& d) const {
    d = newRouteTemplate(o_.today, o_.mapPath);
    d.LINED = encodable(route_.longName.isEmpty() ? route_.shortName : route_.longName);
    if (agencyFound_) {
        d.LTDD = fieldText(agencyName_);
        d.companyInfo.information = agencyUrl_;
    }
    d.companyInfo.name = d.LTDD;
    d.companyInfo.englishName.clear();
    const QDate saved = QDate::fromString(feedVersion_, QStringLiteral("yyyy/MM/dd"));
    d.DATTD = dateText(saved.isValid() ? saved : o_.today);
    d.routeInfoText = QStringLiteral("GTFS フィード（%1、路線 %2）から作成しました。")
                          .arg(publisher_.isEmpty() ? d.LTDD : publisher_, routeId_);
}

// Ports: the stops the trips call at, in stops.txt's order.
QStringList Importer::calledPorts() const {
    QSet<QString> called;
    for (const Trip& t : trips_) {
        for (const Point& p : t.points) {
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
    return portIds;
}

// The port and location tables, sized for them and emptied of everything else.
void Importer::fillPlaces(RouteData& d, const QStringList& portIds, const QStringList& locationIds,
                          const Codes& codes) {
    d.MAX_PORT = int(portIds.size());
    d.MAX_LOCATE = int(locationIds.size());
    d.MAX_SEAWAY = d.MAX_ROUTE = d.MAX_SIGHTSEEING = d.MAX_SHIP = 0;
    d.MAX_SCHD = {0};
    d.resizeTables();
    QStringList unnamed;
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        const Place& p = stops_[portIds[n - 1]];
        d.port[n] = Port{{QStringLiteral("PO%1").arg(n), codes.port.value(portIds[n - 1]), p.name,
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
            Location{{QStringLiteral("LO%1").arg(n), codes.location.value(locationIds[n - 1]),
                      p.name, QString(), QString(), p.longitude, p.latitude, QString(), QString()}};
    }
}

// Ships: one a block, or one a trip pattern where a trip has no block. The
// blocks stay the ships' codes if every one makes a code and no two are alike.
Importer::Ships Importer::groupShips() const {
    Ships ships;
    for (int t = 0; t < trips_.size(); ++t) {
        const QString key = trips_[t].block.isEmpty()
                                ? QStringLiteral("pattern ") + chainKey(trips_[t].points)
                                : QStringLiteral("block ") + trips_[t].block;
        if (!ships.trips.contains(key)) {
            ships.keys.append(key);
        }
        ships.trips[key].append(t);
    }
    for (const QString& key : ships.keys) {
        ships.blocks.append(trips_[ships.trips[key].first()].block);
    }
    static const QRegularExpression shipCodeForm(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QStringList& blocks = ships.blocks;
    ships.keepCodes =
        std::all_of(blocks.cbegin(), blocks.cend(),
                    [](const QString& b) { return shipCodeForm.match(b).hasMatch(); }) &&
        QSet<QString>(blocks.cbegin(), blocks.cend()).size() == blocks.size();
    return ships;
}

// One day's trips of a ship, in the order they leave, joined into one voyage.
QVector<Point> Importer::joinTrips(const QVector<int>& day, const QDate& date) {
    QVector<Point> chain;
    for (int t : day) {
        const QVector<Point>& points = trips_[t].points;
        if (!chain.isEmpty() && points.first().first() < chain.last().first()) {
            result_.notes.append(QStringLiteral("trip %1 leaves before the ship's trip "
                                                "before it ends; left out on the days "
                                                "both sail, from %2")
                                     .arg(trips_[t].id, dateText(date)));
            continue;
        }
        qsizetype from = 0;
        if (!chain.isEmpty() && chain.last().code == points.first().code &&
            stops_.contains(points.first().code)) {
            // One trip ends where the next begins: one call.
            Point& call = chain.last();
            call.routeCode = points.first().routeCode;
            call.b = call.a;  // boarding from the arrival, as at any call
            call.c = points.first().c;
            from = 1;
        }
        chain += points.mid(from);
    }
    return chain;
}

// The ship's voyage on each day it sails (an index into voyages.chains), and
// its last day; false (the import refused) past the most route points.
bool Importer::shipVoyages(const QVector<int>& mine, const Codes& codes, Voyages& voyages,
                           QMap<QDate, int>& dayChain, QDate& lastDay) {
    QMap<QDate, QVector<int>> byDay;
    for (int t : mine) {
        for (const QDate& day : services_[trips_[t].service]) {
            byDay[day].append(t);
        }
        lastDay = std::max(lastDay, serviceEnds_.value(trips_[t].service));
    }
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
        QVector<Point> chain = joinTrips(day, it.key());
        for (Point& p : chain) {
            p.code = codes.of(p.code);
        }
        const QString key = chainKey(chain);
        if (!voyages.index.contains(key)) {
            voyages.points += chain.size();
            if (voyages.points > o_.mostRoutePoints) {
                refuseTooManyPoints();
                return false;
            }
            voyages.index.insert(key, int(voyages.chains.size()));
            voyages.chains.append(chain);
        }
        dayChain.insert(it.key(), voyages.index.value(key));
        combos.insert(day, voyages.index.value(key));
    }
    lastDay = std::max(lastDay, dayChain.isEmpty() ? lastDay : dayChain.lastKey());
    return true;
}

// Of the patterns that could start on first, the one whose days match the
// ship's voyages furthest, how far (reach), and the day that breaks it, if any.
Importer::Reach Importer::furthestPattern(const QMap<QDate, int>& dayChain, const QDate& first,
                                          const QDate& lastOfEntry,
                                          const std::optional<Pattern>& goingOn) {
    const int chain = dayChain.value(first);
    QVector<Pattern> patterns = patternsFrom(first);
    if (goingOn && goingOn->sails(first)) {
        patterns.prepend(*goingOn);
    }
    Reach r;
    for (const Pattern& p : patterns) {
        QDate good = first, day = first.addDays(1);
        for (; day <= lastOfEntry; day = day.addDays(1)) {
            const int sailing = dayChain.value(day, -1);
            if (p.sails(day) ? sailing != chain : sailing != -1) {
                break;
            }
            good = day;
        }
        if (!r.reach.isValid() || good > r.reach) {
            r.reach = good;
            r.best = p;
            r.breaks = day <= lastOfEntry ? day : QDate();
        }
    }
    return r;
}

// The entry ends with the day after its reach; after its last voyage it
// lasts until that voyage ends, if no voyage of the pattern could start
// before, and never past the year the monitor uses it for.
QDateTime Importer::entryEnd(const QMap<QDate, int>& dayChain, const QDate& first, const Reach& r,
                             const QDate& limit, const QVector<Point>& voyage) {
    const int chain = dayChain.value(first);
    QDate lastSailing = first;
    for (auto at = dayChain.constFind(first); at != dayChain.cend() && at.key() <= r.reach; ++at) {
        lastSailing = at.value() == chain ? at.key() : lastSailing;
    }
    QDate nextStart = lastSailing.addDays(1);
    while (!r.best.sails(nextStart)) {
        nextStart = nextStart.addDays(1);
    }
    const QDateTime voyageEnd = QDateTime(lastSailing, QTime(0, 0), Qt::UTC)
                                    .addSecs(((voyage.last().last() + 59) / 60) * 60);
    QDateTime end(r.reach.addDays(1), QTime(0, 0), Qt::UTC);
    if (!r.breaks.isValid()) {
        end = std::max(end, std::min(voyageEnd, QDateTime(nextStart, QTime(0, 0), Qt::UTC)));
    }
    return std::min(end, QDateTime(limit, QTime(0, 0), Qt::UTC));
}

// The ship's timetable entries: from each first day, the pattern that runs furthest.
QVector<ScheduleEntry> Importer::shipEntries(qsizetype s, const QString& shipCode,
                                             const QMap<QDate, int>& dayChain, const QDate& lastDay,
                                             const Voyages& voyages) {
    QVector<ScheduleEntry> entries;
    auto it = dayChain.cbegin();
    std::optional<Pattern> goingOn;  // the pattern an entry of a full year leaves off
    while (it != dayChain.cend()) {
        const QDate first = it.key();
        const int chain = it.value();
        // The monitor uses an entry for a year from its start and no further:
        // the pattern is followed that far, and a new entry goes on with it
        // from there, first of those that run as far.
        const QDate limit = first.addDays(trackmath::kSelectReach / trackmath::kDay);
        const QDate lastOfEntry = std::min(lastDay, limit.addDays(-1));
        const Reach r = furthestPattern(dayChain, first, lastOfEntry, goingOn);
        const QDateTime end = entryEnd(dayChain, first, r, limit, voyages.chains[chain]);
        const int k = int(entries.size()) + 1;
        entries.append(ScheduleEntry{
            QStringLiteral("S%1D%2").arg(s + 1).arg(k), first.toString(QStringLiteral("yy/MM/dd")),
            QStringLiteral("00:00"), end.date().toString(QStringLiteral("yy/MM/dd")),
            end.time().toString(QStringLiteral("hh:mm")), r.best.mode,
            QStringLiteral("%1/%2").arg(chain).arg(r.best.weekday ? 7 : r.best.n), QString()});
        if (r.breaks.isValid()) {
            result_.notes.append(
                QStringLiteral("%1: %2 breaks the %3 pattern from %4; a new timetable entry "
                               "from the next sailing")
                    .arg(shipCode, dateText(r.breaks), r.best.mode, dateText(first)));
        }
        goingOn =
            r.reach == lastOfEntry && lastOfEntry < lastDay ? std::optional(r.best) : std::nullopt;
        it = dayChain.upperBound(r.reach);
    }
    return entries;
}

// The ship's name: the one short name or headsign all its trips share, else its block.
QString Importer::shipName(const QVector<int>& mine, qsizetype s) const {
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
    return name;
}

// A voyage that starts and ends in port fills its cycle, moored there from
// midnight and until the next voyage's day, so that the ship never drifts
// between two voyages.
static QVector<Point> mooredThroughCycle(QVector<Point> chain, qint64 cycle) {
    if (chain.first().routeCode != QLatin1String("AP")) {
        chain.first().a = std::min<qint64>(chain.first().a.value_or(0), 0);
    }
    if (chain.last().routeCode != QLatin1String("AP") && chain.last().last() < cycle) {
        chain.last().c = cycle;
    }
    return chain;
}

// The voyage's route points, and a seaway for each new pair of places it
// joins; the route points' list, or nothing (the import refused) past the most.
std::optional<QString> Importer::appendRoutePoints(const QVector<Point>& chain,
                                                   RouteTables& tables) {
    QString list;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const Point& p = chain[i];
        RoutePoint r;
        r.key = QStringLiteral("RO%1").arg(tables.points.size());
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
        list += QString::number(tables.points.size()) + u'_';
        tables.points.append(r);
        if (tables.points.size() > o_.mostRoutePoints) {
            refuseTooManyPoints();
            return std::nullopt;
        }
        if (i > 0 && chain[i - 1].code != p.code) {
            const QString a = std::min(chain[i - 1].code, p.code);
            const QString b = std::max(chain[i - 1].code, p.code);
            if (!tables.pairs.contains(a + u' ' + b)) {
                tables.pairs.insert(a + u' ' + b);
                tables.seaways.append(Seaway{QStringLiteral("SW%1").arg(tables.seaways.size()),
                                             QStringLiteral("W%1").arg(tables.seaways.size()),
                                             chain[i - 1].code, p.code, QStringLiteral("1")});
            }
        }
    }
    return list;
}

// Route points, a chain and cycle at a time: the entries name them until
// here, and name the route points' list from here on. False when refused.
bool Importer::fillRoutePoints(RouteData& d, QVector<QVector<ScheduleEntry>>& entries,
                               const Voyages& voyages) {
    RouteTables tables;
    QHash<QString, QString> lists;
    for (QVector<ScheduleEntry>& shipEntries : entries) {
        for (ScheduleEntry& e : shipEntries) {
            if (const auto it = lists.constFind(e.routeList); it != lists.cend()) {
                e.routeList = *it;
                continue;
            }
            const qint64 cycle = e.routeList.section(u'/', 1, 1).toLongLong() * 86400;
            const std::optional<QString> list = appendRoutePoints(
                mooredThroughCycle(voyages.chains[e.routeList.section(u'/', 0, 0).toInt()], cycle),
                tables);
            if (!list) {
                return false;
            }
            lists.insert(e.routeList, *list);
            e.routeList = *list;
        }
    }
    d.routePoint = tables.points;
    d.MAX_ROUTE = int(tables.points.size() - 1);
    d.seaway = tables.seaways;
    d.MAX_SEAWAY = int(tables.seaways.size() - 1);
    return true;
}

void Importer::build() {
    RouteData& d = result_.data;
    fillHeader(d);
    QStringList portIds = calledPorts();
    QStringList locationIds = locationOrder_;
    Codes codes;
    codes.port = assignCodes(portIds, u'P');  // stop id: code
    codes.location = assignCodes(locationIds, u'L');
    fillPlaces(d, portIds, locationIds, codes);

    const Ships ships = groupShips();
    Voyages voyages;
    QVector<QVector<ScheduleEntry>> entries;
    for (qsizetype s = 0; s < ships.keys.size(); ++s) {
        const QVector<int>& mine = ships.trips[ships.keys[s]];
        const QString shipCode =
            ships.keepCodes ? ships.blocks[s] : QStringLiteral("S%1").arg(s + 1);
        QMap<QDate, int> dayChain;
        QDate lastDay;
        if (!shipVoyages(mine, codes, voyages, dayChain, lastDay)) {
            return;
        }
        entries.append(shipEntries(s, shipCode, dayChain, lastDay, voyages));
        d.MAX_SHIP = int(s + 1);
        d.ship.append(Ship{QStringLiteral("SH%1").arg(s + 1), shipCode, shipName(mine, s),
                           QString(), QString(), QString(), QString(), QString(), QString(),
                           QString(), QString()});
    }

    if (!fillRoutePoints(d, entries, voyages)) {
        return;
    }
    d.MAX_SCHD = {0};
    d.schedule = {QVector<ScheduleEntry>{ScheduleEntry()}};
    for (QVector<ScheduleEntry>& shipEntries : entries) {
        d.MAX_SCHD.append(int(shipEntries.size()));
        shipEntries.prepend(ScheduleEntry());
        d.schedule.append(shipEntries);
    }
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
    std::vector<ChartPoint*> all;
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        all.push_back(&d.port[n]);
    }
    for (int n = 1; n <= d.MAX_LOCATE; ++n) {
        all.push_back(&d.location[n]);
    }
    double ax = 0, bx = 0, ay = 0, by = 0;
    if (!o_.references.isEmpty()) {
        std::vector<std::pair<double, double>> xs, ys;
        for (const ChartReference& r : o_.references) {
            xs.push_back({r.longitude, r.x});
            ys.push_back({r.latitude, r.y});
        }
        const auto across = fitDegreeScale(xs), down = fitDegreeScale(ys);
        if (!across || !down) {
            result_.problems.append(
                QStringLiteral("the chart's reference points need two "
                               "different longitudes and latitudes"));
            return;
        }
        ax = across->a, bx = across->b, ay = down->a, by = down->b;
    } else {
        double west = 180, east = -180, south = 90, north = -90;
        for (ChartPoint* p : all) {
            const auto lat = numericValue(p->latitude), lon = numericValue(p->longitude);
            if (lat && lon) {
                west = std::min(west, *lon), east = std::max(east, *lon);
                south = std::min(south, *lat), north = std::max(north, *lat);
            }
        }
        if (west > east) {
            west = east = 0, south = north = 0;
        }
        const double shrink = std::cos((south + north) / 2 * M_PI / 180);
        const double width = o_.chartTwips.width(), height = o_.chartTwips.height();
        const double spanX = std::max((east - west) * shrink, 1e-6);
        const double spanY = std::max(north - south, 1e-6);
        const double scale = std::min(width * 0.9 / spanX, height * 0.9 / spanY);
        ax = scale * shrink;
        bx = width / 2 - ax * (west + east) / 2;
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

GtfsImport Importer::run() {
    // What a route is made of; the agency and the rest only add to it.
    for (const gtfs::File* required :
         {&gtfs::kRoutes, &gtfs::kTrips, &gtfs::kStops, &gtfs::kStopTimes}) {
        if (!has(*required)) {
            result_.problems.append(
                QStringLiteral("the feed has no %1").arg(QLatin1String(required->name)));
        }
    }
    if (!has(gtfs::kCalendar) && !has(gtfs::kCalendarDates)) {
        result_.problems.append(QStringLiteral("the feed has neither %1 nor %2")
                                    .arg(QLatin1String(gtfs::kCalendar.name),
                                         QLatin1String(gtfs::kCalendarDates.name)));
    }
    if (!result_.ok() || !chooseRoute() || !readHeaderFiles()) {
        return result_;
    }
    if (frequencies_) {
        result_.notes.append(
            QStringLiteral("frequencies.txt is not read: each trip sails once a "
                           "service day"));
    }
    if (!readTripRows() || !readServices() || !readRouteRows() || !readStops() || !readShapes()) {
        return result_;
    }
    for (QVector<ShapeRow>& rows : shapeRows_) {
        std::stable_sort(rows.begin(), rows.end(), [](const ShapeRow& a, const ShapeRow& b) {
            return a.sequence < b.sequence;
        });
    }
    makeTrips();
    build();
    if (result_.ok()) {
        place();
    }
    result_.notes.removeDuplicates();
    return result_;
}

}  // namespace

GtfsImport importGtfs(const GtfsFiles& feed, const GtfsImportOptions& options) {
    if (!feed.ok()) {
        GtfsImport failed;
        failed.problems.append(feed.error);
        failed.unreadable = true;
        return failed;
    }
    return Importer(feed, options).run();
}

GtfsImport importGtfs(const QMap<QString, QByteArray>& files, const GtfsImportOptions& options) {
    return importGtfs(gtfsFilesOf(files), options);
}

GtfsFiles gtfsFilesOf(const QMap<QString, QByteArray>& files) {
    GtfsFiles feed;
    feed.names = files.keys();
    feed.open = [files](const QString& name) { return bytesSource(files.value(name)); };
    return feed;
}

namespace {

// Every source of the feed counts into one total: past mostBytes of text in
// all, the reading stops.
ByteSource counted(ByteSource source, const std::shared_ptr<qint64>& total, qint64 mostBytes,
                   const QString& path) {
    return [source = std::move(source), total, mostBytes, path](char* buffer, qint64 size,
                                                                QString& error) -> qint64 {
        const qint64 n = source(buffer, size, error);
        *total += std::max<qint64>(n, 0);
        if (*total > mostBytes) {
            error = QStringLiteral("%1: the feed holds more than %2 MiB of text")
                        .arg(path)
                        .arg(mostBytes >> 20);
            return -1;
        }
        return n;
    };
}

// An open file's descriptor, closed with the last reader that holds it.
std::shared_ptr<int> sharedDescriptor(int fd) {
    return std::shared_ptr<int>(new int(fd), [](int* d) {
        ::close(*d);
        delete d;
    });
}

QString notRegularText(const QString& path, int error) {
    return error == ELOOP
               ? QStringLiteral("%1: a link; a feed is read from its own files only").arg(path)
           : error == EINVAL ? QStringLiteral("%1: not a regular file").arg(path)
                             : QStringLiteral("%1: %2").arg(path, systemErrorText(error));
}

// The folder's .txt files, each checked to be a regular file itself when
// listed and again when opened.
GtfsFiles folderFeed(const QString& path, qint64 mostBytes) {
    GtfsFiles feed;
    qint64 size = 0;
    const QDir dir(path);
    const QStringList names = dir.entryList(
        {QStringLiteral("*.txt")},
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString file = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0) {
            feed.error = notRegularText(file, errno);
            return feed;
        }
        if (!S_ISREG(st.st_mode)) {
            feed.error = notRegularText(file, S_ISLNK(st.st_mode) ? ELOOP : EINVAL);
            return feed;
        }
        size += st.st_size;
        if (size > mostBytes) {
            feed.error = QStringLiteral("%1: the feed is larger than can be read").arg(path);
            return feed;
        }
        feed.names.append(name);
    }
    const auto total = std::make_shared<qint64>(0);
    feed.open = [dir, total, mostBytes, path](const QString& name) -> ByteSource {
        const QString file = dir.filePath(name);
        const int fd = openRegularFile(file);
        if (fd < 0) {
            return [why = notRegularText(file, errno)](char*, qint64, QString& error) {
                error = why;
                return qint64(-1);
            };
        }
        const std::shared_ptr<int> shared = sharedDescriptor(fd);
        ByteSource reading = [shared, file](char* buffer, qint64 size, QString& error) {
            for (;;) {
                const ssize_t n = ::read(*shared, buffer, size_t(size));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n < 0) {
                    error = QStringLiteral("%1: %2").arg(file, systemErrorText(errno));
                }
                return qint64(n);
            }
        };
        return counted(std::move(reading), total, mostBytes, path);
    };
    return feed;
}

// The archive's .txt members, found by their own names: feeds are often
// zipped with their folder.
GtfsFiles zipFeed(const QString& path, qint64 mostBytes) {
    GtfsFiles feed;
    const int fd = openRegularFile(path, true);  // the archive the user named, wherever it is
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        feed.error =
            fd < 0 && errno == EINVAL
                ? QStringLiteral("%1: neither a feed's folder nor its zip archive").arg(path)
                : notRegularText(path, errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return feed;
    }
    const std::shared_ptr<int> shared = sharedDescriptor(fd);
    const auto archive = std::make_shared<ZipArchive>(
        [shared](qint64 at, char* buffer, qint64 size) {
            for (qint64 got = 0; got < size;) {
                const ssize_t n = ::pread(*shared, buffer + got, size_t(size - got), at + got);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    return false;
                }
                got += n;
            }
            return true;
        },
        qint64(st.st_size));
    if (!archive->ok()) {
        feed.error = path + QStringLiteral(": ") + archive->error();
        return feed;
    }
    QHash<QString, ZipMember> members;
    qint64 size = 0;
    for (const ZipMember& m : archive->members()) {
        const QString name = m.name.section(u'/', -1);
        if (name.endsWith(QLatin1String(".txt")) && !members.contains(name)) {
            members.insert(name, m);
            feed.names.append(name);
            size += m.unpacked;
        }
    }
    if (size > mostBytes) {
        feed.error = QStringLiteral("%1: the archive unpacks to more than can be read").arg(path);
        return feed;
    }
    const auto total = std::make_shared<qint64>(0);
    feed.open = [archive, members, total, mostBytes, path](const QString& name) {
        return counted(archive->open(members.value(name)), total, mostBytes, path);
    };
    return feed;
}

}  // namespace

GtfsFiles readGtfsFiles(const QString& path, qint64 mostBytes) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return folderFeed(path, mostBytes);
    }
    return zipFeed(path, mostBytes);
}

}  // namespace navello
