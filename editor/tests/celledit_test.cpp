// Starting and committing cell edits: the editors each cell opens and what each commit stores.
#include "editor/core/celledit.h"
#include "base/instant.h"
#include "editor/core/gridlayouts.h"
#include "settings/core/preferences.h"
#include "state/messagetable.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

#include <QDate>

namespace navello {
namespace {

using testing::smallRoute;

// Runs the start and commit of cell edits without a window: a test points the editor state at a
// cell, begins or commits an edit, and compares the result and the records with what is expected.
// Editing holds a small route, the state and the messages; at() has to come before commit(), since
// a commit takes its table, row and column from the state. Table-driven tests build a new Editing
// for each case, so one case's change cannot reach the next. The last test walks every table and
// commits each cell's own text back.
struct Editing {
    RouteData data = smallRoute();
    EditorState state;
    MessageTable messages;

    // The state holds point names worked out from the records, so they are filled in before a test
    // reads or commits a cell.
    Editing() { refreshPointNames(state, data); }

    // Row and column are set after the table is chosen, so the case's own cell stands whatever the
    // choice does to them. A failed ASSERT here leaves only this helper; the calling test goes on.
    void at(int table, int row, int column) {
        ASSERT_TRUE(chooseTable(state, data, table).shown);
        state.currentRow = row;
        state.currentColumn = column;
    }
    // Without an answer, a commit that needs the user's consent comes back as a Question and
    // stores nothing. The same text is then committed again with true for OK or false for Cancel.
    CommitResult commit(const QString& text, std::optional<bool> answer = std::nullopt) {
        return CommitCellEdit(state, data, messages, text, answer);
    }
    // Reads any column of the current row, so a test can look at a neighbouring cell that the
    // commit was to change as well.
    QString cell(int column) const { return cellText(state, data, state.currentRow, column); }
};

// Every refusal or non-answer leaves the record exactly as it was.
void expectUnchanged(const Editing& e) {
    // Compares the whole route with a new fixture, so a stray change in another record is caught
    // too. It fits only tests that have not altered the data themselves; the others compare with
    // their own copy.
    EXPECT_EQ(e.data, smallRoute());
}

// Where the route code allows no boarding or departure, the box opens with message 53 in place of
// a time. A code opens without its letter, "P1" as "1", because the commit puts the letter back.
TEST(BeginCellEdit, OpensTheEditorEachCellCallsForWithItsText) {
    struct Case {
        int table, row, column;
        PopupEditor editor;
        QString text;
    };
    // The expected texts are needed before any Editing exists, so the cases read messages from a
    // table of their own.
    const MessageTable m;
    const Case cases[] = {
        {0, 1, 1, PopupEditor::PickList, QStringLiteral("P1  神戸")},
        {0, 2, 2, PopupEditor::PickList, QStringLiteral("L1  来島海峡")},
        {0, 1, 3, PopupEditor::PickList, QStringLiteral("IAO  入港/乗船/出港")},
        {0, 2, 3, PopupEditor::PickList, QStringLiteral("AP  通過")},
        {0, 1, 5, PopupEditor::Text, QStringLiteral("0日目の17:30")},
        {0, 1, 6, PopupEditor::Text, QStringLiteral("0日目の17:40")},
        {0, 3, 7, PopupEditor::Text, m[53]},  // IO: no boarding
        {0, 3, 9, PopupEditor::Text, QStringLiteral("1日目の07:20")},
        {0, 2, 8, PopupEditor::Text, m[53]},  // AP: no departure
        {0, 1, 10, PopupEditor::Text, QStringLiteral("神戸発")},
        {1, 1, 1, PopupEditor::Text, QStringLiteral("1")},  // the code less its letter
        {1, 1, 5, PopupEditor::Text, QStringLiteral("135.19")},
        {1, 1, 8, PopupEditor::MultiLine, QStringLiteral("三宮から徒歩15分。\r\n駐車場あり。")},
        {2, 1, 7, PopupEditor::Text, QStringLiteral("Kurushima Strait")},
        {3, 1, 1, PopupEditor::Text, QStringLiteral("1")},
        {3, 1, 3, PopupEditor::PickList, QStringLiteral("P1  神戸")},
        {3, 1, 4, PopupEditor::PickList, QStringLiteral("L1  来島海峡")},
        {3, 1, 6, PopupEditor::PickList, QStringLiteral("鎖線")},
        {4, 1, 4, PopupEditor::Text, QStringLiteral("9245")},
        {4, 1, 9, PopupEditor::Picture, QStringLiteral("setokaze.bmp")},
        {4, 1, 10, PopupEditor::MultiLine, QStringLiteral("姉妹船あり")},
        {5, 1, 3, PopupEditor::Text, QStringLiteral("Akashi Kaikyo Bridge")},
        {5, 1, 4, PopupEditor::Text, QStringLiteral("3900")},
        {5, 1, 8, PopupEditor::MultiLine, QStringLiteral("世界最大級の吊り橋。")},
        {6, 1, 1, PopupEditor::MultiLine, QStringLiteral("ナベロ汽船株式会社")},
        {6, 1, 3, PopupEditor::MultiLine, QStringLiteral("本社：架空市港町1-1")},
        {7, 1, 1, PopupEditor::Text, QStringLiteral("26/01/01")},
        {7, 1, 5, PopupEditor::PickList, QStringLiteral("DAILY")},
        {7, 1, 6, PopupEditor::MultiLine, QStringLiteral("1_2_3_")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "table " << c.table << " row " << c.row << " column " << c.column);
        Editing e;
        e.at(c.table, c.row, c.column);
        const CellEditStart start = BeginCellEdit(e.state, e.data, e.messages);
        ASSERT_EQ(start.kind, CellEditStart::Kind::Open);
        EXPECT_EQ(start.editor, c.editor);
        EXPECT_EQ(start.text, c.text);
    }
}

// Ports come before locations in the point list. A picture cell is checked for its start directory
// instead of a list.
TEST(BeginCellEdit, PickListsHoldPortsThenLocationsRouteCodesStylesAndModes) {
    Editing e;
    e.at(0, 1, 1);
    EXPECT_EQ(BeginCellEdit(e.state, e.data, e.messages).list,
              (QStringList{QStringLiteral("P1  神戸"), QStringLiteral("P2  別府"),
                           QStringLiteral("L1  来島海峡")}));
    e.at(0, 1, 3);
    EXPECT_EQ(BeginCellEdit(e.state, e.data, e.messages).list,
              (QStringList{QStringLiteral("IAO  入港/乗船/出港"), QStringLiteral("IO  入港/出港"),
                           QStringLiteral("AP  通過")}));
    e.at(3, 1, 6);
    EXPECT_EQ(BeginCellEdit(e.state, e.data, e.messages).list, lineStyleNames());
    e.at(7, 1, 5);
    const QStringList modes = BeginCellEdit(e.state, e.data, e.messages).list;
    // The eight fixed modes are followed by one entry for each remainder of the divisors 2 to 7:
    // 2+3+4+5+6+7 = 27, from MOD2_0 to MOD7_6. The size is asserted first because modes[8] below
    // needs it.
    ASSERT_EQ(modes.size(), 8 + 27);
    EXPECT_EQ(modes.first(), QStringLiteral("DAILY"));
    EXPECT_EQ(modes[8], QStringLiteral("MOD2_0"));
    EXPECT_EQ(modes.last(), QStringLiteral("MOD7_6"));
    e.at(4, 1, 9);
    EXPECT_EQ(BeginCellEdit(e.state, e.data, e.messages).directory, e.data.routeFileDir);
}

TEST(BeginCellEdit, HeaderRowKeyColumnAndOddValues) {
    Editing e;
    // Row 0 is the header. Nothing opens there; the start returns message 58 and moves the current
    // row to 1, the first record. Column 0, tried next, asks for the open editors to be hidden.
    e.at(1, 0, 2);
    CellEditStart start = BeginCellEdit(e.state, e.data, e.messages);
    EXPECT_EQ(start.kind, CellEditStart::Kind::HeaderRow);
    EXPECT_EQ(start.message, 58);
    EXPECT_EQ(e.state.currentRow, 1);

    e.at(1, 1, 0);
    EXPECT_EQ(BeginCellEdit(e.state, e.data, e.messages).kind, CellEditStart::Kind::HideAll);

    // A style that is no number from 0 to 5 proposes "実線"; an unknown route
    // code leaves the list's text empty.
    e.data.seaway[1].lineStyle = QStringLiteral("9");
    e.at(3, 1, 6);
    EXPECT_EQ(BeginCellEdit(e.state, e.data, e.messages).text, QStringLiteral("実線"));
    // The proposed style is only the editor's text. The grid still shows that the value needs
    // setting, since beginning an edit stores nothing.
    EXPECT_EQ(cellText(e.state, e.data, 1, 6), QStringLiteral("設定してください"));
    e.data.routePoint[1].routeCode = QStringLiteral("XX");
    e.at(0, 1, 3);
    EXPECT_EQ(BeginCellEdit(e.state, e.data, e.messages).text, QString());
}

// Hours and minutes may have one digit and are stored with two, "8:5" as "08:05", while a day with
// a fraction is rounded, 1.5 to 2. A missing "の", a day that is no number or too large for a
// 32-bit integer, hour 25 and minute 60 are each refused with message 55.
TEST(CommitCellEdit, DayTimeTexts) {
    struct Case {
        QString text;
        bool valid;
        QString day, time;
    };
    const Case cases[] = {
        {QStringLiteral("2日目の8:5"), true, QStringLiteral("2"), QStringLiteral("08:05")},
        {QStringLiteral("0日目の23:59"), true, QStringLiteral("0"), QStringLiteral("23:59")},
        {QStringLiteral("1.5日目の07:00"), true, QStringLiteral("2"), QStringLiteral("07:00")},
        {QStringLiteral("2日目の25:00"), false, {}, {}},
        {QStringLiteral("2日目08:40"), false, {}, {}},
        {QStringLiteral("x日目の08:40"), false, {}, {}},
        {QStringLiteral("3000000000日目の08:40"), false, {}, {}},
        {QStringLiteral("2日目の8:60"), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Editing e;
        e.at(0, 1, 4);
        const CommitResult r = e.commit(c.text);
        if (c.valid) {
            EXPECT_EQ(r.kind, CommitKind::Stored);
            // One text carries both day and time, so a commit from column 4 rewrites column 5 too
            // and reports both for redrawing.
            EXPECT_EQ(r.columns, (QVector<int>{4, 5}));
            EXPECT_EQ(e.data.routePoint[1].arrivalDay, c.day);
            EXPECT_EQ(e.data.routePoint[1].arrivalTime, c.time);
        } else {
            EXPECT_EQ(r.kind, CommitKind::Refused);
            EXPECT_EQ(r.message, 55);
            EXPECT_TRUE(r.retry);
            expectUnchanged(e);
        }
    }
}

// IAO takes boarding and departure times, IO only departure, and AP neither. An empty route code
// is not refused with a message: the commit does nothing.
TEST(CommitCellEdit, BoardingAndDepartureFollowTheRouteCode) {
    struct Case {
        int row, column;
        QString routeCode;
        CommitKind kind;
        int message;
    };
    const Case cases[] = {
        {1, 6, QStringLiteral("IAO"), CommitKind::Stored, 0},
        {1, 8, QStringLiteral("IAO"), CommitKind::Stored, 0},
        {3, 9, QStringLiteral("IO"), CommitKind::Stored, 0},
        {3, 7, QStringLiteral("IO"), CommitKind::Refused, 54},
        {2, 6, QStringLiteral("AP"), CommitKind::Refused, 54},
        {2, 8, QStringLiteral("AP"), CommitKind::Refused, 54},
        {2, 8, QString(), CommitKind::Nothing, 0},
        {2, 6, QString(), CommitKind::Nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.row << "," << c.column << " " << c.routeCode.toStdString());
        Editing e;
        e.data.routePoint[c.row].routeCode = c.routeCode;
        // Copied after the route code is set, because the fixture no longer matches the data from
        // then on.
        const RouteData before = e.data;
        e.at(0, c.row, c.column);
        const CommitResult r = e.commit(QStringLiteral("3日目の09:10"));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, c.message);
        if (c.kind == CommitKind::Stored) {
            const RoutePoint& p = e.data.routePoint[c.row];
            // Columns 6 and 7 are the boarding day and time, 8 and 9 those of departure. Either
            // column of a pair stores both fields.
            const bool boarding = c.column <= 7;
            EXPECT_EQ(boarding ? p.boardingDay : p.departureDay, QStringLiteral("3"));
            EXPECT_EQ(boarding ? p.boardingTime : p.departureTime, QStringLiteral("09:10"));
        } else {
            EXPECT_EQ(e.data, before);
        }
    }
    // Enter on a box that still shows message 53 does nothing at all.
    Editing e;
    e.at(0, 2, 6);
    const CommitResult r = e.commit(e.messages[53]);
    EXPECT_EQ(r.kind, CommitKind::Nothing);
    EXPECT_FALSE(r.closesEditor);
    expectUnchanged(e);
}

// Each case commits to row 1 and reads the cell back as the grid shows it, so the stored letter,
// the rounding and the padding are checked together.
TEST(CommitCellEdit, CodesCoordinatesAndDegrees) {
    struct Case {
        int table, column;
        QString text;
        QString stored;  // empty: refused or not taken
        int message;
    };
    // Codes and chart positions are rounded to whole numbers, halves away from zero: 4200.5 gives
    // 4201 and -2.5 gives -3. Codes are taken up to 2147483647. Degrees get two decimals and at
    // least two whole digits, -5.25 as "-05.25", and the limits 180 and 90 are themselves outside
    // the range.
    const Case cases[] = {
        {1, 1, QStringLiteral("12"), QStringLiteral("P12"), 0},
        {1, 1, QStringLiteral("1.6"), QStringLiteral("P2"), 0},
        {1, 1, QStringLiteral("abc"), {}, 56},
        {1, 1, QStringLiteral("2147483647"), QStringLiteral("P2147483647"), 0},
        {1, 1, QStringLiteral("2147483648"), {}, 56},
        {2, 1, QStringLiteral("7"), QStringLiteral("L7"), 0},
        {3, 1, QStringLiteral("4"), QStringLiteral("W4"), 0},
        {4, 1, QStringLiteral("3"), QStringLiteral("S3"), 0},
        {5, 1, QStringLiteral("9"), QStringLiteral("G9"), 0},
        {1, 3, QStringLiteral("4200.5"), QStringLiteral("4201"), 0},
        {1, 4, QStringLiteral("-2.5"), QStringLiteral("-3"), 0},
        {1, 4, QStringLiteral("north"), {}, 56},
        {1, 5, QStringLiteral("135.5"), QStringLiteral("135.50"), 0},
        {1, 5, QStringLiteral("-5.25"), QStringLiteral("-05.25"), 0},
        {1, 5, QStringLiteral("180"), {}, 60},
        {1, 5, QStringLiteral("-180"), {}, 60},
        {1, 5, QStringLiteral("east"), {}, 0},  // not taken, nothing said
        {1, 6, QStringLiteral("34.6"), QStringLiteral("34.60"), 0},
        {1, 6, QStringLiteral("90"), {}, 61},
        {5, 6, QStringLiteral("179.99"), QStringLiteral("179.99"), 0},
        {5, 7, QStringLiteral("-90"), {}, 61},
        {5, 4, QStringLiteral("12.4"), QStringLiteral("12"), 0},
        {4, 4, QStringLiteral(" 9900.5"), QStringLiteral(" 9900.5"), 0},  // kept as typed
        {4, 8, QStringLiteral("平成元年"), {}, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "table " << c.table << " column " << c.column << " "
                                          << c.text.toStdString());
        Editing e;
        e.at(c.table, 1, c.column);
        const CommitResult r = e.commit(c.text);
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(r.kind, CommitKind::Stored);
            EXPECT_TRUE(r.closesEditor);
            EXPECT_EQ(r.columns, QVector<int>{c.column});
            EXPECT_EQ(e.cell(c.column), c.stored);
        } else {
            // A refusal comes with a message and asks for a retry. Degrees that are no number give
            // neither: the commit does nothing and the editor stays open.
            EXPECT_EQ(r.kind, c.message ? CommitKind::Refused : CommitKind::Nothing);
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.retry, c.message != 0);
            EXPECT_FALSE(r.closesEditor);
            expectUnchanged(e);
        }
    }
}

