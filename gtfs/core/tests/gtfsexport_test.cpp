// The GTFS export of the sample: one trip a voyage on exactly the days the ships sail, times past
// midnight as GTFS writes them, and trip ids as the real-time feed names them.
#include "gtfs/core/gtfsexport.h"

#include "base/csv.h"
#include "gtfs/core/gtfsschema.h"
#include "routedata/routefile.h"
#include "tests/support/openedroute.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

RouteData sample() {
    return testing::openedRoute(QStringLiteral(NAVELLO_TEST_SAMPLE));
}

QList<QByteArray> lines(const GtfsFeed& feed, const char* file) {
    return feed.files.value(QString::fromLatin1(file)).trimmed().split('\n');
}

// The records of a CSV text as GTFS readers take them: quoted fields may hold
// commas, doubled quotes and line breaks.
QVector<QStringList> records(const QByteArray& text) {
    QVector<QStringList> rows{{}};
    QString field;
    bool quoted = false;
    const QString s = QString::fromUtf8(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == u'"' && i + 1 < s.size() && s[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',' || c == u'\n') {
            rows.back().append(field);
            field.clear();
            if (c == u'\n') {
                rows.append(QStringList());
            }
        } else {
            field += c;
        }
    }
    if (rows.back().isEmpty()) {
        rows.removeLast();
    }
    return rows;
}

// Every file the export writes is one of the schema's, headed by its written
// columns in their order, and every row has a field for each of them, with
// texts that hold commas, quotes and line breaks among them.
TEST(GtfsExport, EveryFileHasItsColumnsAsItsHeaderAndEveryRowAFieldEach) {
    RouteData d = sample();
    d.port[1].name = QStringLiteral("神戸,\"三宮\"\n港");
    d.port[1].englishName = QStringLiteral("Kobe, \"Sannomiya\"");
    d.ship[6].name = QStringLiteral("ナベロ,セレナーデ");
    GtfsOptions o;
    o.from = QDate(2027, 3, 8);
    o.to = QDate(2027, 3, 14);
    const GtfsFeed feed = exportGtfs(d, MessageTable(), o);
    ASSERT_TRUE(feed.ok()) << feed.problems.join(u' ').toStdString();
    QStringList written;
    for (const gtfs::File* f : gtfs::kFiles) {
        const QString name = QString::fromLatin1(f->name);
        QStringList header;
        for (const gtfs::Column* c : f->columns) {
            if (c->written()) {
                header.append(QString::fromLatin1(c->name));
            }
        }
        if (header.isEmpty()) {
            EXPECT_FALSE(feed.files.contains(name)) << f->name;
            continue;
        }
        written.append(name);
        const QVector<QStringList> rows = records(feed.files.value(name));
        ASSERT_GE(rows.size(), 2) << f->name;  // a row at least besides the header
        EXPECT_EQ(rows[0], header) << f->name;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].size(), header.size())
                << f->name << " row " << i << ": " << rows[i].join(u'|').toStdString();
        }
    }
    written.sort();
    EXPECT_EQ(feed.files.keys(), written);
    // The quoted texts come back whole.
    EXPECT_TRUE(records(feed.files.value(QStringLiteral("stops.txt")))
                    .contains(QStringList({"P1", "神戸,\"三宮\"\n港", "34.68", "135.19"})));
}

