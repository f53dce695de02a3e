// GeoJSON of a route: the chart's points and seaways and the ships of one instant.
#include "monitor/core/geojson.h"

#include "base/numeric.h"
#include "monitor/core/positionsjson.h"
#include "routedata/linezone.h"

#include <QJsonArray>

#include <cmath>
#include <optional>

namespace navello {
namespace {

// Builds a GeoJSON collection from a route's points, its seaways as two-point lines, and its ships
// at one instant. Each call makes its own collection, adds the route part, the ship part or both,
// and then takes the finished object; the time zone and the instant's text are fixed when the
// collection is made. A record without a usable position is not dropped: it goes into the features
// with a null geometry and, with the reason, into a separate skipped list.
std::optional<QJsonArray> position(const QString& longitude, const QString& latitude) {
    const auto lon = numericValue(longitude);
    const auto lat = numericValue(latitude);
    // The limits themselves pass: longitude 180 and latitude -90 are accepted, latitude 90.5 is
    // not.
    if (!lon || !lat || std::abs(*lon) > 180 || std::abs(*lat) > 90) {
        return std::nullopt;
    }
    // GeoJSON puts longitude before latitude; swapping them would move every point.
    return QJsonArray{sixDecimals(*lon), sixDecimals(*lat)};
}

// The geometry must be an object here, so a feature with a null geometry has to be put together
// separately, as skip() does.
QJsonObject feature(const QJsonObject& geometry, const QJsonObject& properties) {
    return {{QStringLiteral("type"), QStringLiteral("Feature")},
            {QStringLiteral("geometry"), geometry},
            {QStringLiteral("properties"), properties}};
}

QJsonObject point(const QJsonArray& at) {
    return {{QStringLiteral("type"), QStringLiteral("Point")}, {QStringLiteral("coordinates"), at}};
}

}  // namespace

namespace {

// The features and the skipped records of a collection, built part by part.
class Collection {
public:
    // The instant is turned into text once, so the collection, its ships and its skipped records
    // all carry the same "at".
    Collection(const RouteData& d, Instant at)
        : zone_(lineTimeZone(d)), instant_(isoDateTimeText(at, zone_)) {}

    // What has no position is also a feature without geometry, so that tools
    // that keep only features (ogr2ogr to GeoPackage or KML) keep it and why.
    void skip(const QString& kind, const QString& key, const QString& reason) {
        // One properties object serves both lists, so the reason in the features cannot differ
        // from the one in the skipped list.
        const QJsonObject properties{{QStringLiteral("kind"), kind},
                                     {QStringLiteral("key"), key},
                                     {QStringLiteral("reason"), reason},
                                     {QStringLiteral("at"), instant_}};
        skipped_.append(properties);
        // A default QJsonValue is null, which GeoJSON allows as the geometry of a feature without
        // a location.
        features_.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                                     {QStringLiteral("geometry"), QJsonValue()},
                                     {QStringLiteral("properties"), properties}});
    }

    // Each record read gives exactly one feature, placed or skipped, in table order: ports,
    // locations, seaways, then sightseeing points. The tables must reach the index given by their
    // counts.
    void addRoute(const RouteData& d) {
        const QString noPosition = QStringLiteral("no longitude and latitude");
        auto chartPoint = [&](const QString& kind, const ChartPoint& p) {
            if (const auto at = position(p.longitude, p.latitude)) {
                features_.append(
                    feature(point(*at), {{QStringLiteral("kind"), kind},
                                         {QStringLiteral("key"), p.key},
                                         {QStringLiteral("code"), p.code},
                                         {QStringLiteral("name"), p.name},
                                         {QStringLiteral("englishName"), p.englishName}}));
            } else {
                skip(kind, p.key, noPosition);
            }
        };
        for (int i = 1; i <= d.MAX_PORT; ++i) {
            chartPoint(QStringLiteral("port"), d.port[i]);
        }
        for (int i = 1; i <= d.MAX_LOCATE; ++i) {
            chartPoint(QStringLiteral("location"), d.location[i]);
        }
        for (int i = 1; i <= d.MAX_SEAWAY; ++i) {
            const Seaway& w = d.seaway[i];
            // The ends are found by code, but their longitude and latitude are used, not the
            // chart's x and y. A point skipped for lack of a position therefore also causes the
            // seaways that end at it to be skipped.
            const ChartPoint* from = findChartPoint(d, w.fromCode);
            const ChartPoint* to = findChartPoint(d, w.toCode);
            const auto a = from ? position(from->longitude, from->latitude) : std::nullopt;
            const auto b = to ? position(to->longitude, to->latitude) : std::nullopt;
            if (!a || !b) {
                // An unknown end is reported first: if one end names no point and the other has no
                // position, the reason is the missing point.
                skip(QStringLiteral("seaway"), w.key,
                     !from || !to ? QStringLiteral("an end that names no point") : noPosition);
                continue;
            }
            // The number is passed on without the 0 to 5 check used for drawing, so a style of 7
            // appears as 7 here but is left unset on the chart. Text that gives no whole number
            // becomes null.
            const auto style = toWholeNumber(w.lineStyle);
            features_.append(feature(
                {{QStringLiteral("type"), QStringLiteral("LineString")},
                 {QStringLiteral("coordinates"), QJsonArray{*a, *b}}},
                {{QStringLiteral("kind"), QStringLiteral("seaway")},
                 {QStringLiteral("key"), w.key},
                 {QStringLiteral("code"), w.code},
                 {QStringLiteral("from"), w.fromCode},
                 {QStringLiteral("to"), w.toCode},
                 {QStringLiteral("lineStyle"), style ? QJsonValue(double(*style)) : QJsonValue()},
                 {QStringLiteral("colour"), d.SeawayColor}}));
        }
        for (int i = 1; i <= d.MAX_SIGHTSEEING; ++i) {
            const SightseeingPoint& g = d.sightseeingPoint[i];
            if (const auto at = position(g.longitude, g.latitude)) {
                features_.append(
                    feature(point(*at), {{QStringLiteral("kind"), QStringLiteral("sightseeing")},
                                         {QStringLiteral("key"), g.key},
                                         {QStringLiteral("code"), g.code},
                                         {QStringLiteral("name"), g.name},
                                         {QStringLiteral("englishName"), g.englishName}}));
            } else {
                skip(QStringLiteral("sightseeing"), g.key, noPosition);
            }
        }
    }

