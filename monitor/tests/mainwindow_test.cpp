// form1 built offscreen: the title screen, its failure, the menus and their working items.
#include "monitor/mainwindow.h"

#include "monitor/chartscene.h"
#include "monitor/infoboard.h"
#include "monitor/playbackwindow.h"

#include "platform/core/scripteddialogs.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tests/support/programdir.h"
#include "tests/support/recordinghub.h"
#include "tests/support/routefixtures.h"
#include "tests/support/shots.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

// form1 over a program directory with the preferences and the title picture,
// answering its questions from a script.
struct Form1 {
    // The body runs after the members are built, so the window already exists when the picture is
    // added; that is early enough because load(), called later by the tests, is what needs the
    // picture.
    explicit Form1(bool withPicture = true) {
        if (withPicture) {
            program.add("sunset.bmp");
        }
    }
    // The order matters: state takes the path of program and the dialogs, and the window takes
    // state and hub. Members are destroyed in reverse, so the window goes first and the directory
    // last.
    testing::ProgramDir program{"NAVELLO.INI"};
    ScriptedDialogs dialogs;
    AppState state{program.path(), dialogs};
    testing::RecordingHub hub;
    MainWindow w{state, hub};
};

// A date and time typed whole reads as typed, and Enter plays from it.
TEST(Playback, ATypedInstantIsTakenWholeAndEnterPlaysFromIt) {
    Form1 f;
    PlaybackWindow w(f.state);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QLineEdit* box = w.instantBox();
    testing::shot(w, "playback.png");
    // Seconds may be left out and count as 0, so the first two rows give the same instant. A day
    // written first and a month of 13 are both refused.
    const struct {
        const char* typed;
        bool plays;
    } cases[] = {{"2026/12/21 7:30:00", true},
                 {"2026/12/21 7:30", true},
                 {"21/12/2026 7:30:00", false},
                 {"2026/13/01 7:30:00", false}};
    for (const auto& c : cases) {
        // Playback is stopped before each row, or a refused text would still find it active from
        // the row before.
        f.state.playback.stop();
        box->setFocus();
        // Select all, so that the typed text replaces what the box holds instead of being added to
        // it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        const qsizetype told = f.dialogs.messages.size();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(f.state.playback.active(), c.plays) << c.typed;
        if (c.plays) {
            EXPECT_EQ(f.state.playback.instant(),
                      makeInstant(QDate(2026, 12, 21), 7 * 3600 + 30 * 60));
            // The box keeps the text as typed: "2026/12/21 7:30" does not gain its seconds.
            EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        } else {
            ASSERT_EQ(f.dialogs.messages.size(), told + 1) << c.typed;
            EXPECT_TRUE(
                f.dialogs.messages.last().text.contains(QStringLiteral("例－2026/12/21 7:30:00")));
        }
    }
}

