// The operations window's day: every ship's voyages of the day with their state by the
// journal, the records a user may withdraw, and the one way records are written.
#include "ops/core/opsday.h"

#include "routedata/routefile.h"
#include "state/messagetable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace navello;

// The sample timetable starts voyages of S1, S3 and S5 on this day and none of S1 on the next, so
// the expected rows below hold for this date and not for any other.
const QDate kDay(2027, 3, 10);

// A function that returns a value can't use ASSERT_TRUE, so a sample that fails to open is
// recorded as a failure here and the test goes on with d as it stands.
RouteData sample() {
    RouteData d;
    EXPECT_TRUE(openRouteFile(QStringLiteral(NAVELLO_TEST_SAMPLE), d, SideFiles::ReadOnly).ok());
    return d;
}

// An empty port means the whole voyage for a cancel and the first call for a delay. Every record
// gets a reason and a cause, whatever its kind, so a test of a missing reason has to clear the
// text itself, as noReason does below.
OpsRecord voyage(qint64 id, OpsKind kind, const char* ship, const char* entry, const char* port,
                 int minutes = 0, QDate day = kDay) {
    OpsRecord r;
    r.id = id;
    r.kind = kind;
    r.ship = QLatin1String(ship);
    r.entry = QLatin1String(entry);
    r.port = QLatin1String(port);
    r.day = day;
    r.minutes = minutes;
    r.text = QStringLiteral("強風のため");
    r.cause = OpsCause::Weather;
    return r;
}

// The first number is the record's own id and the second the id of the record it takes back:
// withdraw(6, 5) is record 6 undoing record 5.
OpsRecord withdraw(qint64 id, qint64 target) {
    OpsRecord r;
    r.id = id;
    r.kind = OpsKind::Withdraw;
    r.target = target;
    return r;
}

// The period runs from 7:00 on the first day to 0:00 on the day given as until, so that day itself
// is not covered. With from the 10th and until the 11th, the notice ends at midnight as the 11th
// begins.
OpsRecord notice(qint64 id, QDate from, QDate until) {
    OpsRecord r;
    r.id = id;
    r.kind = OpsKind::Notice;
    r.text = QStringLiteral("年末年始は臨時ダイヤです");
    r.port = QStringLiteral("P2");
    r.from = makeInstant(from, 7 * 3600);
    r.until = makeInstant(until);
    return r;
}

// A voyage lists its ports call by call, so one it returns to stands there again: S3D2 gives
// 高松,広島,高松.
TEST(OpsDay, EveryShipsVoyagesOfTheDayWithTheirPortsAndFirstDeparture) {
    const RouteData d = sample();
    const auto rows = opsDayRows(d, MessageTable(), {}, kDay);
    struct Want {
        const char* ship;
        const char* name;
        const char* entry;
        const char* departure;
        const char* ports;
    };
    const Want wants[] = {{"S1", "さざなみ銀河", "S1D2", "18:30", "神戸,別府"},
                          {"S3", "うみねこ一号", "S3D2", "6:40", "高松,広島,高松"},
                          {"S5", "しまじまⅢ", "S5D2", "8:00", "尾道,今治,尾道,今治,尾道"}};
    // This has to stop the test on a mismatch, because the loop below uses one index for both rows
    // and wants and would run past the end of the shorter one.
    ASSERT_EQ(rows.size(), std::size(wants));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].shipCode, QLatin1String(wants[i].ship));
        EXPECT_EQ(rows[i].shipName, QString::fromUtf8(wants[i].name));
        EXPECT_EQ(rows[i].entry, QLatin1String(wants[i].entry));
        EXPECT_EQ(rows[i].departure, QLatin1String(wants[i].departure));
        EXPECT_EQ(rows[i].portNames.join(u','), QString::fromUtf8(wants[i].ports));
        EXPECT_EQ(rows[i].state, QStringLiteral("予定通り"));
        EXPECT_FALSE(rows[i].offTimetable);
    }
    // A first departure on the voyage's second day says its date.
    RouteData later = d;
    // This moves the departure from the voyage's first port to its second day. The loop takes a
    // reference, so the change lands in later, and it stops at the first matching route point,
    // leaving the further calls as they were. Since later is a copy, d keeps its timetable for the
    // check of the 11th below.
    for (const QString& route : splitRouteList(later.schedule[1][2].routeList)) {
        RoutePoint& p = later.routePoint[*routeNumber(route, later.MAX_ROUTE)];
        if (p.routeCode == QLatin1String("IO") || p.routeCode == QLatin1String("IAO")) {
            p.departureDay = QStringLiteral("1");
            break;
        }
    }
    EXPECT_EQ(voyagesStartingOn(later, MessageTable(), kDay).at(0).departure,
              QStringLiteral("03/11 18:30"));
    // S1 sails every other day: on the 11th its row is gone.
    for (const OpsDayRow& row : opsDayRows(d, MessageTable(), {}, kDay.addDays(1))) {
        EXPECT_NE(row.shipCode, QStringLiteral("S1"));
    }
}

