// The pattern helper's service, run through the position pass: the ship sails and moors
// exactly when the pattern says, and the timetable it writes is clean.
#include "editor/core/timetablepattern.h"

#include "base/instant.h"
#include "editor/core/newroute.h"
#include "gtfs/core/gtfsexport.h"
#include "monitor/core/timetablewarnings.h"
#include "monitor/core/trackpass.h"
#include "routedata/routecheck.h"
#include "state/messagetable.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// The base service that the tests vary, with times in seconds: out at 7:00, at P2 from 8:00 to
// 8:30, back at P1 at 9:30. Fields not set here, such as the ship and the number of sailings, keep
// the defaults of TimetablePattern.
TimetablePattern ferry(PatternDays days) {
    TimetablePattern p;
    p.days = days;
    p.firstDeparture = 7 * 3600;
    p.crossing = 3600;
    p.dwell = 30 * 60;
    p.fromPort = QStringLiteral("P1");
    p.toPort = QStringLiteral("P2");
    p.waypoints = {QStringLiteral("L1")};
    p.start = QDate(2026, 12, 1);
    p.end = QDate(2027, 11, 30);
    return p;
}

// Where a sample expects the ship: Home is port 1, Far is port 2, and Sailing is under way in
// either direction, with no position checked.
enum class At { Home, Far, Sailing };

TEST(TimetablePattern, TheShipSailsAndMoorsAsThePatternSays) {
    TimetablePattern twiceDaily = ferry(PatternDays::EveryDay);
    // Round trips leave at 7:00 and 13:00. Each takes 2 h 30 min, so the ship is home from 9:30 to
    // 13:00 and again from 15:30.
    twiceDaily.sailings = 2;
    twiceDaily.interval = 6 * 3600;
    TimetablePattern everyThird = ferry(PatternDays::EveryNthDay);
    // A day sails when its day of the month leaves 0 after division by 3: 3 and 6 January do, 4
    // January leaves 1 and rests.
    everyThird.everyN = 3;
    everyThird.nthRest = 0;
    TimetablePattern chosen = ferry(PatternDays::ChosenWeekdays);
    // The week starts on Monday at index 0, so index 2 and index 6 are the days set.
    chosen.weekdays = {false, false, true, false, false, false, true};  // Wednesday, Sunday
    const struct {
        const char* name;
        TimetablePattern pattern;
        // The samples fall well inside each phase: 7:30 is halfway across, 8:15 is in the middle
        // of the stay from 8:00 to 8:30. The one at 3:00 the next day checks that the mooring
        // carries on over midnight.
        std::vector<std::tuple<QDate, int, At>> times;  // day, minutes from midnight, where
    } cases[] = {
        {"twice daily",
         twiceDaily,
         {{QDate(2026, 12, 21), 7 * 60 + 30, At::Sailing},
          {QDate(2026, 12, 21), 8 * 60 + 15, At::Far},
          {QDate(2026, 12, 21), 10 * 60, At::Home},
          {QDate(2026, 12, 21), 13 * 60 + 30, At::Sailing},
          {QDate(2026, 12, 21), 23 * 60, At::Home},
          {QDate(2026, 12, 22), 3 * 60, At::Home}}},
        {"weekends",
         ferry(PatternDays::Weekends),
         {{QDate(2026, 12, 26), 7 * 60 + 30, At::Sailing},  // Saturday
          {QDate(2026, 12, 27), 9 * 60 + 15, At::Sailing},  // Sunday, on the way back
          {QDate(2026, 12, 28), 7 * 60 + 30, At::Home},     // Monday
          {QDate(2026, 12, 31), 7 * 60 + 30, At::Home}}},   // Thursday
        {"Wednesdays and Sundays",
         chosen,
         {{QDate(2026, 12, 23), 7 * 60 + 30, At::Sailing},
          {QDate(2026, 12, 24), 7 * 60 + 30, At::Home},
          {QDate(2026, 12, 27), 8 * 60 + 15, At::Far}}},
        {"every third day",
         everyThird,
         {{QDate(2027, 1, 3), 7 * 60 + 30, At::Sailing},
          {QDate(2027, 1, 4), 7 * 60 + 30, At::Home},
          {QDate(2027, 1, 6), 8 * 60 + 15, At::Far}}},
    };
    const MessageTable messages;
    for (const auto& c : cases) {
        // Each case starts from a fresh route, because applyPattern writes the service into the
        // route it is given.
        RouteData d = newRouteTemplate(QDate(2026, 12, 1));
        const PatternPlan plan = planPattern(d, c.pattern);
        ASSERT_TRUE(plan.ok()) << c.name << ": " << plan.problems.join(u' ').toStdString();
        applyPattern(d, plan, 1);
        EXPECT_TRUE(checkRoute(d, messages.modeKeywords(), 2026).isEmpty()) << c.name;
        // The message may index element 0 because gtest evaluates what is streamed only when the
        // expectation fails, and then the list has at least one warning.
        EXPECT_TRUE(findTimetableWarnings(d, messages, 2026).isEmpty())
            << c.name << ": " << findTimetableWarnings(d, messages, 2026)[0].text.toStdString();
        // The pass is made after applyPattern has written the timetable, and serves all the
        // samples of the case in turn.
        TrackPass pass(d, messages);
        QVector<ShipTrack> tracks;
        for (const auto& [day, minutes, where] : c.times) {
            pass.run(makeInstant(day, minutes * 60), tracks);
            // The tables count from 1, so this is the ship the plan was applied to.
            const ShipTrack& s = tracks[1];
            const QString when = day.toString(Qt::ISODate) + QStringLiteral(" %1").arg(minutes);
            ASSERT_TRUE(s.placed) << c.name << " " << when.toStdString();
            // A course of zero in both directions is what tells a moored ship from one under way.
            const bool moving = s.CourseDX != 0 || s.CourseDY != 0;
            // Sailing also ends up with port 1 here, which does no harm because its branch below
            // never reads the port.
            const QString& port = d.port[where == At::Far ? 2 : 1].x;
            switch (where) {
                case At::Sailing:
                    EXPECT_TRUE(moving) << c.name << " " << when.toStdString();
                    break;
                case At::Home:
                case At::Far:
                    EXPECT_FALSE(moving) << c.name << " " << when.toStdString();
                    // The port keeps its coordinate as text, hence the conversion. The comparison
                    // is exact: a moored ship must stand on the port's own x, not merely near it.
                    EXPECT_EQ(s.ShipX, port.toDouble()) << c.name << " " << when.toStdString();
                    break;
            }
        }
    }
}