    void addShips(const RouteData& d, const QVector<ShipTrack>& tracks) {
        // Track i belongs to ship i, and index 0 is not read. The loop ends with the shorter of
        // the two: three entries in tracks cover ships 1 and 2, and a ship beyond them gets
        // neither a feature nor a skipped record.
        for (int i = 1; i < tracks.size() && i <= d.MAX_SHIP; ++i) {
            const ShipTrack& t = tracks[i];
            const Ship& s = d.ship[i];
            // JSON has no NaN or infinity, so such a value must be caught before it reaches the
            // coordinates.
            const bool onChart = std::isfinite(t.ShipLon) && std::isfinite(t.ShipLat) &&
                                 std::abs(t.ShipLon) <= 180 && std::abs(t.ShipLat) <= 90;
            if (!t.skipped.isEmpty() || !t.placed || !onChart) {
                // A reason already given by the track is kept because it says more; the general
                // text stands in for a ship that is simply not placed or is out of range.
                skip(QStringLiteral("ship"), s.key,
                     !t.skipped.isEmpty() ? t.skipped
                                          : QStringLiteral("no position at this instant"));
                continue;
            }
            // Both port times are given the same zone as the "at" text, so that the times within a
            // feature can be compared directly.
            features_.append(feature(
                point(QJsonArray{sixDecimals(t.ShipLon), sixDecimals(t.ShipLat)}),
                {{QStringLiteral("kind"), QStringLiteral("ship")},
                 {QStringLiteral("at"), instant_},
                 {QStringLiteral("ship"), i},
                 {QStringLiteral("key"), s.key},
                 {QStringLiteral("code"), s.code},
                 {QStringLiteral("name"), s.name},
                 {QStringLiteral("englishName"), s.englishName},
                 {QStringLiteral("course"), optionalTextJson(t.courseText)},
                 {QStringLiteral("status"), t.positionText},
                 {QStringLiteral("previousPort"), t.PastPortName},
                 {QStringLiteral("previousPortTime"), instantJson(t.PastPortdaytime, zone_)},
                 {QStringLiteral("nextPort"), t.NextPortName},
                 {QStringLiteral("nextPortTime"), instantJson(t.NextPortdaytime, zone_)}}));
        }
    }

    // "at" and "skipped" are additions to the standard members of a FeatureCollection; GeoJSON
    // permits these, and readers that do not know them can ignore them.
    QJsonObject take() const {
        return {{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                {QStringLiteral("at"), instant_},
                {QStringLiteral("features"), features_},
                {QStringLiteral("skipped"), skipped_}};
    }

private:
    // Must stay declared before instant_: members are initialised in declaration order, and the
    // instant's text is built with this zone.
    QTimeZone zone_;
    QString instant_;
    QJsonArray features_;
    QJsonArray skipped_;
};

}  // namespace

// The route goes in first, so the ships follow all points and seaways in the features.
QJsonObject routeGeoJson(const RouteData& d, const QVector<ShipTrack>& tracks, Instant at) {
    Collection c(d, at);
    c.addRoute(d);
    c.addShips(d, tracks);
    return c.take();
}

// The instant is still needed without ships, since the collection and its skipped records carry
// it.
QJsonObject routeOnlyGeoJson(const RouteData& d, Instant at) {
    Collection c(d, at);
    c.addRoute(d);
    return c.take();
}

// The route supplies only the zone and the ships' own records here; its points and seaways are
// neither listed nor reported as skipped.
QJsonObject shipsGeoJson(const RouteData& d, const QVector<ShipTrack>& tracks, Instant at) {
    Collection c(d, at);
    c.addShips(d, tracks);
    return c.take();
}

}  // namespace navello
