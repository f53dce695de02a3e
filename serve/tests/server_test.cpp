// The server on a free loopback port: every resource, the ETag path, the refusals, the bounds on
// connections, and the positions against navroute's.
#include "serve/server.h"

#include "base/wholefile.h"
#include "routedata/routefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace navello {
namespace {

const QString kSample = QStringLiteral(NAVELLO_PROGRAM_DIR "/sample/SETOUCHI.nvd");
// A function, not a constant: instants are made once main() has run.
Instant at() {
    return makeInstant(QDate(2027, 3, 10), 7 * 3600 + 45 * 60);
}

struct Served {
    explicit Served(ServerLimits limits = {}) : server(feeds, limits) {
        RouteData d;
        EXPECT_TRUE(openRouteFile(kSample, d, SideFiles::ReadOnly).ok());
        feeds.setRoute(std::move(d));
        loadChart(feeds);
        feeds.advance(at(), 1800000000);
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    }
    LiveFeeds feeds;
    MonitorServer server;
};

// Runs the event loop until the predicate holds or the time is up.
bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

struct Answer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith(name.toLower() + ':')) {
                return line.mid(name.size() + 1).trimmed();
            }
        }
        return {};
    }
};

// Sends the bytes on a new connection and reads one answer (or what comes before it closes).
// From the loopback address named, when one is: the server tells clients apart by address.
Answer exchange(quint16 port, const QByteArray& request, bool head = false,
                const QHostAddress& from = {}) {
    QTcpSocket socket;
    if (!from.isNull()) {
        socket.bind(from);
    }
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::disconnected, [&closed] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&closed] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(request);  // sent once connected
    QByteArray got;
    const auto whole = [&] {
        got += socket.readAll();
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end < 0) {
            return closed;
        }
        Answer a;
        a.head = got.left(end);
        const QByteArray length = a.header("Content-Length");
        return head || closed || length.isEmpty() || got.size() - end - 4 >= length.toLongLong();
    };
    pumpUntil(whole);
    got += socket.readAll();
    Answer a;
    const qsizetype end = got.indexOf("\r\n\r\n");
    a.head = end < 0 ? got : got.left(end);
    a.body = end < 0 ? QByteArray() : got.mid(end + 4);
    a.status = a.head.startsWith("HTTP/1.1 ") ? a.head.mid(9, 3).toInt() : 0;
    return a;
}