TEST(GtfsExport, OneTripAnEntryOnTheDaysTheShipsSail) {
    GtfsOptions o;
    o.from = QDate(2027, 3, 8);  // a Monday
    o.to = QDate(2027, 3, 14);
    const GtfsFeed feed = exportGtfs(sample(), MessageTable(), o);
    ASSERT_TRUE(feed.ok()) << feed.problems.join(u' ').toStdString();
    const QByteArray trips = feed.files.value(QStringLiteral("trips.txt"));
    EXPECT_EQ(lines(feed, "trips.txt").size(), 1 + 6);  // the 2027 entry of each ship
    EXPECT_TRUE(trips.contains(",S6_S6D2,S6_S6D2,神戸,ナベロ・セレナーデ,S6,S6_S6D2,0\n"))
        << trips.constData();

    // The calendar says the weekdays of the validity period, the exceptions
    // the days the weekdays get wrong: every-n-th-day cycles are all exceptions.
    const QByteArray calendar = feed.files.value(QStringLiteral("calendar.txt"));
    EXPECT_TRUE(calendar.contains("S5_S5D2,1,1,1,1,1,1,1,20270308,20270314\n"));
    EXPECT_TRUE(calendar.contains("S6_S6D2,0,0,0,0,1,0,0,20270308,20270314\n"));
    EXPECT_TRUE(calendar.contains("S1_S1D2,0,0,0,0,0,0,0,20270308,20270314\n"));
    QStringList added;
    for (const QByteArray& line : lines(feed, "calendar_dates.txt").mid(1)) {
        added.append(QString::fromUtf8(line));
    }
    EXPECT_EQ(added, QStringList({"S1_S1D2,20270308,1", "S1_S1D2,20270310,1", "S1_S1D2,20270312,1",
                                  "S1_S1D2,20270314,1", "S2_S2D2,20270309,1", "S2_S2D2,20270311,1",
                                  "S2_S2D2,20270313,1", "S3_S3D2,20270308,1", "S3_S3D2,20270310,1",
                                  "S3_S3D2,20270312,1", "S3_S3D2,20270314,1", "S4_S4D2,20270309,1",
                                  "S4_S4D2,20270311,1", "S4_S4D2,20270313,1"}));

    // The shuttle leaves Onomichi at 8:00 taking passengers on and none off:
    // the trip starts at the departure, not with the night moored there.
    // The overnight ship's voyage starts and ends at sea, so passengers board
    // at Beppu, its last call, and ride on into the next trip; the cruise's
    // ports of call take none on.
    const QByteArray times = feed.files.value(QStringLiteral("stop_times.txt"));
    EXPECT_TRUE(times.contains("S5_S5D2,08:00:00,08:00:00,P3,1,0,1,1\n"))
        << times.left(600).constData();
    EXPECT_TRUE(times.contains("S1_S1D2,06:50:00,18:30:00,P1,4,0,0,1\n"));
    EXPECT_TRUE(times.contains("S1_S1D2,30:50:00,42:30:00,P7,12,0,0,1\n"));
    EXPECT_TRUE(times.contains("S6_S6D2,21:30:00,22:00:00,P2,4,1,0,1\n"));
    EXPECT_TRUE(times.contains("S6_S6D2,81:00:00,81:00:00,P1,22,1,0,1\n"));
    EXPECT_EQ(lines(feed, "stops.txt").size(), 1 + 7);
    EXPECT_TRUE(feed.files.value(QStringLiteral("routes.txt")).contains(",4\n"));  // ferry
    const QByteArray timing = feed.files.value(QStringLiteral("navello_timing_points.txt"));
    EXPECT_TRUE(timing.contains("S1_S1D2,3,RO3,L1,AP,05:40:00,,,")) << timing.left(400).constData();
    EXPECT_TRUE(timing.contains(",明石海峡,34.62,135.00\n"));
    EXPECT_TRUE(feed.files.value(QStringLiteral("agency.txt")).contains("Asia/Tokyo"));
    // Every row has its header's fields (the sample's texts hold no commas).
    for (auto it = feed.files.cbegin(); it != feed.files.cend(); ++it) {
        const QList<QByteArray> rows = it.value().trimmed().split('\n');
        for (const QByteArray& r : rows) {
            EXPECT_EQ(r.count(','), rows.first().count(','))
                << it.key().toStdString() << ": " << r.constData();
        }
    }
}

