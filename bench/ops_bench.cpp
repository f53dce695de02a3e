// The operations journal on the 3,000-ship route: a journal of 10,000 records read and
// applied for a day (what stands, and every ship's voyage looked up in it), the month's
// report, and one more record appended under the lock.
#include "bench/benchroutes.h"
#include "monitor/core/trackpass.h"
#include "ops/core/apply.h"
#include "ops/core/journal.h"
#include "ops/core/opsday.h"
#include "ops/core/routeops.h"
#include "ops/core/voyageops.h"
#include "serve/core/opsfeeds.h"
#include "state/messagetable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace navello;

constexpr int kShips = 3000, kRecords = 10'000;
const QDate kFirstDay(2026, 6, 1);

// Cancellations, delays, extras and notices over four days of every ship, every tenth
// record withdrawing the one before it.
struct OpsFixture {
    RouteData data = bench::shipsUnderWay(kShips);
    MessageTable messages;
    QTemporaryDir dir;
    QString journal = dir.filePath(QStringLiteral("BENCH.ops.jsonl"));

    OpsFixture() {
        QByteArray text;
        for (int n = 1; n <= kRecords; ++n) {
            OpsRecord r;
            r.id = n;
            r.by = QStringLiteral("bench");
            r.writtenUtc = 1'780'000'000 + n;
            const int ship = (n - 1) % kShips + 1;
            r.ship = data.ship[ship].code;
            r.day = kFirstDay.addDays((n - 1) / kShips);
            r.entry = data.schedule[ship][1].key;
            r.text = QStringLiteral("強風のため");
            switch (n % 10) {
                case 0:
                    r.kind = OpsKind::Withdraw;
                    r.target = n - 1;
                    break;
                case 1:
                case 2:
                    r.kind = OpsKind::Cancel;
                    r.cause = OpsCause::Weather;
                    break;
                case 9:
                    r.kind = OpsKind::Notice;
                    r.from = makeInstant(r.day, 6 * 3600);
                    r.until = makeInstant(r.day, 18 * 3600);
                    break;
                case 8:
                    r.kind = OpsKind::Extra;
                    r.minutes = 14 * 60;
                    break;
                default:
                    r.kind = OpsKind::Delay;
                    r.minutes = n % 90;
            }
            if (const auto why = fitToRoute(data, messages, r)) {
                std::fprintf(stderr, "record %d: %s\n", n, qPrintable(*why));
                std::abort();
            }
            text += journalLine(r);
        }
        QFile file(journal);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            std::abort();
        }
    }
};

OpsFixture& fixture() {
    static OpsFixture f;
    return f;
}

// The server's trip updates and alerts for the first day's 3,000 voyages, made once a second.
void BM_OpsTripUpdatesAndAlerts3000Voyages(benchmark::State& state) {
    OpsFixture& f = fixture();
    const JournalRead read = readJournal(f.journal);
    const Instant at = makeInstant(kFirstDay, 9 * 3600);
    const GtfsRouteIds routes(f.data);
    for (auto _ : state) {
        const QByteArray updates = tripUpdatesBody(f.data, routes, read.records, at, false);
        const QByteArray alerts = alertsBody(f.data, routes, read.records, at, false);
        state.counters["updateBytes"] = double(updates.size());
        state.counters["alertBytes"] = double(alerts.size());
    }
}
BENCHMARK(BM_OpsTripUpdatesAndAlerts3000Voyages)->Unit(benchmark::kMillisecond);

// What a follower does when the journal changes: read it, take what stands for the day, and
// find each ship's voyage of the day in it, call by call.
void BM_OpsApplyTenThousandRecords3000Ships(benchmark::State& state) {
    OpsFixture& f = fixture();
    std::vector<QStringList> calls(size_t(kShips) + 1);
    for (int i = 1; i <= kShips; ++i) {
        calls[size_t(i)] = voyageCalls(f.data, f.data.schedule[i][1]);
    }
    for (auto _ : state) {
        const JournalRead read = readJournal(f.journal);
        const OpsInForce day = opsInForce(read.records, kFirstDay, kFirstDay);
        const VoyageIndex index(day);
        int late = 0, cancelled = 0;
        for (int i = 1; i <= kShips; ++i) {
            const VoyageOps v = index.of(f.data.ship[i].code, kFirstDay, f.data.schedule[i][1].key,
                                         calls[size_t(i)]);
            cancelled += v.cancel ? 1 : 0;
            late += !v.delays.isEmpty() && v.delays.back() > 0 ? 1 : 0;
        }
        state.counters["records"] = double(read.records.size());
        state.counters["cancelled"] = cancelled;
        state.counters["late"] = late;
    }
}
BENCHMARK(BM_OpsApplyTenThousandRecords3000Ships)->Unit(benchmark::kMillisecond);

