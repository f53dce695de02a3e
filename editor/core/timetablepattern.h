// The timetable pattern helper: a ferry service described by its days and times, written out
// as the route points, the route list and the timetable entries that make exactly that service.
#pragma once

#include "routedata/routedata.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace navello {

enum class PatternDays { EveryDay, Weekdays, Weekends, ChosenWeekdays, EveryNthDay };

// One ship's service: round trips from one port to another and back, by the
// waypoints between, on the days chosen, moored at the home port between
// them. Times are seconds from midnight.
struct TimetablePattern {
    int ship = 1;
    PatternDays days = PatternDays::EveryDay;
    std::array<bool, 7> weekdays{};  // ChosenWeekdays: Monday first
    int everyN = 2;                  // EveryNthDay: days whose day of the month
    int nthRest = 0;                 //   divided by everyN leaves nthRest (2..7)
    int firstDeparture = 7 * 3600;
    int sailings = 1;          // round trips a day
    int interval = 0;          // between one departure and the next, with more than one
    int crossing = 3600;       // one way
    int dwell = 30 * 60;       // at the far port
    QString fromPort, toPort;  // port codes: the home port and the far one
    QStringList waypoints;     // point codes passed on the way out, in order
    QDate start, end;          // the first and the last day of the service
};

// What the pattern writes, or why it cannot be made.
struct PatternPlan {
    QStringList problems;        // empty when it can be made
    QStringList departures;      // the service as the user reads it, one line a sailing
    QVector<RoutePoint> points;  // new route point records, numbered after the route's
    QString routeList;
    QVector<ScheduleEntry> entries;  // the ship's whole timetable, a year an entry at most
    bool ok() const { return problems.isEmpty(); }
};

// Works the pattern out against the route: the points' codes, the ship and
// the times are checked, and the waypoints' times share each crossing by
// their chart distances (evenly where positions are missing).
PatternPlan planPattern(const RouteData& data, const TimetablePattern& pattern);

// Appends the plan's route points and replaces the ship's timetable with its
// entries. The plan must be ok and made for this route.
void applyPattern(RouteData& data, const PatternPlan& plan, int ship);

// "7:30", "07:30" or "7" (hours); nothing for anything else. Up to 47:59.
std::optional<int> patternTimeOfDay(const QString& text);

}  // namespace navello
