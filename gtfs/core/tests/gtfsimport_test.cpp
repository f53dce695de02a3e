// The GTFS import: a hand-written feed with the awkward parts of real ones, broken feeds, and the
// sample route through its own export and back, minute by minute.
#include "gtfs/core/gtfsimport.h"

#include "editor/core/editoropening.h"
#include "editor/core/saving.h"
#include "gtfs/core/tests/gtfsdepartures.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "base/zip.h"
#include "gtfs/core/gtfsexport.h"
#include "gtfs/core/gtfsschema.h"
#include "monitor/core/positionsjson.h"
#include "monitor/core/shiptrack.h"
#include "monitor/core/timetable.h"
#include "monitor/core/timetablewarnings.h"
#include "monitor/core/trackpass.h"
#include "routedata/routecheck.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"
#include "tests/support/openedroute.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace navello {
namespace {

GtfsImportOptions options(const QString& route = QString()) {
    GtfsImportOptions o;
    o.routeId = route;
    o.chartTwips = QSizeF(15360, 11520);
    o.today = QDate(2026, 12, 21);
    return o;
}

GtfsImport awkward() {
    const GtfsFiles feed = readGtfsFiles(QStringLiteral(NAVELLO_TEST_GTFS_AWKWARD), 1 << 20);
    EXPECT_TRUE(feed.ok()) << feed.error.toStdString();
    return importGtfs(feed, options(QStringLiteral("FERRY")));
}

// The awkward feed's files in memory, to be changed by a test.
QMap<QString, QByteArray> awkwardFiles() {
    return gtfstest::feedFolder(QStringLiteral(NAVELLO_TEST_GTFS_AWKWARD));
}

QVector<ShipTrack> positionsAt(const RouteData& d, const MessageTable& m, Instant at) {
    QVector<ShipTrack> tracks;
    TrackPass(d, m).run(at, tracks);
    for (int i = 1; i < tracks.size(); ++i) {
        describeTrack(tracks[i], m, at);
    }
    return tracks;
}

Instant at(int day, int hour, int minute) {
    return makeInstant(QDate(2027, 3, day), hour * 3600 + minute * 60);
}

// Quoted commas, byte order marks, CRLF and CR-less files, times past 24:00,
// calendar exceptions both ways, a trip without a block, names split over
// languages, extra columns and a route that is not a ferry.
TEST(GtfsImport, AFeedWithTheAwkwardPartsOfRealOnes) {
    const GtfsImport g = awkward();
    ASSERT_TRUE(g.ok()) << g.problems.join(u'\n').toStdString();
    const RouteData& d = g.data;
    EXPECT_EQ(d.LINED, QStringLiteral("Island line, north"));       // a header value holds a comma
    EXPECT_EQ(d.LTDD, QStringLiteral("Seto Island Ferry， Ltd."));  // the file's separator goes

    // The ferry's stops as ports, in stops.txt's order; the bus stop left out.
    ASSERT_EQ(d.MAX_PORT, 3);
    const struct {
        const char *code, *name, *english, *lat;
    } ports[] = {{"P1", "東桟橋", "Harbour East Pier", "34.300000"},  // both by translation
                 {"P2", "島港", "", "34.200000"},                     // no English anywhere
                 {"P3", "遠崎", "Far Point", "34.100000"}};           // English in stop_name
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(d.port[n].code, QString::fromUtf8(ports[n - 1].code));
        EXPECT_EQ(d.port[n].name, QString::fromUtf8(ports[n - 1].name));
        EXPECT_EQ(d.port[n].englishName, QString::fromUtf8(ports[n - 1].english));
        EXPECT_EQ(d.port[n].latitude, QString::fromUtf8(ports[n - 1].lat));
    }
    // The plain projection fills the chart's width, a twentieth left each side, and is
    // centred the other way.
    EXPECT_EQ(d.port[1].x + u' ' + d.port[3].x, QStringLiteral("768 14592"));
    EXPECT_NEAR(d.port[1].y.toInt() + d.port[3].y.toInt(), 11520, 2);
    EXPECT_TRUE(g.notes.join(u'\n').contains(
        QStringLiteral("stops without an English name in the feed: ISL (島港)\n")));

    // A ship for the block and one for the trip without a block.
    ASSERT_EQ(d.MAX_SHIP, 2);
    EXPECT_EQ(d.ship[2].name, QStringLiteral("Night boat"));

