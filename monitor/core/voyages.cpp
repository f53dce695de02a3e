/*
 * Turns a ship's timetable entries into voyage rules and the rules into the days on which each
 * entry starts a voyage. voyageRules joins an entry's period and mode to the span of time points
 * on its route list, found through a RoutePointIndex. sailingDays feeds those rules to
 * trackmath::forEachVoyage and files each voyage under its entry. This depends on rules and
 * entries standing in the same order.
 */
#include "monitor/core/voyages.h"

#include "monitor/core/shiptrack.h"

#include <algorithm>

namespace navello {
namespace {

// The earliest and latest time points of a route list's records; none when
// a record lacks a time its route code uses, or the list has no point.
std::optional<trackmath::PointSpan> pointSpan(const RouteData& d, const RoutePointIndex& index,
                                              const QString& list) {
    std::optional<trackmath::PointSpan> span;
    for (const QString& route : splitRouteList(list)) {
        for (const int j : index.records(QStringLiteral("RO") + route)) {
            const RoutePoint& p = d.routePoint[j];
            const PointTimes x{routeTimeOffset(p.arrivalDay, p.arrivalTime),
                               routeTimeOffset(p.boardingDay, p.boardingTime),
                               routeTimeOffset(p.departureDay, p.departureTime)};
            // One incomplete record voids the whole span, since the bounds would otherwise rest on
            // only part of the route.
            if (trackmath::missingTimeProblem(p, x)) {
                return std::nullopt;
            }
            const bool ap = p.routeCode == QLatin1String("AP");
            const bool io = p.routeCode == QLatin1String("IO");
            const bool iao = p.routeCode == QLatin1String("IAO");
            if (!ap && !io && !iao) {
                continue;
            }
            // A time the route code does not use is replaced by the arrival, which leaves the
            // minimum and maximum unchanged.
            const qint64 times[] = {*x.A, iao ? *x.B : *x.A, io || iao ? *x.C : *x.A};
            if (!span) {
                // The first point seeds all three values. An IO arriving at 600 and leaving at
                // 630, then an AP at 900, give arrival 900, first 600 and last 900.
                span = trackmath::PointSpan{*x.A, *x.A, *x.A};
            }
            span->arrival = std::max(span->arrival, *x.A);
            for (const qint64 t : times) {
                span->first = std::min(span->first, t);
                span->last = std::max(span->last, t);
            }
        }
    }
    return span;
}

}  // namespace

RoutePointIndex::RoutePointIndex(const RouteData& d) {
    for (int j = 1; j <= d.MAX_ROUTE; ++j) {
        records_[d.routePoint[j].key].append(j);
    }
}

const QVector<int>& RoutePointIndex::records(const QString& key) const {
    // An unknown key yields the empty member list, so the returned reference is valid as long as
    // the index lives.
    const auto it = records_.constFind(key);
    return it == records_.constEnd() ? none_ : *it;
}

std::vector<trackmath::VoyageRule> voyageRules(const RouteData& d, const MessageTable& m, int ship,
                                               int year, QString* problem,
                                               const RoutePointIndex* index) {
    // Declared outside the if, so that the index made for this call outlives the loop that reads
    // it through the pointer.
    std::optional<RoutePointIndex> own;
    if (!index) {
        index = &own.emplace(d);
    }
    std::vector<trackmath::VoyageRule> rules;
    for (int k = 1; ship >= 1 && ship <= d.MAX_SHIP && k <= d.MAX_SCHD.value(ship); ++k) {
        const ScheduleEntry& e = d.schedule[ship][k];
        const auto period = trackmath::entryPeriod(e, year);
        if (!period) {
            if (problem) {
                *problem = trackmath::entryPeriodProblem(e);
            }
            // The rules gathered so far are dropped too: leaving out one entry would shift the
            // numbers of those after it.
            return {};
        }
        const trackmath::Mode mode = trackmath::decodeMode(e.mode, m);
        rules.push_back({period->start, period->end, period->startTimeOfDay,
                         trackmath::kindOf(mode.schmode), mode.DW, mode.dvdnom, mode.modNom,
                         pointSpan(d, *index, e.routeList)});
    }
    return rules;
}

std::vector<EntryService> sailingDays(const RouteData& d, const MessageTable& m, int ship,
                                      const QDate& from, const QDate& to,
                                      const RoutePointIndex* index) {
    std::vector<EntryService> entries;
    for (int k = 1; k <= d.MAX_SCHD.value(ship); ++k) {
        // An entry left out here also makes voyageRules return no rules, so the shifted positions
        // are never used.
        if (const auto p = trackmath::entryPeriod(d.schedule[ship][k], from.year())) {
            entries.push_back({k, *p, trackmath::decodeMode(d.schedule[ship][k].mode, m), {}});
        }
    }
    // The voyages the position pass follows; none for a ship it leaves out.
    QString problem;
    const std::vector<trackmath::VoyageRule> rules =
        voyageRules(d, m, ship, from.year(), &problem, index);
    // The entries still go back with their periods and modes, but with no days.
    if (!problem.isEmpty() || !from.isValid() || !to.isValid()) {
        return entries;
    }
    trackmath::forEachVoyage(rules, dayNumber(makeInstant(from)), dayNumber(makeInstant(to)),
                             [&](const trackmath::Voyage& v) {
                                 // Rules count from 0, as this list does: rule 2 is the third
                                 // element, whose k is 3.
                                 entries[size_t(v.rule)].days.append(instantDate(v.base));
                                 return true;
                             });
    return entries;
}

}  // namespace navello
