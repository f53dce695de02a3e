// The live monitor on the bundled sample, driven with real clicks: ship markers, the
// board's ship list and ship board, row heights, label and chart clicks, the clock.
#include "monitor/mainwindow.h"

#include "base/wholefile.h"
#include "hub/programwindows.h"
#include "infowindows/infowindow.h"
#include "infowindows/picturewindow.h"
#include "monitor/chartscene.h"
#include "monitor/infoboard.h"
#include "monitor/openroutewindow.h"
#include "ops/core/journal.h"
#include "platform/core/scripteddialogs.h"
#include "platform/filelists.h"
#include "routedata/routefile.h"
#include "settings/windows/viewerchooser.h"
#include "state/appstate.h"
#include "tests/support/programdir.h"
#include "tests/support/shots.h"

#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace navello {
namespace {

// form1 on the sample, with the program clock started at a fixed instant.
struct LiveForm1 {
    explicit LiveForm1(const QDateTime& at = QDateTime(QDate(2027, 3, 10), QTime(19, 30)),
                       const QString& keptZone = {},
                       const QString& route = QStringLiteral(NAVELLO_PROGRAM_DIR
                                                             "/sample/SETOUCHI.nvd")) {
        EXPECT_TRUE(openRouteFile(route, state.routeData, SideFiles::ReadOnly).ok());
        state.routeData.timeZone = keptZone;
        state.monitorState = QStringLiteral("active");
        state.clockOffset =
            makeInstant(at.date(), at.time().msecsSinceStartOfDay() / 1000) - currentInstant();
        windows.followTracks(w);
        EXPECT_TRUE(w.load());
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // A click on the chart at a point given in twips.
    void clickChart(const QPointF& twips) {
        QTest::mouseClick(w.chartView()->viewport(), Qt::LeftButton, {},
                          w.chartView()->mapFromScene(twips / 15.0));
    }

    testing::ProgramDir program;
    ScriptedDialogs dialogs;
    AppState state{program.path(), dialogs};
    ProgramWindows windows{state};
    MainWindow w{state, windows};
};

TEST(LiveMonitor, ShipsArePlacedWithTheirHeadingAndMoveOn) {
    LiveForm1 f;
    const auto& tracks = f.w.tracks();
    ASSERT_EQ(tracks.size(), 7);
    // The ferry that left Kobe at 18:30 is between the Akashi Strait and Harima-nada, heading west.
    const ShipTrack& ferry = tracks[1];
    EXPECT_EQ(ferry.Pastlocname, QStringLiteral("明石海峡"));
    EXPECT_EQ(ferry.NextLocname, QStringLiteral("播磨灘"));
    // Texts are written for the ship on the board only.
    EXPECT_FALSE(ferry.courseText.has_value());
    f.click(f.w.board()->shipLabel(1));
    f.w.tick();  // the board's rows wait for the next pass
    EXPECT_EQ(f.w.tracks()[1].courseText, QStringLiteral("明石海峡～播磨灘"));
    EXPECT_EQ(f.w.board()->rowValue(2)->text(), QStringLiteral("明石海峡～播磨灘"));
    ShipMarker* marker = f.w.chartScene()->shipMarker(1);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_NEAR(marker->pos().x(), ferry.ShipX / 15.0, 1e-9);
    EXPECT_NEAR(marker->pos().y(), ferry.ShipY / 15.0, 1e-9);
    EXPECT_GT(std::abs(marker->heading()), 90);  // the bow points west

    const double before = ferry.ShipX;
    f.state.clockOffset += 600;  // ten minutes later
    f.w.tick();
    EXPECT_LT(f.w.tracks()[1].ShipX, before);
}

// Another program writes to the route's journal while the monitor runs: at the next tick the
// cancelled ship lies at its port with 欠航 on the list and its board, a notice shows on the
// board, and a withdraw sends the ship on as the timetable has it.
TEST(LiveMonitor, FollowsTheOperationsJournal) {
    QTemporaryDir dir;
    const QDir sample(QStringLiteral(NAVELLO_PROGRAM_DIR "/sample"));
    for (const QString& name : sample.entryList({QStringLiteral("SETOUCHI.*")}, QDir::Files)) {
        ASSERT_TRUE(QFile::copy(sample.filePath(name), dir.filePath(name)));
    }
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    LiveForm1 f(QDateTime(QDate(2027, 3, 10), QTime(8, 45)), {}, route);
    InfoBoard* board = f.w.board();
    const double sailing = f.w.tracks()[3].ShipX;
    const auto append = [&](OpsRecord r) {
        ASSERT_TRUE(appendRecord(journalPathFor(route), r, thisWriter()).ok());
    };
    OpsRecord cancel;
    cancel.kind = OpsKind::Cancel;
    cancel.ship = QStringLiteral("S3");
    cancel.day = QDate(2027, 3, 10);
    cancel.entry = QStringLiteral("S3D2");
    cancel.text = QStringLiteral("強風のため");
    cancel.cause = OpsCause::Weather;
    append(cancel);
    f.w.tick();
    EXPECT_TRUE(board->shipLabel(3)->text().contains(QStringLiteral("欠航")));
    EXPECT_FALSE(board->shipLabel(5)->text().contains(QStringLiteral("欠航")));
    const double moored = f.w.tracks()[3].ShipX;
    EXPECT_NE(moored, sailing);  // back at the port it was to leave from
    f.click(board->shipLabel(3));
    f.state.clockOffset += 600;
    f.w.tick();
    EXPECT_EQ(f.w.tracks()[3].ShipX, moored);
    EXPECT_NEAR(f.w.chartScene()->shipMarker(3)->pos().x(), moored / 15.0, 1e-9);
    EXPECT_TRUE(board->rowValue(2)->text().startsWith(QStringLiteral("欠航")))
        << board->rowValue(2)->text().toStdString();

    OpsRecord notice;
    notice.kind = OpsKind::Notice;
    notice.text = QStringLiteral("濃霧のため遅れが出ています");
    notice.from = makeInstant(QDate(2027, 3, 10));
    notice.until = makeInstant(QDate(2027, 3, 11));
    append(notice);
    f.w.tick();
    EXPECT_EQ(board->rowValue(4)->text(), notice.text);

    OpsRecord withdraw;
    withdraw.kind = OpsKind::Withdraw;
    withdraw.target = 1;
    append(withdraw);
    f.w.tick();
    EXPECT_FALSE(board->rowValue(2)->text().contains(QStringLiteral("欠航")));
    const double again = f.w.tracks()[3].ShipX;
    EXPECT_NE(again, moored);
    f.state.clockOffset += 600;
    f.w.tick();
    EXPECT_NE(f.w.tracks()[3].ShipX, again);  // under way again

    // A line that does not read: the status line says where, the records read before stay.
    QFile journal(journalPathFor(route));
    ASSERT_TRUE(journal.open(QIODevice::Append));
    journal.write("not a record\n");
    journal.close();
    f.w.tick();
    EXPECT_TRUE(f.w.statusLine()->text().contains(QStringLiteral("SETOUCHI.ops.jsonl:4")))
        << f.w.statusLine()->text().toStdString();
    EXPECT_EQ(board->rowValue(4)->text(), notice.text);
}

// The chart's static layers drawn once into one picture look as every item
// drawing itself does, ships and all (within anti-aliasing differences).
TEST(LiveMonitor, TheCachedChartLooksAsTheItemsDrawnOneByOne) {
    LiveForm1 f;
    ChartScene* scene = f.w.chartScene();
    ASSERT_TRUE(scene->staticLayerCached());
    const QImage cached = f.w.chartView()->grab().toImage();
    scene->setStaticLayerCached(false);
    const QImage drawn = f.w.chartView()->grab().toImage();
    scene->setStaticLayerCached(true);
    ASSERT_EQ(cached.size(), drawn.size());
    qint64 differing = 0;
    for (int y = 0; y < cached.height(); ++y) {
        for (int x = 0; x < cached.width(); ++x) {
            const QColor a = cached.pixelColor(x, y), b = drawn.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            differing += d > 40 ? 1 : 0;
        }
    }
    EXPECT_LT(differing, qint64(cached.width()) * cached.height() / 500) << differing;
    // And the picture is not empty: the ships are there on both.
    const QPoint ship = f.w.chartScene()->shipMarker(1)->scenePos().toPoint();
    for (const QImage* image : {&cached, &drawn}) {
        const QColor c = image->pixelColor(ship * image->devicePixelRatio());
        EXPECT_GT(c.red(), 200) << c.name().toStdString();  // the marker's yellow
        EXPECT_GT(c.green(), 170) << c.name().toStdString();
        EXPECT_LT(c.blue(), 120) << c.name().toStdString();
    }
}

TEST(LiveMonitor, ShipListAndShipBoard) {
    LiveForm1 f;
    InfoBoard* board = f.w.board();
    EXPECT_EQ(board->title()->text(), QStringLiteral("瀬戸内ナベロ航路"));
    EXPECT_EQ(board->heading()->text(), QStringLiteral("－この航路に就航している船舶－"));
    ASSERT_NE(board->shipLabel(6), nullptr);
    EXPECT_EQ(board->shipLabel(6)->text(), QStringLiteral("ナベロ・セレナーデ\nNAVELLO SERENADE"));
    EXPECT_TRUE(board->shipLabel(6)->isVisible());

    f.click(board->shipLabel(5));
    EXPECT_TRUE(board->showingShip());
    EXPECT_EQ(board->title()->text(), QStringLiteral("しまじまⅢ"));
    EXPECT_EQ(board->subTitle()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(board->rowValue(1)->text(), QStringLiteral("     Please Wait"));
    EXPECT_EQ(board->rowValue(5)->text(), QStringLiteral("480 t"));
    EXPECT_EQ(board->rowValue(6)->text(), QStringLiteral("38 m / 9.0 m"));
    EXPECT_EQ(board->rowValue(11)->text(), QStringLiteral("就航船表示"));
    EXPECT_TRUE(board->rowValue(11)->font().bold());
    EXPECT_FALSE(board->shipLabel(1)->isVisible());

    // Within a second the pass fills rows 1 to 3: moored at Onomichi since 18:00.
    f.w.tick();
    EXPECT_EQ(board->rowValue(1)->text(), QStringLiteral("E133.20000 N34.41000"));
    EXPECT_EQ(board->rowValue(2)->text(), QStringLiteral("尾道に停泊中です"));
    EXPECT_EQ(board->rowValue(3)->text(), QStringLiteral("尾道／尾道"));

    // Row 11 goes back to the list, the operator right-aligned again.
    f.click(board->rowValue(11));
    EXPECT_FALSE(board->showingShip());
    EXPECT_EQ(board->title()->text(), QStringLiteral("瀬戸内ナベロ航路"));
    EXPECT_EQ(board->subTitle()->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(board->rowValue(1)->isVisible());
}

TEST(LiveMonitor, CourseRowsTakeTwoLinesAboveTenCharacters) {
    LiveForm1 f;
    InfoBoard* board = f.w.board();
    f.click(board->shipLabel(1));
    struct Case {
        const char* text;
        int height;
    } cases[] = {{"0123456789", 255}, {"01234567890", 500}};
    for (const Case& c : cases) {
        ShipTrack t = f.w.tracks()[1];
        t.courseText = QString::fromLatin1(c.text);
        QVector<ShipTrack> tracks = f.w.tracks();
        tracks[1] = t;
        board->showTracks(tracks);
        EXPECT_EQ(board->rowValue(2)->height(), (c.height + 7) / 15) << c.text;
        // The next row starts 50 twips below the value.
        EXPECT_EQ(board->rowLabel(3)->y(),
                  board->rowValue(2)->y() + board->rowValue(2)->height() + 3)
            << c.text;
    }
}

TEST(LiveMonitor, ClicksSetTheInformationRequest) {
    LiveForm1 f;
    QSignalSpy requested(&f.w, &MainWindow::informationRequested);
    f.click(f.w.board()->subTitle());
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("LtdInfo"));
    f.click(f.w.board()->title());
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("LineInfo"));

    f.click(f.w.board()->shipLabel(2));
    f.w.tick();
    f.click(f.w.board()->title());
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("ShipInfo"));
    EXPECT_EQ(f.state.informationRequest.index, 2);
    f.click(f.w.board()->rowValue(2));
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("NavelloLocInfo"));
    f.click(f.w.board()->rowLabel(3));
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("NavelloPortInfo"));
    f.click(f.w.board()->rowValue(8));
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("LineInfo"));

    // The port label of Takamatsu (port 2).
    ChartLabel* label = f.w.chartScene()->portLabel(2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("高松"));
    f.clickChart(QPointF(label->topLeftTwips()) +
                 QPointF(label->sizeTwips().width(), label->sizeTwips().height()) / 2);
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("PortLabel"));
    EXPECT_EQ(f.state.informationRequest.index, 2);
    EXPECT_EQ(requested.count(), 7);
}

