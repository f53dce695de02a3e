// form1's two screens: the title screen and the monitor screen with its chart
// and board, their sizes and places, and preferences taken in as they run.
#include "monitor/mainwindow.h"

#include "base/wholefile.h"
#include "monitor/chartscene.h"
#include "monitor/core/chartlayout.h"
#include "monitor/core/screenfiles.h"
#include "monitor/core/screenlayout.h"
#include "monitor/core/trackpass.h"
#include "monitor/infoboard.h"
#include "monitor/screenlabels.h"
#include "ops/core/apply.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/placement.h"
#include "state/appstate.h"
#include "state/windowhub.h"

#include <QAction>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>

#include <algorithm>

namespace navello {
namespace {

constexpr int kStatusHeight = 330;  // twips
const QSize kClockSize(4200, 300);
const QSize kBoardSize(3600, 4800);
// Shown when the chart bitmap cannot be loaded and the user goes on without it.
const QSize kEmptyChartSize(9600, 7200);
const QColor kPlainSea(120, 172, 212);

// A picture file, or a null image when none is named or it cannot be read.
// Only a regular file is read: a FIFO or a device named as a picture would
// block or never end.
QImage readPicture(const ScreenPicture& picture) {
    return isRegularFile(picture.path) ? QImageReader(picture.path).read() : QImage();
}

}  // namespace

void MainWindow::buildClientArea() {
    // Every load starts from a fresh client area, as a reopened window would.
    if (client_) {
        client_->deleteLater();
    }
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client_ = client;
    setCentralWidget(client);
    chart_ = nullptr;
    scene_ = nullptr;
    tracks_.clear();

    picture1_ = new QLabel(client);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->move(0, 0);

    board_ = new InfoBoard(client);
    board_->resize(twipsToPixels(kBoardSize));
    connect(board_, &InfoBoard::shipNameClicked, this, [this](int ship) {
        if (showsCurrentRoute()) {
            board_->showShipBoard(ship);
        }
    });
    connect(board_, &InfoBoard::rowClicked, this, &MainWindow::boardRowClicked);
    connect(board_, &InfoBoard::titleClicked, this, &MainWindow::boardTitleClicked);
    connect(board_, &InfoBoard::subTitleClicked, this, [this] {
        if (!showsCurrentRoute()) {
            return;
        }
        requestInformation(boardSubTitleRequest(state_.routeData, board_->subTitle()->text()));
    });

    const ScreenLabels labels = createScreenLabels(client, kClockSize);
    welcome_ = labels.welcome;
    version_ = labels.version;
    clock_ = labels.clock;
    status_ = labels.status;
}

// The board takes its picture and the picture's size; a picture that cannot
// be read is reported and the board stays as it was.
void MainWindow::showBoardPicture() {
    if (const auto boardFile = boardPicture(state_)) {
        const QImage picture = readPicture(*boardFile);
        if (picture.isNull()) {
            state_.dialogs.message(programTitle(), boardFile->failureMessage);
        } else {
            board_->setPixmap(QPixmap::fromImage(picture));
            board_->resize(picture.size());
        }
    }
}

bool MainWindow::applyPreferences() {
    AppState& s = state_;
    if (s.monitorState != QLatin1String("active") || !scene_ || !showsCurrentRoute()) {
        return false;
    }
    scene_->showPointLabels(s.preferences.plOnOff == QLatin1String("ON"),
                            s.preferences.sglOnOff == QLatin1String("ON"));
    // The board's picture, and its size with it; the board keeps what it shows.
    const QSize before = board_->size();
    if (!boardPicture(s)) {
        board_->setPixmap(QPixmap());
        board_->resize(twipsToPixels(kBoardSize));
    }
    showBoardPicture();
    if (board_->size() != before) {
        placeBoardAndClockLabels();
        const int ship = board_->shownShip();
        board_->showShipList();
        if (ship > 0) {
            board_->showShipBoard(ship);
        }
    }
    scene_->placeShips(tracks_);
    showBoardTracks();
    return true;
}

bool MainWindow::buildMonitorScreen() {
    AppState& s = state_;
    const RouteData& route = s.routeData;
    action("MN_CrVer")->setEnabled(true);

    const ScreenPicture chartFile = chartPicture(s);
    QImage chart = readPicture(chartFile);
    const bool plainSea = chart.isNull();
    if (plainSea) {
        s.chartState = QStringLiteral("無効");
        const Answer answer = s.dialogs.message(programTitle(), chartFile.failureMessage,
                                                Buttons::OkCancel, Answer::Cancel);
        if (answer != Answer::Ok) {
            s.monitorState = QStringLiteral("sleep");
            return false;
        }
        // The chart's own size is unknown: the window's visible picture area
        // as it was, else the default, grown until every point of the route lies
        // on it; plain sea under every chart object and beyond.
        const QSize atLeast =
            visiblePicture_.isEmpty() ? kEmptyChartSize : pixelsToTwips(visiblePicture_);
        chart = QImage(twipsToPixels(chartlessSize(route, atLeast, pixelsToTwips(board_->size()))),
                       QImage::Format_RGB32);
        chart.fill(kPlainSea);
    }
    picture1_->hide();
    scene_ = new ChartScene(chart, client_);
    if (plainSea) {
        scene_->setBackgroundBrush(kPlainSea);
    }
    chart_ = new ChartView(scene_, client_);
    chart_->move(0, 0);
    chart_->lower();
    // Made after the client area may already be on screen (a message box
    // above ran the event loop): shown explicitly, or it would stay hidden.
    chart_->show();
    chart_->viewport()->installEventFilter(this);
    connect(chart_, &ChartView::chartClicked, this, &MainWindow::chartClicked);
    connect(chart_, &ChartView::labelClicked, this, &MainWindow::chartLabelClicked);
    connect(chart_, &ChartView::chartDoubleClicked, this, [this](const QPoint& twips) {
        windows_.reportChartDoubleClick(twips, pixelsToTwips(shownPicture_));
    });

    welcome_->hide();
    version_->hide();
    statusText_ = QStringLiteral("　") + route.routeFilePath + QStringLiteral("　航路－") +
                  route.LINED + QStringLiteral("　") + route.LTDD;
    status_->setText(statusText_);

    board_->show();
    board_->raise();
    showBoardPicture();
    board_->hideTexts();

    // The ship list with a marker per ship, then the chart objects.
    board_->buildShipList(route, s.messages);
    scene_->build(route, s.preferences);
    scene_->setStaticLayerCached(true);
    pass_ = std::make_unique<TrackPass>(route, s.messages);
    applier_ = std::make_unique<OperationsApplier>(route, s.messages);
    journalPath_ = route.routeFilePath.isEmpty() ? QString() : journalPathFor(route.routeFilePath);
    journalMark_ = JournalMark{-2, 0, 0};  // unlike any file's: read at the first tick
    s.computing = QStringLiteral("ON");

    sizeAndPlace(pixelsToTwips(chart.size()));
    board_->showShipList();  // lays the texts out for the board's final size
    return true;
}

bool MainWindow::buildTitleScreen() {
    AppState& s = state_;
    s.monitorState = QStringLiteral("sleep");
    action("MN_CrVer")->setEnabled(false);
    s.resetRequest = QStringLiteral("CONTINUE");
    applier_.reset();
    pass_.reset();
    journalPath_.clear();

    const ScreenPicture titleFile = navello::titlePicture(s);
    const QImage image = readPicture(titleFile);
    if (image.isNull()) {
        s.dialogs.message(programTitle(), titleFile.failureMessage);
        return false;
    }
    picture1_->setPixmap(QPixmap::fromImage(image));
    picture1_->resize(image.size());

    welcome_->setText(QStringLiteral("WELCOME TO NAVELLO"));
    version_->setText(s.messages[msg::kVersionLine]);
    welcome_->adjustSize();
    version_->adjustSize();
    welcome_->show();
    version_->show();
    statusText_ = QStringLiteral("　「ファイル」メニューより航路を開いてください。");
    status_->setText(statusText_);
    board_->show();
    board_->hideTexts();
    sizeAndPlace(pixelsToTwips(image.size()));
    return true;
}

void MainWindow::sizeAndPlace(const QSize& pictureTwips) {
    const QSize picture = twipsToPixels(pictureTwips);
    shownPicture_ = picture;
    const int statusHeight = twipsToPixels(kStatusHeight);
    const QSize client(picture.width(), picture.height() + statusHeight);
    // Fixed while the window takes its size from the client's, then free:
    // the user may resize or maximise it, and placeClientArea follows.
    client_->setFixedSize(client);
    adjustSize();
    // A window already shown has not yet laid out the client area just made:
    // the menu bar above the client, whatever the size hint says.
    const QSize outer = sizeHint().expandedTo(client + QSize(0, menuBar()->sizeHint().height()));
    client_->setMinimumSize(QSize(0, 0));
    client_->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    client_->installEventFilter(this);
    resize(outer);
    client_->resize(client);
    placeClientArea();
    centreOnScreen(*this, client);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == client_) {
            placeClientArea();
        } else if (chart_ && watched == chart_->viewport()) {
            placeBoardAndClockLabels();  // a scroll bar came or went
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The chart fills the client area above the status line; the board and the
// clock keep their corners of the chart's visible area; the welcome labels stay
// centred across.
void MainWindow::placeClientArea() {
    const QSize client = client_->size();
    const int statusHeight = twipsToPixels(kStatusHeight);
    const int pictureHeight = std::max(0, client.height() - statusHeight);
    visiblePicture_ = QSize(client.width(), pictureHeight);
    status_->setGeometry(0, pictureHeight, client.width(), statusHeight);
    if (chart_) {
        chart_->setGeometry(0, 0, client.width(), pictureHeight);
    }
    // The welcome labels: in the title picture's sky, above the horizon.
    welcome_->move((client.width() - welcome_->width()) / 2, shownPicture_.height() * 2 / 9);
    version_->move((client.width() - version_->width()) / 2,
                   welcome_->y() + welcome_->height() + twipsToPixels(120));
    placeBoardAndClockLabels();
}

void MainWindow::placeBoardAndClockLabels() {
    // The corners of what the chart shows, so that its scroll bars stay clear.
    QSize client = client_->size();
    if (chart_) {
        client = chart_->shownSize() + QSize(0, twipsToPixels(kStatusHeight));
    }
    client = pixelsToTwips(client);
    const BoardPlacement p =
        placeBoardAndClock(state_.routeData.INFOBOADLOCATE, client, kStatusHeight,
                           pixelsToTwips(board_->size()), pixelsToTwips(clock_->size()));
    if (p.board) {
        board_->move(twipsToPixels(*p.board));
    }
    if (p.clock) {
        clock_->move(twipsToPixels(*p.clock));
        clock_->show();
        clock_->raise();
    }
}

}  // namespace navello