TEST(TimetablePattern, ThePreviewAndTheEntriesSayWhatItMakes) {
    TimetablePattern p = ferry(PatternDays::Weekends);
    p.end = QDate(2028, 11, 30);  // two years: one entry a year at most
    const RouteData d = newRouteTemplate(QDate(2026, 12, 1));
    const PatternPlan plan = planPattern(d, p);
    ASSERT_TRUE(plan.ok());
    // One line for each sailing day of the week. From 7:00, a crossing of an hour gives 8:00, a
    // stay of 30 minutes gives 8:30, and the way back ends at 9:30.
    EXPECT_EQ(
        plan.departures,
        QStringList({QStringLiteral("土 7:00 Ａ港発 → 8:00 Ｂ港着、8:30 Ｂ港発 → 9:30 Ａ港着"),
                     QStringLiteral("日 7:00 Ａ港発 → 8:00 Ｂ港着、8:30 Ｂ港発 → 9:30 Ａ港着")}));
    // This has to stop the test on failure, since the lines below index the entries up to 2.
    ASSERT_EQ(plan.entries.size(), 3);
    EXPECT_EQ(plan.entries[0].mode, QStringLiteral("SAT"));
    EXPECT_EQ(plan.entries[0].startDate, QStringLiteral("26/12/01"));
    // An entry's end date is the first day it no longer covers, so the next one starts on that
    // same date without a gap. The last ends on 28/12/01, the day after the pattern's final day of
    // 30 November 2028.
    EXPECT_EQ(plan.entries[1].startDate, plan.entries[0].endDate);
    EXPECT_EQ(plan.entries[2].endDate, QStringLiteral("28/12/01"));
    // The separators in the list must match the number of points, so a point that was made but
    // left out of the ship's list shows up here.
    EXPECT_EQ(plan.routeList.count(u'_'), plan.points.size());
    // In place of the template's five, which nothing sails once the ship's timetable goes.
    EXPECT_EQ(plan.replacedTemplatePoints, 5);
    // Numbering starts again at 1 because the template's points are taken out before the new ones
    // go in.
    EXPECT_EQ(plan.points.first().key, QStringLiteral("RO1"));
    EXPECT_EQ(plan.points.last().departureDay, QStringLiteral("7"));
}