    // The weekday voyage: two trips joined at Far Point into one call, the
    // shape's points between the stops timed by their distance along it.
    const QStringList weekday = splitRouteList(d.schedule[1][1].routeList);
    QStringList calls;
    for (const QString& n : weekday) {
        const RoutePoint& r = d.routePoint[n.toInt()];
        calls.append(r.pointCode + u' ' + r.routeCode + u' ' + r.arrivalTime + u' ' +
                     r.departureTime);
    }
    EXPECT_EQ(calls, QStringList({"P1 IAO 00:00 08:00", "L1 AP 08:30 ", "P2 IAO 09:00 09:10",
                                  "L2 AP 09:35 ", "P3 IAO 10:00 10:30", "L3 AP 11:07 ",
                                  "L4 AP 11:51 ", "P1 IO 12:30 00:00"}));
    EXPECT_EQ(d.location[3].latitude, QStringLiteral("34.12"));  // shape points in their order
    // The night boat arrives past midnight, the day after.
    const RoutePoint& night = d.routePoint[splitRouteList(d.schedule[2][1].routeList)[1].toInt()];
    EXPECT_EQ(night.arrivalDay + u' ' + night.arrivalTime, QStringLiteral("1 01:10"));

    // The days as entries: weekday and Saturday timetables take turns, and the
    // days that break the patterns are listed.
    const struct {
        const char *start, *end, *mode;
    } entries[] = {{"27/03/01", "27/03/06", "DAILY"}, {"27/03/06", "27/03/08", "SAT"},
                   {"27/03/08", "27/03/13", "DAILY"}, {"27/03/13", "27/03/15", "SAT"},
                   {"27/03/15", "27/03/20", "DAILY"}, {"27/03/22", "27/03/23", "MON"},
                   {"27/03/23", "27/03/27", "DAILY"}, {"27/03/27", "27/03/29", "SAT"},
                   {"27/03/29", "27/04/01", "DAILY"}};
    ASSERT_EQ(d.MAX_SCHD[1], int(std::size(entries)));
    for (int k = 1; k <= d.MAX_SCHD[1]; ++k) {
        const ScheduleEntry& e = d.schedule[1][k];
        EXPECT_EQ(e.startDate + u' ' + e.endDate + u' ' + e.mode,
                  QString::fromUtf8(entries[k - 1].start) + u' ' +
                      QString::fromUtf8(entries[k - 1].end) + u' ' +
                      QString::fromUtf8(entries[k - 1].mode))
            << k;
    }
    EXPECT_TRUE(g.notes.join(u'\n').contains(QStringLiteral("2027/03/20 breaks the DAILY")));
    EXPECT_EQ(d.schedule[2][1].endDate + u' ' + d.schedule[2][1].endTime,
              QStringLiteral("27/03/11 01:10"));  // until the lone voyage has ended

    EXPECT_TRUE(checkRoute(d, MessageTable().modeKeywords(), 2027).isEmpty())
        << checkRoute(d, MessageTable().modeKeywords(), 2027).join(u'\n').toStdString();
}

// The new set, saved as the editor saves it, opens in the editor with every table as made.
// The chart's own scale from its reference points, a least-squares line on each axis: exact
// through two, between three that disagree, and none through points on one meridian, however
// the squares of their longitudes round.
TEST(GtfsImport, TheChartsReferencePointsScaleIt) {
    const struct {
        const char* what;
        QVector<ChartReference> references;
        const char *p2, *l1;  // the places of P2 (133.7, 34.2) and L1 (133.6, 34.25), or
        const char* problem;  // why none
    } cases[] = {
        // 30,000 twips a degree east, 33,750 south: L1's y of 5,062.5 (and 4,962.5) rounds up.
        {"two references",
         {{0, 0, 133.4, 34.4}, {18000, 13500, 134.0, 34.0}},
         "9000 6750",
         "6000 5063",
         ""},
        {"a third off the line by 300 twips each way",
         {{0, 0, 133.4, 34.4}, {18000, 13500, 134.0, 34.0}, {9300, 6450, 133.7, 34.2}},
         "9100 6650",
         "6100 4963",
         ""},
        {"three on one meridian",
         {{1500, 1500, 135.1, 34.4}, {9000, 7500, 135.1, 34.2}, {16500, 12000, 135.1, 34.0}},
         "",
         "",
         "the chart's reference points need two different longitudes and latitudes"},
    };
    for (const auto& c : cases) {
        GtfsImportOptions o = options(QStringLiteral("FERRY"));
        o.references = c.references;
        const GtfsImport g = importGtfs(awkwardFiles(), o);
        if (*c.problem) {
            ASSERT_FALSE(g.ok()) << c.what;
            EXPECT_EQ(g.problems.first(), QString::fromUtf8(c.problem)) << c.what;
            continue;
        }
        ASSERT_TRUE(g.ok()) << c.what << ": " << g.problems.join(u'\n').toStdString();
        const RouteData& d = g.data;
        ASSERT_EQ(d.port[2].longitude + u' ' + d.location[1].longitude,
                  QStringLiteral("133.700000 133.6"));
        EXPECT_EQ(d.port[2].x + u' ' + d.port[2].y, QString::fromUtf8(c.p2)) << c.what;
        EXPECT_EQ(d.location[1].x + u' ' + d.location[1].y, QString::fromUtf8(c.l1)) << c.what;
    }
}