TEST(MainWindow, TitleScreenShowsPictureWelcomeAndStatus) {
    Form1 f;
    ASSERT_TRUE(f.w.load());
    f.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.w));

    EXPECT_TRUE(f.dialogs.messages.isEmpty());
    EXPECT_EQ(f.w.windowTitle(), QStringLiteral("NAVELLO Ver.1.21"));
    EXPECT_EQ(f.state.monitorState, QStringLiteral("sleep"));
    EXPECT_EQ(f.state.resetRequest, QStringLiteral("CONTINUE"));
    EXPECT_EQ(f.w.titlePicture()->pixmap().size(), QSize(640, 480));
    EXPECT_EQ(f.w.welcomeLabel()->text(), QStringLiteral("WELCOME TO NAVELLO"));
    EXPECT_EQ(f.w.versionLabel()->text(), QStringLiteral("for Windows Version 1.21"));
    EXPECT_TRUE(f.w.welcomeLabel()->isVisible());
    EXPECT_TRUE(f.w.versionLabel()->isVisible());
    EXPECT_EQ(f.w.statusLine()->text(),
              QStringLiteral("　「ファイル」メニューより航路を開いてください。"));

    // The client is the picture with the status line below it, spanning its width.
    const QWidget* client = f.w.centralWidget();
    EXPECT_EQ(client->width(), 640);
    EXPECT_EQ(client->height(), 480 + f.w.statusLine()->height());
    EXPECT_EQ(f.w.statusLine()->geometry(), QRect(0, 480, 640, f.w.statusLine()->height()));
    // Welcome labels centred across the window.
    const int welcomeCentre = f.w.welcomeLabel()->geometry().center().x();
    // QRect::center() rounds to whole pixels, so a centred label may be 1 off the middle of the
    // 640 wide window.
    EXPECT_LE(std::abs(welcomeCentre - 320), 1);
    EXPECT_LE(std::abs(f.w.versionLabel()->geometry().center().x() - 320), 1);

    // No board text on the title screen; the clock in the top right corner.
    for (const char* name :
         {"Title", "SubTitle", "MODEMSG", "Main_List1", "sub_List1", "Sub_List2"}) {
        // The board's labels are looked up by object name, so renaming one in the board breaks
        // this lookup; the check for null keeps a wrong name from passing as a hidden label.
        const QLabel* text = f.w.board()->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr) << name;
        EXPECT_FALSE(text->isVisible()) << name;
    }
    EXPECT_TRUE(f.w.clockLabel()->isVisible());
    // QRect counts its last pixel in, so the right edge of a 640 wide window is 639.
    EXPECT_EQ(f.w.clockLabel()->geometry().topRight(), QPoint(639, 0));
    // The clock shows the current time, so only its shape is tested, for example 2026/01/01 (木)
    // 08:05:09.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral(R"(^\d{4}/\d\d/\d\d \([日月火水木金土]\) \d\d:\d\d:\d\d$)"))
                    .match(f.w.clockLabel()->text())
                    .hasMatch())
        << f.w.clockLabel()->text().toStdString();
    EXPECT_TRUE(f.w.timer().isActive());
    EXPECT_EQ(f.w.timer().interval(), 1000);
}

TEST(MainWindow, MenuBarCaptionsInOrder) {
    Form1 f;
    ASSERT_TRUE(f.w.load());

    // Reduces a menu to its captions in order, with "-" for each separator, so one list comparison
    // checks text, order and grouping.
    auto captions = [](const QMenu* menu) {
        QStringList out;
        for (const QAction* a : menu->actions()) {
            // The caption, without the key the menu names after a tab.
            out.append(a->isSeparator() ? QStringLiteral("-")
                                        : a->text().section(QLatin1Char('\t'), 0, 0));
        }
        return out;
    };
    const QList<QAction*> menus = f.w.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ファイル"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("オプション"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("情報"));
    EXPECT_EQ(
        captions(menus[0]->menu()),
        QStringList({QStringLiteral("航路ﾌｧｲﾙを開く"), QStringLiteral("航路ﾌｧｲﾙの編集"),
                     QStringLiteral("新しい航路"), QStringLiteral("航路ﾌｧｲﾙのﾊﾞｰｼﾞｮﾝ情報"),
                     QStringLiteral("-"), QStringLiteral("最初の画面に戻る"), QStringLiteral("-"),
                     QStringLiteral("印刷"), QStringLiteral("-"), QStringLiteral("終了")}));
    EXPECT_EQ(captions(menus[1]->menu()),
              QStringList({QStringLiteral("環境設定"), QStringLiteral("ｸﾘｯｸﾚﾌｧﾚﾝｽ設定"),
                           QStringLiteral("HTMLﾌﾞﾗｳｻﾞ設定"), QStringLiteral("-"),
                           QStringLiteral("再生"), QStringLiteral("船を探す"), QStringLiteral("-"),
                           QStringLiteral("運航情報(&U)")}));
    EXPECT_EQ(captions(menus[2]->menu()),
              QStringList({QStringLiteral("ようこそ"), QStringLiteral("プログラムの特徴"),
                           QStringLiteral("インストールについて"), QStringLiteral("基本操作説明"),
                           QStringLiteral("環境設定説明"), QStringLiteral("-"),
                           QStringLiteral("HTMLによるヘルプ"), QStringLiteral("詳細リリース情報"),
                           QStringLiteral("-"), QStringLiteral("著作権情報"),
                           QStringLiteral("バージョン情報")}));
    // This item needs an open route; the MonitorScreen tests find it enabled.
    EXPECT_FALSE(f.w.action("MN_CrVer")->isEnabled());
    for (const char* working : {"mn_backtotitle", "mn_print", "mn_end", "mn_version"}) {
        EXPECT_TRUE(f.w.action(working)->isEnabled()) << working;
    }
}

