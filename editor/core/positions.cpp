// Latitude and longitude to chart twips: a line on each axis through the points that agree.
#include "editor/core/positions.h"

#include "base/numeric.h"
#include "platform/core/twips.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace navello {

// Least squares for twips = a * degrees + b, worked from the means. The points (133.95, 8543) and
// (134.05, 8798) have means 134.00 and 8670.5, so a = 12.75 / 0.005 = 2550 and b = 8670.5 - 2550 *
// 134 = -333029.5.
std::optional<DegreeScale> fitDegreeScale(const std::vector<std::pair<double, double>>& points) {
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
    // The degrees are all but equal, so no slope can be told and the division below would blow up.
    if (sxx < 1e-12) {
        return std::nullopt;
    }
    const double a = sxy / sxx;
    return DegreeScale{a, my - a * mx};
}

namespace {

// A point with both its chart position and its degrees.
struct Reference {
    double lon, lat, x, y;
    // The key goes into the list of references left out, the label into the messages.
    QString key;
    QString label;
};

// x from longitude, y from latitude.
struct Model {
    DegreeScale east, south;
};

// Chart y grows downwards: north at the top is a falling y scale.
bool upright(const Model& m) {
    // A mirrored or upside-down chart is refused both as a first guess and after each refit.
    return m.east.a > 0 && m.south.a < 0;
}

// The fit through the chosen references, by least squares on each axis.
std::optional<Model> leastSquares(const std::vector<Reference>& refs,
                                  const std::vector<int>& members) {
    // The axes are fitted apart from each other, with no term for a turned or skewed chart.
    std::vector<std::pair<double, double>> east, south;
    for (int i : members) {
        east.emplace_back(refs[i].lon, refs[i].x);
        south.emplace_back(refs[i].lat, refs[i].y);
    }
    const auto across = fitDegreeScale(east);
    const auto down = fitDegreeScale(south);
    // A line that neither rises nor falls gives no scale.
    if (!across || !down || std::abs(across->a) < 1e-9 || std::abs(down->a) < 1e-9) {
        return std::nullopt;
    }
    const Model m{*across, *down};
    return upright(m) ? std::optional<Model>(m) : std::nullopt;
}

// Straight-line distance in twips between the stored position and the fitted one. It ranks groups
// of equal size and is reported, but membership is decided by agrees, axis by axis.
double residual(const Model& m, const Reference& r) {
    return std::hypot(r.x - (m.east.a * r.lon + m.east.b), r.y - (m.south.a * r.lat + m.south.b));
}

// Each axis allows the slack plus the twips that kDegreePrecision covers at this scale, so a chart
// with more twips to the degree tolerates a larger error from rounded degrees.
bool agrees(const Model& m, const Reference& r, double slack) {
    return std::abs(r.x - (m.east.a * r.lon + m.east.b)) <=
               slack + std::abs(m.east.a) * kDegreePrecision &&
           std::abs(r.y - (m.south.a * r.lat + m.south.b)) <=
               slack + std::abs(m.south.a) * kDegreePrecision;
}

// A group of references that agree with the fit through them.
struct Group {
    // Indices into the references, ascending because settle scans them in order. The map key,
    // set_intersection and binary_search all rely on that order.
    std::vector<int> members;
    Model model;
    double largest = 0;
};

// From a first guess, the references that agree, refitted until the group
// stays the same: the fit through a group must keep every member and no other.
std::optional<Group> settle(const std::vector<Reference>& refs, const Model& guess, double slack) {
    Model m = guess;
    std::vector<int> members;
    // The rounds are bounded because a group may keep swapping members without coming to rest;
    // such a guess is given up after the loop.
    for (int round = 0; round < 8; ++round) {
        std::vector<int> next;
        for (int i = 0; i < int(refs.size()); ++i) {
            if (agrees(m, refs[i], slack)) {
                next.push_back(i);
            }
        }
        // In round 0 the model is still the guess from one pair, not a fit through members, and an
        // empty next would equal the empty starting list. From round 1 on, equality means that the
        // fit through these members selects exactly them.
        if (round > 0 && next == members) {
            Group g{members, m, 0};
            for (int i : members) {
                g.largest = std::max(g.largest, residual(m, refs[i]));
            }
            return g;
        }
        members = std::move(next);
        if (members.size() < 2) {
            return std::nullopt;
        }
        const auto refit = leastSquares(refs, members);
        if (!refit) {
            return std::nullopt;
        }
        m = *refit;
    }
    return std::nullopt;
}

// Candidate pairs are drawn from at most this many references, evenly
// spread, so that a route with thousands of points is still fitted at once.
std::vector<int> candidateIndices(int count) {
    // Testing every pair against every reference costs about most * most / 2 * count checks a
    // round, which this holds near six million. Up to 232 references are all candidates; 5000
    // references give sqrt(2500) = 50 candidates and so 1225 pairs.
    const int most = std::max(8, int(std::sqrt(12.5e6 / std::max(count, 1))));
    std::vector<int> out;
    if (count <= most) {
        for (int i = 0; i < count; ++i) {
            out.push_back(i);
        }
        return out;
    }
    for (int k = 0; k < most; ++k) {
        // Widened before multiplying so that the product cannot overflow an int. As count is above
        // most here, the indices rise strictly and stay below count: 1000 references give 111
        // candidates, 0, 9, 18 and so on to 990.
        out.push_back(int(qint64(k) * count / most));
    }
    return out;
}

// Twelve points come out as ten labels and then ほか2地点.
QString listed(const std::vector<Reference>& refs, const std::vector<int>& which) {
    constexpr int kMostNamed = 10;
    QStringList names;
    for (int i : which) {
        if (names.size() == kMostNamed) {
            names.append(QStringLiteral("ほか%1地点").arg(int(which.size()) - kMostNamed));
            break;
        }
        names.append(refs[i].label);
    }
    return names.join(QStringLiteral("、"));
}

// Either group or reason is set. The detail is filled only when the references disagree and stays
// empty when there are too few.
struct Outcome {
    std::optional<Group> group;
    QString reason;  // for each row left unplaced
    QString detail;  // once, naming the references
};

QString tooFew() {
    return QStringLiteral(
        "基準になる地点が足りないため、置けません。位置と経度・緯度のそろった地点が、"
        "経度も緯度も異なって二つ以上要ります。");
}

// The largest group of references that agree with one another. Each pair
// far enough apart on both axes proposes a fit; the fit settles on the
// references that agree with it. Two groups as large as each other and
// sharing fewer than two points are two different charts: neither is taken.
Outcome fitReferences(const std::vector<Reference>& refs) {
    Outcome out;
    const QString disagree =
        QStringLiteral("基準になる地点の位置と緯度・経度が互いに合わないため、置けません。");
    const QString check = QStringLiteral(
        "「新しい航路」で作ったときの位置のまま残っている地点がないか確かめてください。");
    if (refs.size() < 2) {
        out.reason = tooFew();
        return out;
    }
    double minX = refs[0].x, maxX = minX, minY = refs[0].y, maxY = minY;
    double minLon = refs[0].lon, maxLon = minLon, minLat = refs[0].lat, maxLat = minLat;
    for (const Reference& r : refs) {
        minX = std::min(minX, r.x);
        maxX = std::max(maxX, r.x);
        minY = std::min(minY, r.y);
        maxY = std::max(maxY, r.y);
        minLon = std::min(minLon, r.lon);
        maxLon = std::max(maxLon, r.lon);
        minLat = std::min(minLat, r.lat);
        maxLat = std::max(maxLat, r.lat);
    }
    // The slack follows the longer side of the box around all references, but never falls below
    // kLeastSlackTwips.
    const double slack =
        std::max(kLeastSlackTwips, kSlackShare * std::max(maxX - minX, maxY - minY));
    // A pair closer than this proposes a scale that its rounding spoils.
    const double apartLon = std::max(kDegreePrecision, 0.2 * (maxLon - minLon));
    // A fifth of the whole spread is asked for: latitudes from 34.35 to 34.49 need pairs at least
    // 0.028 degrees apart, unless kDegreePrecision is larger.
    const double apartLat = std::max(kDegreePrecision, 0.2 * (maxLat - minLat));

    // Many pairs settle on the same group, so the member list is the key and a repeat is dropped.
    // The ordered map also makes the choice between full ties repeatable.
    std::map<std::vector<int>, Group> groups;
    bool anyPair = false;
    const std::vector<int> candidates = candidateIndices(int(refs.size()));
    for (std::size_t p = 0; p < candidates.size(); ++p) {
        for (std::size_t q = p + 1; q < candidates.size(); ++q) {
            const Reference& r = refs[candidates[p]];
            const Reference& s = refs[candidates[q]];
            if (std::abs(r.lon - s.lon) < apartLon || std::abs(r.lat - s.lat) < apartLat) {
                continue;
            }
            // Set before the upright test, so references that only give mirrored fits are reported
            // as disagreeing, not as too few.
            anyPair = true;
            Model guess;
            // The exact line through the two points on each axis; the distance test above keeps
            // pairs with too small a divisor out.
            guess.east.a = (s.x - r.x) / (s.lon - r.lon);
            guess.east.b = r.x - guess.east.a * r.lon;
            guess.south.a = (s.y - r.y) / (s.lat - r.lat);
            guess.south.b = r.y - guess.south.a * r.lat;
            if (!upright(guess)) {
                continue;
            }
            if (auto g = settle(refs, guess, slack)) {
                groups.try_emplace(g->members, *g);
            }
        }
    }
    if (!anyPair) {
        out.reason = tooFew();
        return out;
    }
    const Group* best = nullptr;
    for (const auto& [members, g] : groups) {
        // More members win, then the smaller largest residual; on a full tie the first in map
        // order stays.
        if (!best || members.size() > best->members.size() ||
            (members.size() == best->members.size() && g.largest < best->largest)) {
            best = &g;
        }
    }
    std::vector<int> all(refs.size());
    for (int i = 0; i < int(refs.size()); ++i) {
        all[i] = i;
    }
    // Two points always lie on their own line, so among three or more references a group of two
    // proves nothing and a third must confirm it. With only two in all, an upright pair is
    // accepted and later marked as unchecked.
    const std::size_t needed = refs.size() == 2 ? 2 : 3;
    if (!best || best->members.size() < needed) {
        out.reason = disagree;
        out.detail = QStringLiteral(
                         "互いに合う地点が三つ以上要ります（基準が二つだけなら、東が右、"
                         "北が上になること）。基準にした地点: %1。%2")
                         .arg(listed(refs, all), check);
        return out;
    }
    // Only rivals as large as the best matter. If the best is {0,1,2}, a group {0,3,4} shares one
    // point and stops the placing, while {0,1,3} shares two and is let pass.
    for (const auto& [members, g] : groups) {
        if (&g == best || members.size() != best->members.size()) {
            continue;
        }
        std::vector<int> shared;
        std::set_intersection(members.begin(), members.end(), best->members.begin(),
                              best->members.end(), std::back_inserter(shared));
        if (shared.size() < 2) {
            out.reason = disagree;
            out.detail = QStringLiteral(
                             "基準にした地点が、互いに合わない二組に分かれます。"
                             "一組目: %1。二組目: %2。%3")
                             .arg(listed(refs, best->members), listed(refs, members), check);
            return out;
        }
    }
    out.group = *best;
    return out;
}

// One point's four texts, by field.
struct PointFields {
    QString* x;
    QString* y;
    const QString* longitude;
    const QString* latitude;
    const QString* key;
    QString label;
};

template <class Point>
PointFields fieldsOf(Point& p, const char* kind) {
    // All three texts go into one arg call, so a percent sign and digit inside a name is not taken
    // for a placeholder.
    return {&p.x,         &p.y,
            &p.longitude, &p.latitude,
            &p.key,       QStringLiteral("%1%2「%3」").arg(p.key, QString::fromUtf8(kind), p.name)};
}

}  // namespace

