// A new route from a GTFS feed's ferry route: its stops as ports, its shapes as
// locations, its trips as the ships' sailings and timetables.
#pragma once

#include "routedata/routedata.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace navello {

// A point of the chart whose place on the picture and on the earth are both known.
struct ChartReference {
    double x = 0, y = 0;  // twips from the chart's top-left corner
    double longitude = 0, latitude = 0;
};

struct GtfsImportOptions {
    QString routeId;    // the route to read; empty: the feed's only ferry route
    QString mapPath;    // the chart the route names, as MAPPATH holds it (may be empty)
    QSizeF chartTwips;  // the chart's size: what the plain projection fills
    QVector<ChartReference> references;  // two or more: the chart's own scale
    QDate today;                         // the save date when the feed gives none
};

struct GtfsImport {
    RouteData data;
    QStringList problems;  // why no route could be made
    QStringList notes;     // what was left out or could not be said exactly, one a line
    bool ok() const { return problems.isEmpty(); }
};

// The feed's files by name (agency.txt, stops.txt, ...), UTF-8 CSV.
//
// Ports are the stops the route's trips call at, in stops.txt's order (codes
// P1, P2, ... unless every stop id is already such a code). A ship is a block
// (block_id), or one trip pattern where a trip has none; each day's trips of
// a ship, in order, make one voyage from that day's midnight, a port where
// one trip ends and the next begins made one call. Route points come from
// navello_timing_points.txt when the feed has it for the trip, else from the
// stop times, with the shape's points between two stops as locations timed by
// their distance along the shape. Calls where none may board (pickup_type 1)
// are IO, the others IAO with boarding from the arrival. The days a voyage
// sails are covered by timetable entries, each the daily, weekly or
// every-n-th-day pattern that runs furthest from its first day; a day that
// breaks a pattern starts a new entry and is listed in the notes.
GtfsImport importGtfs(const QMap<QString, QByteArray>& files, const GtfsImportOptions& options);

struct GtfsFiles {
    QMap<QString, QByteArray> files;
    QString error;  // why the feed cannot be read; empty when read
    bool ok() const { return error.isEmpty(); }
};

// The .txt files of a feed: a zip archive or a folder, regular files only,
// mostBytes unpacked at most.
GtfsFiles readGtfsFiles(const QString& path, qint64 mostBytes);

}  // namespace navello
