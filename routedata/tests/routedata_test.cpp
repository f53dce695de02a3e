// Table sizing of the route data model.
#include "routedata/routedata.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// Every table has one element more than its count, so an empty route still has tables of size 1.
// Record n then sits at index n with no shifting.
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

TEST(RouteData, EachTimetableIsHeldAtItsOwnLength) {
    RouteData data;
    data.MAX_SHIP = 3;
    // Indexed by ship number like the tables, so the leading 0 belongs to no ship. Ship 2 has no
    // entries and still gets a timetable of size 1; ship 3 with 5 entries gets size 6.
    data.MAX_SCHD = {0, 3, 0, 5};
    data.MAX_PORT = 2;
    data.resizeTables();
    EXPECT_EQ(data.ship.size(), 4);
    EXPECT_EQ(data.port.size(), 3);
    ASSERT_EQ(data.schedule.size(), 4);
    const qsizetype lengths[] = {1, 4, 1, 6};
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(data.schedule[i].size(), lengths[i]) << i;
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
    // Ship 1 goes from 2 entries to 1, so its timetable shrinks from size 3 to 2. Ship 2's count
    // is unchanged and its stored keys have to survive the second resize.
    data.MAX_SCHD = {0, 1, 2};
    data.resizeTables();
    EXPECT_EQ(data.schedule[1].size(), 2);  // the entry beyond ship 1's count is gone
    EXPECT_EQ(data.schedule[2][2].key, QStringLiteral("S2D2"));
}

}  // namespace
}  // namespace navello

namespace navello {
namespace {

TEST(RouteList, EachRouteNumberEndsWithAnUnderscore) {
    // The underscore closes a number rather than separating two, so "12_13_14" yields 12 and 13
    // and drops the unclosed 14.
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

TEST(RouteData, RouteNumbersAndDayOffsets) {
    // The 3 passed to routeNumber is the highest number it accepts, so 4, 0 and -1 give nothing
    // there while dayOffset takes them all. Blanks around a number are allowed; "2.0" is not.
    const struct {
        const char* text;
        std::optional<int> route;
        std::optional<qint64> days;
    } cases[] = {{"1", 1, 1},
                 {"3", 3, 3},
                 {"4", std::nullopt, 4},
                 {"0", std::nullopt, 0},
                 {"-1", std::nullopt, -1},
                 {" 2 ", 2, 2},
                 {"2.0", std::nullopt, std::nullopt},
                 {"", std::nullopt, std::nullopt},
                 {"RO2", std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(routeNumber(QString::fromLatin1(c.text), 3), c.route) << c.text;
        EXPECT_EQ(dayOffset(QString::fromLatin1(c.text)), c.days) << c.text;
    }
}

TEST(RouteData, CodesFindLocationsBeforePortsAndTheFirstOfEqualCodes) {
    RouteData d;
    d.MAX_PORT = 2;
    d.MAX_LOCATE = 1;
    d.resizeTables();
    d.port[1].code = QStringLiteral("P1");
    d.port[2].code = QStringLiteral("X");
    // The same code as port 2, so the lookups below show which table wins.
    d.location[1].code = QStringLiteral("X");
    EXPECT_EQ(findPort(d, QStringLiteral("P1")), 1);
    EXPECT_EQ(findPort(d, QStringLiteral("X")), 2);
    // Index 0 means not found, which is unambiguous because entry 0 holds no record.
    EXPECT_EQ(findLocation(d, QStringLiteral("P1")), 0);
    // Compares addresses: the result points into the route's own table, not at a copy.
    EXPECT_EQ(findChartPoint(d, QStringLiteral("X")), &d.location[1]);
    EXPECT_EQ(findChartPoint(d, QStringLiteral("P1")), &d.port[1]);
    EXPECT_EQ(findChartPoint(d, QStringLiteral("L9")), nullptr);
}

}  // namespace
}  // namespace navello