TEST(GtfsImport, TheNewSetOpensInTheEditor) {
    GtfsImport g = awkward();
    ASSERT_TRUE(g.ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FERRY.nvd"));
    const SaveResult saved =
        SaveFromEditor(g.data, g.data.LINED, g.data.LTDD, g.data.routeInfoText, QDate(2026, 12, 21),
                       path, dir.path() + u'/', QStringLiteral("FERRY"));
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    RouteData opened;
    ASSERT_TRUE(readRouteForEditing(path, opened).ok());
    EXPECT_EQ(opened.port, g.data.port);
    EXPECT_EQ(opened.location, g.data.location);
    EXPECT_EQ(opened.routePoint, g.data.routePoint);
    EXPECT_EQ(opened.schedule, g.data.schedule);
    EXPECT_EQ(opened.ship, g.data.ship);
    EXPECT_EQ(opened.LTDD, QStringLiteral("Seto Island Ferry， Ltd."));
}

// The monitor puts the ships where the feed's stop times put them.
TEST(GtfsImport, TheMonitorShowsTheShipsWhereTheStopTimesPutThem) {
    const GtfsImport g = awkward();
    ASSERT_TRUE(g.ok());
    const MessageTable m;
    const struct {
        const char* what;
        Instant when;
        int ship;
        double lat, lon;  // NaN: not on the chart
    } cases[] = {
        {"a Wednesday, at the island", at(10, 9, 5), 1, 34.2, 133.7},
        {"a Tuesday, at Far Point between the trips", at(23, 10, 10), 1, 34.1, 133.9},
        {"a Saturday, moored before the first sailing", at(6, 8, 30), 1, 34.3, 133.5},
        {"the holiday Monday on Saturday's times", at(22, 10, 10), 1, 34.2, 133.7},
        {"the Saturday that sails none", at(20, 10, 10), 1, std::nan(""), std::nan("")},
        {"halfway by the shape's first point", at(10, 8, 30), 1, 34.25, 133.6},
        {"the night boat after midnight, at sea", at(11, 0, 20), 2, 34.2, 133.7},
        {"the night boat in", at(11, 1, 10), 2, 34.1, 133.9},
        // Past its entry's end the lone voyage's ship lies where it ended.
        {"the night boat moored at Far Point", at(11, 2, 0), 2, 34.1, 133.9},
    };
    for (const auto& c : cases) {
        const QVector<ShipTrack> tracks = positionsAt(g.data, m, c.when);
        const QJsonObject o = trackJson(c.ship, g.data, tracks[c.ship]);
        if (std::isnan(c.lat)) {
            EXPECT_TRUE(o[QStringLiteral("ShipLat")].isNull()) << c.what;
            continue;
        }
        EXPECT_NEAR(o[QStringLiteral("ShipLat")].toDouble(), c.lat, 1e-6) << c.what;
        EXPECT_NEAR(o[QStringLiteral("ShipLon")].toDouble(), c.lon, 1e-6) << c.what;
    }
}

TEST(GtfsImport, FeedsThatCannotMakeARouteSayWhy) {
    const QMap<QString, QByteArray> all = awkwardFiles();
    ASSERT_EQ(all.size(), 9);
    QMap<QString, QByteArray> noStops = all;
    noStops.remove(QStringLiteral("stops.txt"));
    QMap<QString, QByteArray> noDays = all;
    noDays.remove(QStringLiteral("calendar.txt"));
    noDays.remove(QStringLiteral("calendar_dates.txt"));
    const struct {
        const char* what;
        QMap<QString, QByteArray> files;
        const char* route;
        const char* problem;
    } cases[] = {
        {"two ferry routes", all, "",
         "the feed has 2 ferry routes; choose one with "
         "--route: FERRY, FAST"},
        {"a bus route", all, "BUS1", "route BUS1 is of route_type 3, not a ferry"},
        {"no such route", all, "F9", "the feed has no route F9"},
        {"a ferry route without trips", all, "FAST",
         "route FAST has no trip that can be "
         "read"},
        {"no stops", noStops, "FERRY", "the feed has no stops.txt"},
        {"no days", noDays, "FERRY", "the feed has neither calendar.txt nor calendar_dates.txt"},
    };
    for (const auto& c : cases) {
        const GtfsImport g = importGtfs(c.files, options(QString::fromUtf8(c.route)));
        ASSERT_FALSE(g.ok()) << c.what;
        EXPECT_EQ(g.problems.first(), QString::fromUtf8(c.problem)) << c.what;
    }
    EXPECT_FALSE(
        readGtfsFiles(QStringLiteral(NAVELLO_TEST_GTFS_AWKWARD) + QStringLiteral("/stops.txt"),
                      1 << 20)
            .ok());  // neither a folder nor an archive
    EXPECT_FALSE(readGtfsFiles(QStringLiteral(NAVELLO_TEST_GTFS_AWKWARD), 100).ok());
}

// A feed past what may be read stops with a message naming the file and the
// limit it passed; small limits stand for the real ones.
TEST(GtfsImport, AFeedPastItsLimitsIsRefusedNamingTheFileAndTheLimit) {
    const QMap<QString, QByteArray> all = awkwardFiles();
    const auto with = [&](const char* file, const QByteArray& bytes) {
        QMap<QString, QByteArray> files = all;
        files[QString::fromLatin1(file)] = bytes;
        return files;
    };
    const auto appended = [&](const char* file, const QByteArray& rows) {
        return with(file, all.value(QString::fromLatin1(file)) + rows);
    };
    QByteArray manyRows, otherRoutesRows;
    for (int i = 0; i < 20000; ++i) {
        manyRows += "W1,23:00:00,23:00:00,FAR," + QByteArray::number(100 + i) + ",0,0,\n";
        otherRoutesRows += "BUS,23:00:00,23:00:00,FAR," + QByteArray::number(100 + i) + ",0,0,\n";
    }
    const QByteArray stops = all.value(QStringLiteral("stops.txt"));
    QByteArray twice = stops;
    twice.replace("stop_lat,stop_lon", "stop_lat,stop_lat");
    const struct {
        const char* what;
        QMap<QString, QByteArray> files;
        CsvLimits limits;
        qint64 kept;
        const char* problem;
    } cases[] = {
        {"rows",
         appended("stop_times.txt", otherRoutesRows),
         {10000, 256, 4096},
         1 << 20,
         "stop_times.txt: more than 10,000 rows"},
        {"fields",
         appended("stops.txt", "FAR2" + QByteArray(300, ',') + "\n"),
         {},
         1 << 20,
         "stops.txt: line 6 has more than 256 fields"},
        {"a field's length",
         appended("trips.txt", "FERRY,WKD,W9," + QByteArray(5000, 'h') + "\n"),
         {},
         1 << 20,
         "trips.txt: line 7 has a field longer than 4,096 bytes"},
        {"the route's rows",
         appended("stop_times.txt", manyRows),
         {},
         1 << 20,
         "^stop_times.txt line \\d+: the rows of route FERRY take more than 1 MiB, more than a "
         "route can hold$"},
        {"a column named twice",
         with("stops.txt", twice),
         {},
         1 << 20,
         "stops.txt: the column stop_lat is given twice"},
    };
    for (const auto& c : cases) {
        GtfsImportOptions o = options(QStringLiteral("FERRY"));
        o.limits = c.limits;
        o.mostKeptBytes = c.kept;
        const GtfsImport g = importGtfs(c.files, o);
        ASSERT_FALSE(g.ok()) << c.what;
        EXPECT_TRUE(g.unreadable) << c.what;
        const QString problem = QString::fromUtf8(c.problem);
        if (problem.startsWith(u'^')) {
            EXPECT_TRUE(QRegularExpression(problem).match(g.problems.first()).hasMatch())
                << g.problems.first().toStdString();
        } else {
            EXPECT_EQ(g.problems.first(), problem) << c.what;
        }
    }
    GtfsImportOptions o = options(QStringLiteral("FERRY"));
    o.mostRoutePoints = 12;
    const GtfsImport points = importGtfs(all, o);
    ASSERT_FALSE(points.ok());
    EXPECT_TRUE(points.unreadable);
    EXPECT_EQ(points.problems.first(),
              QStringLiteral("route FERRY makes more than 12 route points, more than a route can "
                             "hold"));
    o.mostRoutePoints = 200;
    EXPECT_TRUE(importGtfs(all, o).ok());
    // Rows of other routes are read past and not kept: the route's own take little.
    o.mostKeptBytes = 1 << 20;
    const GtfsImport others = importGtfs(appended("stop_times.txt", otherRoutesRows), o);
    EXPECT_TRUE(others.ok()) << others.problems.join(u'\n').toStdString();
}

// A zip whose stop times unpack to 24 MiB of commas is refused at once, from
// the first of them: the archive is read a chunk at a time.
TEST(GtfsImport, AZipOfEndlessCommasIsRefusedWithoutUnpackingIt) {
    QMap<QString, QByteArray> files = awkwardFiles();
    files[QStringLiteral("stop_times.txt")] = QByteArray(24 << 20, ',');
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    ASSERT_TRUE(writeWholeFile(zip, writeZip(files)).ok());
    files.clear();
    const GtfsFiles feed = readGtfsFiles(zip, qint64(256) << 20);
    ASSERT_TRUE(feed.ok()) << feed.error.toStdString();
    const GtfsImport g = importGtfs(feed, options(QStringLiteral("FERRY")));
    ASSERT_FALSE(g.ok());
    EXPECT_TRUE(g.unreadable);
    EXPECT_EQ(g.problems.first(),
              QStringLiteral("stop_times.txt: line 1 has more than 256 fields"));
}

TEST(GtfsImport, TextThatIsNotUtf8IsListedWithItsFileLineAndColumn) {
    QMap<QString, QByteArray> files = awkwardFiles();
    QByteArray& stops = files[QStringLiteral("stops.txt")];
    ASSERT_TRUE(stops.contains("島港"));
    stops.replace("島港", "島\xE6\xB8");  // the second character cut short
    const GtfsImport g = importGtfs(files, options(QStringLiteral("FERRY")));
    ASSERT_TRUE(g.ok()) << g.problems.join(u'\n').toStdString();
    EXPECT_EQ(g.data.port[2].name, QStringLiteral("島??"));  // a ? for each byte
    EXPECT_TRUE(g.notes.contains(QStringLiteral(
        "stops.txt line 3: stop_name is not UTF-8 text; what cannot be read becomes ?")))
        << g.notes.join(u'\n').toStdString();
}

// A feed's folder is read from its own regular files: a link, a FIFO or a
// folder among its .txt files refuses it, when listed and when opened.
TEST(GtfsImport, AFeedFolderReadsOnlyItsOwnRegularFiles) {
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(feed) && QDir().mkpath(outside));
    const QMap<QString, QByteArray> all = awkwardFiles();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        ASSERT_TRUE(writeWholeFile(feed + u'/' + it.key(), it.value()).ok());
    }
    ASSERT_TRUE(writeWholeFile(outside + QStringLiteral("/stops.txt"), all["stops.txt"]).ok());
    const QString stops = feed + QStringLiteral("/stops.txt");
    const QByteArray stopsName = QFile::encodeName(stops);
    const auto asRegularFile = [&] {
        QFile::remove(stops);
        QDir(stops).removeRecursively();
        return writeWholeFile(stops, all["stops.txt"]).ok();
    };
    ASSERT_TRUE(readGtfsFiles(feed, 1 << 20).ok());
    const struct {
        const char* what;
        std::function<bool()> make;
        const char* error;
    } cases[] = {
        {"a link out of the folder",
         [&] { return QFile::remove(stops) && QFile::link("../outside/stops.txt", stops); },
         "/stops.txt: a link; a feed is read from its own files only"},
        {"a link to a system file",
         [&] { return QFile::remove(stops) && QFile::link("/etc/shadow", stops); },
         "/stops.txt: a link; a feed is read from its own files only"},
        {"a FIFO",
         [&] { return QFile::remove(stops) && ::mkfifo(stopsName.constData(), 0600) == 0; },
         "/stops.txt: not a regular file"},
        {"a folder", [&] { return QFile::remove(stops) && QDir().mkdir(stops); },
         "/stops.txt: not a regular file"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.make()) << c.what;
        const GtfsFiles listed = readGtfsFiles(feed, 1 << 20);
        EXPECT_FALSE(listed.ok()) << c.what;
        EXPECT_TRUE(listed.error.endsWith(QString::fromUtf8(c.error)))
            << listed.error.toStdString();
        // The same put in place after the folder was listed: refused when opened.
        ASSERT_TRUE(asRegularFile());
        const GtfsFiles opened = readGtfsFiles(feed, 1 << 20);
        ASSERT_TRUE(opened.ok()) << c.what;
        ASSERT_TRUE(c.make()) << c.what;
        const GtfsImport g = importGtfs(opened, options(QStringLiteral("FERRY")));
        ASSERT_FALSE(g.ok()) << c.what;
        EXPECT_TRUE(g.unreadable) << c.what;
        EXPECT_TRUE(g.problems.first().endsWith(QString::fromUtf8(c.error)))
            << g.problems.first().toStdString();
        ASSERT_TRUE(asRegularFile());
    }
}