// Names with a comma, quotes, or both: each such field is quoted, its quotes
// doubled, and the feed reader gets back the sample's rows, those names and all.
TEST(GtfsExport, NamesWithCommasAndQuotesAreQuotedAndReadBack) {
    GtfsOptions o;
    o.from = QDate(2027, 3, 8);
    o.to = QDate(2027, 3, 14);
    const GtfsFeed feed = exportGtfs(sample(), MessageTable(), o);
    ASSERT_TRUE(feed.ok()) << feed.problems.join(u' ').toStdString();
    RouteData named = sample();
    ASSERT_EQ(named.port[1].name + u' ' + named.port[1].englishName + u' ' + named.ship[6].name,
              QStringLiteral("神戸 Kobe ナベロ・セレナーデ"));
    const struct {
        QString was, is;
    } renamed[] = {{named.port[1].name, QStringLiteral("神戸,三宮")},
                   {named.port[1].englishName, QStringLiteral("Kobe \"Sannomiya\"")},
                   {named.ship[6].name, QStringLiteral("\"ナベロ\"・セレナーデ,Ⅱ")}};
    named.port[1].name = renamed[0].is;
    named.port[1].englishName = renamed[1].is;
    named.ship[6].name = renamed[2].is;
    const GtfsFeed quoted = exportGtfs(named, MessageTable(), o);
    const struct {
        const char *file, *bytes;
    } written[] = {
        {"stops.txt", "\nP1,\"神戸,三宮\",34.68,135.19\n"},
        {"trips.txt", ",S6_S6D2,\"神戸,三宮\",\"\"\"ナベロ\"\"・セレナーデ,Ⅱ\",S6,"},
        {"translations.txt", ",en,\"Kobe \"\"Sannomiya\"\"\",P1\n"},
    };
    for (const auto& w : written) {
        EXPECT_TRUE(quoted.files.value(QLatin1String(w.file)).contains(w.bytes))
            << w.file << ": " << quoted.files.value(QLatin1String(w.file)).constData();
    }
    for (auto it = feed.files.cbegin(); it != feed.files.cend(); ++it) {
        const QList<QByteArray> rows = it.value().trimmed().split('\n');
        const QList<QByteArray> header = rows.first().split(',');
        CsvReader reader(bytesSource(quoted.files.value(it.key())));
        for (const QByteArray& r : rows.mid(1)) {
            ASSERT_TRUE(reader.next()) << it.key().toStdString() << ": " << r.constData();
            const QList<QByteArray> fields = r.split(',');
            for (qsizetype f = 0; f < header.size(); ++f) {
                QString want = QString::fromUtf8(fields.value(f));
                // A route's name is made of its ports' (神戸～別府).
                for (const auto& n : renamed) {
                    want = it.key() == QLatin1String("routes.txt") ? want.replace(n.was, n.is)
                           : want == n.was                         ? n.is
                                                                   : want;
                }
                EXPECT_EQ(reader.field(reader.column(QString::fromUtf8(header[f]))), want)
                    << it.key().toStdString() << " line " << reader.line();
            }
        }
        EXPECT_FALSE(reader.next()) << it.key().toStdString();
        EXPECT_TRUE(reader.ok()) << it.key().toStdString();
    }
}