// Going from a port to a location or back can make the route code invalid, so the commit asks
// first and then changes code, name, route code and times in one step.
TEST(CommitCellEdit, PointCodeChangesAskBeforeResettingTheRouteCode) {
    // A location replacing an IAO point: question 52; Cancel keeps all, OK makes it AP.
    Editing e;
    e.at(0, 1, 1);
    CommitResult r = e.commit(QStringLiteral("L1  来島海峡"));
    ASSERT_EQ(r.kind, CommitKind::Question);
    EXPECT_EQ(r.message, 52);
    EXPECT_EQ(r.title, QStringLiteral("データ更新の確認"));
    expectUnchanged(e);
    r = e.commit(QStringLiteral("L1  来島海峡"), false);
    EXPECT_EQ(r.kind, CommitKind::Nothing);
    EXPECT_FALSE(r.closesEditor);
    expectUnchanged(e);
    r = e.commit(QStringLiteral("L1  来島海峡"), true);
    ASSERT_EQ(r.kind, CommitKind::Stored);
    // Columns 4 and 5 are missing from the list because the arrival is kept; only boarding and
    // departure are cleared.
    EXPECT_EQ(r.columns, (QVector<int>{1, 2, 3, 6, 7, 8, 9}));
    const RoutePoint& p = e.data.routePoint[1];
    EXPECT_EQ(p.pointCode, QStringLiteral("L1"));
    EXPECT_EQ(p.routeCode, QStringLiteral("AP"));
    EXPECT_TRUE(p.boardingDay.isEmpty() && p.boardingTime.isEmpty() && p.departureDay.isEmpty() &&
                p.departureTime.isEmpty());
    EXPECT_EQ(e.cell(2), QStringLiteral("来島海峡"));

    // A port replacing an AP point: OK makes it IAO with boarding and departure at the arrival.
    Editing f;
    // The edit starts in the name column this time. Columns 1 and 2 open the same point list, and
    // either one sets the point code.
    f.at(0, 2, 2);
    ASSERT_EQ(f.commit(QStringLiteral("P2  別府")).kind, CommitKind::Question);
    ASSERT_EQ(f.commit(QStringLiteral("P2  別府"), true).kind, CommitKind::Stored);
    const RoutePoint& q = f.data.routePoint[2];
    EXPECT_EQ(q.routeCode, QStringLiteral("IAO"));
    // Day and time are joined without a separator: "101:30" is day 1 at 01:30, the arrival of this
    // point.
    EXPECT_EQ(q.boardingDay + q.boardingTime, QStringLiteral("101:30"));
    EXPECT_EQ(q.departureDay + q.departureTime, QStringLiteral("101:30"));

    // IO keeps its times; a code typed without the separator is the whole
    // trimmed text; an unknown code shows "UNKNOWN"; a code that is neither
    // "P" nor "L" changes nothing.
    Editing g;
    // Row 3 is IO, which both ports and locations may have, so changing its point needs no
    // question.
    g.at(0, 3, 1);
    ASSERT_EQ(g.commit(QStringLiteral(" L1 ")).kind, CommitKind::Stored);
    EXPECT_EQ(g.data.routePoint[3].pointCode, QStringLiteral("L1"));
    EXPECT_EQ(g.data.routePoint[3].routeCode, QStringLiteral("IO"));
    ASSERT_EQ(g.commit(QStringLiteral("P9")).kind, CommitKind::Stored);
    EXPECT_EQ(g.cell(2), QStringLiteral("UNKNOWN"));
    // Two commits have already been stored in g, so the refusals below are measured against this
    // copy and not the fixture.
    const RouteData before = g.data;
    EXPECT_EQ(g.commit(QStringLiteral("X1  どこか")).kind, CommitKind::Nothing);
    EXPECT_EQ(g.commit(QStringLiteral("P1,P2")).kind, CommitKind::Refused);
    EXPECT_EQ(g.data, before);
}

