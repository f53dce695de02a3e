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
#include "monitor/chartscene.h"
#include "monitor/core/routeopening.h"
#include "monitor/mainwindow.h"
#include "platform/core/memory.h"
#include "platform/core/scripteddialogs.h"
#include "platform/fonts.h"
#include "routedata/routefile.h"
#include "state/appstate.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <fstream>
#include <memory>

namespace {

using namespace navello;

constexpr int kShips = 3000;

// A program directory with the distribution's files, a 1,200 x 900 chart and
// two routes made once: the monitor's, with all 3,000 ships on the chart and
// under way at every instant (each its own sailing, 12,000 route points); and
// the editor's, 3,000 ships sailing 100 sailings of 100 points (10,000 route
// points, 300,000 route references in the timetables).
struct Fixture {
    QTemporaryDir dir;
    QString route;   // the monitor's
    QString edited;  // the editor's

    Fixture() {
        for (const char* name : {"NAVELLO.INI", "sunset.bmp", "woodboad.bmp"}) {
            QFile::copy(QStringLiteral(NAVELLO_PROGRAM_DIR "/") + QString::fromLatin1(name),
                        dir.filePath(QString::fromLatin1(name)));
        }
        QImage chart(1200, 900, QImage::Format_RGB32);
        chart.fill(QColor(120, 172, 212));
        chart.save(dir.filePath(QStringLiteral("chart.bmp")));
        route = write(bench::shipsOnTheChart(kShips, 18000, 13500), QStringLiteral("BENCH"));
        edited = write(bench::shipsUnderWay(kShips, 18000, 13500), QStringLiteral("EDITED"));
    }

    QString write(RouteData d, const QString& base) {
        d.MAPPATH = QStringLiteral("chart.bmp");
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 6, 1));
        const QString path = dir.filePath(base + QStringLiteral(".nvd"));
        WriteRouteFiles(d, path, dir.path(), base);
        return path;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The monitor on the route, its clock at 2026/06/10 10:17, shown as a user
// sees it: ticks are followed by the event loop, which paints and flushes.
struct Monitor {
    ScriptedDialogs dialogs;
    AppState state{fixture().dir.path(), dialogs};
    ProgramWindows windows{state};
    std::unique_ptr<MainWindow> window;
    PaintCounter counter;

    explicit Monitor(Instant at = makeInstant(QDate(2026, 6, 10), 10 * 3600 + 17 * 60)) {
        openRouteForMonitoring(state, fixture().route);
        state.clockOffset = at - currentInstant();
        window = std::make_unique<MainWindow>(state, windows);
        windows.followTracks(*window);
        window->load();
        window->timer().stop();  // the benchmark ticks by itself
        window->show();
        window->chartView()->viewport()->installEventFilter(&counter);
        paintNow();
    }

    // What the event loop does after a tick: the scene's changes, then the
    // chart's paint and the flush to the screen.
    void paintNow() {
        const int before = counter.paints;
        for (int i = 0; i < 20 && counter.paints == before; ++i) {
            QCoreApplication::processEvents();
        }
    }

    void tickAndPaint() {
        window->tick();
        paintNow();
    }

    // Ships whose markers lie inside the part of the chart the window shows.
    int shipsOnScreen() const {
        ChartView* view = window->chartView();
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        int n = 0;
        for (const QRect& r : window->chartScene()->shipMarkerRects()) {
            n += shown.intersects(QRectF(r.topLeft() / 15.0, r.size() / 15.0)) ? 1 : 0;
        }
        return n;
    }

    void count(benchmark::State& s, int paintsBefore) const {
        s.counters["ships_on_screen"] = shipsOnScreen();
        s.counters["paints_per_tick"] =
            double(counter.paints - paintsBefore) / double(s.iterations());
    }
};

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Every one of the 3,000 ships on the chart moves each tick.
void BM_WholeTick3000Ships(benchmark::State& state) {
    Monitor m;
    const int paints = m.counter.paints;
    for (auto _ : state) {
        m.state.clockOffset += 1;
        m.tickAndPaint();
    }
    m.count(state, paints);
}
BENCHMARK(BM_WholeTick3000Ships)->Unit(benchmark::kMillisecond);

// Playback at 600 times: every tick moves the clock ten minutes, and every
// ship's points are searched again whenever it passes one.
void BM_WholeTick3000ShipsAt600x(benchmark::State& state) {
    Monitor m;
    m.state.playback.start(makeInstant(QDate(2026, 6, 10), 10 * 3600), 600);
    m.tickAndPaint();
    const int paints = m.counter.paints;
    for (auto _ : state) {
        m.tickAndPaint();
    }
    m.count(state, paints);
}
BENCHMARK(BM_WholeTick3000ShipsAt600x)->Unit(benchmark::kMillisecond);

// The tick into midnight, when every ship's voyage is worked out afresh.
void BM_MidnightTick3000Ships(benchmark::State& state) {
    Monitor m;
    const Instant midnight = makeInstant(QDate(2026, 6, 11), 0);
    const int paints = m.counter.paints;
    for (auto _ : state) {
        state.PauseTiming();
        m.state.playback.start(midnight - 2, 1);
        m.tickAndPaint();  // 23:59:59
        state.ResumeTiming();
        m.tickAndPaint();  // 00:00:00
    }
    m.count(state, paints);
    state.counters["paints_per_tick"] = state.counters["paints_per_tick"] / 2;
}
BENCHMARK(BM_MidnightTick3000Ships)->Unit(benchmark::kMillisecond);

void BM_StartUpTo3000ShipMonitor(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        Monitor m;  // up to its first paint
        state.PauseTiming();
        m.window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpTo3000ShipMonitor)->Unit(benchmark::kMillisecond);

// The program itself, from the start of its process to the first painted
// monitor of the 3,000-ship route: loading, fonts and translations, reading,
// the first pass and the scene, and the paint.
void BM_ProcessStartTo3000ShipMonitor(benchmark::State& state) {
    fixture();
    double sinceMain = 0;
    for (auto _ : state) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(NAVELLO_PROGRAM_DIR "/navello"),
                      {QStringLiteral("--exit-after-first-paint"), QStringLiteral("--at"),
                       QStringLiteral("2026/06/10 10:17:00"), fixture().route});
        QByteArray out;
        while (!out.contains('\n') && program.waitForReadyRead(10000)) {
            out += program.readAllStandardOutput();
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!out.startsWith("first paint")) {
            state.SkipWithError("the program did not paint");
            break;
        }
        sinceMain += out.split(' ').value(2).toDouble();
        program.waitForFinished(10000);
    }
    state.counters["main_to_paint_ms"] = sinceMain / double(state.iterations());
}
BENCHMARK(BM_ProcessStartTo3000ShipMonitor)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    EditorState3000() { openRouteForEditing(state, fixture().edited); }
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