// A file without a column it must have is refused naming the file and the
// column, rather than read as if every field of it were empty: each required
// column the import reads, taken in turn from the sample's feed.
TEST(GtfsImport, AFileWithoutARequiredColumnIsRefusedNamingIt) {
    RouteData original;
    ASSERT_TRUE(
        openRouteFile(QStringLiteral(NAVELLO_TEST_SAMPLE), original, SideFiles::ReadOnly).ok());
    GtfsOptions o;
    o.from = o.to = QDate(2027, 3, 10);
    const QMap<QString, QByteArray> all = exportGtfs(original, MessageTable(), o).files;
    ASSERT_TRUE(importGtfs(all, options()).ok());
    int checked = 0;
    for (const gtfs::File* f : gtfs::kFiles) {
        for (const gtfs::Column* c : f->columns) {
            if (c->presence != gtfs::Presence::Required || !c->read()) {
                continue;
            }
            QMap<QString, QByteArray> files = all;
            QByteArray& text = files[QString::fromLatin1(f->name)];
            const qsizetype end = text.indexOf('\n');
            QList<QByteArray> header = text.left(end).split(',');
            ASSERT_TRUE(header.contains(c->name)) << f->name << ' ' << c->name;
            header[header.indexOf(c->name)] = QByteArray("other_") + c->name;
            text = header.join(',') + text.mid(end);
            const GtfsImport g = importGtfs(files, options());
            ASSERT_FALSE(g.ok()) << f->name << ' ' << c->name;
            EXPECT_TRUE(g.unreadable) << c->name;
            EXPECT_EQ(g.problems.first(),
                      QStringLiteral("%1: the column %2 is missing").arg(f->name, c->name));
            ++checked;
        }
    }
    EXPECT_GE(checked, 11);  // a column of each file at least
}

