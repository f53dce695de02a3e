// form1: load event, title and monitor screens, menus, timer and clicks.
#include "monitor/mainwindow.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "infowindows/infowindow.h"
#include "infowindows/picturewindow.h"
#include "monitor/chartscene.h"
#include "monitor/core/chartlayout.h"
#include "monitor/core/programclock.h"
#include "monitor/core/screenlayout.h"
#include "monitor/core/versioninfo.h"
#include "monitor/infoboard.h"
#include "monitor/openroutewindow.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/placement.h"
#include "platform/printing.h"
#include "settings/windows/viewer.h"
#include "settings/windows/viewerchooser.h"
#include "state/appstate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace navello {
namespace {

constexpr int kStatusHeight = 330;  // twips
const QSize kClockSize(4200, 300);
const QSize kBoardSize(3600, 4800);
// Shown when the chart bitmap cannot be loaded and the user goes on without it.
const QSize kEmptyChartSize(9600, 7200);

QString resolveAgainst(const QString& dir, const QString& path) {
    return QDir::isAbsolutePath(path) ? path : joinPath(dir, path);
}

}  // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("form1"));
    buildMenus();
    connect(&timer_, &QTimer::timeout, this, &MainWindow::tick);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

void MainWindow::buildMenus() {
    struct Item {
        const char* name;
        const char16_t* caption;
    };
    auto addMenu = [this](const char* name, const char16_t* caption,
                          std::initializer_list<Item> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf16(caption));
        menu->setObjectName(QString::fromLatin1(name));
        for (const Item& item : items) {
            if (item.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf16(item.caption));
            a->setObjectName(QString::fromLatin1(item.name));
        }
        return menu;
    };
    addMenu("mn_file", u"ファイル",
            {{"mn_openroute", u"航路ﾌｧｲﾙを開く"},
             {"mn_editroute", u"航路ﾌｧｲﾙの編集"},
             {"MN_CrVer", u"航路ﾌｧｲﾙのﾊﾞｰｼﾞｮﾝ情報"},
             {nullptr, nullptr},
             {"mn_backtotitle", u"最初の画面に戻る"},
             {nullptr, nullptr},
             {"mn_print", u"印刷"},
             {nullptr, nullptr},
             {"mn_end", u"終了"}});
    addMenu("mn_option", u"オプション",
            {{"MN_SCREEN", u"環境設定"},
             {"MN_ClickReff", u"ｸﾘｯｸﾚﾌｧﾚﾝｽ設定"},
             {"mn_browser", u"HTMLﾌﾞﾗｳｻﾞ設定"}});
    addMenu("mn_info", u"情報",
            {{"mn_welcome", u"ようこそ"},
             {"mn_topix", u"プログラムの特徴"},
             {"mn_readme", u"インストールについて"},
             {"mn_basic", u"基本操作説明"},
             {"mn_surround", u"環境設定説明"},
             {nullptr, nullptr},
             {"mn_htmlhelp", u"HTMLによるヘルプ"},
             {"mn_release", u"詳細リリース情報"},
             {nullptr, nullptr},
             {"mn_copyright", u"著作権情報"},
             {"mn_version", u"バージョン情報"}});

    connect(action("mn_backtotitle"), &QAction::triggered, this, &MainWindow::backToTitle);
    connect(action("mn_print"), &QAction::triggered, this, &MainWindow::printWindow);
    connect(action("mn_end"), &QAction::triggered, this, &MainWindow::exitProgram);
    connect(action("mn_version"), &QAction::triggered, this, &MainWindow::showVersionBox);
    connect(action("mn_openroute"), &QAction::triggered, this, &MainWindow::openRoute);
    connect(action("MN_CrVer"), &QAction::triggered, this, &MainWindow::showRouteFileInfo);

    const struct {
        const char* action;
        const char* request;
    } texts[] = {{"mn_welcome", "Welcome"},   {"mn_topix", "Topix"},
                 {"mn_readme", "Readme"},     {"mn_basic", "Basic"},
                 {"mn_surround", "Surround"}, {"mn_copyright", "CopyWr"}};
    for (const auto& t : texts) {
        const QString request = QString::fromLatin1(t.request);
        connect(action(t.action), &QAction::triggered, this,
                [this, request] { informationMenu(request); });
    }
    connect(action("mn_htmlhelp"), &QAction::triggered, this,
            [this] { openViewer(state_.paths.helpPage, QStringLiteral("HLPOPEN")); });
    connect(action("mn_release"), &QAction::triggered, this,
            [this] { openViewer(state_.paths.releaseNotes, QStringLiteral("DOCOPEN")); });
    connect(action("mn_browser"), &QAction::triggered, this, [this] {
        state_.ViewerMode = QStringLiteral("SET");
        showViewerChooser();
    });
    connect(this, &MainWindow::informationRequested, this, &MainWindow::showInformation);

    // Their windows are not part of this build yet.
    for (const char* pending : {"mn_editroute", "MN_SCREEN", "MN_ClickReff"}) {
        action(pending)->setEnabled(false);
    }
}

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
    connect(board_, &InfoBoard::shipNameClicked, board_, &InfoBoard::showShipBoard);
    connect(board_, &InfoBoard::rowClicked, this, &MainWindow::boardRowClicked);
    connect(board_, &InfoBoard::titleClicked, this, &MainWindow::boardTitleClicked);
    connect(board_, &InfoBoard::subTitleClicked, this, &MainWindow::boardSubTitleClicked);

    welcome_ = new QLabel(client);
    welcome_->setObjectName(QStringLiteral("Welcome"));
    QFont welcomeFont(QStringLiteral("Times New Roman"), 30);
    welcomeFont.setBold(true);
    welcomeFont.setItalic(true);
    welcome_->setFont(welcomeFont);
    welcome_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    version_ = new QLabel(client);
    version_->setObjectName(QStringLiteral("VersionLabel"));
    QFont versionFont(QStringLiteral("Times New Roman"), 14);
    versionFont.setItalic(true);
    version_->setFont(versionFont);
    version_->setStyleSheet(QStringLiteral("color: #fff4d6; background: transparent;"));

    clock_ = new QLabel(client);
    clock_->setObjectName(QStringLiteral("Clock"));
    clock_->resize(twipsToPixels(kClockSize));
    clock_->setAlignment(Qt::AlignCenter);
    clock_->setStyleSheet(
        QStringLiteral("color: #ffffff; background: rgba(0, 24, 48, 160); font-weight: bold;"));
    clock_->hide();

    status_ = new QLabel(client);
    status_->setObjectName(QStringLiteral("StatusLine"));
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool MainWindow::load() {
    AppState& s = state_;
    for (;;) {
        // 1. Preferences and information texts, read whole on every load.
        s.chartState = QStringLiteral("有効");
        const QString prefsError = LoadPreferences(s.preferences, s.paths.preferencesFile);
        if (!prefsError.isEmpty()) {
            s.dialogs.message(
                programTitle(),
                QStringLiteral("環境設定ファイルを読み込めませんでした。初期設定で起動します。\r") +
                    prefsError);
        }
        s.informationTexts = InformationTexts::load(s.paths.programDir);

        // 3. Caption, version item, timer.
        setWindowTitle(s.messages[4]);
        action("MN_CrVer")->setEnabled(false);
        timer_.setInterval(1000);
        s.computing.clear();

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

bool MainWindow::buildMonitorScreen() {
    AppState& s = state_;
    const RouteData& route = s.routeData;
    action("MN_CrVer")->setEnabled(true);

    // A relative chart path is taken against the route file's own directory.
    QImage chart;
    if (!route.MAPPATH.isEmpty()) {
        chart = QImageReader(resolveAgainst(route.routeFileDir, route.MAPPATH)).read();
    }
    if (chart.isNull()) {
        s.chartState = QStringLiteral("無効");
        const Answer answer = s.dialogs.message(programTitle(), s.messages[13] + route.MAPPATH,
                                                Buttons::OkCancel, Answer::Cancel);
        if (answer != Answer::Ok) {
            s.monitorState = QStringLiteral("sleep");
            return false;
        }
        chart = QImage(twipsToPixels(kEmptyChartSize), QImage::Format_RGB32);
        chart.fill(QColor(232, 240, 246));
    }
    picture1_->hide();
    scene_ = new ChartScene(chart, client_);
    chart_ = new ChartView(scene_, client_);
    chart_->move(0, 0);
    chart_->lower();
    connect(chart_, &ChartView::chartClicked, this, &MainWindow::chartClicked);
    connect(chart_, &ChartView::labelClicked, this, &MainWindow::chartLabelClicked);

    welcome_->hide();
    version_->hide();
    status_->setText(QStringLiteral("　") + route.routeFilePath + QStringLiteral("　航路－") +
                     route.LINED + QStringLiteral("　") + route.LTDD);

    board_->show();
    board_->raise();
    const QString boardImage = s.preferences.infoBoardImage;
    if (boardImage != QLatin1String("NONE")) {
        const QImage picture =
            boardImage.isEmpty()
                ? QImage()
                : QImageReader(resolveAgainst(s.paths.programDir, boardImage)).read();
        if (picture.isNull()) {
            s.dialogs.message(programTitle(), s.messages[14] + s.paths.programDir + boardImage +
                                                  QStringLiteral("\r\r") + s.messages[15]);
        } else {
            board_->setPixmap(QPixmap::fromImage(picture));
            board_->resize(picture.size());
        }
    }
    board_->hideTexts();

    // 4e. The ship list with a marker per ship, then the chart objects.
    board_->buildShipList(route, s.messages);
    scene_->build(route, s.preferences);
    lookup_ = indexedLookup(route);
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
    lookup_.reset();

    const QString path = resolveAgainst(s.paths.programDir, s.preferences.firstImage);
    const QImage image = s.preferences.firstImage.isEmpty() ? QImage() : QImageReader(path).read();
    if (image.isNull()) {
        s.dialogs.message(programTitle(),
                          s.messages[16] + s.paths.programDir + s.preferences.firstImage);
        return false;
    }
    picture1_->setPixmap(QPixmap::fromImage(image));
    picture1_->resize(image.size());

    welcome_->setText(QStringLiteral("WELCOME TO NAVELLO"));
    version_->setText(s.messages[6]);
    welcome_->adjustSize();
    version_->adjustSize();
    welcome_->show();
    version_->show();
    status_->setText(QStringLiteral("　「ファイル」メニューより航路を開いてください。"));
    board_->show();
    board_->hideTexts();
    sizeAndPlace(pixelsToTwips(image.size()));
    return true;
}

void MainWindow::sizeAndPlace(const QSize& pictureTwips) {
    const QSize picture = twipsToPixels(pictureTwips);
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

void MainWindow::tick() {
    const Instant monitorTime =
        monitorTimeFor(currentInstant() + state_.clockOffset, state_.preferences);
    clock_->setText(clockCaption(monitorTime, state_.preferences));
    if (state_.monitorState == QLatin1String("sleep")) {
        if (state_.resetRequest == QLatin1String("RESET") && !load()) {
            Q_EMIT programEndRequested(1);
        }
        return;
    }
    if (state_.computing == QLatin1String("ON") && lookup_ && scene_) {
        tracks_ = ComputeShipTracks(state_.routeData, *lookup_, state_.messages, monitorTime);
        scene_->placeShips(tracks_);
        board_->showTracks(tracks_);
    }
}

void MainWindow::requestInformation(const QString& request, int index) {
    state_.informationRequest = {request, index};
    Q_EMIT informationRequested();
}

void MainWindow::chartClicked(const QPoint& twips) {
    if (state_.monitorState != QLatin1String("active") || !scene_) {
        return;
    }
    QSize limits = pixelsToTwips(scene_->chartSize());
    if (const QScreen* screen = this->screen()) {
        limits = limits.boundedTo(pixelsToTwips(screen->size()));
    }
    const ClickReference r = clickReference(
        state_.routeData, state_.preferences, twips, limits,
        [this](const QString& text, bool english) {
            return scene_->measureLabel(text, english, true);
        },
        scene_->shipMarkerRects());
    if (!r.request.isEmpty()) {
        state_.informationRequest = {r.request, r.index};
    }
    scene_->showClickReference(r, state_.routeData);
    if (r.ship > 0) {
        board_->showShipBoard(r.ship);
        board_->showTracks(tracks_);
    }
}

void MainWindow::chartLabelClicked(int kind, int index) {
    const RouteData& d = state_.routeData;
    if (kind == ChartScene::PortLabelItem) {
        requestInformation(QStringLiteral("PortLabel"), index);
    } else if (kind == ChartScene::SightLabelItem) {
        requestInformation(QStringLiteral("SightLabel"), index);
    } else if (kind == ChartScene::ClickRefLabelItem) {
        // The point whose name is the label's caption.
        const QString caption = scene_->clickRefLabel()->text();
        const QString request = state_.informationRequest.request;
        if (request == QLatin1String("PortLabel")) {
            for (int n = 1; n <= d.MAX_PORT; ++n) {
                if (d.port[n].name == caption || d.port[n].englishName == caption) {
                    requestInformation(request, n);
                }
            }
        } else if (request == QLatin1String("LocationLabel")) {
            for (int n = 1; n <= d.MAX_LOCATE; ++n) {
                if (d.location[n].name == caption || d.location[n].englishName == caption) {
                    requestInformation(request, n);
                }
            }
        }
    }
}

void MainWindow::boardRowClicked(int row) {
    const int ship = [&] {
        for (int i = 1; i <= state_.routeData.MAX_SHIP; ++i) {
            if (state_.routeData.ship[i].name == board_->title()->text()) {
                return i;
            }
        }
        return 0;
    }();
    switch (row) {
        case 2:
            requestInformation(QStringLiteral("NavelloLocInfo"), ship);
            break;
        case 3:
            requestInformation(QStringLiteral("NavelloPortInfo"), ship);
            break;
        case 8:
            requestInformation(QStringLiteral("LineInfo"), 0);
            break;
        case 9:
            requestInformation(QStringLiteral("LtdInfo"), 0);
            break;
        case 11:
            board_->showShipList();
            break;
        default:
            break;
    }
}

void MainWindow::boardTitleClicked() {
    const RouteData& d = state_.routeData;
    const QString caption = board_->title()->text();
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        if (d.ship[i].name == caption) {
            requestInformation(QStringLiteral("ShipInfo"), i);
            if (state_.preferences.photoSyncro == QLatin1String("YES")) {
                showPicture(i);
            }
            return;
        }
    }
    if (caption == d.LINED) {
        requestInformation(QStringLiteral("LineInfo"), 0);
    }
}

void MainWindow::boardSubTitleClicked() {
    if (board_->subTitle()->text() == state_.routeData.LTDD) {
        requestInformation(QStringLiteral("LtdInfo"), 0);
    }
}

void MainWindow::informationMenu(const QString& request) {
    requestInformation(request, 0);
}

void MainWindow::showInformation() {
    // Closed if open and shown anew, for the request just set.
    if (infoWindow_) {
        infoWindow_->close();
    }
    auto* info = new InfoWindow(state_, [this](int ship) -> const ShipTrack* {
        return ship >= 1 && ship < tracks_.size() ? &tracks_[ship] : nullptr;
    });
    infoWindow_ = info;
    connect(info, &InfoWindow::pictureRequested, this, &MainWindow::showPicture);
    connect(info, &InfoWindow::viewerRequested, this, &MainWindow::openViewer);
    info->fill();
    info->show();
    info->place();
}

void MainWindow::showPicture(int ship) {
    const QString path = PictureWindow::picturePath(state_, ship);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        state_.dialogs.message(programTitle(),
                               QStringLiteral("船舶画像ファイルのパスが正しく指定されていません。\r"
                                              "画像ファイルのパスを確認してみて下さい。\r\r"
                                              "指定されている画像ファイル：\r") +
                                   path);
        return;
    }
    if (pictureWindow_) {
        pictureWindow_->close();
    }
    auto* picture = new PictureWindow(state_, ship);
    pictureWindow_ = picture;
    picture->show();
}

void MainWindow::openViewer(const QString& document, const QString& mode) {
    if (OpenInViewer(state_, document, mode)) {
        showViewerChooser();
    }
}

void MainWindow::showViewerChooser() {
    if (viewerChooser_) {
        viewerChooser_->close();
    }
    auto* chooser = new ViewerChooser(state_);
    viewerChooser_ = chooser;
    chooser->show();
}

void MainWindow::backToTitle() {
    timer_.stop();
    state_.monitorState = QStringLiteral("sleep");
    state_.resetRequest = QStringLiteral("RESET");
    if (!load()) {
        Q_EMIT programEndRequested(1);
    }
}

void MainWindow::openRoute() {
    timer_.stop();
    if (openRouteWindow_) {
        openRouteWindow_->raise();
        openRouteWindow_->activateWindow();
        return;
    }
    const QString startDir = state_.routeData.routeFileDir.isEmpty()
                                 ? QDir::currentPath()
                                 : state_.routeData.routeFileDir;
    auto* window = new OpenRouteWindow(state_, startDir);
    openRouteWindow_ = window;
    connect(window, &OpenRouteWindow::routeOpened, this, [this] {
        if (!load()) {
            Q_EMIT programEndRequested(1);
        }
    });
    connect(window, &OpenRouteWindow::cancelled, this, [this] { timer_.start(1000); });
    window->show();
}

void MainWindow::showRouteFileInfo() {
    state_.dialogs.message(QStringLiteral("Version Information"),
                           buildRouteFileInfoText(state_.routeData, state_.chartState));
}

void MainWindow::printWindow() {
    printWindowImage(*this, state_.dialogs,
                     joinPath(QDir::homePath(), QStringLiteral("navello.pdf")));
}

void MainWindow::exitProgram() {
    timer_.stop();
    Q_EMIT programEndRequested(0);
}

void MainWindow::showVersionBox() {
    state_.dialogs.message(QStringLiteral("Version Information"),
                           buildProgramVersionText(state_.paths.programDir, state_.messages));
}

}  // namespace navello
