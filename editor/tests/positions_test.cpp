// Chart positions from latitude and longitude, on a chart whose projection is known exactly.
#include "editor/core/positions.h"

#include "tests/support/routebuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace navello {
namespace {

// The sample chart's projection: 2,550 twips a degree east, 3,075 a degree south from 35.1°N.
double twipsX(double lon) {
    return (lon - 130.6) * 2550;
}
double twipsY(double lat) {
    return (35.1 - lat) * 3075;
}

testing::RouteBuilder chart() {
    testing::RouteBuilder b;
    b.port(QStringLiteral("P1"), QStringLiteral("神戸"), int(std::lround(twipsX(135.19))),
           int(std::lround(twipsY(34.68))), 135.19, 34.68)
        .port(QStringLiteral("P2"), QStringLiteral("松山"), int(std::lround(twipsX(132.70))),
              int(std::lround(twipsY(33.86))), 132.70, 33.86)
        .location(QStringLiteral("L1"), QStringLiteral("備讃瀬戸"),
                  int(std::lround(twipsX(133.85))), int(std::lround(twipsY(34.40))), 133.85, 34.40);
    return b;
}

TEST(Positions, RowsWithoutAPositionArePlacedByTheKnownPoints) {
    RouteData d =
        chart().port(QStringLiteral("P3"), QStringLiteral("高松"), 0, 0, 134.05, 34.35).build();
    d.port[3].x.clear();
    d.port[3].y.clear();
    const PlacedRows r = placeFromDegrees(d, TableKind::Ports);
    ASSERT_EQ(r.placed, QVector<int>({3}));
    EXPECT_TRUE(r.notPlaced.isEmpty());
    EXPECT_NEAR(d.port[3].x.toDouble(), twipsX(134.05), 1.0);
    EXPECT_NEAR(d.port[3].y.toDouble(), twipsY(34.35), 1.0);
    // The other rows are left as they were.
    EXPECT_EQ(d.port[1].x, QString::number(std::lround(twipsX(135.19))));
}

// A chosen row is placed again, and its own wrong position is no reference.
TEST(Positions, AChosenRowIsPlacedWithoutItsOwnPositionCounting) {
    RouteData d =
        chart()
            .port(QStringLiteral("P3"), QStringLiteral("高松"), 99999, 99999, 134.05, 34.35)
            .build();
    const PlacedRows r = placeFromDegrees(d, TableKind::Ports, {3});
    ASSERT_EQ(r.placed, QVector<int>({3}));
    EXPECT_NEAR(d.port[3].x.toDouble(), twipsX(134.05), 1.0);
    EXPECT_NEAR(d.port[3].y.toDouble(), twipsY(34.35), 1.0);
}

TEST(Positions, RowsThatCannotBePlacedAreListedAndKept) {
    const struct {
        const char* name;
        bool oneReference;
        const char* latitude;
        const char* says;
    } cases[] = {
        {"degrees that are not numbers", false, "北緯34度", "経度と緯度が数値ではない"},
        {"a single reference", true, "34.35", "基準になる地点が足りない"},
    };
    for (const auto& c : cases) {
        testing::RouteBuilder b = chart();
        if (c.oneReference) {
            b.d.MAX_PORT = 1;
        }
        RouteData d = b.build();
        d.location[1].x = d.location[1].y = QString();
        d.location[1].latitude = QString::fromUtf8(c.latitude);
        const PlacedRows r = placeFromDegrees(d, TableKind::Locations, {1});
        EXPECT_TRUE(r.placed.isEmpty()) << c.name;
        ASSERT_EQ(r.notPlaced.size(), 1) << c.name;
        EXPECT_TRUE(r.notPlaced[0].startsWith(QStringLiteral("LO1（地点）「備讃瀬戸」: ")))
            << c.name;
        EXPECT_TRUE(r.notPlaced[0].contains(QString::fromUtf8(c.says))) << c.name;
        EXPECT_TRUE(d.location[1].x.isEmpty()) << c.name;
    }
}

}  // namespace
}  // namespace navello