// The editor shown on the route grid, each change followed by its paint.
struct ShownEditor {
    EditorState3000 e;
    RouteEditor editor{e.state, e.windows};
    int edits = 0;

    ShownEditor() {
        editor.show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // A route point's remarks typed and committed with Return, as a user does.
    void commitRemarks() {
        editor.grid()->setGridCell(1 + edits * 37 % 10000, 10);
        QTest::keyClick(editor.grid(), Qt::Key_F2);
        editor.text3()->setText(QStringLiteral("寄港%1").arg(++edits));
        QTest::keyClick(editor.text3(), Qt::Key_Return);
        settle();
    }
    void trigger(const char* action) {
        editor.action(action)->trigger();
        settle();
    }
};

void BM_EditorCommitsACell(benchmark::State& state) {
    ShownEditor s;
    for (auto _ : state) {
        s.commitRemarks();
    }
    state.counters["route_rows"] = s.e.state.routeData.MAX_ROUTE;
    state.counters["committed"] =
        s.e.state.routeData.routePoint[1 + (s.edits - 1) * 37 % 10000].remarks ==
        QStringLiteral("寄港%1").arg(s.edits);
}
BENCHMARK(BM_EditorCommitsACell)->Unit(benchmark::kMillisecond);

void BM_EditorInsertsARouteRow(benchmark::State& state) {
    ShownEditor s;
    for (auto _ : state) {
        s.trigger("menu_lineins");
    }
    state.counters["route_rows"] = s.e.state.routeData.MAX_ROUTE;
}
BENCHMARK(BM_EditorInsertsARouteRow)->Unit(benchmark::kMillisecond);

void BM_EditorUndoesARowInsert(benchmark::State& state) {
    ShownEditor s;
    for (auto _ : state) {
        state.PauseTiming();
        s.trigger("menu_lineins");
        state.ResumeTiming();
        s.trigger("menu_undo");
    }
}
BENCHMARK(BM_EditorUndoesARowInsert)->Unit(benchmark::kMillisecond);

void BM_EditorRedoesARowInsert(benchmark::State& state) {
    ShownEditor s;
    s.trigger("menu_lineins");
    for (auto _ : state) {
        state.PauseTiming();
        s.trigger("menu_undo");
        state.ResumeTiming();
        s.trigger("menu_redo");
    }
}
BENCHMARK(BM_EditorRedoesARowInsert)->Unit(benchmark::kMillisecond);

// Ctrl+S after one committed change: built, checked, and the set replaced.
void BM_EditorSavesInPlace(benchmark::State& state) {
    ShownEditor s;
    for (auto _ : state) {
        state.PauseTiming();
        s.commitRemarks();
        state.ResumeTiming();
        QTest::keyClick(&s.editor, Qt::Key_S, Qt::ControlModifier);
        s.settle();
    }
    state.counters["messages"] = double(s.e.dialogs.messages.size()) / double(state.iterations());
}
BENCHMARK(BM_EditorSavesInPlace)->Unit(benchmark::kMillisecond);

// Resident memory over 1,000 committed edits.
void BM_EditorMemoryOver1000Edits(benchmark::State& state) {
    for (auto _ : state) {
        ShownEditor s;
        s.commitRemarks();
        const long start = residentKilobytes();
        for (int i = 0; i < 1000; ++i) {
            s.commitRemarks();
        }
        state.counters["rss_growth_kB"] = double(residentKilobytes() - start);
        malloc_trim(0);
        state.counters["rss_growth_trimmed_kB"] = double(residentKilobytes() - start);
    }
}
BENCHMARK(BM_EditorMemoryOver1000Edits)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    navello::returnLargeBlocksWhenFreed();  // as the program's own main() does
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
