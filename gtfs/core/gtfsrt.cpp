// A protocol buffers writer just big enough for the vehicle positions feed, and its text form.
#include "gtfs/core/gtfsrt.h"

#include "monitor/core/positionsjson.h"
#include "monitor/core/tripid.h"
#include "routedata/linezone.h"
#include "state/messagetable.h"

#include <cmath>
#include <cstring>

namespace navello {
namespace {

// The wire format: varints, length-delimited fields and 32-bit floats.
class Message {
public:
    Message& varint(int field, quint64 value) {
        key(field, 0);
        raw(value);
        return *this;
    }
    Message& text(int field, const QByteArray& value) {
        key(field, 2);
        raw(quint64(value.size()));
        bytes_ += value;
        return *this;
    }
    Message& message(int field, const Message& inner) { return text(field, inner.bytes_); }
    Message& real(int field, float value) {
        key(field, 5);
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            bytes_ += char((bits >> (8 * i)) & 0xff);
        }
        return *this;
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    void key(int field, int type) { raw(quint64(field) << 3 | quint64(type)); }
    void raw(quint64 v) {
        while (v >= 0x80) {
            bytes_ += char((v & 0x7f) | 0x80);
            v >>= 7;
        }
        bytes_ += char(v);
    }
    QByteArray bytes_;
};

// The same message for people, in the text format protoc prints.
class Text {
public:
    void open(const char* name) {
        line(QByteArray(name) + " {");
        ++depth_;
    }
    void close() {
        --depth_;
        line("}");
    }
    void field(const char* name, const QByteArray& value) { line(QByteArray(name) + ": " + value); }
    void quoted(const char* name, const QByteArray& value) {
        QByteArray escaped;
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                escaped += '\\';
            }
            escaped += c;
        }
        field(name, '"' + escaped + '"');
    }
    const QByteArray& bytes() const { return out_; }

private:
    void line(const QByteArray& l) { out_ += QByteArray(2 * depth_, ' ') + l + '\n'; }
    QByteArray out_;
    int depth_ = 0;
};

// The code of the point a route number of the track names; empty when none.
QByteArray pointCode(const RouteData& d, const QString& route) {
    const auto n = routeNumber(route, d.MAX_ROUTE);
    return n ? d.routePoint[*n].pointCode.toUtf8() : QByteArray();
}

}  // namespace

std::optional<FeedVehicle> feedVehicle(const RouteData& d, const MessageTable& m, int i,
                                       const ShipTrack& t, Instant at) {
    const bool onChart = std::isfinite(t.ShipLon) && std::isfinite(t.ShipLat) &&
                         std::abs(t.ShipLon) <= 180 && std::abs(t.ShipLat) <= 90;
    if (!t.skipped.isEmpty() || !t.placed || !onChart) {
        return std::nullopt;
    }
    FeedVehicle v;
    v.id = d.ship[i].code.toUtf8();
    v.label = d.ship[i].name.toUtf8();
    const FollowedVoyage voyage = followedVoyage(d, m, i, t, at);
    if (voyage.entry) {
        v.trip = gtfsTripId(d.ship[i].code, d.schedule[i][voyage.entry].key).toUtf8();
        v.startDate = voyage.day.toString(QStringLiteral("yyyyMMdd")).toUtf8();
    }
    v.latitude = float(t.ShipLat);
    v.longitude = float(t.ShipLon);
    if (const auto bearing = courseBearing(t)) {
        v.bearing = float(*bearing);
    }
    // Lying at a port between the two points of one call; else on the way to the next.
    const QByteArray pastPort = pointCode(d, t.PastPortRoute);
    v.stopped = !v.bearing && !pastPort.isEmpty() && pointCode(d, t.PastRoute) == pastPort;
    v.stop = v.stopped ? pastPort : pointCode(d, t.NextPortRoute);
    return v;
}

FollowedVoyage followedVoyage(const RouteData& d, const MessageTable&, int ship, const ShipTrack& t,
                              Instant at) {
    if (ship < 1 || ship > d.MAX_SHIP || !t.skipped.isEmpty() || !t.placed) {
        return {};
    }
    if (t.voyageEntry < 1 || t.voyageEntry > d.MAX_SCHD.value(ship) || at < t.voyageFirst ||
        at > t.voyageLast) {
        return {};
    }
    return {t.voyageEntry, instantDate(t.voyageBase)};
}

QByteArray vehiclePositionsFeed(const RouteData& d, const QVector<ShipTrack>& tracks, Instant at,
                                bool asText) {
    // The moment the line's clock shows, whatever the computer's zone.
    const qint64 stamp = posixSecondsOf(at, lineTimeZone(d));
    Message feed;
    Text text;
    feed.message(1, Message().text(1, "2.0").varint(2, 0).varint(3, quint64(stamp)));
    text.open("header");
    text.quoted("gtfs_realtime_version", "2.0");
    text.field("incrementality", "FULL_DATASET");
    text.field("timestamp", QByteArray::number(stamp));
    text.close();
    const MessageTable m;
    for (int i = 1; i < tracks.size() && i <= d.MAX_SHIP; ++i) {
        const auto v = feedVehicle(d, m, i, tracks[i], at);
        if (!v) {
            continue;
        }
        Message trip;
        if (!v->trip.isEmpty()) {
            trip.text(1, v->trip).text(3, v->startDate);
        }
        Message position;
        position.real(1, v->latitude).real(2, v->longitude);
        if (v->bearing) {
            position.real(3, *v->bearing);
        }
        Message vehicle;
        vehicle.message(1, trip).message(2, position);
        if (!v->stop.isEmpty()) {
            vehicle.varint(4, v->stopped ? 1 : 2).text(7, v->stop);
        }
        vehicle.varint(5, quint64(stamp)).message(8, Message().text(1, v->id).text(2, v->label));
        feed.message(2, Message().text(1, v->id).message(4, vehicle));

        text.open("entity");
        text.quoted("id", v->id);
        text.open("vehicle");
        text.open("trip");
        if (!v->trip.isEmpty()) {
            text.quoted("trip_id", v->trip);
            text.quoted("start_date", v->startDate);
        }
        text.close();
        text.open("position");
        text.field("latitude", QByteArray::number(v->latitude, 'g', 9));
        text.field("longitude", QByteArray::number(v->longitude, 'g', 9));
        if (v->bearing) {
            text.field("bearing", QByteArray::number(*v->bearing, 'g', 6));
        }
        text.close();
        // In field number order, as protoc prints it.
        if (!v->stop.isEmpty()) {
            text.field("current_status", v->stopped ? "STOPPED_AT" : "IN_TRANSIT_TO");
        }
        text.field("timestamp", QByteArray::number(stamp));
        if (!v->stop.isEmpty()) {
            text.quoted("stop_id", v->stop);
        }
        text.open("vehicle");
        text.quoted("id", v->id);
        text.quoted("label", v->label);
        text.close();
        text.close();
        text.close();
    }
    return asText ? text.bytes() : feed.bytes();
}

}  // namespace navello
