// A script's runs of row operations, moved at once, end as the operations one by one.
#include "editor/core/editscript.h"
#include "editor/core/gridlayouts.h"
#include "editor/core/rowoperations.h"
#include "state/messagetable.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace navello {
namespace {

// The small route with 30 records in each numbered table, their codes of
// every form a route may hold: plain, leading zeros, signs, no number, bare
// letters, and one near the 64-bit limit.
RouteData routeOfOddCodes() {
    RouteData d = testing::smallRoute();
    const RouteData small = d;
    d.MAX_ROUTE = d.MAX_PORT = d.MAX_LOCATE = d.MAX_SEAWAY = d.MAX_SIGHTSEEING = 30;
    d.resizeTables();
    static const char* const codes[] = {"7", "09", "+3", "-1", "abc", "", "0", "99", "12a"};
    for (int n = 1; n <= 30; ++n) {
        const QString number = QString::fromLatin1(codes[n % 9]);
        d.routePoint[n] = small.routePoint[(n - 1) % small.MAX_ROUTE + 1];
        d.port[n] = small.port[(n - 1) % small.MAX_PORT + 1];
        d.port[n].code = QStringLiteral("P") + number;
        d.location[n].code = QStringLiteral("L") + number;
        d.location[n].name = QStringLiteral("地点%1").arg(n);
        d.seaway[n].code = QStringLiteral("W") + number;
        d.seaway[n].lineStyle = QString::number(n % 5);
        d.sightseeingPoint[n].code = QStringLiteral("G") + number;
        d.sightseeingPoint[n].name = QStringLiteral("名所%1").arg(n);
    }
    // Ship 1 sails points all over the table: deletes around them renumber the list.
    d.schedule[1][1].routeList = QStringLiteral("3_8_013_21_29_40_x_");
    rewriteKeys(d);
    return d;
}

TEST(RowRun, RandomRunsEndAsTheOperationsOneByOne) {
    const MessageTable m;
    const char* const tables[] = {"route", "ports", "locations", "seaways", "sightseeing"};
    for (int t = 0; t < 5; ++t) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(tables[t]) + " seed " + std::to_string(seed));
            RouteData start = routeOfOddCodes();
            if (seed == 6) {
                // Past the limit the run is not held: the same answers the slow way.
                start.port[3].code = QStringLiteral("P9223372036854775806");
            }
            std::mt19937 random(seed);
            QString script = QStringLiteral("show %1\n").arg(QString::fromLatin1(tables[t]));
            RouteData one = start;
            EditorState s;
            refreshPointNames(s, one);
            chooseTable(s, one, t == 4 ? int(TableKind::Sightseeing) : t);
            int stoppedAt = 0;
            for (int i = 0; i < 400 && !stoppedAt; ++i) {
                // Deletes a little rarer than inserts; late in the run a delete of
                // a row that is no record stops it there.
                const int kind = i == 350 ? 3 : int(random() % 7);
                const int count = t == 0   ? one.MAX_ROUTE
                                  : t == 1 ? one.MAX_PORT
                                  : t == 2 ? one.MAX_LOCATE
                                  : t == 3 ? one.MAX_SEAWAY
                                           : one.MAX_SIGHTSEEING;
                const int row = i == 350
                                    ? count + 5
                                    : 1 + int(random() % unsigned(kind < 3 ? count + 1 : count));
                RowResult r;
                s.currentRow = row;
                // A route point the list sails is not deleted; that refusal
                // has its own test, here the run goes on with an insert.
                const bool sailedPoint = t == 0 && kind >= 3 && kind < 5 && row <= count &&
                                         !RouteListNumbers(one).namedBy(row).isEmpty();
                if (kind < 3 || sailedPoint) {
                    script += QStringLiteral("insert %1\n").arg(row);
                    r = row < 1 ? RowResult{} : InsertRow(s, one);
                } else if (kind < 5) {
                    script += QStringLiteral("delete %1\n").arg(row);
                    r = row < 1 ? RowResult{} : DeleteRow(s, one);
                } else {
                    script += QStringLiteral("append\n");
                    r = AppendRow(s, one);
                }
                if (!r.changed) {
                    stoppedAt = i + 2;  // the script's line
                }
            }
            EXPECT_GT(stoppedAt, 100);  // a long run before it stopped
            RouteData run = start;
            const EditScriptResult result = runEditScript(run, m, script);
            EXPECT_EQ(result.line, stoppedAt);
            EXPECT_EQ(run, one);
            if (t == 0) {
                EXPECT_NE(one.schedule[1][1].routeList, start.schedule[1][1].routeList);
            }
        }
    }
}

// Deleting a point the list sails stops the run there, as it stops the editor,
// with the deletes before it applied and the list following them.
TEST(RowRun, ARoutePointTheListSailsStopsTheRun) {
    RouteData d = routeOfOddCodes();
    const EditScriptResult r = runEditScript(
        d, MessageTable(), QStringLiteral("show route\ndelete 1\ndelete 1\ndelete 1"));
    EXPECT_EQ(r.kind, EditScriptResult::Kind::Refused);
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(r.message, 0);
    EXPECT_TRUE(r.text.contains(QStringLiteral("RO1"))) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("S1D1"))) << r.text.toStdString();
    EXPECT_EQ(d.MAX_ROUTE, 28);
    EXPECT_EQ(d.schedule[1][1].routeList, QStringLiteral("1_6_11_19_27_40_x_"));
}

}  // namespace
}  // namespace navello
