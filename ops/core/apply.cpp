/*
 * Lays cancellations, delays and notices over the ship tracks that a pass works out from the
 * timetable. setRecords prepares each voyage a cancel or delay names, and tick then runs the pass
 * and replaces the tracks of ships under way on such voyages, either with the ship as it was some
 * minutes earlier or with the ship held at a port. The replaced tracks wait in saved_ and go back
 * before the next run, so tick expects the same tracks vector each time. Marks and notices are
 * gathered afresh on every tick, and the notice lists point into inForce_.
 */
#include "ops/core/apply.h"

#include "monitor/core/trackmath.h"
#include "monitor/core/trackpass.h"
#include "monitor/core/voyages.h"
#include "ops/core/routeops.h"
#include "ops/core/voyageops.h"

#include <algorithm>
#include <optional>

namespace navello {

// A voyage that a cancel or delay names, with its calls' departures worked
// out once: the tick only compares instants.
struct OperationsApplier::Voyage {
    // Ships and entries count from 1, and 0 means none was found.
    int ship = 0;
    int entry = 0;
    // base is the entry's start time on the voyage's day; with the entry number it tells whether a
    // track is on this voyage.
    Instant base = 0, first = 0, arrival = 0;
    Instant end = 0;                  // its last arrival with the delay it has then
    std::vector<Instant> departures;  // each call's, by the timetable
    VoyageOps ops;
    // One slot for each call, filled by frozen when first needed and kept until setRecords drops
    // the voyage.
    std::vector<std::optional<ShipTrack>> held;  // the track just before each call's departure
};

namespace {

int shipByCode(const RouteData& d, const QString& code) {
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        if (d.ship[i].code == code) {
            return i;
        }
    }
    return 0;
}

// The departures of the calls voyageCalls lists, from the voyage's first midnight.
std::vector<Instant> callDepartures(const RouteData& d, const ScheduleEntry& entry,
                                    Instant midnight) {
    std::vector<Instant> out;
    for (const RoutePoint* p : callPoints(d, entry)) {
        // A time that cannot be read counts as offset 0 instead of being left out, so that index c
        // here stays the same call as in the delays. Day 1 at 07:20 adds 86400 + 26400 = 112800
        // seconds.
        out.push_back(midnight + routeTimeOffset(p->departureDay, p->departureTime).value_or(0));
    }
    return out;
}

}  // namespace

QString operationsMark(const RouteData& d, const ShipOps& o) {
    // Only one mark is shown: a whole cancellation goes before a partial one, and that before a
    // delay.
    if (o.cancelled) {
        return QStringLiteral("欠航");
    }
    // Call 0 is a valid place to cancel from, so none is -1 and not 0.
    if (o.cancelledFrom >= 0) {
        const int port = findPort(d, o.cancelledAt);
        const QString name = port ? d.port[port].name : o.cancelledAt;
        return QStringLiteral("欠航（%1から先）").arg(name);
    }
    if (o.delayMinutes > 0) {
        return QStringLiteral("%1分遅れ").arg(o.delayMinutes);
    }
    return QString();
}

QString noticesText(const ShipOps& o) {
    QStringList lines;
    for (const OpsRecord* n : o.notices) {
        lines.append(n->text);
    }
    return lines.join(QLatin1Char('\n'));
}

OperationsApplier::OperationsApplier(const RouteData& data, const MessageTable& messages)
    : d_(data), m_(messages), inForce_(std::make_unique<OpsInForce>()) {
    // Slot 0 stays unused so that a ship's number is its index.
    ops_.resize(size_t(d_.MAX_SHIP) + 1);
}

OperationsApplier::~OperationsApplier() = default;

