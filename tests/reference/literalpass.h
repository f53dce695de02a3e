// The literal position pass and its route look-ups, for tests and benchmarks.
#pragma once

#include "monitor/core/shiptrack.h"

#include <QVector>

#include <memory>

namespace navello {

class MessageTable;

// How the pass finds route point records and point codes.
class RouteLookup {
public:
    virtual ~RouteLookup() = default;
    // The converted time points of record j.
    virtual PointTimes times(int j) const = 0;
    // Record numbers j (table order) whose key is "RO" + the route number.
    virtual QVector<int> recordsFor(const QString& routeNumber) const = 0;
    // First location with the code, else 0.
    virtual int locationFor(const QString& code) const = 0;
    // First port with the code, else 0.
    virtual int portFor(const QString& code) const = 0;
};

// Scans the tables in order on every question, as the rules are written.
std::unique_ptr<RouteLookup> literalLookup(const RouteData& data);
// Built once per loaded route: the same answers from hash tables.
std::unique_ptr<RouteLookup> indexedLookup(const RouteData& data);

// One full pass over all ships (index 1..MAX_SHIP; element 0 unused) at the
// monitor time: SelectSchedules, SplitRouteLists, DecodeModes,
// ComputeBaseTimes, SearchRoutes with the second try, LookUpPoints and
// PlaceShips, and the status texts of every ship as its board would show them.
QVector<ShipTrack> ComputeShipTracks(const RouteData& data, const RouteLookup& lookup,
                                     const MessageTable& messages, Instant monitorTime);

}  // namespace navello
