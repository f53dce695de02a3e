// The live page served by navello-serve, and the chart description its script draws.
#pragma once

#include "routedata/routedata.h"

#include <QByteArray>
#include <QSize>

namespace navello {

// The page, its style sheet and its script: one origin, nothing from outside.
QByteArray kioskPage();
QByteArray kioskStyle();
QByteArray kioskScript();
// The JSON Schema of /api/ships.json (serve/web/ships.schema.json).
QByteArray shipsSchema();

// The route for the page: its name and operator, the chart's size (pixels),
// the port and sightseeing labels in the language the display details ask
// for, the drawn seaways and the ships' particulars; positions in twips. A notice, when not
// empty, is shown over the chart (lines apart by line feeds).
QByteArray chartDescription(const RouteData& data, const QSize& chartPixels,
                            const QString& notice = {});

}  // namespace navello
