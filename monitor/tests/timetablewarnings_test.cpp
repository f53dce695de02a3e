// The timetable traps: each fixture shows one, and a sound timetable shows none.
#include "monitor/core/timetablewarnings.h"

#include "state/messagetable.h"
#include "tests/support/routebuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace navello {
namespace {

using testing::RouteBuilder;

// A two-port ferry: HON to TAK by a waypoint and back, moored at HON after.
RouteBuilder ferry() {
    // Points are numbered RO1, RO2 and so on in the order they are added, and the route lists
    // below name them by that number, so a new point belongs at the end. The three times of a
    // point are arrival, boarding and departure, each a day counted from 0 and a clock time. RO6
    // to RO9 are no part of the plain round trip 1_2_3_4_5_; they are there for single cases to
    // pick.
    RouteBuilder b;
    b.port(QStringLiteral("HON"), QStringLiteral("本港"), 1000, 1000, 133.9, 34.5)
        .port(QStringLiteral("TAK"), QStringLiteral("高港"), 3000, 2000, 134.0, 34.4)
        .location(QStringLiteral("W1"), QStringLiteral("沖"), 2000, 1500, 133.95, 34.45)
        .point(QStringLiteral("HON"), QStringLiteral("IO"), QStringLiteral("0 06:50"), QString(),
               QStringLiteral("0 07:00"))                                              // RO1
        .point(QStringLiteral("W1"), QStringLiteral("AP"), QStringLiteral("0 07:30"))  // RO2
        .point(QStringLiteral("TAK"), QStringLiteral("IO"), QStringLiteral("0 08:00"), QString(),
               QStringLiteral("0 08:30"))                                              // RO3
        .point(QStringLiteral("W1"), QStringLiteral("AP"), QStringLiteral("0 09:00"))  // RO4
        .point(QStringLiteral("HON"), QStringLiteral("IO"), QStringLiteral("0 09:30"), QString(),
               QStringLiteral("0 23:59"))  // RO5
        .point(QStringLiteral("TAK"), QStringLiteral("IO"), QStringLiteral("1 08:00"), QString(),
               QStringLiteral("1 09:00"))  // RO6: the next day
        .point(QStringLiteral("TAK"), QStringLiteral("IO"), QStringLiteral("0 10:00"), QString(),
               QStringLiteral("0 09:00"))  // RO7: leaves before it arrives
        .point(QStringLiteral("HON"), QStringLiteral("IO"), QStringLiteral("0 00:00"), QString(),
               QStringLiteral("0 07:00"))  // RO8: moored from the start of the cycle
        .point(QStringLiteral("HON"), QStringLiteral("IO"), QStringLiteral("0 09:30"), QString(),
               QStringLiteral("7 00:00"))  // RO9: moored to the end of a week
        .ship(QStringLiteral("第一丸"));
    return b;
}

// The years have two digits; each call that checks these entries also passes a full year such as
// 2026.
const QString kYearStart = QStringLiteral("26/01/01");
const QString kYearEnd = QStringLiteral("26/12/31");

TEST(TimetableWarnings, EachTrapIsToldOnTheRecordToChange) {
    // Each pair becomes a row of the one ship, S1D1 first and then S1D2. The sound weekly list
    // starts with RO8 at day 0 00:00 and ends with RO9 at day 7 00:00, so it fills its week
    // exactly. The one-way list leaves RO3 on day 0 at 08:30 and next meets RO2 on day 7 at 07:30,
    // which gives the 6 days 23 hours in the text. The list 1_2_6_ runs from 06:50 to 09:00 the
    // next day, past a daily cycle. For 3_1_ the record told is RO1, the later in the list, as its
    // 06:50 comes after RO3's 08:30.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> entries;  // mode, route list
        const char* key;                                           // empty: no warning
        const char* says;
    } cases[] = {
        {"a daily round trip", {{"DAILY", "1_2_3_4_5_"}}, "", ""},
        {"a weekly round trip that moors", {{"SAT", "8_2_3_4_9_"}}, "", ""},
        {"Saturday and Sunday rows, one period",
         {{"SAT", "8_2_3_4_9_"}, {"SUN", "8_2_3_4_9_"}},
         "S1D1",
         "S1D2と開始日時が同じ"},
        {"a one-way trip in a weekly entry",
         {{"SAT", "1_2_3_"}},
         "S1D1",
         "RO3（TAK）からRO2（W1）まで、船が6日23時間かけて"},
        {"a voyage longer than the day",
         {{"DAILY", "1_2_6_"}},
         "S1D1",
         "運航の周期（1日）より長い"},
        {"departure before arrival", {{"DAILY", "1_2_7_"}}, "RO7", "発の時刻（0日目の9:00）"},
        {"a list that runs backwards", {{"DAILY", "3_1_"}}, "RO1", "前のRO3（0日目の8:30）"},
    };
    const MessageTable messages;
    for (const auto& c : cases) {
        // A new builder for each case keeps the rows of one case out of the next.
        RouteBuilder b = ferry();
        for (const auto& [mode, list] : c.entries) {
            b.entry(kYearStart, QStringLiteral("00:00"), kYearEnd, QStringLiteral("23:59"),
                    QString::fromLatin1(mode), QString::fromLatin1(list));
        }
        const QVector<RouteProblem> warnings = findTimetableWarnings(b.build(), messages, 2026);
        if (*c.key == '\0') {
            // The message is streamed only when the expectation fails, so warnings[0] is not read
            // from an empty list.
            EXPECT_TRUE(warnings.isEmpty()) << c.name << ": " << warnings[0].text.toStdString();
            continue;
        }
        // A size of exactly one also shows that a trap sets off no second warning. It has to be an
        // ASSERT, since the lines below read warnings[0].
        ASSERT_EQ(warnings.size(), 1) << c.name;
        EXPECT_EQ(warnings[0].key, QString::fromLatin1(c.key)) << c.name;
        EXPECT_TRUE(
            warnings[0].text.startsWith(QString::fromLatin1(c.key) + QStringLiteral(": 注意: ")))
            << warnings[0].text.toStdString();
        // The expected text holds Japanese and is read as UTF-8; the keys and modes are plain
        // ASCII, for which Latin-1 is enough.
        EXPECT_TRUE(warnings[0].text.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << warnings[0].text.toStdString();
        EXPECT_TRUE(isWarningLine(warnings[0].text));
    }
}

// An entry is in force for a year from its start at most.
TEST(TimetableWarnings, APeriodOfMoreThanAYearIsToldOnItsEnd) {
    RouteBuilder b = ferry();
    // From 2026/01/01 to 2027/06/30 is 365 + 181 = 546 days, well over the limit of 365.
    b.entry(kYearStart, QStringLiteral("00:00"), QStringLiteral("27/06/30"),
            QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_3_4_5_"));
    const QVector<RouteProblem> warnings = findTimetableWarnings(b.build(), MessageTable(), 2026);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].key, QStringLiteral("S1D1"));
    // The warning names the field as well as the record, so the end date is pointed out and not
    // the start.
    EXPECT_EQ(warnings[0].field, QStringLiteral("endDate"));
    EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("開始から365日")))
        << warnings[0].text.toStdString();
}

