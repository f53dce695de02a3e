// Chart object placement and the click reference.
#include "monitor/core/chartlayout.h"

#include "base/numeric.h"
#include "monitor/core/screenlayout.h"

#include <algorithm>

namespace navello {
namespace {

// Turns a route's text coordinates and codes into chart geometry in twips: point positions, label
// corners, seaway lines, the size of a chart without a picture, and what a click refers to. Text
// that is not a number counts as 0, so a bad coordinate puts its point on the left or top edge
// instead of stopping the work. The functions keep no state: callers pass in the route, the sizes
// and a way to measure text, and get plain values back. Route tables are read from index 1.
double coordinate(const QString& text) {
    return numericValue(text).value_or(0);
}

// Nothing here means that the code names no point, which differs from a point found at (0, 0)
// because its texts are not numbers.
std::optional<QPointF> pointByCode(const RouteData& d, const QString& code) {
    if (const ChartPoint* p = findChartPoint(d, code)) {
        return chartPosition(*p);
    }
    return std::nullopt;
}

}  // namespace

// The match is exact and case-sensitive, so "blk" gives nothing.
std::optional<Rgb> colourOf(const QString& code) {
    if (code == QLatin1String("BLK")) {
        return Rgb{0, 0, 0};
    }
    if (code == QLatin1String("WHT")) {
        return Rgb{255, 255, 255};
    }
    if (code == QLatin1String("RED")) {
        return Rgb{255, 0, 0};
    }
    if (code == QLatin1String("BLU")) {
        return Rgb{0, 0, 255};
    }
    if (code == QLatin1String("YLW")) {
        return Rgb{255, 255, 0};
    }
    return std::nullopt;
}

// The label must be measured first, because the left, upper and centred designs subtract its size.
// For a 400 by 200 label at (1000, 1000), "RUP" gives (1050, 750) and "LMD" gives (550, 900).
std::optional<QPoint> placeLabel(const QString& design, int x, int y, const QSize& label) {
    const int w = label.width(), h = label.height(), g = kLabelGap;
    if (design == QLatin1String("RUP"))
        return QPoint(x + g, y - h - g);
    if (design == QLatin1String("RDN"))
        return QPoint(x + g, y + g);
    if (design == QLatin1String("RMD"))
        return QPoint(x + g, y - h / 2);
    if (design == QLatin1String("LUP"))
        return QPoint(x - w - g, y - h - g);
    if (design == QLatin1String("LDN"))
        return QPoint(x - w - g, y + g);
    if (design == QLatin1String("LMD"))
        return QPoint(x - w - g, y - h / 2);
    if (design == QLatin1String("MDU"))
        return QPoint(x - w / 2, y - h - g);
    if (design == QLatin1String("MDN"))
        return QPoint(x - w / 2, y + g);
    return std::nullopt;
}

// Three characters give 280 by 840; empty text gives a height of 0.
QSize verticalLabelSize(const QString& text) {
    return {kVerticalCharSize, kVerticalCharSize * int(text.size())};
}

QPointF chartPosition(const ChartPoint& p) {
    return {coordinate(p.x), coordinate(p.y)};
}
QPointF chartPosition(const SightseeingPoint& p) {
    return {coordinate(p.x), coordinate(p.y)};
}

QSize chartlessSize(const RouteData& d, const QSize& atLeast, const QSize& board) {
    QSizeF extent(atLeast);
    const bool boardRight = d.INFOBOADLOCATE == QLatin1String("RIGHTUP") ||
                            d.INFOBOADLOCATE == QLatin1String("RIGHTDOWN");
    // The board's room is added to each point's right margin, not to atLeast, so a chart that
    // already has enough space beside its points does not grow.
    const double right = kChartlessMargin + (boardRight ? board.width() + 2 * kBoardMargin : 0);
    // Width and height grow separately and never shrink, so the order in which points are held
    // does not matter.
    const auto hold = [&](const QPointF& p) {
        extent = extent.expandedTo(QSizeF(p.x() + right, p.y() + kChartlessMargin));
    };
    // The second bound keeps a count larger than the table from reading past its end.
    for (int n = 1; n <= d.MAX_PORT && n < d.port.size(); ++n) {
        hold(chartPosition(d.port[n]));
    }
    for (int n = 1; n <= d.MAX_LOCATE && n < d.location.size(); ++n) {
        hold(chartPosition(d.location[n]));
    }
    for (int n = 1; n <= d.MAX_SIGHTSEEING && n < d.sightseeingPoint.size(); ++n) {
        hold(chartPosition(d.sightseeingPoint[n]));
    }
    // A hostile file's coordinates must not ask for a picture beyond any screen.
    const double limit = 16 * 15360.0;
    // The cap of 245760 twips comes before rounding, so a huge value is cut down while still a
    // double, and it also holds for atLeast.
    return QSize(qRound(std::min(extent.width(), limit)), qRound(std::min(extent.height(), limit)));
}

QVector<SeawayLine> seawayLines(const RouteData& d, const QString& seawayColour) {
    QVector<SeawayLine> lines;
    // A seaway with unresolved ends still gets its line, so entry s - 1 of the result belongs to
    // seaway s.
    for (int s = 1; s <= d.MAX_SEAWAY; ++s) {
        const Seaway& w = d.seaway[s];
        SeawayLine line;
        line.from = pointByCode(d, w.fromCode).value_or(QPointF());
        line.to = pointByCode(d, w.toCode).value_or(QPointF());
        // The style is taken only from numeric text with a value from 0 to 5; "7" leaves it unset.
        if (const auto style = toWholeNumber(w.lineStyle);
            style && isNumeric(w.lineStyle) && *style >= 0 && *style <= 5) {
            line.style = int(*style);
        }
        // "CLR" overrides the route's own line style with the transparent one and leaves the
        // colour unset.
        if (seawayColour == QLatin1String("CLR")) {
            line.style = 0;
        } else {
            line.colour = colourOf(seawayColour);
        }
        lines.append(line);
    }
    return lines;
}

// Each point in reach overwrites the result of the one before, so among several ports the highest
// number wins. Ships are tested separately and set only found and ship, so one click can report
// both a point and a ship.
ClickReference clickReference(const RouteData& d, const Preferences& prefs, const QPoint& click,
                              const QSize& limits, const LabelMeasure& measure,
                              const QVector<QRect>& shipMarkers) {
    ClickReference r;
    const int X = click.x(), Y = click.y(), L = prefs.pointLagNum;
    const int W = limits.width(), H = limits.height();
    const bool english = d.SGL_Lang == QLatin1String("ENGLISH");

    auto within = [&](const ChartPoint& p, const QString& request, int index) {
        // Without this, a point with no usable x would count as 0 and answer clicks along the left
        // edge.
        if (!isNumeric(p.x)) {
            return;
        }
        const int px = int(roundHalfAway(coordinate(p.x)));
        const int py = int(roundHalfAway(coordinate(p.y)));
        // The reach is a square with its edges included: with a tolerance of 100, a point at x
        // 1000 takes clicks from 900 to 1100.
        if (!(px - L <= X && X <= px + L && py - L <= Y && Y <= py + L)) {
            return;
        }
        r.request = request;
        r.index = index;
        r.found = true;
        r.english = english;
        r.text = english ? p.englishName : p.name;
        const QSize size = measure(r.text, english);
        const int w = size.width(), h = size.height();
        r.labelSize = size;
        if (prefs.crClickPointBold) {
            r.frameShown = true;
            r.frameCentre = QPoint(px, py);
            bool out = false;
            int left, top = r.labelTopLeft.y();
            // The label goes to the right of the point if it fits. With px 1000, w 400 and W 1400
            // it would end at 1450, so left becomes 950; the label would then cover the point, so
            // it also moves below or above it, and out records that.
            if (px + w + kLabelGap <= W) {
                left = px + kLabelGap;
            } else {
                left = W - w - kLabelGap;
                top = py + kLabelGap <= H ? py + kLabelGap : py - kLabelGap;
                out = true;
            }
            // This runs after the sideways test and may replace its top: with py 900, h 300 and H
            // 1000, a centred label would end at 1050, so it goes above the point, at 550.
            if (py + h / 2 <= H) {
                if (!out) {
                    top = py - h / 2;
                }
            } else {
                top = py - h - kLabelGap;
            }
            // A centred label that would start above the chart goes below the point: py 100 and h
            // 300 give a top of 150.
            if (py - h / 2 < 0 && !out) {
                top = py + kLabelGap;
            }
            r.labelTopLeft = QPoint(left, top);
        } else {
            r.frameShown = false;
            r.labelTopLeft = QPoint(px, py);
        }
        r.labelShown = true;
    };

    if (prefs.crPointClickRef) {
        for (int n = 1; n <= d.MAX_PORT; ++n) {
            within(d.port[n], QStringLiteral("PortLabel"), n);
        }
        for (int n = 1; n <= d.MAX_LOCATE; ++n) {
            within(d.location[n], QStringLiteral("LocationLabel"), n);
        }
    }
    if (prefs.shipLocClickRef) {
        for (int i = 0; i < shipMarkers.size(); ++i) {
            const QRect& m = shipMarkers[i];
            // Both edges count as inside: a marker at 100 with width 50 takes x from 100 to 150.
            if (m.left() <= X && X <= m.left() + m.width() && m.top() <= Y &&
                Y <= m.top() + m.height()) {
                r.found = true;
                r.ship = i + 1;
            }
        }
    }
    if (!r.found) {
        r.labelShown = false;
        r.frameShown = false;
    }
    return r;
}

}  // namespace navello
