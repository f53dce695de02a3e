// A ship's day timetable on the sample: its sailings, overnight calls, and the position pass
// standing the ship at each port for the whole of each call.
#include "monitor/core/timetable.h"

#include "monitor/core/trackpass.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"
#include "tests/support/openedroute.h"
#include "tests/support/routefixtures.h"

#include <QSet>

#include <gtest/gtest.h>

namespace navello {
namespace {

RouteData sample() {
    return testing::openedRoute(QStringLiteral(NAVELLO_TEST_DATA_DIR "/../sample/SETOUCHI.nvd"));
}

TEST(Timetable, TheShipStandsAtEachPortForTheWholeCall) {
    const RouteData d = sample();
    const MessageTable m;
    int calls = 0;
    bool overnight = false;
    for (int ship = 1; ship <= d.MAX_SHIP; ++ship) {
        for (const QDate day : {QDate(2027, 3, 10), QDate(2027, 3, 11)}) {
            const DayTimetable table = shipTimetable(d, m, ship, day);
            EXPECT_TRUE(table.problems.isEmpty())
                << table.problems.join(QLatin1Char('\n')).toStdString();
            for (const Sailing& s : table.sailings) {
                EXPECT_LE(dayNumber(s.start), dayNumber(makeInstant(day)));
                for (const PortCall& c : s.calls) {
                    if (!c.arrival || !c.departure || *c.departure <= *c.arrival + 60) {
                        continue;
                    }
                    overnight = overnight || instantDate(*c.arrival) != day;
                    const int port = findPort(d, d.routePoint[c.routeKey.mid(2).toInt()].pointCode);
                    ASSERT_GT(port, 0);
                    for (const Instant at :
                         {*c.arrival + 30, (*c.arrival + *c.departure) / 2, *c.departure - 30}) {
                        QVector<ShipTrack> tracks;
                        TrackPass(d, m).run(at, tracks);
                        SCOPED_TRACE(::testing::Message()
                                     << "ship " << ship << " " << c.port.toStdString() << " at "
                                     << dateTimeText(at).toStdString());
                        EXPECT_DOUBLE_EQ(tracks[ship].ShipLon, d.port[port].longitude.toDouble());
                        EXPECT_DOUBLE_EQ(tracks[ship].ShipLat, d.port[port].latitude.toDouble());
                    }
                    ++calls;
                }
            }
        }
    }
    EXPECT_GT(calls, 10);
    EXPECT_TRUE(overnight);
}

// Ship 5 (the daily line, moored at 尾道 from midnight to its 08:00 sailing)
// and ship 1 (the night ferry) under one entry of two and a half years, as an
// import of a long daily service writes it: the pass keeps a year of it.
RouteData withLongEntries() {
    RouteData d = sample();
    for (const int ship : {1, 5}) {
        ScheduleEntry e = d.schedule[ship][1];
        e.startDate = QStringLiteral("2007/06/05");
        e.endDate = QStringLiteral("2010/01/05");
        d.schedule[ship] = {ScheduleEntry(), e};
        d.MAX_SCHD[ship] = 1;
    }
    return d;
}

// Ship 5's daily line with a weekend of Saturday's sailing only, an entry that
// starts later and so takes over: the feed's calendar removes the daily
// entry's Saturday and Sunday.
RouteData withOverriddenDays() {
    RouteData d = sample();
    ScheduleEntry weekend = d.schedule[5][2];
    weekend.key = QStringLiteral("S5D6");
    weekend.startDate = QStringLiteral("2027/03/13");
    weekend.endDate = QStringLiteral("2027/03/15");
    weekend.mode = QStringLiteral("SAT");
    d.schedule[5].append(weekend);
    d.MAX_SCHD[5] = int(d.schedule[5].size()) - 1;
    return d;
}

// Ship 5 on a week from Monday, as the pattern window writes a line sailing on
// Monday, Wednesday and Friday: moored at 尾道 from Monday's midnight, out to
// 今治 and back each sailing day, and at 尾道 between them until the next
// Monday's midnight. The season starts on the day given.
RouteData withWeeklyEntry(const QString& start = QStringLiteral("2027/03/01")) {
    RouteData d = sample();
    testing::sailWeeklyFromMonday(d, 5, start, QStringLiteral("2027/12/31"));
    return d;
}

// Where the pass stands the ship at an instant: the route point record of the
// port it is moored at, empty while it is under way or has no voyage.
QString portRecordAt(TrackPass& pass, QVector<ShipTrack>& tracks, int ship, Instant at) {
    pass.run(at, tracks);
    const ShipTrack& t = tracks[ship];
    // Between the record's arrival (or boarding) and its departure: past its
    // departure and short of its next arrival the ship waits, on no call.
    if (t.PastRoute.isEmpty() || t.PastRoute != t.NextRoute || t.PastRlorpm != QLatin1String("P") ||
        t.PastLpDtl == QLatin1String("C") || t.NextLpDtl == QLatin1String("A")) {
        return QString();
    }
    return QStringLiteral("RO") + t.PastRoute;
}

// Each minute on the day of each call printed for it, and each minute of a
// call printed on a later day, is one the pass spends at that port, and each
// minute of the day the pass spends at a port is printed.
// A minute is asked at its middle: call times are whole minutes.
// Counts the calls printed into calls.
void expectTimetableIsThePass(const RouteData& d, int ship, const QVector<QDate>& days,
                              int& calls) {
    const MessageTable m;
    TrackPass pass(d, m);
    QVector<ShipTrack> tracks;
    for (const QDate& day : days) {
        const Instant dayStart = makeInstant(day);
        const DayTimetable table = shipTimetable(d, m, ship, day);
        EXPECT_TRUE(table.problems.isEmpty())
            << table.problems.join(QLatin1Char('\n')).toStdString();
        QSet<QString> printed;  // "minute key" of the day's minutes the table has at a port
        for (const Sailing& s : table.sailings) {
            EXPECT_FALSE(s.calls.isEmpty());
            for (const PortCall& c : s.calls) {
                ++calls;
                ASSERT_TRUE(c.arrival);
                // The call's minutes on the day; all of a call on a later day.
                const Instant dayEnd = dayStart + kSecondsPerDay;
                const Instant from = std::max(*c.arrival, dayStart);
                const Instant until = !c.departure           ? *c.arrival + 60
                                      : *c.arrival >= dayEnd ? *c.departure
                                                             : std::min(*c.departure, dayEnd);
                for (Instant t = from + 30; t < until; t += 60) {
                    const QString at =
                        c.departure
                            ? portRecordAt(pass, tracks, ship, t)
                            : (pass.run(t, tracks), QStringLiteral("RO") + tracks[ship].PastRoute);
                    ASSERT_EQ(at, c.routeKey)
                        << "ship " << ship << " on " << dateText(day).toStdString() << ": "
                        << c.port.toStdString() << " at " << dateTimeText(t).toStdString();
                    if (t >= dayStart && t < dayStart + kSecondsPerDay) {
                        printed.insert(QString::number(t) + QLatin1Char(' ') + c.routeKey);
                    }
                }
            }
        }
        for (Instant t = dayStart + 30; t < dayStart + kSecondsPerDay; t += 60) {
            const QString at = portRecordAt(pass, tracks, ship, t);
            if (!at.isEmpty()) {
                ASSERT_TRUE(printed.contains(QString::number(t) + QLatin1Char(' ') + at))
                    << "ship " << ship << " on " << dateText(day).toStdString() << ": "
                    << at.toStdString() << " at " << dateTimeText(t).toStdString()
                    << " is not printed\n"
                    << timetableText(table).toStdString();
            }
        }
    }
}

QVector<QDate> daysFrom(const QDate& first, int count) {
    QVector<QDate> days;
    for (int i = 0; i < count; ++i) {
        days.append(first.addDays(i));
    }
    return days;
}

TEST(Timetable, PrintsExactlyTheCallsThePassMakesOnTheDay) {
    const struct {
        const char* what;
        RouteData data;
        QVector<int> ships;
        QVector<QDate> days;
    } cases[] = {
        // Two weeks, and the days where the yearly entries meet.
        {"sample",
         sample(),
         {1, 2, 3, 4, 5, 6},
         daysFrom(QDate(2027, 3, 8), 14) + QVector<QDate>{QDate(2026, 12, 31), QDate(2027, 1, 1),
                                                          QDate(2027, 1, 2), QDate(2028, 12, 30),
                                                          QDate(2028, 12, 31), QDate(2029, 1, 1)}},
        // A year from 2007/06/05 the pass has no entry in force, nor does the
        // export's calendar sail those days.
        {"long entry",
         withLongEntries(),
         {1, 5},
         {QDate(2007, 6, 5), QDate(2008, 6, 3), QDate(2008, 6, 4), QDate(2008, 6, 10)}},
        {"a later entry takes over",
         withOverriddenDays(),
         {5},
         {QDate(2027, 3, 12), QDate(2027, 3, 13), QDate(2027, 3, 14), QDate(2027, 3, 15)}},
        {"weekly from Monday",
         withWeeklyEntry(),
         {5},
         {QDate(2027, 3, 15), QDate(2027, 3, 16), QDate(2027, 3, 17), QDate(2027, 3, 21)}},
        // A season from Saturday: the week's voyage from the Monday before sails
        // its weekend.
        {"weekly from Monday, the season from Saturday",
         withWeeklyEntry(QStringLiteral("2027/03/20")),
         {5},
         daysFrom(QDate(2027, 3, 19), 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        for (const int ship : c.ships) {
            expectTimetableIsThePass(c.data, ship, c.days, calls);
        }
        EXPECT_GT(calls, int(c.days.size()));
    }
}

TEST(Timetable, TheDayHasTheVoyagesUnderWayNotOnlyThoseThatStartOnIt) {
    const MessageTable m;
    // The weekly line's Tuesday: moored at 尾道 all day, from Monday's voyage.
    const QString tuesday =
        timetableText(shipTimetable(withWeeklyEntry(), m, 5, QDate(2027, 3, 16)));
    EXPECT_TRUE(tuesday.contains(QStringLiteral("便 S5D1（MON）　03/15 00:00 開始")))
        << tuesday.toStdString();
    EXPECT_TRUE(tuesday.contains(QStringLiteral("尾道\t03/15 10:30\t-\t03/17 08:00")));
    EXPECT_FALSE(tuesday.contains(QStringLiteral("今治")));
    // Monday, the day the voyage starts, has all of it, as the feed's trip.
    const QString monday =
        timetableText(shipTimetable(withWeeklyEntry(), m, 5, QDate(2027, 3, 15)));
    EXPECT_TRUE(monday.contains(QStringLiteral("今治\t09:00\t-\t09:30"))) << monday.toStdString();
    EXPECT_TRUE(monday.contains(QStringLiteral("今治\t03/19 09:00\t-\t03/19 09:30")));
    // The weekend entry sails on Saturday only, under its own key.
    EXPECT_TRUE(timetableText(shipTimetable(withOverriddenDays(), m, 5, QDate(2027, 3, 13)))
                    .contains(QStringLiteral("便 S5D6（SAT）　00:00 開始")));
    EXPECT_TRUE(timetableText(shipTimetable(withOverriddenDays(), m, 5, QDate(2027, 3, 14)))
                    .contains(QStringLiteral("この日に始まる便はありません。")));
    // Past the pass's year of a long entry nothing sails.
    EXPECT_TRUE(timetableText(shipTimetable(withLongEntries(), m, 5, QDate(2008, 6, 10)))
                    .contains(QStringLiteral("この日に始まる便はありません。")));
    EXPECT_TRUE(timetableText(shipTimetable(withLongEntries(), m, 5, QDate(2008, 6, 3)))
                    .contains(QStringLiteral("尾道\t00:00\t07:40\t08:00")));
}

TEST(Timetable, TheTextNamesTheDayAndMarksCallsOnLaterDays) {
    const RouteData d = sample();
    const int ferry = shipByCode(d, QStringLiteral("S1"));
    ASSERT_EQ(ferry, 1);
    EXPECT_EQ(shipByCode(d, QStringLiteral("S99")), 0);
    const QString text = timetableText(shipTimetable(d, MessageTable(), ferry, QDate(2027, 3, 10)));
    EXPECT_TRUE(text.startsWith(QStringLiteral("さざなみ銀河  2027/03/10 の時刻表")));
    EXPECT_TRUE(text.contains(QStringLiteral("神戸\t06:50\t17:50\t18:30")));
    EXPECT_TRUE(text.contains(QStringLiteral("別府\t03/11 06:50")));
    // Its sister, which left Kobe the evening before, is at Beppu that day.
    const QString sister = timetableText(shipTimetable(d, MessageTable(), 2, QDate(2027, 3, 10)));
    EXPECT_TRUE(sister.contains(QStringLiteral("便 S2D2（MOD2_1）　03/09 00:00 開始")))
        << sister.toStdString();
    EXPECT_TRUE(sister.contains(QStringLiteral("別府\t06:50\t17:50\t18:30")));
    EXPECT_FALSE(sister.contains(QStringLiteral("神戸")));
    // Past the last period no ship sails.
    EXPECT_TRUE(timetableText(shipTimetable(d, MessageTable(), 2, QDate(2031, 3, 10)))
                    .contains(QStringLiteral("この日に始まる便はありません。")));
}

}  // namespace
}  // namespace navello