// A location where the ship calls is a stop of the feed, and comes back a location.
TEST(GtfsImport, ALocationCalledAtComesBackALocation) {
    RouteData original;
    ASSERT_TRUE(
        openRouteFile(QStringLiteral(NAVELLO_TEST_SAMPLE), original, SideFiles::ReadOnly).ok());
    RoutePoint& r = original.routePoint[2];
    r.routeCode = QStringLiteral("IO");
    r.departureDay = r.arrivalDay;
    r.departureTime = r.arrivalTime;
    GtfsOptions o;
    o.from = QDate(2027, 3, 8);
    o.to = QDate(2027, 3, 14);
    const GtfsImport back = importGtfs(exportGtfs(original, MessageTable(), o).files, options());
    ASSERT_TRUE(back.ok()) << back.problems.join(u'\n').toStdString();
    const RouteData& d = back.data;
    EXPECT_EQ(d.routePoint[2].pointCode + u' ' + d.routePoint[2].routeCode,
              QStringLiteral("L2 IO"));
    ASSERT_TRUE(findLocation(d, QStringLiteral("L2")));
    EXPECT_EQ(d.location[findLocation(d, QStringLiteral("L2"))].name, QStringLiteral("播磨灘"));
    EXPECT_FALSE(findPort(d, QStringLiteral("L2")));
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        EXPECT_TRUE(d.port[n].code.startsWith(u'P')) << d.port[n].code.toStdString();
    }
}