TEST(Server, EveryResourceAndEveryRefusal) {
    Served s;
    const struct {
        const char* request;
        int status;
        const char* type;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", 200, "text/html; charset=utf-8"},
        {"GET /?kiosk=1 HTTP/1.1\r\nHost: x\r\n\r\n", 200, "text/html; charset=utf-8"},
        {"GET /app.js HTTP/1.1\r\nHost: x\r\n\r\n", 200, "text/javascript; charset=utf-8"},
        {"GET /app.css HTTP/1.1\r\nHost: x\r\n\r\n", 200, "text/css; charset=utf-8"},
        {"GET /chart.png HTTP/1.1\r\nHost: x\r\n\r\n", 200, "image/png"},
        {"GET /chart.json HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/json"},
        {"GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/json"},
        {"GET /positions.json?ship=1 HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/json"},
        {"GET /api/ships.json HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/json"},
        {"GET /api/ships.schema.json HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/schema+json"},
        {"GET /api/ HTTP/1.1\r\nHost: x\r\n\r\n", 404, "text/plain; charset=utf-8"},
        {"GET /route.geojson HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/geo+json"},
        {"GET /ships.geojson HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/geo+json"},
        {"GET /gtfs-rt/vehicle-positions HTTP/1.1\r\nHost: x\r\n\r\n", 200,
         "application/x-protobuf"},
        {"GET /gtfs-rt/vehicle-positions?format=text HTTP/1.1\r\nHost: x\r\n\r\n", 200,
         "text/plain; charset=utf-8"},
        {"GET /gtfs-rt/vehicle-positions?format=json HTTP/1.1\r\nHost: x\r\n\r\n", 200,
         "application/x-protobuf"},
        {"GET /gtfs-rt/trip-updates HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/x-protobuf"},
        {"GET /gtfs-rt/trip-updates?format=text HTTP/1.1\r\nHost: x\r\n\r\n", 200,
         "text/plain; charset=utf-8"},
        {"GET /gtfs-rt/alerts HTTP/1.1\r\nHost: x\r\n\r\n", 200, "application/x-protobuf"},
        {"GET /gtfs-rt/alerts?format=text HTTP/1.1\r\nHost: x\r\n\r\n", 200,
         "text/plain; charset=utf-8"},
        {"GET /healthz HTTP/1.0\r\n\r\n", 200, "text/plain; charset=utf-8"},
        {"GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", 404, "text/plain; charset=utf-8"},
        {"GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", 404, "text/plain; charset=utf-8"},
        {"GET /sample/SETOUCHI.nvd HTTP/1.1\r\nHost: x\r\n\r\n", 404, "text/plain; charset=utf-8"},
        {"POST /positions.json HTTP/1.1\r\nHost: x\r\n\r\n", 405, "text/plain; charset=utf-8"},
        {"DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", 405, "text/plain; charset=utf-8"},
    };
    for (const auto& c : cases) {
        const Answer a = exchange(s.server.port(), c.request);
        EXPECT_EQ(a.status, c.status) << c.request;
        EXPECT_EQ(a.header("Content-Type"), c.type) << c.request;
        EXPECT_EQ(a.header("X-Content-Type-Options"), "nosniff") << c.request;
        EXPECT_EQ(a.body.size(), a.header("Content-Length").toLongLong()) << c.request;
        EXPECT_FALSE(a.body.contains("navello::"))
            << c.request;  // nothing of the program's insides
    }
    EXPECT_EQ(exchange(s.server.port(), "POST / HTTP/1.1\r\nHost: x\r\n\r\n").header("Allow"),
              "GET, HEAD");
    // The chart as PNG at the sample chart's size, and the page's own description of it.
    const Answer png = exchange(s.server.port(), "GET /chart.png HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(png.body.startsWith("\x89PNG"));
    const QJsonObject chart =
        QJsonDocument::fromJson(
            exchange(s.server.port(), "GET /chart.json HTTP/1.1\r\nHost: x\r\n\r\n").body)
            .object();
    EXPECT_EQ(chart[QStringLiteral("width")].toInt(), 918);
    EXPECT_EQ(chart[QStringLiteral("name")].toString(), QStringLiteral("瀬戸内ナベロ航路"));
    EXPECT_EQ(chart[QStringLiteral("ships")].toArray().size(), 6);
    EXPECT_TRUE(exchange(s.server.port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n")
                    .header("Content-Security-Policy")
                    .startsWith("default-src 'self'"));
    // HEAD: the headers of GET and no body.
    const Answer head =
        exchange(s.server.port(),
                 "HEAD /positions.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", true);
    EXPECT_EQ(head.status, 200);
    EXPECT_GT(head.header("Content-Length").toLongLong(), 100);
    EXPECT_TRUE(head.body.isEmpty());
    // The bounds on the wire.
    EXPECT_EQ(
        exchange(s.server.port(), "GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n")
            .status,
        414);
    EXPECT_EQ(exchange(s.server.port(),
                       "GET / HTTP/1.1\r\nHost: x\r\nX: " + QByteArray(20000, 'b') + "\r\n\r\n")
                  .status,
              431);
}

// The page's files are served as they stand in serve/web, byte for byte.
TEST(Server, ThePageIsItsFilesAsWritten) {
    Served s;
    const struct {
        const char* path;
        const char* file;
    } cases[] = {{"/", "index.html"}, {"/app.css", "app.css"}, {"/app.js", "app.js"}};
    for (const auto& c : cases) {
        const Answer a =
            exchange(s.server.port(), "GET " + QByteArray(c.path) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_GT(a.body.size(), 100) << c.path;
        EXPECT_TRUE(
            regularFileHolds(QStringLiteral(NAVELLO_SERVE_WEB "/") + QLatin1String(c.file), a.body))
            << c.path;
    }
}

// Runs the JSON Schema validator (a program of its own) on the answers, all in one run: what it
// says, empty when every answer holds to the public API's schema.
QString schemaComplaints(const QList<QByteArray>& answers) {
    QTemporaryDir dir;
    QStringList arguments;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QString file = dir.filePath(QStringLiteral("answer%1.json").arg(i));
        if (!writeWholeFile(file, answers[i]).ok()) {
            return QStringLiteral("could not write ") + file;
        }
        arguments << QStringLiteral("-i") << file;
    }
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral(JSON_SCHEMA_VALIDATOR),
                    arguments << QStringLiteral(NAVELLO_SERVE_WEB "/ships.schema.json"));
    if (!validator.waitForFinished(30000) || validator.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("the validator did not run: ") + validator.errorString();
    }
    const QString said = QString::fromUtf8(validator.readAll());
    return validator.exitCode() == 0
               ? QString()
               : said + QStringLiteral("(exit status %1)").arg(validator.exitCode());
}

// The public form of the ships, checked against its schema on the way.
QJsonObject publicShips(quint16 port) {
    const Answer a = exchange(port, "GET /api/ships.json HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.header("Content-Type"), "application/json");
    EXPECT_EQ(schemaComplaints({a.body}), QString());
    return QJsonDocument::fromJson(a.body).object();
}

// The GTFS-Realtime text form's entities by vehicle id.
QHash<QString, QString> feedEntities(const QByteArray& text) {
    QHash<QString, QString> entities;
    for (const QString& entity : QString::fromUtf8(text).split(QStringLiteral("entity {"))) {
        const QRegularExpressionMatch id =
            QRegularExpression(QStringLiteral("^\\s*id: \"([^\"]*)\"")).match(entity);
        if (id.hasMatch()) {
            entities.insert(id.captured(1), entity);
        }
    }
    return entities;
}

// The public API over a day, every half hour, and with a ship that has no timetable: every
// answer holds to the schema, and says what the internal dump and the GTFS-Realtime feed say
// at the same instant (the same trip ids and start dates, STOPPED_AT where it lies at a port).
TEST(Server, TheShipsApiHoldsToItsSchemaAndSaysWhatTheOtherFeedsSay) {
    Served s;
    QList<QByteArray> answers;
    QSet<QString> states;
    const auto check = [&](const std::string& when) {
        const quint16 port = s.server.port();
        const QByteArray body =
            exchange(port, "GET /api/ships.json HTTP/1.1\r\nHost: x\r\n\r\n").body;
        answers.append(body);
        const QJsonObject api = QJsonDocument::fromJson(body).object();
        const QJsonObject dump =
            QJsonDocument::fromJson(
                exchange(port, "GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n").body)
                .object();
        const QHash<QString, QString> feed = feedEntities(
            exchange(port, "GET /gtfs-rt/vehicle-positions?format=text HTTP/1.1\r\nHost: x\r\n\r\n")
                .body);
        EXPECT_EQ(api[QStringLiteral("at")], dump[QStringLiteral("at")]) << when;
        const QJsonArray ships = api[QStringLiteral("ships")].toArray();
        const QJsonArray dumped = dump[QStringLiteral("ships")].toArray();
        ASSERT_EQ(ships.size(), dumped.size()) << when;
        for (qsizetype i = 0; i < ships.size(); ++i) {
            const QJsonObject a = ships[i].toObject();
            const QJsonObject d = dumped[i].toObject();
            const QString code = a[QStringLiteral("code")].toString();
            const std::string where = when + " " + code.toStdString();
            const auto field = [](const QJsonObject& o, const char* outer,
                                  const char* inner) -> QJsonValue {
                return o[QLatin1String(outer)].toObject()[QLatin1String(inner)];
            };
            EXPECT_EQ(code, s.feeds.route().ship[i + 1].code) << where;
            EXPECT_EQ(field(a, "name", "ja"), d[QStringLiteral("name")]) << where;
            EXPECT_EQ(a[QStringLiteral("bearing")], d[QStringLiteral("bearing")]) << where;
            EXPECT_EQ(a[QStringLiteral("chart")].isNull(), d[QStringLiteral("ShipX")].isNull())
                << where;
            EXPECT_NEAR(field(a, "chart", "x").toDouble(),
                        d[QStringLiteral("ShipX")].toDouble() / 15, 0.0051)
                << where;
            EXPECT_NEAR(field(a, "chart", "y").toDouble(),
                        d[QStringLiteral("ShipY")].toDouble() / 15, 0.0051)
                << where;
            EXPECT_EQ(field(a, "previousPort", "departure"), d[QStringLiteral("PastPortdaytime")])
                << where;
            EXPECT_EQ(field(a, "nextPort", "arrival"), d[QStringLiteral("NextPortdaytime")])
                << where;
            EXPECT_EQ(field(a, "nextPort", "name").toObject()[QStringLiteral("ja")].toString(),
                      d[QStringLiteral("NextPortName")].toString())
                << where;
            EXPECT_EQ(field(a, "board", "course"), d[QStringLiteral("course")]) << where;
            EXPECT_EQ(field(a, "board", "ports"), d[QStringLiteral("ports")]) << where;
            const QString state = a[QStringLiteral("state")].toString();
            states.insert(state);
            const QString entity = feed.value(code);
            EXPECT_EQ(a[QStringLiteral("latitude")].isNull(), entity.isEmpty()) << where;
            if (entity.isEmpty()) {
                EXPECT_TRUE(a[QStringLiteral("trip")].isNull()) << where;
                EXPECT_EQ(state == QLatin1String("noPosition"), d[QStringLiteral("ShipX")].isNull())
                    << where;
                continue;
            }
            EXPECT_EQ(a[QStringLiteral("latitude")], d[QStringLiteral("ShipLat")]) << where;
            EXPECT_EQ(a[QStringLiteral("longitude")], d[QStringLiteral("ShipLon")]) << where;
            EXPECT_EQ(state == QLatin1String("atPort"),
                      entity.contains(QStringLiteral("current_status: STOPPED_AT")))
                << where;
            EXPECT_NE(state, QLatin1String("noPosition")) << where;
            const QString trip = field(a, "trip", "id").toString();
            const QString start = field(a, "trip", "startDate").toString().remove(QLatin1Char('-'));
            EXPECT_EQ(trip.isEmpty(), !entity.contains(QStringLiteral("trip_id: "))) << where;
            if (!trip.isEmpty()) {
                EXPECT_TRUE(entity.contains(QStringLiteral("trip_id: \"%1\"").arg(trip))) << where;
                EXPECT_TRUE(entity.contains(QStringLiteral("start_date: \"%1\"").arg(start)))
                    << where;
            }
        }
    };
    for (int half = 0; half < 48; ++half) {
        s.feeds.advance(at() + half * 1800, 1800000000 + half * 1800);
        check("+" + std::to_string(half * 30) + " min");
    }
    // The first ship without a timetable has no position, no ports and no trip.
    RouteData d = s.feeds.route();
    d.MAX_SCHD[1] = 0;
    s.feeds.setRoute(std::move(d));
    s.feeds.advance(at(), 1800000000);
    check("without the first ship's timetable");
    const QJsonObject first = QJsonDocument::fromJson(answers.last())
                                  .object()[QStringLiteral("ships")]
                                  .toArray()[0]
                                  .toObject();
    EXPECT_EQ(first[QStringLiteral("state")], QStringLiteral("noPosition"));
    EXPECT_TRUE(first[QStringLiteral("trip")].isNull());
    EXPECT_TRUE(first[QStringLiteral("chart")].isNull());
    EXPECT_EQ(states, (QSet<QString>{QStringLiteral("atPort"), QStringLiteral("underWay"),
                                     QStringLiteral("noPosition")}));
    EXPECT_EQ(schemaComplaints(answers), QString());
}

// The schema is served as it stands in the tree, and it refuses what the page could not
// read: the validator says so for each doctored answer.
TEST(Server, TheShipsSchemaIsServedAndRefusesWhatThePageCouldNotRead) {
    Served s;
    s.feeds.advance(at(), 1800000000);
    EXPECT_TRUE(regularFileHolds(
        QStringLiteral(NAVELLO_SERVE_WEB "/ships.schema.json"),
        exchange(s.server.port(), "GET /api/ships.schema.json HTTP/1.1\r\nHost: x\r\n\r\n").body));
    const QJsonObject answer =
        QJsonDocument::fromJson(
            exchange(s.server.port(), "GET /api/ships.json HTTP/1.1\r\nHost: x\r\n\r\n").body)
            .object();
    ASSERT_EQ(schemaComplaints({QJsonDocument(answer).toJson()}), QString());
    const struct {
        const char* what;
        const char* key;
        QJsonValue value;  // undefined: the key left out
    } doctored[] = {
        {"an unknown state", "state", QStringLiteral("sailing")},
        {"a latitude as text", "latitude", QStringLiteral("34.5")},
        {"a latitude off the earth", "latitude", 91.0},
        {"a chart place without y", "chart", QJsonObject{{QStringLiteral("x"), 1.0}}},
        {"a trip without its start date", "trip",
         QJsonObject{{QStringLiteral("id"), QStringLiteral("S1_X")}}},
        {"no trip at all", "trip", QJsonValue(QJsonValue::Undefined)},
        {"a field of the pass's own", "TRY2_Need", QStringLiteral("No")},
    };
    for (const auto& c : doctored) {
        QJsonObject o = answer;
        QJsonArray ships = o[QStringLiteral("ships")].toArray();
        QJsonObject ship = ships[0].toObject();
        if (c.value.isUndefined()) {
            ship.remove(QLatin1String(c.key));
        } else {
            ship.insert(QLatin1String(c.key), c.value);
        }
        ships[0] = ship;
        o.insert(QStringLiteral("ships"), ships);
        EXPECT_NE(schemaComplaints({QJsonDocument(o).toJson()}), QString()) << c.what;
    }
}

// A strong ETag a second of monitor time: the same second answers 304, the next 200 anew.
TEST(Server, TheETagHoldsForOneSecondOfMonitorTime) {
    Served s;
    const Answer first =
        exchange(s.server.port(), "GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n");
    const QByteArray tag = first.header("ETag");
    ASSERT_TRUE(tag.startsWith('"') && tag.endsWith('"')) << tag.constData();
    EXPECT_EQ(first.header("Cache-Control"), "no-cache");
    EXPECT_TRUE(first.header("Last-Modified").endsWith("GMT"));
    const Answer again =
        exchange(s.server.port(),
                 "GET /positions.json HTTP/1.1\r\nHost: x\r\nIf-None-Match: " + tag + "\r\n\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.isEmpty());
    EXPECT_EQ(again.header("ETag"), tag);
    s.feeds.advance(at() + 1, 1800000001);
    const Answer later =
        exchange(s.server.port(),
                 "GET /positions.json HTTP/1.1\r\nHost: x\r\nIf-None-Match: " + tag + "\r\n\r\n");
    EXPECT_EQ(later.status, 200);
    EXPECT_NE(later.header("ETag"), tag);
    // Compressed for who asks: a representation with a tag of its own that reads back the same.
    const Answer plainBody =
        exchange(s.server.port(), "GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n");
    const Answer packed =
        exchange(s.server.port(),
                 "GET /positions.json HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n");
    EXPECT_EQ(packed.header("Content-Encoding"), "gzip");
    EXPECT_EQ(packed.header("Vary"), "Accept-Encoding");
    EXPECT_NE(packed.header("ETag"), plainBody.header("ETag"));
    EXPECT_LT(packed.body.size(), plainBody.body.size());
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc")});
    ASSERT_TRUE(gunzip.waitForStarted(10000));
    gunzip.write(packed.body);
    gunzip.closeWriteChannel();
    ASSERT_TRUE(gunzip.waitForFinished(10000));
    EXPECT_EQ(gunzip.readAllStandardOutput(), plainBody.body);
    EXPECT_EQ(exchange(s.server.port(),
                       "GET /positions.json HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n"
                       "If-None-Match: " +
                           packed.header("ETag") + "\r\n\r\n")
                  .status,
              304);
    // The route alone does not change with the time.
    const QByteArray route =
        exchange(s.server.port(), "GET /route.geojson HTTP/1.1\r\nHost: x\r\n\r\n").header("ETag");
    s.feeds.advance(at() + 2, 1800000002);
    EXPECT_EQ(
        exchange(s.server.port(), "GET /route.geojson HTTP/1.1\r\nHost: x\r\n\r\n").header("ETag"),
        route);
}

// What the server gives is what navroute prints for the same instant.
TEST(Server, PositionsAreNavroutesForTheSameInstant) {
    Served s;
    const QJsonObject served =
        QJsonDocument::fromJson(
            exchange(s.server.port(), "GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n").body)
            .object();
    EXPECT_EQ(served[QStringLiteral("at")].toString().left(19),
              QStringLiteral("2027-03-10T07:45:00"));
    QProcess tool;
    tool.start(QStringLiteral(NAVROUTE),
               {QStringLiteral("positions"), kSample, QStringLiteral("--at"),
                QStringLiteral("2027/03/10 07:45:00")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    QJsonArray printed;
    for (const QByteArray& line : tool.readAllStandardOutput().trimmed().split('\n')) {
        printed.append(QJsonDocument::fromJson(line).object());
    }
    ASSERT_EQ(printed.size(), 6);
    EXPECT_EQ(served[QStringLiteral("ships")].toArray(), printed);
}

// The vehicle positions feed, decoded by protoc against the published field
// numbers: one entity per ship with a position, where positions.json puts it.
TEST(Server, TheVehiclePositionsFeedDecodesToTheShipsPositions) {
    Served s;
    s.feeds.advance(at() + 3600, 1800003600);  // 8:45: the shuttle is under way
    const Answer feed =
        exchange(s.server.port(), "GET /gtfs-rt/vehicle-positions HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(feed.status, 200);
    EXPECT_EQ(feed.header("Content-Type"), "application/x-protobuf");
    QProcess protoc;
    const QString proto = QStringLiteral(GTFS_RT_PROTO);
    protoc.start(QStringLiteral("protoc"),
                 {QStringLiteral("--decode=transit_realtime.FeedMessage"),
                  QStringLiteral("--proto_path=") + QFileInfo(proto).absolutePath(), proto});
    ASSERT_TRUE(protoc.waitForStarted(10000));
    protoc.write(feed.body);
    protoc.closeWriteChannel();
    ASSERT_TRUE(protoc.waitForFinished(30000));
    ASSERT_EQ(protoc.exitCode(), 0) << protoc.readAllStandardError().constData();
    const QString decoded = QString::fromUtf8(protoc.readAllStandardOutput());

    const QJsonArray ships =
        QJsonDocument::fromJson(
            exchange(s.server.port(), "GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n").body)
            .object()[QStringLiteral("ships")]
            .toArray();
    // At 8:45 the overnight ships lie at Kobe and Beppu and the cruise at
    // Kobe; the others are on the way to their next ports. The cruise is
    // between its weekly voyages (it came in on Monday): its vehicle names no trip.
    const QMap<QString, QStringList> calls = {
        {QStringLiteral("S1"), {QStringLiteral("STOPPED_AT"), QStringLiteral("P1")}},
        {QStringLiteral("S2"), {QStringLiteral("STOPPED_AT"), QStringLiteral("P7")}},
        {QStringLiteral("S3"), {QStringLiteral("IN_TRANSIT_TO"), QStringLiteral("P6")}},
        {QStringLiteral("S4"), {QStringLiteral("IN_TRANSIT_TO"), QStringLiteral("P2")}},
        {QStringLiteral("S5"), {QStringLiteral("IN_TRANSIT_TO"), QStringLiteral("P4")}},
        {QStringLiteral("S6"), {QStringLiteral("STOPPED_AT"), QStringLiteral("P1")}}};
    const QString betweenVoyages = QStringLiteral("S6");
    int placed = 0;
    for (const QJsonValue& v : ships) {
        const QJsonObject ship = v.toObject();
        if (ship[QStringLiteral("ShipLat")].isNull()) {
            continue;
        }
        ++placed;
        const QString code = s.feeds.route().ship[ship[QStringLiteral("ship")].toInt()].code;
        const qsizetype at = decoded.indexOf(QStringLiteral("id: \"%1\"").arg(code));
        ASSERT_GE(at, 0) << code.toStdString();
        const QString entity =
            decoded.mid(at, decoded.indexOf(QStringLiteral("\nentity {"), at) - at);
        const QRegularExpressionMatch lat =
            QRegularExpression(QStringLiteral("latitude: ([-0-9.]+)")).match(entity);
        const QRegularExpressionMatch lon =
            QRegularExpression(QStringLiteral("longitude: ([-0-9.]+)")).match(entity);
        ASSERT_TRUE(lat.hasMatch() && lon.hasMatch()) << entity.toStdString();
        EXPECT_NEAR(lat.captured(1).toDouble(), ship[QStringLiteral("ShipLat")].toDouble(), 1e-4);
        EXPECT_NEAR(lon.captured(1).toDouble(), ship[QStringLiteral("ShipLon")].toDouble(), 1e-4);
        EXPECT_EQ(entity.contains(QStringLiteral("trip_id: \"") + code + QLatin1Char('_')),
                  code != betweenVoyages)
            << entity.toStdString();
        const QStringList call = calls.value(code, {QString(), QString()});
        EXPECT_TRUE(entity.contains(QStringLiteral("current_status: %1\n").arg(call[0])) &&
                    entity.contains(QStringLiteral("stop_id: \"%1\"\n").arg(call[1])))
            << entity.toStdString();
    }
    EXPECT_EQ(placed, calls.size());
    EXPECT_EQ(decoded.count(QStringLiteral("\nentity {")) +
                  (decoded.startsWith(QStringLiteral("entity {")) ? 1 : 0),
              placed);
    EXPECT_TRUE(decoded.contains(QStringLiteral("bearing: ")));  // a ship under way has its course
    const Answer text = exchange(
        s.server.port(), "GET /gtfs-rt/vehicle-positions?format=text HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(text.header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_TRUE(text.body.startsWith("header {\n  gtfs_realtime_version: \"2.0\""));
    EXPECT_EQ(text.body.count("\nentity {"), placed);
}

// Connections within bounds: two requests on one, a cap on how many stay
// open, idle and slow ones closed, and the others answered meanwhile.
TEST(Server, ConnectionsStayWithinTheirBounds) {
    ServerLimits limits;
    limits.mostConnections = 3;
    limits.idleMilliseconds = 300;
    limits.requestMilliseconds = 400;
    Served s(limits);
    const quint16 port = s.server.port();

    QTcpSocket kept;
    kept.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(pumpUntil([&] { return kept.state() == QAbstractSocket::ConnectedState; }));
    kept.write("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray both;
    ASSERT_TRUE(pumpUntil([&] {
        both += kept.readAll();
        return both.count("HTTP/1.1 200 OK") == 2;
    }));

    // A client that sends a byte now and then is closed; another is answered meanwhile.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(pumpUntil([&] { return slow.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray dribble = "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    qsizetype sent = 0;
    QElapsedTimer clock;
    clock.start();
    bool answeredMeanwhile = false;
    while (slow.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 3000) {
        slow.write(sent < dribble.size() ? dribble.mid(sent, 1) : QByteArray("a"));
        ++sent;
        pumpUntil([] { return false; }, 60);
        if (!answeredMeanwhile) {
            answeredMeanwhile =
                exchange(port, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n").status == 200;
        }
    }
    EXPECT_NE(slow.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(answeredMeanwhile);

    // A client that asks on and on but reads nothing is closed; others are answered.
    QTcpSocket greedy;
    greedy.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(pumpUntil([&] { return greedy.state() == QAbstractSocket::ConnectedState; }));
    greedy.setReadBufferSize(1);  // and takes in next to nothing
    for (int i = 0; i < 400; ++i) {
        greedy.write("GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    // The server lets it go (the client, reading nothing, need not see the close).
    EXPECT_TRUE(pumpUntil([&] { return s.server.openConnections() == 0; }, 5000));
    EXPECT_EQ(exchange(port, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
    // The clients above have gone; the server has seen them go.
    ASSERT_TRUE(pumpUntil([&] { return s.server.openConnections() == 0; }, 3000));

    // The cap: with three open, the fourth is told to come back.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    ASSERT_TRUE(pumpUntil([&] { return s.server.openConnections() >= 3; }));
    EXPECT_EQ(exchange(port, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n").status, 503);
    // Idle ones are closed, and then there is room again.
    ASSERT_TRUE(pumpUntil([&] { return s.server.openConnections() == 0; }, 3000));
    EXPECT_EQ(exchange(port, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
}

// A connection from the loopback address, connected (or not, when the time is up).
std::unique_ptr<QTcpSocket> connectFrom(const QString& address, quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(address));
    socket->connectToHost(QHostAddress::LocalHost, port);
    pumpUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; });
    return socket;
}

const QByteArray kHealth = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";

// One client cannot hold the slots: it has its share, a request must be whole within its
// deadline from the connection's opening, and when the slots run out a new client takes the
// slowest one's, while a client that polls keeps its own.
TEST(Server, NoClientStarvesTheOthers) {
    {
        ServerLimits limits;
        limits.mostConnections = 16;
        limits.mostPerClient = 3;
        limits.requestMilliseconds = 600;
        limits.idleMilliseconds = 20000;
        Served s(limits);
        const quint16 port = s.server.port();
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 3; ++i) {
            held.push_back(connectFrom(QStringLiteral("127.0.0.2"), port));
        }
        ASSERT_TRUE(pumpUntil([&] { return s.server.openConnections() == 3; }));
        EXPECT_EQ(exchange(port, kHealth, false, QHostAddress(QStringLiteral("127.0.0.2"))).status,
                  503);
        EXPECT_EQ(exchange(port, kHealth, false, QHostAddress(QStringLiteral("127.0.0.3"))).status,
                  200);
        // Nothing sent, or a byte now and then: closed at the deadline, long before idle.
        QElapsedTimer clock;
        clock.start();
        held[1]->write("GET /healthz HTTP/1.1\r\n");
        while (clock.elapsed() < 3000 && s.server.openConnections() > 0) {
            held[2]->write("X");
            pumpUntil([] { return false; }, 100);
        }
        EXPECT_EQ(s.server.openConnections(), 0);
    }
    {
        ServerLimits limits;
        limits.mostConnections = 8;
        limits.idleMilliseconds = 20000;
        limits.requestMilliseconds = 20000;
        Served s(limits);
        const quint16 port = s.server.port();
        // A poller, answered once on a kept connection.
        auto poller = connectFrom(QStringLiteral("127.0.0.1"), port);
        QByteArray got;
        const auto polled = [&] {
            got.clear();
            poller->write(kHealth);
            return pumpUntil([&] {
                got += poller->readAll();
                return got.endsWith("\n") && got.contains("\r\n\r\nok ");
            });
        };
        ASSERT_TRUE(polled());
        // Slow senders from seven addresses take the other slots, and more come.
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 12; ++i) {
            slow.push_back(connectFrom(QStringLiteral("127.0.0.%1").arg(10 + i), port));
            slow.back()->write("GET / HTTP/1.1\r\nX: ");
            pumpUntil([] { return false; }, 20);
        }
        pumpUntil([] { return false; }, 200);
        EXPECT_EQ(s.server.openConnections(), 8);
        // A new client is answered, and so is the poller on its own connection.
        EXPECT_EQ(exchange(port, kHealth, false, QHostAddress(QStringLiteral("127.0.0.50"))).status,
                  200);
        EXPECT_TRUE(polled());
        EXPECT_EQ(poller->state(), QAbstractSocket::ConnectedState);
        // The slowest went first: the senders that came first are closed, the last are not.
        pumpUntil([] { return false; }, 200);
        EXPECT_NE(slow.front()->state(), QAbstractSocket::ConnectedState);
        EXPECT_EQ(slow.back()->state(), QAbstractSocket::ConnectedState);
    }
}

// Starts navello-serve on a free loopback port; the URL it says it serves (empty when it does not).
QUrl startServing(QProcess& serve, const QStringList& arguments) {
    serve.start(QStringLiteral(NAVELLO_SERVE),
                arguments + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    if (!serve.waitForStarted(10000)) {
        return {};
    }
    QByteArray said;
    pumpUntil(
        [&] {
            said += serve.readAllStandardOutput();
            return said.contains('\n');
        },
        10000);
    return said.startsWith("serving ") ? QUrl(QString::fromUtf8(said.trimmed().mid(8))) : QUrl();
}

// The sample's files in the folder; its main file, or nothing when a copy failed.
QString copySample(const QTemporaryDir& dir) {
    const QDir sample(QFileInfo(kSample).absolutePath());
    for (const QString& name : sample.entryList({QStringLiteral("SETOUCHI.*")}, QDir::Files)) {
        if (!QFile::copy(sample.filePath(name), dir.filePath(name))) {
            return {};
        }
    }
    return dir.filePath(QStringLiteral("SETOUCHI.nvd"));
}

// The program itself: it says where it serves, reads the route again when a
// save changes it, keeps the old one when the new set is refused, and ends
// cleanly on SIGTERM.
TEST(ServeProgram, FollowsSavesAndStopsOnASignal) {
    QTemporaryDir dir;
    const QString route = copySample(dir);
    ASSERT_FALSE(route.isEmpty());
    QProcess serve;
    const QUrl url = startServing(serve, {route});
    ASSERT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    const quint16 port = quint16(url.port());
    const auto firstShip = [&] {
        return QJsonDocument::fromJson(
                   exchange(port, "GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n").body)
            .object()[QStringLiteral("ships")]
            .toArray()[0]
            .toObject()[QStringLiteral("name")]
            .toString();
    };
    EXPECT_EQ(firstShip(), QStringLiteral("さざなみ銀河"));

    // A save renames the first ship: the server follows it.
    const QString ops = dir.filePath(QStringLiteral("ops.txt"));
    ASSERT_TRUE(writeWholeFile(ops, "show ships\nset 1 2 さざなみ\n").ok());
    QProcess edit;
    edit.start(QStringLiteral(NAVROUTE), {QStringLiteral("edit"), route, route, ops});
    ASSERT_TRUE(edit.waitForFinished(30000));
    ASSERT_EQ(edit.exitCode(), 0) << edit.readAllStandardError().constData();
    EXPECT_TRUE(pumpUntil([&] { return firstShip() == QStringLiteral("さざなみ"); }, 10000));

    // A main file that no longer reads: the route being served stays.
    ASSERT_TRUE(writeWholeFile(route, "not a route\r").ok());
    QByteArray told;
    EXPECT_TRUE(pumpUntil(
        [&] {
            told += serve.readAllStandardError();
            return told.contains("stays as it was");
        },
        10000))
        << told.constData();
    EXPECT_EQ(firstShip(), QStringLiteral("さざなみ"));

    serve.terminate();  // SIGTERM
    ASSERT_TRUE(serve.waitForFinished(10000));
    EXPECT_EQ(serve.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(serve.exitCode(), 0);
}

// The line's clock is its own zone's, whatever the computer's: at the same --at the feeds
// name the same moments under TZ=UTC and TZ=Asia/Tokyo, in the zone asked for, else the one
// kept beside the route, else Asia/Tokyo; and the live clock is now in that zone.
TEST(ServeProgram, TheClockIsTheLinesZoneWhateverTheComputers) {
    QTemporaryDir dir;
    const QString route = copySample(dir);
    ASSERT_FALSE(route.isEmpty());
    const QString kept = dir.filePath(QStringLiteral("SETOUCHI.timezone"));
    const QDateTime wall(QDate(2027, 1, 5), QTime(8, 30));
    // What the server says at one start: the moments of the feed's text form and the
    // positions' instant.
    const auto served = [&](const QByteArray& machineZone, const QStringList& options) {
        QProcess serve;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(machineZone));
        serve.setProcessEnvironment(env);
        const QUrl url = startServing(serve, QStringList{route} + options);
        EXPECT_TRUE(url.isValid()) << serve.readAllStandardError().constData();
        const quint16 port = quint16(url.port());
        const QByteArray text =
            exchange(port, "GET /gtfs-rt/vehicle-positions?format=text HTTP/1.1\r\nHost: x\r\n\r\n")
                .body;
        QStringList stamps;
        for (const auto& m :
             QRegularExpression(QStringLiteral("timestamp: (\\d+)")).globalMatch(text)) {
            stamps.append(m.captured(1));
        }
        const QString at =
            QJsonDocument::fromJson(
                exchange(port, "GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n").body)
                .object()[QStringLiteral("at")]
                .toString();
        serve.terminate();
        serve.waitForFinished(10000);
        return std::make_pair(stamps, at);
    };
    const QStringList at = {QStringLiteral("--at"), QStringLiteral("2027/01/05 08:30:00")};
    const struct {
        const char* kept;  // SETOUCHI.timezone, when any
        QStringList options;
        const char* zone;  // the line's
        const char* iso;
    } cases[] = {
        {nullptr, at, "Asia/Tokyo", "2027-01-05T08:30:00+09:00"},
        {"Europe/London\n", at, "Europe/London", "2027-01-05T08:30:00+00:00"},
        {"Europe/London\n",
         at + QStringList{QStringLiteral("--timezone"), QStringLiteral("America/New_York")},
         "America/New_York", "2027-01-05T08:30:00-05:00"},
    };
    for (const auto& c : cases) {
        QFile::remove(kept);
        if (c.kept) {
            ASSERT_TRUE(writeWholeFile(kept, c.kept).ok());
        }
        const QString moment = QString::number(
            QDateTime(wall.date(), wall.time(), QTimeZone(c.zone)).toSecsSinceEpoch());
        for (const QByteArray machine : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
            const auto [stamps, iso] = served(machine, c.options);
            const std::string where = std::string(c.zone) + " on " + machine.constData();
            ASSERT_GT(stamps.size(), 1) << where;  // the header's and the vehicles'
            EXPECT_EQ(stamps.count(moment), stamps.size()) << where;
            EXPECT_EQ(iso, QLatin1String(c.iso)) << where;
        }
    }

    // Live, on a computer in UTC: now, as the line's zone shows it.
    QFile::remove(kept);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto [stamps, iso] = served("UTC", {});
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    ASSERT_FALSE(stamps.isEmpty());
    EXPECT_GE(stamps[0].toLongLong(), before);
    EXPECT_LE(stamps[0].toLongLong(), after);
    const QDateTime shown = QDateTime::fromString(iso, Qt::ISODate);
    EXPECT_TRUE(iso.endsWith(QLatin1String("+09:00"))) << iso.toStdString();
    EXPECT_GE(shown.toSecsSinceEpoch(), before);
    EXPECT_LE(shown.toSecsSinceEpoch(), after);

    // A zone the system does not know: refused, by name.
    ASSERT_TRUE(writeWholeFile(kept, "Asia/Atlantis\n").ok());
    QProcess refused;
    refused.start(QStringLiteral(NAVELLO_SERVE), {route});
    ASSERT_TRUE(refused.waitForFinished(10000));
    EXPECT_EQ(refused.exitCode(), 1);
    const QByteArray why = refused.readAllStandardError();
    EXPECT_TRUE(why.contains("Asia/Atlantis") && why.contains("SETOUCHI.timezone")) << why.data();
    QFile::remove(kept);
    refused.start(QStringLiteral(NAVELLO_SERVE),
                  {route, QStringLiteral("--timezone"), QStringLiteral("Asia/Atlantis")});
    ASSERT_TRUE(refused.waitForFinished(10000));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(refused.readAllStandardError().contains("--timezone wants a time zone"));
}

// A cancel that navroute writes to the journal while the program serves: within two seconds
// the ships' API says the voyage is cancelled, with its reason and cause, and the ship lies at
// its port; the vehicle positions leave it out; a delay and a notice come the same way, and a
// withdraw of the cancel brings the voyage back.
TEST(ServeProgram, FollowsTheOperationsJournalWithinTwoSeconds) {
    QTemporaryDir dir;
    const QString route = copySample(dir);
    ASSERT_FALSE(route.isEmpty());
    QProcess serve;
    const QUrl url =
        startServing(serve, {route, QStringLiteral("--at"), QStringLiteral("2027/03/10 08:45:00")});
    ASSERT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    const quint16 port = quint16(url.port());
    const auto ship = [&](const QString& code) {
        const QByteArray body =
            exchange(port, "GET /api/ships.json HTTP/1.1\r\nHost: x\r\n\r\n").body;
        for (const QJsonValue& v :
             QJsonDocument::fromJson(body).object()[QStringLiteral("ships")].toArray()) {
            if (v[QStringLiteral("code")] == code) {
                return std::pair(v.toObject(), body);
            }
        }
        return std::pair(QJsonObject(), body);
    };
    const auto vehicles = [&] {
        return feedEntities(
            exchange(port, "GET /gtfs-rt/vehicle-positions?format=text HTTP/1.1\r\nHost: x\r\n\r\n")
                .body);
    };
    const QString s3 = QStringLiteral("S3");
    ASSERT_EQ(ship(s3).first[QStringLiteral("state")], QStringLiteral("underWay"));
    EXPECT_TRUE(ship(s3).first[QStringLiteral("operations")].isNull());
    EXPECT_TRUE(vehicles().contains(s3));
    const auto navroute = [&](const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(NAVROUTE), QStringList{QStringLiteral("ops"), route} + arguments);
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    };
    navroute({QStringLiteral("cancel"), s3, QStringLiteral("2027/03/10"), QStringLiteral("--entry"),
              QStringLiteral("S3D2"), QStringLiteral("--reason"), QStringLiteral("強風のため"),
              QStringLiteral("--reason-en"), QStringLiteral("Strong wind"),
              QStringLiteral("--cause"), QStringLiteral("weather")});
    QElapsedTimer since;
    since.start();
    const auto cancelled = [&] {
        return ship(s3).first[QStringLiteral("operations")][QStringLiteral("cancelled")].toBool();
    };
    ASSERT_TRUE(pumpUntil(cancelled, 2000));
    EXPECT_LE(since.elapsed(), 2000);
    const auto [cancel, body] = ship(s3);
    EXPECT_EQ(schemaComplaints({body}), QString());
    const QJsonObject ops = cancel[QStringLiteral("operations")].toObject();
    EXPECT_EQ(ops[QStringLiteral("reason")][QStringLiteral("ja")], QStringLiteral("強風のため"));
    EXPECT_EQ(ops[QStringLiteral("reason")][QStringLiteral("en")], QStringLiteral("Strong wind"));
    EXPECT_EQ(ops[QStringLiteral("cause")], QStringLiteral("weather"));
    // It stays at the port it was to leave from.
    EXPECT_EQ(cancel[QStringLiteral("state")], QStringLiteral("atPort"));
    EXPECT_FALSE(vehicles().contains(s3));
    const auto fetched = [&](const QByteArray& path) {
        return exchange(port, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n").body;
    };
    const QByteArray updates = fetched("/gtfs-rt/trip-updates?format=text");
    EXPECT_TRUE(
        updates.contains("trip_id: \"S3_S3D2\"\n      start_date: \"20270310\"\n"
                         "      schedule_relationship: CANCELED\n"))
        << updates.constData();
    EXPECT_TRUE(fetched("/gtfs-rt/alerts").contains("Strong wind"));

    navroute({QStringLiteral("delay"), QStringLiteral("S5"), QStringLiteral("2027/03/10"),
              QStringLiteral("30")});
    navroute({QStringLiteral("notice"), QStringLiteral("濃霧のため遅れが出ています"),
              QStringLiteral("--from"), QStringLiteral("2027/03/10 0:00"),
              QStringLiteral("--until"), QStringLiteral("2027/03/11 0:00")});
    EXPECT_TRUE(pumpUntil(
        [&] {
            const QJsonObject s5 = ship(QStringLiteral("S5")).first;
            return s5[QStringLiteral("operations")][QStringLiteral("delayMinutes")].toInt() == 30 &&
                   s5[QStringLiteral("operations")][QStringLiteral("notices")][0]
                     [QStringLiteral("ja")] == QStringLiteral("濃霧のため遅れが出ています");
        },
        2000));
    EXPECT_TRUE(fetched("/gtfs-rt/trip-updates?format=text").contains("delay: 1800\n"));
    EXPECT_TRUE(fetched("/gtfs-rt/alerts").contains("濃霧のため遅れが出ています"));
    navroute({QStringLiteral("withdraw"), QStringLiteral("1")});
    EXPECT_TRUE(pumpUntil(
        [&] {
            return ship(s3).first[QStringLiteral("state")] == QStringLiteral("underWay") &&
                   vehicles().contains(s3);
        },
        2000));
    EXPECT_FALSE(cancelled());
    serve.terminate();
    EXPECT_TRUE(serve.waitForFinished(10000));
}

// Runs headless Chromium on the page; what it prints (the rendered DOM, or nothing for a
// screenshot).
QByteArray chromium(const QStringList& arguments) {
    QProcess browser;
    browser.start(QStringLiteral("chromium"),
                  QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                              QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                              QStringLiteral("--virtual-time-budget=5000")} +
                      arguments);
    if (!browser.waitForFinished(90000)) {
        browser.kill();
        browser.waitForFinished();
    }
    return browser.readAllStandardOutput();
}

// The page in a real browser: one marker per ship with a position, where the public
// form of the ships puts it on the chart, the clock, the board's Japanese route name and
// the chosen ship's board.
TEST(ServePage, ABrowserDrawsEveryShipWherePositionsSay) {
    QProcess serve;
    const QString url = startServing(serve, {kSample, QStringLiteral("--at"),
                                             QStringLiteral("2027/03/10 08:15:00")})
                            .toString();
    const quint16 port = quint16(QUrl(url).port());
    ASSERT_GT(port, 0);

    const QString dom = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), url}));
    const QJsonArray ships = publicShips(port)[QStringLiteral("ships")].toArray();
    ASSERT_EQ(ships.size(), 6);
    int drawn = 0;
    for (const QJsonValue& v : ships) {
        const QJsonObject ship = v.toObject();
        const QString code = ship[QStringLiteral("code")].toString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<div class=\"ship[^\"]*\" data-ship=\"%1\"([^>]*)>")
                                   .arg(QRegularExpression::escape(code)))
                .match(dom);
        const QJsonObject chart = ship[QStringLiteral("chart")].toObject();
        if (chart.isEmpty()) {
            EXPECT_TRUE(!m.hasMatch() || m.captured(1).contains(QStringLiteral("hidden")));
            continue;
        }
        ASSERT_TRUE(m.hasMatch()) << code.toStdString() << dom.left(2000).toStdString();
        const auto value = [&](const char* name) {
            return QRegularExpression(QStringLiteral("%1=\"([-0-9.]+)\"").arg(QLatin1String(name)))
                .match(m.captured(1))
                .captured(1)
                .toDouble();
        };
        EXPECT_NEAR(value("data-x"), chart[QStringLiteral("x")].toDouble(), 1.0);
        EXPECT_NEAR(value("data-y"), chart[QStringLiteral("y")].toDouble(), 1.0);
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(dom.contains(QStringLiteral("<h1 id=\"route-name\">瀬戸内ナベロ航路</h1>")));
    // The first ship on the board, with the desktop board's texts.
    const QJsonObject board = ships[0].toObject()[QStringLiteral("board")].toObject();
    for (const auto& [title, key] : {std::pair{"現在位置", "position"}, {"航行状況", "course"}}) {
        EXPECT_TRUE(
            dom.contains(QStringLiteral("<dt>%1</dt><dd>%2</dd>")
                             .arg(QString::fromUtf8(title), board[QLatin1String(key)].toString())))
            << key;
    }
    EXPECT_TRUE(dom.contains(QStringLiteral("<p id=\"chart-notice\" hidden=\"\"></p>")));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("<div id=\"clock\">2027-03-10 08:1\\d:\\d\\d</div>"))
            .match(dom)
            .hasMatch());
    if (const QString shots = qEnvironmentVariable("NAVELLO_SHOTS"); !shots.isEmpty()) {
        chromium({QStringLiteral("--window-size=1920,1080"),
                  QStringLiteral("--screenshot=") + shots + QStringLiteral("/serve-1920x1080.png"),
                  url});
        chromium({QStringLiteral("--window-size=390,844"),
                  QStringLiteral("--screenshot=") + shots + QStringLiteral("/serve-390x844.png"),
                  url});
    }
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
}

// A route whose chart is not beside it: the page draws the ships on a plain sea and says what
// the desktop program says, with the path the route gives.
TEST(ServePage, APageWithoutItsChartSaysSo) {
    QTemporaryDir dir;
    const QDir sample(QFileInfo(kSample).absolutePath());
    for (const QString& name :
         sample.entryList({QStringLiteral("SETOUCHI.*")}, QDir::Files | QDir::CaseSensitive)) {
        ASSERT_TRUE(QFile::copy(sample.filePath(name), dir.filePath(name)));
    }
    ASSERT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("setouchi.bmp"))));
    QProcess serve;
    const QString url =
        startServing(serve, {dir.filePath(QStringLiteral("SETOUCHI.nvd"))}).toString();
    ASSERT_FALSE(url.isEmpty());
    const QString dom = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), url}));
    const QRegularExpressionMatch notice =
        QRegularExpression(QStringLiteral("<p id=\"chart-notice\"([^>]*)>([^<]*)</p>")).match(dom);
    ASSERT_TRUE(notice.hasMatch()) << dom.left(2000).toStdString();
    EXPECT_FALSE(notice.captured(1).contains(QStringLiteral("hidden")));
    const QString text = notice.captured(2);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("「航路ﾌｧｲﾙ」で設定されている「マップパス」が正しくないため"
                                       "地図が表示できません。\n\n地図を表示"
                                       "するためには「ファイル」メニューから")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("現在設定されている「マップパス」\nsetouchi.bmp")))
        << text.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<h1 id=\"route-name\">瀬戸内ナベロ航路</h1>")));
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
}

