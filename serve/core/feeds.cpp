// The resource table of the monitor's server and the bodies of one instant.
#include "serve/core/feeds.h"

#include "monitor/core/geojson.h"
#include "monitor/core/positionsjson.h"
#include "routedata/linezone.h"
#include "serve/core/gtfsrt.h"
#include "serve/core/kiosk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace navello {

namespace {

struct Resource {
    const char* path;
    const char* type;
    const char* cacheControl;
    bool live;  // changes with the monitor's time (else with the route only)
};

// The whole table: nothing outside it is answered.
const Resource kResources[] = {
    {"/", "text/html; charset=utf-8", "no-cache", false},
    {"/app.js", "text/javascript; charset=utf-8", "no-cache", false},
    {"/app.css", "text/css; charset=utf-8", "no-cache", false},
    {"/chart.png", "image/png", "no-cache", false},
    {"/chart.json", "application/json", "no-cache", false},
    {"/positions.json", "application/json", "no-cache", true},
    {"/route.geojson", "application/geo+json", "no-cache", false},
    {"/ships.geojson", "application/geo+json", "no-cache", true},
    {"/gtfs-rt/vehicle-positions", "application/x-protobuf", "no-cache", true},
    {"/healthz", "text/plain; charset=utf-8", "no-store", true},
};

const Resource* findResource(const QByteArray& path) {
    for (const Resource& r : kResources) {
        if (path == r.path) {
            return &r;
        }
    }
    return nullptr;
}

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

http::Response plain(int status, const QByteArray& text) {
    http::Response r;
    r.status = status;
    r.headers = {{"Content-Type", "text/plain; charset=utf-8"},
                 {"Cache-Control", "no-store"},
                 {"X-Content-Type-Options", "nosniff"}};
    r.body = text + '\n';
    return r;
}

}  // namespace

LiveFeeds::LiveFeeds() = default;
LiveFeeds::~LiveFeeds() = default;

void LiveFeeds::setRoute(RouteData route) {
    pass_.reset();
    route_ = std::move(route);
    pass_ = std::make_unique<TrackPass>(route_, messages_);
    tracks_.clear();
    ++revision_;
    bodies_.clear();
}

void LiveFeeds::setChart(QByteArray png, const QSize& pixels, bool routesOwn) {
    chartPng_ = std::move(png);
    chartSize_ = pixels;
    chartFound_ = routesOwn;
    ++revision_;
    bodies_.clear();
}

void LiveFeeds::advance(Instant at, qint64 utcNow) {
    if (at != at_ || bodies_.isEmpty()) {
        bodies_.clear();
    }
    at_ = at;
    utc_ = utcNow;
    if (pass_) {
        pass_->run(at, tracks_);
        for (int i = 1; i < tracks_.size(); ++i) {
            describeTrack(tracks_[i], messages_, at);
        }
    }
}

QByteArray LiveFeeds::positionsBody() const {
    return body("/positions.json");
}

QByteArray LiveFeeds::body(const QByteArray& path) const {
    auto it = bodies_.constFind(path);
    if (it != bodies_.constEnd()) {
        return *it;
    }
    QByteArray made;
    if (path == "/positions.json") {
        made = json({{QStringLiteral("at"), isoDateTimeText(at_, lineTimeZone(route_))},
                     {QStringLiteral("ships"), positionsJson(route_, tracks_)}});
    } else if (path == "/route.geojson") {
        made = json(routeOnlyGeoJson(route_, at_));
    } else if (path == "/ships.geojson") {
        made = json(shipsGeoJson(route_, tracks_, at_));
    } else if (path == "/gtfs-rt/vehicle-positions") {
        made = vehiclePositionsFeed(route_, tracks_, at_);
    } else if (path == "/gtfs-rt/vehicle-positions?format=text") {
        made = vehiclePositionsFeed(route_, tracks_, at_, true);
    } else if (path == "/healthz") {
        made = "ok " + isoDateTimeText(at_, lineTimeZone(route_)).toUtf8() + '\n';
    } else if (path == "/") {
        made = kioskPage();
    } else if (path == "/app.js") {
        made = kioskScript();
    } else if (path == "/app.css") {
        made = kioskStyle();
    } else if (path == "/chart.png") {
        made = chartPng_;
    } else if (path == "/chart.json") {
        made = chartDescription(route_, chartSize_, chartFound_ ? QString() : chartNotice());
    }
    bodies_.insert(path, made);
    return made;
}

QString LiveFeeds::chartNotice() const {
    // The desktop program's words, but for the choice of its box, which the page has not.
    QStringList paragraphs = messages_[msg::kChartPathWrong].split(QStringLiteral("\r\r"));
    paragraphs.removeIf([](const QString& p) { return p.contains(QStringLiteral("「OK」")); });
    QString text = paragraphs.join(QStringLiteral("\r\r")) + route_.MAPPATH;
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

http::Response LiveFeeds::answer(const http::Request& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        http::Response r = plain(405, "only GET and HEAD");
        r.headers.append(qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD")));
        return r;
    }
    const Resource* resource = findResource(request.path);
    if (!resource) {
        return plain(404, "not found");
    }
    // The feed's text form for people, a resource of its own.
    const bool asText =
        request.path == "/gtfs-rt/vehicle-positions" && request.query == "format=text";
    const QByteArray key = asText ? request.path + "?format=text" : request.path;
    // Compressed for who takes it (not the picture, already compressed): a
    // representation of its own, with a tag of its own.
    const bool compressed = QByteArray(resource->type) != "image/png" && http::acceptsGzip(request);
    http::Response r;
    // Strong per second of monitor time (and per route read): the bytes are
    // the same for every request within it.
    const QByteArray tag = '"' + QByteArray(resource->path + 1).replace('/', '-') +
                           (asText ? "-text" : "") + (compressed ? "-gzip" : "") + '-' +
                           QByteArray::number(revision_) + '-' +
                           QByteArray::number(resource->live ? at_ : 0) + '"';
    r.headers = {{"Content-Type", asText ? "text/plain; charset=utf-8" : resource->type},
                 {"Cache-Control", resource->cacheControl},
                 {"ETag", tag},
                 {"Last-Modified", http::httpDate(utc_)},
                 {"X-Content-Type-Options", "nosniff"}};
    if (QByteArray(resource->type).startsWith("text/html")) {
        r.headers.append(qMakePair(
            QByteArray("Content-Security-Policy"),
            QByteArray("default-src 'self'; img-src 'self' data:; frame-ancestors 'self'")));
    }
    if (compressed) {
        r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    }
    if (QByteArray(resource->type) != "image/png") {
        r.headers.append(qMakePair(QByteArray("Vary"), QByteArray("Accept-Encoding")));
    }
    const QByteArray match = request.header("if-none-match");
    if (!match.isEmpty() && (match == tag || match == "*")) {
        r.status = 304;
        return r;
    }
    if (!compressed) {
        r.body = body(key);
        return r;
    }
    const QByteArray gzKey = key + "#gzip";
    auto it = bodies_.constFind(gzKey);
    if (it == bodies_.constEnd()) {
        it = bodies_.insert(gzKey, http::gzip(body(key)));
    }
    r.body = *it;
    return r;
}

}  // namespace navello
