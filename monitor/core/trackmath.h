// The arithmetic both position passes share: the timetable mode, the voyage's base instant and
// the interpolation between two points. The literal pass and the compiled one call the same code.
#pragma once

#include "base/instant.h"
#include "monitor/core/shiptrack.h"
#include "state/messagetable.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace navello::trackmath {

inline constexpr qint64 kDay = kSecondsPerDay;
inline constexpr qint64 kSearchReach = 300 * kDay;
inline constexpr qint64 kSelectReach = 365 * kDay;

// A timetable entry's period of validity as instants, and the time of day it
// starts at; nothing when one of its four texts does not convert.
struct EntryPeriod {
    Instant start = 0, end = 0;
    int startTimeOfDay = 0;
};
inline std::optional<EntryPeriod> entryPeriod(const ScheduleEntry& e, int year) {
    const auto startDate = parseDateText(e.startDate, year);
    const auto startTime = parseTimeText(e.startTime);
    const auto endDate = parseDateText(e.endDate, year);
    const auto endTime = parseTimeText(e.endTime);
    if (!startDate || !startTime || !endDate || !endTime) {
        return std::nullopt;
    }
    return EntryPeriod{makeInstant(*startDate, *startTime), makeInstant(*endDate, *endTime),
                       *startTime};
}
// The entry in force at an instant: of the entries whose period holds it and
// began at most a year before it, the one that began last (the later in the
// table on one start); nullptr when none. period(entry) gives its start and end.
template <class Entry, class Period>
const Entry* entryInForce(const std::vector<Entry>& entries, Instant at, Period period) {
    const Entry* s = nullptr;
    qint64 best = kSelectReach;
    for (const Entry& e : entries) {
        const auto [start, end] = period(e);
        if (start <= at && at - start <= best && end >= at) {
            best = at - start;
            s = &e;
        }
    }
    return s;
}

// Why an entry's period is refused, naming the entry and its four texts.
inline QString entryPeriodProblem(const ScheduleEntry& e) {
    return QStringLiteral("%1: 期間「%2 %3～%4 %5」を日時に変換できません")
        .arg(e.key, e.startDate, e.startTime, e.endDate, e.endTime);
}

// The first of the time points a route code uses (AP: A; IO: A and C; IAO:
// A, B and C) that did not convert, as the problem to report; nothing when
// all of them did.
inline std::optional<QString> missingTimeProblem(const RoutePoint& r, const PointTimes& times) {
    const bool ap = r.routeCode == QLatin1String("AP");
    const bool io = r.routeCode == QLatin1String("IO");
    const bool iao = r.routeCode == QLatin1String("IAO");
    const char* missing = nullptr;
    if ((ap || io || iao) && !times.A) {
        missing = "A";
    } else if (iao && !times.B) {
        missing = "B";
    } else if ((io || iao) && !times.C) {
        missing = "C";
    }
    if (!missing) {
        return std::nullopt;
    }
    return QStringLiteral("%1: %2の日数と時刻を変換できません")
        .arg(r.key, QString::fromLatin1(missing));
}

inline Instant datePart(Instant t) {
    return dayNumber(t) * kDay;
}

// A timetable mode keyword, decoded: "DL" daily, "WD" a weekday, "DY" every n-th day.
struct Mode {
    QString schmode;
    int DW = 0;
    int dvdnom = 0;  // the cycle in days
    int modNom = 0;
};

inline Mode decodeMode(const QString& type, const MessageTable& m) {
    Mode mode;
    if (type == m[100]) {
        mode.schmode = QStringLiteral("DL");
        mode.dvdnom = 1;
        return mode;
    }
    for (int n = 101; n <= 107; ++n) {
        if (type == m[n]) {
            mode.schmode = QStringLiteral("WD");
            mode.DW = n == 107 ? 1 : n - 99;
            mode.dvdnom = 7;
            return mode;
        }
    }
    int n = 110;
    for (int cycle = 2; cycle <= 7; ++cycle) {
        for (int rest = 0; rest < cycle; ++rest, ++n) {
            if (type == m[n]) {
                mode.schmode = QStringLiteral("DY");
                mode.dvdnom = cycle;
                mode.modNom = rest;
                return mode;
            }
        }
    }
    return mode;
}

// What the base instant needs of the monitor time, worked out once a pass.
struct Today {
    Instant now = 0;
    Instant date = 0;  // the day's midnight
    int weekday = 0;   // 1 = Sunday
    int day = 0;       // of the month

    static Today of(Instant now) {
        return {now, datePart(now), navello::weekday(now), instantDate(now).day()};
    }
};

enum class ModeKind { None, Daily, Weekday, Cyclic };

inline ModeKind kindOf(const QString& schmode) {
    if (schmode == QLatin1String("DL")) {
        return ModeKind::Daily;
    }
    if (schmode == QLatin1String("WD")) {
        return ModeKind::Weekday;
    }
    if (schmode == QLatin1String("DY")) {
        return ModeKind::Cyclic;
    }
    return ModeKind::None;
}

