// Point picking: which cells start it, x and y from the chart, longitude and latitude from the
// ports.
#include "editor/core/pointpicking.h"
#include "editor/core/saveas.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace navello {
namespace {

// Two ports: P1 at x 100 (130.00 E), y 900 (30.00 N); P2 at x 500 (140.00 E), y 100 (40.00 N).
RouteData twoPorts() {
    // The ports differ in both x and y, so each axis has a scale: 400 in x for 10 degrees is 40 a
    // degree, 800 in y is 80 a degree. y falls as latitude rises. The values are text, as the
    // route's records hold them.
    RouteData d = testing::smallRoute();
    d.port[1].x = QStringLiteral("100");
    d.port[1].longitude = QStringLiteral("130.00");
    d.port[1].y = QStringLiteral("900");
    d.port[1].latitude = QStringLiteral("30.00");
    d.port[2].x = QStringLiteral("500");
    d.port[2].longitude = QStringLiteral("140.00");
    d.port[2].y = QStringLiteral("100");
    d.port[2].latitude = QStringLiteral("40.00");
    return d;
}

// Every position picked in these tests lies within this size.
const QSize kChart(9600, 7200);

TEST(PointPicking, TheCellsThatPickAndTheModeTheySet) {
    struct Case {
        int table, column;
        const char* mode;  // nullptr: F3 does nothing
    };
    // Only the x and y cells start a pick. They are columns 3 and 4 for ports and locations, but 4
    // and 5 for sightseeing points, so column 3 there gives no mode, nor does a port's longitude
    // in column 5.
    const Case cases[] = {{1, 3, "GET>portm"}, {1, 4, "GET>portm"}, {1, 5, nullptr},
                          {2, 3, "GET>locm"},  {2, 4, "GET>locm"},  {5, 4, "GET>sight"},
                          {5, 5, "GET>sight"}, {5, 3, nullptr},     {0, 4, nullptr},
                          {4, 4, nullptr}};
    for (const Case& c : cases) {
        EditorState s;
        s.currentTable = c.table;
        s.currentColumn = c.column;
        const auto mode = pickModeFor(s);
        if (c.mode) {
            // The optional must hold a mode before it is dereferenced, so this check ends the test
            // on failure.
            ASSERT_TRUE(mode.has_value()) << c.table << "," << c.column;
            EXPECT_EQ(*mode, QString::fromLatin1(c.mode));
        } else {
            EXPECT_FALSE(mode.has_value()) << c.table << "," << c.column;
        }
    }
}

TEST(PointPicking, LongitudeAndLatitudeAreInterpolatedBetweenThePorts) {
    struct Case {
        QPointF at;
        const char *x, *y, *longitude, *latitude;
    };
    // At x 300, 130 + 200 / 40 gives 135.00. The third position lies beyond port 2, so the line is
    // extended past the ports: 130 + 600 / 40 is 145.00. It also shows that the rounded x and y
    // are used: y 51 gives 30 + 849 / 80, or 40.61, while 50.5 would give 40.62.
    const Case cases[] = {
        {{300, 500}, "300", "500", "135.00", "35.00"},
        {{100, 900}, "100", "900", "130.00", "30.00"},
        {{700.4, 50.5}, "700", "51", "145.00", "40.61"},
    };
    for (const Case& c : cases) {
        RouteData d = twoPorts();
        const PointPick pick = applyPointPick(QStringLiteral("GET>locm"), d, 1, c.at, kChart, true);
        ASSERT_TRUE(pick.changed);
        EXPECT_EQ(pick.table, 2);
        // The columns are those the pick rewrote: x, y, longitude, latitude. The extra parentheses
        // keep the macro from splitting the list at its commas.
        EXPECT_EQ(pick.columns, (QVector<int>{3, 4, 5, 6}));
        EXPECT_TRUE(pick.note.isEmpty());
        const Location& l = d.location[1];
        // Joining the four fields makes one comparison, so a failure prints them all together.
        EXPECT_EQ(l.x + QLatin1Char(',') + l.y + QLatin1Char(',') + l.longitude + QLatin1Char(',') +
                      l.latitude,
                  QString::fromLatin1(c.x) + QLatin1Char(',') + QString::fromLatin1(c.y) +
                      QLatin1Char(',') + QString::fromLatin1(c.longitude) + QLatin1Char(',') +
                      QString::fromLatin1(c.latitude));
    }
    // Sightseeing points take their columns 4 to 7.
    RouteData d = twoPorts();
    // This is exactly port 2's position, so the result must be port 2's own longitude and
    // latitude.
    const PointPick sight =
        applyPointPick(QStringLiteral("GET>sight"), d, 1, {500, 100}, kChart, true);
    EXPECT_EQ(sight.columns, (QVector<int>{4, 5, 6, 7}));
    EXPECT_EQ(d.sightseeingPoint[1].longitude, QStringLiteral("140.00"));
    EXPECT_EQ(d.sightseeingPoint[1].latitude, QStringLiteral("40.00"));
}

TEST(PointPicking, AutoEditOffPortsAndOtherModesTouchOnlyWhatTheyShould) {
    RouteData d = twoPorts();
    const Location before = d.location[1];
    // The last argument switches off the calculation of longitude and latitude; x and y are still
    // written, and only their columns are reported.
    PointPick pick = applyPointPick(QStringLiteral("GET>locm"), d, 1, {300, 500}, kChart, false);
    EXPECT_EQ(pick.columns, (QVector<int>{3, 4}));
    EXPECT_EQ(d.location[1].longitude, before.longitude);
    EXPECT_EQ(d.location[1].latitude, before.latitude);

    // A port is a reference: only its x and y change.
    pick = applyPointPick(QStringLiteral("GET>portm"), d, 2, {450, 150}, kChart, true);
    // Auto edit is on here, so it is the port mode that keeps longitude and latitude as they were.
    // Computing them from the ports would alter the very references later picks rely on.
    EXPECT_EQ(pick.columns, (QVector<int>{3, 4}));
    EXPECT_EQ(d.port[2].x + d.port[2].y, QStringLiteral("450150"));
    EXPECT_EQ(d.port[2].longitude, QStringLiteral("140.00"));

    // Nothing waits for a position, or the row is no record: nothing changes.
    const RouteData unchanged = d;
    EXPECT_FALSE(applyPointPick(QString(), d, 1, {1, 1}, kChart, true).changed);
    EXPECT_FALSE(applyPointPick(QStringLiteral("mappath"), d, 1, {1, 1}, kChart, true).changed);
    // The route has one location, so row 5 is no record even though the mode is valid.
    EXPECT_FALSE(applyPointPick(QStringLiteral("GET>locm"), d, 5, {1, 1}, kChart, true).changed);
    // Comparing the whole route catches a stray write to any table, not just to the locations.
    EXPECT_EQ(d, unchanged);
}

TEST(PointPicking, DegenerateReferencesLeaveLongitudeAndLatitudeAndSayWhy) {
    struct Case {
        const char* what;
        std::function<void(RouteData&)> edit;
    };
    // Each edit spoils one thing the interpolation needs. With one port there is no second
    // reference, although its record stays in the table; with equal x the span of 400 becomes 0. A
    // fault on one axis holds back both longitude and latitude, even where the other could still
    // be computed.
    const Case cases[] = {
        {"one port", [](RouteData& d) { d.MAX_PORT = 1; }},
        {"equal x", [](RouteData& d) { d.port[2].x = QStringLiteral("100"); }},
        {"equal latitude", [](RouteData& d) { d.port[2].latitude = QStringLiteral("30.00"); }},
        {"no numbers", [](RouteData& d) { d.port[1].longitude = QStringLiteral("東経"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteData d = twoPorts();
        c.edit(d);
        const Location before = d.location[1];
        const PointPick pick =
            applyPointPick(QStringLiteral("GET>locm"), d, 1, {300, 500}, kChart, true);
        // The pick still succeeds with its x and y; the note is the sign that the rest was left
        // out.
        EXPECT_TRUE(pick.changed);
        EXPECT_EQ(pick.columns, (QVector<int>{3, 4}));
        EXPECT_FALSE(pick.note.isEmpty());
        EXPECT_EQ(d.location[1].x, QStringLiteral("300"));
        EXPECT_EQ(d.location[1].longitude, before.longitude);
        EXPECT_EQ(d.location[1].latitude, before.latitude);
    }
}

TEST(SaveAs, NamesThatCannotBeSavedAndWhereTheSideFilesGo) {
    EXPECT_TRUE(saveAsNameProblem(QStringLiteral("SETO.nvd")).isEmpty());
    EXPECT_TRUE(saveAsNameProblem(QStringLiteral("a.nvd")).isEmpty());
    EXPECT_TRUE(saveAsNameProblem(QStringLiteral(".nvd")).contains(QStringLiteral("短すぎ")));
    // The extension is compared with its case, so .NVD is refused just like .txt.
    EXPECT_TRUE(saveAsNameProblem(QStringLiteral("SETO.NVD")).contains(QStringLiteral("拡張子")));
    EXPECT_TRUE(saveAsNameProblem(QStringLiteral("SETO.txt")).contains(QStringLiteral("拡張子")));
    // The name may carry a subfolder. The directory is then that of the resulting file, not the
    // one passed in; it keeps its trailing slash, and the base loses the extension.
    const SaveAsTarget t = saveAsTarget(QStringLiteral("/routes/"), QStringLiteral("sub/NEW.nvd"));
    EXPECT_EQ(t.path, QStringLiteral("/routes/sub/NEW.nvd"));
    EXPECT_EQ(t.dir, QStringLiteral("/routes/sub/"));
    EXPECT_EQ(t.base, QStringLiteral("NEW"));
}

}  // namespace
}  // namespace navello
