// The GTFS feeds as a line's keeper makes them: navroute gtfs on the 3,000-ship route for its
// whole year, and navroute fromgtfs reading that feed back into a new route set.
#include "bench/benchroutes.h"
#include "routedata/routefile.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace navello;

// The route written once, and its feed.
struct GtfsFixture {
    QTemporaryDir dir;
    QString route, feed;

    GtfsFixture() {
        RouteData d = bench::shipsOnTheChart(3000, 18000, 13500);
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 6, 1));
        route = dir.filePath(QStringLiteral("BENCH.nvd"));
        WriteRouteFiles(d, route, dir.path(), QStringLiteral("BENCH"));
        feed = dir.filePath(QStringLiteral("feed"));
        bench::navrouteSeconds({QStringLiteral("gtfs"), route, feed, QStringLiteral("--zip")});
    }
};

GtfsFixture& fixture() {
    static GtfsFixture f;
    return f;
}

int outputs = 0;  // every run writes a new set: navroute never writes over one

void BM_NavrouteGtfs3000Ships(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds =
            bench::navrouteSeconds({QStringLiteral("gtfs"), fixture().route,
                                    fixture().dir.filePath(QStringLiteral("out%1").arg(++outputs)),
                                    QStringLiteral("--zip")});
        if (seconds < 0) {
            state.SkipWithError("navroute gtfs failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_NavrouteGtfs3000Ships)->UseManualTime()->Unit(benchmark::kMillisecond);

// That feed's zip read back: 3,000 ships, each with a year of days made into entries, written
// and read back as the editor saves.
void BM_NavrouteFromGtfs3000Ships(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = bench::navrouteSeconds(
            {QStringLiteral("fromgtfs"), fixture().feed + QStringLiteral(".zip"),
             fixture().dir.filePath(QStringLiteral("BACK%1.nvd").arg(++outputs))});
        if (seconds < 0) {
            state.SkipWithError("navroute fromgtfs failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_NavrouteFromGtfs3000Ships)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
