// Chart placement rules: label designs and sizes, seaway lines, the click reference.
#include "monitor/core/chartlayout.h"

#include "tests/support/routebuilder.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

using testing::RouteBuilder;

// With a gap of 50, R starts at 1000 + 50, L at 1000 - 600 - 50 = 350 and a leading M at 1000 -
// 300 = 700; tops are 1710 above the point, 2050 below it and 2000 - 120 = 1880 centred. Case
// matters: "mdn" places nothing.
TEST(ChartLayout, LabelDesigns) {
    const QSize label(600, 240);
    struct Case {
        const char* design;
        std::optional<QPoint> at;
    } cases[] = {{"RUP", QPoint(1050, 1710)}, {"RDN", QPoint(1050, 2050)},
                 {"RMD", QPoint(1050, 1880)}, {"LUP", QPoint(350, 1710)},
                 {"LDN", QPoint(350, 2050)},  {"LMD", QPoint(350, 1880)},
                 {"MDU", QPoint(700, 1710)},  {"MDN", QPoint(700, 2050)},
                 {"mdn", std::nullopt},       {"", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(placeLabel(QString::fromLatin1(c.design), 1000, 2000, label), c.at) << c.design;
    }
    // Four characters stacked at 280 each give 1120; the width is that of one.
    EXPECT_EQ(verticalLabelSize(QStringLiteral("明石海峡")), QSize(280, 1120));
}

// X1 is both a port and a location, so the first line's start shows which table wins; P2 is only a
// port and is still found.
TEST(ChartLayout, SeawayLinesTakeLocationsFirstAndTheRouteColour) {
    RouteBuilder b;
    b.port(QStringLiteral("X1"), QStringLiteral("港"), 100, 200, 0, 0)
        .location(QStringLiteral("X1"), QStringLiteral("地点"), 300, 400, 0, 0)
        .port(QStringLiteral("P2"), QStringLiteral("港2"), 500, 600, 0, 0);
    // Entry 0 is unused, as the route tables count from 1; the returned list counts from 0, so
    // red[0] is SW1.
    b.d.seaway = {Seaway(),
                  {QStringLiteral("SW1"), QStringLiteral("W1"), QStringLiteral("X1"),
                   QStringLiteral("P2"), QStringLiteral("2")},
                  {QStringLiteral("SW2"), QStringLiteral("W2"), QStringLiteral("P2"),
                   QStringLiteral("NONE"), QStringLiteral("9")}};
    b.d.MAX_SEAWAY = 2;
    const RouteData d = b.build();
    const QVector<SeawayLine> red = seawayLines(d, QStringLiteral("RED"));
    ASSERT_EQ(red.size(), 2);
    EXPECT_EQ(red[0].from, QPointF(300, 400));
    EXPECT_EQ(red[0].to, QPointF(500, 600));
    EXPECT_EQ(red[0].style, 2);
    EXPECT_EQ(red[0].colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(red[1].to, QPointF(0, 0));  // unresolved end
    EXPECT_FALSE(red[1].style.has_value());
    const QVector<SeawayLine> clear = seawayLines(d, QStringLiteral("CLR"));
    EXPECT_EQ(clear[0].style, 0);
    EXPECT_FALSE(clear[0].colour.has_value());
}

// The route is built anew for each click, so a change to b.d or prefs counts from the next click.
class ClickReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // P1 and L1 are 60 apart, so one click can reach both with a reach of 100.
        b.port(QStringLiteral("P1"), QStringLiteral("神戸"), 1000, 1000, 135, 34)
            .port(QStringLiteral("P2"), QStringLiteral("端の港"), 9500, 7000, 136, 33)
            .location(QStringLiteral("L1"), QStringLiteral("明石"), 1060, 1000, 135, 34);
        b.d.SGL_Lang = QStringLiteral("JAPANESE");
        prefs.pointLagNum = 100;
    }
    ClickReference click(int x, int y, const QVector<QRect>& ships = {}) {
        const RouteData d = b.build();
        // Text measures 200 a character whatever the fonts, so a two-character name is 400 wide.
        return clickReference(
            d, prefs, QPoint(x, y), QSize(9600, 7200),
            [](const QString& text, bool) { return QSize(200 * int(text.size()), 240); }, ships);
    }
    RouteBuilder b;
    Preferences prefs;
};

// Frame and label follow the location's own point and not the click: 1060 + 50 = 1110, and 1000 -
// 240 / 2 = 880.
TEST_F(ClickReferenceTest, LocationInReachWinsOverPort) {
    const ClickReference r = click(1000, 1000);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.request, QStringLiteral("LocationLabel"));
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(r.text, QStringLiteral("明石"));
    EXPECT_TRUE(r.frameShown);
    EXPECT_EQ(r.frameCentre, QPoint(1060, 1000));
    // Right of the point, centred on it vertically.
    EXPECT_EQ(r.labelTopLeft, QPoint(1110, 880));

    const ClickReference portOnly = click(910, 1000);  // 150 from the location
    EXPECT_EQ(portOnly.request, QStringLiteral("PortLabel"));
    EXPECT_EQ(portOnly.text, QStringLiteral("神戸"));
}

// Each axis is compared by itself, so (900, 1100) counts though it is about 141 away in a straight
// line.
TEST_F(ClickReferenceTest, ToleranceIsInclusive) {
    EXPECT_TRUE(click(900, 1100).found);  // exactly 100 off the port in both axes
    EXPECT_FALSE(click(899, 1000).found);
    EXPECT_FALSE(click(5000, 5000).labelShown);
}

