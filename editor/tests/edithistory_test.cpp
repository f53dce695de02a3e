// Undo and redo over commits and row operations, and the problems list.
#include "editor/core/edithistory.h"
#include "editor/core/celledit.h"
#include "editor/core/gridlayouts.h"
#include "editor/core/problems.h"
#include "editor/core/rowoperations.h"
#include "routedata/recordtables.h"
#include "routedata/routecheck.h"
#include "state/messagetable.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace navello {
namespace {

using testing::smallRoute;

TEST(EditHistory, UndoAndRedoReturnToEveryStateExactly) {
    RouteData d = smallRoute();
    d.routeFilePath = QStringLiteral("/routes/SETO.nvd");
    const MessageTable m;
    EditorState s;
    refreshPointNames(s, d);
    EditHistory history;
    std::vector<RouteData> states{d};
    auto step = [&](const char* label, const std::function<bool()>& change) {
        const RouteData before = d;
        ASSERT_TRUE(change()) << label;
        history.record(before, d, QString::fromLatin1(label));
        states.push_back(d);
    };
    auto commit = [&](int table, int row, int column, const QString& text) {
        chooseTable(s, d, table);
        s.currentRow = row;
        s.currentColumn = column;
        return CommitCellEdit(s, d, m, text, true).kind == CommitKind::Stored;
    };
    step("departure", [&] { return commit(0, 1, 9, QStringLiteral("0日目の18:45")); });
    // Ship 1 leaves out route point 2, which can then be deleted.
    step("route list", [&] { return commit(kFirstTimetable, 1, 6, QStringLiteral("1_3_")); });
    step("port name", [&] { return commit(1, 2, 2, QStringLiteral("別府港")); });
    step("point code", [&] { return commit(0, 2, 1, QStringLiteral("P2  別府港")); });
    step("port insert", [&] {
        chooseTable(s, d, 1);
        s.currentRow = 1;
        return InsertRow(s, d).changed;
    });
    step("ship insert", [&] {
        chooseTable(s, d, 4);
        s.currentRow = 1;
        return InsertRow(s, d).changed;
    });
    step("ship remarks", [&] { return commit(4, 1, 10, QStringLiteral("新造船\r\n就航")); });
    step("route delete", [&] {
        chooseTable(s, d, 0);
        s.currentRow = 2;
        return DeleteRow(s, d).changed;
    });
    // Both ships' lists (the new ship 1 has a copy) follow point 3 to its new number.
    EXPECT_EQ(d.schedule[1][1].routeList, QStringLiteral("1_2_"));
    EXPECT_EQ(d.schedule[2][1].routeList, QStringLiteral("1_2_"));
    // A refused commit leaves no step: a row past the last record.
    s.currentRow = d.MAX_ROUTE + 1;
    const RouteData before = d;
    EXPECT_EQ(CommitCellEdit(s, d, m, QStringLiteral("abc")).kind, CommitKind::Nothing);
    history.record(before, d, QStringLiteral("nothing"));
    EXPECT_EQ(history.undoLabel(), QStringLiteral("route delete"));

    // The current file moves with a save under a new name; undo leaves it.
    d.routeFilePath = QStringLiteral("/routes/WINTER.nvd");
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(history.undo(d));
        RouteData expected = states[i - 1];
        expected.routeFilePath = QStringLiteral("/routes/WINTER.nvd");
        EXPECT_EQ(d, expected) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(history.undo(d));
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(history.redo(d));
        RouteData expected = states[i];
        expected.routeFilePath = QStringLiteral("/routes/WINTER.nvd");
        EXPECT_EQ(d, expected) << "redo to state " << i;
    }
    EXPECT_FALSE(history.canRedo());
    // A new change after undoing drops what was undone.
    ASSERT_TRUE(history.undo(d));
    ASSERT_TRUE(history.undo(d));
    step("other", [&] { return commit(1, 1, 7, QStringLiteral("Kobe Port")); });
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoLabel(), QStringLiteral("other"));
}

