// Inserting, deleting and appending rows: renumbering in every table, timetables carried with
// ships.
#include "editor/core/rowoperations.h"
#include "editor/core/gridlayouts.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace navello {
namespace {

using testing::smallRoute;

// Three ports P1..P3, a route point naming P2, three ships with timetables of
// 2, 0 and 1 entries.
RouteData threeOfEach() {
    RouteData d = smallRoute();
    d.MAX_PORT = 3;
    d.MAX_SHIP = 3;
    d.MAX_SCHD = {0, 2, 0, 1};
    d.resizeTables();
    for (int i = 1; i <= 3; ++i) {
        d.port[i] = {{QStringLiteral("PO%1").arg(i), QStringLiteral("P%1").arg(i),
                      QStringLiteral("港%1").arg(i), QString(), QString(), QString(), QString(),
                      QString(), QStringLiteral("案内%1").arg(i)}};
        d.ship[i].key = QStringLiteral("SH%1").arg(i);
        d.ship[i].code = QStringLiteral("S%1").arg(i);
        d.ship[i].name = QStringLiteral("船%1").arg(i);
    }
    d.schedule[1][1].remarks = QStringLiteral("一便");
    d.schedule[1][2] = {QStringLiteral("S1D2"), {}, {}, {}, {}, QStringLiteral("MON"), {}, {}};
    d.schedule[3][1] = {QStringLiteral("S3D1"), {}, {}, {}, {}, QStringLiteral("SUN"), {}, {}};
    d.routePoint[3].pointCode = QStringLiteral("P2");
    return d;
}

EditorState showing(int table, int row) {
    EditorState s;
    s.currentTable = table;
    s.currentRow = row;
    if (table >= kFirstTimetable) {
        s.scheduleShip = table - 6;
    }
    return s;
}

QStringList keysAndCodes(const RouteData& d) {
    QStringList out;
    for (int i = 1; i <= d.MAX_PORT; ++i) {
        out << d.port[i].key + QLatin1Char('/') + d.port[i].code + QLatin1Char('/') +
                   d.port[i].name;
    }
    return out;
}

TEST(RowOperations, InsertDeleteAppendRenumberPorts) {
    struct Case {
        const char* op;
        int row;
        QStringList after;
    };
    const Case cases[] = {
        {"insert", 2, {"PO1/P1/港1", "PO2/P2/", "PO3/P3/港2", "PO4/P4/港3"}},
        {"insert", 1, {"PO1/P1/", "PO2/P2/港1", "PO3/P3/港2", "PO4/P4/港3"}},
        {"insert", 9, {"PO1/P1/港1", "PO2/P2/港2", "PO3/P3/港3", "PO4/P4/"}},  // beyond: appends
        {"append", 1, {"PO1/P1/港1", "PO2/P2/港2", "PO3/P3/港3", "PO4/P4/"}},
        {"delete", 1, {"PO1/P1/港2", "PO2/P2/港3"}},
        {"delete", 3, {"PO1/P1/港1", "PO2/P2/港2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.op << " " << c.row);
        RouteData d = threeOfEach();
        EditorState s = showing(1, c.row);
        const QString op = QString::fromLatin1(c.op);
        const RowResult r = op == QLatin1String("insert")   ? InsertRow(s, d)
                            : op == QLatin1String("delete") ? DeleteRow(s, d)
                                                            : AppendRow(s, d);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(keysAndCodes(d), c.after);
        EXPECT_EQ(d.MAX_PORT, c.after.size());
        EXPECT_EQ(d.port.size(), d.MAX_PORT + 1);
        // References into the table are not followed: the route still names P2.
        EXPECT_EQ(d.routePoint[3].pointCode, QStringLiteral("P2"));
        // Remarks (side-file texts) move with their records.
        for (int i = 1; i <= d.MAX_PORT; ++i) {
            const QString name = d.port[i].name;
            EXPECT_EQ(d.port[i].remarks,
                      name.isEmpty() ? QString() : QStringLiteral("案内") + name.mid(1));
        }
    }
}

TEST(RowOperations, EveryTableKeepsItsLastRecordAndRenumbersItsKeys) {
    struct Case {
        int table;
        const char* keyPrefix;
        const char* codeLetter;  // empty for the route
    };
    const Case cases[] = {{0, "RO", ""},  {1, "PO", "P"}, {2, "LO", "L"}, {3, "SW", "W"},
                          {4, "SH", "S"}, {5, "GH", "G"}, {7, "S1D", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyPrefix);
        RouteData d = smallRoute();
        if (c.table == 0) {
            // The points a route list sails are not deleted: the list goes first.
            d.schedule[1][1].routeList.clear();
        }
        EditorState s = showing(c.table, 1);
        refreshPointNames(s, d);
        // Down to one record, then message 67; appending twice then inserting at 2.
        while (recordCount(s, d) > 1) {
            ASSERT_TRUE(DeleteRow(s, d).changed);
        }
        const RouteData one = d;
        const RowResult refusedDelete = DeleteRow(s, d);
        EXPECT_FALSE(refusedDelete.changed);
        EXPECT_EQ(refusedDelete.message, 67);
        EXPECT_EQ(d, one);
        ASSERT_TRUE(AppendRow(s, d).changed);
        ASSERT_TRUE(AppendRow(s, d).changed);
        s.currentRow = 2;
        ASSERT_TRUE(InsertRow(s, d).changed);
        ASSERT_EQ(recordCount(s, d), 4);
        for (int row = 1; row <= 4; ++row) {
            EXPECT_EQ(cellText(s, d, row, 0),
                      QString::fromLatin1(c.keyPrefix) + QString::number(row));
            if (*c.codeLetter) {
                EXPECT_EQ(cellText(s, d, row, 1),
                          QString::fromLatin1(c.codeLetter) + QString::number(row));
            }
        }
        if (c.table == 3) {
            EXPECT_EQ(d.seaway[2].lineStyle, QStringLiteral("1"));  // new seaways are solid
            EXPECT_EQ(cellText(s, d, 2, 6), QStringLiteral("実線"));
        }
        if (c.table == 0) {
            EXPECT_EQ(s.pointNames.size(), 5);
            EXPECT_EQ(s.pointNames[2], QStringLiteral("UNKNOWN"));
        }
    }
    // The company table has no rows to insert or delete.
    RouteData d = smallRoute();
    EditorState s = showing(6, 1);
    EXPECT_FALSE(InsertRow(s, d).changed);
    EXPECT_FALSE(DeleteRow(s, d).changed);
    EXPECT_EQ(d, smallRoute());
}

// Six route points; ship 1 sails 2, 4 and 6 in its first entry and 5, 6 in
// its second, ship 3 a list of odd texts: a leading zero, a number past the
// last point, a word, and text after the last mark.
RouteData sixPointsSailed() {
    RouteData d = threeOfEach();
    d.MAX_ROUTE = 6;
    d.resizeTables();
    for (int n = 1; n <= 6; ++n) {
        d.routePoint[n] = d.routePoint[(n - 1) % 3 + 1];
        d.routePoint[n].key = QStringLiteral("RO%1").arg(n);
        d.routePoint[n].remarks = QStringLiteral("点%1").arg(n);
    }
    d.schedule[1][1].routeList = QStringLiteral("2_4_6_");
    d.schedule[1][2].routeList = QStringLiteral("5_6_");
    d.schedule[3][1].routeList = QStringLiteral("04_9_x_6_7");
    return d;
}

// The remarks of the points each list sails, in order: what the ship sails.
QStringList sailed(const RouteData& d) {
    QStringList out;
    for (const auto& [ship, entry] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{3, 1}}) {
        QStringList points;
        for (const QString& route : splitRouteList(d.schedule[ship][entry].routeList)) {
            const auto n = routeNumber(route, d.MAX_ROUTE);
            points << (n ? d.routePoint[*n].remarks : QStringLiteral("-"));
        }
        out << points.join(QLatin1Char(' '));
    }
    return out;
}

TEST(RowOperations, DeletingARoutePointKeepsEveryListOnThePointsItSailed) {
    struct Case {
        int row;
        const char* refusal;  // the entry named in the refusal, empty when deleted
        QStringList lists;    // ship 1's two entries and ship 3's, afterwards
    };
    const Case cases[] = {
        {1, "", {"1_3_5_", "4_5_", "3_9_x_5_7"}},
        {3, "", {"2_3_5_", "4_5_", "3_9_x_5_7"}},
        {2, "S1D1", {"2_4_6_", "5_6_", "04_9_x_6_7"}},
        {4, "S1D1", {"2_4_6_", "5_6_", "04_9_x_6_7"}},
        {5, "S1D2", {"2_4_6_", "5_6_", "04_9_x_6_7"}},
        {6, "S1D1", {"2_4_6_", "5_6_", "04_9_x_6_7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        RouteData d = sixPointsSailed();
        const QStringList before = sailed(d);
        EditorState s = showing(0, c.row);
        refreshPointNames(s, d);
        const RowResult r = DeleteRow(s, d);
        EXPECT_EQ(r.changed, !*c.refusal);
        EXPECT_EQ(r.message, 0);
        if (*c.refusal) {
            EXPECT_TRUE(r.text.contains(QStringLiteral("RO%1").arg(c.row))) << r.text.toStdString();
            EXPECT_TRUE(r.text.contains(QString::fromLatin1(c.refusal))) << r.text.toStdString();
            EXPECT_EQ(d, sixPointsSailed());
            continue;
        }
        EXPECT_TRUE(r.text.isEmpty());
        ASSERT_EQ(d.MAX_ROUTE, 5);
        EXPECT_EQ((QStringList{d.schedule[1][1].routeList, d.schedule[1][2].routeList,
                               d.schedule[3][1].routeList}),
                  c.lists);
        // Every ship sails what it sailed; the number past the last point names none still.
        EXPECT_EQ(sailed(d), before);
        EXPECT_EQ(s.pointNames.size(), 6);
    }
    // An entry whose key field is blank keeps its points all the same, named by its place.
    RouteData d = sixPointsSailed();
    d.schedule[1][2].key.clear();
    EditorState s = showing(0, 5);
    refreshPointNames(s, d);
    const RowResult r = DeleteRow(s, d);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.text.contains(QStringLiteral("S1D2"))) << r.text.toStdString();
    EXPECT_EQ(d.MAX_ROUTE, 6);
}

TEST(RowOperations, CodesAtThe32BitLimitMoveOnWithoutWrapping) {
    RouteData d = threeOfEach();
    d.port[2].code = QStringLiteral("P2147483647");
    d.port[3].code = QStringLiteral("P-2147483648");
    d.port[1].code = QStringLiteral("P9223372036854775807");
    EditorState s = showing(1, 1);
    ASSERT_TRUE(InsertRow(s, d).changed);
    EXPECT_EQ(d.port[3].code, QStringLiteral("P2147483648"));
    EXPECT_EQ(d.port[4].code, QStringLiteral("P-2147483647"));
    // At the 64-bit limit the code stays as it is.
    EXPECT_EQ(d.port[2].code, QStringLiteral("P9223372036854775807"));
    s = showing(1, 1);
    ASSERT_TRUE(DeleteRow(s, d).changed);
    EXPECT_EQ(d.port[2].code, QStringLiteral("P2147483647"));
    EXPECT_EQ(d.port[3].code, QStringLiteral("P-2147483648"));
}

// Codes move by one with their records, carrying and growing or shrinking as
// numbers do, whatever form their digits take.
TEST(RowOperations, CodesMoveByOneAsNumbers) {
    RouteData d = threeOfEach();
    d.port[1].code = QStringLiteral("P9");
    d.port[2].code = QStringLiteral("P19");
    d.port[3].code = QStringLiteral("P007");
    EditorState s = showing(1, 1);
    ASSERT_TRUE(InsertRow(s, d).changed);
    EXPECT_EQ(d.port[2].code, QStringLiteral("P10"));
    EXPECT_EQ(d.port[3].code, QStringLiteral("P20"));
    EXPECT_EQ(d.port[4].code, QStringLiteral("P8"));

    d.port[2].code = QStringLiteral("P100");
    d.port[3].code = QStringLiteral("P0");
    d.port[4].code = QStringLiteral("P21");
    s = showing(1, 1);
    ASSERT_TRUE(DeleteRow(s, d).changed);
    EXPECT_EQ(d.port[1].code, QStringLiteral("P99"));
    EXPECT_EQ(d.port[2].code, QStringLiteral("P-1"));
    EXPECT_EQ(d.port[3].code, QStringLiteral("P20"));
}

// A run of row operations that leaves the keys for later ends with the keys
// the operations one by one would have written.
TEST(RowOperations, KeysLeftForLaterAreTheKeysWrittenAtOnce) {
    RouteData now = threeOfEach();
    RouteData later = now;
    EditorState a = showing(1, 2);
    EditorState b = showing(1, 2);
    // The timetable first: a ship change locks the timetables.
    for (int table : {7, 0, 1, 4}) {
        ASSERT_TRUE(chooseTable(a, now, table).shown);
        ASSERT_TRUE(chooseTable(b, later, table).shown);
        for (int i = 0; i < 3; ++i) {
            a.currentRow = b.currentRow = 1;
            InsertRow(a, now);
            InsertRow(b, later, KeyUpdate::Later);
            a.currentRow = b.currentRow = 2;
            DeleteRow(a, now);
            DeleteRow(b, later, KeyUpdate::Later);
            AppendRow(a, now);
            AppendRow(b, later, KeyUpdate::Later);
        }
    }
    rewriteKeys(later);
    EXPECT_EQ(later, now);
}

TEST(RowOperations, CodesWhoseNumberIsNoNumberStayAsTheyAre) {
    RouteData d = threeOfEach();
    d.port[2].code = QStringLiteral("PX");
    d.port[3].code = QStringLiteral("P");
    EditorState s = showing(1, 1);
    ASSERT_TRUE(InsertRow(s, d).changed);
    EXPECT_EQ(d.port[3].code, QStringLiteral("PX"));
    EXPECT_EQ(d.port[3].key, QStringLiteral("PO3"));
    EXPECT_EQ(d.port[4].code, QStringLiteral("P"));
}

TEST(RowOperations, ShipsCarryTheirTimetablesAndLockThem) {
    // Insert at 1: the new ship 1 gets a copy of the old ship 1's timetable.
    RouteData d = threeOfEach();
    const QVector<ScheduleEntry> first = d.schedule[1];
    EditorState s = showing(4, 1);
    const RowResult r = InsertRow(s, d);
    EXPECT_TRUE(r.shipCountChanged);
    EXPECT_EQ(s.schedulesOpenable, QStringLiteral("NO"));
    ASSERT_EQ(d.MAX_SHIP, 4);
    EXPECT_EQ(d.MAX_SCHD, (QVector<int>{0, 2, 2, 0, 1}));
    EXPECT_EQ(d.ship[1].name, QString());
    EXPECT_EQ(d.ship[2].name, QStringLiteral("船1"));
    EXPECT_EQ(d.schedule[1][1].remarks, QStringLiteral("一便"));
    EXPECT_EQ(d.schedule[2][2].mode, QStringLiteral("MON"));
    EXPECT_EQ(d.schedule[4][1].mode, QStringLiteral("SUN"));
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (int j = 1; j <= d.MAX_SCHD[i]; ++j) {
            EXPECT_EQ(d.schedule[i][j].key, QStringLiteral("S%1D%2").arg(i).arg(j));
        }
    }
    // Every timetable is locked now; the other tables still open.
    EXPECT_FALSE(chooseTable(s, d, 7).shown);
    EXPECT_FALSE(chooseTable(s, d, 10).shown);
    EXPECT_EQ(s.currentTable, 4);
    EXPECT_TRUE(chooseTable(s, d, 1).shown);

    // Delete ship 1: its timetable goes, the later ships bring theirs.
    RouteData e = threeOfEach();
    EditorState t = showing(4, 1);
    ASSERT_TRUE(DeleteRow(t, e).changed);
    EXPECT_EQ(e.MAX_SCHD, (QVector<int>{0, 0, 1}));
    EXPECT_EQ(e.schedule[2][1].mode, QStringLiteral("SUN"));
    EXPECT_EQ(e.schedule[2][1].key, QStringLiteral("S2D1"));
    EXPECT_EQ(e.ship[1].code, QStringLiteral("S1"));
    EXPECT_EQ(e.ship[1].name, QStringLiteral("船2"));

    // Append: the new last ship gets ship 1's timetable.
    RouteData f = threeOfEach();
    EditorState u = showing(4, 2);
    ASSERT_TRUE(AppendRow(u, f).changed);
    EXPECT_EQ(f.MAX_SCHD, (QVector<int>{0, 2, 0, 1, 2}));
    EXPECT_EQ(f.schedule[4][1].remarks, QStringLiteral("一便"));
    EXPECT_EQ(f.schedule[4][2].key, QStringLiteral("S4D2"));
    EXPECT_EQ(first, threeOfEach().schedule[1]);
}

TEST(RowOperations, TimetableRowsTouchOnlyTheShipShown) {
    RouteData d = threeOfEach();
    EditorState s = showing(7, 1);
    ASSERT_TRUE(InsertRow(s, d).changed);
    EXPECT_EQ(d.MAX_SCHD, (QVector<int>{0, 3, 0, 1}));
    EXPECT_EQ(d.schedule[1][1],
              (ScheduleEntry{QStringLiteral("S1D1"), {}, {}, {}, {}, {}, {}, {}}));
    EXPECT_EQ(d.schedule[1][2].remarks, QStringLiteral("一便"));
    EXPECT_EQ(d.schedule[1][2].key, QStringLiteral("S1D2"));
    EXPECT_EQ(d.schedule[3], threeOfEach().schedule[3]);
    EXPECT_EQ(s.schedulesOpenable, QStringLiteral("YES"));
    // A ship without entries takes its first by an insert.
    EditorState t = showing(8, 1);
    ASSERT_TRUE(InsertRow(t, d).changed);
    EXPECT_EQ(d.MAX_SCHD[2], 1);
    EXPECT_EQ(d.schedule[2][1].key, QStringLiteral("S2D1"));
}

}  // namespace
}  // namespace navello
