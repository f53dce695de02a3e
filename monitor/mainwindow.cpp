// form1: load event, timer and clicks; the screens are built in mainscreens.cpp.
#include "monitor/mainwindow.h"

#include "base/instant.h"
#include "monitor/chartscene.h"
#include "monitor/core/clickrequests.h"
#include "monitor/core/programclock.h"
#include "monitor/core/screenfiles.h"
#include "monitor/core/screenlayout.h"
#include "monitor/core/trackpass.h"
#include "monitor/infoboard.h"
#include "ops/core/apply.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "state/appstate.h"
#include "state/windowhub.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenuBar>

namespace navello {
namespace {

// The route file windows start in the current route's directory.
QString routeStartDir(const RouteData& route) {
    return route.routeFileDir.isEmpty() ? QDir::currentPath() : route.routeFileDir;
}

}  // namespace

MainWindow::MainWindow(AppState& state, WindowHub& windows, QWidget* parent)
    : QMainWindow(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("form1"));
    buildMenus();
    connect(&timer_, &QTimer::timeout, this, &MainWindow::tick);
    connect(&windows_, &WindowHub::routeOpened, this, &MainWindow::reload);
    connect(&windows_, &WindowHub::routeOpenCancelled, this, [this] { timer_.start(1000); });
    connect(&windows_, &WindowHub::editRouteShown, this, [this] { timer_.stop(); });
    connect(&windows_, &WindowHub::editorClosed, this, [this] { timer_.start(1000); });
    connect(&windows_, &WindowHub::monitorForwardRequested, this, &MainWindow::comeForward);
    // A ship found by the search: its board, as a click on its row gives, and its marker shown.
    connect(&windows_, &WindowHub::shipChosen, this, [this](int ship) {
        if (!showsCurrentRoute() || !scene_ || ship < 1 || ship >= tracks_.size()) {
            return;
        }
        board_->showShipBoard(ship);
        showBoardTracks();
        scene_->highlightShip(ship);
        comeForward();
    });
    // Saved preferences reach the screen at once. A running monitor takes
    // them as it runs; only the title screen is built again.
    connect(&windows_, &WindowHub::preferencesSaved, this, [this] {
        if (applyPreferences()) {
            return;
        }
        const bool running = timer_.isActive();
        reload();
        if (!running) {
            timer_.stop();
        }
    });
    // Point picking: the user is told what a double click on the chart will set.
    connect(&windows_, &WindowHub::pointPickStarted, this, [this](const QString& record) {
        // The route being edited on the chart, even from the title screen or
        // an older state of it: built from RouteData, nothing closed or lost.
        if (state_.monitorState != QLatin1String("active") || !scene_ || !showsCurrentRoute()) {
            const bool running = timer_.isActive();
            state_.monitorState = QStringLiteral("active");
            reload();
            if (!running) {
                timer_.stop();
            }
        }
        comeForward();
        status_->setText(QStringLiteral("　海図をダブルクリックすると、") + record +
                         QStringLiteral("の位置が設定されます。"));
        if (chart_) {
            chart_->viewport()->setCursor(Qt::CrossCursor);
        }
    });
    connect(&windows_, &WindowHub::pointPickFinished, this, [this](const QString& note) {
        status_->setText(note.isEmpty() ? statusText_ : QStringLiteral("　") + note);
        if (chart_) {
            chart_->viewport()->unsetCursor();
        }
    });
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

void MainWindow::reload() {
    if (!load()) {
        Q_EMIT programEndRequested(1);
    }
}

bool MainWindow::load() {
    AppState& s = state_;
    for (;;) {
        // Preferences and information texts, read whole on every load.
        s.chartState = QStringLiteral("有効");
        loadProgramFiles(s);

        // Caption, version item, timer.
        setWindowTitle(s.messages[msg::kProgramCaption]);
        action("MN_CrVer")->setEnabled(false);
        timer_.setInterval(1000);
        s.computing.clear();
        shownRevision_ = s.routeRevision();

        buildClientArea();
        if (s.monitorState == QLatin1String("active")) {
            if (!buildMonitorScreen()) {
                continue;  // back to the title screen, from the start
            }
        } else if (!buildTitleScreen()) {
            timer_.stop();
            return false;
        }
        placeBoardAndClockLabels();
        tick();
        timer_.start();
        return true;
    }
}

void MainWindow::tick() {
    PlaybackClock& playback = state_.playback;
    const Instant monitorTime = playback.active()
                                    ? playback.tick()
                                    : programTime(QDateTime::currentSecsSinceEpoch(),
                                                  state_.routeData, state_.preferences) +
                                          state_.clockOffset;
    clock_->setText(clockCaption(monitorTime, state_.preferences, state_.routeData) +
                    playback.captionSuffix());
    // The editor changed the route under a running monitor: built again from RouteData.
    if (state_.monitorState == QLatin1String("active") && !showsCurrentRoute()) {
        reload();
        return;
    }
    if (state_.monitorState == QLatin1String("sleep")) {
        if (state_.resetRequest == QLatin1String("RESET")) {
            reload();
        }
        return;
    }
    if (state_.computing == QLatin1String("ON") && pass_ && scene_) {
        monitorTime_ = monitorTime;
        followJournal();
        applier_->tick(*pass_, monitorTime, tracks_);
        scene_->placeShips(tracks_);
        showBoardTracks();
    }
}

void MainWindow::requestInformation(const std::optional<InformationRequest>& request) {
    if (request) {
        state_.informationRequest = *request;  // the last request, as a label click reads it
        Q_EMIT informationRequested(*request);
    }
}

void MainWindow::chartClicked(const QPoint& twips) {
    if (state_.monitorState != QLatin1String("active") || !scene_ || !showsCurrentRoute()) {
        return;
    }
    const QSize screen = this->screen() ? pixelsToTwips(this->screen()->size()) : QSize();
    const ClickReference r =
        scene_->clickReferenceAt(state_.routeData, state_.preferences, twips, screen);
    if (!r.request.isEmpty()) {
        state_.informationRequest = {r.request, r.index};
    }
    scene_->showClickReference(r, state_.routeData);
    if (r.ship > 0) {
        board_->showShipBoard(r.ship);
        showBoardTracks();
    }
}

void MainWindow::chartLabelClicked(int kind, int index) {
    if (!showsCurrentRoute()) {
        return;
    }
    const auto label = ChartLabelKind(kind);
    const QString caption =
        label == ChartLabelKind::ClickReference ? scene_->clickRefLabel()->text() : QString();
    requestInformation(chartLabelRequest(state_.routeData, label, index, caption,
                                         state_.informationRequest.request));
}

void MainWindow::boardRowClicked(int row) {
    if (!showsCurrentRoute()) {
        return;
    }
    const BoardRowClick click = boardRowClick(row, board_->shownShip());
    if (click.showShipList) {
        board_->showShipList();
    }
    requestInformation(click.request);
}

void MainWindow::boardTitleClicked() {
    if (!showsCurrentRoute()) {
        return;
    }
    const BoardTitleClick click = boardTitleClick(state_.routeData, state_.preferences,
                                                  board_->shownShip(), board_->title()->text());
    requestInformation(click.request);
    if (click.picture > 0) {
        windows_.showPicture(click.picture);
    }
}

void MainWindow::backToTitle() {
    timer_.stop();
    state_.monitorState = QStringLiteral("sleep");
    state_.resetRequest = QStringLiteral("RESET");
    reload();
}

void MainWindow::openRoute() {
    timer_.stop();
    windows_.showOpenRoute(routeStartDir(state_.routeData));
}

void MainWindow::editRoute() {
    windows_.showEditRoute(routeStartDir(state_.routeData));
}

void MainWindow::newRoute() {
    windows_.showNewRoute(routeStartDir(state_.routeData));
}

void MainWindow::comeForward() {
    show();
    raise();
    activateWindow();
}

void MainWindow::exitProgram() {
    // The route editor's unsaved changes are asked about first; Cancel stays.
    if (!windows_.settleUnsavedEdits()) {
        return;
    }
    timer_.stop();
    Q_EMIT programEndRequested(0);
}

// The close box ends the program as "終了" does, whatever other windows are open.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!windows_.settleUnsavedEdits()) {
        event->ignore();
        return;
    }
    event->accept();
    exitProgram();
}

// Other programs append to the journal: a stat a tick tells whether to read it again. One
// that is refused leaves what was read before, and the status line says why.
void MainWindow::followJournal() {
    if (journalPath_.isEmpty() || !applier_) {
        return;
    }
    const JournalMark mark = journalMark(journalPath_);
    if (mark == journalMark_) {
        return;
    }
    journalMark_ = mark;
    const JournalRead read = readJournal(journalPath_);
    if (read.ok()) {
        applier_->setRecords(read.records);
    }
    // The status line says what is wrong with the journal, and is given back once it reads.
    const QString note = read.ok() ? read.warning : read.error;
    if (!note.isEmpty()) {
        status_->setText(QStringLiteral("　") + note);
    } else if (journalNoted_) {
        status_->setText(statusText_);
    }
    journalNoted_ = !note.isEmpty();
}

// Only the ships on the board get their texts written.
void MainWindow::showBoardTracks() {
    for (int i = 1; i < tracks_.size(); ++i) {
        if (board_->showsShip(i)) {
            describeTrack(tracks_[i], state_.messages, monitorTime_);
        }
    }
    board_->showTracks(tracks_, applier_ ? &applier_->ops() : nullptr);
}

}  // namespace navello
