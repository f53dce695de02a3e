// The journal moves the ships: a late ship waits in port and then sails exactly its delay behind
// the timetable, a cancelled one stays where it lies, and a withdrawn record changes nothing.
#include "ops/core/apply.h"

#include "monitor/core/trackpass.h"
#include "ops/core/tests/ferryroute.h"
#include "state/messagetable.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// Drives OperationsApplier over a TrackPass on the ferry route and compares the tracks it leaves
// with those of a second, plain TrackPass run to the moment the ship ought to be at. Records go in
// through setRecords before the first tick; a tick then brings the tracks and the ops() state up
// to the given time, both indexed by ship number from 1. In the first test S1 carries the records
// and S2 is the untouched control. The last test needs no pass: it hands ready-made ShipOps values
// to the functions that word the board.
const QDate kDay(2026, 6, 10);

// Entry and day together name the voyage, since the daily entry S1D1 sails anew on each date. The
// text is filled whatever the kind, because a cancel has to give its reason.
OpsRecord record(qint64 id, OpsKind kind, const char* port = "", int minutes = 0) {
    OpsRecord r;
    r.id = id;
    r.kind = kind;
    r.ship = QStringLiteral("S1");
    r.day = kDay;
    r.entry = QStringLiteral("S1D1");
    r.port = QLatin1String(port);
    r.minutes = minutes;
    r.text = QStringLiteral("強風のため");
    return r;
}

// Only the target is set: the voyage is found through the record with that id, so ship, day and
// entry keep their defaults.
OpsRecord withdraw(qint64 id, qint64 target) {
    OpsRecord r;
    r.id = id;
    r.kind = OpsKind::Withdraw;
    r.target = target;
    return r;
}

// Day 0 is kDay, so at(1, 6, 50) is the arrival in 別府 of the voyage that left 神戸 at 18:30 on kDay.
Instant at(int day, int hour, int minute, int second = 0) {
    return makeInstant(kDay.addDays(day), hour * 3600 + minute * 60 + second);
}

TEST(ApplyOperations, ShipsSailLateStayCancelledAndComeBackWhenWithdrawn) {
    // A held ship is compared with departure - 1, its last second in port: a late ship until it
    // sails, a cancelled one throughout. With 25 minutes of delay 18:54:59 still maps to 18:29:59,
    // while 18:55 maps to 18:30.
    const Instant departure = at(0, 18, 30);
    struct Sample {
        Instant now;
        Instant expected;  // the moment of the timetable's pass the ship is at
    };
    struct Case {
        const char* name;
        std::vector<OpsRecord> records;
        std::vector<Sample> samples;
        // True only for a cancel of the whole voyage. A cancel from P1 holds the ship in port just
        // the same, yet expects false because it names a port.
        bool cancelled;
        int delayMinutes;
    };
    // The samples of a case run forward in time and end before the late arrival, as the flags are
    // read after the last one. The arrival at 06:50 becomes 07:15 with 25 minutes and 08:20 with
    // 90, so 07:10 and 08:00 still fall within the voyage.
    const Case cases[] = {
        {"a delay of 25 minutes from the first port",
         {record(1, OpsKind::Delay, "P1", 25)},
         {{at(0, 18, 0), at(0, 18, 0)},
          {departure, departure - 1},
          {at(0, 18, 54, 59), departure - 1},
          {at(0, 18, 55), at(0, 18, 30)},
          {at(0, 21, 0), at(0, 20, 35)},
          {at(0, 23, 40), at(0, 23, 15)},
          {at(1, 6, 0), at(1, 5, 35)},
          {at(1, 7, 10), at(1, 6, 45)}},
         false,
         25},
        {"a delay of 90 minutes with no port named",
         {record(1, OpsKind::Delay, "", 90)},
         {{at(0, 19, 59), departure - 1},
          {at(0, 22, 0), at(0, 20, 30)},
          {at(1, 8, 0), at(1, 6, 30)}},
         false,
         90},
        {"a cancel of the whole voyage",
         {record(1, OpsKind::Cancel)},
         {{at(0, 18, 0), at(0, 18, 0)},
          {departure, departure - 1},
          {at(0, 23, 30), departure - 1},
          {at(1, 6, 50), departure - 1}},
         true,
         0},
        {"a cancel from the first port",
         {record(1, OpsKind::Cancel, "P1")},
         {{departure + 60, departure - 1}, {at(1, 3, 0), departure - 1}},
         false,
         0},
        {"a delay withdrawn",
         {record(1, OpsKind::Delay, "P1", 25), withdraw(2, 1)},
         {{departure + 60, departure + 60}, {at(0, 21, 0), at(0, 21, 0)}},
         false,
         0},
        {"a cancel withdrawn",
         {record(1, OpsKind::Cancel), withdraw(2, 1)},
         {{at(0, 23, 30), at(0, 23, 30)}, {at(1, 6, 0), at(1, 6, 0)}},
         false,
         0},
    };
    const RouteData d = testing::ferryRoute(2);
    const MessageTable messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so no records or held tracks carry over. Within a case both are
        // shared, which also tests moving on from an earlier tick.
        TrackPass pass(d, messages);
        OperationsApplier applier(d, messages);
        applier.setRecords(c.records);
        QVector<ShipTrack> tracks;
        for (const Sample& s : c.samples) {
            SCOPED_TRACE(dateTimeText(s.now).toStdString());
            applier.tick(pass, s.now, tracks);
            // Built afresh for each sample, so the expected position comes from the timetable
            // alone and not from anything the applier did to its pass.
            TrackPass timetable(d, messages);
            QVector<ShipTrack> expected;
            timetable.run(s.expected, expected);
            ASSERT_TRUE(tracks[1].placed);
            EXPECT_DOUBLE_EQ(tracks[1].ShipX, expected[1].ShipX);
            EXPECT_DOUBLE_EQ(tracks[1].ShipY, expected[1].ShipY);
            EXPECT_DOUBLE_EQ(tracks[1].ShipLat, expected[1].ShipLat);
            EXPECT_DOUBLE_EQ(tracks[1].ShipLon, expected[1].ShipLon);
            EXPECT_EQ(tracks[1].PastRoute, expected[1].PastRoute);
            // The other ship keeps to the timetable.
            timetable.run(s.now, expected);
            EXPECT_EQ(tracks[2], expected[2]);
            EXPECT_FALSE(applier.ops()[2].any());
        }
        EXPECT_EQ(applier.ops()[1].cancelled, c.cancelled);
        EXPECT_EQ(applier.ops()[1].delayMinutes, c.delayMinutes);
    }
}