// What a choice does depends on the point and on its present route code. A location refuses IAO
// with message 51 and a port refuses AP with message 50. IO at the AP location fills the empty
// departure with the arrival, day 1 at 01:30; a departure already there is kept, as 18:30 in the
// last case.
TEST(CommitCellEdit, RouteCodeChanges) {
    struct Case {
        int row;            // 1: port IAO, 2: location AP, 3: port IO
        QString routeCode;  // set first when not empty
        QString choice;
        CommitKind kind;
        int message;
        QString after;  // routeCode, boarding day+time, departure day+time
    };
    const Case cases[] = {
        {2,
         {},
         QStringLiteral("IO  入港/出港"),
         CommitKind::Stored,
         0,
         QStringLiteral("IO||101:30")},
        {2, {}, QStringLiteral("AP  通過"), CommitKind::Stored, 0, QStringLiteral("AP||")},
        {2, QStringLiteral("IAO"), QStringLiteral("IAO  入港/乗船/出港"), CommitKind::Refused, 51,
         QStringLiteral("IAO||")},
        {3,
         {},
         QStringLiteral("IAO  入港/乗船/出港"),
         CommitKind::Stored,
         0,
         QStringLiteral("IAO|106:50|107:20")},
        {3, {}, QStringLiteral("AP  通過"), CommitKind::Refused, 50, QStringLiteral("IO||107:20")},
        {1,
         {},
         QStringLiteral("IO  入港/出港"),
         CommitKind::Question,
         59,
         QStringLiteral("IAO|017:40|018:30")},
        // A port that is not IAO takes IO as a location would.
        {1, QStringLiteral("AP"), QStringLiteral("IO"), CommitKind::Stored, 0,
         QStringLiteral("IO||018:30")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        Editing e;
        if (!c.routeCode.isEmpty()) {
            e.data.routePoint[c.row].routeCode = c.routeCode;
        }
        e.at(0, c.row, 3);
        const CommitResult r = e.commit(c.choice);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, c.message);
        const RoutePoint& p = e.data.routePoint[c.row];
        // The bars keep boarding and departure apart, so "IO||101:30" means no boarding and a
        // departure on day 1 at 01:30.
        EXPECT_EQ(p.routeCode + QLatin1Char('|') + p.boardingDay + p.boardingTime +
                      QLatin1Char('|') + p.departureDay + p.departureTime,
                  c.after);
    }
    // Question 59 answered: Cancel changes nothing and closes; OK clears boarding.
    Editing e;
    e.at(0, 1, 3);
    // The answer can come with the first commit: no earlier call has to have returned the
    // question.
    CommitResult r = e.commit(QStringLiteral("IO  入港/出港"), false);
    EXPECT_EQ(r.kind, CommitKind::Nothing);
    // Cancelling question 59 closes the editor, whereas cancelling question 52 leaves it open.
    EXPECT_TRUE(r.closesEditor);
    expectUnchanged(e);
    r = e.commit(QStringLiteral("IO  入港/出港"), true);
    EXPECT_EQ(r.kind, CommitKind::Stored);
    EXPECT_EQ(e.data.routePoint[1].routeCode, QStringLiteral("IO"));
    EXPECT_TRUE(e.data.routePoint[1].boardingTime.isEmpty());
}