// A later row that ends sooner leaves the earlier one in force after it, and
// a later row with another start is a change of timetable, not a trap.
TEST(TimetableWarnings, RowsThatTakeTurnsAreNotTraps) {
    RouteBuilder b = ferry();
    // The first two rows share a start, as the Saturday and Sunday rows above do, but here the
    // second ends on 06/30 while the first runs to 12/31.
    b.entry(kYearStart, QStringLiteral("00:00"), kYearEnd, QStringLiteral("23:59"),
            QStringLiteral("DAILY"), QStringLiteral("1_2_3_4_5_"))
        .entry(kYearStart, QStringLiteral("00:00"), QStringLiteral("26/06/30"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_3_4_5_"))
        .entry(QStringLiteral("26/07/01"), QStringLiteral("00:00"), kYearEnd,
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_3_4_5_"));
    EXPECT_TRUE(findTimetableWarnings(b.build(), MessageTable(), 2026).isEmpty());
    // This line begins with a record key as a warning does, but has no 注意 after it, so a key alone
    // must not make a line a warning.
    EXPECT_FALSE(isWarningLine(QStringLiteral("RO3: 0日目の25:20を変換できません")));
}

// A kept check looks again only at what changed, and always finds what a
// whole check finds.
TEST(TimetableWarnings, AKeptCheckFindsWhatAWholeCheckFinds) {
    RouteBuilder b = ferry();
    b.entry(kYearStart, QStringLiteral("00:00"), kYearEnd, QStringLiteral("23:59"),
            QStringLiteral("SAT"), QStringLiteral("1_2_3_4_5_"));
    RouteData d = b.build();
    const MessageTable messages;
    // One object lives through all the changes and both years, because what it carries from call
    // to call is under test. Made anew inside the loop, it would have nothing kept to get wrong.
    TimetableWarningCheck kept;
    // The changes add up on the same data, so their order matters: the mode change needs the
    // second row made before it, and the mending undoes the step just ahead of it.
    const std::vector<std::pair<const char*, std::function<void(RouteData&)>>> changes = {
        {"nothing", [](RouteData&) {}},
        {"a record made to run backwards",
         [](RouteData& r) { r.routePoint[3].departureTime = QStringLiteral("07:00"); }},
        {"and mended",
         [](RouteData& r) { r.routePoint[3].departureTime = QStringLiteral("08:30"); }},
        {"a second row of the same start",
         [](RouteData& r) {
             // The count goes up before resizeTables, which takes no size of its own, so that slot
             // 2 exists when the row is copied into it. The copy gets its own key, as two rows
             // must not both be S1D1.
             r.MAX_SCHD[1] = 2;
             r.resizeTables();
             r.schedule[1][2] = r.schedule[1][1];
             r.schedule[1][2].key = QStringLiteral("S1D2");
             r.schedule[1][2].mode = QStringLiteral("SUN");
         }},
        {"a mode changed", [](RouteData& r) { r.schedule[1][2].mode = QStringLiteral("DAILY"); }},
        {"the list cut short",
         [](RouteData& r) { r.schedule[1][1].routeList = QStringLiteral("1_2_3_"); }},
        {"a route point removed",
         [](RouteData& r) {
             // With four points left, the second row still lists 1_2_3_4_5_, as it was copied
             // before the first row's list was cut short. Both checks therefore meet a list that
             // names a point no longer there.
             r.MAX_ROUTE = 4;
             r.resizeTables();
         }},
        {"the first point moved to the other port",
         [](RouteData& r) { r.routePoint[1].pointCode = QStringLiteral("TAK"); }},
    };
    for (const auto& [what, change] : changes) {
        change(d);
        // Asking for 2026 and then 2027 after each change makes the kept check face a new year on
        // the same data, and then a step back to 2026 together with the next change.
        for (int year : {2026, 2027}) {
            const QVector<RouteProblem> whole = findTimetableWarnings(d, messages, year);
            const QVector<RouteProblem> again = kept.warnings(d, messages, year);
            // The sizes must agree before the loop reads both lists by one index. The order of the
            // warnings is compared too, not just their content.
            ASSERT_EQ(again.size(), whole.size()) << what;
            for (qsizetype n = 0; n < whole.size(); ++n) {
                EXPECT_EQ(again[n].text, whole[n].text) << what;
                EXPECT_EQ(again[n].field, whole[n].field) << what;
            }
        }
    }
}

}  // namespace
}  // namespace navello