TEST(MainWindow, MissingTitlePictureGivesMessage16AndEnds) {
    Form1 f(/*withPicture=*/false);
    // Without sunset.bmp the start fails: one box with OK alone, then false, and the clock timer
    // is not running.
    EXPECT_FALSE(f.w.load());
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    const MessageBoxRequest& box = f.dialogs.messages[0];
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.text,
              f.state.messages[16] + f.state.paths.programDir + QStringLiteral("sunset.bmp"));
    EXPECT_FALSE(f.w.timer().isActive());
}

TEST(MainWindow, FirstStartWithoutPreferencesFileUsesInitialValues) {
    Form1 f;
    // Form1 puts the file there, so it has to go before load(); its absence is met with default
    // values and no message.
    QFile::remove(QDir(f.program.path()).filePath(QStringLiteral("NAVELLO.INI")));
    EXPECT_TRUE(f.w.load());
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
    EXPECT_EQ(f.state.preferences, Preferences());
    // Loading does not write the defaults out as a new file.
    EXPECT_FALSE(QFile::exists(QDir(f.program.path()).filePath(QStringLiteral("NAVELLO.INI"))));
}

TEST(MainWindow, BackToTitleReloadsAndExitEnds) {
    Form1 f;
    ASSERT_TRUE(f.w.load());
    // Kept for comparison by address only; going back to the title puts a new client in its place,
    // so the old one must not be used after that.
    const QWidget* firstClient = f.w.centralWidget();
    f.state.monitorState = QStringLiteral("active");  // as if a route had been open

    f.w.action("mn_backtotitle")->trigger();
    EXPECT_EQ(f.state.monitorState, QStringLiteral("sleep"));
    EXPECT_EQ(f.state.resetRequest, QStringLiteral("CONTINUE"));
    EXPECT_NE(f.w.centralWidget(), firstClient);
    EXPECT_TRUE(f.w.timer().isActive());

    // A spy records only signals sent after it is made, so it has to come before the trigger.
    QSignalSpy ended(&f.w, &MainWindow::programEndRequested);
    f.w.action("mn_end")->trigger();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.first().first().toInt(), 0);
    EXPECT_FALSE(f.w.timer().isActive());
}

TEST(MainWindow, VersionBoxNamesTheDistributionCopyWhenTheProgramIsMissing) {
    Form1 f;
    ASSERT_TRUE(f.w.load());
    f.w.action("mn_version")->trigger();
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_EQ(f.dialogs.messages[0].title, QStringLiteral("Version Information"));
    EXPECT_TRUE(f.dialogs.messages[0].text.contains(QStringLiteral("-navello.ex_-")));
}

