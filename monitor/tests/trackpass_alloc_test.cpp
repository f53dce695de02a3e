// The compiled pass allocates nothing once its records exist, tick after tick.
#include "monitor/core/trackpass.h"

#include "state/messagetable.h"
#include "tests/support/allocationcount.h"
#include "tests/support/routebuilder.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(TrackPass, ATickAllocatesNothingInTheSteadyState) {
    testing::RouteBuilder b;
    b.port(QStringLiteral("P1"), QStringLiteral("神戸"), 4200, 3150, 135.19, 34.68)
        .port(QStringLiteral("P2"), QStringLiteral("別府"), 300, 5100, 131.51, 33.29)
        .location(QStringLiteral("L1"), QStringLiteral("来島海峡"), 2100, 4400, 132.99, 34.12)
        .point(QStringLiteral("P1"), QStringLiteral("IAO"), QStringLiteral("0 17:30"),
               QStringLiteral("0 17:40"), QStringLiteral("0 18:30"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("0 23:30"))
        .point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("1 06:50"), QString(),
               QStringLiteral("1 07:20"));
    // Odd ships sail daily and even ones by MOD2_1, so both kinds of mode are run on each tick.
    for (int i = 1; i <= 20; ++i) {
        b.ship(QStringLiteral("船%1").arg(i))
            .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
                   QStringLiteral("23:59"),
                   i % 2 ? QStringLiteral("DAILY") : QStringLiteral("MOD2_1"),
                   QStringLiteral("1_2_3_"));
    }
    const RouteData d = b.build();
    const MessageTable messages;
    TrackPass pass(d, messages);
    QVector<ShipTrack> tracks;
    Instant t = makeInstant(QDate(2026, 6, 10), 17 * 3600);
    // Read before the first run, which is bound to allocate; a counter that did not work would
    // otherwise pass the zero check below.
    const std::size_t start = testing::allocationCount();
    pass.run(t, tracks);  // the records and this year's timetables are made here
    EXPECT_GT(testing::allocationCount(), start);  // the count does count
    int placed = 0;
    // Taken again after the first run, so its setup is left out of the count.
    const std::size_t before = testing::allocationCount();
    for (int tick = 0; tick < 3600; ++tick) {
        // 3600 ticks of 7 seconds are 7 hours, from 17:00 to midnight: the ticks cross the 18:30
        // departure and the 23:30 waypoint but stay in one year.
        t += 7;
        pass.run(t, tracks);
        placed += tracks[1].placed ? 1 : 0;
    }
    EXPECT_EQ(testing::allocationCount() - before, 0u);
    // Ship 1 was placed on every tick, so the zero above does not come from a pass with nothing to
    // do.
    EXPECT_EQ(placed, 3600);
}

}  // namespace
}  // namespace navello
