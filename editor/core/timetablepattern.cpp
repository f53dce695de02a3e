// A service pattern turned into route points and timetable entries that the position pass runs
// exactly as described: every cycle filled from 0:00 to 0:00, moored at the home port between.
#include "editor/core/timetablepattern.h"

#include "base/numeric.h"
#include "editor/core/newroute.h"
#include "editor/core/rowoperations.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace navello {
namespace {

// Plans a shuttle service between two ports and then puts the plan into the route data. Planner
// checks the pattern, lays the departures out as second offsets from the start of a cycle of one
// day, N days or a week, and turns each sailing into numbered route points, with schedule entries
// to cover the period. planPattern leaves the data alone; applyPattern needs that same data
// unchanged, since the plan's keys and route list already count on where its points will land.
// unusedTemplatePoints tells the plan how many leading template points it may replace.
constexpr int kDay = 24 * 3600;
constexpr int kLongestEntryDays = 365;  // an entry is never in force longer after its start

const char* const kWeekdayModes[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
const char16_t* const kWeekdayNames[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};

// "0 07:30" parts for an offset from the cycle's start.
QString dayOf(qint64 offset) {
    return QString::number(offset / kDay);
}
// The end of a one-day cycle is written as the next midnight: an offset of 86400 gives day 1 from
// dayOf and 00:00 here.
QString timeOf(qint64 offset) {
    const qint64 rest = offset % kDay;
    return QStringLiteral("%1:%2")
        .arg(rest / 3600, 2, 10, QLatin1Char('0'))
        .arg(rest % 3600 / 60, 2, 10, QLatin1Char('0'));
}
QString clockText(qint64 offset) {
    const qint64 rest = offset % kDay;
    return QStringLiteral("%1:%2").arg(rest / 3600).arg(rest % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// The cycle: its mode keyword, its length in days, the days of it that sail
// (offsets from its first day) and how the preview names each of them.
struct Cycle {
    QString mode;
    int days = 1;
    QVector<int> sailingDays;
    QStringList dayNames;
};

// Adds a problem and returns nothing when the choice gives no cycle. Weekday choices end as one
// seven-day cycle that starts on the first chosen day: Monday, Wednesday and Friday give mode MON
// with sailing days 0, 2 and 4; the weekend gives SAT with 0 and 1.
std::optional<Cycle> cycleOf(const TimetablePattern& p, QStringList& problems) {
    Cycle c;
    std::array<bool, 7> chosen{};
    switch (p.days) {
        case PatternDays::EveryDay:
            return Cycle{QStringLiteral("DAILY"), 1, {0}, {QStringLiteral("毎日")}};
        case PatternDays::EveryNthDay:
            if (p.everyN < 2 || p.everyN > 7 || p.nthRest < 0 || p.nthRest >= p.everyN) {
                problems.append(
                    QStringLiteral("何日ごとかは2から7まで、余りはそれより小さい数に"
                                   "してください。"));
                return std::nullopt;
            }
            return Cycle{QStringLiteral("MOD%1_%2").arg(p.everyN).arg(p.nthRest),
                         p.everyN,
                         {0},
                         {QStringLiteral("日付を%1で割って%2余る日").arg(p.everyN).arg(p.nthRest)}};
        case PatternDays::Weekdays:
            chosen = {true, true, true, true, true, false, false};
            break;
        case PatternDays::Weekends:
            chosen = {false, false, false, false, false, true, true};
            break;
        case PatternDays::ChosenWeekdays:
            chosen = p.weekdays;
            break;
    }
    int first = -1;
    for (int w = 0; w < 7; ++w) {
        if (chosen[size_t(w)]) {
            if (first < 0) {
                first = w;
            }
            c.sailingDays.append(w - first);
            c.dayNames.append(QString::fromUtf16(kWeekdayNames[w]));
        }
    }
    if (first < 0) {
        problems.append(QStringLiteral("運航する曜日を一つ以上選んでください。"));
        return std::nullopt;
    }
    // One weekly entry from the first day chosen: rows of their own for each
    // weekday would share one start, and only the last of them would run.
    c.mode = QString::fromLatin1(kWeekdayModes[first]);
    c.days = 7;
    return c;
}

// Each leg's share of a crossing, by chart distance where every point has a
// position, else evenly.
QVector<double> sharesOf(const RouteData& d, const QStringList& codes) {
    QVector<double> lengths;
    bool known = true;
    // The loop stops at the first leg without two readable positions. The lengths are then
    // incomplete, and are read below only while known holds.
    for (qsizetype i = 1; i < codes.size() && known; ++i) {
        const ChartPoint* a = findChartPoint(d, codes[i - 1]);
        const ChartPoint* b = findChartPoint(d, codes[i]);
        const auto ax = a ? toWholeNumber(a->x) : std::nullopt;
        const auto ay = a ? toWholeNumber(a->y) : std::nullopt;
        const auto bx = b ? toWholeNumber(b->x) : std::nullopt;
        const auto by = b ? toWholeNumber(b->y) : std::nullopt;
        known = ax && ay && bx && by;
        if (known) {
            lengths.append(std::hypot(double(*bx - *ax), double(*by - *ay)));
        }
    }
    double total = 0;
    for (double l : std::as_const(lengths)) {
        total += l;
    }
    QVector<double> shares;
    double along = 0;
    for (qsizetype i = 1; i + 1 < codes.size(); ++i) {
        // A zero total, with all points on one spot, also falls back to even shares, which avoids
        // a division by zero. Legs of 50 and 150 put a single waypoint at 0.25; without positions
        // it would stand at 0.5.
        if (known && total > 0) {
            along += lengths[i - 1];
            shares.append(along / total);
        } else {
            shares.append(double(i) / double(codes.size() - 1));
        }
    }
    return shares;  // one for each point between the ends
}

// Builds one plan in plan_ from references to the data and the pattern, so both must outlive it. A
// second run would append to the first one's result.
class Planner {
public:
    Planner(const RouteData& d, const TimetablePattern& p) : d_(d), p_(p) {}

    PatternPlan run() {
        check();
        const auto cycle = cycleOf(p_, plan_.problems);
        if (!plan_.ok() || !cycle) {
            return plan_;
        }
        QStringList out{p_.fromPort};
        out += p_.waypoints;
        out.append(p_.toPort);
        const QVector<double> shares = sharesOf(d_, out);
        const qint64 length = qint64(cycle->days) * kDay;
        // The departures of the cycle, in order.
        QVector<qint64> departures;
        for (int day : cycle->sailingDays) {
            for (int k = 0; k < p_.sailings; ++k) {
                departures.append(qint64(day) * kDay + p_.firstDeparture + qint64(k) * p_.interval);
            }
        }
        const qint64 roundTrip = 2 * qint64(p_.crossing) + p_.dwell;
        for (qsizetype i = 0; i < departures.size(); ++i) {
            const qint64 back = departures[i] + roundTrip;
            // Each sailing must be home by the next departure, and the last one by the cycle's
            // end. With a crossing of 30 minutes and a dwell of 10, the round trip is 70 minutes:
            // departures 70 minutes apart pass, 60 apart are refused.
            const qint64 next = i + 1 < departures.size() ? departures[i + 1] : length;
            if (back > next) {
                plan_.problems.append(
                    i + 1 < departures.size()
                        ? QStringLiteral("便が重なります。往復（%1分）より長い間隔にしてください。")
                              .arg(roundTrip / 60)
                        : QStringLiteral("最後の便が周期の終わり（%1日目の0:00）までに戻りません。"
                                         "出発を早くするか、便を減らしてください。")
                              .arg(cycle->days));
                return plan_;
            }
        }
        plan_.replacedTemplatePoints = unusedTemplatePoints(d_, p_.ship);
        // Numbering starts where the points will stand once applyPattern has dropped the
        // template's: with 12 points of which 8 go, the first new one is RO5.
        int j = d_.MAX_ROUTE - plan_.replacedTemplatePoints;
        // Numbers a point, appends it and names it in the route list in one step, so that list and
        // points keep the same order, as in 5_6_7_. A waypoint is given no departure, and its
        // departure fields stay empty.
        const auto add = [&](const QString& code, const char* routeCode, qint64 arrival,
                             std::optional<qint64> departure) {
            RoutePoint r;
            r.key = QStringLiteral("RO%1").arg(++j);
            r.pointCode = code;
            r.routeCode = QString::fromLatin1(routeCode);
            r.arrivalDay = dayOf(arrival);
            r.arrivalTime = timeOf(arrival);
            if (departure) {
                r.departureDay = dayOf(*departure);
                r.departureTime = timeOf(*departure);
            }
            plan_.points.append(r);
            plan_.routeList += QString::number(j) + QLatin1Char('_');
        };
        // A port call a sailing leaves from: passengers board there from the
        // lead before the departure, but not before the ship is in.
        const auto call = [&](const QString& code, qint64 arrival, qint64 departure) {
            if (!p_.passengers) {
                add(code, "IO", arrival, departure);
                return;
            }
            add(code, "IAO", arrival, departure);
            // With a lead of 30 minutes, a 09:30 departure boards from 09:00, but from 09:10 if
            // the ship arrives only then.
            const qint64 boarding = std::max(arrival, departure - p_.boardingLead);
            plan_.points.last().boardingDay = dayOf(boarding);
            plan_.points.last().boardingTime = timeOf(boarding);
        };
        const QString& home = p_.fromPort;
        const QString& far = p_.toPort;
        // The opening call arrives at 0:00 of day 0 however late the first departure is, so the
        // hours before it are spent moored at home.
        call(home, 0, departures.value(0));
        for (qsizetype i = 0; i < departures.size(); ++i) {
            const qint64 leave = departures[i];
            for (qsizetype w = 0; w < p_.waypoints.size(); ++w) {
                add(p_.waypoints[w], "AP", minute(leave + shares[w] * p_.crossing), std::nullopt);
            }
            const qint64 arrive = leave + p_.crossing;
            const qint64 turn = arrive + p_.dwell;
            call(far, arrive, turn);
            // The way back passes the waypoints in reverse, with each share measured from the
            // other end: one at 0.25 of a 40-minute crossing is passed 10 minutes after leaving
            // home and 30 minutes after leaving the far port.
            for (qsizetype w = p_.waypoints.size() - 1; w >= 0; --w) {
                add(p_.waypoints[w], "AP", minute(turn + (1 - shares[w]) * p_.crossing),
                    std::nullopt);
            }
            const qint64 home_ = turn + p_.crossing;
            if (i + 1 < departures.size()) {
                call(home, home_, departures[i + 1]);
            } else {
                // Moored until the cycle ends: nobody boards for that; the next
                // cycle's first call is where the next sailing boards.
                add(home, "IO", home_, length);
            }
            const int day = int(leave / kDay);
            plan_.departures.append(QStringLiteral("%1 %2 %3発 → %4 %5着、%6 %5発 → %7 %3着")
                                        .arg(cycle->dayNames.value(cycle->sailingDays.indexOf(day)),
                                             clockText(leave), nameOf(home), clockText(arrive),
                                             nameOf(far), clockText(turn), clockText(home_)));
        }
        entries(*cycle);
        return plan_;
    }

private:
    // Waypoint times are rounded here because timeOf drops the seconds: 487.5 minutes becomes 488,
    // which is 08:08.
    static qint64 minute(double seconds) { return qint64(std::lround(seconds / 60)) * 60; }

    QString nameOf(const QString& code) const {
        const ChartPoint* p = findChartPoint(d_, code);
        return p && !p->name.isEmpty() ? p->name : code;
    }

    // Collects problems instead of stopping at the first. Later steps rely on what passes: the
    // ship number indexes MAX_SCHD in applyPattern, and dates in order give entries at least one
    // turn of its loop.
    void check() {
        QStringList& problems = plan_.problems;
        if (p_.ship < 1 || p_.ship > d_.MAX_SHIP) {
            problems.append(QStringLiteral("船を選んでください。"));
        }
        if (!findPort(d_, p_.fromPort) || !findPort(d_, p_.toPort)) {
            problems.append(QStringLiteral("両端の港を港の表から選んでください。"));
        } else if (p_.fromPort == p_.toPort) {
            problems.append(QStringLiteral("両端の港には別々の港を選んでください。"));
        }
        for (const QString& code : p_.waypoints) {
            if (!findChartPoint(d_, code)) {
                problems.append(
                    QStringLiteral("経由地「%1」は港にも地点にもありません。").arg(code));
            }
        }
        if (p_.sailings < 1 || p_.sailings > 48) {
            problems.append(QStringLiteral("1日の便数は1から48までにしてください。"));
        }
        // The interval counts only when there is a second sailing, so a single one may leave it at
        // 0.
        if (p_.crossing < 60 || p_.dwell < 0 || p_.firstDeparture < 0 ||
            p_.firstDeparture >= kDay || (p_.sailings > 1 && p_.interval < 60)) {
            problems.append(
                QStringLiteral("時刻と時間を入れてください（所要時間は1分以上、"
                               "便が二つ以上なら間隔も）。"));
        }
        if (p_.passengers && (p_.boardingLead < 0 || p_.boardingLead > kDay)) {
            problems.append(
                QStringLiteral("乗船開始は出発の0分前から1440分前までにしてください。"));
        }
        if (!p_.start.isValid() || !p_.end.isValid() || p_.end < p_.start) {
            problems.append(
                QStringLiteral("期間の始めと終わりを、終わりが後になるように入れて"
                               "ください。"));
        }
    }

    // The period in entries of a year at most, each from 0:00 of its first day.
    void entries(const Cycle& cycle) {
        // The end date is included, so the period runs to 0:00 of the day after. Each entry starts
        // at the midnight where the one before ends: 400 days give entries of 365 and 35 days.
        const QDate last = p_.end.addDays(1);
        QString remark;
        for (QDate from = p_.start; from < last;) {
            const QDate to = std::min(from.addDays(kLongestEntryDays), last);
            ScheduleEntry e;
            e.key = QStringLiteral("S%1D%2").arg(p_.ship).arg(plan_.entries.size() + 1);
            e.startDate = from.toString(QStringLiteral("yy/MM/dd"));
            e.startTime = QStringLiteral("00:00");
            e.endDate = to.toString(QStringLiteral("yy/MM/dd"));
            e.endTime = QStringLiteral("00:00");
            e.mode = cycle.mode;
            e.routeList = plan_.routeList;
            e.remarks = QStringLiteral("%1 %2発 %3便")
                            .arg(cycle.dayNames.join(QString()), clockText(p_.firstDeparture))
                            .arg(p_.sailings);
            plan_.entries.append(e);
            from = to;
        }
    }

    const RouteData& d_;
    const TimetablePattern& p_;
    PatternPlan plan_;
};

}  // namespace

PatternPlan planPattern(const RouteData& data, const TimetablePattern& pattern) {
    return Planner(data, pattern).run();
}

// Replaces the ship's whole timetable and appends the plan's points after those that remain. They
// are stored with the keys and route list they were planned with, so the positions must agree: 12
// points with 8 replaced leave 4, and 10 new ones fill 5 to 14.
void applyPattern(RouteData& data, const PatternPlan& plan, int ship) {
    // The ship's old timetable goes first: it may be what sailed the
    // template's points, and the renumbering must not touch the new lists.
    data.MAX_SCHD[ship] = 0;
    data.resizeTables();
    if (const int replaced = plan.replacedTemplatePoints; replaced > 0) {
        RouteListNumbers lists(data);
        // Template points are dropped from the last to the first, so that those still to go keep
        // their numbers, and the count passed shrinks along with them. A list naming point 9 of 12
        // names point 1 after eight drops.
        for (int k = 0; k < replaced; ++k) {
            lists.dropped(replaced - k, data.MAX_ROUTE - k);
        }
        data.routePoint.remove(1, replaced);
        data.MAX_ROUTE -= replaced;
        for (int n = 1; n <= data.MAX_ROUTE; ++n) {
            data.routePoint[n].key = QStringLiteral("RO%1").arg(n);
        }
        lists.rewrite(data);
    }
    // Both counts are raised before resizeTables because the loops below write at indexes up to
    // them.
    data.MAX_ROUTE += int(plan.points.size());
    data.MAX_SCHD[ship] = int(plan.entries.size());
    data.resizeTables();
    for (qsizetype i = 0; i < plan.points.size(); ++i) {
        data.routePoint[data.MAX_ROUTE - int(plan.points.size()) + 1 + int(i)] = plan.points[i];
    }
    for (qsizetype k = 0; k < plan.entries.size(); ++k) {
        data.schedule[ship][int(k) + 1] = plan.entries[k];
    }
}

// Answers all or nothing: the template's point count when the leading route points still match it
// and no other ship's list names one, else 0. One edited point is enough to keep them all. The
// ship's own lists do not count, since applyPattern clears its timetable first.
int unusedTemplatePoints(const RouteData& data, int ship) {
    const RouteData made = newRouteTemplate(QDate(2000, 1, 1));
    const int n = made.MAX_ROUTE;
    if (data.MAX_ROUTE < n || data.routePoint.size() <= n) {
        return 0;
    }
    for (int r = 1; r <= n; ++r) {
        // Earlier templates wrote their port calls as IO, nobody boarding.
        RoutePoint earlier = made.routePoint[r];
        if (earlier.routeCode == QLatin1String("IAO")) {
            earlier.routeCode = QStringLiteral("IO");
            earlier.boardingDay.clear();
            earlier.boardingTime.clear();
        }
        if (!(data.routePoint[r] == made.routePoint[r]) && !(data.routePoint[r] == earlier)) {
            return 0;
        }
    }
    // Sailed by another ship, the points stay.
    RouteData others = data;
    // A ship number outside the table sets no timetable aside, so every ship's lists then count as
    // users of the points.
    if (ship >= 1 && ship < others.MAX_SCHD.size()) {
        others.MAX_SCHD[ship] = 0;
    }
    const RouteListNumbers lists(others);
    for (int r = 1; r <= n; ++r) {
        if (!lists.namedBy(r).isEmpty()) {
            return 0;
        }
    }
    return n;
}

// Gives seconds from 0:00, or nothing for text of another form. Minutes may be left out and the
// colon may be full-width: 7 gives 25200 and 7:30 gives 27000, while 7:5 is refused for its single
// minute digit.
std::optional<int> patternTimeOfDay(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})(?:[:：](\\d{2}))?\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    // Hours up to 47 pass, so 24:10 gives 87000; a first departure of 24:00 or later is turned
    // down by check instead.
    if (hours > 47 || minutes > 59) {
        return std::nullopt;
    }
    return hours * 3600 + minutes * 60;
}

}  // namespace navello