// The calls of a plan as "code routeCode arrival boarding departure".
QStringList callsOf(const PatternPlan& plan) {
    QStringList out;
    for (const RoutePoint& r : plan.points) {
        if (r.routeCode != QLatin1String("AP")) {
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.pointCode, r.routeCode, r.arrivalTime,
                            r.boardingTime.isEmpty() ? QStringLiteral("-") : r.boardingTime,
                            r.departureTime);
        }
    }
    return out;
}

// How many calls of the exported feed let riders board (pickup_type 0).
int boardingCalls(const RouteData& d, const MessageTable& messages) {
    GtfsOptions o;
    // The feed is limited to a single day, so the count is per day and not per period.
    o.from = QDate(2026, 12, 21);
    o.to = QDate(2026, 12, 21);
    const GtfsFeed feed = exportGtfs(d, messages, o);
    EXPECT_TRUE(feed.ok());
    const QList<QByteArray> lines = feed.files.value(QStringLiteral("stop_times.txt")).split('\n');
    // The column is found by its name in the header line, so the order in which the export writes
    // its columns does not matter.
    const qsizetype column = lines.value(0).trimmed().split(',').indexOf("pickup_type");
    EXPECT_GE(column, 0);
    int boarding = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Trimming removes a carriage return that would otherwise cling to the last field. The
        // empty piece after the final newline never equals "0" and is not counted.
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        boarding += fields.size() > column && fields[column] == "0";
    }
    return boarding;
}

// Each case compares the planned calls, then applies the plan and counts the boardings in the
// exported feed, so the route codes are checked by their effect as well as their text.
TEST(TimetablePattern, APassengerLineBoardsFromTheLeadBeforeEachDeparture) {
    TimetablePattern twice = ferry(PatternDays::EveryDay);
    twice.sailings = 2;
    twice.interval = 6 * 3600;
    TimetablePattern longLead = twice;
    longLead.boardingLead = 45 * 60;  // longer than the 30 minutes at the far port
    TimetablePattern cargo = twice;
    cargo.passengers = false;
    const struct {
        const char* name;
        TimetablePattern pattern;
        // Boarding starts at the departure less the lead, but not before the arrival. With 45
        // minutes, 8:30 would give 7:45, so 08:00 is used; 13:00 gives 12:15, which stands, as the
        // ship has been in since 9:30. The last call is IO because no departure follows it that
        // day.
        QStringList calls;
        bool warned;  // the check's warning that nobody boards
    } cases[] = {
        {"15 minutes, as the window starts",
         twice,
         {"P1 IAO 00:00 06:45 07:00", "P2 IAO 08:00 08:15 08:30", "P1 IAO 09:30 12:45 13:00",
          "P2 IAO 14:00 14:15 14:30", "P1 IO 15:30 - 00:00"},
         false},
        {"45 minutes: not before the ship is in",
         longLead,
         {"P1 IAO 00:00 06:15 07:00", "P2 IAO 08:00 08:00 08:30", "P1 IAO 09:30 12:15 13:00",
          "P2 IAO 14:00 14:00 14:30", "P1 IO 15:30 - 00:00"},
         false},
        {"no passengers",
         cargo,
         {"P1 IO 00:00 - 07:00", "P2 IO 08:00 - 08:30", "P1 IO 09:30 - 13:00",
          "P2 IO 14:00 - 14:30", "P1 IO 15:30 - 00:00"},
         true},
    };
    const MessageTable messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteData d = newRouteTemplate(QDate(2026, 12, 1));
        const PatternPlan plan = planPattern(d, c.pattern);
        ASSERT_TRUE(plan.ok()) << plan.problems.join(u' ').toStdString();
        EXPECT_EQ(callsOf(plan), c.calls);
        applyPattern(d, plan, 1);
        EXPECT_TRUE(checkRoute(d, messages.modeKeywords(), 2026).isEmpty());
        EXPECT_TRUE(findTimetableWarnings(d, messages, 2026).isEmpty());
        const QVector<RouteProblem> warnings = findBoardingWarnings(d);
        // The count is asserted, not just expected, because warnings[0] is read below.
        ASSERT_EQ(warnings.size(), c.warned ? 1 : 0);
        // Four departures a day: riders board at each of them in the feed, or nowhere.
        EXPECT_EQ(boardingCalls(d, messages), c.warned ? 0 : 4);
        if (c.warned) {
            // The warning is tied to the first point of the service and to the field that would
            // have to change for riders to board.
            EXPECT_EQ(warnings[0].key, QStringLiteral("RO1"));
            EXPECT_EQ(warnings[0].field, QStringLiteral("routeCode"));
            EXPECT_TRUE(isWarningLine(warnings[0].text)) << warnings[0].text.toStdString();
        }
    }
    TimetablePattern tooLong = twice;
    // A lead of more than a day is refused by planPattern itself; the window's box stops at 24
    // hours and could not send it.
    tooLong.boardingLead = 25 * 3600;
    EXPECT_FALSE(planPattern(newRouteTemplate(QDate(2026, 12, 1)), tooLong).ok());
}