// Three years of daily and Saturday sailings at half minutes, read and
// written again: entries of a year at most, so that the monitor and the
// export keep every day, and every time at its nearest minute in order.
TEST(GtfsImport, ALongServiceAtHalfMinutesComesBackWithEveryDeparture) {
    const QMap<QString, QByteArray> files = gtfstest::longServiceFeed();
    const GtfsImport g = importGtfs(files, options());
    ASSERT_TRUE(g.ok()) << g.problems.join(u'\n').toStdString();
    const RouteData& d = g.data;
    const MessageTable m;
    EXPECT_TRUE(checkRoute(d, m.modeKeywords(), 2026).isEmpty());
    EXPECT_TRUE(findTimetableWarnings(d, m, 2026).isEmpty());  // none past its year, none backwards

    // A half minute goes to the earlier minute, a second past it to the later.
    ASSERT_EQ(d.MAX_SHIP, 2);
    const struct {
        int ship;
        QStringList calls;
    } voyages[] = {
        {1, {"P1 IAO 0 00:00 0 08:00", "P2 IAO 0 09:10 0 12:00", "P1 IAO 0 13:01 1 00:00"}},
        {2, {"P1 IAO 0 00:00 0 10:00", "P2 IAO 0 10:20 0 10:21", "P3 IAO 0 10:45 7 00:00"}}};
    for (const auto& v : voyages) {
        QStringList calls;
        for (const QString& n : splitRouteList(d.schedule[v.ship][1].routeList)) {
            const RoutePoint& r = d.routePoint[n.toInt()];
            calls.append(QStringList{r.pointCode, r.routeCode, r.arrivalDay, r.arrivalTime,
                                     r.departureDay, r.departureTime}
                             .join(u' '));
        }
        EXPECT_EQ(calls, v.calls) << v.ship;
    }
    EXPECT_TRUE(g.notes.contains(QStringLiteral(
        "times to the nearest minute (half a minute to the earlier one): 13 of 14 times of the "
        "route's trips moved, by 30 s at most")))
        << g.notes.join(u'\n').toStdString();

    // Each entry a year at most: the next goes on where it ends, or at the next
    // sailing; the Saturday left out ends one.
    const struct {
        int ship;
        const char *start, *end, *mode;
    } entries[] = {{1, "26/01/05", "27/01/05", "DAILY"}, {1, "27/01/05", "28/01/05", "DAILY"},
                   {1, "28/01/05", "28/12/31", "DAILY"}, {2, "26/01/10", "27/01/10", "SAT"},
                   {2, "27/01/16", "27/03/20", "SAT"},   {2, "27/03/27", "28/03/26", "SAT"},
                   {2, "28/04/01", "28/12/31", "SAT"}};
    QStringList made, expected;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (int k = 1; k <= d.MAX_SCHD[i]; ++k) {
            const ScheduleEntry& e = d.schedule[i][k];
            made.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(i)
                            .arg(e.startDate, e.endDate + u' ' + e.endTime, e.mode));
        }
    }
    for (const auto& e : entries) {
        expected.append(
            QStringLiteral("%1 %2 %3 00:00 %4").arg(e.ship).arg(e.start, e.end, e.mode));
    }
    EXPECT_EQ(made, expected);

    // Written again for the feed's days: every departure of every day, at its nearest minute.
    GtfsOptions o;
    o.from = QDate(2026, 1, 5);
    o.to = QDate(2028, 12, 30);
    const GtfsFeed again = exportGtfs(d, m, o);
    ASSERT_TRUE(again.ok());
    const QStringList want = gtfstest::gtfsDepartures(files, gtfstest::nearestMinute);
    ASSERT_EQ(want.size(), 2 * 1091 + 2 * 155);  // the days, and the Saturdays but one
    const QStringList got = gtfstest::gtfsDepartures(again.files);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(got, want);
}

