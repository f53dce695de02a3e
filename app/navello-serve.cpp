// navello-serve: one route's live monitor over HTTP, for screens at terminals and on board
// and for other systems, from the same reader and position pass as the desktop program.
#include "base/instant.h"
#include "platform/core/memory.h"
#include "routedata/linezone.h"
#include "routedata/routefile.h"
#include "serve/core/feeds.h"
#include "serve/server.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace navello;

// Serves one route's ship positions over HTTP until a signal stops it. The arguments are read
// first, then the route, and a failure in either ends the run before the server listens. A
// LiveFeeds object is the state shared by the clock tick, the file watcher and the server: the
// tick moves it to the present instant, and a changed route file replaces its route after a short
// wait. The callbacks set up in main run on its one event loop, so they do not overlap. The signal
// handler just writes a byte to a pipe, and the loop quits when that byte arrives.
const char* const kHelp =
    "usage: navello-serve ROUTE.nvd [--listen ADDRESS:PORT] [--at \"yyyy/mm/dd H:mm:ss\"]\n"
    "                    [--speed N] [--timezone ZONE]\n"
    "       navello-serve --help | --version\n"
    "\n"
    "Serves the live monitor of one route over HTTP: the ships' positions once a second,\n"
    "by the same rules as the desktop program. It listens on 127.0.0.1:8080 unless told\n"
    "otherwise, reads the route again when its files change, follows the route's\n"
    "operations journal (ROUTE.ops.jsonl: cancels, delays and notices, looked at once a\n"
    "second), and stops on SIGINT or SIGTERM. It answers GET and HEAD of the resources\n"
    "below, and nothing else; nothing it answers writes the journal.\n"
    "\n"
    "Resources:\n"
    "  /\n"
    "      The live page: the chart, the ships on it and a board of the chosen ship;\n"
    "      /?kiosk=1 for an unattended screen (full screen, the ships in turn).\n"
    "  /app.js\n"
    "      The page's script.\n"
    "  /app.css\n"
    "      The page's style sheet.\n"
    "  /chart.png\n"
    "      The route's chart (a plain sea when it cannot be read; the page says so).\n"
    "  /chart.json\n"
    "      The route for the page: its name, the chart's size, labels, seaways and ships.\n"
    "  /api/ships.json\n"
    "      The ships at the instant, the public form the page reads: per ship its code,\n"
    "      names, state, latitude, longitude, bearing, place on the chart, previous and\n"
    "      next port with their times, trip id and start date, the board's texts, and\n"
    "      operations: null, or cancelled, cancelledFrom, delayMinutes, reason, cause\n"
    "      and notices, as the journal says.\n"
    "  /api/ships.schema.json\n"
    "      The JSON Schema (draft 2020-12) that every /api/ships.json answer holds to.\n"
    "  /positions.json\n"
    "      The internal dump: the position pass's own variables per ship, as navroute\n"
    "      positions prints them, with the instant and the ships' operations. Kept for\n"
    "      this release only; use /api/ships.json.\n"
    "  /route.geojson\n"
    "      The ports, locations, seaways and sightseeing points.\n"
    "  /ships.geojson\n"
    "      The ships at the instant, with their operations.\n"
    "  /gtfs-rt/vehicle-positions\n"
    "      The ships as a GTFS Realtime vehicle positions feed (protocol buffers);\n"
    "      ?format=text for its text form. A voyage cancelled whole sends none.\n"
    "  /gtfs-rt/trip-updates\n"
    "      Trip updates of the voyages the journal names: CANCELED, delays, SKIPPED calls,\n"
    "      and ADDED trips for extra sailings with their stop times.\n"
    "  /gtfs-rt/alerts\n"
    "      Alerts of the journal's cancellations and notices, in Japanese and English.\n"
    "  /healthz\n"
    "      \"ok\" and the instant, for a supervisor.\n"
    "\n"
    "Connections:\n"
    "256 in all, 16 from one address (an IPv6 /64); a request line and headers must come\n"
    "whole within 5 s of a connection's opening, and a kept connection idle for 15 s is\n"
    "closed. When none is free, a new client takes the slowest connection's place.\n"
    "\n"
    "Options:\n"
    "  --listen ADDRESS:PORT\n"
    "      Where to listen (an IPv6 address in brackets: [::1]:8080); another address\n"
    "      than loopback only when given.\n"
    "  --at INSTANT\n"
    "      The monitor's clock starts at the instant (\"yyyy/mm/dd H:mm:ss\", the\n"
    "      wall-clock time of the line's time zone).\n"
    "  --speed N\n"
    "      The clock runs N times real time (1 to 600).\n"
    "  --timezone ZONE\n"
    "      The line's time zone (an IANA name): the monitor's clock is the wall-clock\n"
    "      time there, whatever the computer's zone, and the feeds' timestamps follow\n"
    "      from it. By default the zone kept in ROUTE.timezone beside the route, else\n"
    "      Asia/Tokyo.\n"
    "  -h, --help\n"
    "      Prints this help and ends.\n"
    "  --version\n"
    "      Prints the version and ends.\n"
    "\n"
    "Exit status:\n"
    "  0\n"
    "      Stopped by a signal, or the help or the version printed.\n"
    "  1\n"
    "      The route (or the time zone kept with it) could not be read, or the address\n"
    "      not listened on.\n"
    "  2\n"
    "      A usage error.\n"
    "  3\n"
    "      The help or the version could not be written.\n";

