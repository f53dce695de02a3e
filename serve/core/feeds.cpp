// The resource table of the monitor's server and the bodies of one instant.
#include "serve/core/feeds.h"

#include "gtfs/core/gtfsrt.h"
#include "monitor/core/geojson.h"
#include "monitor/core/positionsjson.h"
#include "routedata/linezone.h"
#include "serve/core/kiosk.h"
#include "serve/core/opsfeeds.h"
#include "serve/core/shipsapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace navello {

namespace {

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
    applier_.reset();
    pass_.reset();
    route_ = std::move(route);
    pass_ = std::make_unique<TrackPass>(route_, messages_);
    applier_ = std::make_unique<OperationsApplier>(route_, messages_);
    applier_->setRecords(records_);
    routeIds_ = std::make_unique<GtfsRouteIds>(route_);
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

void LiveFeeds::setJournal(const QString& path) {
    journalPath_ = path;
    journalMark_ = JournalMark{-2, 0, 0};  // unlike any file's: read at the next advance
}

// The journal read again when its mark changed; one that is refused leaves the records
// read before, and the note says why.
bool LiveFeeds::followJournal() {
    if (journalPath_.isEmpty()) {
        return false;
    }
    const JournalMark mark = journalMark(journalPath_);
    if (mark == journalMark_) {
        return false;
    }
    journalMark_ = mark;
    JournalRead read = readJournal(journalPath_);
    if (!read.ok()) {
        journalNote_ = read.error;
        return false;
    }
    journalNote_ = read.warning;
    records_ = std::move(read.records);
    if (applier_) {
        applier_->setRecords(records_);
    }
    ++revision_;
    bodies_.clear();
    return true;
}

bool LiveFeeds::advance(Instant at, qint64 utcNow) {
    const bool reread = followJournal();
    if (at != at_ || bodies_.isEmpty()) {
        bodies_.clear();
    }
    at_ = at;
    utc_ = utcNow;
    if (pass_) {
        applier_->tick(*pass_, at, tracks_);
        for (int i = 1; i < tracks_.size(); ++i) {
            describeTrack(tracks_[i], messages_, at);
        }
    }
    return reread;
}

// Each ship's object with what the journal says of it.
QJsonArray LiveFeeds::withOperations(QJsonArray ships) const {
    for (qsizetype k = 0; k < ships.size(); ++k) {
        const size_t i = size_t(k) + 1;  // the ships in ship order, from the first
        QJsonObject ship = ships[k].toObject();
        ship.insert(QStringLiteral("operations"), i < applier_->ops().size()
                                                      ? shipOperationsJson(applier_->ops()[i])
                                                      : QJsonValue());
        ships[k] = ship;
    }
    return ships;
}

QJsonObject LiveFeeds::featuresWithOperations(QJsonObject collection) const {
    QJsonArray features = collection.value(QStringLiteral("features")).toArray();
    for (qsizetype k = 0; k < features.size(); ++k) {
        QJsonObject feature = features[k].toObject();
        QJsonObject properties = feature.value(QStringLiteral("properties")).toObject();
        const int i = properties.value(QStringLiteral("ship")).toInt(-1);
        if (properties.value(QStringLiteral("kind")) != QStringLiteral("ship") || i < 1 ||
            size_t(i) >= applier_->ops().size()) {
            continue;
        }
        properties.insert(QStringLiteral("operations"),
                          shipOperationsJson(applier_->ops()[size_t(i)]));
        feature.insert(QStringLiteral("properties"), properties);
        features[k] = feature;
    }
    collection.insert(QStringLiteral("features"), features);
    return collection;
}

// The ships the journal says something of, beside the pass's dump (which stays navroute's).
QJsonArray LiveFeeds::operationsList() const {
    QJsonArray list;
    const std::vector<ShipOps>& ops = applier_->ops();
    for (size_t i = 1; i < ops.size() && int(i) <= route_.MAX_SHIP; ++i) {
        if (ops[i].any()) {
            QJsonObject o = shipOperationsJson(ops[i]).toObject();
            o.insert(QStringLiteral("ship"), int(i));
            o.insert(QStringLiteral("code"), route_.ship[int(i)].code);
            list.append(o);
        }
    }
    return list;
}

// A cancelled voyage sends no vehicle position: its ship is left out of the feed.
const QVector<ShipTrack>& LiveFeeds::vehicleTracks() const {
    const std::vector<ShipOps>& ops = applier_->ops();
    if (std::none_of(ops.begin(), ops.end(), [](const ShipOps& o) { return o.cancelled; })) {
        return tracks_;
    }
    sailing_ = tracks_;
    for (int i = 1; i < sailing_.size() && size_t(i) < ops.size(); ++i) {
        if (ops[size_t(i)].cancelled) {
            sailing_[i] = ShipTrack();
        }
    }
    return sailing_;
}

// A row of the table: where, the form a query asks for (none: any query, the plain form),
// its type and cache rule, whether it changes with the monitor's time (else with the route
// only), and what makes its body.
struct LiveFeeds::Resource {
    const char* path;
    const char* query;
    const char* type;
    const char* cacheControl;
    bool live;
    QByteArray (*make)(const LiveFeeds&);
    QByteArray key() const;
};

// The whole table: nothing outside it is answered. A request takes the first row of its
// path whose query it asks for, or that asks none.
const LiveFeeds::Resource* LiveFeeds::findResource(const QByteArray& path,
                                                   const QByteArray& query) {
    static const Resource table[] = {
        {"/", nullptr, "text/html; charset=utf-8", "no-cache", false,
         [](const LiveFeeds&) { return kioskPage(); }},
        {"/app.js", nullptr, "text/javascript; charset=utf-8", "no-cache", false,
         [](const LiveFeeds&) { return kioskScript(); }},
        {"/app.css", nullptr, "text/css; charset=utf-8", "no-cache", false,
         [](const LiveFeeds&) { return kioskStyle(); }},
        {"/chart.png", nullptr, "image/png", "no-cache", false,
         [](const LiveFeeds& f) { return f.chartPng_; }},
        {"/chart.json", nullptr, "application/json", "no-cache", false,
         [](const LiveFeeds& f) {
             return chartDescription(f.route_, f.chartSize_,
                                     f.chartFound_ ? QString() : f.chartNotice());
         }},
        {"/positions.json", nullptr, "application/json", "no-cache", true,
         [](const LiveFeeds& f) {
             return json({{QStringLiteral("at"), isoDateTimeText(f.at_, lineTimeZone(f.route_))},
                          {QStringLiteral("ships"), positionsJson(f.route_, f.tracks_)},
                          {QStringLiteral("operations"), f.operationsList()}});
         }},
        // The public form of the ships, and its schema; /positions.json is the pass's dump.
        {"/api/ships.json", nullptr, "application/json", "no-cache", true,
         [](const LiveFeeds& f) {
             QJsonObject o = publicShipsJson(f.route_, f.messages_, f.tracks_, f.at_);
             o.insert(QStringLiteral("ships"),
                      f.withOperations(o.value(QStringLiteral("ships")).toArray()));
             return json(o);
         }},
        {"/api/ships.schema.json", nullptr, "application/schema+json", "no-cache", false,
         [](const LiveFeeds&) { return shipsSchema(); }},
        {"/route.geojson", nullptr, "application/geo+json", "no-cache", false,
         [](const LiveFeeds& f) { return json(routeOnlyGeoJson(f.route_, f.at_)); }},
        {"/ships.geojson", nullptr, "application/geo+json", "no-cache", true,
         [](const LiveFeeds& f) {
             return json(f.featuresWithOperations(shipsGeoJson(f.route_, f.tracks_, f.at_)));
         }},
        // The feed's text form for people, a resource of its own.
        {"/gtfs-rt/vehicle-positions", "format=text", "text/plain; charset=utf-8", "no-cache", true,
         [](const LiveFeeds& f) {
             return vehiclePositionsFeed(f.route_, f.vehicleTracks(), f.at_, true);
         }},
        {"/gtfs-rt/vehicle-positions", nullptr, "application/x-protobuf", "no-cache", true,
         [](const LiveFeeds& f) {
             return vehiclePositionsFeed(f.route_, f.vehicleTracks(), f.at_);
         }},
        {"/gtfs-rt/trip-updates", "format=text", "text/plain; charset=utf-8", "no-cache", true,
         [](const LiveFeeds& f) {
             return tripUpdatesBody(f.route_, *f.routeIds_, f.records_, f.at_, true);
         }},
        {"/gtfs-rt/trip-updates", nullptr, "application/x-protobuf", "no-cache", true,
         [](const LiveFeeds& f) {
             return tripUpdatesBody(f.route_, *f.routeIds_, f.records_, f.at_, false);
         }},
        {"/gtfs-rt/alerts", "format=text", "text/plain; charset=utf-8", "no-cache", true,
         [](const LiveFeeds& f) {
             return alertsBody(f.route_, *f.routeIds_, f.records_, f.at_, true);
         }},
        {"/gtfs-rt/alerts", nullptr, "application/x-protobuf", "no-cache", true,
         [](const LiveFeeds& f) {
             return alertsBody(f.route_, *f.routeIds_, f.records_, f.at_, false);
         }},
        {"/healthz", nullptr, "text/plain; charset=utf-8", "no-store", true,
         [](const LiveFeeds& f) {
             return "ok " + isoDateTimeText(f.at_, lineTimeZone(f.route_)).toUtf8() + '\n';
         }},
    };
    for (const Resource& r : table) {
        if (path == r.path && (!r.query || query == r.query)) {
            return &r;
        }
    }
    return nullptr;
}

QByteArray LiveFeeds::positionsBody() const {
    return body(*findResource("/positions.json", {}));
}

// The row's path and the query it asks for: its name among the bodies and in its tags.
QByteArray LiveFeeds::Resource::key() const {
    return query ? QByteArray(path) + '?' + query : QByteArray(path);
}

QByteArray LiveFeeds::body(const Resource& resource) const {
    const QByteArray key = resource.key();
    auto it = bodies_.constFind(key);
    if (it == bodies_.constEnd()) {
        it = bodies_.insert(key, resource.make(*this));
    }
    return *it;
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
    const Resource* resource = findResource(request.path, request.query);
    if (!resource) {
        return plain(404, "not found");
    }
    const QByteArray key = resource->key();
    // Compressed for who takes it (not the picture, already compressed): a
    // representation of its own, with a tag of its own.
    const bool compressed = QByteArray(resource->type) != "image/png" && http::acceptsGzip(request);
    http::Response r;
    // Strong per second of monitor time (and per route read): the bytes are
    // the same for every request within it.
    const QByteArray tag = '"' + key.mid(1).replace('/', '-').replace('?', '-').replace('=', '-') +
                           (compressed ? "-gzip" : "") + '-' + QByteArray::number(revision_) + '-' +
                           QByteArray::number(resource->live ? at_ : 0) + '"';
    r.headers = {{"Content-Type", resource->type},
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
        r.body = body(*resource);
        return r;
    }
    const QByteArray gzKey = key + "#gzip";
    auto it = bodies_.constFind(gzKey);
    if (it == bodies_.constEnd()) {
        it = bodies_.insert(gzKey, http::gzip(body(*resource)));
    }
    r.body = *it;
    return r;
}

}  // namespace navello