TEST(LiveMonitor, ChartClickNearAPortShowsItsName) {
    LiveForm1 f;
    const Port& imabari = f.state.routeData.port[4];
    f.clickChart(QPointF(imabari.x.toDouble() + 40, imabari.y.toDouble() - 40));
    ChartLabel* cr = f.w.chartScene()->clickRefLabel();
    EXPECT_TRUE(cr->isVisible());
    EXPECT_EQ(cr->text(), QStringLiteral("今治"));
    EXPECT_TRUE(f.w.chartScene()->clickRefFrame()->isVisible());
    EXPECT_EQ(cr->topLeftTwips().x(), imabari.x.toInt() + 50);
    EXPECT_EQ(f.state.informationRequest.request, QStringLiteral("PortLabel"));

    f.clickChart(QPointF(30, 30));  // open sea, no ship
    EXPECT_FALSE(cr->isVisible());
}

TEST(LiveMonitor, ClickingAShipMarkerOpensItsBoard) {
    LiveForm1 f;
    const ShipTrack& t = f.w.tracks()[3];
    f.clickChart(QPointF(t.ShipX, t.ShipY));
    EXPECT_TRUE(f.w.board()->showingShip());
    EXPECT_EQ(f.w.board()->title()->text(), f.state.routeData.ship[3].name);
    EXPECT_EQ(f.w.board()->rowValue(1)->text(), t.positionText);
}

