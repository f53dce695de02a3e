// The ships' computed positions as JSON: what navroute positions prints and the server serves.
#include "monitor/core/positionsjson.h"

#include "routedata/linezone.h"

#include <QJsonArray>

#include <cmath>

namespace navello {

QJsonValue instantJson(Instant t, const QTimeZone& zone) {
    // Instant 0 means unset. It becomes null, so that a reader does not take it for a real date.
    return t == 0 ? QJsonValue() : QJsonValue(isoDateTimeText(t, zone));
}

QJsonValue optionalTextJson(const std::optional<QString>& text) {
    // A default QJsonValue is null, so the key stays in the object and missing text differs from
    // empty text.
    return text ? QJsonValue(*text) : QJsonValue();
}

double sixDecimals(double value) {
    // Scaling, rounding and scaling back: 35.12345678 becomes 35123456.78, then 35123457, then
    // 35.123457.
    return std::round(value * 1e6) / 1e6;
}

namespace {

QJsonValue coordinate(double value, bool known) {
    return known ? QJsonValue(sixDecimals(value)) : QJsonValue();
}

}  // namespace

// One ship's results as the board would show them.
QJsonObject trackJson(int ship, const RouteData& d, const ShipTrack& t) {
    // A ship with no position has none, not one at 0°E 0°N.
    const bool placed = t.skipped.isEmpty() && t.placed;
    // The bearing is asked only for a placed ship, so a course left in an unplaced track does not
    // show.
    const std::optional<double> bearing = placed ? courseBearing(t) : std::nullopt;
    const QTimeZone zone = lineTimeZone(d);
    // These keys are present for every ship, with null where a value is missing, so a reader can
    // rely on them. Only "skipped" and "reason" below come and go.
    QJsonObject o{{QStringLiteral("ship"), ship},
                  {QStringLiteral("name"), d.ship[ship].name},
                  {QStringLiteral("SchedId"), t.SchedId},
                  {QStringLiteral("ExactSchtype"), t.ExactSchtype},
                  {QStringLiteral("BaseDayTime"), instantJson(t.BaseDayTime, zone)},
                  {QStringLiteral("PastRoute"), t.PastRoute},
                  {QStringLiteral("PastRcode"), t.PastRcode},
                  {QStringLiteral("PastRlorpm"), t.PastRlorpm},
                  {QStringLiteral("PastLpDtl"), t.PastLpDtl},
                  {QStringLiteral("Pastdaytime"), instantJson(t.Pastdaytime, zone)},
                  {QStringLiteral("NextRoute"), t.NextRoute},
                  {QStringLiteral("NextRcode"), t.NextRcode},
                  {QStringLiteral("NextRlorpm"), t.NextRlorpm},
                  {QStringLiteral("NextLpDtl"), t.NextLpDtl},
                  {QStringLiteral("Nextdaytime"), instantJson(t.Nextdaytime, zone)},
                  {QStringLiteral("PastPortRoute"), t.PastPortRoute},
                  {QStringLiteral("PastPortdaytime"), instantJson(t.PastPortdaytime, zone)},
                  {QStringLiteral("NextPortRoute"), t.NextPortRoute},
                  {QStringLiteral("NextPortdaytime"), instantJson(t.NextPortdaytime, zone)},
                  {QStringLiteral("RouteChkST"), t.RouteChkST},
                  {QStringLiteral("RouteChkEND"), t.RouteChkEND},
                  {QStringLiteral("TRY2_Need"), t.TRY2_Need},
                  {QStringLiteral("TRY2_Which"), t.TRY2_Which},
                  {QStringLiteral("Pastlocname"), t.Pastlocname},
                  {QStringLiteral("NextLocname"), t.NextLocname},
                  {QStringLiteral("PastPortName"), t.PastPortName},
                  {QStringLiteral("NextPortName"), t.NextPortName},
                  {QStringLiteral("ShipX"), coordinate(t.ShipX, placed)},
                  {QStringLiteral("ShipY"), coordinate(t.ShipY, placed)},
                  {QStringLiteral("ShipLat"), coordinate(t.ShipLat, placed)},
                  {QStringLiteral("ShipLon"), coordinate(t.ShipLon, placed)},
                  {QStringLiteral("bearing"), bearing ? QJsonValue(*bearing) : QJsonValue()},
                  {QStringLiteral("position"), placed ? QJsonValue(t.positionText) : QJsonValue()},
                  {QStringLiteral("course"), optionalTextJson(t.courseText)},
                  {QStringLiteral("ports"), optionalTextJson(t.portsText)}};
    if (!t.skipped.isEmpty()) {
        o.insert(QStringLiteral("skipped"), t.skipped);
    }
    // A skipped ship carries its text under both keys. A ship that was not skipped but has no
    // position gets the general reason and no "skipped" key.
    if (!placed) {
        o.insert(QStringLiteral("reason"),
                 t.skipped.isEmpty() ? QStringLiteral("no position at this instant") : t.skipped);
    }
    return o;
}

std::optional<double> courseBearing(const ShipTrack& t) {
    // Without movement there is no direction, yet atan2 would still return a number that reads
    // like a real heading.
    if (t.CourseDX == 0 && t.CourseDY == 0) {
        return std::nullopt;
    }
    // The arguments are swapped against the usual order, and y is negated because it grows south,
    // so 0 is north and angles run clockwise. DX 3 and DY 3 give atan2(3, -3), which is 135
    // degrees, southeast.
    double degrees = std::atan2(t.CourseDX, -t.CourseDY) * 180.0 / M_PI;
    // Western courses come out negative: due west is -90 and becomes 270.
    if (degrees < 0) {
        degrees += 360;
    }
    return std::round(degrees * 10) / 10;
}

QJsonArray positionsJson(const RouteData& d, const QVector<ShipTrack>& tracks) {
    QJsonArray ships;
    // Slot 0 is unused, so the array's first element is ship 1. Both limits are needed because the
    // list of tracks can be shorter than the ship table, or empty.
    for (int i = 1; i < tracks.size() && i <= d.MAX_SHIP; ++i) {
        ships.append(trackJson(i, d, tracks[i]));
    }
    return ships;
}

}  // namespace navello
