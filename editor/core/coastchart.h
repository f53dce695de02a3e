// A chart drawn from the coastline data set for the route's latitudes and
// longitudes, on a Mercator projection whose pixels the route's points follow.
#pragma once

#include "routedata/routedata.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

namespace navello {

// A Mercator chart (on a sphere) of width x height pixels: the meridians west
// and east at the left and right edges, the parallel north at the top edge.
struct MercatorChart {
    double west = 0, east = 0, south = 0, north = 0;  // degrees
    double pixelsPerRadian = 0;
    int width = 0, height = 0;
    // Pixels from the chart's top-left corner (fractions kept).
    QPointF pixelOf(double longitude, double latitude) const;
    // Twips from the chart's top-left corner, 15 a pixel.
    QPointF twipsOf(double longitude, double latitude) const;
};

// The chart of width x height pixels that holds every port's, location's and
// sightseeing point's latitude and longitude with a margin of a tenth of the
// chart on each side, centred on them; nothing when no point has both.
std::optional<MercatorChart> chartAroundRoute(const RouteData& data, int width, int height);

// The ports', locations' and sightseeing points' X and Y on the chart, from
// their latitudes and longitudes; the codes of the points that have none.
QStringList placeOnChart(RouteData& data, const MercatorChart& chart);

struct CoastDrawing {
    QString error;  // empty when the chart was drawn
    bool ok() const { return error.isEmpty(); }
};

// gmt's region, projection and earth for the chart: its lon/lat to inches at
// 100 pixels an inch, from the bottom-left corner.
QStringList gmtChartArguments(const MercatorChart& chart);

// The gmt program on the PATH; empty when there is none.
QString findGmt();

// Draws the chart's coast (land tan, sea light blue) with gmt as a 24-bit BMP
// at bmpPath, never over a file already there and never half-written; waits
// at most timeoutMs for gmt.
CoastDrawing drawCoastChart(const MercatorChart& chart, const QString& gmt, const QString& bmpPath,
                            int timeoutMs = 60000);

// What to install when gmt is missing.
QString gmtMissingText();

}  // namespace navello
