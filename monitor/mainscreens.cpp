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
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/placement.h"
#include "state/appstate.h"
#include "state/windowhub.h"

#include <QAction>
#include <QImageReader>
#include <QLabel>

namespace navello {
namespace {

constexpr int kStatusHeight = 330;  // twips
const QSize kClockSize(4200, 300);
const QSize kBoardSize(3600, 4800);
// Shown when the chart bitmap cannot be loaded and the user goes on without it.
const QSize kEmptyChartSize(9600, 7200);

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
    if (chart.isNull()) {
        s.chartState = QStringLiteral("無効");
        const Answer answer = s.dialogs.message(programTitle(), chartFile.failureMessage,
                                                Buttons::OkCancel, Answer::Cancel);
        if (answer != Answer::Ok) {
            s.monitorState = QStringLiteral("sleep");
            return false;
        }
        // The chart's own size is unknown: the window's picture area as it
        // was, else the default; plain sea under every chart object.
        const QSize size = shownPicture_.isEmpty() ? twipsToPixels(kEmptyChartSize) : shownPicture_;
        chart = QImage(size, QImage::Format_RGB32);
        chart.fill(QColor(120, 172, 212));
    }
    picture1_->hide();
    scene_ = new ChartScene(chart, client_);
    chart_ = new ChartView(scene_, client_);
    chart_->move(0, 0);
    chart_->lower();
    // Made after the client area may already be on screen (a message box
    // above ran the event loop): shown explicitly, or it would stay hidden.
    chart_->show();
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
    pass_.reset();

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
    client_->setFixedSize(client);
    status_->setGeometry(0, picture.height(), client.width(), statusHeight);

    // The welcome labels: centred across, in the sky above the horizon.
    welcome_->move((client.width() - welcome_->width()) / 2, picture.height() * 2 / 9);
    version_->move((client.width() - version_->width()) / 2,
                   welcome_->y() + welcome_->height() + twipsToPixels(120));

    adjustSize();
    setFixedSize(sizeHint());
    centreOnScreen(*this, client);
}

void MainWindow::placeBoardAndClockLabels() {
    const QSize client = pixelsToTwips(client_->size());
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
