// Latitude and longitude to chart twips: a straight-line fit on each axis over the known points.
#include "editor/core/positions.h"

#include "base/numeric.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace navello {
namespace {

// Twips = a × degrees + b, fitted over the known points.
struct Line {
    double a = 0, b = 0;
};

std::optional<Line> fit(const std::vector<std::pair<double, double>>& points) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    double sx = 0, sy = 0;
    for (const auto& [degrees, twips] : points) {
        sx += degrees;
        sy += twips;
    }
    const double n = double(points.size());
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0;
    for (const auto& [degrees, twips] : points) {
        sxx += (degrees - mx) * (degrees - mx);
        sxy += (degrees - mx) * (twips - my);
    }
    // Points all on one meridian (or parallel) give no scale.
    if (sxx < 1e-12) {
        return std::nullopt;
    }
    const double a = sxy / sxx;
    if (std::abs(a) < 1e-9) {
        return std::nullopt;
    }
    return Line{a, my - a * mx};
}

// One point's four texts, by field.
struct PointFields {
    QString* x;
    QString* y;
    const QString* longitude;
    const QString* latitude;
    QString label;
};

template <class Point>
PointFields fieldsOf(Point& p, const char* kind) {
    return {&p.x, &p.y, &p.longitude, &p.latitude,
            QStringLiteral("%1%2「%3」").arg(p.key, QString::fromUtf8(kind), p.name)};
}

}  // namespace

PlacedRows placeFromDegrees(RouteData& d, TableKind table, QVector<int> rows) {
    PlacedRows result;
    int count = 0;
    switch (table) {
        case TableKind::Ports:
            count = d.MAX_PORT;
            break;
        case TableKind::Locations:
            count = d.MAX_LOCATE;
            break;
        case TableKind::Sightseeing:
            count = d.MAX_SIGHTSEEING;
            break;
        default:
            return result;
    }
    const auto row = [&](int n) {
        switch (table) {
            case TableKind::Ports:
                return fieldsOf(d.port[n], "（港）");
            case TableKind::Locations:
                return fieldsOf(d.location[n], "（地点）");
            default:
                return fieldsOf(d.sightseeingPoint[n], "（景勝地）");
        }
    };
    if (rows.isEmpty()) {
        const auto unplaced = [](const auto& p) {
            return !(toWholeNumber(p.x) && toWholeNumber(p.y)) && numericValue(p.longitude) &&
                   numericValue(p.latitude);
        };
        const RouteData& now = d;
        for (int n = 1; n <= count; ++n) {
            if (table == TableKind::Ports       ? unplaced(now.port[n])
                : table == TableKind::Locations ? unplaced(now.location[n])
                                                : unplaced(now.sightseeingPoint[n])) {
                rows.append(n);
            }
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([&](int n) { return n < 1 || n > count; });

    // Every other point with both its position and its degrees is a reference.
    std::vector<std::pair<double, double>> east, south;
    const auto note = [&](const auto& p, bool excluded) {
        const auto x = toWholeNumber(p.x);
        const auto y = toWholeNumber(p.y);
        const auto lon = numericValue(p.longitude);
        const auto lat = numericValue(p.latitude);
        if (!excluded && x && y && lon && lat) {
            east.emplace_back(*lon, double(*x));
            south.emplace_back(*lat, double(*y));
        }
    };
    const RouteData& known = d;
    for (int n = 1; n <= known.MAX_PORT; ++n) {
        note(known.port[n], table == TableKind::Ports && rows.contains(n));
    }
    for (int n = 1; n <= known.MAX_LOCATE; ++n) {
        note(known.location[n], table == TableKind::Locations && rows.contains(n));
    }
    for (int n = 1; n <= known.MAX_SIGHTSEEING; ++n) {
        note(known.sightseeingPoint[n], table == TableKind::Sightseeing && rows.contains(n));
    }
    const auto across = fit(east);
    const auto down = fit(south);
    for (int n : std::as_const(rows)) {
        const PointFields f = row(n);
        const auto lon = numericValue(*f.longitude);
        const auto lat = numericValue(*f.latitude);
        if (!lon || !lat) {
            result.notPlaced.append(f.label +
                                    QStringLiteral(": 経度と緯度が数値ではないため、置けません。"));
            continue;
        }
        if (!across || !down) {
            result.notPlaced.append(
                f.label + QStringLiteral(": 基準になる地点が足りないため、置けません。位置と経度・"
                                         "緯度のそろった地点が、経度も緯度も異なって二つ以上"
                                         "要ります。"));
            continue;
        }
        *f.x = QString::number(roundHalfAway(across->a * *lon + across->b));
        *f.y = QString::number(roundHalfAway(down->a * *lat + down->b));
        result.placed.append(n);
    }
    return result;
}

}  // namespace navello
