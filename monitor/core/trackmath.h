// The arithmetic both position passes share: the timetable mode, the voyage's base instant and
// the interpolation between two points. The literal pass and the compiled one call the same code.
#pragma once

#include "base/instant.h"
#include "monitor/core/shiptrack.h"
#include "state/messagetable.h"

#include <QString>

#include <cmath>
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
