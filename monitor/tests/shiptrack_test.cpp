// The ship position pass: timetable choice, base instants, searches, the second try,
// interpolation and the status texts, and the index against the literal scans.
#include "monitor/core/shiptrack.h"
#include "monitor/core/trackmath.h"
#include "monitor/core/trackpass.h"
#include "tests/reference/literalpass.h"

#include "state/messagetable.h"
#include "tests/support/routebuilder.h"

#include <random>

#include <gtest/gtest.h>

namespace navello {
namespace {

using testing::RouteBuilder;

// Computes ship positions for hand-built and generated routes and checks every step of the answer:
// the timetable entry chosen, the start of the voyage, the previous and next points, the
// interpolated place and the texts. The hand-built cases go through pass(), mostly on variations
// of dailyRoute(), with results that can be worked out on paper. The last two tests instead
// compare three ways of getting the same answer on random routes: literal scans, an index and the
// compiled TrackPass. The message table is shared and constant, as the expected texts are taken
// from it by number.
const MessageTable kMessages;

// Gives an instant in whole seconds, so tests can add or subtract seconds directly.
Instant at(int y, int mo, int d, int h, int mi, int s = 0) {
    return makeInstant(QDate(y, mo, d), h * 3600 + mi * 60 + s);
}

// Builds a new index for every call, so nothing carries over from one instant to another. Ship n
// stands at index n of the result, which is why the tests read [1] for the first ship.
QVector<ShipTrack> pass(const RouteData& d, Instant t) {
    return ComputeShipTracks(d, *indexedLookup(d), kMessages, t);
}

// Port A -> waypoint W -> port B, eastwards along y = 1000, every day.
RouteBuilder dailyRoute() {
    // The day reads: 港A from 08:00 to 08:30 with a middle time of 08:10, W at 09:30, 港B from 10:30
    // to 11:00. The entry's list "1_2_3_" names the points by number in the order they were added,
    // so a point a test adds later becomes number 4 and is not sailed until a list names it.
    RouteBuilder b;
    b.port(QStringLiteral("P1"), QStringLiteral("港A"), 1000, 1000, 135.0, 34.0)
        .port(QStringLiteral("P2"), QStringLiteral("港B"), 4000, 1000, 136.0, 34.0)
        .location(QStringLiteral("L1"), QStringLiteral("地点W"), 2500, 1000, 135.5, 34.0)
        .point(QStringLiteral("P1"), QStringLiteral("IAO"), QStringLiteral("0 08:00"),
               QStringLiteral("0 08:10"), QStringLiteral("0 08:30"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("0 09:30"))
        .point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("0 10:30"), QString(),
               QStringLiteral("0 11:00"))
        .ship(QStringLiteral("一番船"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_3_"));
    return b;
}

TEST(ShipTrack, AtSeaBetweenTwoPoints) {
    const RouteData d = dailyRoute().build();
    // 09:00 is 30 of the 60 minutes between leaving 港A at 08:30 and passing W at 09:30, so
    // everything is halfway: x = 1000 + 1500 / 2 = 1750 and longitude 135 + 0.5 / 2 = 135.25.
    const ShipTrack t = pass(d, at(2026, 6, 10, 9, 0))[1];
    EXPECT_EQ(t.SchedId, 1);
    EXPECT_EQ(t.Exactschmode, QStringLiteral("DL"));
    EXPECT_EQ(t.BaseDayTime, at(2026, 6, 10, 0, 0));
    EXPECT_EQ(t.PastRoute, QStringLiteral("1"));
    // C marks the departure of a point, so the time beside it is 08:30 and not the arrival at
    // 08:00.
    EXPECT_EQ(t.PastLpDtl, QStringLiteral("C"));
    EXPECT_EQ(t.Pastdaytime, at(2026, 6, 10, 8, 30));
    EXPECT_EQ(t.NextRoute, QStringLiteral("2"));
    EXPECT_EQ(t.NextRlorpm, QStringLiteral("L"));
    EXPECT_EQ(t.Nextdaytime, at(2026, 6, 10, 9, 30));
    EXPECT_DOUBLE_EQ(t.ShipX, 1750);
    EXPECT_DOUBLE_EQ(t.ShipY, 1000);
    EXPECT_DOUBLE_EQ(t.ShipLon, 135.25);
    EXPECT_TRUE(t.placed);
    EXPECT_EQ(t.positionText, QStringLiteral("E135.25000 N34.00000"));
    EXPECT_EQ(t.courseText, QStringLiteral("港A～地点W"));
    // The course text names the points on either side, waypoints included, while this one names
    // the ports and passes over W.
    EXPECT_EQ(t.portsText, QStringLiteral("港A／港B"));
    EXPECT_EQ(t.RouteChkST, QStringLiteral("VALUE"));
    EXPECT_EQ(t.TRY2_Need, QStringLiteral("No"));
}

TEST(ShipTrack, StatusTextsAtPortTurnAtTwoAndAHalfMinutes) {
    const RouteData d = dailyRoute().build();
    const QString a = QStringLiteral("港A");
    // Both limits are 150 seconds and include their last second. After the arrival at 08:00 the
    // first text holds to 08:02:30 and changes at 08:02:31; before the departure at 08:30 the
    // waiting text holds to 08:27:30, and one second later the next port, 港B, is announced.
    struct Case {
        Instant t;
        QString course;
    } cases[] = {
        {at(2026, 6, 10, 8, 0), a + kMessages[161]},
        {at(2026, 6, 10, 8, 2, 30), a + kMessages[161]},
        {at(2026, 6, 10, 8, 2, 31), a + kMessages[162]},
        {at(2026, 6, 10, 8, 10), a + kMessages[163]},
        {at(2026, 6, 10, 8, 27, 30), a + kMessages[163]},
        {at(2026, 6, 10, 8, 27, 31), kMessages[164] + QStringLiteral("港B") + kMessages[165]},
    };
    for (const Case& c : cases) {
        const ShipTrack t = pass(d, c.t)[1];
        EXPECT_EQ(t.courseText, c.course) << dateTimeText(c.t).toStdString();
        // The ship stays at the port's x from arrival until departure, whichever text is shown.
        EXPECT_DOUBLE_EQ(t.ShipX, 1000) << dateTimeText(c.t).toStdString();
    }
    // Departed ("C") and still at the same point: neither text is written.
    RouteBuilder b = dailyRoute();
    b.point(QStringLiteral("P1"), QStringLiteral("AP"), QStringLiteral("0 08:50"));
    // Point 4 is 港A once more at 08:50. At 08:40 the ship has left 港A at 08:30 and its next point
    // is 港A again, so both names agree.
    b.d.schedule[1][1].routeList = QStringLiteral("1_4_2_3_");
    const ShipTrack t = pass(b.build(), at(2026, 6, 10, 8, 40))[1];
    EXPECT_EQ(t.PastLpDtl, QStringLiteral("C"));
    EXPECT_EQ(t.Pastlocname, t.NextLocname);
    // An unset optional is not an empty text: it tells that nothing was written for this ship.
    EXPECT_FALSE(t.courseText.has_value());
    EXPECT_FALSE(t.portsText.has_value());
}

TEST(ShipTrack, BeforeTheFirstCallTheLastWaypointCountsOneCycleEarlier) {
    const RouteData d = dailyRoute().build();
    const ShipTrack t = pass(d, at(2026, 6, 10, 7, 0))[1];
    // A daily entry repeats after one day, and this is the step by which a point is moved into the
    // neighbouring cycle.
    EXPECT_EQ(t.Exactdvdnom, 1);
    // Yesterday's passage of W, not today's, which is still to come.
    EXPECT_EQ(t.PastRoute, QStringLiteral("2"));
    EXPECT_EQ(t.Pastdaytime, at(2026, 6, 9, 9, 30));
    EXPECT_EQ(t.NextRoute, QStringLiteral("1"));
    EXPECT_EQ(t.Nextdaytime, at(2026, 6, 10, 8, 0));
    // After the last call the first port is tomorrow's, not this morning's.
    const ShipTrack late = pass(d, at(2026, 6, 10, 12, 0))[1];
    // At 12:00 all of today's points are past. Next point and next port are held separately: the
    // point is W at 09:30 tomorrow, the port is 港A at 08:00 tomorrow.
    EXPECT_EQ(late.NextRoute, QStringLiteral("2"));
    EXPECT_EQ(late.Nextdaytime, at(2026, 6, 11, 9, 30));
    EXPECT_EQ(late.NextPortRoute, QStringLiteral("1"));
    EXPECT_EQ(late.NextPortdaytime, at(2026, 6, 11, 8, 0));
}

TEST(ShipTrack, TimetableChoice) {
    RouteBuilder b = dailyRoute();
    // Same start as entry 1, also in force: the later entry wins.
    b.entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
            QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_"));
    EXPECT_EQ(pass(b.build(), at(2026, 6, 10, 9, 0))[1].SchedId, 2);

    RouteBuilder old = dailyRoute();
    // Dates are taken with four-digit years as well as with the two digits used elsewhere.
    old.d.schedule[1][1].startDate = QStringLiteral("2025/06/01");
    old.d.schedule[1][1].endDate = QStringLiteral("2027/12/31");
    const RouteData d = old.build();
    EXPECT_EQ(pass(d, at(2026, 6, 1, 0, 0))[1].SchedId, 1);  // exactly 365 days: still chosen
    // One second over the 365 days since the start is too old, although the entry runs to the end
    // of 2027. With no entry chosen the number is 0 and the ship is not placed, but it is not
    // reported as skipped, because nothing failed to convert.
    const ShipTrack tooOld = pass(d, at(2026, 6, 1, 0, 0, 1))[1];
    EXPECT_EQ(tooOld.SchedId, 0);
    EXPECT_FALSE(tooOld.placed);
    EXPECT_TRUE(tooOld.skipped.isEmpty());
}

TEST(ShipTrack, BaseInstantsByMode) {
    // The base is the start of the voyage that counts at the given time. Weekday modes take the
    // latest such day whose start time has come: on Wednesday 10 June one second before 08:00 this
    // is still 3 June, and at 08:00 sharp it is the 10th. A DAILY start may lie ahead, as at 04:00
    // for 05:00.
    struct Case {
        const char* mode;
        const char* startTime;
        Instant now;
        Instant base;
    } cases[] = {
        // 2026/06/10 is a Wednesday.
        {"WED", "08:00", at(2026, 6, 10, 7, 59, 59), at(2026, 6, 3, 8, 0)},
        {"WED", "08:00", at(2026, 6, 10, 8, 0), at(2026, 6, 10, 8, 0)},
        {"FRI", "00:00", at(2026, 6, 10, 12, 0), at(2026, 6, 5, 0, 0)},
        {"SUN", "00:00", at(2026, 6, 10, 12, 0), at(2026, 6, 7, 0, 0)},
        {"MOD3_0", "00:00", at(2026, 5, 31, 12, 0), at(2026, 5, 30, 0, 0)},
        // On the 1st after a 31st no voyage of the 31st (31 leaves 1) or the
        // 30th (30 leaves 0, not 2) is sailed: the ship waits for the next one.
        {"MOD3_0", "00:00", at(2026, 6, 1, 12, 0), at(2026, 6, 3, 0, 0)},
        {"MOD3_2", "06:00", at(2026, 6, 1, 12, 0), at(2026, 6, 2, 6, 0)},
        {"MOD2_1", "00:00", at(2026, 6, 10, 12, 0), at(2026, 6, 9, 0, 0)},
        {"DAILY", "05:00", at(2026, 6, 10, 4, 0), at(2026, 6, 10, 5, 0)},
        {"HOURLY", "00:00", at(2026, 6, 10, 12, 0), 0},
    };
    for (const Case& c : cases) {
        RouteBuilder b = dailyRoute();
        b.d.schedule[1][1].mode = QString::fromLatin1(c.mode);
        b.d.schedule[1][1].startTime = QString::fromLatin1(c.startTime);
        // Moves the start so that the entry is in force at every time in the table, the earliest
        // being 31 May.
        b.d.schedule[1][1].startDate = QStringLiteral("26/05/01");
        EXPECT_EQ(pass(b.build(), c.now)[1].BaseDayTime, c.base)
            << c.mode << " " << dateTimeText(c.now).toStdString();
    }
}

TEST(ShipTrack, WestboundShipsMoveToSmallerX) {
    RouteBuilder b = dailyRoute();
    b.point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("0 12:00"), QString(),
            QStringLiteral("0 12:30"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("0 13:30"))
        .ship(QStringLiteral("二番船"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("4_5_"));
    const RouteData d = b.build();
    // Lies east of 港B at 4000, so the first comparison holds for any place on the way.
    double last = 5000;
    // Looks at minutes 31, 60 and 89 after 12:00. The ship leaves at minute 30 and reaches W at
    // minute 90, so x is 3975, 3250 and 2525.
    for (int minute = 31; minute <= 89; minute += 29) {
        const ShipTrack t = pass(d, at(2026, 6, 10, 12, 0) + minute * 60)[2];
        EXPECT_LT(t.ShipX, last);
        EXPECT_DOUBLE_EQ(t.ShipX, 4000 - 1500.0 * (minute - 30) / 60);
        last = t.ShipX;
    }
}

TEST(ShipTrack, LongitudeTakesTheShortWayAcross180) {
    RouteBuilder b;
    b.port(QStringLiteral("P1"), QStringLiteral("東"), 0, 0, 179.0, -17.0)
        .port(QStringLiteral("P2"), QStringLiteral("西"), 400, 0, -179.0, -17.0)
        .point(QStringLiteral("P1"), QStringLiteral("IO"), QStringLiteral("0 06:00"), QString(),
               QStringLiteral("0 08:00"))
        .point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("0 12:00"), QString(),
               QStringLiteral("0 13:00"))
        .ship(QStringLiteral("日付変更線"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_"));
    const RouteData d = b.build();
    // The crossing takes four hours, 08:00 to 12:00, over the 2 degrees from 179 to -179, half a
    // degree an hour. A plain average of the two longitudes would put the ship at 0 at 10:00.
    // Exactly 180 stays positive and reads E; after it the value turns negative.
    struct Case {
        int hour;
        double lon;
        const char* position;
    } cases[] = {{9, 179.5, "E179.50000 S17.00000"},
                 {10, 180.0, "E180.00000 S17.00000"},
                 {11, -179.5, "W179.50000 S17.00000"}};
    for (const Case& c : cases) {
        const ShipTrack t = pass(d, at(2026, 6, 10, c.hour, 0))[1];
        EXPECT_DOUBLE_EQ(t.ShipLon, c.lon) << c.hour;
        EXPECT_EQ(t.positionText, QString::fromLatin1(c.position)) << c.hour;
    }
}

TEST(ShipTrack, PositionLetters) {
    // Zero latitude reads N, and the digit before the point is dropped when it is 0, so -0.25
    // becomes W.25000. At 180 degrees the sign decides the letter.
    struct Case {
        double lat, lon;
        const char* text;
    } cases[] = {{34.5, 135.25, "E135.25000 N34.50000"}, {0, 180, "E180.00000 N.00000"},
                 {0, -180, "W180.00000 N.00000"},        {-0.5, -0.25, "W.25000 S.50000"},
                 {10, 181, "W181.00000 N10.00000"},      {10, -181, "E181.00000 N10.00000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(positionText(c.lat, c.lon), QString::fromLatin1(c.text));
    }
}

TEST(ShipTrack, AVoyageUnderWayAtAnEntrysEndSailsOnAndThePreviousPointComesFromIt) {
    RouteBuilder b = dailyRoute();
    // The first entry ends at 10:00 on the day looked at and the second begins at the same minute,
    // while the morning's voyage still has its 10:30 call ahead.
    b.d.schedule[1][1].endDate = QStringLiteral("26/06/10");
    b.d.schedule[1][1].endTime = QStringLiteral("10:00");
    b.point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("0 12:00"), QString(),
            QStringLiteral("0 12:30"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("0 13:30"))
        .entry(QStringLiteral("26/06/10"), QStringLiteral("10:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("4_5_"));
    const RouteData d = b.build();
    // The morning's voyage began under the first entry: it calls at 港B at 10:30 as timed.
    const ShipTrack sailing = pass(d, at(2026, 6, 10, 10, 15))[1];
    EXPECT_EQ(sailing.SchedId, 1);
    EXPECT_EQ(sailing.TRY2_Need, QStringLiteral("No"));
    EXPECT_EQ(sailing.PastRoute, QStringLiteral("2"));
    EXPECT_EQ(sailing.Pastdaytime, at(2026, 6, 10, 9, 30));
    EXPECT_EQ(sailing.NextRoute, QStringLiteral("3"));
    EXPECT_EQ(sailing.Nextdaytime, at(2026, 6, 10, 10, 30));
    // Between it and the second entry's first voyage the second try takes the
    // previous point from the morning's voyage: the ship lies at 港B.
    const ShipTrack t = pass(d, at(2026, 6, 10, 11, 30))[1];
    EXPECT_EQ(t.SchedId, 2);
    EXPECT_EQ(t.TRY2_Need, QStringLiteral("Yes"));
    EXPECT_EQ(t.TRY2_Which, QStringLiteral("START TIME"));
    // The entry chosen stays 2; this one tells where the second try found the previous point, and
    // the list of routes below is that entry's too.
    EXPECT_EQ(t.TRY2_SchedId, 1);
    EXPECT_EQ(t.ScheduleRoutes,
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(t.PastRoute, QStringLiteral("3"));
    EXPECT_EQ(t.PastLpDtl, QStringLiteral("C"));
    EXPECT_EQ(t.Pastdaytime, at(2026, 6, 10, 11, 0));
    EXPECT_EQ(t.NextRoute, QStringLiteral("4"));
    // Point 4 is timed "0 12:00" and comes at 12:00, so its time counts from midnight and not from
    // the entry's start at 10:00.
    EXPECT_EQ(t.Nextdaytime, at(2026, 6, 10, 12, 0));
    // Previous and next point are both 港B, so interpolating between them gives its x at any time.
    EXPECT_DOUBLE_EQ(t.ShipX, 4000);
}

TEST(ShipTrack, TextsThatDoNotConvertLeaveOnlyThatShipOut) {
    RouteBuilder b = dailyRoute();
    // An hour of 25 does not convert. This is point 4, used by the second ship alone; the third
    // fails on month 13 in its own entry.
    b.point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("0 25:00"), QString(),
            QStringLiteral("0 26:00"))
        .ship(QStringLiteral("壊れた船"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("4_"))
        .ship(QStringLiteral("日付の壊れた船"))
        .entry(QStringLiteral("26/13/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_"));
    const QVector<ShipTrack> tracks = pass(b.build(), at(2026, 6, 10, 9, 0));
    EXPECT_TRUE(tracks[1].placed);
    EXPECT_TRUE(tracks[1].skipped.isEmpty());
    for (int i : {2, 3}) {
        EXPECT_FALSE(tracks[i].skipped.isEmpty()) << i;
        EXPECT_FALSE(tracks[i].placed) << i;
    }
    // The reason names the record at fault: the route point for one, ship 3 with its entry 1 for
    // the other.
    EXPECT_TRUE(tracks[2].skipped.contains(QStringLiteral("RO4")));
    EXPECT_TRUE(tracks[3].skipped.contains(QStringLiteral("S3D1")));
}

TEST(ShipTrack, ADailyVoyageLongerThanADaySailsOnPastTheNextOnesStart) {
    // Each day's voyage calls at 港A from 09:00 to 09:30 the next day and reaches W
    // the day after: at 10:00 yesterday's is under way, today's not begun.
    RouteBuilder b;
    b.port(QStringLiteral("P1"), QStringLiteral("港A"), 1000, 1000, 135.0, 34.0)
        .location(QStringLiteral("L1"), QStringLiteral("地点W"), 2500, 1500, 135.5, 34.5)
        .point(QStringLiteral("P1"), QStringLiteral("IO"), QStringLiteral("1 09:00"), QString(),
               QStringLiteral("1 09:30"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("2 09:00"))
        .ship(QStringLiteral("一番船"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_"));
    const ShipTrack t = pass(b.build(), at(2026, 6, 10, 10, 0))[1];
    // A daily base would be today's midnight, but yesterday's voyage is still at sea, so it
    // counts. From 9 June, "1 09:30" is 09:30 on the 10th and "2 09:00" is 09:00 on the 11th.
    EXPECT_EQ(t.BaseDayTime, at(2026, 6, 9, 0, 0));
    EXPECT_EQ(t.PastRoute, QStringLiteral("1"));
    EXPECT_EQ(t.Pastdaytime, at(2026, 6, 10, 9, 30));
    EXPECT_EQ(t.NextRoute, QStringLiteral("2"));
    EXPECT_EQ(t.Nextdaytime, at(2026, 6, 11, 9, 0));
    // From 09:30 to 09:00 the next day is 23.5 hours or 1410 minutes, of which 30 have passed: x
    // is about 1031.9.
    EXPECT_DOUBLE_EQ(t.ShipX, 1000 + 1500.0 * 30 / (23.5 * 60));
}

TEST(ShipTrack, ZeroSpanBetweenTwoPointsStaysAtThePreviousOne) {
    // The last argument is the time between the two points. With 0 there is nothing to divide by,
    // and the first value comes back even though 600 seconds have passed.
    EXPECT_DOUBLE_EQ(trackmath::interpolate(2500, 1000, 600, 0), 2500);
    EXPECT_DOUBLE_EQ(trackmath::interpolateLongitude(179.5, -179.5, 600, 0), 179.5);
}

// Generated routes with duplicate keys and codes, several timetable entries
// and every mode, looked at around every route time, midnight and month ends.
RouteData generatedRoute(std::mt19937& rng) {
    // Both ends are included, so pick(1, n) is a valid number in tables that count from 1.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RouteBuilder b;
    const int ports = pick(2, 6), locations = pick(1, 5);
    for (int n = 1; n <= ports; ++n) {
        // Codes repeat now and then: the first port with a code must win.
        b.port(QStringLiteral("P%1").arg(pick(1, ports)), QStringLiteral("港%1").arg(n),
               pick(0, 9000), pick(0, 7000), 130 + pick(0, 600) / 100.0, 33 + pick(0, 200) / 100.0);
    }
    for (int n = 1; n <= locations; ++n) {
        b.location(QStringLiteral("L%1").arg(n), QStringLiteral("地点%1").arg(n), pick(0, 9000),
                   pick(0, 7000), -179 + pick(0, 35800) / 100.0, -40 + pick(0, 8000) / 100.0);
    }
    const int points = pick(3, 14);
    for (int n = 1; n <= points; ++n) {
        auto time = [&]() {
            return QStringLiteral("%1 %2:%3")
                .arg(pick(0, 2))
                .arg(pick(0, 23), 2, 10, QLatin1Char('0'))
                .arg(pick(0, 59), 2, 10, QLatin1Char('0'));
        };
        const int kind = pick(0, 2);
        // One more than the number of ports, so that a point may name a code that no port has.
        const QString code = kind == 0 ? QStringLiteral("L%1").arg(pick(1, locations))
                                       : QStringLiteral("P%1").arg(pick(1, ports + 1));
        if (kind == 0) {
            b.point(code, QStringLiteral("AP"), time());
        } else if (kind == 1) {
            b.point(code, QStringLiteral("IO"), time(), QString(), time());
        } else {
            b.point(code, QStringLiteral("IAO"), time(), time(), time());
        }
    }
    // A duplicate key: a second record that also answers to "RO2".
    if (pick(0, 1) == 1) {
        // There are at least three points, so the last is never point 2 itself and the key really
        // occurs twice. The last point's own key is lost by this, and lists that name it find
        // nothing.
        b.d.routePoint[points].key = QStringLiteral("RO2");
    }
    const QStringList modes = MessageTable().modeKeywords();
    const int ships = pick(1, 4);
    for (int i = 1; i <= ships; ++i) {
        b.ship(QStringLiteral("船%1").arg(i));
        const int entries = pick(1, 3);
        for (int k = 0; k < entries; ++k) {
            QString list;
            for (int r = pick(1, points); r > 0; --r) {
                // Numbers may repeat, come in any order and go one past the last point, so lists
                // also name points that do not exist.
                list += QString::number(pick(1, points + 1)) + QLatin1Char('_');
            }
            const int startMonth = pick(1, 12);
            // Starts fall in 2026 and ends in 2027, so no entry ends before it begins. Month and
            // day are not padded, which has the date reader take texts like 26/3/7.
            b.entry(QStringLiteral("26/%1/%2").arg(startMonth).arg(pick(1, 28)),
                    QStringLiteral("%1:00").arg(pick(0, 23)),
                    QStringLiteral("27/%1/28").arg(pick(1, 12)),
                    QStringLiteral("%1:30").arg(pick(0, 23)), modes[pick(0, int(modes.size()) - 1)],
                    list);
        }
    }
    RouteData d = b.build();
    // Now and then a text that does not convert, which leaves its ship out.
    switch (pick(0, 7)) {
        case 0:
            d.schedule[1][1].endDate = QStringLiteral("27/13/40");
            break;
        case 1:
            d.routePoint[pick(1, points)].arrivalTime = QStringLiteral("25:99");
            break;
        case 2:
            d.location[1].x = QStringLiteral("x100");
            break;
        case 3:
            d.port[pick(1, ports)].latitude = QStringLiteral("北34");
            break;
        default:
            break;
    }
    return d;
}

TEST(ShipTrack, IndexGivesWhatTheLiteralScansGive) {
    // A fixed seed repeats the same routes on every run with the same library, so the round number
    // in a failure message is enough to find the route again.
    std::mt19937 rng(20261220);
    int compared = 0;
    int skipped = 0;
    for (int round = 0; round < 60; ++round) {
        const RouteData d = generatedRoute(rng);
        const auto literal = literalLookup(d);
        const auto indexed = indexedLookup(d);
        QVector<Instant> instants;
        for (int month = 1; month <= 12; ++month) {
            // Even months fall in 2026 and odd ones in 2027, so the instants jump back and forth
            // by months. Each month adds its first midnight, the second before it and noon on the
            // day before, where the MOD modes start over.
            const QDate first(2026 + (month % 2), month, 1);
            instants << makeInstant(first) << makeInstant(first) - 1
                     << makeInstant(first.addDays(-1), 12 * 3600);
        }
        for (int j = 1; j <= d.MAX_ROUTE; ++j) {
            // A time that was broken on purpose has no value and adds no instants.
            if (const auto a =
                    routeTimeOffset(d.routePoint[j].arrivalDay, d.routePoint[j].arrivalTime)) {
                const Instant t = makeInstant(QDate(2026, 7, 14)) + *a;
                // One second either side of the arrival finds errors in comparing, and 150 and 151
                // seconds after it lie on both sides of the change in the port text.
                instants << t - 1 << t << t + 1 << t + 150 << t + 151;
            }
        }
        for (int i = 1; i <= d.MAX_SHIP; ++i) {
            for (int k = 1; k <= d.MAX_SCHD[i]; ++k) {
                // The second argument is the year the date reader is given beside the text. An
                // entry whose start does not convert is passed over here, but its ship is still
                // compared.
                const auto date = parseDateText(d.schedule[i][k].startDate, 2026);
                const auto time = parseTimeText(d.schedule[i][k].startTime);
                if (date && time) {
                    const Instant t = makeInstant(*date, *time);
                    instants << t - 1 << t << t + 3600;
                }
            }
        }
        // The compiled pass reuses its records from one instant to the next.
        TrackPass compiled(d, kMessages);
        QVector<ShipTrack> c;
        for (const Instant t : instants) {
            const QVector<ShipTrack> a = ComputeShipTracks(d, *literal, kMessages, t);
            const QVector<ShipTrack> b = ComputeShipTracks(d, *indexed, kMessages, t);
            compiled.run(t, c);
            ASSERT_EQ(a.size(), b.size());
            ASSERT_EQ(a.size(), c.size());
            // Index 0 holds no ship.
            for (int i = 1; i < a.size(); ++i) {
                ASSERT_TRUE(a[i] == b[i]) << "round " << round << " ship " << i << " at "
                                          << dateTimeText(t).toStdString();
                // The compiled records are completed by this call, which has to come before the
                // comparison because that covers the whole record.
                describeTrack(c[i], kMessages, t);
                ASSERT_EQ(a[i], c[i]) << "round " << round << " ship " << i << " at "
                                      << dateTimeText(t).toStdString();
                // Counts placed and skipped ships, since the comparison would also succeed if all
                // three ways placed nothing.
                compared += a[i].placed ? 1 : 0;
                skipped += a[i].skipped.isEmpty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(compared, 1000);  // enough ships actually placed for the comparison to bite
    EXPECT_GT(skipped, 50);     // and enough left out
}

// Tick after tick, as the monitor runs: the compiled pass carries its answers
// over from one tick to the next and must still give the literal ones at
// every second that counts (steps of 1 to 149 s across two days, past
// midnight, through route times).
TEST(ShipTrack, TheCompiledPassKeepsGivingTheLiteralAnswersTickAfterTick) {
    std::mt19937 rng(1222);
    int compared = 0;
    // The steps add up to 251 seconds and then repeat, so the ticks drift across minutes and hours
    // instead of hitting the same second. With none above 149 seconds, a port text that lasts 150
    // cannot be stepped over.
    const int steps[] = {1, 1, 7, 61, 149, 2, 30};
    for (int round = 0; round < 12; ++round) {
        const RouteData d = generatedRoute(rng);
        const auto literal = literalLookup(d);
        // Made once a round and kept for all ticks, as what it carries over between them is what
        // is being tested. A new route needs a new pass.
        TrackPass compiled(d, kMessages);
        QVector<ShipTrack> c;
        // Starting at 22:00 and running for 48 hours takes the clock over midnight twice.
        Instant t = makeInstant(QDate(2026, 7, 14), 22 * 3600);
        const Instant end = t + 2 * 86400;
        for (int k = 0; t < end; ++k) {
            // The clock moves on before the comparison, so the start itself is not looked at and
            // the last tick may lie slightly past the end.
            t += steps[k % std::size(steps)];
            const QVector<ShipTrack> a = ComputeShipTracks(d, *literal, kMessages, t);
            compiled.run(t, c);
            ASSERT_EQ(a.size(), c.size());
            for (int i = 1; i < a.size(); ++i) {
                describeTrack(c[i], kMessages, t);
                ASSERT_EQ(a[i], c[i]) << "round " << round << " ship " << i << " at "
                                      << dateTimeText(t).toStdString();
                compared += a[i].placed ? 1 : 0;
            }
        }
    }
    EXPECT_GT(compared, 3000);
}

}  // namespace
}  // namespace navello
