// A new route from a GTFS feed's ferry route: its stops as ports, its shapes as
// locations, its trips as the ships' sailings and timetables.
#pragma once

#include "base/csv.h"
#include "routedata/routedata.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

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
    // The most a file of the feed may hold, the most the route's own rows may
    // take and the route points it may make: room for the benchmarks' route
    // of 3,000 ships and 12,000 route points, and a hostile feed's import held
    // well under 300 MB.
    CsvLimits limits;
    qint64 mostKeptBytes = qint64(128) << 20;
    qsizetype mostRoutePoints = 200'000;
};

struct GtfsImport {
    RouteData data;
    QStringList problems;     // why no route could be made
    QStringList notes;        // what was left out or could not be said exactly, one a line
    bool unreadable = false;  // the problem is the feed's files, not what they say
    bool ok() const { return problems.isEmpty(); }
};

// A feed's .txt files, each read from its start as a stream of bytes when asked for.
struct GtfsFiles {
    QStringList names;
    std::function<ByteSource(const QString& name)> open;
    QString error;  // why the feed cannot be read; empty when it can
    bool ok() const { return error.isEmpty(); }
    bool has(const QString& name) const { return names.contains(name); }
};

// The files in memory by name.
GtfsFiles gtfsFilesOf(const QMap<QString, QByteArray>& files);

// The .txt files of a feed: a zip archive or a folder. Only regular files are
// read, never through a link; at most mostBytes of text in all.
GtfsFiles readGtfsFiles(const QString& path, qint64 mostBytes);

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
//
// Each file is read once, a row at a time, keeping only the rows of the
// route's trips and what they name. A file past options.limits, a column
// named twice, or route rows of more than options.mostKeptBytes stop the
// import (unreadable); a field that is not UTF-8 is listed in the notes.
GtfsImport importGtfs(const GtfsFiles& feed, const GtfsImportOptions& options);
GtfsImport importGtfs(const QMap<QString, QByteArray>& files, const GtfsImportOptions& options);

}  // namespace navello
