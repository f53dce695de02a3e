// What the records that stand do to each voyage, looked up by the voyage: the monitor's
// tick and the feeds ask this of every ship, so it is found without a pass over the journal.
#pragma once

#include "ops/core/journal.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <vector>

namespace navello {

// One voyage's fate, call by call (the calls as voyageCalls lists them).
struct VoyageOps {
    // The cancel that skips the most calls (whole, else from the earliest
    // port; the first written of equals); nothing when none stands.
    const OpsRecord* cancel = nullptr;
    bool cancelledWhole = false;
    // The last call the voyage makes: the port it was cancelled from, else
    // its last call; -1 when cancelled whole.
    int lastCall = -1;
    // Each call's departure delay in minutes: the delay record of the latest
    // call at or before it (a delay without a port is at the first call), the
    // later written of two at one call; 0 before any.
    QVector<int> delays;
    std::vector<const OpsRecord*> records;  // the voyage's cancels and delays, in id order
};

// The cancels, delays and extras of an OpsInForce by voyage. It keeps pointers
// into ops, which must outlive it and stay unchanged.
class VoyageIndex {
public:
    explicit VoyageIndex(const OpsInForce& ops);

    // The voyage of the ship (its code) that starts on day, by its timetable
    // entry's key, whose calls are calls. A port called at twice is the first
    // of its calls.
    VoyageOps of(const QString& ship, const QDate& day, const QString& entry,
                 const QStringList& calls) const;

    // The ship's extra sailings, in id order.
    std::vector<const OpsRecord*> extrasOf(const QString& ship) const;

    // Whether any record names the voyage: most ships on most days have none.
    bool touches(const QString& ship, const QDate& day, const QString& entry) const;

private:
    QHash<QString, std::vector<const OpsRecord*>> voyages_;
    QHash<QString, std::vector<const OpsRecord*>> extras_;
};

}  // namespace navello
