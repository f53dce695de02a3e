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
    // Whether passengers board: then every port call a sailing leaves from is
    // IAO, boarding from boardingLead before the departure (not before the
    // arrival); else every call is IO, a call nobody boards at.
    bool passengers = true;
    int boardingLead = kDefaultBoardingLead;
    static constexpr int kDefaultBoardingLead = 15 * 60;
};

// What the pattern writes, or why it cannot be made.
struct PatternPlan {
    QStringList problems;        // empty when it can be made
    QStringList departures;      // the service as the user reads it, one line a sailing
    QVector<RoutePoint> points;  // new route point records, numbered after the route's
    QString routeList;
    QVector<ScheduleEntry> entries;  // the ship's whole timetable, a year an entry at most
    // How many of the route's first route points the plan replaces: the new
    // route's template points, when no other ship sails them; 0 when it
    // appends after the route's points.
    int replacedTemplatePoints = 0;
    bool ok() const { return problems.isEmpty(); }
};

// Works the pattern out against the route: the points' codes, the ship and
// the times are checked, and the waypoints' times share each crossing by
// their chart distances (evenly where positions are missing).
PatternPlan planPattern(const RouteData& data, const TimetablePattern& pattern);

// Replaces the ship's timetable with the plan's entries and adds its route
// points: after the route's, or in place of the template's points it
// replaces (the other ships' route lists renumbered to sail what they
// sailed). The plan must be ok and made for this route.
void applyPattern(RouteData& data, const PatternPlan& plan, int ship);

// How many of the route's first route points are the new-route template's,
// untouched, and sailed by no ship but the one whose timetable is replaced:
// the template's whole set, or 0.
int unusedTemplatePoints(const RouteData& data, int ship);

// "7:30", "07:30" or "7" (hours); nothing for anything else. Up to 47:59.
std::optional<int> patternTimeOfDay(const QString& text);

}  // namespace navello