// The window resized and maximised: the chart fills what the window shows and
// scrolls when the window is smaller, the board keeps its corner of the
// visible area, and a click on a ship scrolled into view opens that ship.
TEST(LiveMonitor, TheResizedWindowScrollsTheChartUnderTheBoardsCorner) {
    LiveForm1 f;
    ChartView* view = f.w.chartView();
    QWidget* client = f.w.centralWidget();
    const QSize chart = f.w.chartScene()->chartSize();
    EXPECT_EQ(view->size(), chart);  // opens at the chart's size, as it always did
    const auto boardInItsCorner = [&](const char* when) {
        // RIGHTDOWN: 120 twips (8 px) from the right and bottom edges of what
        // the chart shows, clear of its scroll bars, above the status line.
        const QRect board = f.w.board()->geometry();
        const QSize shown = view->viewport()->size();
        EXPECT_EQ(board.right(), shown.width() - 8 - 1) << when;
        EXPECT_EQ(board.bottom(), shown.height() - 8 - 1) << when;
        EXPECT_EQ(f.w.statusLine()->geometry(),
                  QRect(0, view->height(), client->width(), f.w.statusLine()->height()))
            << when;
        EXPECT_EQ(f.w.clockLabel()->pos(), QPoint(0, 0)) << when;
    };
    boardInItsCorner("opened");

    const QSize opened = f.w.size();
    // A loaded machine may lay the window out later: wait for the size, then
    // let the posted layout events run.
    const auto settle = [&](const auto& done) {
        EXPECT_TRUE(QTest::qWaitFor(done, 5000));
        QTest::qWait(20);
    };
    f.w.resize(opened + QSize(300, 200));
    settle([&] { return view->size() == chart + QSize(300, 200); });
    EXPECT_EQ(view->size(), chart + QSize(300, 200));
    boardInItsCorner("larger");
    testing::shot(f.w, "monitor-larger.png");

    f.w.resize(opened - QSize(200, 100));
    settle([&] { return view->width() == chart.width() - 200; });
    EXPECT_EQ(view->width(), chart.width() - 200);
    boardInItsCorner("smaller");
    EXPECT_LT(view->viewport()->width(), view->width());  // the scroll bar's room kept clear
    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    ASSERT_GT(across->value(), 0);
    ASSERT_GT(down->value(), 0);
    // A ship now in view and clear of the board, where the chart has scrolled.
    const QRect clear = view->viewport()->rect();
    int picked = 0;
    for (int ship = 1; ship <= f.state.routeData.MAX_SHIP && picked == 0; ++ship) {
        const ShipMarker* marker = f.w.chartScene()->shipMarker(ship);
        const QPoint at = view->mapFromScene(marker->scenePos());
        if (marker->isVisible() && clear.adjusted(8, 8, -8, -8).contains(at) &&
            !f.w.board()->geometry().adjusted(-8, -8, 8, 8).contains(at)) {
            picked = ship;
        }
    }
    ASSERT_GT(picked, 0);
    const QPointF twips = f.w.chartScene()->shipMarker(picked)->scenePos() * 15.0;
    EXPECT_NE(view->mapFromScene(twips / 15.0), (twips / 15.0).toPoint());  // scrolled
    f.clickChart(twips);
    EXPECT_TRUE(f.w.board()->showingShip());
    EXPECT_EQ(f.w.board()->shownShip(), picked);
    EXPECT_EQ(f.w.board()->title()->text(), f.state.routeData.ship[picked].name);
    testing::shot(f.w, "monitor-smaller-scrolled.png");

    const QSize smaller = f.w.size();
    f.w.showMaximized();
    settle([&] { return f.w.isMaximized() && f.w.size() != smaller; });
    EXPECT_GE(view->width(), chart.width() - 200);
    boardInItsCorner("maximised");
    testing::shot(f.w, "monitor-maximised.png");
}

