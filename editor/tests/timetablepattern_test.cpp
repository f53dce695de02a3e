// The pattern helper's service, run through the position pass: the ship sails and moors
// exactly when the pattern says, and the timetable it writes is clean.
#include "editor/core/timetablepattern.h"

#include "base/instant.h"
#include "editor/core/newroute.h"
#include "monitor/core/timetablewarnings.h"
#include "monitor/core/trackpass.h"
#include "routedata/routecheck.h"
#include "state/messagetable.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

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

enum class At { Home, Far, Sailing };

TEST(TimetablePattern, TheShipSailsAndMoorsAsThePatternSays) {
    TimetablePattern twiceDaily = ferry(PatternDays::EveryDay);
    twiceDaily.sailings = 2;
    twiceDaily.interval = 6 * 3600;
    TimetablePattern everyThird = ferry(PatternDays::EveryNthDay);
    everyThird.everyN = 3;
    everyThird.nthRest = 0;
    TimetablePattern chosen = ferry(PatternDays::ChosenWeekdays);
    chosen.weekdays = {false, false, true, false, false, false, true};  // Wednesday, Sunday
    const struct {
        const char* name;
        TimetablePattern pattern;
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
        RouteData d = newRouteTemplate(QDate(2026, 12, 1));
        const PatternPlan plan = planPattern(d, c.pattern);
        ASSERT_TRUE(plan.ok()) << c.name << ": " << plan.problems.join(u' ').toStdString();
        applyPattern(d, plan, 1);
        EXPECT_TRUE(checkRoute(d, messages.modeKeywords(), 2026).isEmpty()) << c.name;
        EXPECT_TRUE(findTimetableWarnings(d, messages, 2026).isEmpty())
            << c.name << ": " << findTimetableWarnings(d, messages, 2026)[0].text.toStdString();
        TrackPass pass(d, messages);
        QVector<ShipTrack> tracks;
        for (const auto& [day, minutes, where] : c.times) {
            pass.run(makeInstant(day, minutes * 60), tracks);
            const ShipTrack& s = tracks[1];
            const QString when = day.toString(Qt::ISODate) + QStringLiteral(" %1").arg(minutes);
            ASSERT_TRUE(s.placed) << c.name << " " << when.toStdString();
            const bool moving = s.CourseDX != 0 || s.CourseDY != 0;
            const QString& port = d.port[where == At::Far ? 2 : 1].x;
            switch (where) {
                case At::Sailing:
                    EXPECT_TRUE(moving) << c.name << " " << when.toStdString();
                    break;
                case At::Home:
                case At::Far:
                    EXPECT_FALSE(moving) << c.name << " " << when.toStdString();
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
    EXPECT_EQ(
        plan.departures,
        QStringList({QStringLiteral("土 7:00 Ａ港発 → 8:00 Ｂ港着、8:30 Ｂ港発 → 9:30 Ａ港着"),
                     QStringLiteral("日 7:00 Ａ港発 → 8:00 Ｂ港着、8:30 Ｂ港発 → 9:30 Ａ港着")}));
    ASSERT_EQ(plan.entries.size(), 3);
    EXPECT_EQ(plan.entries[0].mode, QStringLiteral("SAT"));
    EXPECT_EQ(plan.entries[0].startDate, QStringLiteral("26/12/01"));
    EXPECT_EQ(plan.entries[1].startDate, plan.entries[0].endDate);
    EXPECT_EQ(plan.entries[2].endDate, QStringLiteral("28/12/01"));
    EXPECT_EQ(plan.routeList.count(u'_'), plan.points.size());
    EXPECT_EQ(plan.points.first().key, QStringLiteral("RO6"));  // after the template's five
    EXPECT_EQ(plan.points.last().departureDay, QStringLiteral("7"));
}

TEST(TimetablePattern, AServiceThatCannotRunIsRefusedWithItsReason) {
    TimetablePattern overlapping = ferry(PatternDays::EveryDay);
    overlapping.sailings = 2;
    overlapping.interval = 2 * 3600;  // a round trip takes two and a half hours
    TimetablePattern late = ferry(PatternDays::EveryDay);
    late.firstDeparture = 22 * 3600;
    TimetablePattern noDay = ferry(PatternDays::ChosenWeekdays);
    TimetablePattern samePort = ferry(PatternDays::EveryDay);
    samePort.toPort = samePort.fromPort;
    TimetablePattern unknown = ferry(PatternDays::EveryDay);
    unknown.waypoints = {QStringLiteral("L9")};
    const struct {
        const char* name;
        TimetablePattern pattern;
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
        EXPECT_TRUE(plan.points.isEmpty()) << c.name;
    }
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("7:30")), 7 * 3600 + 30 * 60);
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("07：05")), 7 * 3600 + 5 * 60);
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("13")), 13 * 3600);
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("7.30")), std::nullopt);
    EXPECT_EQ(patternTimeOfDay(QStringLiteral("25:61")), std::nullopt);
}

}  // namespace
}  // namespace navello
