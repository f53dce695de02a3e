// A route's timetables as a GTFS static feed: one trip per voyage, on exactly the days the
// monitor sails it.
#pragma once

#include "routedata/routedata.h"
#include "state/messagetable.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

namespace navello {

struct GtfsOptions {
    QDate from, to;  // the days whose voyages are written
    QString timeZone = QStringLiteral("Asia/Tokyo");
    QString url = QStringLiteral("https://example.invalid/");  // agency and publisher
};

struct GtfsFeed {
    QMap<QString, QByteArray> files;  // name: CSV text, UTF-8
    QStringList problems;             // ports without a position: no feed can be written
    QStringList notes;                // route points left out of the shapes, with their keys
    bool ok() const { return problems.isEmpty(); }
};

// The feed of the route: agency, stops (the ports), the route, one trip a
// voyage (trip id SHIPCODE_ENTRYKEY_YYYYMMDD, as the real-time feed names it,
// service id the same day), its port calls with times from the voyage's first
// day (past midnight as 24:00:00 and on), its service day, its shape, the
// route points' own times (navello_timing_points.txt) and feed_info.
GtfsFeed exportGtfs(const RouteData& data, const MessageTable& messages,
                    const GtfsOptions& options);

}  // namespace navello
