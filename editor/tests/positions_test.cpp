// Chart positions from latitude and longitude, on a chart whose projection is known exactly.
#include "editor/core/positions.h"

#include "tests/support/routebuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// A chart drawn for the line itself, around Takamatsu: 25,200 twips a degree
// east from 133.85°E, 30,570 a degree south from 34.55°N.
int localX(double lon) {
    return int(std::lround((lon - 133.85) * 25200));
}
int localY(double lat) {
    return int(std::lround((34.55 - lat) * 30570));
}

// A port or location: where the chart puts it, or stale x and y.
struct Point {
    bool isPort;
    const char* name;
    double lon, lat;
    int x = -1, y = -1;  // -1: from the degrees on the line's chart
};

// The new-route template's points, their x and y on another chart.
constexpr Point kTemplateA{true, "Ａ港", 133.95, 34.49, 8543, 1876};
constexpr Point kTemplateB{true, "Ｂ港", 134.05, 34.35, 8798, 2306};
constexpr Point kTemplateL1{false, "中間点", 134.00, 34.42, 8670, 2091};
constexpr Point kTakamatsu{true, "高松", 134.05, 34.35};
constexpr Point kUno{true, "宇野", 133.95, 34.49};
constexpr Point kTonosho{true, "土庄", 134.18, 34.48};
constexpr Point kNaoshima{true, "直島", 133.97, 34.46};

// A set of references that agree or disagree, and what the fit makes of them.
struct FitCase {
    const char* name;
    std::vector<Point> references;
    QStringList leftOut;  // empty with placed false: refused
    bool placed;
    int used;
    const char* problemNames;  // a text the refusal names
};

// The ways a new route's template leaves its references.
std::vector<FitCase> fitCases() {
    return {
        {"all agree", {kTakamatsu, kUno, kTonosho}, {}, true, 3, ""},
        {"a port still at the template's place",
         {kTakamatsu, kUno, kTonosho, {true, "直島", 133.97, 34.46, 8798, 2306}},
         {QStringLiteral("PO4")},
         true,
         3,
         ""},
        {"the template's location after the ports were fixed",
         {kTakamatsu, kUno, kTonosho, kNaoshima, kTemplateL1},
         {QStringLiteral("LO1")},
         true,
         4,
         ""},
        {"the template's points left behind",
         {kTemplateA, kTemplateB, kTakamatsu, kUno, kTonosho, kNaoshima, kTemplateL1},
         {QStringLiteral("PO1"), QStringLiteral("PO2"), QStringLiteral("LO1")},
         true,
         4,
         ""},
        {"two references alone", {kTakamatsu, kTonosho}, {}, true, 2, ""},
        {"the template's x and y under the newcomer's ports",
         {{true, "高松", 134.05, 34.35, 8543, 1876},
          {true, "直島", 133.97, 34.46, 8798, 2306},
          kTemplateL1},
         {},
         false,
         0,
         "PO1（港）「高松」、PO2（港）「直島」、LO1（地点）「中間点」"},
        {"two agree and one does not", {kTakamatsu, kTonosho, kTemplateL1}, {}, false, 0, "LO1"},
        {"two references with east on the left",
         {{true, "高松", 134.05, 34.35, localX(134.18), localY(34.35)},
          {true, "土庄", 134.18, 34.48, localX(134.05), localY(34.48)}},
         {},
         false,
         0,
         "東が右"},
        {"two groups as large as each other",
         {kTemplateA, kTemplateB, kTakamatsu, kUno, kTonosho, kTemplateL1},
         {},
         false,
         0,
         "二組"},
    };
}

// The row placed: Teshima, a location, last in its table.
constexpr double kTeshimaLon = 134.06, kTeshimaLat = 34.49;