// Every call of every feed a consumer reads waits a day at most: a ship moored
// between voyages ends one trip at its arrival and starts the next at its
// departure, while a voyage that starts or ends at sea keeps its real times.
TEST(GtfsExport, NoCallWaitsMoreThanADay) {
    RouteData overnight = sample();
    for (int n = 1; n <= overnight.MAX_ROUTE; ++n) {
        RoutePoint& r = overnight.routePoint[n];
        if (r.pointCode == QLatin1String("L2")) {  // Harima-nada: the ship calls there
            r.routeCode = QStringLiteral("IO");
            r.departureDay = r.arrivalDay;
            r.departureTime = r.arrivalTime;
        }
    }
    // The shuttle's evening call at Onomichi, where its voyages end, takes
    // passengers on for the next morning's sailing.
    RouteData boardingAtTheEnd = sample();
    for (int k = 1; k <= boardingAtTheEnd.MAX_SCHD.value(5); ++k) {
        const QStringList points = splitRouteList(boardingAtTheEnd.schedule[5][k].routeList);
        ASSERT_FALSE(points.isEmpty());
        const auto last = routeNumber(points.last(), boardingAtTheEnd.MAX_ROUTE);
        ASSERT_TRUE(last);
        RoutePoint& r = boardingAtTheEnd.routePoint[*last];
        ASSERT_EQ(r.pointCode, QStringLiteral("P3"));
        ASSERT_NE(r.routeCode, QStringLiteral("AP"));  // a call, which the entries share
        r.routeCode = QStringLiteral("IAO");
        r.boardingDay = r.arrivalDay;
        r.boardingTime = QStringLiteral("23:30");
    }
    const struct {
        const char* name;
        RouteData route;
        QDate from, to;
    } cases[] = {{"the sample's year", sample(), QDate(2027, 1, 1), QDate(2027, 12, 31)},
                 {"across the validity periods", sample(), QDate(2027, 12, 1), QDate(2028, 1, 31)},
                 {"a call at sea", overnight, QDate(2027, 3, 8), QDate(2027, 3, 14)},
                 {"a voyage that ends at a boarding call", boardingAtTheEnd, QDate(2027, 3, 8),
                  QDate(2027, 3, 14)}};
    for (const auto& c : cases) {
        GtfsOptions o;
        o.from = c.from;
        o.to = c.to;
        const GtfsFeed feed = exportGtfs(c.route, MessageTable(), o);
        const QByteArray times = feed.files.value(QStringLiteral("stop_times.txt"));
        EXPECT_GT(times.count('\n'), 20) << c.name;
        EXPECT_EQ(callsConsumersRefuse(times), QStringList()) << c.name;
        EXPECT_FALSE(feed.notes.join(u'\n').contains(QStringLiteral("more than a day"))) << c.name;
        // Where a voyage starts in port (its first route point), it starts
        // with the departure and none alight; where it ends there (its last),
        // with the arrival and none board.
        QMap<QByteArray, int> lastPoint;
        for (const QByteArray& line :
             feed.files.value(QStringLiteral("navello_timing_points.txt")).split('\n').mid(1)) {
            const QList<QByteArray> f = line.split(',');
            lastPoint[f[0]] = std::max(lastPoint.value(f[0]), f.value(1).toInt());
        }
        int ends = 0;
        for (const QByteArray& line : times.trimmed().split('\n').mid(1)) {
            const QList<QByteArray> f = line.split(',');
            if (f[4] == "1" || f[4].toInt() == lastPoint.value(f[0])) {
                ++ends;
                EXPECT_EQ(f[1], f[2]) << c.name << ": " << line.constData();
                EXPECT_EQ(f[f[4] == "1" ? 6 : 5], "1") << c.name << ": " << line.constData();
            }
        }
        EXPECT_GE(ends, 4 * 2) << c.name;  // S3-S6 start and end in port
    }
    // The overnight ship calls at Kobe on its way from sea: a real wait.
    GtfsOptions o;
    o.from = o.to = QDate(2027, 3, 10);
    EXPECT_TRUE(exportGtfs(sample(), MessageTable(), o)
                    .files.value(QStringLiteral("stop_times.txt"))
                    .contains("S1_S1D2,06:50:00,18:30:00,P1,4,0,0,1\n"));
}

// What a consumer refuses: a wait over a day, a departure before its arrival,
// a time it cannot read.
TEST(GtfsExport, CallsConsumersRefuse) {
    const QByteArray times =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
        "T,08:00:00,08:00:00,P1,1\n"
        "T,81:00:00,105:00:00,P2,2\n"
        "T,81:00:00,105:00:01,P3,3\n"
        "T,10:00:00,09:59:59,P4,4\n"
        "T,10:00,10:30:00,P5,5\n";
    EXPECT_EQ(
        callsConsumersRefuse(times),
        QStringList({"T 3: 81:00:00-105:00:01", "T 4: 10:00:00-09:59:59", "T 5: 10:00-10:30:00"}));
}

// Outbound from a port to one later in the route's list of ports, back to an
// earlier one.
TEST(GtfsExport, TripsGoOutboundOrBack) {
    RouteData d = sample();
    GtfsOptions o;
    o.from = o.to = QDate(2027, 3, 12);
    EXPECT_TRUE(exportGtfs(d, MessageTable(), o)
                    .files.value(QStringLiteral("trips.txt"))
                    .contains(",S5_S5D2,尾道,しまじまⅢ,S5,S5_S5D2,0\n"));
    std::swap(d.port[3], d.port[4]);  // Imabari now listed before Onomichi
    EXPECT_TRUE(exportGtfs(d, MessageTable(), o)
                    .files.value(QStringLiteral("trips.txt"))
                    .contains(",S5_S5D2,尾道,しまじまⅢ,S5,S5_S5D2,1\n"));
}

