// The monitor's window with 3,000 ships under way: a whole tick (position pass, scene update and
// a render of the window), start-up to the first painted monitor screen, and a soak of one
// simulated day of ticks that reports resident memory; the route editor on the same route's
// 10,000 route points: opening on the route grid and a row insert with the grid written again.
#include "base/instant.h"
#include "base/wholefile.h"
#include "bench/benchroutes.h"
#include "editor/core/editoropening.h"
#include "editor/editorgrid.h"
#include "editor/routeeditor.h"
#include "hub/programwindows.h"
#include "monitor/core/routeopening.h"
#include "monitor/mainwindow.h"
#include "platform/core/scripteddialogs.h"
#include "platform/fonts.h"
#include "routedata/routefile.h"
#include "state/appstate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

namespace {

using namespace navello;

constexpr int kShips = 3000;

// A program directory with the distribution's files and a route of 3,000
// ships with a 1,200 x 900 chart, made once.
struct Fixture {
    QTemporaryDir dir;
    QString route;

    Fixture() {
        for (const char* name : {"NAVELLO.INI", "sunset.bmp", "woodboad.bmp"}) {
            QFile::copy(QStringLiteral(NAVELLO_PROGRAM_DIR "/") + QString::fromLatin1(name),
                        dir.filePath(QString::fromLatin1(name)));
        }
        QImage chart(1200, 900, QImage::Format_RGB32);
        chart.fill(QColor(120, 172, 212));
        chart.save(dir.filePath(QStringLiteral("chart.bmp")));
        RouteData d = bench::shipsUnderWay(kShips, 18000, 13500);
        d.MAPPATH = QStringLiteral("chart.bmp");
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 6, 1));
        route = dir.filePath(QStringLiteral("BENCH.nvd"));
        WriteRouteFiles(d, route, dir.path(), QStringLiteral("BENCH"));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The monitor on the route, its clock at 2026/06/10 10:17.
struct Monitor {
    ScriptedDialogs dialogs;
    AppState state{fixture().dir.path(), dialogs};
    ProgramWindows windows{state};
    std::unique_ptr<MainWindow> window;

    Monitor() {
        openRouteForMonitoring(state, fixture().route);
        state.clockOffset = makeInstant(QDate(2026, 6, 10), 10 * 3600 + 17 * 60) - currentInstant();
        window = std::make_unique<MainWindow>(state, windows);
        windows.followTracks(*window);
        window->load();
        window->timer().stop();  // the benchmark ticks by itself
        window->show();
    }
};

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

void BM_WholeTick3000Ships(benchmark::State& state) {
    Monitor m;
    QImage image(m.window->size(), QImage::Format_ARGB32_Premultiplied);
    int placed = 0;
    for (auto _ : state) {
        m.state.clockOffset += 1;
        m.window->tick();
        m.window->render(&image);
    }
    for (const ShipTrack& t : m.window->tracks()) {
        placed += t.placed ? 1 : 0;
    }
    state.counters["ships_placed"] = placed;
}
BENCHMARK(BM_WholeTick3000Ships)->Unit(benchmark::kMillisecond);

void BM_StartUpTo3000ShipMonitor(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        Monitor m;
        QImage image(m.window->size(), QImage::Format_ARGB32_Premultiplied);
        m.window->render(&image);  // the first painted monitor screen
        state.PauseTiming();
        m.window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpTo3000ShipMonitor)->Unit(benchmark::kMillisecond);

// One simulated day of ticks; the window is painted once a simulated minute.
void BM_SoakOneDay3000Ships(benchmark::State& state) {
    for (auto _ : state) {
        Monitor m;
        QImage image(m.window->size(), QImage::Format_ARGB32_Premultiplied);
        long afterFirstMinute = 0;
        const long start = residentKilobytes();
        for (int tick = 1; tick <= 86400; ++tick) {
            m.state.clockOffset += 1;
            m.window->tick();
            if (tick % 60 == 0) {
                m.window->render(&image);
                QCoreApplication::processEvents();
            }
            if (tick == 60) {
                afterFirstMinute = residentKilobytes();
            }
        }
        state.counters["rss_start_kB"] = double(start);
        state.counters["rss_minute_kB"] = double(afterFirstMinute);
        state.counters["rss_end_kB"] = double(residentKilobytes());
    }
}
BENCHMARK(BM_SoakOneDay3000Ships)->Unit(benchmark::kSecond)->Iterations(1);

// The editor's shared state with the route read as the editor reads it.
struct EditorState3000 {
    ScriptedDialogs dialogs;
    AppState state{fixture().dir.path(), dialogs};
    ProgramWindows windows{state};
    EditorState3000() { openRouteForEditing(state, fixture().route); }
};

void BM_EditorOpensOnTheRouteGrid(benchmark::State& state) {
    EditorState3000 e;
    for (auto _ : state) {
        auto editor = std::make_unique<RouteEditor>(e.state, e.windows);
        benchmark::DoNotOptimize(editor->grid()->rowCount());
    }
    state.counters["route_rows"] = e.state.routeData.MAX_ROUTE;
}
BENCHMARK(BM_EditorOpensOnTheRouteGrid)->Unit(benchmark::kMillisecond);

void BM_EditorInsertsARouteRow(benchmark::State& state) {
    EditorState3000 e;
    RouteEditor editor(e.state, e.windows);
    QAction* insert = editor.action("menu_lineins");
    for (auto _ : state) {
        insert->trigger();
    }
    state.counters["route_rows"] = e.state.routeData.MAX_ROUTE;
}
BENCHMARK(BM_EditorInsertsARouteRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
