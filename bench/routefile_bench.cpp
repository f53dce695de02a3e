// Reading generated route files of 10,000 and 100,000 records, with the key
// index and with the literal search from the start of the text for every key.
// No chart is drawn: the routes are files and records only.
#include "monitor/core/timetablewarnings.h"
#include "routedata/routecheck.h"
#include "routedata/routefile.h"
#include "tests/reference/literalkeyfinder.h"

#include "editor/core/problems.h"
#include "editor/core/saving.h"
#include "state/messagetable.h"

#include "base/cp932.h"
#include "base/wholefile.h"
#include "bench/benchroutes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace navello;

// About `records` records: a tenth ports, a tenth locations, half route
// points, a tenth seaways and the rest ships with eight timetable entries.
RouteData generatedRoute(int records) {
    RouteData d;
    d.LINED = QStringLiteral("ベンチマーク航路");
    d.MAX_PORT = records / 10;
    d.MAX_LOCATE = records / 10;
    d.MAX_ROUTE = records / 2;
    d.MAX_SEAWAY = records / 10;
    d.MAX_SHIP = records / 90;
    d.MAX_SCHD = QVector<int>(d.MAX_SHIP + 1, 8);
    d.resizeTables();
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        d.port[n] = {{QStringLiteral("PO%1").arg(n), QStringLiteral("P%1").arg(n),
                      QStringLiteral("港%1").arg(n), QString::number(n % 9000),
                      QString::number(n % 7000), QStringLiteral("135.19"), QStringLiteral("34.68"),
                      QStringLiteral("Port %1").arg(n), QString()}};
    }
    for (int n = 1; n <= d.MAX_LOCATE; ++n) {
        d.location[n] = {{QStringLiteral("LO%1").arg(n), QStringLiteral("L%1").arg(n),
                          QStringLiteral("地点%1").arg(n), QStringLiteral("100"),
                          QStringLiteral("200"), QStringLiteral("133.00"), QStringLiteral("34.10"),
                          QStringLiteral("Point %1").arg(n), QString()}};
    }
    for (int n = 1; n <= d.MAX_ROUTE; ++n) {
        d.routePoint[n] = {QStringLiteral("RO%1").arg(n),
                           QStringLiteral("P%1").arg(n % d.MAX_PORT + 1),
                           QStringLiteral("IO"),
                           QStringLiteral("0"),
                           QStringLiteral("08:40"),
                           QString(),
                           QString(),
                           QStringLiteral("0"),
                           QStringLiteral("09:00"),
                           QStringLiteral("RO%1経由").arg(n > 1 ? n - 1 : 1)};
    }
    for (int n = 1; n <= d.MAX_SEAWAY; ++n) {
        d.seaway[n] = {QStringLiteral("SW%1").arg(n), QStringLiteral("W%1").arg(n),
                       QStringLiteral("P1"), QStringLiteral("L1"), QStringLiteral("1")};
    }
    d.companyInfo = {QStringLiteral("CPI1"), QStringLiteral("会社"), QStringLiteral("Company"),
                     QString()};
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        d.ship[i].key = QStringLiteral("SH%1").arg(i);
        d.ship[i].code = QStringLiteral("S%1").arg(i);
        d.ship[i].name = QStringLiteral("船%1").arg(i);
        for (int j = 1; j <= 8; ++j) {
            d.schedule[i][j] = {QStringLiteral("S%1D%2").arg(i).arg(j),
                                QStringLiteral("26/01/01"),
                                QStringLiteral("00:00"),
                                QStringLiteral("26/12/31"),
                                QStringLiteral("23:59"),
                                QStringLiteral("DAILY"),
                                QStringLiteral("1_2_3_"),
                                QString()};
        }
    }
    return d;
}