// form1 on a route written into its own directory with a 600 x 400 chart.
struct MonitorForm1 : Form1 {
    // Adds to Form1 what the monitor screen needs: a route, its chart next to it and the board
    // picture in the program directory. The tests still call load() themselves and can change the
    // route or script answers before that.
    explicit MonitorForm1(const QString& corner = QStringLiteral("RIGHTDOWN"),
                          bool withChart = true) {
        RouteData d = testing::smallRoute();
        d.INFOBOADLOCATE = corner;
        // The text is built before the files are written, with a fixed date in place of the day of
        // the test.
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
        path = routes.filePath(QStringLiteral("SETO.nvd"));
        EXPECT_TRUE(WriteRouteFiles(d, path, routes.path(), QStringLiteral("SETO")).ok());
        if (withChart) {
            QImage chart(600, 400, QImage::Format_RGB32);
            // A new QImage holds uninitialised pixels until it is filled.
            chart.fill(Qt::blue);
            EXPECT_TRUE(chart.save(routes.filePath(QStringLiteral("chart.bmp"))));
        }
        program.add("woodboad.bmp");
        EXPECT_TRUE(openRouteFile(path, state.routeData).ok());
        // load() goes by this value: "active" opens the monitor screen with the route, "sleep" the
        // title screen.
        state.monitorState = QStringLiteral("active");
    }
    QTemporaryDir routes;
    QString path;
};

TEST(MonitorScreen, ChartBoardClockAndStatusLine) {
    MonitorForm1 f;
    ASSERT_TRUE(f.w.load());
    f.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.w));
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
    EXPECT_EQ(f.w.chartView()->size(), QSize(600, 400));
    EXPECT_FALSE(f.w.welcomeLabel()->isVisible());
    EXPECT_EQ(f.w.statusLine()->text(), QStringLiteral("　") + f.path +
                                            QStringLiteral("　航路－瀬戸内テスト航路　ナベロ汽船"));
    EXPECT_TRUE(f.w.action("MN_CrVer")->isEnabled());
    EXPECT_EQ(f.state.computing, QStringLiteral("ON"));

    // RIGHTDOWN: the board 120 twips (8 px) from the right and above the status line.
    const QRect board = f.w.board()->geometry();
    EXPECT_EQ(board.size(), QSize(240, 320));
    // The board spans x 352 to 591 and y 72 to 391; right() and bottom() name the last pixel,
    // hence the - 1.
    EXPECT_EQ(board.right(), 600 - 8 - 1);
    EXPECT_EQ(board.bottom(), 400 - 8 - 1);
    EXPECT_EQ(f.w.clockLabel()->pos(), QPoint(0, 0));
    EXPECT_TRUE(f.w.clockLabel()->isVisible());

    // Board texts: title 120 twips in and 150 down, then the operator below it.
    EXPECT_EQ(f.w.board()->title()->text(), QStringLiteral("瀬戸内テスト航路"));
    // Twips are divided by 15: 120 gives 8, 150 gives 10 and 350 gives 23. The width is the
    // board's 240 less 8 on both sides.
    EXPECT_EQ(f.w.board()->title()->geometry(), QRect(8, 10, 224, 23));
    EXPECT_EQ(f.w.board()->subTitle()->text(), QStringLiteral("ナベロ汽船"));
    EXPECT_TRUE(f.w.board()->subTitle()->isVisible());
    // 595 / 15 is 39.67 and becomes 40, so the position is summed in twips and rounded once;
    // adding rounded parts would give 10 + 23 + 6 = 39.
    EXPECT_EQ(f.w.board()->subTitle()->y(), 40);  // 150 + 350 + 95 = 595 twips

    f.w.action("MN_CrVer")->trigger();
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    const QString info = f.dialogs.messages[0].text;
    EXPECT_EQ(f.dialogs.messages[0].title, QStringLiteral("Version Information"));
    // Only the beginning and the end are compared; the update time between them differs from run
    // to run.
    EXPECT_TRUE(info.startsWith(
        QStringLiteral("Information about CRUISE LINE FILE\r\r瀬戸内テスト航路　航路\r") + f.path +
        QStringLiteral("\r\rマップパス－有効\rchart.bmp\r\rLast Updated on ")))
        << info.toStdString();
    EXPECT_TRUE(info.endsWith(
        QString::number(QFileInfo(f.path).size()) +
        QStringLiteral("bytes of Main File and Some Other Files\r\rDesigned for NAVELLO\r")));
}

