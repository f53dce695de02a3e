// The day's operations as GTFS Realtime trip updates and alerts (protocol buffers, written by our
// own encoder), from plain descriptions of what the journal says: the journal itself is read above.
#pragma once

#include "routedata/routedata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace navello {

// A call of a voyage as the static export writes it in stop_times.txt: the
// route point's place in the entry's route list (stop_sequence) and its stop.
struct GtfsStopCall {
    const RoutePoint* point = nullptr;
    int sequence = 0;
    QString stopId;
};
// The calls at stops of the entry's voyage, in order. The calls (IO, IAO) the
// export leaves out (no arrival time, no stop there) are nullptr points, so the
// list stays call for call with the calls the journal counts.
std::vector<GtfsStopCall> gtfsStopCalls(const RouteData& data, const ScheduleEntry& entry);

// The route ids the static export gives the trips: the line's one route, or
// one route for each order of calls of the timetable's entries, numbered in
// ship and entry order. Made once for a route and asked for each trip.
class GtfsRouteIds {
public:
    explicit GtfsRouteIds(const RouteData& data);
    // The route of the ship's timetable entry's trips; empty when there is no such entry.
    QString of(int ship, int entry) const;
    // Every route id, in order.
    QStringList all() const;

private:
    QString line_;
    qsizetype routes_ = 0;
    std::vector<std::vector<qsizetype>> pattern_;  // by ship and entry (0-based)
};

struct FeedStopUpdate {
    int sequence = 0;
    QByteArray stopId;
    bool skipped = false;
    bool hasArrival = false;                      // the first call has no arrival delay
    qint32 arrivalDelay = 0, departureDelay = 0;  // seconds
    // An added trip's calls have their times instead (POSIX seconds).
    bool times = false;
    qint64 arrivalTime = 0, departureTime = 0;
};

struct FeedTripUpdate {
    QByteArray tripId, startDate, routeId;  // startDate yyyyMMdd
    bool canceled = false;
    bool added = false;  // an extra sailing, with startTime "HH:MM:SS"
    QByteArray startTime;
    std::vector<FeedStopUpdate> stops;
};

enum class FeedCause { Weather, Technical, Other };

struct FeedEntity {
    QByteArray routeId, tripId, startDate, stopId;
};

struct FeedAlert {
    QByteArray id;
    quint64 start = 0, end = 0;  // POSIX seconds
    std::vector<FeedEntity> entities;
    FeedCause cause = FeedCause::Other;
    bool noService = false;  // a cancellation; else a notice
    QByteArray headerJa, headerEn, descriptionJa, descriptionEn;
};

// One FeedMessage of TripUpdates (entity ids "SHIPCODE_ENTRY_yyyyMMdd"), stamped with stamp.
QByteArray tripUpdatesFeed(const std::vector<FeedTripUpdate>& updates, quint64 stamp,
                           bool text = false);
// One FeedMessage of Alerts.
QByteArray alertsFeed(const std::vector<FeedAlert>& alerts, quint64 stamp, bool text = false);

}  // namespace navello
