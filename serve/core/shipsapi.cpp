// The ships' public form: the pass's results under names a web developer can use.
#include "serve/core/shipsapi.h"

#include "gtfs/core/gtfsrt.h"
#include "monitor/core/positionsjson.h"
#include "routedata/linezone.h"

#include <QJsonArray>

#include <cmath>

namespace navello {
namespace {

// A chart place in pixels (15 twips each) to the hundredth: what the page can draw.
double chartPixels(double twips) {
    // Scaling by 100 before rounding keeps two decimals: 1000 twips are 66.666... pixels, which
    // becomes 6667 and then 66.67.
    return std::round(twips / 15 * 100) / 100;
}

// Both keys are present even when a name is empty; the empty text is sent as it is.
QJsonObject names(const QString& japanese, const QString& english) {
    return {{QStringLiteral("ja"), japanese}, {QStringLiteral("en"), english}};
}

// A port the track names by its route number, with its time under `when`; null when none.
QJsonValue port(const RouteData& d, const QString& route, const QString& name,
                const QString& englishName, const char* when, Instant time, const QTimeZone& zone) {
    // The number found is used directly as an index into d.routePoint, so MAX_ROUTE is passed
    // along as its bound. Text that yields no number makes the whole port null, name and time
    // included.
    const auto n = routeNumber(route, d.MAX_ROUTE);
    if (!n) {
        return QJsonValue();
    }
    // The caller picks the time's key: "departure" for the port left behind, "arrival" for the one
    // ahead.
    return QJsonObject{{QStringLiteral("code"), d.routePoint[*n].pointCode},
                       {QStringLiteral("name"), names(name, englishName)},
                       {QLatin1String(when), instantJson(time, zone)}};
}

QJsonObject shipJson(const RouteData& d, const MessageTable& m, int i, const ShipTrack& t,
                     Instant at, const QTimeZone& zone) {
    // Both conditions count: a ship with a reason for being skipped is treated as having no
    // position even if its placed flag is set.
    const bool placed = t.skipped.isEmpty() && t.placed;
    // The feed's view of the ship: where on the earth, whether it lies at a port, its trip.
    const std::optional<FeedVehicle> vehicle = feedVehicle(d, m, i, t, at);
    const std::optional<double> bearing = placed ? courseBearing(t) : std::nullopt;
    // The missing position is tested first, so it wins over whatever the feed says. A placed ship
    // that the feed has no vehicle for counts as under way.
    const QString state = !placed                       ? QStringLiteral("noPosition")
                          : vehicle && vehicle->stopped ? QStringLiteral("atPort")
                                                        : QStringLiteral("underWay");
    // Starts as null and stays so when there is no vehicle or the vehicle names no trip.
    QJsonValue trip;
    if (vehicle && !vehicle->trip.isEmpty()) {
        // The feed writes the date as 20240305, the public form as 2024-03-05. A start date that
        // does not parse comes out as empty text.
        const QDate start =
            QDate::fromString(QString::fromLatin1(vehicle->startDate), QStringLiteral("yyyyMMdd"));
        trip = QJsonObject{{QStringLiteral("id"), QString::fromUtf8(vehicle->trip)},
                           {QStringLiteral("startDate"), start.toString(Qt::ISODate)}};
    }
    // Every key is written for every ship, with null where a value is lacking, so readers can rely
    // on the keys. Latitude and longitude depend on the feed's vehicle, while the chart place and
    // the board's position depend on placed, so one pair may be null without the other.
    return {
        {QStringLiteral("code"), d.ship[i].code},
        {QStringLiteral("name"), names(d.ship[i].name, d.ship[i].englishName)},
        {QStringLiteral("state"), state},
        {QStringLiteral("latitude"), vehicle ? QJsonValue(sixDecimals(t.ShipLat)) : QJsonValue()},
        {QStringLiteral("longitude"), vehicle ? QJsonValue(sixDecimals(t.ShipLon)) : QJsonValue()},
        {QStringLiteral("bearing"), bearing ? QJsonValue(*bearing) : QJsonValue()},
        {QStringLiteral("chart"),
         placed ? QJsonValue(QJsonObject{{QStringLiteral("x"), chartPixels(t.ShipX)},
                                         {QStringLiteral("y"), chartPixels(t.ShipY)}})
                : QJsonValue()},
        {QStringLiteral("previousPort"), port(d, t.PastPortRoute, t.PastPortName, t.PastPortEnglish,
                                              "departure", t.PastPortdaytime, zone)},
        {QStringLiteral("nextPort"), port(d, t.NextPortRoute, t.NextPortName, t.NextPortEnglish,
                                          "arrival", t.NextPortdaytime, zone)},
        {QStringLiteral("trip"), trip},
        {QStringLiteral("board"),
         QJsonObject{
             {QStringLiteral("position"), placed ? QJsonValue(t.positionText) : QJsonValue()},
             {QStringLiteral("course"), optionalTextJson(t.courseText)},
             {QStringLiteral("ports"), optionalTextJson(t.portsText)}}},
    };
}

}  // namespace

QJsonValue shipOperationsJson(const ShipOps& o) {
    // Null tells a reader that nothing applies, without having to check each field for its resting
    // value.
    if (!o.any()) {
        return QJsonValue();
    }
    QJsonArray notices;
    for (const OpsRecord* n : o.notices) {
        notices.append(names(n->text, n->textEn));
    }
    // Reason and cause come from the cancel record and do not look at the cancelled flag, so they
    // are also given when that flag is false but a cancel record is set.
    return QJsonObject{
        {QStringLiteral("cancelled"), o.cancelled},
        {QStringLiteral("cancelledFrom"),
         o.cancelledAt.isEmpty() ? QJsonValue() : QJsonValue(o.cancelledAt)},
        {QStringLiteral("delayMinutes"), o.delayMinutes},
        {QStringLiteral("reason"),
         o.cancel ? QJsonValue(names(o.cancel->text, o.cancel->textEn)) : QJsonValue()},
        {QStringLiteral("cause"),
         o.cancel ? QJsonValue(opsCauseName(o.cancel->cause)) : QJsonValue()},
        {QStringLiteral("notices"), notices},
    };
}

QJsonObject publicShipsJson(const RouteData& d, const MessageTable& m,
                            const QVector<ShipTrack>& tracks, Instant at) {
    // Worked out once here and shared, so the ships' times and the "at" of the answer are all in
    // the same zone.
    const QTimeZone zone = lineTimeZone(d);
    QJsonArray ships;
    // Tracks are numbered like the ships, from 1, and element 0 is skipped. The shorter table ends
    // the loop: 4 tracks with a MAX_SHIP of 5 give ships 1 to 3, and no tracks give an empty
    // array.
    for (int i = 1; i < tracks.size() && i <= d.MAX_SHIP; ++i) {
        ships.append(shipJson(d, m, i, tracks[i], at, zone));
    }
    return {{QStringLiteral("at"), isoDateTimeText(at, zone)}, {QStringLiteral("ships"), ships}};
}

}  // namespace navello