// Fills x and y of the given rows in place; the references come from all three point tables,
// whichever table is being placed. With no rows given it picks them itself, and a table without
// points returns an empty result.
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
    const auto row = [&](TableKind kind, int n) {
        switch (kind) {
            case TableKind::Ports:
                return fieldsOf(d.port[n], "（港）");
            case TableKind::Locations:
                return fieldsOf(d.location[n], "（地点）");
            default:
                return fieldsOf(d.sightseeingPoint[n], "（景勝地）");
        }
    };
    // Rows are picked when their degrees are numbers but x or y, or both, is not a whole number.
    // The test comes before the filtering below, so a list holding only invalid rows ends up empty
    // and does not turn into a search of the table.
    if (rows.isEmpty()) {
        for (int n = 1; n <= count; ++n) {
            const PointFields f = row(table, n);
            if (!(toWholeNumber(*f.x) && toWholeNumber(*f.y)) && numericValue(*f.longitude) &&
                numericValue(*f.latitude)) {
                rows.append(n);
            }
        }
    }
    // Sorting comes first because unique drops only neighbouring repeats. The range test then
    // guards the table lookups: with two rows in the table, 3, 0, 3, 1 is cut down to 1.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([&](int n) { return n < 1 || n > count; });

    // Every other point with both its position and its degrees is a reference.
    std::vector<Reference> refs;
    const auto note = [&](TableKind kind, int tableCount) {
        for (int n = 1; n <= tableCount; ++n) {
            // A row about to be placed must not vote with its old position. The table is compared
            // too, since the same row number in another table is a different point.
            if (kind == table && rows.contains(n)) {
                continue;
            }
            const PointFields f = row(kind, n);
            const auto x = toWholeNumber(*f.x);
            const auto y = toWholeNumber(*f.y);
            const auto lon = numericValue(*f.longitude);
            const auto lat = numericValue(*f.latitude);
            if (x && y && lon && lat) {
                refs.push_back({*lon, *lat, double(*x), double(*y), *f.key, f.label});
            }
        }
    };
    // This order fixes the reference indices, and with them the order of names in the messages and
    // in leftOut.
    note(TableKind::Ports, d.MAX_PORT);
    note(TableKind::Locations, d.MAX_LOCATE);
    note(TableKind::Sightseeing, d.MAX_SIGHTSEEING);

    const Outcome outcome = fitReferences(refs);
    if (outcome.group) {
        const Group& g = *outcome.group;
        result.referencesUsed = int(g.members.size());
        result.largestResidual = g.largest;
        // Two references fit their own line exactly, so their residual says nothing about whether
        // they are right.
        result.checked = g.members.size() > 2;
        for (int i = 0; i < int(refs.size()); ++i) {
            if (!std::binary_search(g.members.begin(), g.members.end(), i)) {
                result.leftOut.append(refs[i].key);
            }
        }
    } else {
        // Empty when there were too few references; the reason then reaches the caller through
        // notPlaced alone.
        result.fitProblem = outcome.detail;
    }
    for (int n : std::as_const(rows)) {
        const PointFields f = row(table, n);
        const auto lon = numericValue(*f.longitude);
        const auto lat = numericValue(*f.latitude);
        // Can happen only for rows the caller named, as those picked above have numeric degrees.
        // The row keeps its old x and y.
        if (!lon || !lat) {
            result.notPlaced.append(f.label +
                                    QStringLiteral(": 経度と緯度が数値ではないため、置けません。"));
            continue;
        }
        if (!outcome.group) {
            result.notPlaced.append(f.label + QStringLiteral(": ") + outcome.reason);
            continue;
        }
        // With east.a 2550 and east.b -333029.5, longitude 134.01 gives 341725.5 - 333029.5 = 8696
        // for x.
        const Model& m = outcome.group->model;
        *f.x = QString::number(roundHalfAway(m.east.a * *lon + m.east.b));
        *f.y = QString::number(roundHalfAway(m.south.a * *lat + m.south.b));
        result.placed.append(n);
    }
    return result;
}

