// A route's timetables as a GTFS static feed: one trip per voyage, on exactly the days the
// monitor sails it.
#pragma once

#include "monitor/core/trackmath.h"
#include "monitor/core/voyages.h"
#include "routedata/routedata.h"
#include "state/messagetable.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVector>

#include <vector>

namespace navello {

// A voyage that does not sail after all: its trip (SHIPCODE_ENTRYKEY) on its first day.
struct GtfsRemoval {
    QString tripId;
    QDate day;
};

struct GtfsOptions {
    QDate from, to;  // the days whose voyages are written
    // Days taken out of their trips' services (a cancelled voyage): the
    // calendar_dates write them as removals; a day the trip does not sail is no change.
    std::vector<GtfsRemoval> removals;
    QString timeZone = QStringLiteral("Asia/Tokyo");
    QString url = QStringLiteral("https://example.invalid/");  // agency and publisher
};

struct GtfsFeed {
    QMap<QString, QByteArray> files;  // name: CSV text, UTF-8
    QStringList problems;             // ports without a position: no feed can be written
    QStringList notes;                // route points left out of the shapes, with their keys
    bool ok() const { return problems.isEmpty(); }
};

// The feed of the route: agency, stops (the ports and the locations called
// at), the route, one trip a
// timetable entry that sails in the period (trip, service and shape id
// SHIPCODE_ENTRYKEY, block id the ship's code; the real-time feed names the
// trip so, with the voyage's first day as its start date), its port calls with
// times from the voyage's first day (past midnight as 24:00:00 and on) and
// boarding and alighting as the route codes allow, its validity period and
// weekdays as the calendar with the days that differ as exceptions, its shape,
// the route points' own times and points (navello_timing_points.txt), the
// ports' English names (translations.txt) and feed_info.
GtfsFeed exportGtfs(const RouteData& data, const MessageTable& messages,
                    const GtfsOptions& options);

// The calls of a stop_times.txt (as the export writes it) that a consumer
// cannot take: a wait in port longer than a day, a departure before its
// arrival, a time unreadable. One "trip stop_sequence: arrival-departure" each.
QStringList callsConsumersRefuse(const QByteArray& stopTimes);

// The line's day now: the date in its time zone, whatever the machine's.
QDate todayIn(const QTimeZone& zone);

// The days a feed covers unless told: from `from` (the line's today unless
// told) for a year, or to the last day any timetable is in force when that is
// sooner. Invalid dates when the route has no timetable.
struct GtfsPeriod {
    QDate from, to;
};
GtfsPeriod defaultGtfsPeriod(const RouteData& data, const QDate& from);

// What to say when the feed runs out within 30 days of today (consumers and
// validators flag such a feed as about to expire); empty otherwise.
QString feedEndWarning(const QDate& to, const QDate& today);

}  // namespace navello