// Starts as a run without options: loopback, port 8080, real time from now, the zone left open.
// readArguments fills it while it reads, so after a usage error it can be half changed and main
// leaves it unused.
struct Options {
    QString route;
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8080;
    std::optional<Instant> startAt;
    int speed = 1;
    QString timeZone;  // asked for; else the route's own, else Asia/Tokyo
};

// No value means the run goes on; a number is the exit status to end with. Help and version count
// as such when they stand alone: "--help ROUTE.nvd" goes into the loop and ends as an unknown
// option with status 2.
std::optional<int> readArguments(const QStringList& args, Options& o) {
    if (args.size() == 1 &&
        (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == QLatin1String("--version")) {
        std::puts("navello-serve (NAVELLO) 1.21");
        return 0;
    }
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Looking for the value once here lets the branches below take args[++i] without checking
        // the size again.
        const bool wantsValue = a == QLatin1String("--listen") || a == QLatin1String("--at") ||
                                a == QLatin1String("--speed") || a == QLatin1String("--timezone");
        if (wantsValue && !hasValue) {
            std::fprintf(stderr, "navello-serve: %s wants a value\n", qPrintable(a));
            return 2;
        }
        if (a == QLatin1String("--listen")) {
            const QString value = args[++i];
            // The last colon parts address and port: in "[::1]:8080" it is the one at index 5,
            // leaving "[::1]" and "8080".
            const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            // A text without a colon, or with nothing before it as in ":8080", leaves ok false and
            // is refused below.
            const uint port = colon > 0 ? value.mid(colon + 1).toUInt(&ok) : 0;
            QString host = value.left(colon);
            // An IPv6 address goes in brackets, as in a URL: its own colons are not the port's.
            const bool bracketed =
                host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
            if (bracketed) {
                host = host.mid(1, host.size() - 2);
            }
            const QHostAddress address(host);
            const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
            if (!ok || port > 65535 || address.isNull() || v6 != bracketed) {
                std::fprintf(stderr, "navello-serve: --listen wants ADDRESS:PORT, not \"%s\"\n",
                             qPrintable(value));
                return 2;
            }
            o.address = address;
            o.port = quint16(port);
        } else if (a == QLatin1String("--at")) {
            o.startAt = parseDateTimeText(args[++i], QDate::currentDate().year());
            if (!o.startAt) {
                std::fprintf(stderr, "navello-serve: --at wants \"yyyy/mm/dd H:mm:ss\"\n");
                return 2;
            }
        } else if (a == QLatin1String("--speed")) {
            bool ok = false;
            o.speed = args[++i].toInt(&ok);
            // Zero would hold the clock still and a negative number would run it backwards; text
            // that is no number leaves ok false.
            if (!ok || o.speed < 1 || o.speed > 600) {
                std::fprintf(stderr, "navello-serve: --speed wants a whole number from 1 to 600\n");
                return 2;
            }
        } else if (a == QLatin1String("--timezone")) {
            o.timeZone = args[++i];
            // Checked here so that a mistyped zone is a usage error (2). The zone finally chosen
            // is checked again in readRoute, where a failure at the start ends with 1.
            if (!knownTimeZone(o.timeZone)) {
                std::fprintf(stderr,
                             "navello-serve: --timezone wants a time zone this system knows "
                             "(an IANA name such as Asia/Tokyo), not \"%s\"\n",
                             qPrintable(o.timeZone));
                return 2;
            }
        } else if (!a.startsWith(QLatin1Char('-')) && o.route.isEmpty()) {
            // Made absolute at once, since the reader, the journal path and the file watcher all
            // start from this text. A second route finds o.route filled and goes to the refusal
            // below.
            o.route = QFileInfo(a).absoluteFilePath();
        } else {
            std::fprintf(stderr,
                         a.startsWith(QLatin1Char('-'))
                             ? "navello-serve: unknown option \"%s\"\n\n"
                             : "navello-serve: one route only, not \"%s\"\n\n",
                         qPrintable(a));
            std::fputs(kHelp, stderr);
            return 2;
        }
    }
    if (o.route.isEmpty()) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    return std::nullopt;
}

