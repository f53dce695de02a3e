// The GTFS export of the sample: one trip a voyage on exactly the days the ships sail, times past
// midnight as GTFS writes them, and trip ids as the real-time feed names them.
#include "monitor/core/gtfsexport.h"

#include "routedata/routefile.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

RouteData sample() {
    RouteData d;
    EXPECT_TRUE(openRouteFile(QStringLiteral(NAVELLO_TEST_SAMPLE), d, SideFiles::ReadOnly).ok());
    return d;
}

QList<QByteArray> lines(const GtfsFeed& feed, const char* file) {
    return feed.files.value(QString::fromLatin1(file)).trimmed().split('\n');
}

TEST(GtfsExport, OneTripAVoyageOnTheDaysTheShipsSail) {
    GtfsOptions o;
    o.from = QDate(2027, 3, 8);  // a Monday
    o.to = QDate(2027, 3, 14);
    const GtfsFeed feed = exportGtfs(sample(), MessageTable(), o);
    ASSERT_TRUE(feed.ok()) << feed.problems.join(u' ').toStdString();
    const QByteArray trips = feed.files.value(QStringLiteral("trips.txt"));
    const auto tripsOf = [&](const char* ship) {
        int n = 0;
        for (const QByteArray& line : lines(feed, "trips.txt")) {
            n += line.split(',').value(2).startsWith(ship) ? 1 : 0;
        }
        return n;
    };
    const struct {
        const char* ship;
        int trips;
    } cases[] = {{"S5_", 7},   // daily
                 {"S6_", 1},   // Fridays
                 {"S1_", 4},   // even days of the month: 8, 10, 12, 14
                 {"S2_", 3}};  // odd days: 9, 11, 13
    for (const auto& c : cases) {
        EXPECT_EQ(tripsOf(c.ship), c.trips) << c.ship;
    }
    EXPECT_TRUE(trips.contains(",S6_S6D2_20270312,")) << trips.constData();
    // The shuttle leaves Onomichi at 8:00; the cruise ship reaches Beppu the next morning.
    const QByteArray times = feed.files.value(QStringLiteral("stop_times.txt"));
    EXPECT_TRUE(times.contains("S5_S5D2_20270310,00:00:00,08:00:00,P3,1\n"))
        << times.left(600).constData();
    EXPECT_TRUE(times.contains("S1_S1D2_20270310,30:50:00,42:30:00,P7,12\n"));
    EXPECT_EQ(lines(feed, "calendar_dates.txt").size(), 1 + 7);
    EXPECT_EQ(lines(feed, "stops.txt").size(), 1 + 7);
    EXPECT_TRUE(feed.files.value(QStringLiteral("routes.txt")).contains(",4\n"));  // ferry
    EXPECT_TRUE(feed.files.contains(QStringLiteral("navello_timing_points.txt")));
    EXPECT_TRUE(feed.files.value(QStringLiteral("agency.txt")).contains("Asia/Tokyo"));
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