// A timetable printer lists one route's stops in one order and its days in
// one table: each order of calls is a route named for its ports (the Friday
// cruise among them, not in the daily shuttle's table), and a line whose
// voyages all call alike stays the one route it was.
TEST(GtfsExport, ARouteForEachOrderOfCalls) {
    RouteData d = sample();
    GtfsOptions o;
    o.from = QDate(2027, 3, 8);
    o.to = QDate(2027, 3, 14);
    const auto routesOf = [&o](const RouteData& r) {
        const GtfsFeed feed = exportGtfs(r, MessageTable(), o);
        // Each route's trips and the stops they call at, in order.
        QMap<QString, QString> routeOf;
        for (const QByteArray& line : lines(feed, "trips.txt").mid(1)) {
            const QList<QByteArray> f = line.split(',');
            routeOf.insert(QString::fromUtf8(f[2]), QString::fromUtf8(f[0]));
        }
        QMap<QString, QStringList> calls;
        for (const QByteArray& line : lines(feed, "stop_times.txt").mid(1)) {
            const QList<QByteArray> f = line.split(',');
            calls[QString::fromUtf8(f[0])].append(QString::fromUtf8(f[3]));
        }
        QMap<QString, QSet<QString>> orders;
        for (auto it = calls.cbegin(); it != calls.cend(); ++it) {
            orders[routeOf.value(it.key())].insert(it.value().join(u' ') + u' ' + it.key());
        }
        return std::pair(lines(feed, "routes.txt").mid(1), orders);
    };
    const auto [routes, trips] = routesOf(d);
    EXPECT_EQ(routes,
              QList<QByteArray>({"SETOUCHI_1,CPI1,神戸～別府,瀬戸内ナベロ航路,4",
                                 "SETOUCHI_2,CPI1,高松～広島,瀬戸内ナベロ航路,4",
                                 "SETOUCHI_3,CPI1,尾道～今治,瀬戸内ナベロ航路,4",
                                 "SETOUCHI_4,CPI1,神戸～高松～広島～別府,瀬戸内ナベロ航路,4"}));
    const QMap<QString, QSet<QString>> want{
        {"SETOUCHI_1", {"P1 P7 S1_S1D2", "P1 P7 S2_S2D2"}},
        {"SETOUCHI_2", {"P2 P6 P2 S3_S3D2", "P2 P6 P2 S4_S4D2"}},
        {"SETOUCHI_3", {"P3 P4 P3 P4 P3 S5_S5D2"}},
        {"SETOUCHI_4", {"P1 P2 P6 P7 P1 S6_S6D2"}}};
    EXPECT_EQ(trips, want);

    d.MAX_SHIP = 2;  // the two ships to Beppu, which call alike
    const auto [one, itsTrips] = routesOf(d);
    EXPECT_EQ(one, QList<QByteArray>({"SETOUCHI,CPI1,ナベロ瀬戸内汽船,瀬戸内ナベロ航路,4"}));
    EXPECT_EQ(itsTrips.keys(), QStringList({"SETOUCHI"}));
}