// A route of 10,000 route points and 1,000 ports, each ship with 50 timetable entries.
RouteData largeRoute() {
    RouteData d = smallRoute();
    const RouteData small = d;
    d.MAX_ROUTE = 10000;
    d.MAX_PORT = 1000;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        d.MAX_SCHD[i] = 50;
    }
    d.resizeTables();
    for (int j = 1; j <= d.MAX_ROUTE; ++j) {
        d.routePoint[j] = small.routePoint[(j - 1) % small.MAX_ROUTE + 1];
        d.routePoint[j].key = QStringLiteral("RO%1").arg(j);
    }
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        d.port[n] = small.port[(n - 1) % small.MAX_PORT + 1];
        d.port[n].key = QStringLiteral("PO%1").arg(n);
    }
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (int j = 1; j <= d.MAX_SCHD[i]; ++j) {
            d.schedule[i][j] = small.schedule[1][1];
            d.schedule[i][j].key = scheduleKey(i, j);
        }
    }
    return d;
}

TEST(EditHistory, AThousandEditsStayUnderTheCapAndUndoAllTheWayBack) {
    RouteData d = largeRoute();
    const RouteData original = d;
    const MessageTable m;
    EditorState s;
    refreshPointNames(s, d);
    EditHistory history;
    for (int edit = 1; edit <= 1000; ++edit) {
        // Route remarks, port names and timetable remarks in turn, all over the tables.
        const int table = edit % 3 == 0 ? 0 : edit % 3 == 1 ? 1 : kFirstTimetable;
        const int row =
            table == 0 ? edit * 7 % 10000 + 1 : edit * 13 % (table == 1 ? 1000 : 50) + 1;
        chooseTable(s, d, table);
        s.currentRow = row;
        s.currentColumn = table == 0 ? 10 : table == 1 ? 2 : 7;
        const RouteData before = d;
        ASSERT_EQ(CommitCellEdit(s, d, m, QStringLiteral("変更%1").arg(edit), true).kind,
                  CommitKind::Stored)
            << edit;
        history.record(before, d, QStringLiteral("edit"));
    }
    EXPECT_EQ(history.steps(), 1000u);
    // Each step holds its own records only: a whole table is 2.4 MB here.
    EXPECT_LT(history.bytes(), 5 * 1024 * 1024) << history.bytes();
    EXPECT_NE(d, original);
    int undone = 0;
    while (history.undo(d)) {
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    EXPECT_EQ(d, original);
    // And forward again to the last edit.
    while (history.redo(d)) {
    }
    EXPECT_EQ(d.routePoint[999 * 7 % 10000 + 1].remarks, QStringLiteral("変更999"));
}

TEST(EditHistory, TheOldestStepsGiveWayAtTheCapAndTheNewestStays) {
    RouteData d = largeRoute();
    const MessageTable m;
    EditorState s;
    refreshPointNames(s, d);
    // Room for a few row operations on the 10,000 route points, which keep the whole table.
    EditHistory history(12 * 1024 * 1024);
    std::vector<RouteData> states{d};
    for (int i = 0; i < 8; ++i) {
        chooseTable(s, d, 0);
        s.currentRow = 1 + i;
        const RouteData before = d;
        ASSERT_TRUE(InsertRow(s, d).changed);
        history.record(before, d, QStringLiteral("行挿入"));
        states.push_back(d);
        EXPECT_LE(history.bytes(), 12 * 1024 * 1024);
        EXPECT_TRUE(history.canUndo());
    }
    const size_t kept = history.steps();
    EXPECT_LT(kept, 8u);
    EXPECT_GE(kept, 1u);
    // Undo reaches the oldest state still held, exactly.
    while (history.undo(d)) {
    }
    EXPECT_EQ(d, states[states.size() - 1 - kept]);
    // A single step larger than the cap still stays.
    EditHistory tiny(1);
    tiny.record(states[0], states[1], QStringLiteral("行挿入"));
    EXPECT_TRUE(tiny.canUndo());
}

// Ships that share a route list share its reading: each entry still gets its own line.
TEST(Problems, AListSharedByManyEntriesIsNamedForEach) {
    RouteData d = smallRoute();
    d.MAX_SCHD = {0, 2, 1};
    d.resizeTables();
    d.schedule[1][2] = d.schedule[1][1];
    d.schedule[1][2].key = QStringLiteral("S1D2");
    d.schedule[1][2].startTime = QStringLiteral("12:00");  // takes over, not shadows, S1D1
    d.schedule[2][1] = d.schedule[1][1];
    d.schedule[2][1].key = QStringLiteral("S2D1");
    for (int i : {1, 2}) {
        d.schedule[i][1].routeList = QStringLiteral("1_9_");
    }
    const MessageTable m;
    QStringList keys;
    for (const Problem& p : findProblems(d, m, 2026, SaveCheck::LeftToSaving)) {
        keys.append(p.key);
        EXPECT_TRUE(p.text.contains(QStringLiteral("「9」"))) << p.text.toStdString();
    }
    EXPECT_EQ(keys, QStringList({QStringLiteral("S1D1"), QStringLiteral("S2D1")}));
    // The list reads against the route's own length: with nine route points it is sound.
    d.MAX_ROUTE = 9;
    d.resizeTables();
    for (int j = 1; j <= 9; ++j) {
        d.routePoint[j] = d.routePoint[1];
        d.routePoint[j].key = QStringLiteral("RO%1").arg(j);
    }
    // Each an hour after the one before, so that every list also runs forwards.
    for (int j = 1; j <= 9; ++j) {
        d.routePoint[j].arrivalTime = QStringLiteral("%1:00").arg(10 + j);
        d.routePoint[j].boardingTime = QStringLiteral("%1:10").arg(10 + j);
        d.routePoint[j].departureTime = QStringLiteral("%1:30").arg(10 + j);
    }
    const QVector<Problem> sound = findProblems(d, m, 2026, SaveCheck::LeftToSaving);
    EXPECT_TRUE(sound.isEmpty()) << sound[0].text.toStdString();
}

// A kept check looks again only where the route changed, and always finds
// what a whole check finds: changes to every table, one after another.
TEST(Problems, AKeptCheckFindsWhatAWholeCheckFinds) {
    RouteData d = largeRoute();
    const MessageTable m;
    EditorState s;
    refreshPointNames(s, d);
    RouteCheck kept;
    const std::function<void(RouteData&)> changes[] = {
        [](RouteData& r) { r.routePoint[5].arrivalTime = QStringLiteral("25:00"); },
        [](RouteData& r) { r.port[2].code = QStringLiteral("P1"); },
        [](RouteData& r) { r.port[2].code = QStringLiteral("P2"); },
        [](RouteData& r) { r.location[1].code = QStringLiteral("P1"); },
        [](RouteData& r) { r.schedule[1][3].mode = QStringLiteral("WEEKLY"); },
        [](RouteData& r) { r.schedule[2][1].routeList = QStringLiteral("1_99999_"); },
        [](RouteData& r) { r.ship[1].name = QStringLiteral("a,b"); },
        [](RouteData& r) { r.companyInfo.name = QStringLiteral("会社,名"); },
        [](RouteData& r) { r.routePoint[7].pointCode = QStringLiteral("L404"); },
        [](RouteData& r) { r.seaway[1].fromCode = QStringLiteral("Q1"); },
        [](RouteData&) {},  // nothing changed: every part kept
        [](RouteData& r) { r.routePoint[5].arrivalTime = QStringLiteral("08:40"); },
        [](RouteData& r) { r.schedule[1][3].mode = QStringLiteral("DAILY"); },
    };
    auto lines = [](const QVector<RouteProblem>& found) {
        QStringList l;
        for (const RouteProblem& p : found) {
            l.append(p.field + QLatin1Char(' ') + p.text);
        }
        return l;
    };
    EXPECT_EQ(lines(kept.problems(d, m.modeKeywords(), 2026)),
              lines(findRouteProblems(d, m.modeKeywords(), 2026)));
    int step = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(++step);
        change(d);
        EXPECT_EQ(lines(kept.problems(d, m.modeKeywords(), 2026)),
                  lines(findRouteProblems(d, m.modeKeywords(), 2026)));
    }
    // A row inserted through the editor's operation, and undone by a whole other route.
    chooseTable(s, d, 1);
    s.currentRow = 1;
    ASSERT_TRUE(InsertRow(s, d).changed);
    EXPECT_EQ(lines(kept.problems(d, m.modeKeywords(), 2026)),
              lines(findRouteProblems(d, m.modeKeywords(), 2026)));
    const RouteData other = smallRoute();
    EXPECT_EQ(lines(kept.problems(other, m.modeKeywords(), 2026)),
              lines(findRouteProblems(other, m.modeKeywords(), 2026)));
    // Another year reads every date again.
    EXPECT_EQ(lines(kept.problems(other, m.modeKeywords(), 2027)),
              lines(findRouteProblems(other, m.modeKeywords(), 2027)));
}