// What the program answers on its command line: a help that names every resource and has
// reached its reader, an unknown option by name, an IPv6 address in brackets.
TEST(ServeProgram, CommandLine) {
    const auto run = [](const QStringList& arguments, const QString& outputFile = {}) {
        QProcess p;
        if (!outputFile.isEmpty()) {
            p.setStandardOutputFile(outputFile);
        }
        p.start(QStringLiteral(NAVELLO_SERVE), arguments);
        p.waitForFinished(10000);
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    const auto [helpStatus, help, helpErrors] = run({QStringLiteral("--help")});
    EXPECT_EQ(helpStatus, 0);
    for (const char* path :
         {"/", "/app.js", "/app.css", "/chart.png", "/chart.json", "/api/ships.json",
          "/api/ships.schema.json", "/positions.json", "/route.geojson", "/ships.geojson",
          "/gtfs-rt/vehicle-positions", "/gtfs-rt/trip-updates", "/gtfs-rt/alerts", "/healthz"}) {
        EXPECT_TRUE(help.contains(QStringLiteral("\n  %1\n").arg(QLatin1String(path)))) << path;
    }
    const struct {
        QStringList arguments;
        int status;
        const char* said;  // on stderr
    } cases[] = {
        {{QStringLiteral("--bogus")}, 2, "unknown option \"--bogus\""},
        {{kSample, QStringLiteral("--bogus")}, 2, "unknown option \"--bogus\""},
        {{kSample, QStringLiteral("--listen")}, 2, "--listen wants a value"},
        {{kSample, QStringLiteral("--listen"), QStringLiteral("::1:8080")},
         2,
         "--listen wants ADDRESS:PORT"},
        {{kSample, QStringLiteral("--listen"), QStringLiteral("[127.0.0.1]:8080")},
         2,
         "--listen wants ADDRESS:PORT"},
    };
    for (const auto& c : cases) {
        const auto [status, out, errors] = run(c.arguments);
        EXPECT_EQ(status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(errors.contains(QLatin1String(c.said))) << errors.toStdString();
    }
    for (const QString& asked : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        const auto [status, out, errors] = run({asked}, QStringLiteral("/dev/full"));
        EXPECT_EQ(status, 3) << asked.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("could not be written")))
            << errors.toStdString();
    }
    // IPv6 loopback, where the machine has it.
    if (QTcpServer probe; !probe.listen(QHostAddress::LocalHostIPv6, 0)) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    QProcess serve;
    serve.start(QStringLiteral(NAVELLO_SERVE),
                {kSample, QStringLiteral("--listen"), QStringLiteral("[::1]:0")});
    QByteArray said;
    ASSERT_TRUE(pumpUntil(
        [&] {
            said += serve.readAllStandardOutput();
            return said.contains('\n');
        },
        10000))
        << serve.readAllStandardError().constData();
    const QUrl url(QString::fromUtf8(said.trimmed().mid(8)));
    EXPECT_EQ(url.host(), QStringLiteral("::1"));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHostIPv6, quint16(url.port()));
    socket.write("GET /healthz HTTP/1.1\r\nHost: [::1]\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(pumpUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\nok ");
    }));
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
}

}  // namespace
}  // namespace navello
