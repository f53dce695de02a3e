// A chart drawn from the coastline data set for the route's latitudes and
// longitudes, on a Mercator projection whose pixels the route's points follow.
#pragma once

#include "routedata/routedata.h"

#include <QList>
#include <QPointF>
#include <QSize>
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

// The size of every chart drawn from the coast: the monitor's usual chart.
inline constexpr QSize kCoastChartPixels(1024, 768);

// The pixels of the chart's points that have a latitude and longitude, in
// the order ports, locations, sightseeing points.
QList<QPointF> pixelsOnChart(const RouteData& data, const MercatorChart& chart);

struct CoastDrawing {
    // Why no chart was drawn: no point on the earth to draw around, no gmt
    // to draw with (or one that cannot run), a file already at the chart's
    // path, or anything else.
    enum class Problem { None, NoPlaces, NoGmt, Taken, Failed };
    QString error;  // empty when the chart was drawn
    Problem problem = Problem::None;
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

// Where the coast chart of the route at routePath goes unless told: beside
// the route, named for it.
QString coastChartPathFor(const QString& routePath);

// The chart as the route at routePath names it in MAPPATH: relative to the
// route's folder when it lies in it, else absolute.
QString chartNameFor(const QString& routePath, const QString& chartPath);

// The route takes a chart drawn on the projection: its points placed on it
// and MAPPATH naming it as the route at routePath does; the codes of the
// points without a latitude and longitude, which keep their X and Y.
QStringList takeCoastChart(RouteData& data, const MercatorChart& chart, const QString& routePath,
                           const QString& chartPath);

// The chart to draw around the route's points, at the coast charts' size,
// with gmt; or why none can be drawn (no point on the earth, no gmt).
struct CoastChartPlan {
    MercatorChart chart;
    CoastDrawing problem;  // ok() when the chart can be drawn
};
CoastChartPlan planCoastChart(const RouteData& data, const QString& gmt);

// The whole way from a route to its coast chart: the chart around its points,
// drawn by gmt at chartPath, and the route taking it; the route is left as it
// was when no chart could be drawn.
CoastDrawing chartRouteFromCoast(RouteData& data, const QString& routePath,
                                 const QString& chartPath, const QString& gmt);

// What a window says when no chart could be drawn, in the program's language.
QString coastChartMessage(const CoastDrawing& failure);

}  // namespace navello
