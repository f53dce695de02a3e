// Table sizing of the route data model.
#include "routedata/routedata.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(RouteData, StartsEmptyWithOnlyTheUnusedEntryZero) {
    const RouteData data;
    EXPECT_EQ(data.MAX_PORT + data.MAX_LOCATE + data.MAX_ROUTE + data.MAX_SEAWAY +
                  data.MAX_SIGHTSEEING + data.MAX_SHIP,
              0);
    EXPECT_EQ(data.port.size(), 1);
    EXPECT_EQ(data.ship.size(), 1);
    EXPECT_EQ(data.schedule.size(), 1);
    EXPECT_EQ(data.maxScheduleEntries(), 0);
    EXPECT_TRUE(data.fileText.isEmpty());
}

TEST(RouteData, ScheduleTableTakesTheLargestTimetableAsItsSecondBound) {
    RouteData data;
    data.MAX_SHIP = 3;
    data.MAX_SCHD = {0, 3, 0, 5};
    data.MAX_PORT = 2;
    data.resizeTables();
    EXPECT_EQ(data.ship.size(), 4);
    EXPECT_EQ(data.port.size(), 3);
    ASSERT_EQ(data.schedule.size(), 4);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(data.schedule[i].size(), 6) << i;
    }
    EXPECT_EQ(data.maxScheduleEntries(), 5);
}

TEST(RouteData, ShrinkingClearsEntriesBeyondAShipsCount) {
    RouteData data;
    data.MAX_SHIP = 2;
    data.MAX_SCHD = {0, 2, 2};
    data.resizeTables();
    data.schedule[1][2].key = QStringLiteral("S1D2");
    data.schedule[2][2].key = QStringLiteral("S2D2");
    data.MAX_SCHD = {0, 1, 2};
    data.resizeTables();
    EXPECT_TRUE(data.schedule[1][2].key.isEmpty());
    EXPECT_EQ(data.schedule[2][2].key, QStringLiteral("S2D2"));
}

}  // namespace
}  // namespace navello

namespace navello {
namespace {

TEST(RouteList, EachRouteNumberEndsWithAnUnderscore) {
    struct Case {
        const char* list;
        QStringList routes;
    } cases[] = {
        {"12_13_14", {QStringLiteral("12"), QStringLiteral("13")}},
        {"12_13_14_", {QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")}},
        {"", {}},
        {"7_", {QStringLiteral("7")}},
        {"_", {}},  // a "_" in the first position is not counted
        {"1__2_", {QStringLiteral("1"), QString(), QStringLiteral("2")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitRouteList(QString::fromLatin1(c.list)), c.routes) << c.list;
    }
}

}  // namespace
}  // namespace navello