// The template's points give way to the service once no ship sails them;
// the lists of the other ships follow their points to their new numbers.
TEST(TimetablePattern, TheTemplatesPointsGiveWayOnceNoShipSailsThem) {
    const MessageTable messages;
    // Both ships list the same route points here, so giving one of them a new service still leaves
    // the template in use.
    const auto withSecondShip = [] {
        RouteData d = newRouteTemplate(QDate(2026, 12, 1));
        // As the editor appends a ship: with a copy of ship 1's timetable.
        d.MAX_SHIP = 2;
        // Index 0 is a placeholder, then one timetable entry for each ship. The counts are set
        // before resizeTables so that the rows for ship 2 exist when they are written below.
        d.MAX_SCHD = {0, 1, 1};
        d.resizeTables();
        d.ship[2] = d.ship[1];
        d.ship[2].key = QStringLiteral("SH2");
        d.ship[2].code = QStringLiteral("S2");
        d.schedule[2][1] = d.schedule[1][1];
        d.schedule[2][1].key = QStringLiteral("S2D1");
        return d;
    };
    RouteData edited = newRouteTemplate(QDate(2026, 12, 1));
    // One changed time in one point is enough to keep all five: the template is replaced as a
    // whole or not at all.
    edited.routePoint[3].departureTime = QStringLiteral("09:40");
    const struct {
        const char* name;
        RouteData route;
        int ship;
        int replaced;
    } cases[] = {
        {"the template as made", newRouteTemplate(QDate(2026, 12, 1)), 1, 5},
        {"ship 2 still sails the template", withSecondShip(), 1, 0},
        {"a template point edited", edited, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteData d = c.route;
        TimetablePattern p = ferry(PatternDays::EveryDay);
        p.ship = c.ship;
        const PatternPlan plan = planPattern(d, p);
        ASSERT_TRUE(plan.ok());
        EXPECT_EQ(plan.replacedTemplatePoints, c.replaced);
        // Asked before applyPattern, while the old points are still in the route; it has to agree
        // with what the plan announced.
        EXPECT_EQ(unusedTemplatePoints(d, c.ship), c.replaced);
        applyPattern(d, plan, c.ship);
        // With the template replaced, the route holds only the new points; in the other two cases
        // they are added after the existing five.
        EXPECT_EQ(d.MAX_ROUTE, c.route.MAX_ROUTE - c.replaced + plan.points.size());
        EXPECT_EQ(d.routePoint[1].key, QStringLiteral("RO1"));
        // The first and last keys must match their positions, so taking points out may not leave
        // the numbering with a gap or an offset.
        EXPECT_EQ(d.routePoint[d.MAX_ROUTE].key, QStringLiteral("RO%1").arg(d.MAX_ROUTE));
        EXPECT_TRUE(checkRoute(d, messages.modeKeywords(), 2026).isEmpty());
    }

    // Ship 1's service first: appended, ship 2 sails the template. Then ship
    // 2's: the template goes, and ship 1's list moves with its points.
    RouteData d = withSecondShip();
    TimetablePattern first = ferry(PatternDays::EveryDay);
    applyPattern(d, planPattern(d, first), 1);
    ASSERT_EQ(d.routePoint[6].routeCode, QStringLiteral("IAO"));
    // Points 1 to 5 are the template's, so the new service begins at 6 and has MAX_ROUTE - 5
    // points. They are copied now, to be compared after their numbers change.
    const QVector<RoutePoint> ship1Points = d.routePoint.mid(6, d.MAX_ROUTE - 5);
    TimetablePattern second = ferry(PatternDays::Weekends);
    second.ship = 2;
    second.firstDeparture = 12 * 3600;
    const PatternPlan plan = planPattern(d, second);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.replacedTemplatePoints, 5);
    applyPattern(d, plan, 2);
    EXPECT_EQ(d.MAX_ROUTE, ship1Points.size() + plan.points.size());
    QStringList sailed;
    for (const QString& route : splitRouteList(d.schedule[1][1].routeList)) {
        const auto n = routeNumber(route, d.MAX_ROUTE);
        ASSERT_TRUE(n);
        RoutePoint r = d.routePoint[*n];
        // The key is the one field that may differ, since RO6 has become RO1. It is set back to
        // the old key so that the whole point can be compared, and any other change fails.
        r.key = ship1Points[sailed.size()].key;
        EXPECT_EQ(r, ship1Points[sailed.size()]);
        sailed << route;
    }
    EXPECT_EQ(sailed.first(), QStringLiteral("1"));
    // Ship 2's points come directly after those of ship 1, which have moved down into the places
    // the template left.
    EXPECT_EQ(d.schedule[2][1].routeList.section(u'_', 0, 0),
              QString::number(ship1Points.size() + 1));
    EXPECT_TRUE(checkRoute(d, messages.modeKeywords(), 2026).isEmpty());
    EXPECT_TRUE(findTimetableWarnings(d, messages, 2026).isEmpty());
    EXPECT_TRUE(findBoardingWarnings(d).isEmpty());
}