inline Instant baseTime(ModeKind kind, int DW, int dvdnom, int modNom, const Today& today,
                        int startTimeOfDay) {
    const Instant D = today.date;
    const int W = today.weekday;
    const Instant T0 = startTimeOfDay;
    switch (kind) {
        case ModeKind::Daily:
            return D + T0;
        case ModeKind::Weekday: {
            const int w = DW;
            if (w >= W) {
                Instant base = D + (w - W) * kDay + T0;
                if (base > today.now) {
                    base -= 7 * kDay;
                }
                return base;
            }
            return D - (W - w) * kDay + T0;
        }
        case ModeKind::Cyclic: {
            const int n = dvdnom, k = modNom;
            const int r = today.day % n;
            if (k > r) {
                return D + (k - r - n) * kDay + T0;
            }
            if (k == r) {
                return D + T0;
            }
            return D - (r - k) * kDay + T0;
        }
        case ModeKind::None:
            break;
    }
    return 0;
}

// One coordinate: from the previous value towards the next.
inline double interpolate(double past, double next, double elapsed, double span) {
    if (past == next || span == 0) {
        return past;  // a zero span between two points keeps the previous one
    }
    const double s = past > next ? -1 : 1;
    return past + s * (std::abs(past - next) / span) * elapsed;
}

// Longitudes the short way round: across 180 degrees when that is shorter.
inline double interpolateLongitude(double past, double next, double elapsed, double span) {
    if (past == next || span == 0) {
        return past;
    }
    double delta = next - past;
    if (delta > 180) {
        delta -= 360;
    } else if (delta < -180) {
        delta += 360;
    }
    if (std::abs(next - past) <= 180) {
        return interpolate(past, next, elapsed, span);  // plain linear in one hemisphere
    }
    double lon = past + delta / span * elapsed;
    while (lon > 180) {
        lon -= 360;
    }
    while (lon < -180) {
        lon += 360;
    }
    return lon;
}

// The times of a route list's points from the voyage's first midnight: the
// earliest, the latest arrival, and the latest of all (a last departure may
// only keep the ship moored until its next voyage).
struct PointSpan {
    qint64 first = 0, arrival = 0, last = 0;
};

// A timetable entry as the voyage rule reads it: its period, its mode, and its
// route list's points (none: the list has no point).
struct VoyageRule {
    Instant start = 0, end = 0;
    int startTimeOfDay = 0;
    ModeKind kind = ModeKind::None;
    int DW = 0, dvdnom = 0, modNom = 0;
    std::optional<PointSpan> points;
};

// One voyage of a ship: the rule (entry) it sails under, as an index, its base
// instant and the instants of its first point, last arrival and last point.
struct Voyage {
    int rule = -1;
    Instant base = 0, first = 0, arrival = 0, last = 0;
    explicit operator bool() const { return rule >= 0; }
};

// Whether the rule's mode starts a voyage on the day: every day, its weekday,
// or the days of the month whose number leaves its remainder (which is where
// the base instant of the mode falls on the day itself).
inline bool startsOn(const VoyageRule& r, Instant midnight) {
    switch (r.kind) {
        case ModeKind::Daily:
            return true;
        case ModeKind::Weekday:
            return navello::weekday(midnight) == r.DW;
        case ModeKind::Cyclic:
            return r.dvdnom > 0 && instantDate(midnight).day() % r.dvdnom == r.modNom;
        case ModeKind::None:
            break;
    }
    return false;
}

// Calls fn(voyage) for each voyage that begins on the days fromDay to toDay
// (day numbers), in order, until fn returns false. A voyage begins on a day
// its entry's mode sails, at the entry's start time, when that entry is the
// one in force then (and does not end at that very instant), and when no earlier voyage of the ship
// is still on its way (before its last arrival) at its first point: a ship sails the voyage it
// began to its end, and a
// timetable whose voyages would overlap (an every-other-day voyage of two days
// on the 31st and the 1st) loses the later one. The earlier voyages are looked
// for as far back as the longest voyage lasts.
template <class Fn>
void forEachVoyage(const std::vector<VoyageRule>& rules, qint64 fromDay, qint64 toDay, Fn fn) {
    qint64 reach = 1;
    for (const VoyageRule& r : rules) {
        if (r.points) {
            reach = std::max(reach, r.points->last / kDay + 1);
        }
    }
    const auto period = [](const VoyageRule& e) { return std::pair(e.start, e.end); };
    Instant busyUntil = std::numeric_limits<Instant>::min();
    for (qint64 day = fromDay - reach; day <= toDay; ++day) {
        const Instant midnight = day * kDay;
        for (size_t k = 0; k < rules.size(); ++k) {
            const VoyageRule& r = rules[k];
            const Instant base = midnight + r.startTimeOfDay;
            if (!r.points || base < r.start || base >= r.end || !startsOn(r, midnight) ||
                entryInForce(rules, base, period) != &r) {
                continue;
            }
            const Voyage v{int(k), base, midnight + r.points->first, midnight + r.points->arrival,
                           midnight + r.points->last};
            const bool free = v.first >= busyUntil;
            busyUntil = std::max(busyUntil, v.arrival);
            if (free && day >= fromDay && !fn(v)) {
                return;
            }
        }
    }
}

