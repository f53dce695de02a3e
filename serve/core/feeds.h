// What the monitor's server answers from: one route, its ships at one instant, and a fixed
// table of resources. No part of a request ever reaches the file system.
#pragma once

#include "base/instant.h"
#include "gtfs/core/gtfsrtops.h"
#include "monitor/core/shiptrack.h"
#include "monitor/core/trackpass.h"
#include "ops/core/apply.h"
#include "ops/core/journal.h"
#include "routedata/routedata.h"
#include "serve/core/http.h"
#include "state/messagetable.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSize>

#include <memory>

namespace navello {

class LiveFeeds {
public:
    LiveFeeds();
    ~LiveFeeds();
    LiveFeeds(const LiveFeeds&) = delete;
    LiveFeeds& operator=(const LiveFeeds&) = delete;

    // A route to serve (read again after a save); the ships follow at the next advance.
    void setRoute(RouteData route);
    const RouteData& route() const { return route_; }
    // The route's chart as PNG and its size in pixels, made by who reads the picture; when
    // the route's own could not be read (a plain sea instead), the page says so as the
    // desktop program does.
    void setChart(QByteArray png, const QSize& pixels, bool routesOwn = true);
    // The operations journal to follow (journalPathFor the route): read again at the next
    // advance after it changes, and applied to the ships.
    void setJournal(const QString& path);
    // What the last read of the journal said: a torn last line, or why it was refused (the
    // records read before stay applied); empty when it read whole.
    const QString& journalNote() const { return journalNote_; }
    // The ships at the monitor instant; utcNow is when, for Last-Modified. A journal that
    // changed since the last advance is read first; true when it was read again.
    bool advance(Instant at, qint64 utcNow);
    Instant instant() const { return at_; }

    // The answer to a request: GET and HEAD of the fixed table only, with
    // Cache-Control, a strong ETag per second of monitor time, Last-Modified,
    // 304 for a matching If-None-Match, 404 and 405 otherwise.
    http::Response answer(const http::Request& request) const;

    // The bodies, for the tests and the benchmarks.
    QByteArray positionsBody() const;

    // What the page shows over a chart that could not be read: the desktop program's message.
    QString chartNotice() const;

private:
    struct Resource;
    static const Resource* findResource(const QByteArray& path, const QByteArray& query);
    QByteArray body(const Resource& resource) const;
    bool followJournal();
    QJsonArray withOperations(QJsonArray ships) const;
    QJsonArray operationsList() const;
    QJsonObject featuresWithOperations(QJsonObject collection) const;
    const QVector<ShipTrack>& vehicleTracks() const;

    const MessageTable messages_;
    RouteData route_;
    std::unique_ptr<TrackPass> pass_;
    QVector<ShipTrack> tracks_;
    std::unique_ptr<OperationsApplier> applier_;
    std::unique_ptr<GtfsRouteIds> routeIds_;  // the static feed's routes, for the trip updates
    QString journalPath_;
    JournalMark journalMark_;
    std::vector<OpsRecord> records_;
    QString journalNote_;
    mutable QVector<ShipTrack> sailing_;  // the tracks less the ships of cancelled voyages
    Instant at_ = 0;
    qint64 utc_ = 0;
    int revision_ = 0;  // of the route, in every ETag
    QByteArray chartPng_;
    QSize chartSize_;
    bool chartFound_ = true;
    mutable QHash<QByteArray, QByteArray> bodies_;  // of the instant, made when first asked
};

}  // namespace navello