TEST(Problems, EveryKindOfProblemWithItsRecord) {
    struct Case {
        const char* what;
        std::function<void(RouteData&)> edit;
        const char* key;
        int table, row;
        int column = 1;  // the grid column of the field at fault
    };
    const Case cases[] = {
        {"a code that names no point",
         [](RouteData& d) { d.routePoint[2].pointCode = QStringLiteral("L9"); }, "RO2", 0, 2},
        {"a route list naming a missing point",
         [](RouteData& d) { d.schedule[1][1].routeList = QStringLiteral("1_2_7_"); }, "S1D1", 7, 1,
         6},
        {"a time that does not convert",
         [](RouteData& d) { d.routePoint[3].arrivalTime = QStringLiteral("25:00"); }, "RO3", 0, 3,
         5},
        {"an unknown mode", [](RouteData& d) { d.schedule[1][1].mode = QStringLiteral("WEEKLY"); },
         "S1D1", 7, 1, 5},
        {"a duplicate code", [](RouteData& d) { d.port[2].code = QStringLiteral("P1"); }, "PO2", 1,
         2},
        // Named by the record that holds the key's text.
        {"a key-like text the save would read as a record",
         [](RouteData& d) { d.port[1].englishName = QStringLiteral("Kobe (PO2)"); }, "PO1", 1, 1},
        // A comma would split the record: the line leads to the field's own column.
        {"a comma in an English name",
         [](RouteData& d) { d.port[2].englishName = QStringLiteral("Osaka, Nanko"); }, "PO2", 1, 2,
         7},
        {"a comma in a ship's particulars",
         [](RouteData& d) { d.ship[1].grossTonnage = QStringLiteral("1,200"); }, "SH1", 4, 1, 4},
        {"a comma in a route point's remarks",
         [](RouteData& d) { d.routePoint[2].remarks = QStringLiteral("a,b"); }, "RO2", 0, 2, 10},
    };
    const MessageTable m;
    EXPECT_TRUE(findProblems(smallRoute(), m, 2026).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteData d = smallRoute();
        c.edit(d);
        const QVector<Problem> problems = findProblems(d, m, 2026);
        ASSERT_FALSE(problems.isEmpty());
        const auto found = std::find_if(problems.begin(), problems.end(), [&](const Problem& p) {
            return p.key == QString::fromLatin1(c.key);
        });
        ASSERT_NE(found, problems.end());
        EXPECT_EQ(found->table, c.table);
        EXPECT_EQ(found->row, c.row);
        EXPECT_EQ(found->column, c.column);
        EXPECT_TRUE(found->text.startsWith(QString::fromLatin1(c.key) + QLatin1Char(':')));
    }
}

}  // namespace
}  // namespace navello