// Generated once per size: only the main file, so that the side files read as
// empty and the figure is the reading of the text itself.
const QString& routeFile(int records) {
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto it = paths.find(records);
    if (it == paths.end()) {
        RouteData d = generatedRoute(records);
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 12, 20));
        const QString path = dir.filePath(QStringLiteral("GEN%1.nvd").arg(records));
        writeWholeFile(path, encodeCp932(d.fileText).bytes).error();
        it = paths.emplace(records, path).first;
    }
    return it->second;
}

void readRoute(benchmark::State& state, const KeyFinderFactory& search) {
    const QString& path = routeFile(int(state.range(0)));
    for (auto _ : state) {
        RouteData d;
        const RouteReadResult r = openRouteFile(path, d, SideFiles::ReadOnly, search);
        if (!r.ok()) {
            state.SkipWithError("generated file refused");
            break;
        }
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadRouteIndexed(benchmark::State& state) {
    readRoute(state, {});
}
BENCHMARK(BM_ReadRouteIndexed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadRouteLiteral(benchmark::State& state) {
    readRoute(state, literalKeySearch());
}
BENCHMARK(BM_ReadRouteLiteral)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The check before every save: the built main-file text read back and
// compared field by field with the records.
void BM_SaveReadBackCheck(benchmark::State& state) {
    RouteData d;
    openRouteFile(routeFile(int(state.range(0))), d, SideFiles::ReadOnly);
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 6, 1));
    for (auto _ : state) {
        const auto difference = readBackDifference(d);
        if (difference) {
            state.SkipWithError("generated route reads back differently");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveReadBackCheck)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Ctrl+S in the editor on a route that was saved before: the text built and
// read back, then the set replaced as one change (journal, temporaries,
// syncs, renames), with one port renamed each time so that the main file and
// that port's side file change.
void BM_SaveFromEditor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SAVE.nvd"));
    RouteData d;
    openRouteFile(routeFile(int(state.range(0))), d, SideFiles::ReadOnly);
    d.port[1].remarks = QStringLiteral("初回");
    SaveFromEditor(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 6, 1), path,
                   dir.path() + QLatin1Char('/'), QStringLiteral("SAVE"));
    int n = 0;
    for (auto _ : state) {
        d.port[1].name = QStringLiteral("港%1").arg(++n);
        d.port[1].remarks = QStringLiteral("案内%1").arg(n);
        const SaveResult r =
            SaveFromEditor(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 6, 1), path,
                           dir.path() + QLatin1Char('/'), QStringLiteral("SAVE"));
        if (!r.saved) {
            state.SkipWithError("save refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveFromEditor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The route editor's problems list, worked out after every change.
void BM_EditorProblemsList(benchmark::State& state) {
    RouteData d;
    openRouteFile(routeFile(int(state.range(0))), d, SideFiles::ReadOnly);
    const MessageTable messages;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findProblems(d, messages, 2026));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorProblemsList)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same on the 3,000-ship route the editor benchmarks use: 300,000 route
// references in the timetables.
void BM_EditorProblemsList3000Ships(benchmark::State& state) {
    const RouteData d = bench::shipsUnderWay(3000);
    const MessageTable messages;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findProblems(d, messages, 2026));
    }
}
BENCHMARK(BM_EditorProblemsList3000Ships)->Unit(benchmark::kMillisecond);

// The checker alone on that route.
void BM_RouteCheck3000Ships(benchmark::State& state) {
    const RouteData d = bench::shipsUnderWay(3000);
    const MessageTable messages;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findRouteProblems(d, messages.modeKeywords(), 2026));
    }
}
BENCHMARK(BM_RouteCheck3000Ships)->Unit(benchmark::kMillisecond);

// The timetable warnings alone on that route.
void BM_TimetableWarnings3000Ships(benchmark::State& state) {
    const RouteData d = bench::shipsUnderWay(3000);
    const MessageTable messages;
    qsizetype warnings = 0;
    for (auto _ : state) {
        warnings = findTimetableWarnings(d, messages, 2026).size();
    }
    state.counters["warnings"] = double(warnings);
}
BENCHMARK(BM_TimetableWarnings3000Ships)->Unit(benchmark::kMillisecond);

