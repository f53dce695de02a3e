// navello-serve: one route's live monitor over HTTP, for screens at terminals and on board
// and for other systems, from the same reader and position pass as the desktop program.
#include "base/instant.h"
#include "platform/core/memory.h"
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

#include <csignal>
#include <cstdio>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace navello;

const char* const kHelp =
    "usage: navello-serve ROUTE.nvd [--listen ADDRESS:PORT] [--at \"yyyy/mm/dd H:mm:ss\"]\n"
    "                    [--speed N]\n"
    "       navello-serve --help | --version\n"
    "\n"
    "Serves the live monitor of one route over HTTP: the ships' positions once a second,\n"
    "by the same rules as the desktop program. It listens on 127.0.0.1:8080 unless told\n"
    "otherwise, reads the route again when its files change, and stops on SIGINT or\n"
    "SIGTERM.\n"
    "\n"
    "Resources:\n"
    "  /positions.json\n"
    "      Every ship's position, as navroute positions prints it, with the instant.\n"
    "  /route.geojson\n"
    "      The ports, locations, seaways and sightseeing points.\n"
    "  /ships.geojson\n"
    "      The ships at the instant.\n"
    "  /healthz\n"
    "      \"ok\" and the instant, for a supervisor.\n"
    "\n"
    "Options:\n"
    "  --listen ADDRESS:PORT\n"
    "      Where to listen; another address than loopback only when given.\n"
    "  --at INSTANT\n"
    "      The monitor's clock starts at the instant (\"yyyy/mm/dd H:mm:ss\").\n"
    "  --speed N\n"
    "      The clock runs N times real time (1 to 600).\n"
    "  -h, --help\n"
    "      Prints this help and ends.\n"
    "  --version\n"
    "      Prints the version and ends.\n"
    "\n"
    "Exit status:\n"
    "  0\n"
    "      Stopped by a signal, or the help or the version printed.\n"
    "  1\n"
    "      The route could not be read, or the address not listened on.\n"
    "  2\n"
    "      A usage error.\n";

struct Options {
    QString route;
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8080;
    std::optional<Instant> startAt;
    int speed = 1;
};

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
        if (a == QLatin1String("--listen") && hasValue) {
            const QString value = args[++i];
            const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const uint port = colon > 0 ? value.mid(colon + 1).toUInt(&ok) : 0;
            const QHostAddress address(value.left(colon));
            if (!ok || port > 65535 || address.isNull()) {
                std::fprintf(stderr, "navello-serve: --listen wants ADDRESS:PORT, not \"%s\"\n",
                             qPrintable(value));
                return 2;
            }
            o.address = address;
            o.port = quint16(port);
        } else if (a == QLatin1String("--at") && hasValue) {
            o.startAt = parseDateTimeText(args[++i], QDate::currentDate().year());
            if (!o.startAt) {
                std::fprintf(stderr, "navello-serve: --at wants \"yyyy/mm/dd H:mm:ss\"\n");
                return 2;
            }
        } else if (a == QLatin1String("--speed") && hasValue) {
            bool ok = false;
            o.speed = args[++i].toInt(&ok);
            if (!ok || o.speed < 1 || o.speed > 600) {
                std::fprintf(stderr, "navello-serve: --speed wants a whole number from 1 to 600\n");
                return 2;
            }
        } else if (!a.startsWith(QLatin1Char('-')) && o.route.isEmpty()) {
            o.route = QFileInfo(a).absoluteFilePath();
        } else {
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

bool readRoute(const QString& path, RouteData& into) {
    const RouteReadResult r = openRouteFile(path, into, SideFiles::ReadOnly);
    if (!r.ok()) {
        QString text = r.message();
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        std::fprintf(stderr, "navello-serve: %s\n", text.toUtf8().constData());
    }
    return r.ok();
}

// SIGINT and SIGTERM end the event loop through a pipe, outside the handler.
int signalPipe[2] = {-1, -1};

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
        return *status;
    }
    RouteData route;
    if (!readRoute(o.route, route)) {
        return 1;
    }
    LiveFeeds feeds;
    feeds.setRoute(std::move(route));
    loadChart(feeds);

    // The monitor's clock: real time, or from --at at --speed times it.
    const Instant startReal = currentInstant();
    const Instant startAt = o.startAt.value_or(startReal);
    QElapsedTimer sinceStart;
    sinceStart.start();
    const auto now = [&] { return startAt + sinceStart.elapsed() / 1000 * o.speed; };
    const auto advance = [&] { feeds.advance(now(), QDateTime::currentSecsSinceEpoch()); };
    advance();

    MonitorServer server(feeds);
    QString why;
    if (!server.listen(o.address, o.port, &why)) {
        std::fprintf(stderr, "navello-serve: cannot listen on %s:%u: %s\n",
                     qPrintable(o.address.toString()), o.port, qPrintable(why));
        return 1;
    }
    const QString host = o.address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + o.address.toString() + QLatin1Char(']')
                             : o.address.toString();
    std::printf("serving http://%s:%u/\n", qPrintable(host), server.port());
    std::fflush(stdout);

    QTimer tick;
    tick.setInterval(o.speed > 1 ? 1000 / std::min(o.speed, 10) : 1000);
    QObject::connect(&tick, &QTimer::timeout, &app, advance);
    tick.start();

    // A save from the editor changes the files: the route is read again, and
    // a set that is refused leaves the one being served.
    QFileSystemWatcher watcher({o.route, QFileInfo(o.route).absolutePath()});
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
        if (modified == lastRead) {
            return;
        }
        lastRead = modified;
        if (!watcher.files().contains(o.route)) {
            watcher.addPath(o.route);  // a save replaces the file: watch the new one
        }
        RouteData fresh;
        if (readRoute(o.route, fresh)) {
            feeds.setRoute(std::move(fresh));
            loadChart(feeds);
            advance();
            std::fprintf(stderr, "navello-serve: the route was read again\n");
        } else {
            std::fprintf(stderr, "navello-serve: the route stays as it was\n");
        }
    });

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    return app.exec();
}