TEST(MonitorScreen, BoardCornersPlaceBoardAndClock) {
    // A left corner sends the clock to x 600 - 280 = 320, a right one to 0, so the two do not
    // cover each other. LEFTDOWN puts the board at y 400 - 8 - 320 = 72.
    struct Case {
        const char* corner;
        QPoint board;
        QPoint clock;
    } cases[] = {{"LEFTUP", QPoint(8, 8), QPoint(600 - 280, 0)},
                 {"LEFTDOWN", QPoint(8, 400 - 8 - 320), QPoint(600 - 280, 0)},
                 {"RIGHTUP", QPoint(600 - 8 - 240, 8), QPoint(0, 0)}};
    for (const Case& c : cases) {
        MonitorForm1 f(QString::fromLatin1(c.corner));
        ASSERT_TRUE(f.w.load());
        EXPECT_EQ(f.w.board()->pos(), c.board) << c.corner;
        EXPECT_EQ(f.w.clockLabel()->pos(), c.clock) << c.corner;
    }
}

TEST(MonitorScreen, WrongChartPathAskedWithCancelGoesBackToTheTitle) {
    MonitorForm1 f(QStringLiteral("RIGHTDOWN"), /*withChart=*/false);
    // The answer has to be scripted before load(), which asks while it runs. Cancel gives up the
    // route but not the program: load() still returns true, with the title screen in place.
    f.dialogs.answers = {Answer::Cancel};
    ASSERT_TRUE(f.w.load());
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_EQ(f.dialogs.messages[0].text, f.state.messages[13] + QStringLiteral("chart.bmp"));
    EXPECT_EQ(f.dialogs.messages[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(f.dialogs.messages[0].defaultButton, Answer::Cancel);
    EXPECT_EQ(f.state.monitorState, QStringLiteral("sleep"));
    EXPECT_EQ(f.w.welcomeLabel()->text(), QStringLiteral("WELCOME TO NAVELLO"));
    EXPECT_FALSE(f.w.action("MN_CrVer")->isEnabled());
}

TEST(MonitorScreen, WrongChartPathAnsweredOkRunsOnAnEmptyChart) {
    MonitorForm1 f(QStringLiteral("RIGHTDOWN"), /*withChart=*/false);
    f.dialogs.answers = {Answer::Ok};
    ASSERT_TRUE(f.w.load());
    EXPECT_EQ(f.state.monitorState, QStringLiteral("active"));
    EXPECT_EQ(f.state.chartState, QStringLiteral("無効"));
    // With no picture to measure, the chart takes 640 x 480 and not the 600 x 400 of the fixture's
    // picture.
    EXPECT_EQ(f.w.chartView()->size(), QSize(640, 480));
    f.w.action("MN_CrVer")->trigger();
    ASSERT_EQ(f.dialogs.messages.size(), 2);
    EXPECT_TRUE(
        f.dialogs.messages[1].text.contains(QStringLiteral("\rマップパス－無効\rchart.bmp\r")));
}

// A route without a chart whose port lies below and right of the usual area:
// the plain sea grows to hold it and the board beside it, the window opens
// to show it clear of the board, and a larger window shows sea to its edges.
TEST(MonitorScreen, AChartlessRouteKeepsEveryPortOnTheChart) {
    MonitorForm1 f(QStringLiteral("RIGHTDOWN"), /*withChart=*/false);
    f.state.routeData.port[2].x = QStringLiteral("10500");  // 700 px across
    f.state.routeData.port[2].y = QStringLiteral("8580");   // 572 px down
    f.dialogs.answers = {Answer::Ok};
    ASSERT_TRUE(f.w.load());
    f.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.w));
    // Width: 11100 / 15 = 740, plus 240 for the board and 8 on both sides of it, is 996. Height:
    // 9180 / 15 = 612.
    const QSize chart = f.w.chartScene()->chartSize();
    // Room for the 240-pixel board beside the points, in its right corner.
    EXPECT_EQ(chart, QSize((10500 + 600) / 15 + 240 + 16, (8580 + 600) / 15));
    // The scene is in pixels while the route is in twips, hence the division by 15. The port falls
    // at (700, 572), left of the board, which starts at 996 - 8 - 240 = 748.
    const QPoint port = f.w.chartView()->mapFromScene(QPointF(10500, 8580) / 15.0);
    EXPECT_TRUE(f.w.chartView()->viewport()->rect().contains(port));
    EXPECT_FALSE(f.w.board()->geometry().contains(port));
    // The window opens showing all of it, as it does for a chart picture.
    EXPECT_EQ(f.w.chartView()->size(), chart);
    f.w.resize(f.w.size() + QSize(200, 100));
    // Lets the window system and the layout take up the new size before the view is grabbed.
    QTest::qWait(20);
    const QImage shown = f.w.chartView()->grab().toImage();
    // The grab is in device pixels, so the point is scaled: at a ratio of 2, x = 996 + 100 becomes
    // 2192.
    const QPoint beyond = QPoint(chart.width() + 100, 3) * shown.devicePixelRatio();
    // A small screen may keep the window from growing; then there is no sea beyond the chart to
    // look at.
    if (shown.rect().contains(beyond)) {
        EXPECT_EQ(shown.pixelColor(beyond), QColor(120, 172, 212));
    }
    testing::shot(f.w, "monitor-chartless.png");
}

