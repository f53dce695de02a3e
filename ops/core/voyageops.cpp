#include "ops/core/voyageops.h"

#include <algorithm>

namespace navello {

namespace {

// The voyage as the GTFS trip and its start date name it.
QString voyageKey(const QString& ship, const QDate& day, const QString& entry) {
    return ship + QLatin1Char('/') + day.toString(Qt::ISODate) + QLatin1Char('/') + entry;
}

}  // namespace

VoyageIndex::VoyageIndex(const OpsInForce& ops) {
    for (const auto* kind : {&ops.cancels, &ops.delays}) {
        for (const OpsRecord& r : *kind) {
            voyages_[voyageKey(r.ship, r.day, r.entry)].push_back(&r);
        }
    }
    for (auto& records : voyages_) {
        std::sort(records.begin(), records.end(),
                  [](const OpsRecord* a, const OpsRecord* b) { return a->id < b->id; });
    }
    for (const OpsRecord& r : ops.extras) {
        extras_[r.ship].push_back(&r);
    }
}

bool VoyageIndex::touches(const QString& ship, const QDate& day, const QString& entry) const {
    return voyages_.contains(voyageKey(ship, day, entry));
}

std::vector<const OpsRecord*> VoyageIndex::extrasOf(const QString& ship) const {
    return extras_.value(ship);
}

VoyageOps VoyageIndex::of(const QString& ship, const QDate& day, const QString& entry,
                          const QStringList& calls) const {
    VoyageOps v;
    v.records = voyages_.value(voyageKey(ship, day, entry));
    v.lastCall = int(calls.size()) - 1;
    v.delays.fill(0, calls.size());
    QVector<int> setAt(calls.size(), -1);  // the call each delay was given at
    for (const OpsRecord* r : v.records) {
        const int at = r->port.isEmpty() ? 0 : int(calls.indexOf(r->port));
        if (r->kind == OpsKind::Cancel) {
            // Every cancel skips its calls: the one that skips most stands.
            const int last = r->port.isEmpty() ? -1 : at;
            if ((at >= 0 || r->port.isEmpty()) && (!v.cancel || last < v.lastCall)) {
                v.cancel = r;
                v.cancelledWhole = r->port.isEmpty();
                v.lastCall = last;
            }
            continue;
        }
        // Records are in id order: a later one at the same call or after replaces what was.
        for (int c = std::max(at, 0); at >= 0 && c < calls.size(); ++c) {
            if (setAt[c] <= at) {
                setAt[c] = at;
                v.delays[c] = r->minutes;
            }
        }
    }
    return v;
}

}  // namespace navello