// Unless told, the feed starts on the line's today and runs for a year, or
// to the last day of the timetables; a feed about to run out is said.
TEST(GtfsExport, TheDefaultPeriodStartsToday) {
    const RouteData d = sample();
    const struct {
        QDate today, from, to;
    } periods[] = {{QDate(2026, 12, 22), QDate(2026, 12, 22), QDate(2027, 12, 21)},
                   {QDate(2028, 2, 29), QDate(2028, 2, 29), QDate(2029, 2, 27)},
                   // the last timetable in force ends on 2029/12/31 at 00:00
                   {QDate(2029, 6, 1), QDate(2029, 6, 1), QDate(2029, 12, 30)},
                   {QDate(2030, 1, 1), QDate(2030, 1, 1), QDate(2030, 12, 31)}};
    for (const auto& p : periods) {
        const GtfsPeriod period = defaultGtfsPeriod(d, p.today);
        EXPECT_EQ(period.from, p.from) << p.today.toString().toStdString();
        EXPECT_EQ(period.to, p.to) << p.today.toString().toStdString();
    }
    EXPECT_FALSE(defaultGtfsPeriod(RouteData(), QDate(2026, 12, 22)).from.isValid());

    const QDate today(2026, 12, 22);
    EXPECT_EQ(feedEndWarning(QDate(2027, 12, 21), today), QString());
    EXPECT_EQ(feedEndWarning(today.addDays(30), today), QString());
    EXPECT_TRUE(feedEndWarning(today.addDays(29), today)
                    .startsWith(QStringLiteral("the feed ends on 2027/01/20, 29 days from today")));
    EXPECT_TRUE(feedEndWarning(QDate(2026, 12, 31), today).contains(QStringLiteral("9 days")));
    EXPECT_TRUE(feedEndWarning(today.addDays(-1), today)
                    .startsWith(QStringLiteral("the feed ended on 2026/12/21")));
    // The line's today: Tokyo is nine hours ahead of UTC, Honolulu ten behind.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(todayIn(QTimeZone("Asia/Tokyo")), now.addSecs(9 * 3600).date());
    EXPECT_EQ(todayIn(QTimeZone("Pacific/Honolulu")), now.addSecs(-10 * 3600).date());
}

// A week of the year on which the validity period ends: the calendar stops
// at the period's last day and a later entry takes over.
TEST(GtfsExport, TheCalendarEndsWithTheValidityPeriod) {
    GtfsOptions o;
    o.from = QDate(2027, 12, 27);
    o.to = QDate(2028, 1, 2);
    const GtfsFeed feed = exportGtfs(sample(), MessageTable(), o);
    const QByteArray calendar = feed.files.value(QStringLiteral("calendar.txt"));
    EXPECT_TRUE(calendar.contains("S5_S5D2,1,1,1,1,1,1,1,20271227,20271231\n"))
        << calendar.constData();
    EXPECT_TRUE(calendar.contains("S5_S5D3,1,1,1,1,1,1,1,20280101,20280102\n"));
}

// A location where the ship calls is a stop where passengers may alight; one
// without a position is said and left out.
TEST(GtfsExport, ALocationCalledAtIsAStop) {
    RouteData d = sample();
    RoutePoint& r = d.routePoint[2];  // Harima-nada, passed at 04:00 by the overnight ship
    ASSERT_EQ(r.pointCode, QStringLiteral("L2"));
    r.routeCode = QStringLiteral("IO");
    r.departureDay = r.arrivalDay;
    r.departureTime = r.arrivalTime;
    GtfsOptions o;
    o.from = o.to = QDate(2027, 3, 10);
    GtfsFeed feed = exportGtfs(d, MessageTable(), o);
    EXPECT_TRUE(
        feed.files.value(QStringLiteral("stops.txt")).contains("\nL2,播磨灘,34.45,134.50\n"));
    EXPECT_TRUE(feed.files.value(QStringLiteral("stop_times.txt"))
                    .contains("S1_S1D2,04:00:00,04:00:00,L2,2,1,0,1\n"));
    d.location[2].latitude.clear();
    feed = exportGtfs(d, MessageTable(), o);
    EXPECT_TRUE(feed.ok());
    EXPECT_FALSE(feed.files.value(QStringLiteral("stop_times.txt")).contains(",L2,"));
    EXPECT_TRUE(feed.notes.join(u'\n').contains(QStringLiteral("LO2: the ship calls at it")));
}

TEST(GtfsExport, APortWithoutAPositionStopsTheFeed) {
    RouteData d = sample();
    d.port[2].latitude.clear();
    GtfsOptions o;
    o.from = o.to = QDate(2027, 3, 10);
    const GtfsFeed feed = exportGtfs(d, MessageTable(), o);
    ASSERT_FALSE(feed.ok());
    EXPECT_TRUE(feed.problems.first().startsWith(QStringLiteral("PO2:")));
}

}  // namespace
}  // namespace navello
