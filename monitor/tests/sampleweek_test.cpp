// The bundled sample under the position rules, minute by minute over a week: every ship
// always has a previous and a next point, never runs backwards, and lies at its ports
// while its timetable keeps it there.
#include "monitor/core/shiptrack.h"
#include "tests/reference/literalpass.h"

#include "routedata/routefile.h"
#include "state/messagetable.h"

#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(SampleWeek, EveryShipAlwaysSailsForwardAndCallsOnTime) {
    QTemporaryDir scratch;
    RouteData d;
    const QString path = QStringLiteral(NAVELLO_TEST_DATA_DIR "/../sample/SETOUCHI.nvd");
    ASSERT_TRUE(openRouteFile(path, d, SideFiles::ReadOnly).ok());
    const MessageTable messages;
    const auto lookup = indexedLookup(d);

    // A week inside one month: the MOD cycles restart with every month.
    const Instant start = makeInstant(QDate(2027, 3, 8));
    QVector<ShipTrack> previous;
    int atPortMinutes = 0;
    for (Instant t = start; t < start + 7 * kSecondsPerDay; t += 60) {
        const QVector<ShipTrack> tracks = ComputeShipTracks(d, *lookup, messages, t);
        for (int i = 1; i <= d.MAX_SHIP; ++i) {
            const ShipTrack& s = tracks[i];
            const std::string where =
                d.ship[i].name.toStdString() + " at " + dateTimeText(t).toStdString();
            ASSERT_TRUE(s.skipped.isEmpty()) << where;
            ASSERT_FALSE(s.PastRoute.isEmpty()) << where;
            ASSERT_FALSE(s.NextRoute.isEmpty()) << where;
            ASSERT_LE(s.Pastdaytime, t) << where;
            ASSERT_GT(s.Nextdaytime, t) << where;

            // Forward: the point passed last is never an earlier one, and the
            // ship moves on without a jump.
            if (!previous.isEmpty()) {
                const ShipTrack& p = previous[i];
                ASSERT_GE(s.Pastdaytime, p.Pastdaytime) << where;
                ASSERT_GE(s.Nextdaytime, p.Nextdaytime) << where;
                const double step = std::hypot(s.ShipX - p.ShipX, s.ShipY - p.ShipY);
                ASSERT_LT(step, 300) << where << " jumped " << step << " twips";
            }

            // In port between a call's arrival and its departure.
            for (const QString& route : s.ScheduleRoutes) {
                const RoutePoint& r = d.routePoint[route.toInt()];
                if (r.routeCode != QLatin1String("IO") && r.routeCode != QLatin1String("IAO")) {
                    continue;
                }
                const Instant arrival =
                    s.BaseDayTime + *routeTimeOffset(r.arrivalDay, r.arrivalTime);
                const Instant departure =
                    s.BaseDayTime + *routeTimeOffset(r.departureDay, r.departureTime);
                if (arrival <= t && t <= departure) {
                    const Port* port = nullptr;
                    for (int n = 1; n <= d.MAX_PORT; ++n) {
                        if (d.port[n].code == r.pointCode) {
                            port = &d.port[n];
                        }
                    }
                    ASSERT_NE(port, nullptr);
                    EXPECT_DOUBLE_EQ(s.ShipX, port->x.toDouble()) << where;
                    EXPECT_DOUBLE_EQ(s.ShipY, port->y.toDouble()) << where;
                    ++atPortMinutes;
                }
            }
        }
        // At any minute at least two ships are under way between two points.
        int underWay = 0;
        for (int i = 1; i <= d.MAX_SHIP; ++i) {
            underWay += tracks[i].Pastlocname != tracks[i].NextLocname ? 1 : 0;
        }
        ASSERT_GE(underWay, 2) << dateTimeText(t).toStdString();
        previous = tracks;
    }
    EXPECT_GT(atPortMinutes, 7 * 24 * 60);  // the port calls were really looked at
}

}  // namespace
}  // namespace navello
