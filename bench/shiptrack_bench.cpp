// One position pass over a large generated route: 1,000 ships on 100-point
// routes, 10,000 route points, 2,000 ports and locations; literal scans
// against the index built once per route.
#include "monitor/core/shiptrack.h"

#include "state/messagetable.h"

#include <benchmark/benchmark.h>

namespace {

using namespace navello;

const RouteData& bigRoute() {
    static const RouteData d = [] {
        RouteData r;
        r.MAX_PORT = 1000;
        r.MAX_LOCATE = 1000;
        r.MAX_ROUTE = 10000;
        r.MAX_SHIP = 1000;
        r.MAX_SCHD = QVector<int>(r.MAX_SHIP + 1, 1);
        r.resizeTables();
        for (int n = 1; n <= 1000; ++n) {
            r.port[n] = {{QStringLiteral("PO%1").arg(n), QStringLiteral("P%1").arg(n),
                          QStringLiteral("港%1").arg(n), QString::number(n * 7 % 9000),
                          QString::number(n * 13 % 7000), QString::number(130 + n % 600 / 100.0),
                          QString::number(33 + n % 200 / 100.0), QString(), QString()}};
            r.location[n] = {{QStringLiteral("LO%1").arg(n), QStringLiteral("L%1").arg(n),
                              QStringLiteral("地点%1").arg(n), QString::number(n * 11 % 9000),
                              QString::number(n * 17 % 7000),
                              QString::number(131 + n % 500 / 100.0),
                              QString::number(33.5 + n % 150 / 100.0), QString(), QString()}};
        }
        // 100 sailings of 100 points each: a port call at each end, waypoints between.
        for (int j = 1; j <= r.MAX_ROUTE; ++j) {
            const int step = (j - 1) % 100;
            const int minutes = step * 14;
            const QString day = QString::number(minutes / 1440);
            const QString time = QStringLiteral("%1:%2")
                                     .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            const bool port = step == 0 || step == 99;
            r.routePoint[j] = {QStringLiteral("RO%1").arg(j),
                               port ? QStringLiteral("P%1").arg(j % 1000 + 1)
                                    : QStringLiteral("L%1").arg(j % 1000 + 1),
                               port ? QStringLiteral("IO") : QStringLiteral("AP"),
                               day,
                               time,
                               QString(),
                               QString(),
                               port ? day : QString(),
                               port ? time : QString(),
                               QString()};
        }
        for (int i = 1; i <= r.MAX_SHIP; ++i) {
            r.ship[i].key = QStringLiteral("SH%1").arg(i);
            r.ship[i].name = QStringLiteral("船%1").arg(i);
            QString list;
            const int sailing = i % 100;
            for (int k = 1; k <= 100; ++k) {
                list += QString::number(sailing * 100 + k) + QLatin1Char('_');
            }
            r.schedule[i][1] = {QStringLiteral("S%1D1").arg(i),
                                QStringLiteral("26/01/01"),
                                QStringLiteral("00:00"),
                                QStringLiteral("26/12/31"),
                                QStringLiteral("23:59"),
                                QStringLiteral("DAILY"),
                                list,
                                QString()};
        }
        return r;
    }();
    return d;
}

void runPass(benchmark::State& state, bool indexed) {
    const RouteData& d = bigRoute();
    const MessageTable messages;
    const auto lookup = indexed ? indexedLookup(d) : literalLookup(d);
    const Instant t = makeInstant(QDate(2026, 6, 10), 10 * 3600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeShipTracks(d, *lookup, messages, t));
    }
}

void BM_ShipTracksIndexed(benchmark::State& state) {
    runPass(state, true);
}
BENCHMARK(BM_ShipTracksIndexed)->Unit(benchmark::kMillisecond);

void BM_ShipTracksLiteral(benchmark::State& state) {
    runPass(state, false);
}
BENCHMARK(BM_ShipTracksLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildIndex(benchmark::State& state) {
    const RouteData& d = bigRoute();
    for (auto _ : state) {
        benchmark::DoNotOptimize(indexedLookup(d));
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

}  // namespace