// The case's references, and Teshima after them without x and y.
RouteData routeWithReferences(const FitCase& c) {
    testing::RouteBuilder b;
    for (const Point& p : c.references) {
        const QString name = QString::fromUtf8(p.name);
        const int x = p.x < 0 ? localX(p.lon) : p.x;
        const int y = p.y < 0 ? localY(p.lat) : p.y;
        if (p.isPort) {
            b.port(QStringLiteral("P%1").arg(b.d.MAX_PORT + 1), name, x, y, p.lon, p.lat);
        } else {
            b.location(QStringLiteral("L%1").arg(b.d.MAX_LOCATE + 1), name, x, y, p.lon, p.lat);
        }
    }
    b.location(QStringLiteral("L9"), QStringLiteral("豊島"), 0, 0, kTeshimaLon, kTeshimaLat);
    RouteData d = b.build();
    d.location[d.MAX_LOCATE].x.clear();
    d.location[d.MAX_LOCATE].y.clear();
    return d;
}

// Placed through the references that agree, the report naming them and the ones left out.
void expectPlaced(const FitCase& c, const PlacedRows& r, const RouteData& d) {
    const int row = d.MAX_LOCATE;
    ASSERT_EQ(r.placed, QVector<int>({row})) << c.name;
    EXPECT_TRUE(r.notPlaced.isEmpty()) << c.name;
    EXPECT_TRUE(r.fitProblem.isEmpty()) << c.name;
    EXPECT_NEAR(d.location[row].x.toDouble(), localX(kTeshimaLon), 20) << c.name;
    EXPECT_NEAR(d.location[row].y.toDouble(), localY(kTeshimaLat), 20) << c.name;
    EXPECT_EQ(r.checked, c.used > 2) << c.name;
    EXPECT_LT(r.largestResidual, 60) << c.name;
    const QString report = placementReport(r);
    EXPECT_TRUE(report.contains(QStringLiteral("基準 %1行").arg(c.used)))
        << c.name << report.toStdString();
    for (const QString& key : c.leftOut) {
        EXPECT_TRUE(report.contains(key)) << c.name << report.toStdString();
    }
}

// Refused: nothing written, and the problem names the references.
void expectRefused(const FitCase& c, const PlacedRows& r, const RouteData& d,
                   const RouteData& before) {
    EXPECT_TRUE(r.placed.isEmpty()) << c.name;
    EXPECT_EQ(d, before) << c.name;
    ASSERT_EQ(r.notPlaced.size(), 1) << c.name;
    EXPECT_TRUE(r.notPlaced[0].contains(QStringLiteral("互いに合わない"))) << c.name;
    EXPECT_TRUE(r.fitProblem.contains(QString::fromUtf8(c.problemNames)))
        << c.name << r.fitProblem.toStdString();
    EXPECT_EQ(placementReport(r),
              QStringLiteral("緯度・経度から位置を計算できませんでした。何も変えていません。"))
        << c.name;
}

// The references disagree in the ways a new route's template leaves them:
// the largest group that agrees is used and the rest named, and when no
// group can be trusted nothing is written.
TEST(Positions, TheFitGoesThroughTheReferencesThatAgreeAndNamesTheOthers) {
    for (const FitCase& c : fitCases()) {
        RouteData d = routeWithReferences(c);
        const RouteData before = d;
        const PlacedRows r = placeFromDegrees(d, TableKind::Locations);
        EXPECT_EQ(r.leftOut, c.leftOut) << c.name;
        EXPECT_EQ(r.referencesUsed, c.used) << c.name;
        if (c.placed) {
            expectPlaced(c, r, d);
        } else {
            expectRefused(c, r, d, before);
        }
    }
}

// The status line names the residual in twips and pixels and the keys left out.
TEST(Positions, TheReportSaysHowGoodTheFitIs) {
    PlacedRows r;
    r.placed = {3, 4};
    r.referencesUsed = 5;
    r.largestResidual = 22.4;
    r.checked = true;
    r.leftOut = {QStringLiteral("PO1"), QStringLiteral("LO1")};
    EXPECT_EQ(placementReport(r),
              QStringLiteral("2行の位置を計算しました。基準 5行、最大のずれ 22ﾄｩｲｯﾌﾟ"
                             "（1.5ﾋﾟｸｾﾙ）。合わない基準を外しました: PO1, LO1"));
    r.leftOut.clear();
    r.referencesUsed = 2;
    r.checked = false;
    EXPECT_EQ(placementReport(r), QStringLiteral("2行の位置を計算しました。基準 2行（ほかに基準が"
                                                 "ないため、ずれは確かめていません）。"));
}

}  // namespace
}  // namespace navello