// The voyages around an instant: the one on its way (from its first point to
// its last, both included), else the next to begin within eight days, else
// the last one ended; with the voyages before and after it (none when there is
// none in reach).
struct VoyagesAt {
    Voyage current, previous, next;
};
inline VoyagesAt voyagesAt(const std::vector<VoyageRule>& rules, Instant now) {
    VoyagesAt a;
    const qint64 today = dayNumber(now);
    qint64 longest = 0;
    for (const VoyageRule& r : rules) {
        if (r.points) {
            longest = std::max(longest, r.points->last / kDay + 1);
        }
    }
    forEachVoyage(rules, today - longest - 8, today + 8, [&](const Voyage& v) {
        if (a.current) {
            // A voyage that has begun takes over from one whose ship lies moored.
            if (v.first <= now) {
                a.previous = std::exchange(a.current, v);
                return true;
            }
            a.next = v;
            return false;
        }
        if (v.last >= now) {
            a.current = v;
        } else {
            a.previous = v;
        }
        return true;
    });
    if (!a.current) {
        a.current = std::exchange(a.previous, Voyage());
    }
    return a;
}

// The voyage followed, into the track.
inline void noteVoyage(ShipTrack& t, const VoyagesAt& a) {
    if (a.current) {
        t.voyageEntry = a.current.rule + 1;
        t.voyageBase = a.current.base;
        t.voyageFirst = a.current.first;
        t.voyageLast = a.current.arrival;
    }
}

// How far back and on the searches reach for the voyages before and after the
// one followed: the days between their first midnights, or the mode's cycle
// where there is none.
struct Reach {
    qint64 back = 0, on = 0;
};
// sameList(v) tells whether voyage v sails the followed one's route list: the
// searches reach only into voyages of the list they search.
template <class SameList>
Reach reachOf(const VoyagesAt& a, qint64 cycle, SameList sameList) {
    const Instant day = datePart(a.current.base);
    const auto days = [&](const Voyage& v, qint64 apart) {
        return v && sameList(v) && apart > 0 ? apart : cycle;
    };
    return {days(a.previous, day - datePart(a.previous.base)),
            days(a.next, datePart(a.next.base) - day)};
}

// Whether a pass follows the voyage rule's voyage rather than the entry in
// force and its mode's base instant, and whether that voyage is under way and
// whole. The entry and base stand where they name the voyage under way or
// begun next, or the one before it (between voyages); elsewhere they would
// show a voyage the timetable does not sail (an every-other-day cycle on the
// 1st after a 31st), or cut one short at midnight or at its entry's end.
// Between two voyages on different route lists the previous point is the
// earlier voyage's last (searched again under its entry and base), where the
// cycle back of the later one's list would name a voyage never sailed.
struct Choice {
    bool follow = false, whole = false, pastOfPrevious = false;
};
inline Choice chooseVoyage(const VoyagesAt& a, Instant now, bool inForce, bool entryNamesAVoyage,
                           bool previousOnAnotherList) {
    const bool ahead = a.current && a.current.last >= now;
    const bool begun = ahead && a.current.first <= now;  // up to its last point
    // Begun, the voyage goes on to its last point (a last call's departure that
    // keeps the ship moored) whether or not its entry is still in force.
    const bool follow = ahead && !entryNamesAVoyage && (inForce || begun);
    const bool chosen = follow || entryNamesAVoyage;
    return {follow, chosen && begun,
            chosen && ahead && !begun && a.previous && previousOnAnotherList};
}

// After the previous-point search: whether the voyage began
// within the entry's period (else the previous point is searched again).
inline void checkVoyageStart(ShipTrack& t, const MessageTable& m) {
    const bool within = t.Pastdaytime >= t.ExactSchedStDaytime;
    t.PastSearchWanted = within ? m[146] : m[145];
    t.RouteChkST = t.PastPortdaytime >= t.ExactSchedStDaytime ? m[141] : m[142];
}

// After the next-point search: whether the voyage ends within the period, and
// whether a second try is needed for either end.
inline void checkVoyageEnd(ShipTrack& t, const MessageTable& m) {
    const bool within = t.Nextdaytime <= t.ExactSchedEndDaytime;
    t.NextSearchWanted = within ? m[146] : m[145];
    t.RouteChkEND = t.NextPortdaytime <= t.ExactSchedEndDaytime ? m[141] : m[142];
    t.TRY2_Need = (t.RouteChkST == m[142] || t.RouteChkEND == m[142]) ? m[145] : m[146];
}

// The second try: the end it searches and the instant its entry is chosen at.
inline void aimSecondTry(ShipTrack& t, const MessageTable& m) {
    if (t.RouteChkST == m[142]) {
        t.TRY2_Which = m[143];
        t.ProbeTime = t.ExactSchedStDaytime - 1;
    }
    if (t.RouteChkEND == m[142]) {
        t.TRY2_Which = m[144];
        t.ProbeTime = t.ExactSchedEndDaytime + 1;
    }
}

}  // namespace navello::trackmath
