// The ships in the server's public form (/api/ships.json), as serve/web/ships.schema.json
// describes it: what a web page or another program needs, in plain names, rather than the
// position pass's own variables.
#pragma once

#include "base/instant.h"
#include "monitor/core/shiptrack.h"
#include "ops/core/apply.h"
#include "routedata/routedata.h"

#include <QJsonObject>
#include <QVector>

namespace navello {

class MessageTable;

// The instant and, per ship in ship order: its code, names, state ("atPort", "underWay" or
// "noPosition"), latitude, longitude, bearing, place on the chart (pixels of /chart.png),
// previous port (with the departure from it) and next port (with the arrival), the
// followed voyage's trip as the GTFS-Realtime feed names it, and the board's texts.
// What the operations journal says of a ship, as the "operations" of its object: null when
// nothing; else whether its voyage is cancelled whole, the port it is cancelled from (null
// when none), its delay in minutes, the cancel's reason (ja and en) and cause, and the
// notices that show for it ({ja, en} each, in the order they were written).
QJsonValue shipOperationsJson(const ShipOps& ops);

QJsonObject publicShipsJson(const RouteData& data, const MessageTable& messages,
                            const QVector<ShipTrack>& tracks, Instant at);

}  // namespace navello