// The sample's feed of three years read back: written again, it has every
// departure of every day; at every minute of a week the ships stand where the
// original puts them, and their timetables print the same.
TEST(GtfsImport, TheSamplesFeedReadsBackToTheSameShips) {
    RouteData original;
    ASSERT_TRUE(
        openRouteFile(QStringLiteral(NAVELLO_TEST_SAMPLE), original, SideFiles::ReadOnly).ok());
    const MessageTable m;
    GtfsOptions o;
    o.from = QDate(2026, 1, 1);
    o.to = QDate(2028, 12, 31);
    const GtfsFeed feed = exportGtfs(original, m, o);
    ASSERT_TRUE(feed.ok());
    const GtfsImport back = importGtfs(feed.files, options());
    ASSERT_TRUE(back.ok()) << back.problems.join(u'\n').toStdString();
    ASSERT_EQ(back.data.MAX_SHIP, original.MAX_SHIP);
    EXPECT_TRUE(findTimetableWarnings(back.data, m, 2026).isEmpty());
    const QStringList departures = gtfstest::gtfsDepartures(feed.files);
    EXPECT_FALSE(departures.filter(QRegularExpression(QStringLiteral("^2028/12/31 "))).isEmpty());
    EXPECT_EQ(gtfstest::gtfsDepartures(exportGtfs(back.data, m, o).files), departures);

    // The sailings print the same; the entries that name them are the import's own.
    const auto sailings = [&m](const RouteData& d, int i, const QDate& day) {
        return timetableText(shipTimetable(d, m, i, day))
            .replace(QRegularExpression(QStringLiteral("便 [^（]*（")), QStringLiteral("便 （"));
    };
    const QDate monday(2026, 6, 8);
    for (int day = 0; day < 7; ++day) {
        for (int i = 1; i <= original.MAX_SHIP; ++i) {
            EXPECT_EQ(sailings(back.data, i, monday.addDays(day)),
                      sailings(original, i, monday.addDays(day)))
                << i << ' ' << day;
        }
    }
    TrackPass was(original, m), is(back.data, m);
    QVector<ShipTrack> a, b;
    for (qint64 minute = 0; minute < 7 * 1440; ++minute) {
        const Instant t = makeInstant(monday, 0) + minute * 60;
        was.run(t, a);
        is.run(t, b);
        for (int i = 1; i <= original.MAX_SHIP; ++i) {
            describeTrack(a[i], m, t);
            describeTrack(b[i], m, t);
            QJsonObject x = trackJson(i, original, a[i]), y = trackJson(i, back.data, b[i]);
            // The chart places come from another projection, and the bearing with them;
            // the entries are numbered as the import splits them.
            for (const char* chart : {"ShipX", "ShipY", "bearing", "SchedId"}) {
                x.remove(QLatin1String(chart));
                y.remove(QLatin1String(chart));
            }
            const double dLat = x.take(QStringLiteral("ShipLat")).toDouble() -
                                y.take(QStringLiteral("ShipLat")).toDouble();
            const double dLon = x.take(QStringLiteral("ShipLon")).toDouble() -
                                y.take(QStringLiteral("ShipLon")).toDouble();
            ASSERT_LT(std::abs(dLat) + std::abs(dLon), 1e-6) << i << " at minute " << minute;
            ASSERT_EQ(x, y) << i << " at minute " << minute;
        }
    }
}