// Ticks with a record put the pass's own tracks back first: the pass moves on
// from its own results, so after the voyage the ship is exactly where the
// timetable has it.
TEST(ApplyOperations, AfterTheVoyageTheShipFollowsTheTimetableAgain) {
    const RouteData d = testing::ferryRoute(2);
    const MessageTable messages;
    TrackPass pass(d, messages);
    OperationsApplier applier(d, messages);
    applier.setRecords({record(1, OpsKind::Delay, "P1", 40)});
    QVector<ShipTrack> tracks;
    // Minute ticks for fifteen hours run well past the late arrival at 07:30 (06:50 plus 40
    // minutes). A single jump to 09:00 would not show whether late tracks had leaked into the
    // pass's own results.
    for (Instant t = at(0, 18, 0); t <= at(1, 9, 0); t += 60) {
        applier.tick(pass, t, tracks);
    }
    TrackPass timetable(d, messages);
    QVector<ShipTrack> expected;
    timetable.run(at(1, 9, 0), expected);
    EXPECT_EQ(tracks[1], expected[1]);
    // The delay goes with the voyage: it is back to 0 once that is over, although the record still
    // stands.
    EXPECT_EQ(applier.ops()[1].delayMinutes, 0);
}

// A delay of fifteen hours runs into the next day's voyage, late too: the ship is on the
// first until it ends, then on the second by its own delay, and the pass's own tracks come
// back whole.
TEST(ApplyOperations, ALongDelayKeepsTheShipOnItsVoyageIntoTheNextOnes) {
    const RouteData d = testing::ferryRoute(2);
    const MessageTable messages;
    OpsRecord next = record(2, OpsKind::Delay, "P1", 60);
    // The same entry a day later is a separate voyage. Its late departure at 19:30 falls while the
    // first is still under way, until 21:50.
    next.day = kDay.addDays(1);
    TrackPass pass(d, messages);
    OperationsApplier applier(d, messages);
    applier.setRecords({record(1, OpsKind::Delay, "P1", 900), next});
    QVector<ShipTrack> tracks;
    struct Sample {
        Instant now, expected;
        int delay;
    };
    const Sample samples[] = {
        {at(1, 19, 0), at(1, 4, 0), 900},    // still on the first voyage
        {at(1, 21, 49), at(1, 6, 49), 900},  // its last arrival, fifteen hours late
        {at(1, 21, 51), at(1, 20, 51), 60},  // then on the second, an hour late
        {at(2, 0, 0), at(1, 23, 0), 60},    {at(3, 12, 0), at(3, 12, 0), 0},  // both over
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(dateTimeText(s.now).toStdString());
        // Five ticks, 30 seconds apart, lead up to each sample. For 21:51 they start at 21:49 and
        // so cross 21:50, where the ship changes voyages.
        for (Instant t = s.now - 120; t <= s.now; t += 30) {
            applier.tick(pass, t, tracks);
        }
        TrackPass timetable(d, messages);
        QVector<ShipTrack> expected;
        timetable.run(s.expected, expected);
        EXPECT_DOUBLE_EQ(tracks[1].ShipX, expected[1].ShipX);
        EXPECT_DOUBLE_EQ(tracks[1].ShipY, expected[1].ShipY);
        EXPECT_EQ(applier.ops()[1].delayMinutes, s.delay);
    }
    TrackPass timetable(d, messages);
    QVector<ShipTrack> expected;
    timetable.run(at(3, 12, 0), expected);
    EXPECT_EQ(tracks[1], expected[1]);
}