void OperationsApplier::setRecords(const std::vector<OpsRecord>& records) {
    // The lists go before inForce_ is replaced, because the notice lists hold pointers into its
    // records.
    voyages_.clear();
    shiftedPasses_.clear();
    heldPasses_.clear();
    lineNotices_.clear();
    shipNotices_.clear();
    portNotices_.clear();
    *inForce_ = opsInForce(records, QDate(1970, 1, 1), QDate(2199, 12, 31));
    const VoyageIndex index(*inForce_);
    QHash<QString, bool> seen;
    QHash<QString, std::vector<trackmath::VoyageRule>> rules;  // by ship and year
    const RoutePointIndex points(d_);
    for (const auto* kind : {&inForce_->cancels, &inForce_->delays}) {
        for (const OpsRecord& r : *kind) {
            const QString key = r.tripId() + QLatin1Char('/') + r.day.toString(Qt::ISODate);
            // A voyage may have several records, such as a cancel and a delay. The index gathers
            // what applies to it, so it is taken once, at its first record.
            if (seen.contains(key)) {
                continue;
            }
            seen.insert(key, true);
            Voyage v;
            v.ship = shipByCode(d_, r.ship);
            v.entry = v.ship ? entryByKey(d_, v.ship, r.entry) : 0;
            if (!v.entry) {
                continue;  // a voyage the route no longer has
            }
            const QString rulesKey = r.ship + QLatin1Char('/') + QString::number(r.day.year());
            // The rules of a ship cover all its entries for a year, so they are worked out once
            // and shared by its voyages of that year.
            if (!rules.contains(rulesKey)) {
                rules.insert(rulesKey, voyageRules(d_, m_, v.ship, r.day.year(), nullptr, &points));
            }
            const auto& shipRules = rules[rulesKey];
            // Rules count from 0 and entries from 1. A rule without points has no times to work
            // with, so its voyage is passed over.
            if (size_t(v.entry) > shipRules.size() || !shipRules[size_t(v.entry - 1)].points) {
                continue;
            }
            const trackmath::VoyageRule& rule = shipRules[size_t(v.entry - 1)];
            const Instant midnight = makeInstant(r.day);
            const ScheduleEntry& entry = d_.schedule[v.ship][v.entry];
            v.base = midnight + rule.startTimeOfDay;
            v.first = midnight + rule.points->first;
            v.arrival = midnight + rule.points->arrival;
            v.departures = callDepartures(d_, entry, midnight);
            v.ops = index.of(r.ship, r.day, r.entry, voyageCalls(d_, entry));
            // tick reads departures.front(), so a voyage with no calls must not be kept.
            if (v.departures.empty()) {
                continue;
            }
            // The largest delay of any call stretches the end: an arrival at 09:00 with delays of
            // 10 and 25 minutes ends the voyage at 09:25.
            const int most = v.ops.delays.isEmpty()
                                 ? 0
                                 : *std::max_element(v.ops.delays.begin(), v.ops.delays.end());
            v.end = v.arrival + qint64(most) * 60;
            v.held.resize(v.departures.size());
            voyages_.push_back(std::move(v));
        }
    }
    // By ship and then start: of two voyages of a ship under way at once (a long delay into
    // the next day's), the earlier goes first.
    std::stable_sort(voyages_.begin(), voyages_.end(), [](const Voyage& a, const Voyage& b) {
        // tick remembers only the last ship it settled, which works because this order keeps the
        // voyages of one ship together.
        return a.ship != b.ship ? a.ship < b.ship : a.base < b.base;
    });
    for (const OpsRecord& n : inForce_->notices) {
        // A notice with both a ship and a port goes to the ship alone; one with neither goes to
        // every ship.
        if (!n.ship.isEmpty()) {
            shipNotices_[n.ship].push_back(&n);
        } else if (!n.port.isEmpty()) {
            portNotices_[n.port].push_back(&n);
        } else {
            lineNotices_.push_back(&n);
        }
    }
    // The old marks point at replaced records and must go now, not at the next tick. saved_ is
    // left alone, as that tick still has to put those tracks back.
    for (ShipOps& o : ops_) {
        o = ShipOps();
    }
}

// The ship's track as the pass gives it shift seconds before now.
const ShipTrack& OperationsApplier::shifted(Instant now, int ship, qint64 shift) {
    // With a delay of 20 minutes, the ship at 10:20 is shown where the timetable has it at 10:00.
    return shipAt(shiftedPasses_, ship, now - shift);
}

// The ship at the moment, by the passes of that moment's year.
const ShipTrack& OperationsApplier::shipAt(std::map<int, ShipPasses>& passes, int ship,
                                           Instant at) {
    ShipPasses& p = passes[instantDate(at).year()];
    if (!p.pass) {
        p.pass = std::make_unique<TrackPass>(d_, m_);
        p.tracks.resize(d_.MAX_SHIP + 1);
    }
    // The reference returned is to a slot that the next call for the same ship, year and set of
    // passes overwrites, so callers copy the track.
    p.pass->runShip(ship, at, p.tracks[ship]);
    return p.tracks[ship];
}

// The ship's track just before the call's departure: where it waits there.
const ShipTrack& OperationsApplier::frozen(Voyage& v, int call) {
    std::optional<ShipTrack>& held = v.held[size_t(call)];
    if (!held) {
        // One second before a departure at 08:00 is 07:59:59, when the ship still lies at the
        // port. The departure is the timetable's, without the delay.
        held = shipAt(heldPasses_, v.ship, v.departures[size_t(call)] - 1);
    }
    return *held;
}

