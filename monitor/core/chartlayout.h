// Where the chart's objects go, in twips: seaway ends, label placement and sizes,
// colour codes, and the click reference.
#pragma once

#include "routedata/routedata.h"
#include "settings/core/preferences.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace navello {

// Gap between a point and its label.
inline constexpr int kLabelGap = 50;
// Vertical label text: one character per line, each 280 twips square.
inline constexpr int kVerticalCharSize = 280;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// "BLK", "WHT", "RED", "BLU", "YLW": the colour; anything else (including
// "CLR") nothing.
std::optional<Rgb> colourOf(const QString& code);

// The label's top-left for a design code ("RUP" ... "MDN") at point (x, y);
// nothing for any other code (the label stays where it was made).
std::optional<QPoint> placeLabel(const QString& design, int x, int y, const QSize& label);

// Size of a label whose text runs down, one character per line.
QSize verticalLabelSize(const QString& text);

// A point's chart position, from its x and y texts (0 where not numeric).
QPointF chartPosition(const ChartPoint& p);
QPointF chartPosition(const SightseeingPoint& p);

// Room kept between a point and the edge of a chart drawn without a picture.
inline constexpr int kChartlessMargin = 600;

// The size (twips) of a chart drawn without a picture: at least atLeast, and
// large enough that every port, location and sightseeing point lies inside
// it with kChartlessMargin to spare on its right and bottom; with the board
// in a right corner (the route's INFOBOADLOCATE), wider by the board and its
// margins, so that the board stands beside the points, not over them.
QSize chartlessSize(const RouteData& route, const QSize& atLeast, const QSize& board);

struct SeawayLine {
    QPointF from, to;           // twips; an unresolved end stays at 0
    std::optional<int> style;   // 0 transparent .. 5 dash-dot-dot; nothing: as designed
    std::optional<Rgb> colour;  // nothing: as designed
};

// Every seaway's line: ends found among locations first, then ports.
QVector<SeawayLine> seawayLines(const RouteData& route, const QString& seawayColour);

// What a chart click (at the last mouse-down, twips) found.
struct ClickReference {
    bool found = false;
    QString request;  // "PortLabel" or "LocationLabel" when a point was in reach
    int index = 0;    // the port or location
    QString text;     // CR_P_Label's caption
    bool english = false;
    bool labelShown = false;
    QPoint labelTopLeft;
    QSize labelSize;
    bool frameShown = false;  // PopupedCrLoc, centred on frameCentre
    QPoint frameCentre;
    int ship = 0;  // the last ship whose marker holds the click, 0 for none
};

// Measures a label's text (twips) in the font its language asks for.
using LabelMeasure = std::function<QSize(const QString& text, bool english)>;

// The click reference: ports, then locations (so a location in reach wins),
// within the tolerance "PointLagNum="; the label beside the point, kept
// inside the chart limits (the smaller of screen and chart, twips); then the
// ship markers (twips rectangles, index 1..).
ClickReference clickReference(const RouteData& route, const Preferences& preferences,
                              const QPoint& click, const QSize& limits, const LabelMeasure& measure,
                              const QVector<QRect>& shipMarkers);

}  // namespace navello