TEST(MonitorScreen, MissingBoardPictureIsReportedAndTheBoardStays) {
    MonitorForm1 f;
    // Unlike the title picture, a missing board picture does not make load() fail: it is reported,
    // and the board shows its texts without a picture.
    QFile::remove(f.program.dir.filePath(QStringLiteral("woodboad.bmp")));
    ASSERT_TRUE(f.w.load());
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_EQ(f.dialogs.messages[0].text, f.state.messages[14] + f.state.paths.programDir +
                                              QStringLiteral("woodboad.bmp\r\r") +
                                              f.state.messages[15]);
    EXPECT_TRUE(f.w.board()->pixmap().isNull());
    EXPECT_EQ(f.w.board()->title()->text(), QStringLiteral("瀬戸内テスト航路"));
}

// Opened from the File menu over the title screen: the message box about the
// missing chart runs the event loop, and the chart still shows every object.
TEST(MonitorScreen, AMissingChartAnsweredOkDrawsEveryObjectOverPlainSea) {
    MonitorForm1 f(QStringLiteral("RIGHTDOWN"), /*withChart=*/false);
    // The fixture sets "active"; "sleep" brings up the title screen first, so the second load()
    // replaces a window already on show.
    f.state.monitorState = QStringLiteral("sleep");
    ASSERT_TRUE(f.w.load());
    f.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.w));

    f.state.monitorState = QStringLiteral("active");
    // The question then handles waiting events while load() is only half done, so paints and
    // resizes can reach the window in between.
    f.dialogs.runsEventLoop = true;
    f.dialogs.answers = {Answer::Ok};
    ASSERT_TRUE(f.w.load());
    QCoreApplication::processEvents();
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    ASSERT_NE(f.w.chartView(), nullptr);
    EXPECT_TRUE(f.w.chartView()->isVisible());
    // The title picture's area, as the window had it.
    EXPECT_EQ(f.w.chartView()->size(), QSize(640, 480));
    ASSERT_NE(f.w.chartScene()->shipMarker(1), nullptr);
    EXPECT_GT(f.w.chartScene()->items().size(), 5);
    const QImage shown = f.w.chartView()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(120, 172, 212));
}

TEST(MainWindow, TheCloseBoxEndsTheProgramAsEndDoes) {
    Form1 f;
    ASSERT_TRUE(f.w.load());
    f.w.show();
    QSignalSpy ended(&f.w, &MainWindow::programEndRequested);
    f.w.close();
    // Exactly one: closing the window must not send the request twice.
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0][0].toInt(), 0);
    EXPECT_FALSE(f.w.timer().isActive());
}

}  // namespace
}  // namespace navello