// The journal read alone.
void BM_OpsReadTenThousandRecords(benchmark::State& state) {
    OpsFixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readJournal(f.journal).records.size());
    }
}
BENCHMARK(BM_OpsReadTenThousandRecords)->Unit(benchmark::kMillisecond);

// navroute ops report for a month of the 3,000 ships.
void BM_OpsReportAMonth3000Ships(benchmark::State& state) {
    OpsFixture& f = fixture();
    const JournalRead read = readJournal(f.journal);
    for (auto _ : state) {
        const auto rows =
            dayReport(f.data, f.messages, read.records, kFirstDay, kFirstDay.addDays(29));
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_OpsReportAMonth3000Ships)->Unit(benchmark::kMillisecond);

// The operations window's rows of a day: every ship's voyages that start on it (found again
// when the day or the route changes), and their states (again at every change of the journal).
void BM_OpsWindowVoyagesOfADay3000Ships(benchmark::State& state) {
    OpsFixture& f = fixture();
    for (auto _ : state) {
        state.counters["rows"] = double(voyagesStartingOn(f.data, f.messages, kFirstDay).size());
    }
}
BENCHMARK(BM_OpsWindowVoyagesOfADay3000Ships)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpsWindowStatesOfADay3000Ships(benchmark::State& state) {
    OpsFixture& f = fixture();
    const JournalRead read = readJournal(f.journal);
    std::vector<OpsDayRow> rows = voyagesStartingOn(f.data, f.messages, kFirstDay);
    for (auto _ : state) {
        showStates(rows, f.data, read.records, kFirstDay);
        int off = 0;
        for (const OpsDayRow& row : rows) {
            off += row.offTimetable ? 1 : 0;
        }
        state.counters["offTimetable"] = off;
    }
}
BENCHMARK(BM_OpsWindowStatesOfADay3000Ships)->Unit(benchmark::kMillisecond);

// One notice appended to the 10,000 records: the lock, the read, the write and its sync.
void BM_OpsAppendToTenThousandRecords(benchmark::State& state) {
    OpsFixture& f = fixture();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("COPY.ops.jsonl"));
    QFile::copy(f.journal, copy);
    OpsRecord r;
    r.kind = OpsKind::Notice;
    r.text = QStringLiteral("桟橋工事");
    r.from = makeInstant(kFirstDay);
    r.until = makeInstant(kFirstDay.addDays(1));
    for (auto _ : state) {
        if (!appendRecord(copy, r, thisWriter()).ok()) {
            state.SkipWithError("the append failed");
        }
    }
}
BENCHMARK(BM_OpsAppendToTenThousandRecords)->Unit(benchmark::kMillisecond);

// The monitor's tick with the journal applied: 1,000 of the 3,000 ships late on the voyages
// under way (their days and the day before), by as many different delays as the argument
// (each a pass behind the clock), against the bare pass's tick.
void BM_OpsTick1000DelayedShips3000(benchmark::State& state) {
    static const RouteData data = bench::shipsUnderWay(kShips);
    const MessageTable messages;
    const int delays = int(state.range(0));
    std::vector<OpsRecord> records;
    const QDate day(2026, 6, 10);
    for (int i = 1; i <= kShips && delays > 0; i += 3) {
        for (const QDate& d : {day.addDays(-1), day}) {
            OpsRecord r;
            r.id = qint64(records.size()) + 1;
            r.kind = OpsKind::Delay;
            r.ship = data.ship[i].code;
            r.entry = data.schedule[i][1].key;
            r.day = d;
            r.minutes = 10 + (i / 3) % delays * 5;
            records.push_back(r);
        }
    }
    TrackPass pass(data, messages);
    OperationsApplier applier(data, messages);
    applier.setRecords(records);
    QVector<ShipTrack> tracks;
    Instant t = makeInstant(day, 10 * 3600 + 17 * 60);
    for (int warm = 0; warm < 3; ++warm) {
        applier.tick(pass, ++t, tracks);
    }
    for (auto _ : state) {
        applier.tick(pass, ++t, tracks);
        benchmark::DoNotOptimize(tracks.data());
    }
    int late = 0;
    for (const ShipOps& o : applier.ops()) {
        late += o.delayMinutes > 0 ? 1 : 0;
    }
    state.counters["late"] = late;
}
BENCHMARK(BM_OpsTick1000DelayedShips3000)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
