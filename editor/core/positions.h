// Chart positions worked out from latitude and longitude, by the points whose both are known.
#pragma once

#include "editor/core/editorstate.h"
#include "routedata/routedata.h"

#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>
#include <vector>

namespace navello {

// Twips = a × degrees + b on one axis of a chart.
struct DegreeScale {
    double a = 0, b = 0;
};

// The least-squares line through (degrees, twips) pairs, summed about their
// means so that longitudes near 135 lose no digits to the squares; nullopt for
// fewer than two points or points all on one meridian (or parallel).
std::optional<DegreeScale> fitDegreeScale(const std::vector<std::pair<double, double>>& points);

struct PlacedRows {
    QVector<int> placed;    // the rows whose x and y were written
    QStringList notPlaced;  // one line per row left as it was, naming it and why

    // How the references bore the fit.
    int referencesUsed = 0;      // the points the fit went through
    QStringList leftOut;         // keys of the points left out for disagreeing with the rest
    double largestResidual = 0;  // twips: the farthest a used point lies from its fitted place
    bool checked = false;        // more points agreed than the two a fit needs
    QString fitProblem;          // why no fit was made, naming the points; empty with a fit
};

// A point agrees with a fit when, on each axis, it lies within this share of
// the larger side of the box the references span on the chart (but at least
// kLeastSlackTwips), plus a hundredth of a degree on the fitted scale (the
// editor keeps degrees to two decimals).
inline constexpr double kSlackShare = 0.02;
inline constexpr double kLeastSlackTwips = 60;  // four pixels
inline constexpr double kDegreePrecision = 0.01;

// Fills x and y of the rows of the ports, locations or sightseeing points
// from their longitude and latitude. The references are every other point of
// the route (ports, locations and sightseeing points alike) that has x, y,
// longitude and latitude. The fit is a straight line on each axis (x from
// longitude, y from latitude, so a chart in an equirectangular projection
// comes out exact), east to the right and north at the top, through the
// largest group of references that agree with one another; the others are
// left out and named. Such a group needs three points, or two when there are
// only two references (then nothing checks them). When the references
// disagree so that no group can be trusted, nothing is written.
// With no rows given, every row that has longitude and latitude but no x or y is filled.
PlacedRows placeFromDegrees(RouteData& data, TableKind table, QVector<int> rows = {});

// The status line's account of a placement: how many rows, how many
// references, the largest residual and the references left out.
QString placementReport(const PlacedRows& result);

}  // namespace navello
