// The position pass over generated routes with every ship under way: the compiled pass at
// 1,000 and 10,000 ships, and beside it, at 1,000 ships, the literal scans and the first index.
#include "bench/benchroutes.h"
#include "monitor/core/shiptrack.h"
#include "monitor/core/trackpass.h"
#include "state/messagetable.h"
#include "tests/reference/literalpass.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace navello;

// Nothing is drawn here. Every ship is placed, most of them outside the
// chart's area: their start times put their points' times off the day the
// positions are worked out from, which costs the pass the same.
const RouteData& route(int ships) {
    static std::map<int, RouteData> routes;
    auto it = routes.find(ships);
    if (it == routes.end()) {
        it = routes.emplace(ships, bench::shipsUnderWay(ships)).first;
    }
    return it->second;
}

// A function, not a constant: makeInstant must not run before main().
Instant at() {
    return makeInstant(QDate(2026, 6, 10), 10 * 3600 + 17 * 60);
}

void BM_PositionPassCompiled(benchmark::State& state) {
    const RouteData& d = route(int(state.range(0)));
    const MessageTable messages;
    TrackPass pass(d, messages);
    QVector<ShipTrack> tracks;
    Instant t = at();
    pass.run(t, tracks);
    int placed = 0;
    for (auto _ : state) {
        pass.run(++t, tracks);
        benchmark::DoNotOptimize(tracks.data());
    }
    for (int i = 1; i < tracks.size(); ++i) {
        placed += tracks[i].placed ? 1 : 0;
    }
    state.counters["ships_placed"] = placed;
}
BENCHMARK(BM_PositionPassCompiled)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every ship worked out afresh each pass (the monitor time jumps by two
// days back and forth), as after opening a route or at a change of day.
void BM_PositionPassCompiledFull(benchmark::State& state) {
    const RouteData& d = route(int(state.range(0)));
    const MessageTable messages;
    TrackPass pass(d, messages);
    QVector<ShipTrack> tracks;
    Instant t = at();
    bool back = false;
    for (auto _ : state) {
        back = !back;
        pass.run(t + (back ? -2 : 2) * 86400, tracks);
        benchmark::DoNotOptimize(tracks.data());
    }
}
BENCHMARK(BM_PositionPassCompiledFull)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void runOldPass(benchmark::State& state, bool indexed) {
    const RouteData& d = route(1000);
    const MessageTable messages;
    const auto lookup = indexed ? indexedLookup(d) : literalLookup(d);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeShipTracks(d, *lookup, messages, at()));
    }
}

void BM_PositionPassFirstIndex(benchmark::State& state) {
    runOldPass(state, true);
}
BENCHMARK(BM_PositionPassFirstIndex)->Unit(benchmark::kMillisecond);

void BM_PositionPassLiteral(benchmark::State& state) {
    runOldPass(state, false);
}
BENCHMARK(BM_PositionPassLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CompileRoute(benchmark::State& state) {
    const RouteData& d = route(int(state.range(0)));
    const MessageTable messages;
    QVector<ShipTrack> tracks;
    for (auto _ : state) {
        TrackPass pass(d, messages);
        pass.run(at(), tracks);  // the first pass also works out this year's timetables
    }
}
BENCHMARK(BM_CompileRoute)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
