// One day's timetable of a ship.
#include "monitor/core/timetable.h"

#include "monitor/core/shiptrack.h"
#include "monitor/core/trackmath.h"
#include "state/messagetable.h"

#include <algorithm>

namespace navello {
namespace {

// Whether a sailing of the mode starts on the day.
bool startsOn(const trackmath::Mode& mode, const QDate& day) {
    switch (trackmath::kindOf(mode.schmode)) {
        case trackmath::ModeKind::Daily:
            return true;
        case trackmath::ModeKind::Weekday:
            return day.dayOfWeek() % 7 + 1 == mode.DW;
        case trackmath::ModeKind::Cyclic:
            return day.day() % mode.dvdnom == mode.modNom;
        case trackmath::ModeKind::None:
            break;
    }
    return false;
}

QString callTime(const std::optional<Instant>& t, const QDate& day) {
    if (!t) {
        return QStringLiteral("-");
    }
    const QDate date = instantDate(*t);
    const QString time = formatInstant(*t, QStringLiteral("hh:nn"));
    return date == day ? time : formatInstant(*t, QStringLiteral("mm/dd ")) + time;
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
    if (ship < 1 || ship > d.MAX_SHIP) {
        return table;
    }
    table.shipName = d.ship[ship].name;
    const Instant midnight = makeInstant(day);
    const int year = day.year();
    // The entries by their periods, as the pass's selection reads them.
    struct Entry {
        int k;
        Instant start, end;
        int startTime;
    };
    QVector<Entry> entries;
    for (int k = 1; k <= d.MAX_SCHD.value(ship); ++k) {
        const ScheduleEntry& e = d.schedule[ship][k];
        const auto period = trackmath::entryPeriod(e, year);
        if (!period) {
            table.problems.append(trackmath::entryPeriodProblem(e));
            continue;
        }
        entries.append({k, period->start, period->end, period->startTimeOfDay});
    }
    for (const Entry& entry : std::as_const(entries)) {
        const ScheduleEntry& e = d.schedule[ship][entry.k];
        const trackmath::Mode mode = trackmath::decodeMode(e.mode, m);
        const Instant start = midnight + entry.startTime;
        if (!startsOn(mode, day) || start < entry.start || start > entry.end) {
            continue;
        }
        // The entry in force at the start is the one that began last before it.
        bool later = false;
        for (const Entry& other : std::as_const(entries)) {
            later = later || (other.k != entry.k && other.start <= start && other.end >= start &&
                              other.start > entry.start);
        }
        if (later) {
            continue;
        }
        Sailing sailing{e.key, e.mode, start, {}};
        for (const QString& route : splitRouteList(e.routeList)) {
            const QString key = QStringLiteral("RO") + route;
            for (int j = 1; j <= d.MAX_ROUTE; ++j) {
                const RoutePoint& p = d.routePoint[j];
                if (p.key != key || !p.pointCode.startsWith(QLatin1Char('P'))) {
                    continue;
                }
                const int port = findPort(d, p.pointCode);
                PortCall call{port ? d.port[port].name : p.pointCode, p.key, {}, {}, {}};
                auto at = [&](const QString& dayText,
                              const QString& time) -> std::optional<Instant> {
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
                    table.problems.append(p.key +
                                          QStringLiteral(": 入港の日数と時刻を変換できません"));
                }
                sailing.calls.append(call);
            }
        }
        table.sailings.append(sailing);
    }
    std::sort(table.sailings.begin(), table.sailings.end(),
              [](const Sailing& a, const Sailing& b) { return a.start < b.start; });
    return table;
}

QString sailingHeading(const Sailing& s, const QDate& day) {
    QString heading = QStringLiteral("便 %1（%2）　%3 開始")
                          .arg(s.entryKey, s.mode, formatInstant(s.start, QStringLiteral("hh:nn")));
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
