// Point picking: x and y from the chart, longitude and latitude from the ports as references.
#include "editor/core/pointpicking.h"

#include "base/numeric.h"

namespace navello {
namespace {

// One axis: the reference ports with the largest and the smallest coordinate.
struct Axis {
    // Each coordinate is kept with the degrees of the same port, and the pair counts only when its
    // flag below is set.
    double high = 0, highDegrees = 0;
    double low = 0, lowDegrees = 0;
    bool haveHigh = false, haveLow = false;
};

// The east (largest x) and west (smallest x) references, or north and south
// with y; the smallest search starts from the chart's extent. The first of
// equal ports counts.
Axis referencesOf(const RouteData& d, QString ChartPoint::*coordinate, QString ChartPoint::*degrees,
                  int extent) {
    Axis a;
    // Since high starts at 0 and low at the extent and both tests are strict, a port at 0 never
    // becomes the high reference and one at the extent never the low.
    double high = 0, low = extent;
    for (int i = 1; i <= d.MAX_PORT; ++i) {
        const auto value = toWholeNumber(d.port[i].*coordinate);
        const auto deg = numericValue(d.port[i].*degrees);
        // A port serves an axis only when both its coordinate and its degrees on that axis read as
        // numbers, so the two axes may rest on different ports.
        if (!value || !deg) {
            continue;
        }
        if (double(*value) > high) {
            high = double(*value);
            a.high = high;
            a.highDegrees = *deg;
            a.haveHigh = true;
        }
        // Not an else: one port may be both ends. With a single usable port high equals low, and
        // interpolate then gives nothing.
        if (double(*value) < low) {
            low = double(*value);
            a.low = low;
            a.lowDegrees = *deg;
            a.haveLow = true;
        }
    }
    return a;
}

// Degrees at a chart coordinate; nothing when the references give no scale.
std::optional<double> interpolate(const Axis& a, double at) {
    // Equal degrees would divide by zero in the scale, and equal coordinates would make the scale
    // zero and divide by it in the result.
    if (!a.haveHigh || !a.haveLow || a.high == a.low || a.highDegrees == a.lowDegrees) {
        return std::nullopt;
    }
    // Twips per degree, negative for latitude when north is at the top. Ports at x 8543 (133.95)
    // and 8798 (134.05) give 255 / 0.10 = 2550, so x 8670 becomes 127 / 2550 + 133.95, about
    // 134.00. A point outside the two ports is extrapolated on the same line.
    const double scale = (a.high - a.low) / (a.highDegrees - a.lowDegrees);
    return (at - a.low) / scale + a.lowDegrees;
}

}  // namespace

std::optional<QString> pickModeFor(const EditorState& s) {
    const int c = s.currentColumn;
    switch (tableKind(s.currentTable)) {
        case TableKind::Ports:
            return c == 3 || c == 4 ? std::optional<QString>(QStringLiteral("GET>portm"))
                                    : std::nullopt;
        case TableKind::Locations:
            return c == 3 || c == 4 ? std::optional<QString>(QStringLiteral("GET>locm"))
                                    : std::nullopt;
        case TableKind::Sightseeing:
            return c == 4 || c == 5 ? std::optional<QString>(QStringLiteral("GET>sight"))
                                    : std::nullopt;
        default:
            return std::nullopt;
    }
}

QString pickRecordName(const QString& mode, const RouteData& d, int row) {
    if (mode == QLatin1String("GET>portm") && row >= 1 && row <= d.MAX_PORT) {
        return QStringLiteral("港「%1」").arg(d.port[row].name);
    }
    if (mode == QLatin1String("GET>locm") && row >= 1 && row <= d.MAX_LOCATE) {
        return QStringLiteral("地点「%1」").arg(d.location[row].name);
    }
    if (mode == QLatin1String("GET>sight") && row >= 1 && row <= d.MAX_SIGHTSEEING) {
        return QStringLiteral("景勝地「%1」").arg(d.sightseeingPoint[row].name);
    }
    return {};
}

// An unknown mode or a row outside the table returns before anything is written, with changed
// still false.
PointPick applyPointPick(const QString& mode, RouteData& d, int row, const QPointF& at,
                         const QSize& chart, bool autoEdit) {
    PointPick pick;
    QString *x = nullptr, *y = nullptr, *longitude = nullptr, *latitude = nullptr;
    int firstColumn = 0;
    if (mode == QLatin1String("GET>portm") && row >= 1 && row <= d.MAX_PORT) {
        pick.table = 1;
        x = &d.port[row].x;
        y = &d.port[row].y;
        firstColumn = 3;
        // This also makes the call return before longitude and latitude, which stay null for a
        // port, are written through.
        autoEdit = false;  // the ports are the references
    } else if (mode == QLatin1String("GET>locm") && row >= 1 && row <= d.MAX_LOCATE) {
        pick.table = 2;
        Location& l = d.location[row];
        x = &l.x, y = &l.y, longitude = &l.longitude, latitude = &l.latitude;
        firstColumn = 3;
    } else if (mode == QLatin1String("GET>sight") && row >= 1 && row <= d.MAX_SIGHTSEEING) {
        pick.table = 5;
        SightseeingPoint& g = d.sightseeingPoint[row];
        x = &g.x, y = &g.y, longitude = &g.longitude, latitude = &g.latitude;
        firstColumn = 4;
    } else {
        return pick;
    }
    pick.changed = true;
    pick.row = row;
    *x = QString::number(roundHalfAway(at.x()));
    *y = QString::number(roundHalfAway(at.y()));
    pick.columns = {firstColumn, firstColumn + 1};
    if (!autoEdit) {
        return pick;
    }
    // The degrees are worked out from the rounded x and y just stored, not from the raw click, so
    // they belong to the position the record holds.
    const auto lon = interpolate(
        referencesOf(d, &ChartPoint::x, &ChartPoint::longitude, chart.width()), x->toDouble());
    const auto lat = interpolate(
        referencesOf(d, &ChartPoint::y, &ChartPoint::latitude, chart.height()), y->toDouble());
    // Both axes or neither: one without a scale leaves both degrees alone, while x and y are
    // already changed and reported in columns.
    if (!lon || !lat) {
        pick.note = QStringLiteral(
            "経度と緯度は変えていません。計算の基準には、位置と経度・緯度の"
            "異なる港が二つ以上必要です。");
        return pick;
    }
    *longitude = formatNumber(*lon, QStringLiteral("00.00"));
    *latitude = formatNumber(*lat, QStringLiteral("00.00"));
    pick.columns += {firstColumn + 2, firstColumn + 3};
    return pick;
}

}  // namespace navello