TEST_F(ClickReferenceTest, NearTheRightEdgeTheLabelGoesLeftAndBelow) {
    // At 3000 the bottom edge has no say, so the right edge alone moves the label.
    b.d.port[2].y = QStringLiteral("3000");
    const ClickReference r = click(9500, 3000);
    ASSERT_TRUE(r.found);
    // 600 wide: 9500 + 600 + 50 > 9600, so 50 before the edge, and below the point.
    EXPECT_EQ(r.labelTopLeft, QPoint(9600 - 600 - 50, 3050));
}

// Centred on the point the label would end at 7150 + 120 = 7270, past the 7200 of the chart.
TEST_F(ClickReferenceTest, NearTheBottomEdgeTheLabelGoesAbove) {
    b.d.port[2].x = QStringLiteral("5000");
    b.d.port[2].y = QStringLiteral("7150");
    const ClickReference r = click(5000, 7150);
    EXPECT_EQ(r.labelTopLeft, QPoint(5050, 7150 - 240 - 50));
    // Off both edges: left of the right edge, and still above the point.
    b.d.port[2].x = QStringLiteral("9500");
    EXPECT_EQ(click(9500, 7150).labelTopLeft, QPoint(8950, 7150 - 240 - 50));
}

// Without the frame the label keeps no gap and is not centred.
TEST_F(ClickReferenceTest, WithoutHighlightTheLabelStandsOnThePoint) {
    prefs.crClickPointBold = false;
    const ClickReference r = click(1000, 1000);
    EXPECT_FALSE(r.frameShown);
    EXPECT_EQ(r.labelTopLeft, QPoint(1060, 1000));
}

TEST_F(ClickReferenceTest, ShipMarkersAndSwitches) {
    // Both rectangles hold (4075, 4075); only the first holds (4010, 4010). Ship numbers count
    // from 1.
    const QVector<QRect> ships{QRect(4000, 4000, 100, 100), QRect(4050, 4050, 100, 100)};
    EXPECT_EQ(click(4075, 4075, ships).ship, 2);  // the last one wins
    EXPECT_EQ(click(4010, 4010, ships).ship, 1);
    // No point is near the ships, so with ship clicks off nothing is found there.
    prefs.shipLocClickRef = false;
    EXPECT_FALSE(click(4075, 4075, ships).found);
    prefs.crPointClickRef = false;
    EXPECT_FALSE(click(1000, 1000).found);
}

TEST_F(ClickReferenceTest, EnglishNamesAndNonNumericPointsAreSkipped) {
    b.d.SGL_Lang = QStringLiteral("ENGLISH");
    // A coordinate that is no number takes the location out, or it would win over the port.
    b.d.location[1].x = QStringLiteral("n/a");
    const ClickReference r = click(1000, 1000);
    EXPECT_EQ(r.request, QStringLiteral("PortLabel"));
    EXPECT_EQ(r.text, QStringLiteral("神戸 EN"));
    EXPECT_TRUE(r.english);
}

// A chart drawn without a picture holds every point with room to spare, and
// is never smaller than asked.
TEST(ChartLayout, AChartlessChartHoldsEveryPoint) {
    // The board 3600 wide: on the right it takes 3600 + 2 x 120 beside the points.
    const int beside = 600 + 3600 + 240;
    // The size is the farthest point plus 600, at least 9600 x 7200: a port at y 8580 needs 9180,
    // while 8670 + 600 = 9270 fits in 9600. Only RIGHT corners add the board, so 8543 becomes 8543
    // + 4440 = 12983. The width stops at 16 x 15360 = 245760.
    struct Case {
        const char* what;
        const char* corner;
        QPoint port, location, sight;
        QSize expected;
    } cases[] = {
        {"all inside", "LEFTUP", {8543, 1876}, {8670, 2091}, {100, 100}, {9600, 7200}},
        {"a port below", "LEFTDOWN", {8543, 8580}, {8670, 2091}, {100, 100}, {9600, 8580 + 600}},
        {"a location right", "LEFTUP", {100, 100}, {13470, 570}, {100, 100}, {13470 + 600, 7200}},
        {"a sight far out", "", {100, 100}, {100, 100}, {20000, 9000}, {20600, 9600}},
        {"the board beside",
         "RIGHTDOWN",
         {8543, 8580},
         {100, 100},
         {100, 100},
         {8543 + beside, 8580 + 600}},
        {"the board beside, up",
         "RIGHTUP",
         {100, 100},
         {7000, 100},
         {100, 100},
         {7000 + beside, 7200}},
        {"beyond any screen", "LEFTUP", {9000000, 100}, {100, 100}, {100, 100}, {16 * 15360, 7200}},
    };
    for (const Case& c : cases) {
        RouteData d;
        d.INFOBOADLOCATE = QString::fromLatin1(c.corner);
        // resizeTables follows the counts, since index 1 has to exist before it is filled.
        d.MAX_PORT = 1;
        d.MAX_LOCATE = 1;
        d.MAX_SIGHTSEEING = 1;
        d.resizeTables();
        d.port[1].x = QString::number(c.port.x());
        d.port[1].y = QString::number(c.port.y());
        d.location[1].x = QString::number(c.location.x());
        d.location[1].y = QString::number(c.location.y());
        d.sightseeingPoint[1].x = QString::number(c.sight.x());
        d.sightseeingPoint[1].y = QString::number(c.sight.y());
        EXPECT_EQ(chartlessSize(d, QSize(9600, 7200), QSize(3600, 4800)), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace navello
