// One day's timetable of a ship.
#include "monitor/core/timetable.h"

#include "monitor/core/shiptrack.h"
#include "monitor/core/trackmath.h"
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

// A schedule entry of the ship as the pass reads it.
struct Entry {
    int k = 0;
    trackmath::EntryPeriod period;
    trackmath::Mode mode;
    trackmath::ModeKind kind = trackmath::ModeKind::None;
};

// The ship's entries for the day's year; nothing, with the problem, when one
// has a period that does not convert (the pass leaves out such a ship).
std::optional<std::vector<Entry>> shipEntries(const RouteData& d, const MessageTable& m, int ship,
                                              int year, QStringList& problems) {
    std::vector<Entry> entries;
    for (int k = 1; k <= d.MAX_SCHD.value(ship); ++k) {
        const ScheduleEntry& e = d.schedule[ship][k];
        const auto period = trackmath::entryPeriod(e, year);
        if (!period) {
            problems.append(trackmath::entryPeriodProblem(e));
            return std::nullopt;
        }
        const trackmath::Mode mode = trackmath::decodeMode(e.mode, m);
        entries.push_back({k, *period, mode, trackmath::kindOf(mode.schmode)});
    }
    return entries;
}

// The day's sailings of one ship, entry by entry: each entry's voyages from
// up to their longest length before the day. A call is the day's when the
// pass follows its voyage from where the call begins on the day to where it
// ends on it.
class DaySailings {
public:
    DaySailings(const RouteData& d, int ship, const QDate& day, std::vector<Entry> entries)
        : d_(d),
          ship_(ship),
          day_(day),
          dayStart_(makeInstant(day)),
          dayEnd_(makeInstant(day.addDays(1))),
          entries_(std::move(entries)) {}

    void addAll(DayTimetable& table) {
        for (const Entry& e : entries_) {
            addVoyages(e, table);
        }
    }

private:
    const ScheduleEntry& scheduled(const Entry& e) const { return d_.schedule[ship_][e.k]; }
    const Entry* inForce(Instant at) const {
        return trackmath::entryInForce(
            entries_, at, [](const Entry& x) { return std::pair(x.period.start, x.period.end); });
    }
    bool follows(const QString& list, Instant base, Instant at) const;
    void addVoyages(const Entry& e, DayTimetable& table);
    QVector<PortCall> followedCalls(const QString& routeList, Instant midnight, Instant base,
                                    bool starts, QStringList& problems) const;
    void name(Sailing& sailing, const QString& routeList) const;

    const RouteData& d_;
    const int ship_;
    const QDate day_;
    const Instant dayStart_;
    const Instant dayEnd_;
    const std::vector<Entry> entries_;
    QSet<QString> voyages_;
};

// Whether the pass follows a voyage (its route list and base instant) at an
// instant: the entry in force then has that list, and its mode gives that
// base. Entries that meet with one list carry a voyage across.
bool DaySailings::follows(const QString& list, Instant base, Instant at) const {
    const Entry* e = inForce(at);
    return e && scheduled(*e).routeList == list &&
           trackmath::baseTime(e->kind, e->mode.DW, e->mode.dvdnom, e->mode.modNom,
                               trackmath::Today::of(at), e->period.startTimeOfDay) == base;
}

void DaySailings::addVoyages(const Entry& e, DayTimetable& table) {
    const ScheduleEntry& entry = scheduled(e);
    const int days = voyageDays(d_, entry.routeList);
    // An entry whose period ends before its voyages could reach the day, or
    // starts after one from the day ends, has none of the day's.
    if (e.period.end < makeInstant(day_.addDays(-days)) ||
        e.period.start >= makeInstant(day_.addDays(days + 1))) {
        return;
    }
    for (QDate date = day_.addDays(-days); date <= day_; date = date.addDays(1)) {
        const Instant midnight = makeInstant(date);
        const Instant base = midnight + e.period.startTimeOfDay;
        const QString voyage = QString::number(base) + QLatin1Char(' ') + entry.routeList;
        if (voyages_.contains(voyage)) {
            continue;
        }
        Sailing sailing{entry.key, entry.mode, base, {}};
        QStringList problems;
        sailing.calls = followedCalls(entry.routeList, midnight, base, date == day_, problems);
        for (const QString& p : std::as_const(problems)) {
            if (!table.problems.contains(p)) {
                table.problems.append(p);
            }
        }
        if (!sailing.calls.isEmpty()) {
            name(sailing, entry.routeList);
            voyages_.insert(voyage);
            table.sailings.append(sailing);
        }
    }
}

// The calls of one voyage the day holds. A voyage that starts on the day has
// all its calls the pass follows; one from an earlier day, the day's calls
// and where a leg that leaves on the day arrives.
QVector<PortCall> DaySailings::followedCalls(const QString& routeList, Instant midnight,
                                             Instant base, bool starts,
                                             QStringList& problems) const {
    QVector<PortCall> calls;
    bool leavesOnDay = false;
    for (const PortCall& c : voyageCalls(d_, routeList, midnight, problems)) {
        if (!c.arrival) {
            leavesOnDay = false;
            continue;
        }
        // The call's first and last seconds (of the day, for a call on it):
        // where entries meet, the one ending there is in force at the very
        // instant, so a stay is asked a second in from each end.
        const Instant last =
            c.departure && *c.departure > *c.arrival ? *c.departure - 1 : *c.arrival;
        const bool onDay = callsOn(c, dayStart_, dayEnd_);
        const Instant from = onDay ? std::max(*c.arrival, dayStart_) : *c.arrival;
        const Instant to = onDay ? std::min(last, dayEnd_ - 1) : last;
        const bool on = (onDay || starts || leavesOnDay) &&
                        follows(routeList, base, std::min(from + 1, to)) &&
                        follows(routeList, base, to);
        if (on) {
            calls.append(c);
        }
        leavesOnDay = on && onDay && c.departure && *c.departure < dayEnd_;
    }
    return calls;
}

// Named by the entry in force at its start, or at its first call of the day.
void DaySailings::name(Sailing& sailing, const QString& routeList) const {
    const Entry* named = inForce(sailing.start);
    if (!named || scheduled(*named).routeList != routeList) {
        named = inForce(std::max(*sailing.calls.front().arrival, dayStart_));
    }
    if (named) {
        sailing.entryKey = scheduled(*named).key;
        sailing.mode = scheduled(*named).mode;
    }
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
    auto entries = shipEntries(d, m, ship, day.year(), table.problems);
    if (!entries) {
        return table;
    }
    DaySailings(d, ship, day, std::move(*entries)).addAll(table);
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