// A comma or a line break would split a record in the main file, so single fields there refuse
// both. The long remarks go to side files and take them unchanged.
TEST(CommitCellEdit, TextsThatWouldBreakTheFileAreRefused) {
    struct Case {
        int table, column;
        QString text;
        bool taken;
    };
    const Case cases[] = {
        {0, 10, QStringLiteral("神戸,大阪"), false},
        {1, 2, QStringLiteral("神戸\r\n港"), false},
        {1, 8, QStringLiteral("徒歩15分,\r\n駐車場あり"), true},  // side file
        {2, 7, QStringLiteral("Strait, Kurushima"), false},
        {4, 3, QStringLiteral("SETO,KAZE"), false},
        {4, 10, QStringLiteral("姉妹船,あり"), true},
        {5, 8, QStringLiteral("橋,\r\n橋"), true},
        {6, 1, QStringLiteral("ナベロ汽船\r\n株式会社"), false},
        {6, 2, QStringLiteral("Navello, Inc."), false},
        {6, 3, QStringLiteral("本社,\r\n支社"), true},
        {7, 6, QStringLiteral("1_2_\r\n3_"), false},
        {7, 7, QStringLiteral("通年,臨時"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Editing e;
        e.at(c.table, 1, c.column);
        const CommitResult r = e.commit(c.text);
        if (c.taken) {
            EXPECT_EQ(r.kind, CommitKind::Stored);
            EXPECT_EQ(e.cell(c.column), c.text);
        } else {
            EXPECT_EQ(r.kind, CommitKind::Refused);
            // These refusals have no number in the message table; the reason is in r.text instead.
            EXPECT_EQ(r.message, 0);
            // Each refused text holds either a comma or a line break, not both, so looking for the
            // comma is enough to tell which word the reason must contain.
            EXPECT_TRUE(r.text.contains(c.text.contains(QLatin1Char(','))
                                            ? QStringLiteral("カンマ")
                                            : QStringLiteral("改行")));
            EXPECT_FALSE(r.closesEditor);
            expectUnchanged(e);
        }
    }
}

TEST(CommitCellEdit, SeawaysShipsAndTimetables) {
    Editing e;
    e.at(3, 1, 2);
    // Only the code in front of the name is stored; the name in column 3 is looked up from it.
    ASSERT_EQ(e.commit(QStringLiteral("P2  別府")).kind, CommitKind::Stored);
    EXPECT_EQ(e.data.seaway[1].fromCode, QStringLiteral("P2"));
    EXPECT_EQ(e.cell(3), QStringLiteral("別府"));
    e.state.currentColumn = 6;
    ASSERT_EQ(e.commit(QStringLiteral("二点鎖線")).kind, CommitKind::Stored);
    // A style is stored as its number, here 5 for the last one. A name that is not in the list, as
    // below, changes nothing.
    EXPECT_EQ(e.data.seaway[1].lineStyle, QStringLiteral("5"));
    EXPECT_EQ(e.commit(QStringLiteral("波線")).kind, CommitKind::Nothing);

    e.at(4, 1, 9);
    ASSERT_EQ(e.commit(QStringLiteral("/somewhere/else/ferry.bmp")).kind, CommitKind::Stored);
    // The directory is dropped and only the file name is kept in the record.
    EXPECT_EQ(e.data.ship[1].imageFile, QStringLiteral("ferry.bmp"));

    // A date without a year takes the current one, so the expected text is built from today's year
    // and the test holds in any year.
    const int year = QDate::currentDate().year();
    struct Case {
        int column;
        QString text;
        QString stored;
        int message;
    };
    // Dates come back with four-digit years, "97/10/01" as 1997. Times gain seconds but no leading
    // zero in the hour, "8:5" as "8:05:00", unlike the "08:05" of a route point. A day the month
    // does not have gives message 65, a bad time 66.
    const Case cases[] = {
        {1, QStringLiteral("97/10/01"), QStringLiteral("1997/10/01"), 0},
        {1, QStringLiteral("10/1"), QStringLiteral("%1/10/01").arg(year), 0},
        {3, QStringLiteral("2027/2/30"), {}, 65},
        {2, QStringLiteral("08:40"), QStringLiteral("8:40:00"), 0},
        {4, QStringLiteral("20:40:30"), QStringLiteral("20:40:30"), 0},
        {4, QStringLiteral("24:00"), {}, 66},
        // One-digit minutes, as a day-time text takes them.
        {2, QStringLiteral("8:5"), QStringLiteral("8:05:00"), 0},
        {2, QStringLiteral("0:0"), QStringLiteral("0:00:00"), 0},
        {4, QStringLiteral("13:5"), QStringLiteral("13:05:00"), 0},
        {4, QStringLiteral("13:"), {}, 66},
        {4, QStringLiteral("1:234"), {}, 66},
        {5, QStringLiteral("MOD3_2"), QStringLiteral("MOD3_2"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Editing t;
        t.at(7, 1, c.column);
        const CommitResult r = t.commit(c.text);
        if (c.message == 0) {
            EXPECT_EQ(r.kind, CommitKind::Stored);
            EXPECT_EQ(t.cell(c.column), c.stored);
        } else {
            EXPECT_EQ(r.kind, CommitKind::Refused);
            EXPECT_EQ(r.message, c.message);
            // Unlike a refused day-time text, a refused timetable date or time does not ask for a
            // retry.
            EXPECT_FALSE(r.retry);
            EXPECT_FALSE(r.closesEditor);
            expectUnchanged(t);
        }
    }
}

// Each axis is decided alone. AT takes the mouse position, LFT and TOP the grid's near edge, and
// WRT and BTM its far edge less the box: 200+9000-1800 = 7400 and 2400+3000-300 = 5100. An unknown
// or empty setting keeps the previous coordinate, 11 across or 22 down.
TEST(PlaceEditBox, FollowsTheTwoPreferences) {
    const QRect grid(200, 2400, 9000, 3000);
    const QSize combo(1800, 300);
    const QPoint mouse(1234, 3456);
    const QPoint previous(11, 22);
    struct Case {
        const char *horizontal, *vertical;
        QPoint at;
    };
    const Case cases[] = {
        {"AT", "AT", mouse},
        {"LFT", "TOP", QPoint(200, 2400)},
        {"WRT", "BTM", QPoint(200 + 9000 - 1800, 2400 + 3000 - 300)},
        {"XX", "BTM", QPoint(11, 5100)},
        {"LFT", "", QPoint(200, 22)},
    };
    for (const Case& c : cases) {
        Preferences p;
        p.etxlHorizontal = QString::fromLatin1(c.horizontal);
        p.etxlVertical = QString::fromLatin1(c.vertical);
        EXPECT_EQ(PlaceEditBox(p, mouse, grid, combo, previous), c.at)
            << c.horizontal << " " << c.vertical;
    }
}

}  // namespace
}  // namespace navello

namespace navello {
namespace {

// Every editable cell, opened and committed with the text it opened with,
// leaves its record as it was: the column tables' editors, texts and rules
// agree. Only the timetable's dates and times come back in their full forms
// ("26/01/01" as "2026/01/01", "00:00" as "0:00:00"), as every commit writes them.
TEST(ColumnTables, EachCellsOwnTextCommitsBackUnchanged) {
    Editing e;
    RouteData expected = smallRoute();
    for (ScheduleEntry& entry : expected.schedule[1]) {
        // An entry without a key may have empty texts, and a parse without a result must not be
        // dereferenced.
        if (!entry.key.isEmpty()) {
            entry.startDate = dateText(*parseDateText(entry.startDate, 2026));
            entry.endDate = dateText(*parseDateText(entry.endDate, 2026));
            entry.startTime = timeText(*parseTimeText(entry.startTime));
            entry.endTime = timeText(*parseTimeText(entry.endTime));
        }
    }
    int cells = 0;
    for (int table = 0; table <= 7; ++table) {
        ASSERT_TRUE(chooseTable(e.state, e.data, table).shown) << table;
        // The layout counts the key column 0 as well, which opens no editor, so the loop below
        // starts at 1. Rows start at 1 too, after the header, and run up to and including the
        // record count.
        const int columns = int(gridLayout(e.state, e.data).columns.size());
        for (int row = 1; row <= recordCount(e.state, e.data); ++row) {
            for (int column = 1; column < columns; ++column) {
                SCOPED_TRACE(::testing::Message()
                             << "table " << table << " row " << row << " column " << column);
                e.state.currentRow = row;
                e.state.currentColumn = column;
                const CellEditStart start = BeginCellEdit(e.state, e.data, e.messages);
                ASSERT_EQ(start.kind, CellEditStart::Kind::Open);
                // All commits go into the same route, so each cell meets what the earlier ones
                // left behind. Cells that opened with message 53 give Nothing, which leaves the
                // record alone just as well.
                const CommitResult r = e.commit(start.text);
                // An empty number cell (ship 2's particulars) cannot be committed
                // empty; it is refused and stays empty.
                if (!start.text.isEmpty()) {
                    EXPECT_NE(r.kind, CommitKind::Refused) << r.text.toStdString();
                }
                // Picking the point or route code a record already has must not count as a change
                // that needs consent.
                EXPECT_NE(r.kind, CommitKind::Question);
                ++cells;
            }
        }
    }
    // Compared once after all the tables, so a commit that altered some other cell is found too,
    // though not which cell caused it.
    EXPECT_EQ(e.data, expected);
    // Guards against the loops passing without having visited any cells, as they would if the
    // fixture had no records.
    EXPECT_GT(cells, 60);
}

}  // namespace
}  // namespace navello