// Covers the placed rows and the references; the reasons in notPlaced and fitProblem are not part
// of this text.
QString placementReport(const PlacedRows& r) {
    if (r.placed.isEmpty()) {
        return QStringLiteral("緯度・経度から位置を計算できませんでした。何も変えていません。");
    }
    QString text = QStringLiteral("%1行の位置を計算しました。").arg(r.placed.size());
    // Unchecked means the route had exactly two references and both were used, so there is no
    // residual worth stating and none left out to name.
    if (!r.checked) {
        return text + QStringLiteral("基準 %1行（ほかに基準がないため、ずれは確かめていません）。")
                          .arg(r.referencesUsed);
    }
    text += QStringLiteral("基準 %1行、最大のずれ %2ﾄｩｲｯﾌﾟ（%3ﾋﾟｸｾﾙ）。")
                .arg(r.referencesUsed)
                .arg(roundHalfAway(r.largestResidual))
                .arg(r.largestResidual / kTwipsPerPixel, 0, 'f', 1);
    if (!r.leftOut.isEmpty()) {
        constexpr int kMostNamed = 6;
        QStringList keys = r.leftOut.mid(0, kMostNamed);
        // Eight keys left out are shown as six and then ほか2行.
        if (r.leftOut.size() > kMostNamed) {
            keys.append(QStringLiteral("ほか%1行").arg(r.leftOut.size() - kMostNamed));
        }
        text += QStringLiteral("合わない基準を外しました: %1").arg(keys.join(QStringLiteral(", ")));
    }
    return text;
}

}  // namespace navello
