// The grid layouts, looked-up names, table selector entries and the timetable lock.
#include "editor/core/gridlayouts.h"
#include "state/messagetable.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

using testing::smallRoute;

// The table number is the same index the table selector uses. Columns count from 0, so column 10
// of an eleven-column table is its last.
TEST(GridLayouts, ColumnsRowsAndHeadersOfEveryTable) {
    struct Case {
        int table;
        int columns;
        int rows;
        int headerHeight, firstRowHeight;
        int column;
        QString header;
        int width;
    };
    // Rows include the header row: three route points give 4, and the timetable of ship 2, which
    // has no lines, gives 1. The company table has the one tall first row, and both timetables
    // have the taller header.
    const Case cases[] = {
        {0, 11, 4, 600, 300, 3, QStringLiteral("取扱\nコード"), 800},
        {0, 11, 4, 600, 300, 4, QStringLiteral(" 入 \n日付"), 550},
        {1, 9, 3, 600, 300, 2, QStringLiteral("港名"), 1500},
        {2, 9, 2, 600, 300, 2, QStringLiteral("地点名"), 1500},
        {3, 7, 2, 600, 300, 2, QStringLiteral("起点ｺｰﾄﾞ"), 600},
        {4, 11, 3, 600, 300, 10, QStringLiteral("備考"), 8000},
        {5, 9, 2, 600, 300, 2, QStringLiteral("景勝地名(日本語)"), 2000},
        {6, 4, 2, 600, 5000, 3, QStringLiteral("会社情報"), 4800},
        {7, 8, 2, 900, 300, 6, QStringLiteral("ｽｹｼﾞｭｰﾙ：\n[せとかぜ]"), 1800},
        {8, 8, 1, 900, 300, 0, QStringLiteral("ｺｰﾄﾞ\nNo."), 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const RouteData d = smallRoute();
        EditorState s;
        // gridLayout takes the table from the state, so a table has to be chosen first. If the
        // choice is refused the test ends here, since the layout would not be the case's own.
        ASSERT_TRUE(chooseTable(s, d, c.table).shown);
        const GridLayout g = gridLayout(s, d);
        EXPECT_EQ(g.columns.size(), c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.headerHeight, c.headerHeight);
        EXPECT_EQ(g.firstRowHeight, c.firstRowHeight);
        EXPECT_EQ(g.columns[c.column].header, c.header);
        EXPECT_EQ(g.columns[c.column].width, c.width);
    }
}

TEST(GridLayouts, NamesAreLookedUpLocationsFirstAndTheLastRecordWins) {
    RouteData d = smallRoute();
    d.port[2].code = QStringLiteral("L1");  // a port and a location share a code
    EXPECT_EQ(LookUpPointName(d, QStringLiteral("L1")), QStringLiteral("来島海峡"));
    d.port[1].code = QStringLiteral("P2");
    // Both ports now carry P2, so a search that stopped at the first match would return port 1's
    // name instead of 別府.
    d.port[2].code = QStringLiteral("P2");
    EXPECT_EQ(LookUpPointName(d, QStringLiteral("P2")), QStringLiteral("別府"));
    // A code that no record carries gives the text UNKNOWN, so a caller cannot detect a miss by
    // testing for an empty string.
    EXPECT_EQ(LookUpPointName(d, QStringLiteral("P7")), QStringLiteral("UNKNOWN"));
    // The route grid's names, looked up for all rows at once, agree.
    d.port[1].code = QStringLiteral("L1");
    d.routePoint[1].pointCode = QStringLiteral("L1");
    d.routePoint[2].pointCode = QStringLiteral("P2");
    d.routePoint[3].pointCode = QStringLiteral("P7");
    EditorState names;
    refreshPointNames(names, d);
    // Index 0 is unused, as in the record tables: three route points need four entries, and
    // pointNames[n] belongs to routePoint[n].
    ASSERT_EQ(names.pointNames.size(), 4);
    EXPECT_EQ(names.pointNames[1], QStringLiteral("来島海峡"));
    EXPECT_EQ(names.pointNames[2], QStringLiteral("別府"));
    EXPECT_EQ(names.pointNames[3], QStringLiteral("UNKNOWN"));

    // The route grid shows the names of pointNames; the seaway grid looks up afresh.
    d = smallRoute();
    // The code changes before the table is chosen because choosing the route table fills
    // pointNames; nothing here calls refreshPointNames for this state.
    d.routePoint[2].pointCode = QStringLiteral("L9");
    EditorState s;
    ASSERT_TRUE(chooseTable(s, d, 0).shown);
    EXPECT_EQ(cellText(s, d, 1, 2), QStringLiteral("神戸"));
    EXPECT_EQ(cellText(s, d, 2, 2), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(cellText(s, d, 3, 5), QStringLiteral("06:50"));
    ASSERT_TRUE(chooseTable(s, d, 3).shown);
    EXPECT_EQ(cellText(s, d, 1, 3), QStringLiteral("神戸"));
    EXPECT_EQ(cellText(s, d, 1, 5), QStringLiteral("来島海峡"));
    EXPECT_EQ(cellText(s, d, 1, 6), QStringLiteral("鎖線"));
    // The single seaway is row 1, so row 2 gives an empty text. QString() compares equal to any
    // empty string, null or not.
    EXPECT_EQ(cellText(s, d, 2, 1), QString());  // beyond the table
}

TEST(GridLayouts, TableEntriesEndWithOneTimetablePerShip) {
    RouteData d = smallRoute();
    // The counts are indexed from 1 like the records: ship 1 has one timetable line, ship 3 has
    // two, ships 2 and 4 have none. resizeTables comes after the counts and before ship 3 is
    // written, so that its record exists.
    d.MAX_SHIP = 4;
    d.MAX_SCHD = {0, 1, 0, 2, 0};
    d.resizeTables();
    d.ship[3].code = QStringLiteral("S3");
    d.ship[3].name = QStringLiteral("みかぜ");
    const QStringList entries = tableEntries(MessageTable(), d);
    // Seven fixed tables and four ships make 11 entries, so ship n has entry 6 + n: ship 3 is
    // entry 9. Ships without timetable lines are listed too.
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(entries[0], QStringLiteral("航路情報"));
    EXPECT_EQ(entries[6], QStringLiteral("会社情報"));
    EXPECT_EQ(entries[7], QStringLiteral("ｽｹｼﾞｭｰﾙ情報－S1"));
    EXPECT_EQ(entries[10], QStringLiteral("ｽｹｼﾞｭｰﾙ情報－S4"));

    EditorState s;
    ASSERT_TRUE(chooseTable(s, d, 9).shown);
    EXPECT_EQ(s.scheduleShip, 3);
    EXPECT_EQ(gridLayout(s, d).rows, 3);
    EXPECT_EQ(gridLayout(s, d).columns[6].header, QStringLiteral("ｽｹｼﾞｭｰﾙ：\n[みかぜ]"));
    // The header finds the ship by its code, not its row. With row 3 recoded, the name is no
    // longer found, although scheduleShip is still 3.
    d.ship[3].code = QStringLiteral("S9");
    EXPECT_EQ(gridLayout(s, d).columns[6].header, QStringLiteral("ｽｹｼﾞｭｰﾙ：\n[UNKNOWN]"));

    // Locked timetables: the message, and the state keeps the table shown.
    s.schedulesOpenable = QStringLiteral("NO");
    // The lock leaves the other tables open. Table 2 is chosen first so that the refusal of entry
    // 8 has a known table to fall back on.
    ASSERT_TRUE(chooseTable(s, d, 2).shown);
    const TableChoice refused = chooseTable(s, d, 8);
    EXPECT_FALSE(refused.shown);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("就航船の数が変更されているため")));
    EXPECT_EQ(s.currentTable, 2);
    EXPECT_FALSE(chooseTable(s, d, 11).shown);  // no such entry
    EXPECT_EQ(s.currentTable, 2);
}

}  // namespace
}  // namespace navello