TEST(LiveMonitor, ChartDoubleClickReachesTheHub) {
    LiveForm1 f;
    QSignalSpy picked(&f.windows, &WindowHub::chartDoubleClicked);
    const QPoint at = f.w.chartView()->mapFromScene(QPointF(3000, 2400) / 15.0);
    // A real double click: press and release, then the second press.
    QTest::mouseClick(f.w.chartView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.w.chartView()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked[0][0].toPoint(), QPoint(3000, 2400));
}

TEST(LiveMonitor, OpeningARouteClosesTheOpenWindowAndReloads) {
    LiveForm1 f;
    f.w.action("mn_openroute")->trigger();
    EXPECT_FALSE(f.w.timer().isActive());
    auto* open = qobject_cast<OpenRouteWindow*>(f.windows.window(QStringLiteral("Form2")));
    ASSERT_NE(open, nullptr);
    // Asked again, the same window comes to the front.
    f.w.action("mn_openroute")->trigger();
    EXPECT_EQ(f.windows.window(QStringLiteral("Form2")), open);

    open->pathBox()->setText(QStringLiteral(NAVELLO_PROGRAM_DIR "/sample/SETOUCHI.nvd"));
    QTest::mouseClick(open->okButton(), Qt::LeftButton);
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
    EXPECT_FALSE(open->isVisible());
    EXPECT_TRUE(f.w.timer().isActive());
    EXPECT_EQ(f.state.monitorState, QStringLiteral("active"));

    // The close box and Escape restart the timer the window stopped, as CANCEL does.
    f.w.action("mn_openroute")->trigger();
    ASSERT_NE(f.windows.window(QStringLiteral("Form2")), nullptr);
    EXPECT_FALSE(f.w.timer().isActive());
    f.windows.window(QStringLiteral("Form2"))->close();
    EXPECT_TRUE(f.w.timer().isActive());
    f.w.action("mn_openroute")->trigger();
    QTest::keyClick(f.windows.window(QStringLiteral("Form2")), Qt::Key_Escape);
    EXPECT_EQ(f.windows.window(QStringLiteral("Form2")), nullptr);
    EXPECT_TRUE(f.w.timer().isActive());

    // CANCEL restarts the timer the window stopped.
    f.w.action("mn_openroute")->trigger();
    open = qobject_cast<OpenRouteWindow*>(f.windows.window(QStringLiteral("Form2")));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(f.w.timer().isActive());
    QTest::mouseClick(open->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(f.w.timer().isActive());
}

TEST(LiveMonitor, ClockShowsTheTimeChange) {
    struct Case {
        const char* change;
        const char* clock;
    } cases[] = {{"+1:30:00", "2027/03/10 (水) 21:00:"}, {"+0:00:00", "2027/03/10 (水) 19:30:"}};
    for (const Case& c : cases) {
        LiveForm1 f;
        QFile ini(f.program.filePath(QStringLiteral("NAVELLO.INI")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        text.replace("TimeChange=+0:00:00", "TimeChange=" + QByteArray(c.change));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
        ini.close();
        ASSERT_TRUE(f.w.load());
        const QString clock = f.w.clockLabel()->text();
        EXPECT_TRUE(clock.startsWith(QString::fromUtf8(c.clock))) << clock.toStdString();
        EXPECT_EQ(clock.endsWith(QLatin1Char('*')), QByteArray(c.change) != "+0:00:00")
            << clock.toStdString();
    }
}

TEST(LiveMonitor, ATimeDifferenceSetInTheSettingsWindowMovesTheClockAtTheNextTick) {
    LiveForm1 f;
    EXPECT_TRUE(f.w.clockLabel()->text().startsWith(QStringLiteral("2027/03/10 (水) 19:30:")));
    f.w.action("MN_SCREEN")->trigger();
    QWidget* settings = f.windows.window(QStringLiteral("Form18"));
    ASSERT_NE(settings, nullptr);
    f.dialogs.inputs = {QStringLiteral("+2:00")};
    f.click(settings->findChild<QPushButton*>(QStringLiteral("TimeChnge_Cm")));
    f.w.tick();
    const QString clock = f.w.clockLabel()->text();
    EXPECT_TRUE(clock.startsWith(QStringLiteral("2027/03/10 (水) 21:30:"))) << clock.toStdString();
    EXPECT_TRUE(clock.endsWith(QLatin1Char('*')));
    // The file holds it too, and the monitor kept running.
    EXPECT_TRUE(QString::fromLatin1(readWholeFile(f.state.paths.preferencesFile).bytes)
                    .contains(QStringLiteral("TimeChange=+2:00:00")));
    EXPECT_TRUE(f.w.timer().isActive());
}

// A route that keeps its zone: the clock is now in that zone, whatever the computer's, and the
// time difference preference does not shift it.
TEST(LiveMonitor, ARouteThatKeepsItsZoneShowsTheTimeThere) {
    const QByteArray zone = "Pacific/Kiritimati";  // fourteen hours ahead of UTC: never ours
    const auto shown = [&] {
        return formatInstant(instantAt(QDateTime::currentSecsSinceEpoch(), QTimeZone(zone)),
                             QStringLiteral("yyyy/mm/dd (ddd) hh:mm:ss"));
    };
    LiveForm1 f(QDateTime(QDate(2027, 3, 10), QTime(19, 30)), QString::fromLatin1(zone));
    f.state.clockOffset = 0;
    f.state.preferences.timeChange = 7200;
    f.state.preferences.timeChangeSign = QStringLiteral("+");
    const QString before = shown();
    f.w.tick();
    const QString clock = f.w.clockLabel()->text();
    const QString after = shown();
    EXPECT_TRUE(clock == before || clock == after)
        << clock.toStdString() << " " << after.toStdString();
    // The same route keeping none: the computer's clock, shifted and marked.
    f.state.routeData.timeZone.clear();
    const auto shiftedNow = [] {
        return formatInstant(currentInstant() + 7200, QStringLiteral("yyyy/mm/dd (ddd) hh:mm:ss*"));
    };
    const QString shiftedBefore = shiftedNow();
    f.w.tick();
    const QString shifted = f.w.clockLabel()->text();
    EXPECT_TRUE(shifted == shiftedBefore || shifted == shiftedNow()) << shifted.toStdString();
}

TEST(LiveMonitor, SavedPreferencesReachTheRunningMonitorWithoutBuildingItAgain) {
    LiveForm1 f;
    InfoBoard* board = f.w.board();
    f.click(board->shipLabel(5));
    f.w.tick();
    ChartScene* scene = f.w.chartScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->portLabel(1)->isVisible());
    ASSERT_FALSE(board->pixmap().isNull());
    const qsizetype asked = f.dialogs.messages.size();

    f.w.action("MN_SCREEN")->trigger();
    QWidget* settings = f.windows.window(QStringLiteral("Form18"));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    // On the box itself: a check box takes clicks on its box and caption only.
    for (const char* name : {"P_OnOff", "Check2"}) {
        auto* box = settings->findChild<QCheckBox*>(QString::fromLatin1(name));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    f.click(settings->findChild<QPushButton*>(QStringLiteral("Command1")));
    ASSERT_EQ(f.state.preferences.plOnOff, QStringLiteral("OFF"));

    // The same screen, the board still on the ship it showed, nothing asked.
    EXPECT_EQ(f.w.chartScene(), scene);
    EXPECT_EQ(board->shownShip(), 5);
    EXPECT_EQ(board->title()->text(), QStringLiteral("しまじまⅢ"));
    EXPECT_EQ(f.dialogs.messages.size(), asked);
    EXPECT_TRUE(f.w.timer().isActive());
    // What was saved shows: no port names, sightseeing names as they were, a plain board.
    EXPECT_FALSE(scene->portLabel(1)->isVisible());
    EXPECT_TRUE(scene->sightLabel(1)->isVisible());
    EXPECT_TRUE(board->pixmap().isNull());
    f.w.tick();
    EXPECT_EQ(board->rowValue(1)->text(), QStringLiteral("E133.20000 N34.41000"));
    testing::shot(f.w, "preferences-applied.png");
}

// A change of the route through the shared state's one entry point reaches
// the running monitor at its next tick: screen and compiled pass built again,
// never a pass that points into records that are gone.
TEST(LiveMonitor, ARouteChangeRebuildsTheMonitorAtTheNextTick) {
    LiveForm1 f;
    f.w.tick();
    ASSERT_EQ(f.w.tracks().size(), 7);
    const ChartScene* before = f.w.chartScene();
    RouteData& d = f.state.routeData;
    d.MAX_SHIP = 4;
    d.resizeTables();
    d.MAX_SCHD.resize(5);
    d.schedule.resize(5);
    f.state.routeChanged();
    f.w.tick();
    EXPECT_NE(f.w.chartScene(), before);
    EXPECT_EQ(f.w.tracks().size(), 5);
    EXPECT_EQ(f.w.board()->shipLabel(5), nullptr);
}

TEST(LiveMonitor, PlaybackAtSixHundredTimesMovesTheShipsFurtherPerTick) {
    LiveForm1 f;
    f.w.timer().stop();  // the test ticks by itself
    f.w.action("mn_playback")->trigger();
    QWidget* playback = f.windows.window(QStringLiteral("PlaybackForm"));
    ASSERT_NE(playback, nullptr);
    auto* speed = playback->findChild<QSpinBox*>(QStringLiteral("PlaybackSpeed"));
    auto moved = [&](int value) {
        speed->setValue(value);
        f.click(playback->findChild<QPushButton*>(QStringLiteral("PlayCm")));
        f.w.tick();
        const QPointF before(f.w.tracks()[1].ShipX, f.w.tracks()[1].ShipY);
        f.w.tick();
        const QPointF after(f.w.tracks()[1].ShipX, f.w.tracks()[1].ShipY);
        return QLineF(before, after).length();
    };
    const double slow = moved(1);
    const double fast = moved(600);
    EXPECT_GT(fast, slow * 100) << slow << " " << fast;
    EXPECT_TRUE(f.w.clockLabel()->text().endsWith(QStringLiteral("×600")))
        << f.w.clockLabel()->text().toStdString();
    // Paused, the clock stands; back to real time, the caption loses the speed.
    f.click(playback->findChild<QPushButton*>(QStringLiteral("PauseCm")));
    f.w.tick();
    const QString paused = f.w.clockLabel()->text();
    f.w.tick();
    EXPECT_EQ(f.w.clockLabel()->text(), paused);
    f.click(playback->findChild<QPushButton*>(QStringLiteral("RealTimeCm")));
    f.w.tick();
    EXPECT_FALSE(f.w.clockLabel()->text().contains(QStringLiteral("×")));
    EXPECT_TRUE(f.w.clockLabel()->text().startsWith(QStringLiteral("2027/03/10 (水) 19:3")));
}

TEST(LiveMonitor, AShipFoundByPartOfItsEnglishNameIsShownOnTheBoard) {
    LiveForm1 f;
    f.w.action("mn_findship")->trigger();
    QWidget* search = f.windows.window(QStringLiteral("ShipSearchForm"));
    ASSERT_NE(search, nullptr);
    auto* box = search->findChild<QLineEdit*>(QStringLiteral("ShipSearchText"));
    auto* results = search->findChild<QListWidget*>(QStringLiteral("ShipSearchResults"));
    auto* note = search->findChild<QLabel*>(QStringLiteral("ShipSearchNote"));
    // Every ship to choose from before anything is typed.
    EXPECT_EQ(results->count(), f.state.routeData.MAX_SHIP);
    QTest::keyClicks(box, QStringLiteral("umineko"));
    ASSERT_EQ(results->count(), 2);
    EXPECT_TRUE(results->item(0)->text().startsWith(QStringLiteral("S3")));
    QTest::keyClicks(box, QStringLiteral(" no.2"));
    ASSERT_EQ(results->count(), 1);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(f.w.board()->shownShip(), 4);
    ASSERT_NE(f.w.chartScene()->highlight(), nullptr);
    EXPECT_EQ(f.w.chartScene()->highlight()->parentItem(), f.w.chartScene()->shipMarker(4));
    QTest::keyClicks(box, QStringLiteral("xyz"));
    EXPECT_EQ(results->count(), 0);
    EXPECT_TRUE(note->text().contains(QStringLiteral("当てはまる船はありません")));
}

TEST(LiveMonitor, LabelAndBoardClicksOpenTheInformationWindow) {
    LiveForm1 f;
    ChartLabel* label = f.w.chartScene()->portLabel(3);
    f.clickChart(QPointF(label->topLeftTwips()) +
                 QPointF(label->sizeTwips().width(), label->sizeTwips().height()) / 2);
    auto* info = qobject_cast<InfoWindow*>(f.windows.window(QStringLiteral("InfoForm")));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->titleLabel()->text(), QStringLiteral("尾道"));
    EXPECT_EQ(info->subtitleLabel()->text(), QStringLiteral("Onomichi"));
    EXPECT_TRUE(info->textBox()->toPlainText().startsWith(QStringLiteral("尾道駅前桟橋。")));

    // The ferry's board: its title, then rows 2 and 3 with its whereabouts.
    f.click(f.w.board()->shipLabel(1));
    f.w.tick();
    f.click(f.w.board()->title());
    info = qobject_cast<InfoWindow*>(f.windows.window(QStringLiteral("InfoForm")));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->titleLabel()->text(), QStringLiteral("さざなみ銀河"));
    EXPECT_EQ(info->subtitleLabel()->text(), QStringLiteral("SAZANAMI GINGA"));
    f.click(f.w.board()->rowValue(2));
    info = qobject_cast<InfoWindow*>(f.windows.window(QStringLiteral("InfoForm")));
    EXPECT_EQ(info->titleLabel()->text(), QStringLiteral("明石海峡～播磨灘"));
    EXPECT_EQ(info->subtitleLabel()->text(), QStringLiteral("Akashi Strait to Harima-nada"));
    EXPECT_TRUE(info->textBox()->toPlainText().contains(
        QStringLiteral("(Transit Time:  2027/03/10 19:10:00)")));
    f.click(f.w.board()->rowValue(3));
    info = qobject_cast<InfoWindow*>(f.windows.window(QStringLiteral("InfoForm")));
    EXPECT_EQ(info->titleLabel()->text(), QStringLiteral("神戸～別府"));
    EXPECT_TRUE(info->textBox()->toPlainText().contains(
        QStringLiteral("(Arrival Time:  2027/03/11 6:50:00)")));

    // The title of a ship's information opens its picture.
    f.state.informationRequest = {QStringLiteral("ShipInfo"), 1};
    info->fill(f.state.informationRequest);
    f.click(info->titleLabel());
    auto* picture = qobject_cast<PictureWindow*>(f.windows.window(QStringLiteral("PictureForm")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->windowTitle(), QStringLiteral("SAZANAMI GINGA"));
}

TEST(LiveMonitor, PhotoSyncroOpensThePictureOrSaysThePathIsWrong) {
    LiveForm1 f;
    f.state.preferences.photoSyncro = true;
    f.click(f.w.board()->shipLabel(4));
    f.click(f.w.board()->title());
    ASSERT_NE(f.windows.window(QStringLiteral("PictureForm")), nullptr);
    EXPECT_EQ(f.windows.window(QStringLiteral("PictureForm"))->windowTitle(),
              QStringLiteral("UMINEKO No.2"));

    f.state.routeData.ship[4].imageFile = QStringLiteral("missing.bmp");
    f.click(f.w.board()->title());
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_TRUE(f.dialogs.messages[0].text.startsWith(
        QStringLiteral("船舶画像ファイルのパスが正しく指定されていません。\r")));
    EXPECT_TRUE(f.dialogs.messages[0].text.endsWith(
        QStringLiteral("\r\r指定されている画像ファイル：\r") + f.state.routeData.routeFileDir +
        QStringLiteral("missing.bmp")));
}

TEST(LiveMonitor, HelpOpensInTheViewerAndABrokenViewerLeadsToTheChooser) {
    LiveForm1 f;
    QTemporaryDir dir;
    const QString viewer = dir.filePath(QStringLiteral("viewer"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RECORD_ARGUMENTS), viewer));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    qputenv("RECORD_ARGUMENTS_TO", record.toLocal8Bit());
    auto recorded = [&] { return testing::waitForRecordedArguments(record, /*remove=*/true); };

    f.state.preferences.brousePath = viewer;
    f.w.action("mn_htmlhelp")->trigger();
    EXPECT_EQ(recorded(), QStringList{f.state.paths.helpPage});

    f.state.preferences.brousePath = dir.filePath(QStringLiteral("gone"));
    f.dialogs.answers = {Answer::Yes};
    f.w.action("mn_htmlhelp")->trigger();
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_TRUE(f.dialogs.messages[0].text.startsWith(f.state.messages[17]));
    EXPECT_TRUE(f.dialogs.messages[0].text.endsWith(f.state.messages[18]));
    auto* chooser = qobject_cast<ViewerChooser*>(f.windows.window(QStringLiteral("Form4")));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(f.state.ViewerMode, QStringLiteral("HLPOPEN"));

    chooser->dirList()->setPath(dir.path());
    Q_EMIT chooser->dirList()->pathChanged(dir.path());
    FileList* files = chooser->fileList();
    ASSERT_EQ(files->fileNames(), QStringList{QStringLiteral("viewer")});
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(files->item(0)).center());
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    EXPECT_EQ(recorded(), QStringList{QStringLiteral("file:") + f.state.paths.helpPage});
    EXPECT_EQ(f.state.preferences.brousePath, viewer);
    qunsetenv("RECORD_ARGUMENTS_TO");
}

// A viewer that starts and ends at once with a failure (a browser that will
// not run as root) is told with its status, and Yes opens the chooser.
TEST(LiveMonitor, AViewerThatEndsAtOnceIsToldWithItsStatus) {
    LiveForm1 f;
    QTemporaryDir dir;
    const QString viewer = dir.filePath(QStringLiteral("refuses"));
    ASSERT_EQ(writeWholeFile(viewer, QByteArray("#!/bin/sh\nexit 3\n")).error(), QString());
    ASSERT_TRUE(QFile::setPermissions(viewer, QFile::ReadOwner | QFile::ExeOwner));
    f.state.preferences.brousePath = viewer;
    f.dialogs.answers = {Answer::Yes};
    f.w.action("mn_htmlhelp")->trigger();
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.messages.size(), 1, 8000);
    const QString text = f.dialogs.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("終了コード 3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("BrousePath"))) << text.toStdString();
    EXPECT_FALSE(text.contains(f.state.messages[17])) << text.toStdString();
    EXPECT_NE(f.windows.window(QStringLiteral("Form4")), nullptr);
    EXPECT_EQ(f.state.ViewerMode, QStringLiteral("HLPOPEN"));
}

}  // namespace
}  // namespace navello
