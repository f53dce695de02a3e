// The position pass over a compiled route: what the one-second tick needs, worked out once
// per loaded or edited route, and a pass that allocates nothing in the steady state.
#pragma once

#include "monitor/core/shiptrack.h"

#include <QHash>

#include <memory>
#include <vector>

namespace navello {

class MessageTable;

// Built from a route and the message table, which must outlive it; build it
// again whenever RouteData changes. Gives exactly the results of
// ComputeShipTracks, but for the status texts, which describeTrack writes
// for the ships that are shown.
class TrackPass {
public:
    TrackPass(const RouteData& data, const MessageTable& messages);
    ~TrackPass();
    TrackPass(const TrackPass&) = delete;
    TrackPass& operator=(const TrackPass&) = delete;

    // One pass at the monitor time into tracks (1..MAX_SHIP, element 0
    // unused), reusing its records.
    void run(Instant monitorTime, QVector<ShipTrack>& tracks);
    // One ship at an instant of its own into its track, which must be the one
    // this pass last wrote for that ship (or a fresh one): a pass that follows
    // each ship at its own distance behind the clock.
    void runShip(int ship, Instant at, ShipTrack& track);

    struct Compiled;

private:
    void compileTimetables(int year);
    void computeShip(int i, ShipTrack& t, ShipTrack& was);
    bool moveOn(int i, ShipTrack& t);

    const RouteData& d_;
    const MessageTable& m_;
    std::unique_ptr<Compiled> c_;
};

}  // namespace navello