void OperationsApplier::tick(TrackPass& pass, Instant now, QVector<ShipTrack>& tracks) {
    // The pass gets its own tracks back before it runs, not the moved copies shown in their place.
    for (auto& [ship, track] : saved_) {
        if (ship < tracks.size()) {
            tracks[ship] = std::move(track);
        }
    }
    saved_.clear();
    pass.run(now, tracks);
    for (size_t k = 0; k < ops_.size(); ++k) {
        ShipOps& o = ops_[k];
        o.cancelled = false;
        o.cancelledFrom = -1;
        o.cancelledAt.clear();
        o.delayMinutes = 0;
        o.cancel = nullptr;
        o.notices.clear();
    }
    int settled = 0;  // the ship a voyage under way has moved this tick: a ship sails one at a time
    for (Voyage& v : voyages_) {
        if (v.ship >= tracks.size() || v.ship == settled) {
            continue;
        }
        ShipTrack& t = tracks[v.ship];
        // named means the timetable has the ship on this voyage now; under means the voyage as it
        // really sails covers this moment. They differ when a late voyage runs on past its
        // timetable. Either is enough for the marks, but only under moves the track.
        const bool named = t.voyageEntry == v.entry && t.voyageBase == v.base;
        // Delays do not stretch a voyage cancelled as a whole; it ends at its timetable arrival.
        const Instant end = v.ops.cancelledWhole ? v.arrival : v.end;
        const bool under = now >= v.departures.front() && now <= end;
        if (!named && !under) {
            continue;
        }
        ShipOps& o = ops_[size_t(v.ship)];
        o.cancel = v.ops.cancel;
        o.cancelled = v.ops.cancelledWhole;
        o.cancelledFrom = v.ops.cancel && !v.ops.cancelledWhole ? v.ops.lastCall : -1;
        o.cancelledAt = o.cancelledFrom >= 0 ? v.ops.cancel->port : QString();
        // The call the ship last left, by the times it sails now.
        const int calls = int(v.departures.size());
        int left = -1;
        // The loop runs on to the last match. While even the first call's late departure is ahead,
        // left stays -1 and the delay shown is that of call 0.
        for (int c = 0; c < calls; ++c) {
            if (v.departures[size_t(c)] + qint64(v.ops.delays.value(c)) * 60 <= now) {
                left = c;
            }
        }
        o.delayMinutes = v.ops.delays.value(std::max(left, 0));
        if (!under) {
            continue;
        }
        settled = v.ship;
        const ShipTrack* moved = nullptr;
        // A voyage cancelled as a whole stays at call 0. If it also has a delay there, left is
        // still -1 at first, and the branch for a late departure below holds it at the same call.
        const int lastCall = v.ops.cancelledWhole ? 0 : v.ops.lastCall;
        if (v.ops.cancel && left >= lastCall) {
            moved = &frozen(v, lastCall);  // it stays where it was cancelled
        } else {
            // Take departures at 08:00 and 10:00 with delays of 0 and 30 minutes. At 10:10 only
            // call 0 has been left, the shift is 0 and 10:00 has passed, so the ship is held as at
            // 09:59:59 and marked 30 minutes late. At 10:30 call 1 is left, the shift is 30
            // minutes and the ship sails as at 10:00.
            const qint64 shift = left >= 0 ? qint64(v.ops.delays.value(left)) * 60 : 0;
            const int nextCall = left + 1;
            if (nextCall < calls && now - shift >= v.departures[size_t(nextCall)]) {
                o.delayMinutes = v.ops.delays.value(nextCall);
                moved = &frozen(v, nextCall);  // it waits for its late departure
            } else if (shift != 0) {
                moved = &shifted(now, v.ship, shift);
            }
        }
        if (moved) {
            // The pass's own track is saved before it is overwritten. With no delay and no cancel
            // in effect, moved stays null and the track is left as it is.
            saved_.emplace_back(v.ship, std::move(t));
            t = *moved;
        }
    }
    // This comes last because port notices go by the tracks as moved: a late ship gets those of
    // the port where it is shown.
    markNotices(now, tracks);
}

void OperationsApplier::markNotices(Instant now, const QVector<ShipTrack>& tracks) {
    // A notice shows from its first instant up to, but not at, its until.
    const auto showing = [now](const OpsRecord* n) { return n->from <= now && now < n->until; };
    const bool anyPort = !portNotices_.isEmpty();
    for (int i = 1; i < int(ops_.size()) && i < tracks.size(); ++i) {
        ShipOps& o = ops_[size_t(i)];
        for (const OpsRecord* n : lineNotices_) {
            if (showing(n)) {
                o.notices.push_back(n);
            }
        }
        if (!shipNotices_.isEmpty()) {
            const auto it = shipNotices_.constFind(d_.ship[i].code);
            if (it != shipNotices_.constEnd()) {
                for (const OpsRecord* n : *it) {
                    if (showing(n)) {
                        o.notices.push_back(n);
                    }
                }
            }
        }
        if (anyPort) {
            // The ports the ship lies at or sails between.
            for (const QString* name : {&tracks[i].PastPortRoute, &tracks[i].NextPortRoute}) {
                const auto n = routeNumber(*name, d_.MAX_ROUTE);
                if (!n) {
                    continue;
                }
                const auto it = portNotices_.constFind(d_.routePoint[*n].pointCode);
                if (it == portNotices_.constEnd()) {
                    continue;
                }
                for (const OpsRecord* r : *it) {
                    // A moored ship can have the same port behind and ahead, so a notice already
                    // in the list is not added again.
                    if (showing(r) &&
                        std::find(o.notices.begin(), o.notices.end(), r) == o.notices.end()) {
                        o.notices.push_back(r);
                    }
                }
            }
        }
        // The notices come from the line, the ship and the ports in turn; sorting by id gives one
        // fixed order whatever their source.
        std::sort(o.notices.begin(), o.notices.end(),
                  [](const OpsRecord* a, const OpsRecord* b) { return a->id < b->id; });
    }
}

}  // namespace navello
