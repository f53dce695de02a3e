// The route check's warning of a line that lets nobody board.
#include "routedata/routecheck.h"

#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(RouteCheck, WarnsWhenNoPortTheTimetablesSailLetsPassengersBoard) {
    // The small route: RO1 IAO at Kobe, RO2 a waypoint, RO3 IO at Beppu, sailed as 1_2_3_.
    struct Case {
        const char* name;
        const char* routeCode1;  // RO1's route code
        const char* pointCode1;  // and its point
        const char* list;        // ship 1's route list
        const char* warnedAt;    // the key warned at, empty for no warning
    };
    const Case cases[] = {
        {"boarding at Kobe", "IAO", "P1", "1_2_3_", ""},
        {"every call IO", "IO", "P1", "1_2_3_", "RO1"},
        {"the boarding point not sailed", "IAO", "P1", "2_3_", "RO3"},
        {"IAO at a place that is no port", "IAO", "L1", "1_2_3_", "RO3"},
        {"IAO at a port the route does not have", "IAO", "P9", "1_2_3_", "RO3"},
        {"no port call sailed", "IO", "P1", "2_", ""},
        {"no timetable", "IO", "P1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteData d = testing::smallRoute();
        d.routePoint[1].routeCode = QString::fromLatin1(c.routeCode1);
        d.routePoint[1].pointCode = QString::fromLatin1(c.pointCode1);
        d.schedule[1][1].routeList = QString::fromLatin1(c.list);
        const QVector<RouteProblem> warnings = findBoardingWarnings(d);
        if (!*c.warnedAt) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].key, QString::fromLatin1(c.warnedAt));
        EXPECT_EQ(warnings[0].field, QStringLiteral("routeCode"));
        EXPECT_TRUE(warnings[0].text.startsWith(QString::fromLatin1(c.warnedAt) +
                                                QStringLiteral(": 注意: ")))
            << warnings[0].text.toStdString();
    }
    // A line's many ships share their lists: one warning, not one a ship.
    RouteData d = testing::smallRoute();
    d.routePoint[1].routeCode = QStringLiteral("IO");
    d.MAX_SCHD = {0, 1, 1};
    d.resizeTables();
    d.schedule[2][1] = d.schedule[1][1];
    d.schedule[2][1].routeList = QStringLiteral("3_2_1_");
    EXPECT_EQ(findBoardingWarnings(d).size(), 1);
}

}  // namespace
}  // namespace navello
