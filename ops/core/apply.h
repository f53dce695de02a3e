// The journal applied to the ships' positions: a cancelled ship stays in port, a late one waits
// there and sails on late. It works on top of the position pass, whose tracks it changes only
// for the ships whose voyage has a record, and puts them back before the next pass.
#pragma once

#include "monitor/core/shiptrack.h"
#include "ops/core/journal.h"

#include <QHash>

#include <map>
#include <memory>
#include <vector>

namespace navello {

class MessageTable;
class TrackPass;

// What the journal says of a ship now: of the voyage it sails or begins next,
// and the notices that show for it (the line's, its own, its ports').
struct ShipOps {
    bool cancelled = false;  // the voyage is cancelled whole
    int cancelledFrom = -1;  // else the call it is cancelled from (-1: none)
    QString cancelledAt;     // that call's port code
    int delayMinutes =
        0;  // the delay the ship sails with now (the voyage's first, before it sails)
    const OpsRecord* cancel = nullptr;      // the cancel that stands
    std::vector<const OpsRecord*> notices;  // in id order
    bool any() const { return cancel || delayMinutes > 0 || !notices.empty(); }
};

// The board's mark of the ship: "欠航", "欠航（別府から先）", "25分遅れ", or nothing.
QString operationsMark(const RouteData& data, const ShipOps& ops);
// The notices that show for the ship, one a line; nothing when none.
QString noticesText(const ShipOps& ops);

// Applies the records to the tracks of the route's pass. The route and the
// messages must outlive it; build it again when the route changes.
class OperationsApplier {
public:
    OperationsApplier(const RouteData& data, const MessageTable& messages);
    ~OperationsApplier();
    OperationsApplier(const OperationsApplier&) = delete;
    OperationsApplier& operator=(const OperationsApplier&) = delete;

    // The journal's records (all of them; the withdrawn are left out here).
    void setRecords(const std::vector<OpsRecord>& records);

    // One tick: puts back what the last tick changed, runs the pass at now,
    // then moves the ships whose voyage has a record. Allocates nothing when
    // no record changed and the ships' states hold.
    void tick(TrackPass& pass, Instant now, QVector<ShipTrack>& tracks);

    // The ships' states after the last tick (1..MAX_SHIP, element 0 unused).
    const std::vector<ShipOps>& ops() const { return ops_; }

    struct Voyage;

private:
    const ShipTrack& shifted(Instant at, int ship, qint64 shift);
    const ShipTrack& frozen(Voyage& v, int call);
    void markNotices(Instant now, const QVector<ShipTrack>& tracks);

    const RouteData& d_;
    const MessageTable& m_;
    std::unique_ptr<OpsInForce> inForce_;
    std::vector<Voyage> voyages_;  // by ship
    std::vector<ShipOps> ops_;
    std::vector<const OpsRecord*> lineNotices_;
    QHash<QString, std::vector<const OpsRecord*>> shipNotices_, portNotices_;
    // The tracks this applier changed in the last tick, as the pass gave them.
    std::vector<std::pair<int, ShipTrack>> saved_;
    // Passes that follow each ship at its own moment, one ship at a time, each
    // with a track of every ship: a late ship's at its distance behind the
    // clock (moving on from its last tick as the main pass does), and a held
    // ship's at the moment before its departure. One of each a year, for ships
    // on either side of New Year.
    struct ShipPasses {
        std::unique_ptr<TrackPass> pass;
        QVector<ShipTrack> tracks;
    };
    std::map<int, ShipPasses> shiftedPasses_, heldPasses_;
    const ShipTrack& shipAt(std::map<int, ShipPasses>& passes, int ship, Instant at);
};

}  // namespace navello