TEST(TimetablePattern, AServiceThatCannotRunIsRefusedWithItsReason) {
    TimetablePattern overlapping = ferry(PatternDays::EveryDay);
    overlapping.sailings = 2;
    // The second sailing would leave at 9:00, while the ship is back from the first only at 9:30.
    overlapping.interval = 2 * 3600;  // a round trip takes two and a half hours
    TimetablePattern late = ferry(PatternDays::EveryDay);
    // A departure at 22:00 plus two and a half hours ends at 0:30, past the end of the daily
    // cycle.
    late.firstDeparture = 22 * 3600;
    TimetablePattern noDay = ferry(PatternDays::ChosenWeekdays);
    TimetablePattern samePort = ferry(PatternDays::EveryDay);
    samePort.toPort = samePort.fromPort;
    TimetablePattern unknown = ferry(PatternDays::EveryDay);
    unknown.waypoints = {QStringLiteral("L9")};
    const struct {
        const char* name;
        TimetablePattern pattern;
        // Only a fragment of the message is matched, enough to tell which rule refused the
        // pattern.
        const char* says;
    } cases[] = {
        {"overlapping sailings", overlapping, "便が重なります"},
        {"back after midnight", late, "最後の便が周期の終わり"},
        {"no weekday", noDay, "曜日を一つ以上"},
        {"one port at both ends", samePort, "別々の港"},
        {"an unknown waypoint", unknown, "経由地「L9」"},
    };
    const RouteData d = newRouteTemplate(QDate(2026, 12, 1));
    for (const auto& c : cases) {
        const PatternPlan plan = planPattern(d, c.pattern);
        ASSERT_FALSE(plan.ok()) << c.name;
        EXPECT_TRUE(plan.problems.join(u' ').contains(QString::fromUtf8(c.says)))
            << c.name << ": " << plan.problems.join(u' ').toStdString();
        // A refused plan carries no points, so there is no half-made service for a caller to
        // apply.
        EXPECT_TRUE(plan.points.isEmpty()) << c.name;
    }
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("7:30")), 7 * 3600 + 30 * 60);
    // The full-width colon of Japanese input is read like the plain one. An hour alone means the
    // full hour, while a dot or an impossible time gives no value at all.
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("07：05")), 7 * 3600 + 5 * 60);
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("13")), 13 * 3600);
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("7.30")), std::nullopt);
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("25:61")), std::nullopt);
}

}  // namespace
}  // namespace navello