// The route, its clock in the zone asked for, else its own, else Asia/Tokyo.
bool readRoute(const QString& path, const QString& timeZone, RouteData& into) {
    // The route is read straight into the caller's object, which may be partly filled when this
    // returns false. Both callers therefore hand in a new RouteData and drop it on failure.
    const RouteReadResult r = openRouteFile(path, into, SideFiles::ReadOnly);
    if (!r.ok()) {
        QString text = r.message();
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        std::fprintf(stderr, "navello-serve: %s\n", text.toUtf8().constData());
        return false;
    }
    into.timeZone = chosenTimeZone(timeZone, into);
    // The chosen zone may come from the route rather than from --timezone, so readArguments has
    // not vouched for it.
    if (!knownTimeZone(into.timeZone)) {
        std::fprintf(stderr, "navello-serve: the time zone %s is not known to this system\n",
                     qPrintable(into.timeZone));
        return false;
    }
    return true;
}

// SIGINT and SIGTERM end the event loop through a pipe, outside the handler.
int signalPipe[2] = {-1, -1};

// A handler may call just async-signal-safe functions; write() is one, Qt's are not. Its result is
// dropped because nothing could be reported from here.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
    returnLargeBlocksWhenFreed();
    QCoreApplication app(argc, argv);
    Options o;
    if (const auto status = readArguments(QCoreApplication::arguments().mid(1), o)) {
        // The help or the version must have reached its reader: a full disk or a closed pipe
        // is a failure, not a short answer taken for a whole one.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0) {
            std::fprintf(stderr, "navello-serve: the output could not be written: %s\n",
                         std::strerror(errno));
            return 3;
        }
        return *status;
    }
    RouteData route;
    if (!readRoute(o.route, o.timeZone, route)) {
        return 1;
    }
    LiveFeeds feeds;
    // The route is moved away here; from now on it is read through feeds.route(), which also gives
    // the new one after a reload.
    feeds.setRoute(std::move(route));
    feeds.setJournal(journalPathFor(o.route));
    loadChart(feeds);

    // The monitor's clock: real time, or from --at at --speed times it, counted
    // in moments and shown as the wall-clock time of the line's zone.
    const qint64 startMoment = o.startAt ? posixSecondsOf(*o.startAt, lineTimeZone(feeds.route()))
                                         : QDateTime::currentSecsSinceEpoch();
    // A monotonic timer: setting the computer's clock while the server runs does not make the
    // ships jump.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Whole seconds since the start are multiplied by the speed: 5400 ms at speed 10 is 5 * 10 =
    // 50 s after startMoment. The zone is asked for on each call, so a reload that changes it
    // takes effect at once.
    const auto now = [&] {
        return instantAt(startMoment + sinceStart.elapsed() / 1000 * o.speed,
                         lineTimeZone(feeds.route()));
    };
    // The journal is looked at on every tick (a stat); what a read of it says is told once.
    QString journalNote;
    // Speaks when feeds.advance() answers true or the note has changed, and not when the note is
    // empty. The second argument is the real time even when --at or --speed moves the monitor's
    // clock.
    const auto advance = [&] {
        if (feeds.advance(now(), QDateTime::currentSecsSinceEpoch()) ||
            feeds.journalNote() != journalNote) {
            journalNote = feeds.journalNote();
            if (!journalNote.isEmpty()) {
                std::fprintf(stderr, "navello-serve: %s\n", qPrintable(journalNote));
            }
        }
    };
    // Run once before the server exists, so that the feeds already stand at an instant when it
    // begins to listen.
    advance();

    MonitorServer server(feeds);
    QString why;
    if (!server.listen(o.address, o.port, &why)) {
        std::fprintf(stderr, "navello-serve: cannot listen on %s:%u: %s\n",
                     qPrintable(o.address.toString()), o.port, qPrintable(why));
        return 1;
    }
    // The address is put back in brackets for the printed link, as --listen takes it.
    const QString host = o.address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + o.address.toString() + QLatin1Char(']')
                             : o.address.toString();
    // The port is asked of the server, not taken from the options: --listen lets port 0 through,
    // for which the system picks a free one.
    std::printf("serving http://%s:%u/\n", qPrintable(host), server.port());
    // Into a pipe or a file stdout is buffered in full, and a script waiting for this line would
    // not see it while the server runs.
    std::fflush(stdout);

    QTimer tick;
    // Faster clocks tick more often, down to a floor: speed 4 gives 250 ms, 10 and 600 both give
    // 100 ms.
    tick.setInterval(o.speed > 1 ? 1000 / std::min(o.speed, 10) : 1000);
    QObject::connect(&tick, &QTimer::timeout, &app, advance);
    tick.start();

    // A save from the editor changes the files: the route is read again, and
    // a set that is refused leaves the one being served.
    QFileSystemWatcher watcher({o.route, QFileInfo(o.route).absolutePath()});
    // Each change starts the half second again, so a save that touches several files leads to one
    // reading: changes at 0 and 300 ms are answered at 800 ms.
    QTimer settle;
    settle.setSingleShot(true);
    settle.setInterval(500);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &settle,
                     qOverload<>(&QTimer::start));
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &settle,
                     qOverload<>(&QTimer::start));
    QDateTime lastRead = QFileInfo(o.route).lastModified();
    QObject::connect(&settle, &QTimer::timeout, &app, [&] {
        const QDateTime modified = QFileInfo(o.route).lastModified();
        // The folder's signal also comes when other files in it are made, renamed or removed; the
        // route file's own time tells whether to read again.
        if (modified == lastRead) {
            return;
        }
        // Noted before the reading, so a refused route is not tried again until the file changes
        // once more.
        lastRead = modified;
        if (!watcher.files().contains(o.route)) {
            watcher.addPath(o.route);  // a save replaces the file: watch the new one
        }
        // Read into a separate object, so the route being served is untouched until the new one
        // has passed both checks.
        RouteData fresh;
        if (readRoute(o.route, o.timeZone, fresh)) {
            feeds.setRoute(std::move(fresh));
            loadChart(feeds);
            // The new route gets its positions at once instead of waiting for the next tick.
            advance();
            std::fprintf(stderr, "navello-serve: the route was read again\n");
        } else {
            std::fprintf(stderr, "navello-serve: the route stays as it was\n");
        }
    });

    // The handlers are installed once the pair exists, so onSignal has an open descriptor to write
    // to.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    // quit() makes exec() return 0, the status of a server stopped by a signal.
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    return app.exec();
}