// The warnings the editor works out after one route point's remarks change:
// only that record is looked at again.
void BM_TimetableWarningsAfterOneEdit3000Ships(benchmark::State& state) {
    RouteData d = bench::shipsUnderWay(3000);
    const MessageTable messages;
    TimetableWarningCheck kept;
    kept.warnings(d, messages, 2026);
    int edits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QVector<RoutePoint> before = d.routePoint;  // as the editor's history holds it
        ++edits;
        d.routePoint[1 + edits * 37 % d.MAX_ROUTE].remarks = QString::number(edits);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kept.warnings(d, messages, 2026));
    }
}
BENCHMARK(BM_TimetableWarningsAfterOneEdit3000Ships)->Unit(benchmark::kMillisecond);

// The route as a user installs it: the main file and every side file, the
// ports' and ships' with their guide texts.
const QString& installedRoute(int records) {
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto it = paths.find(records);
    if (it == paths.end()) {
        RouteData d = generatedRoute(records);
        for (int n = 1; n <= d.MAX_PORT; ++n) {
            d.port[n].remarks = QStringLiteral("港%1の案内\r\n桟橋は二か所").arg(n);
        }
        for (int i = 1; i <= d.MAX_SHIP; ++i) {
            d.ship[i].remarks = QStringLiteral("船%1の案内").arg(i);
        }
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 12, 20));
        const QString base = QStringLiteral("SET%1").arg(records);
        const QString path = dir.filePath(base + QStringLiteral(".nvd"));
        WriteRouteFiles(d, path, dir.path() + QLatin1Char('/'), base);
        it = paths.emplace(records, path).first;
    }
    return it->second;
}

// Hard links in the directory to the named files beside the source: a fresh
// copy of the set without copying a byte.
bool linkSet(const QFileInfo& source, const QStringList& names, const QTemporaryDir& dir) {
    for (const QString& name : names) {
        if (::link(QFile::encodeName(source.dir().filePath(name)).constData(),
                   QFile::encodeName(dir.filePath(name)).constData()) != 0) {
            return false;
        }
    }
    return true;
}