// The sample's feed holds a route for each order of calls: its own feed (with
// the timing points) reads back whole, as --route all does; --route takes one
// route or several; another feed of several routes is still told to choose.
TEST(GtfsImport, TheRoutesOfALineReadTogether) {
    GtfsOptions o;
    o.from = QDate(2027, 3, 8);
    o.to = QDate(2027, 3, 14);
    const GtfsFeed feed =
        exportGtfs(testing::openedRoute(QStringLiteral(NAVELLO_TEST_SAMPLE)), MessageTable(), o);
    ASSERT_TRUE(feed.ok());
    QMap<QString, QByteArray> foreign = feed.files;
    foreign.remove(QStringLiteral("navello_timing_points.txt"));
    const struct {
        const char* route;
        const QMap<QString, QByteArray>& files;
        QStringList ships;  // or the problem
    } cases[] = {
        {"", feed.files, {"S1", "S2", "S3", "S4", "S5", "S6"}},
        {"all", foreign, {"S1", "S2", "S3", "S4", "S5", "S6"}},
        {"SETOUCHI_3", feed.files, {"S5"}},
        {"SETOUCHI_1, SETOUCHI_3", foreign, {"S1", "S2", "S5"}},
        {"SETOUCHI_1,SETOUCHI_9", feed.files, {"the feed has no route SETOUCHI_9"}},
        {"",
         foreign,
         {"the feed has 4 ferry routes; choose one with --route: SETOUCHI_1, SETOUCHI_2, "
          "SETOUCHI_3, SETOUCHI_4"}},
    };
    for (const auto& c : cases) {
        const GtfsImport g = importGtfs(c.files, options(QString::fromUtf8(c.route)));
        QStringList ships = g.problems.mid(0, 1);
        for (int i = 1; g.ok() && i <= g.data.MAX_SHIP; ++i) {
            ships.append(g.data.ship[i].code);
        }
        ships.sort();
        EXPECT_EQ(ships, c.ships) << c.route;
    }
}

}  // namespace
}  // namespace navello