TEST(ApplyOperations, NoticesShowForTheLineTheShipAndItsPortInTheirPeriod) {
    const RouteData d = testing::ferryRoute(2);
    const MessageTable messages;
    const auto notice = [](qint64 id, const char* ship, const char* port) {
        OpsRecord r;
        r.id = id;
        r.kind = OpsKind::Notice;
        r.ship = QLatin1String(ship);
        r.port = QLatin1String(port);
        r.text = QStringLiteral("お知らせ%1").arg(id);
        // The period includes its start and excludes its end: notices show at 12:00 and are gone
        // at 20:00.
        r.from = at(0, 12, 0);
        r.until = at(0, 20, 0);
        return r;
    };
    TrackPass pass(d, messages);
    OperationsApplier applier(d, messages);
    // Notice 1 names neither ship nor port and reaches both ships, 2 reaches S2 alone, 3 reaches
    // the ships that call at P2.
    applier.setRecords(
        {notice(1, "", ""), notice(2, "S2", ""), notice(3, "", "P2"), notice(4, "", "P9")});
    QVector<ShipTrack> tracks;
    struct Case {
        Instant now;
        std::vector<qint64> ship1, ship2;
    };
    const Case cases[] = {
        {at(0, 11, 59), {}, {}},
        // Both ships sail from and to 別府; no ship calls at P9.
        {at(0, 12, 0), {1, 3}, {1, 2, 3}},
        {at(0, 19, 59), {1, 3}, {1, 2, 3}},
        {at(0, 20, 0), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dateTimeText(c.now).toStdString());
        applier.tick(pass, c.now, tracks);
        for (int ship : {1, 2}) {
            std::vector<qint64> ids;
            for (const OpsRecord* r : applier.ops()[size_t(ship)].notices) {
                ids.push_back(r->id);
            }
            EXPECT_EQ(ids, ship == 1 ? c.ship1 : c.ship2);
        }
    }
}

TEST(ApplyOperations, TheBoardMarksSayCancelledOrHowLate) {
    const RouteData d = testing::ferryRoute(1);
    OpsRecord notice;
    notice.text = QStringLiteral("濃霧注意");
    OpsRecord second = notice;
    second.text = QStringLiteral("桟橋工事中");
    struct Case {
        ShipOps ops;
        QString mark, notices;
    };
    // ShipOps points at its cancel and notices, so these records must outlive the cases.
    const OpsRecord cancel = record(1, OpsKind::Cancel, "P2");
    const Case cases[] = {
        {ShipOps(), QString(), QString()},
        {ShipOps{true, -1, QString(), 0, &cancel, {&notice}}, QStringLiteral("欠航"),
         QStringLiteral("濃霧注意")},
        {ShipOps{false, 1, QStringLiteral("P2"), 0, &cancel, {}},
         QStringLiteral("欠航（別府から先）"), QString()},
        {ShipOps{false, -1, QString(), 25, nullptr, {&notice, &second}}, QStringLiteral("25分遅れ"),
         QStringLiteral("濃霧注意\n桟橋工事中")},
    };
    for (const Case& c : cases) {
        // The state holds the port's code, P2, and the mark shows its name, which is why the route
        // is passed in.
        EXPECT_EQ(operationsMark(d, c.ops), c.mark);
        EXPECT_EQ(noticesText(c.ops), c.notices);
    }
}

}  // namespace
}  // namespace navello
