// The ship position pass: for every ship, the timetable entry in force, the previous and
// next points and ports of its voyage, and its interpolated chart position.
#pragma once

#include "base/instant.h"
#include "routedata/routedata.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace navello {

class MessageTable;

// Per-ship results of one pass, by the names the rules give them. Instants
// are whole seconds (0 when unset); texts are empty when unset.
struct ShipTrack {
    // Timetable entry in force.
    int SchedId = 0;
    Instant ExactSchedStDaytime = 0;
    Instant ExactSchedEndDaytime = 0;
    QString ExactSchedStDate, ExactSchedStTime, ExactSchedEndDate, ExactSchedEndTime;
    QString ExactSchtype, ExactSchedule, ExactSch_bikom;
    int ExactSchedStTimeOfDay = 0;  // seconds

    // Route list and mode.
    int ScheduleRouteCount = 0;
    QStringList ScheduleRoutes;
    QString Exactschmode;  // "DL", "WD", "DY" or empty
    int ExactDW = 0;
    int Exactdvdnom = 0;  // cycle length in days
    int ExactModNom = 0;

    Instant BaseDayTime = 0;

    // Extremes of the route list (record keys "RO" + j).
    QString FirstWaypointRoute, LastWaypointRoute, FirstDeparturePortRoute, LastArrivalPortRoute;

    // Search state.
    Instant BestPastTime = 0, BestNextTime = 0, BestPastPortTime = 0, BestNextPortTime = 0;
    QString PastSearchWanted, NextSearchWanted;

    // Previous and next point.
    QString PastRoute, PastRcode, PastRlorpm, PastLpDtl, PastRbikom;
    Instant Pastdaytime = 0;
    QString NextRoute, NextRcode, NextRlorpm, NextLpDtl, NextRbikom;
    Instant Nextdaytime = 0;

    // Previous and next port.
    QString PastPortRoute, PastPortbiko;
    Instant PastPortdaytime = 0;
    QString NextPortRoute, NextPortbiko;
    Instant NextPortdaytime = 0;

    // Checks and the second try.
    QString RouteChkST, RouteChkEND, TRY2_Need, TRY2_Which;
    Instant ProbeTime = 0;
    int TRY2_SchedId = 0;
    Instant TRY2_ExactSchedStDaytime = 0, TRY2_ExactSchedEndDaytime = 0;
    QString TRY2_ExactSchtype, TRY2_ExactSchedule, TRY2_ExactSch_bikom;
    int TRY2_ExactSchedStTimeOfDay = 0;

    // Point data.
    QString Pastlocname, PastLocEnglish, PastLocX, PastLocY, PastLocNs, PastLocEW, PastLocinfo;
    QString NextLocname, NextLocEnglish, NextLocX, NextLocY, NextLocNs, NextLocEW, NextLocinfo;
    QString PastPortName, PastPortEnglish, PastPortNS, PastPortEW;
    QString NextPortName, NextPortEnglish, NextPortNS, NextPortEW;

    // Result: chart position (twips), latitude and longitude, the board's texts.
    double ShipX = 0, ShipY = 0, ShipLat = 0, ShipLon = 0;
    // The next point less the previous one (twips): the marker's heading.
    double CourseDX = 0, CourseDY = 0;
    bool placed = false;  // false: no point at all, or left out: the marker is hidden
    QString positionText;
    std::optional<QString> courseText;
    std::optional<QString> portsText;

    // Why the ship was left out of the pass (a text that does not convert).
    QString skipped;

    // The voyage of the timetable the ship is on, or begins next: its entry
    // (0: none in reach), base instant and the instants of its first and last
    // points. The feeds name it from the first to the last.
    int voyageEntry = 0;
    Instant voyageBase = 0, voyageFirst = 0, voyageLast = 0;

    bool operator==(const ShipTrack&) const = default;
};

// The three time points of a route point record as offsets from the voyage's
// base (day offset and time of day, in seconds); nothing where the texts do
// not convert.
struct PointTimes {
    std::optional<qint64> A, B, C;
};

// Converts "day offset" and "time of day" texts: a whole number of days and a
// time text; nothing when either does not convert.
std::optional<qint64> routeTimeOffset(const QString& day, const QString& time);

// The board's texts for one ship: its position, course and ports as its board
// shows them (nothing for a ship left out of the pass). The literal pass
// writes them for every ship; the compiled pass leaves them to the caller,
// which asks only for the ships it shows.
void describeTrack(ShipTrack& track, const MessageTable& messages, Instant monitorTime);

// "E" up to 180 and "W" above for values from 0, "W" down to -180 and "E"
// below for negative values; "N" from 0, else "S".
QString longitudeLetter(double longitude);
QString latitudeLetter(double latitude);

// The "E135.25000 N34.50000" form of a position.
QString positionText(double latitude, double longitude);

}  // namespace navello
