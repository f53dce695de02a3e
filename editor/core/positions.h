// Chart positions worked out from latitude and longitude, by the points whose both are known.
#pragma once

#include "editor/core/editorstate.h"
#include "routedata/routedata.h"

#include <QStringList>
#include <QVector>

namespace navello {

struct PlacedRows {
    QVector<int> placed;    // the rows whose x and y were written
    QStringList notPlaced;  // one line per row left as it was, naming it and why
};

// Fills x and y of the rows of the ports, locations or sightseeing points
// from their longitude and latitude. The scale comes from every other point
// of the route (ports, locations and sightseeing points alike) that has x, y,
// longitude and latitude, fitted by least squares on each axis, so that a
// chart drawn in an equirectangular projection comes out exact. With no rows
// given, every row that has longitude and latitude but no x or y is filled.
PlacedRows placeFromDegrees(RouteData& data, TableKind table, QVector<int> rows = {});

}  // namespace navello
