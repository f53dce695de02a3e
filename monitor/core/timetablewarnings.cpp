// Timetable traps, found with the same rules the position pass follows.
#include "monitor/core/timetablewarnings.h"

#include "monitor/core/shiptrack.h"
#include "monitor/core/trackmath.h"
#include "state/messagetable.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace navello {

using namespace trackmath;

namespace {

// Collects warnings in one Finder run: changed route records are worked out first, then each
// ship's entries are checked for overlong or covered periods, and their route lists are measured
// against the cycle of their mode. Parsed results live in Kept, which TimetableWarningCheck
// carries from call to call, while list summaries and the warnings themselves are rebuilt in every
// run. Records must therefore be refreshed before a ship is checked, and the schedules saved only
// after the last ship. The marker below joins a record key to its message, and isWarningLine looks
// for it again.
const QString kWarning = QStringLiteral(": 注意: ");

// "6日22時間", "45分": a span the way a timetable keeper reads it.
QString spanText(qint64 seconds) {
    const qint64 days = seconds / kDay;
    const qint64 hours = seconds % kDay / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    QString text;
    if (days > 0) {
        text += QString::number(days) + QStringLiteral("日");
    }
    if (hours > 0) {
        text += QString::number(hours) + QStringLiteral("時間");
    }
    // Zero minutes are dropped unless nothing else was written, so a span under a minute still
    // reads "0分" instead of coming out empty.
    if (minutes > 0 || text.isEmpty()) {
        text += QString::number(minutes) + QStringLiteral("分");
    }
    return text;
}

// A route offset as the grid writes it: "1日目の7:30".
QString offsetText(qint64 offset) {
    // Negative offsets round down to the earlier day, which keeps the time of day from 0:00 up: an
    // offset of -1 second gives day -1 and 23:59, where plain division would give day 0 and a
    // negative time.
    const qint64 day = offset >= 0 ? offset / kDay : -((-offset + kDay - 1) / kDay);
    const qint64 rest = offset - day * kDay;
    return QStringLiteral("%1日目の%2:%3")
        .arg(day)
        .arg(rest / 3600)
        .arg(rest % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// One route point record's time points in the order the ship meets them.
struct PointVisit {
    int j = 0;
    // The smallest and largest of the record's offsets, so first <= last holds even when its times
    // run backwards.
    qint64 first = 0, last = 0;
};

// A record as last worked out: its visit and the warning of its own times.
struct RecordState {
    std::optional<PointVisit> visit;
    std::optional<RouteProblem> warning;
};

// A timetable entry's period and mode as last worked out.
struct EntryState {
    std::optional<EntryPeriod> period;
    Mode mode;
};

}  // namespace

// What the last check worked out, kept with the tables it read: a record or a
// ship's timetable still the same is not parsed again.
struct TimetableWarningCheck::Kept {
    // Only compared by address to tell whether the caller passes the same table; it is not read
    // through here.
    const MessageTable* messages = nullptr;
    int year = 0;
    QVector<RoutePoint> routePoints;
    std::vector<RecordState> records;
    QVector<QVector<ScheduleEntry>> schedules;
    std::vector<std::vector<EntryState>> entries;
    // Starts at -1 so that the first run differs from a real route length and begins with empty
    // lists.
    int maxRoute = -1;
    QHash<QString, std::vector<int>> lists;  // a route list's record numbers, for maxRoute
};

namespace {

// What a route list makes of its records, worked out once per list text.
struct ListSummary {
    bool usable = false;  // at least one record whose times convert
    qint64 earliest = 0, latest = 0;
    int earliestRecord = 0, latestRecord = 0;
    // The waypoints (AP) a voyage wraps round by: the next cycle's first one
    // is where the ship heads after the voyage, the last cycle's last one
    // where it comes from before.
    int firstWaypoint = 0, lastWaypoint = 0;
    qint64 firstWaypointTime = 0, lastWaypointTime = 0;
};

using Kept = TimetableWarningCheck::Kept;

// A record's times as the pass uses them (AP: arrival; IO: arrival and
// departure; IAO: all three), nothing when they do not all convert, and the
// warning when they run backwards.
RecordState recordState(const RoutePoint& r, int j) {
    RecordState state;
    const bool ap = r.routeCode == QLatin1String("AP");
    const bool io = r.routeCode == QLatin1String("IO");
    const bool iao = r.routeCode == QLatin1String("IAO");
    if (!ap && !io && !iao) {
        return state;
    }
    const auto a = routeTimeOffset(r.arrivalDay, r.arrivalTime);
    // A time the route code does not use copies the one before it, so the conversion test and the
    // comparisons below serve all three codes; for AP all three are equal and no warning can
    // arise.
    const auto b = iao ? routeTimeOffset(r.boardingDay, r.boardingTime) : a;
    const auto c = ap ? a : routeTimeOffset(r.departureDay, r.departureTime);
    if (!a || !b || !c) {
        return state;
    }
    const auto warning = [&](const char* field, const QString& what) {
        state.warning = RouteProblem{r.key, QString::fromLatin1(field), r.key + kWarning + what};
    };
    // At most one warning comes from a record: with arrival 10:00, boarding 9:00 and departure
    // 8:00 only the boarding is told, and the departure shows up once that is put right.
    if (iao && *b < *a) {
        warning("boardingDay",
                QStringLiteral("乗船の時刻（%1）が着の時刻（%2）より前です。船はこの港で時刻の"
                               "順に動くため、着く前に乗船が始まったことになります。着・乗船・"
                               "発の順に時刻を直してください。")
                    .arg(offsetText(*b), offsetText(*a)));
    } else if (*c < *b) {
        warning("departureDay",
                QStringLiteral("発の時刻（%1）が%2の時刻（%3）より前です。船は発の時刻に港を"
                               "離れるため、この港に着く前に出ていくことになります。発の時刻を"
                               "遅くしてください。")
                    .arg(offsetText(*c), iao ? QStringLiteral("乗船") : QStringLiteral("着"),
                         offsetText(*b)));
    }
    // A record that runs backwards still gets its visit, so the checks of its lists and cycles go
    // on with it.
    state.visit = PointVisit{j, std::min({*a, *b, *c}), std::max({*a, *b, *c})};
    return state;
}

class Finder {
public:
    Finder(const RouteData& d, const MessageTable& m, int year, Kept& kept)
        : d_(d), m_(m), year_(year), kept_(kept) {}

    QVector<RouteProblem> run() {
        // Periods were parsed with the year and modes decoded with the message table, so a change
        // of either drops everything kept, the records included.
        if (kept_.messages != &m_ || kept_.year != year_) {
            kept_ = Kept();
            kept_.messages = &m_;
            kept_.year = year_;
        }
        // Which record numbers a list yields depends on the route length that routeNumber checks
        // against, so lists read under another length are dropped.
        if (kept_.maxRoute != d_.MAX_ROUTE) {
            kept_.lists.clear();
            kept_.maxRoute = d_.MAX_ROUTE;
        }
        refreshRecords();
        kept_.entries.resize(size_t(d_.MAX_SHIP) + 1);
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            ship(i);
        }
        // Saved after the loop because ship() compares against the previous run's tables. The copy
        // shares its data with the caller's, so a later write to one ship's table detaches that
        // table alone, which is how ship() notices the change.
        kept_.schedules = d_.schedule;
        return warnings_;
    }

private:
    void warn(const QString& key, const char* field, const QString& what) {
        add({key, QString::fromLatin1(field), key + kWarning + what});
    }
    void add(const RouteProblem& warning) {
        // One record can stand in several route lists and would be told once for each; the full
        // text decides what counts as the same warning.
        if (!told_.contains(warning.text)) {
            told_.insert(warning.text);
            warnings_.append(warning);
        }
    }

    // Records the last check saw unchanged keep what it worked out.
    void refreshRecords() {
        const int n = d_.MAX_ROUTE;
        const QVector<RoutePoint>& was = kept_.routePoints;
        kept_.records.resize(size_t(n) + 1);
        for (int j = 1; j <= n; ++j) {
            if (j >= was.size() || j >= d_.routePoint.size() || !(was[j] == d_.routePoint[j])) {
                kept_.records[size_t(j)] = recordState(d_.routePoint[j], j);
            }
        }
        kept_.routePoints = d_.routePoint;
        // Records past the route length were not worked out in this run. Cutting them off makes
        // them count as unseen if the route grows again: with length 10 the copy keeps indexes 0
        // to 10, and at length 12 records 11 and 12 are worked out anew.
        if (kept_.routePoints.size() > n + 1) {
            kept_.routePoints.resize(n + 1);
        }
    }

    // The records a route list names, read once for as long as the route's length stays.
    const std::vector<int>& recordsOf(const QString& routeList) {
        auto it = kept_.lists.constFind(routeList);
        if (it != kept_.lists.constEnd()) {
            return *it;
        }
        std::vector<int> records;
        for (const QString& route : splitRouteList(routeList)) {
            if (const auto n = routeNumber(route, d_.MAX_ROUTE)) {
                records.push_back(*n);
            }
        }
        return *kept_.lists.insert(routeList, std::move(records));
    }

    std::optional<PointVisit> visitOf(int j) {
        const RecordState& r = kept_.records[size_t(j)];
        // A kept warning is added again in each run, since the result starts empty, and only when
        // a checked route list uses the record.
        if (r.warning) {
            add(*r.warning);
        }
        return r.visit;
    }

    // Summaries last for one Finder only, because a list with the same text can mean different
    // times once its records change.
    const ListSummary& summary(const QString& routeList) {
        auto it = lists_.constFind(routeList);
        if (it != lists_.constEnd()) {
            return *it;
        }
        ListSummary s;
        std::optional<PointVisit> previous;
        for (const int n : recordsOf(routeList)) {
            const auto visit = visitOf(n);
            if (!visit) {
                continue;
            }
            // Compared with the last record whose times converted, skipping those between. An
            // equal time passes: leaving one point and reaching the next at the same instant is in
            // order.
            if (previous && visit->first < previous->last) {
                const RoutePoint& r = d_.routePoint[visit->j];
                warn(r.key, "arrivalDay",
                     QStringLiteral("航路リスト「%1」で、前の%2（%3）より早い時刻（%4）です。船は"
                                    "リストの順ではなく時刻の順に地点を回るため、%2より先にここへ"
                                    "来ます。時刻を%2より後にするか、リストの順を直してください。")
                         .arg(routeList, d_.routePoint[previous->j].key, offsetText(previous->last),
                              offsetText(visit->first)));
            }
            // On equal times the earliest keeps the record listed first, while the latest below
            // takes the one listed last, so both ends follow the order of the list.
            if (!s.usable || visit->first < s.earliest) {
                s.earliest = visit->first;
                s.earliestRecord = visit->j;
            }
            if (!s.usable || visit->last >= s.latest) {
                s.latest = visit->last;
                s.latestRecord = visit->j;
            }
            if (d_.routePoint[visit->j].routeCode == QLatin1String("AP")) {
                if (!s.firstWaypoint || visit->first < s.firstWaypointTime) {
                    s.firstWaypoint = visit->j;
                    s.firstWaypointTime = visit->first;
                }
                if (!s.lastWaypoint || visit->first > s.lastWaypointTime) {
                    s.lastWaypoint = visit->j;
                    s.lastWaypointTime = visit->first;
                }
            }
            s.usable = true;
            previous = visit;
        }
        return *lists_.insert(routeList, s);
    }

    void ship(int i) {
        struct Period {
            int k = 0;
            EntryPeriod period;
        };
        std::vector<Period> periods;
        const int count = d_.MAX_SCHD.value(i);
        std::vector<EntryState>& states = kept_.entries[size_t(i)];
        // Still sharing data with the kept copy proves the table unwritten without comparing
        // entries. The size test also catches a changed entry count, and as_const keeps the lookup
        // from detaching the kept outer vector.
        const bool same = i < kept_.schedules.size() &&
                          std::as_const(kept_.schedules)[i].isSharedWith(d_.schedule[i]) &&
                          states.size() == size_t(count) + 1;
        if (!same) {
            states.assign(size_t(count) + 1, {});
            for (int k = 1; k <= count; ++k) {
                const ScheduleEntry& e = d_.schedule[i][k];
                states[size_t(k)] = {entryPeriod(e, year_), decodeMode(e.mode, m_)};
            }
        }
        for (int k = 1; k <= count; ++k) {
            const EntryState& state = states[size_t(k)];
            // An entry whose period does not convert is left out of the period checks, yet its
            // mode is still checked against its route list below.
            if (state.period) {
                periods.push_back({k, *state.period});
                if (state.period->end - state.period->start > kSelectReach) {
                    warn(d_.schedule[i][k].key, "endDate",
                         QStringLiteral("期間が1年（365日）を超えていますが、行は開始から365日"
                                        "までしか使われないため、それより後は船が動きません。"
                                        "1年ごとに行を分けてください。"));
                }
            }
            cycle(d_.schedule[i][k], state.mode);
        }
        for (size_t a = 0; a < periods.size(); ++a) {
            for (size_t b = a + 1; b < periods.size(); ++b) {
                const Period& earlier = periods[a];
                const Period& later = periods[b];
                // entryInForce lets the later row win on equal starts, so a row is fully covered
                // only if the later one also ends no sooner. If the first row ends 12/31 and the
                // second 9/30, the first comes back into force after 9/30 and no warning is given.
                if (later.period.start == earlier.period.start &&
                    later.period.end >= earlier.period.end) {
                    const ScheduleEntry& e = d_.schedule[i][earlier.k];
                    warn(e.key, "startDate",
                         QStringLiteral("%1と開始日時が同じで、終了が同じか後のため、この行は"
                                        "一度も使われません（開始が同じなら後の行が使われます）。"
                                        "曜日ごとに便を分けるなら、1つの行の航路リストに日数を"
                                        "変えて並べるか、運航パターンで作ってください。")
                             .arg(d_.schedule[i][later.k].key));
                    // One covering row is enough; further ones would repeat the warning for the
                    // same entry.
                    break;
                }
            }
        }
    }

    // The entry's voyage against its cycle: longer, or leaving days empty
    // away from where it began.
    void cycle(const ScheduleEntry& e, const Mode& mode) {
        // A mode text that matches no keyword decodes to a cycle of 0 and has nothing to measure
        // against.
        if (mode.dvdnom <= 0) {
            return;
        }
        const ListSummary& s = summary(e.routeList);
        if (!s.usable) {
            return;
        }
        const qint64 length = qint64(mode.dvdnom) * kDay;
        const qint64 voyage = s.latest - s.earliest;
        const QString& firstKey = d_.routePoint[s.earliestRecord].key;
        const QString& lastKey = d_.routePoint[s.latestRecord].key;
        // A voyage exactly as long as the cycle passes. For a daily entry the cycle is 24 hours,
        // so a voyage of 30 hours is told.
        if (voyage > length) {
            warn(e.key, "routeList",
                 QStringLiteral("航路の所要時間（%1から%2まで%3）が運航の周期（%4日）より長いため、"
                                "次の便が始まると船は前の便の途中から次の便の地点へ飛びます。"
                                "周期の長い運航日にするか、航路を周期に収めてください。")
                     .arg(firstKey, lastKey, spanText(voyage))
                     .arg(mode.dvdnom));
            return;
        }
        // Between voyages the ship goes from the last point to the next
        // cycle's first waypoint, and came from the last cycle's last one.
        if (mode.dvdnom < 2 || length - voyage < kDay || !s.firstWaypoint) {
            return;
        }
        const RoutePoint& latest = d_.routePoint[s.latestRecord];
        const RoutePoint& earliest = d_.routePoint[s.earliestRecord];
        const RoutePoint& ahead = d_.routePoint[s.firstWaypoint];
        const RoutePoint& behind = d_.routePoint[s.lastWaypoint];
        const RoutePoint* from = nullptr;
        const RoutePoint* to = nullptr;
        qint64 span = 0;
        // Point codes are compared, not record keys, since two records may stand at one point and
        // the ship then simply stays there. With the first waypoint at 0, the last time at 3 days
        // and a 7-day cycle, the span is 0 + 7 - 3 = 4 days.
        if (latest.pointCode != ahead.pointCode) {
            from = &latest, to = &ahead, span = s.firstWaypointTime + length - s.latest;
        } else if (behind.pointCode != earliest.pointCode) {
            from = &behind, to = &earliest, span = s.earliest + length - s.lastWaypointTime;
        } else {
            return;
        }
        warn(e.key, "routeList",
             QStringLiteral("航路が運航の周期（%1日）を埋めていないため、便と便の間に%2（%3）から"
                            "%4（%5）まで、船が%6かけてゆっくり動きます。出発した港へ戻る航路にし、"
                            "最初の航路点の着を0日目の0:00、最後の航路点の発を%1日目の0:00にして"
                            "ください（その間は停泊します）。運航パターンで作ることもできます。")
                 .arg(mode.dvdnom)
                 .arg(from->key, from->pointCode, to->key, to->pointCode, spanText(span)));
    }

    const RouteData& d_;
    const MessageTable& m_;
    const int year_;
    Kept& kept_;
    QHash<QString, ListSummary> lists_;
    QSet<QString> told_;
    QVector<RouteProblem> warnings_;
};

}  // namespace

TimetableWarningCheck::TimetableWarningCheck() : kept_(std::make_unique<Kept>()) {}
// Defined here, where Kept is complete, because the unique_ptr has to delete it and the header
// only declares the type.
TimetableWarningCheck::~TimetableWarningCheck() = default;

QVector<RouteProblem> TimetableWarningCheck::warnings(const RouteData& data,
                                                      const MessageTable& messages,
                                                      int currentYear) {
    return Finder(data, messages, currentYear, *kept_).run();
}

QVector<RouteProblem> findTimetableWarnings(const RouteData& data, const MessageTable& messages,
                                            int currentYear) {
    // The temporary check starts with nothing kept, so everything is worked out from the start.
    return TimetableWarningCheck().warnings(data, messages, currentYear);
}

bool isWarningLine(const QString& line) {
    const qsizetype at = line.indexOf(kWarning);
    // A key must stand before the marker and hold no space: "S1D1: 注意: ..." has the marker at 4
    // and counts, while a line that merely quotes the marker after a space does not.
    return at > 0 && !line.left(at).contains(QLatin1Char(' '));
}

}  // namespace navello