// The first open of an installed route: the main file and every side file
// read. Each iteration starts from a fresh directory holding links to the set.
void BM_ReadRouteFirstOpen(benchmark::State& state) {
    const QFileInfo source(installedRoute(int(state.range(0))));
    const QStringList names =
        source.dir().entryList({source.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
    // The directories stay until the end: removing thousands of files between
    // iterations would make the file system's inode allocation the figure.
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    for (auto _ : state) {
        state.PauseTiming();
        dirs.push_back(std::make_unique<QTemporaryDir>());
        if (!linkSet(source, names, *dirs.back())) {
            state.SkipWithError("cannot link the set");
            break;
        }
        const QString path = dirs.back()->filePath(source.fileName());
        state.ResumeTiming();
        RouteData d;
        if (!openRouteFile(path, d, SideFiles::CreateMissing).ok()) {
            state.SkipWithError("generated file refused");
            break;
        }
        benchmark::DoNotOptimize(d);
    }
    dirs.clear();  // after the timed loop
    state.counters["files"] = double(names.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadRouteFirstOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A bare main file opened for the first time: its thousands of missing side
// files are created empty, and the clock stops when the last of them exists.
void BM_ReadBareRouteCreatingItsSideFiles(benchmark::State& state) {
    const QString& source = routeFile(int(state.range(0)));
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    for (auto _ : state) {
        state.PauseTiming();
        dirs.push_back(std::make_unique<QTemporaryDir>());
        const QString path = dirs.back()->filePath(QStringLiteral("FIRST.nvd"));
        QFile::copy(source, path);
        state.ResumeTiming();
        RouteData d;
        if (!openRouteFile(path, d, SideFiles::CreateMissing).ok()) {
            state.SkipWithError("generated file refused");
            break;
        }
        waitForSideFileCreation();
        benchmark::DoNotOptimize(d);
    }
    dirs.clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBareRouteCreatingItsSideFiles)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// navroute edit as a route keeper runs it: the route read, the operations
// applied, and the result written as a new set beside it.
void editWithNavroute(benchmark::State& state, const QString& route, const QByteArray& ops) {
    QTemporaryDir dir;
    const QString opsFile = dir.filePath(QStringLiteral("ops.txt"));
    writeWholeFile(opsFile, ops).error();
    int n = 0;
    for (auto _ : state) {
        const QString out = dir.filePath(QStringLiteral("OUT%1.nvd").arg(++n));
        const double seconds =
            bench::navrouteSeconds({QStringLiteral("edit"), route, out, opsFile});
        if (seconds < 0) {
            state.SkipWithError("navroute edit failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// One cell changed on the installed 100,000-record set (21,114 files),
// written as a new set beside it.
void BM_NavrouteEditOneSetOn100kRecords(benchmark::State& state) {
    editWithNavroute(state, installedRoute(100000), "show ports\nset 1 2 神戸新港\n");
}
BENCHMARK(BM_NavrouteEditOneSetOn100kRecords)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same cell changed in place, as a route keeper edits the set they keep:
// each iteration edits a fresh folder of links to the installed set.
void BM_NavrouteEditOneSetOn100kRecordsInPlace(benchmark::State& state) {
    const QFileInfo source(installedRoute(100000));
    const QStringList names =
        source.dir().entryList({source.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
    QTemporaryDir opsDir;
    const QString opsFile = opsDir.filePath(QStringLiteral("ops.txt"));
    writeWholeFile(opsFile, "show ports\nset 1 2 神戸新港\n").error();
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    for (auto _ : state) {
        dirs.push_back(std::make_unique<QTemporaryDir>());
        if (!linkSet(source, names, *dirs.back())) {
            state.SkipWithError("cannot link the set");
            break;
        }
        const QString path = dirs.back()->filePath(source.fileName());
        const double seconds =
            bench::navrouteSeconds({QStringLiteral("edit"), path, path, opsFile});
        if (seconds < 0) {
            state.SkipWithError("navroute edit failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    dirs.clear();
}
BENCHMARK(BM_NavrouteEditOneSetOn100kRecordsInPlace)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 100,000 operations of one kind on the 10,000-record route: appends and
// inserts at the top of the route points, sets all over the ports, and
// appends of ports, each of which the save gives a side file.
void BM_NavrouteEdit100kOperations(benchmark::State& state) {
    const bool ports = state.range(0) >= 2;
    QByteArray ops = ports ? "show ports\n" : "show route\n";
    for (int i = 0; i < 100000; ++i) {
        if (state.range(0) == 0 || state.range(0) == 3) {
            ops += "append\n";
        } else if (state.range(0) == 1) {
            ops += "insert 1\n";
        } else {
            ops +=
                "set " + QByteArray::number(i % 900 + 1) + " 8 経由" + QByteArray::number(i) + "\n";
        }
    }
    editWithNavroute(state, routeFile(10000), ops);
    static const char* const labels[] = {"route append", "route insert 1", "ports set",
                                         "ports append (a side file each)"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_NavrouteEdit100kOperations)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A hostile file: one 50,000-digit run after a key prefix, read whole.
void BM_ReadRouteHostileDigitRun(benchmark::State& state) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HOSTILE.nvd"));
    if (!QFile::exists(path)) {
        RouteData d = generatedRoute(1000);
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 12, 20));
        const QString run = QStringLiteral("RO") + QString(50000, QLatin1Char('1')) +
                            QStringLiteral("PO") + QString(50000, QLatin1Char('2'));
        writeWholeFile(path, encodeCp932(run + QLatin1Char('\r') + d.fileText).bytes).error();
    }
    for (auto _ : state) {
        RouteData d;
        benchmark::DoNotOptimize(openRouteFile(path, d, SideFiles::ReadOnly).ok());
    }
}
BENCHMARK(BM_ReadRouteHostileDigitRun)->Unit(benchmark::kMillisecond);

}  // namespace
