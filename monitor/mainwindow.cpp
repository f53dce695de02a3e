// form1: load event, title screen, menus and timer.
#include "mainwindow.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "core/programclock.h"
#include "core/screenlayout.h"
#include "core/versioninfo.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/twips.h"
#include "routedata/windows/openroutewindow.h"
#include "state/appstate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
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

    // Their windows are not part of this build yet.
    for (const char* pending :
         {"mn_editroute", "MN_SCREEN", "MN_ClickReff", "mn_browser", "mn_welcome", "mn_topix",
          "mn_readme", "mn_basic", "mn_surround", "mn_htmlhelp", "mn_release", "mn_copyright"}) {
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

    picture1_ = new QLabel(client);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->move(0, 0);

    board_ = new QLabel(client);
    board_->setObjectName(QStringLiteral("infoboad"));
    board_->resize(twipsToPixels(kBoardSize));
    boardTexts_.clear();
    for (const char* name :
         {"Title", "SubTitle", "MODEMSG", "Main_List1", "sub_List1", "Sub_List2"}) {
        auto* label = new QLabel(board_);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(QFont(QStringLiteral("ＭＳ Ｐ明朝"), 9));
        label->setStyleSheet(QStringLiteral("color: #2a1606; background: transparent;"));
        boardTexts_.append(label);
    }
    title_ = boardTexts_[0];
    subTitle_ = boardTexts_[1];
    QFont titleFont(QStringLiteral("ＭＳ Ｐ明朝"), 14);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setStyleSheet(QStringLiteral("color: #10204a; background: transparent;"));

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
        if (s.monitorState == QLatin1String("active")) {
            layOutBoardTexts();
        }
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
    picture1_->setPixmap(QPixmap::fromImage(chart));
    picture1_->resize(chart.size());

    welcome_->hide();
    version_->hide();
    status_->setText(QStringLiteral("　") + route.routeFilePath + QStringLiteral("　航路－") +
                     route.LINED + QStringLiteral("　") + route.LTDD);

    board_->show();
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
    for (QLabel* text : boardTexts_) {
        text->hide();
    }
    title_->setText(route.LINED);
    subTitle_->setText(route.LTDD);
    subTitle_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title_->show();
    subTitle_->show();
    s.computing = QStringLiteral("ON");

    sizeAndPlace(pixelsToTwips(chart.size()));
    return true;
}

void MainWindow::layOutBoardTexts() {
    const int width = pixelsToTwips(board_->width()) - 2 * kBoardTextLeft;
    auto heightOf = [](const QLabel* label) { return pixelsToTwips(label->sizeHint().height()); };
    BoardTextHeights heights;
    heights.subtitle = heightOf(subTitle_);
    heights.item = heightOf(boardTexts_[4]);
    heights.heading = heightOf(boardTexts_[2]);
    heights.shipLabel = heightOf(boardTexts_[3]);
    const BoardTextTops tops = layoutBoardTexts(heights, 1);
    title_->setGeometry(twipsToPixels(QRect(kBoardTextLeft, tops.title, width, kBoardTitleHeight)));
    subTitle_->setGeometry(
        twipsToPixels(QRect(kBoardTextLeft, tops.subtitle, width, heights.subtitle)));
    boardTexts_[2]->move(twipsToPixels(QPoint(kBoardTextLeft, tops.heading)));
    boardTexts_[3]->move(twipsToPixels(QPoint(kBoardTextLeft, tops.shipLabels.value(0))));
    boardTexts_[4]->move(twipsToPixels(QPoint(kBoardTextLeft, tops.firstItem)));
    boardTexts_[5]->move(boardTexts_[4]->x() + boardTexts_[4]->width(), boardTexts_[4]->y());
}

bool MainWindow::buildTitleScreen() {
    AppState& s = state_;
    s.monitorState = QStringLiteral("sleep");
    action("MN_CrVer")->setEnabled(false);
    s.resetRequest = QStringLiteral("CONTINUE");

    const QString path = resolveAgainst(s.paths.programDir, s.preferences.firstImage);
    QImageReader reader(path);
    const QImage image = s.preferences.firstImage.isEmpty() ? QImage() : reader.read();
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
    for (QLabel* text : boardTexts_) {
        text->hide();
    }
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
    if (const QScreen* screen = this->screen()) {
        const QPoint topLeft =
            twipsToPixels(centredTopLeft(pixelsToTwips(screen->size()), pixelsToTwips(client)));
        move(screen->geometry().topLeft() + topLeft);
    }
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
    if (state_.monitorState == QLatin1String("sleep") &&
        state_.resetRequest == QLatin1String("RESET")) {
        if (!load()) {
            Q_EMIT programEndRequested(1);
        }
    }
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
