// One day's timetable of a ship.
#include "monitor/core/timetable.h"

#include "monitor/core/shiptrack.h"
#include "monitor/core/trackmath.h"
#include "monitor/core/voyages.h"
#include "state/messagetable.h"

#include <QSet>

#include <algorithm>

namespace navello {
namespace {

QString callTime(const std::optional<Instant>& t, const QDate& day) {
    if (!t) {
        return QStringLiteral("-");
    }
    const QDate date = instantDate(*t);
    const QString time = formatInstant(*t, QStringLiteral("hh:nn"));
    return date == day ? time : formatInstant(*t, QStringLiteral("mm/dd ")) + time;
}

// The port calls of a route list, their times counted from the voyage's first midnight.
QVector<PortCall> voyageCalls(const RouteData& d, const QString& routeList, Instant midnight,
                              QStringList& problems) {
    QVector<PortCall> calls;
    for (const QString& route : splitRouteList(routeList)) {
        const QString key = QStringLiteral("RO") + route;
        for (int j = 1; j <= d.MAX_ROUTE; ++j) {
            const RoutePoint& p = d.routePoint[j];
            if (p.key != key || !p.pointCode.startsWith(QLatin1Char('P'))) {
                continue;
            }
            const int port = findPort(d, p.pointCode);
            PortCall call{port ? d.port[port].name : p.pointCode, p.key, {}, {}, {}};
            auto at = [&](const QString& dayText, const QString& time) -> std::optional<Instant> {
                const auto offset = routeTimeOffset(dayText, time);
                return offset ? std::optional<Instant>(midnight + *offset) : std::nullopt;
            };
            call.arrival = at(p.arrivalDay, p.arrivalTime);
            if (p.routeCode == QLatin1String("IAO")) {
                call.boarding = at(p.boardingDay, p.boardingTime);
            }
            if (p.routeCode == QLatin1String("IAO") || p.routeCode == QLatin1String("IO")) {
                call.departure = at(p.departureDay, p.departureTime);
            }
            if (!call.arrival) {
                problems.append(p.key + QStringLiteral(": 入港の日数と時刻を変換できません"));
            }
            calls.append(call);
        }
    }
    return calls;
}

// The whole days a voyage of the route list lasts: its latest call time's day
// offset, within the reach of the pass's searches.
int voyageDays(const RouteData& d, const QString& routeList) {
    qint64 latest = 0;
    QStringList ignored;
    for (const PortCall& c : voyageCalls(d, routeList, 0, ignored)) {
        for (const auto& t : {c.arrival, c.boarding, c.departure}) {
            latest = std::max(latest, t.value_or(0));
        }
    }
    return int(std::min(latest, trackmath::kSearchReach) / kSecondsPerDay);
}

// Whether the ship is at the port during the day: a stay that reaches into
// it, or an arrival on it where the voyage ends. A stay that ends at the
// day's first instant belongs to the day before.
bool callsOn(const PortCall& c, Instant dayStart, Instant dayEnd) {
    if (!c.arrival || *c.arrival >= dayEnd) {
        return false;
    }
    return c.departure ? *c.departure > dayStart : *c.arrival >= dayStart;
}

// A voyage's calls the day's timetable prints: all of one that begins on the
// day; of one from an earlier day the day's calls and where a leg that leaves
// on the day arrives.
Sailing daySailing(const RouteData& d, const ScheduleEntry& entry, const trackmath::Voyage& v,
                   const QDate& day, QStringList& problems) {
    const Instant dayStart = makeInstant(day);
    const Instant dayEnd = makeInstant(day.addDays(1));
    const Instant midnight = trackmath::datePart(v.base);
    Sailing sailing{entry.key, entry.mode, v.base, {}};
    const bool starts = midnight == dayStart;
    bool leavesOnDay = false;
    for (const PortCall& c : voyageCalls(d, entry.routeList, midnight, problems)) {
        if (!c.arrival) {
            leavesOnDay = false;
            continue;
        }
        const bool onDay = callsOn(c, dayStart, dayEnd);
        const bool on = onDay || starts || leavesOnDay;
        if (on) {
            sailing.calls.append(c);
        }
        leavesOnDay = on && onDay && c.departure && *c.departure < dayEnd;
    }
    return sailing;
}

}  // namespace

int shipByCode(const RouteData& d, const QString& code) {
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        if (d.ship[i].code == code) {
            return i;
        }
    }
    return 0;
}

DayTimetable shipTimetable(const RouteData& d, const MessageTable& m, int ship, const QDate& day) {
    DayTimetable table;
    table.ship = ship;
    table.day = day;
    if (ship < 1 || ship > d.MAX_SHIP || !day.isValid()) {
        return table;
    }
    table.shipName = d.ship[ship].name;
    QString problem;
    const std::vector<trackmath::VoyageRule> rules = voyageRules(d, m, ship, day.year(), &problem);
    if (!problem.isEmpty()) {
        // The pass leaves out a ship with such an entry.
        table.problems.append(problem);
        return table;
    }
    int days = 0;
    for (int k = 1; k <= d.MAX_SCHD.value(ship); ++k) {
        days = std::max(days, voyageDays(d, d.schedule[ship][k].routeList));
    }
    // The voyages the pass follows, from up to their longest length before the day.
    const qint64 today = dayNumber(makeInstant(day));
    trackmath::forEachVoyage(rules, today - days, today, [&](const trackmath::Voyage& v) {
        QStringList problems;
        const Sailing sailing = daySailing(d, d.schedule[ship][v.rule + 1], v, day, problems);
        for (const QString& p : std::as_const(problems)) {
            if (!table.problems.contains(p)) {
                table.problems.append(p);
            }
        }
        if (!sailing.calls.isEmpty()) {
            table.sailings.append(sailing);
        }
        return true;
    });
    std::sort(table.sailings.begin(), table.sailings.end(),
              [](const Sailing& a, const Sailing& b) { return a.start < b.start; });
    return table;
}

QString sailingHeading(const Sailing& s, const QDate& day) {
    QString heading =
        QStringLiteral("便 %1（%2）　%3 開始").arg(s.entryKey, s.mode, callTime(s.start, day));
    for (const PortCall& c : s.calls) {
        if (c.departure) {
            heading += QStringLiteral("　%1 %2 発").arg(c.port, callTime(c.departure, day));
            break;
        }
    }
    return heading;
}

QString timetableText(const DayTimetable& t) {
    QString text = QStringLiteral("%1  %2 の時刻表\n").arg(t.shipName, dateText(t.day));
    if (t.sailings.isEmpty()) {
        text += QStringLiteral("この日に始まる便はありません。\n");
    }
    for (const Sailing& s : t.sailings) {
        text += QLatin1Char('\n') + sailingHeading(s, t.day) + QLatin1Char('\n');
        text += QStringLiteral("港\t入港\t乗船\t出港\n");
        for (const PortCall& c : s.calls) {
            text += c.port + QLatin1Char('\t') + callTime(c.arrival, t.day) + QLatin1Char('\t') +
                    callTime(c.boarding, t.day) + QLatin1Char('\t') + callTime(c.departure, t.day) +
                    QLatin1Char('\n');
        }
    }
    for (const QString& p : t.problems) {
        text += QStringLiteral("\n") + p + QLatin1Char('\n');
    }
    return text;
}

}  // namespace navello