// A case gives the whole list of records and the state expected of all three ships, so a record
// that reached another ship's voyage would show as well as one that had no effect.
TEST(OpsDay, EachVoyagesStateFollowsTheRecordsThatStand) {
    const RouteData d = sample();
    using K = OpsKind;
    struct Case {
        const char* what;
        std::vector<OpsRecord> records;
        const char* s1;
        const char* s3;
        const char* s5;
    };
    // P6 is 広島, the second call of S3D2, so a cancel from it reads 広島から欠航 while a cancel without a
    // port reads 欠航. When a delay stands beside a partial cancel, both are said, the cancel first.
    // A later delay of 0 minutes replaces the 20 before it and brings the words back to 予定通り.
    const Case cases[] = {
        {"none", {}, "予定通り", "予定通り", "予定通り"},
        {"a whole cancel",
         {voyage(1, K::Cancel, "S1", "S1D2", "")},
         "欠航",
         "予定通り",
         "予定通り"},
        {"a cancel from a port",
         {voyage(1, K::Cancel, "S3", "S3D2", "P6")},
         "予定通り",
         "広島から欠航",
         "予定通り"},
        {"a delay",
         {voyage(1, K::Delay, "S5", "S5D2", "", 25)},
         "予定通り",
         "予定通り",
         "25分遅れ"},
        {"a delay from a later port",
         {voyage(1, K::Delay, "S3", "S3D2", "P6", 40)},
         "予定通り",
         "40分遅れ",
         "予定通り"},
        {"a late voyage cancelled on",
         {voyage(1, K::Delay, "S3", "S3D2", "", 15), voyage(2, K::Cancel, "S3", "S3D2", "P6")},
         "予定通り",
         "広島から欠航・15分遅れ",
         "予定通り"},
        // The delay after the cancel's port is of a call not made.
        {"a delay after the last call made",
         {voyage(1, K::Cancel, "S3", "S3D2", "P6"), voyage(2, K::Delay, "S3", "S3D2", "P6", 30)},
         "予定通り",
         "広島から欠航・30分遅れ",
         "予定通り"},
        {"a delay taken back by a later one",
         {voyage(1, K::Delay, "S5", "S5D2", "", 20), voyage(2, K::Delay, "S5", "S5D2", "", 0)},
         "予定通り",
         "予定通り",
         "予定通り"},
        {"a withdrawn cancel",
         {voyage(1, K::Cancel, "S1", "S1D2", ""), withdraw(2, 1)},
         "予定通り",
         "予定通り",
         "予定通り"},
        {"another day's cancel",
         {voyage(1, K::Cancel, "S1", "S1D2", "", 0, kDay.addDays(2))},
         "予定通り",
         "予定通り",
         "予定通り"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = opsDayRows(d, MessageTable(), c.records, kDay);
        // The rows are read by position below, in the order S1, S3, S5, so their number must be
        // right first.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].state, QString::fromUtf8(c.s1));
        EXPECT_EQ(rows[1].state, QString::fromUtf8(c.s3));
        EXPECT_EQ(rows[2].state, QString::fromUtf8(c.s5));
        for (const OpsDayRow& row : rows) {
            // The flag must agree with the words in both directions: a voyage whose only cancel is
            // withdrawn, or whose delay went back to 0, counts as on the timetable again.
            EXPECT_EQ(row.offTimetable, row.state != QStringLiteral("予定通り"));
        }
    }
}

// Records 1 and 3 remain for the 10th. Record 2 is of the next day, 4 begins at 7:00 on the 11th,
// 5 is taken back by 6, and 7 ends at 0:00 on the 10th, which is already too late to show. The
// withdrawal, record 6, is not itself offered for withdrawing.
TEST(OpsDay, TheDaysStandingRecordsAreThoseToWithdraw) {
    const std::vector<OpsRecord> records = {
        voyage(1, OpsKind::Cancel, "S1", "S1D2", ""),
        voyage(2, OpsKind::Delay, "S3", "S3D2", "", 10, kDay.addDays(1)),
        notice(3, kDay.addDays(-1), kDay.addDays(1)),  // shows on the 10th too
        notice(4, kDay.addDays(1), kDay.addDays(2)),
        voyage(5, OpsKind::Delay, "S5", "S5D2", "", 10),
        withdraw(6, 5),
        notice(7, kDay.addDays(-1), kDay),  // ends as the day begins
    };
    std::vector<qint64> ids;
    for (const OpsRecord& r : standingRecordsOfDay(records, kDay)) {
        ids.push_back(r.id);
    }
    EXPECT_EQ(ids, (std::vector<qint64>{1, 3}));
}

// A cancel's summary ends with its reason and its cause in brackets, with the English text after a
// slash when there is one. The delay's summary ends at its minutes, although voyage() gave that
// record a reason and a cause too.
TEST(OpsDay, RecordsAreSummedUpInTheWindowsWords) {
    const RouteData d = sample();
    OpsRecord partial = voyage(4, OpsKind::Cancel, "S3", "S3D2", "P6");
    partial.textEn = QStringLiteral("Strong wind");
    partial.cause = OpsCause::Mechanical;
    // A notice for a ship instead of a port: the port that notice() filled in has to be cleared,
    // and the ship's name then stands where the port's name would.
    OpsRecord lineNotice = notice(6, kDay, kDay.addDays(1));
    lineNotice.port.clear();
    lineNotice.ship = QStringLiteral("S5");
    const std::pair<OpsRecord, const char*> cases[] = {
        {voyage(3, OpsKind::Cancel, "S1", "S1D2", ""),
         "3　欠航　さざなみ銀河 便S1D2　強風のため（天候）"},
        {partial, "4　欠航　うみねこ一号 便S3D2 広島から　強風のため / Strong wind（機関故障）"},
        {voyage(5, OpsKind::Delay, "S5", "S5D2", "P4", 45),
         "5　遅延　しまじまⅢ 便S5D2 今治発　45分"},
        {notice(2, kDay, kDay.addDays(1)),
         "2　お知らせ　高松　2027/03/10 7:00～2027/03/11 0:00　年末年始は臨時ダイヤです"},
        {lineNotice,
         "6　お知らせ　しまじまⅢ　2027/03/10 7:00～2027/03/11 0:00　年末年始は臨時ダイヤです"},
    };
    for (const auto& [record, text] : cases) {
        EXPECT_EQ(recordSummary(d, record), QString::fromUtf8(text));
    }
}

// The cases share one journal path and their order matters. The three refusals come first, while
// the file does not exist yet, and the record that fits comes last and creates it.
TEST(OpsDay, ARecordIsAppendedOnlyWhenItFitsTheRoute) {
    const RouteData d = sample();
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("SETOUCHI.ops.jsonl"));
    const JournalWriter writer{QStringLiteral("tester"), 1'800'000'000, 9 * 3600};
    struct Case {
        OpsRecord record;
        AppendResult::Failure failure;
        const char* error;  // its start; nullptr: none
    };
    OpsRecord noReason = voyage(0, OpsKind::Cancel, "S1", "S1D2", "");
    noReason.text.clear();
    const Case cases[] = {
        {voyage(0, OpsKind::Cancel, "S1", "S1D2", "P3"), AppendResult::Failure::Record,
         "the voyage S1D2 of S1 does not call at P3"},
        {noReason, AppendResult::Failure::Record, "a cancel wants its reason"},
        {voyage(0, OpsKind::Delay, "S9", "", "", 5), AppendResult::Failure::Record,
         "no ship has the code"},
        {voyage(0, OpsKind::Cancel, "S1", "S1D2", "P1"), AppendResult::Failure::None, nullptr},
    };
    for (const Case& c : cases) {
        OpsRecord r = c.record;
        const AppendResult appended = fitAndAppend(d, MessageTable(), journal, r, writer);
        EXPECT_EQ(appended.failure, c.failure) << appended.error.toStdString();
        if (c.error) {
            // The table holds just the start of the message, so the wording after it may change
            // without breaking the test.
            EXPECT_TRUE(appended.error.startsWith(QLatin1String(c.error)))
                << appended.error.toStdString();
        } else {
            EXPECT_TRUE(appended.error.isEmpty()) << appended.error.toStdString();
        }
        // A refused record must not even create the file. Because this looks for the file and not
        // for its content, a refusal placed after the accepted record would fail here.
        EXPECT_EQ(QFile::exists(journal), c.failure == AppendResult::Failure::None);
    }
    // Reading the file back shows that the one accepted record was stored with its port, and that
    // by comes from the writer, since voyage() leaves it unset.
    const JournalRead read = readJournal(journal);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].port, QStringLiteral("P1"));
    EXPECT_EQ(read.records[0].by, QStringLiteral("tester"));
}

}  // namespace
