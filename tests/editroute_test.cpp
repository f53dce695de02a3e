// The route editor reached from the monitor: the menu, Form14, Form15, and back to a running
// monitor.
#include "monitor/mainwindow.h"

#include "base/cp932.h"
#include "base/wholefile.h"
#include "editor/editorgrid.h"
#include "editor/routeeditor.h"
#include "editor/saveroutewindow.h"
#include "editor/timetablepatternwindow.h"
#include "hub/programwindows.h"
#include "monitor/chartscene.h"
#include "monitor/openroutewindow.h"
#include "platform/core/scripteddialogs.h"
#include "routedata/routecheck.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tests/support/programdir.h"
#include "tests/support/shots.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace navello {
namespace {

const QString kSampleDir = QStringLiteral(NAVELLO_PROGRAM_DIR "/sample");

struct MonitorAndEditor {
    MonitorAndEditor() {
        for (const QString& name :
             QDir(kSampleDir).entryList({QStringLiteral("SETOUCHI.*")}, QDir::Files)) {
            EXPECT_TRUE(QFile::copy(QDir(kSampleDir).filePath(name), routes.filePath(name)));
        }
        route = routes.filePath(QStringLiteral("SETOUCHI.nvd"));
        EXPECT_TRUE(openRouteFile(route, state.routeData).ok());
        state.monitorState = QStringLiteral("active");
        windows.followTracks(w);
        EXPECT_TRUE(w.load());
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    OpenRouteWindow* form14() const {
        return qobject_cast<OpenRouteWindow*>(windows.window(QStringLiteral("Form14")));
    }
    RouteEditor* form15() const {
        return qobject_cast<RouteEditor*>(windows.window(QStringLiteral("Form15")));
    }
    void openInForm14(const QString& path) {
        OpenRouteWindow* f = form14();
        ASSERT_NE(f, nullptr);
        f->pathBox()->setText(path);
        QTest::mouseClick(f->okButton(), Qt::LeftButton);
    }

    testing::ProgramDir program;
    QTemporaryDir routes;
    QString route;
    ScriptedDialogs dialogs;
    AppState state{program.path(), dialogs};
    ProgramWindows windows{state};
    MainWindow w{state, windows};
};

TEST(EditRoute, FromTheMonitorIntoTheEditorAndBackToTheEditedRoute) {
    MonitorAndEditor f;
    ASSERT_TRUE(f.w.timer().isActive());
    ASSERT_EQ(f.w.tracks().size(), 7);
    f.w.action("mn_editroute")->trigger();
    EXPECT_FALSE(f.w.timer().isActive());
    ASSERT_NE(f.form14(), nullptr);
    EXPECT_EQ(f.form14()->windowTitle(), QStringLiteral("航路の編集と追加"));

    // A file the reader refuses: its message, and no editor.
    f.openInForm14(f.routes.filePath(QStringLiteral("notes.txt")));
    ASSERT_FALSE(f.dialogs.messages.isEmpty());
    EXPECT_TRUE(f.dialogs.messages.last().text.startsWith(QStringLiteral("txtファイル")));
    EXPECT_EQ(f.form15(), nullptr);

    f.openInForm14(f.route);
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f.form14(), nullptr);
    EXPECT_FALSE(f.w.timer().isActive());  // the monitor is not restarted
    EXPECT_EQ(editor->shipsLabel()->text(), QStringLiteral("6"));

    // Drop the last ship in the editor, then leave it with CANCEL.
    QComboBox* tables = editor->tableSelector();
    while (tables->currentIndex() != 4) {
        QTest::keyClick(tables, Qt::Key_Down);
    }
    editor->grid()->setGridCell(6, 2);
    QTest::mouseClick(editor->grid()->viewport(), Qt::LeftButton, {},
                      editor->grid()->visualItemRect(editor->grid()->item(5, 1)).center());
    editor->action("menu_linedel")->trigger();
    EXPECT_EQ(f.state.routeData.MAX_SHIP, 5);
    QTest::mouseClick(editor->button(2), Qt::LeftButton);
    EXPECT_EQ(f.form15(), nullptr);
    ASSERT_TRUE(f.w.timer().isActive());
    EXPECT_EQ(f.w.timer().interval(), 1000);
    // The next tick builds the screen again from the edited RouteData.
    f.w.tick();
    EXPECT_EQ(f.w.tracks().size(), 6);
}

// Ctrl+N on the monitor: the template in the editor, its name asked at once,
// and the saved route clean and running on the monitor.
TEST(EditRoute, ANewRouteStartsFromTheTemplateAndIsSavedUnderItsName) {
    MonitorAndEditor f;
    QTest::keyClick(&f.w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(f.w.timer().isActive());
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->routeNameBox()->text(), QStringLiteral("新しい航路"));
    EXPECT_EQ(f.state.routeData.MAX_PORT, 2);
    EXPECT_EQ(f.state.routeData.MAX_SHIP, 1);
    // The chart of the route that was open stays.
    EXPECT_EQ(f.state.routeData.MAPPATH, f.routes.filePath(QStringLiteral("setouchi.bmp")));
    auto* save = qobject_cast<SaveRouteWindow*>(f.windows.window(QStringLiteral("Form16")));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->pathBox()->text(), f.routes.path() + QLatin1Char('/'));

    // Cancelled, nothing is written; Ctrl+S asks for the name again.
    QTest::mouseClick(save->cancelButton(), Qt::LeftButton);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    save = qobject_cast<SaveRouteWindow*>(f.windows.window(QStringLiteral("Form16")));
    ASSERT_NE(save, nullptr);
    editor->routeNameBox()->setText(QStringLiteral("宇高フェリー"));
    save->fileNameBox()->setText(QStringLiteral("UKO.nvd"));
    QTest::mouseClick(save->okButton(), Qt::LeftButton);
    const QString path = f.routes.filePath(QStringLiteral("UKO.nvd"));
    RouteData back;
    ASSERT_TRUE(openRouteFile(path, back, SideFiles::ReadOnly).ok());
    EXPECT_EQ(back.LINED, QStringLiteral("宇高フェリー"));
    EXPECT_TRUE(checkRoute(back, f.state.messages.modeKeywords(), 2026).isEmpty());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("航路の設定－") + path);

    // OK returns to the monitor on the new route, its ship on the chart.
    f.dialogs.answers = {Answer::Ok};
    QTest::mouseClick(editor->button(1), Qt::LeftButton);
    ASSERT_TRUE(f.w.timer().isActive());
    f.w.tick();
    ASSERT_EQ(f.w.tracks().size(), 2);
    EXPECT_EQ(f.state.routeData.routeFilePath, path);
}

// Keys go to the window the user is in: shortcuts need it active.
void activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void clickCell(RouteEditor& editor, int row, int column) {
    EditorGrid* g = editor.grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->viewport()->mapFrom(g, g->gridCellRect(row, column).center()));
}

// A grid cell typed as a user does: a double click opens its box, Return commits.
void typeIntoCell(RouteEditor& editor, int row, int column, const QString& text) {
    EditorGrid* g = editor.grid();
    const QPoint at = g->gridCellRect(row, column).center();
    QWidget* target = g->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(g, at));
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(g, at));
    QTest::keyClick(editor.text3(), Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(editor.text3(), &commit);
    QTest::keyClick(editor.text3(), Qt::Key_Return);
}

void choose(RouteEditor* editor, int table) {
    QComboBox* tables = editor->tableSelector();
    while (tables->currentIndex() != table) {
        QTest::keyClick(tables, tables->currentIndex() < table ? Qt::Key_Down : Qt::Key_Up);
    }
}

// Every ship's chart position as navroute puts it at the instant.
std::map<int, QPointF> positionsByNavroute(const QString& route, const QString& at) {
    QProcess tool;
    tool.start(QStringLiteral(NAVELLO_PROGRAM_DIR "/navroute"),
               {QStringLiteral("positions"), route, QStringLiteral("--at"), at});
    tool.waitForFinished(30000);
    std::map<int, QPointF> ships;
    int n = 0;
    for (const QByteArray& line : tool.readAllStandardOutput().trimmed().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        ships[++n] = {o[QStringLiteral("ShipX")].toDouble(), o[QStringLiteral("ShipY")].toDouble()};
    }
    return ships;
}

// The new route's save window answered at once with the file name: the route
// is written under it.
void saveNewRouteAs(MonitorAndEditor& f, const QString& fileName, QString& path) {
    auto* save = qobject_cast<SaveRouteWindow*>(f.windows.window(QStringLiteral("Form16")));
    ASSERT_NE(save, nullptr);
    save->fileNameBox()->setText(fileName);
    QTest::mouseClick(save->okButton(), Qt::LeftButton);
    path = f.routes.filePath(fileName);
    ASSERT_TRUE(QFile::exists(path));
}

// The template's two ports where they really are, each placed by the points already known.
void placeTheFerryPorts(MonitorAndEditor& f, RouteEditor* editor) {
    choose(editor, 1);
    const struct {
        int row;
        const char *lon, *lat;
    } ports[] = {{1, "133.96", "34.49"}, {2, "134.06", "34.34"}};
    for (const auto& p : ports) {
        typeIntoCell(*editor, p.row, 5, QString::fromLatin1(p.lon));
        typeIntoCell(*editor, p.row, 6, QString::fromLatin1(p.lat));
        clickCell(*editor, p.row, 2);
        activate(*editor);
        QTest::keyClick(editor->grid(), Qt::Key_L, Qt::ControlModifier);
    }
    EXPECT_EQ(f.state.routeData.port[2].latitude, QStringLiteral("34.34"));
    // On the sample chart: 2,550 twips a degree east from 130.6°E, 3,075 south from 35.1°N.
    EXPECT_NEAR(f.state.routeData.port[1].x.toDouble(), (133.96 - 130.6) * 2550, 1);
    EXPECT_NEAR(f.state.routeData.port[1].y.toDouble(), (35.1 - 34.49) * 3075, 1);
    EXPECT_NEAR(f.state.routeData.port[2].x.toDouble(), (134.06 - 130.6) * 2550, 1);
    EXPECT_NEAR(f.state.routeData.port[2].y.toDouble(), (35.1 - 34.34) * 3075, 1);
}

// The pattern window of the ship's row (Ctrl+P), filled and taken with OK.
void fillPattern(MonitorAndEditor& f, RouteEditor* editor, int ship,
                 const std::function<void(TimetablePatternWindow&)>& fill) {
    clickCell(*editor, ship, 2);
    activate(*editor);
    QTest::keyClick(editor->grid(), Qt::Key_P, Qt::ControlModifier);
    auto* w =
        qobject_cast<TimetablePatternWindow*>(f.windows.window(QStringLiteral("PatternForm")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shipBox()->currentData().toInt(), ship);
    fill(*w);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    EXPECT_EQ(f.windows.window(QStringLiteral("PatternForm")), nullptr);
}

// Ship 1 daily at 7:00 and 13:00, ship 2 on weekends. The new ship locked
// the timetables: the editor saves and opens the route again, and the
// service goes in.
void fillTheFerryPatterns(MonitorAndEditor& f, RouteEditor* editor) {
    f.dialogs.answers = {Answer::Yes};
    fillPattern(f, editor, 1, [](TimetablePatternWindow& w) {
        QTest::keyClick(w.sailingsBox(), Qt::Key_Up);
        w.intervalBox()->setText(QStringLiteral("6:00"));
        testing::shot(w, "pattern-helper.png");
        EXPECT_EQ(w.preview()->item(1)->text(),
                  QStringLiteral("毎日 13:00 Ａ港発 → 14:00 Ｂ港着、14:30 Ｂ港発 → 15:30 Ａ港着"));
    });
    ASSERT_EQ(f.state.routeData.MAX_SCHD[1], 1);
    EXPECT_EQ(f.state.routeData.schedule[1][1].mode, QStringLiteral("DAILY"));
    choose(editor, 4);
    fillPattern(f, editor, 2, [](TimetablePatternWindow& w) {
        QRadioButton* weekends = w.daysButton(PatternDays::Weekends);
        QTest::mouseClick(weekends, Qt::LeftButton, {}, QPoint(8, weekends->height() / 2));
        // Saturday, Sunday, who boards, and what it writes.
        EXPECT_EQ(w.preview()->count(), 4);
    });
    ASSERT_EQ(f.state.routeData.MAX_SCHD[2], 1);
    EXPECT_EQ(f.state.routeData.schedule[2][1].mode, QStringLiteral("SAT"));
    // Ship 2 sailed the template's points until its own service came: they
    // gave way to it, and every route point left is one a ship sails.
    const RouteData& d = f.state.routeData;
    QSet<int> sailed;
    for (int ship : {1, 2}) {
        for (const QString& route : splitRouteList(d.schedule[ship][1].routeList)) {
            sailed.insert(routeNumber(route, d.MAX_ROUTE).value_or(0));
        }
    }
    EXPECT_EQ(sailed.size(), d.MAX_ROUTE);
    EXPECT_FALSE(sailed.contains(0));
    EXPECT_TRUE(findBoardingWarnings(d).isEmpty());
}

// The next Saturday at 7:30 both ships are under way where navroute puts
// them; on the Monday after, ship 2 is moored at its home port.
void expectTheFerriesRunAsTheirPatternsSay(MonitorAndEditor& f, const QString& path,
                                           const RouteData& saved) {
    QDate saturday = QDate::currentDate().addDays(1);
    while (saturday.dayOfWeek() != Qt::Saturday) {
        saturday = saturday.addDays(1);
    }
    const auto at = [&](const QDate& day) {
        const Instant when = makeInstant(day, 7 * 3600 + 30 * 60);
        f.state.clockOffset = when - currentInstant();
        f.w.tick();
        return day.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 7:30:00");
    };
    const std::map<int, QPointF> expected = positionsByNavroute(path, at(saturday));
    ASSERT_EQ(f.w.tracks().size(), 3);
    for (int ship : {1, 2}) {
        const ShipTrack& t = f.w.tracks()[ship];
        EXPECT_TRUE(t.placed) << ship;
        EXPECT_TRUE(t.CourseDX != 0 || t.CourseDY != 0) << ship;
        EXPECT_NEAR(t.ShipX, expected.at(ship).x(), 0.5) << ship;
        EXPECT_NEAR(t.ShipY, expected.at(ship).y(), 0.5) << ship;
    }
    at(saturday.addDays(2));
    const ShipTrack& moored = f.w.tracks()[2];
    EXPECT_EQ(moored.CourseDX, 0);
    EXPECT_EQ(moored.ShipX, saved.port[1].x.toDouble());
    EXPECT_TRUE(f.w.tracks()[1].CourseDX != 0 || f.w.tracks()[1].CourseDY != 0);
}

// A two-port ferry line from nothing: the template, both ports placed from
// their latitude and longitude, a second ship, a daily service for ship 1 and
// a weekends-only one for ship 2 from the pattern window, saved, and run.
TEST(EditRoute, ANewFerryLineFromNothingRunsAsItsPatternsSay) {
    MonitorAndEditor f;
    QTest::keyClick(&f.w, Qt::Key_N, Qt::ControlModifier);
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    testing::screenShot(*editor, "new-route-template.png");
    editor->routeNameBox()->setText(QStringLiteral("宇野高松フェリー"));
    QString path;
    ASSERT_NO_FATAL_FAILURE(saveNewRouteAs(f, QStringLiteral("UNO.nvd"), path));
    ASSERT_NO_FATAL_FAILURE(placeTheFerryPorts(f, editor));

    // A second ship, named.
    choose(editor, 4);
    clickCell(*editor, 1, 2);
    editor->action("menu_lastlineins")->trigger();
    ASSERT_EQ(f.state.routeData.MAX_SHIP, 2);
    typeIntoCell(*editor, 2, 3, QStringLiteral("第二船"));
    ASSERT_NO_FATAL_FAILURE(fillTheFerryPatterns(f, editor));

    // Saved, and OK back to the monitor.
    f.dialogs.answers = {Answer::Ok};
    QTest::mouseClick(editor->button(1), Qt::LeftButton);
    ASSERT_TRUE(f.w.timer().isActive());
    RouteData back;
    ASSERT_TRUE(openRouteFile(path, back, SideFiles::ReadOnly).ok());
    EXPECT_TRUE(checkRoute(back, f.state.messages.modeKeywords(), 2026).isEmpty());
    expectTheFerriesRunAsTheirPatternsSay(f, path, back);
}

// The port calls ship 1 sails: the route code, boarding and departure times.
QStringList shipOneCalls(const RouteData& d) {
    QStringList out;
    for (const QString& route : splitRouteList(d.schedule[1][1].routeList)) {
        const RoutePoint& r = d.routePoint[routeNumber(route, d.MAX_ROUTE).value_or(0)];
        if (r.routeCode != QLatin1String("AP")) {
            out << r.routeCode + QLatin1Char(' ') + r.boardingTime + QLatin1Char(' ') +
                       r.departureTime;
        }
    }
    return out;
}

// Ship 1's pattern window from the ships' table, filled and taken with Return.
void fillShipOnePattern(MonitorAndEditor& f, RouteEditor* editor,
                        const std::function<void(TimetablePatternWindow&)>& fill) {
    choose(editor, 4);
    clickCell(*editor, 1, 2);
    activate(*editor);
    QTest::keyClick(editor->grid(), Qt::Key_P, Qt::ControlModifier);
    auto* w =
        qobject_cast<TimetablePatternWindow*>(f.windows.window(QStringLiteral("PatternForm")));
    ASSERT_NE(w, nullptr);
    activate(*w);
    fill(*w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(f.windows.window(QStringLiteral("PatternForm")), nullptr);
}

// The point a ship sails is not deleted from the editor: the message says
// why. The first pattern's points nobody sails any more go, the list following.
void expectOnlyUnsailedPointsGo(MonitorAndEditor& f, RouteEditor* editor, const QString& first) {
    choose(editor, 0);
    clickCell(*editor, first.toInt(), 2);
    activate(*editor);
    const int points = f.state.routeData.MAX_ROUTE;
    editor->action("menu_linedel")->trigger();
    EXPECT_EQ(f.state.routeData.MAX_ROUTE, points);
    ASSERT_FALSE(f.dialogs.messages.isEmpty());
    EXPECT_TRUE(f.dialogs.messages.last().text.contains(
        QStringLiteral("航路点 RO%1 は S1D1 の航路リストにあるため削除できません").arg(first)))
        << f.dialogs.messages.last().text.toStdString();
    const QString list = f.state.routeData.schedule[1][1].routeList;
    clickCell(*editor, 1, 2);
    editor->action("menu_linedel")->trigger();
    EXPECT_EQ(f.state.routeData.MAX_ROUTE, points - 1);
    EXPECT_EQ(f.state.routeData.schedule[1][1].routeList.section(u'_', 0, 0),
              QString::number(first.toInt() - 1));
    EXPECT_EQ(shipOneCalls(f.state.routeData),
              (QStringList{QStringLiteral("IO  07:00"), QStringLiteral("IO  08:30"),
                           QStringLiteral("IO  00:00")}));
    EXPECT_NE(f.state.routeData.schedule[1][1].routeList, list);
}

// The pattern window asks whether passengers board and from how long before
// the departure; the route points it writes let them board there, or, for a
// line without passengers, nowhere, which the check then warns of.
TEST(EditRoute, ThePatternWindowAsksWhetherPassengersBoard) {
    MonitorAndEditor f;
    activate(f.w);
    QTest::keyClick(&f.w, Qt::Key_N, Qt::ControlModifier);
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    QString path;
    ASSERT_NO_FATAL_FAILURE(saveNewRouteAs(f, QStringLiteral("BOARD.nvd"), path));
    // Passengers board, as the window starts; 20 minutes typed for the 15 it offers.
    fillShipOnePattern(f, editor, [&](TimetablePatternWindow& w) {
        EXPECT_TRUE(w.passengersBox()->isChecked());
        EXPECT_EQ(w.boardingLeadBox()->value(), 15);
        QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), w.boardingLeadBox());
        QTest::keyClick(w.boardingLeadBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.boardingLeadBox(), QStringLiteral("20"));
        EXPECT_EQ(w.preview()->item(1)->text(),
                  QStringLiteral("旅客は各港で出発の20分前から乗船できます（IAO）。"));
        EXPECT_TRUE(w.preview()->item(2)->text().startsWith(
            QStringLiteral("新しい航路のひな形の航路点 RO1～RO5 を航路点 5 行で置き換え")))
            << w.preview()->item(2)->text().toStdString();
        testing::shot(w, "pattern-boarding.png");
    });
    EXPECT_EQ(shipOneCalls(f.state.routeData),
              (QStringList{QStringLiteral("IAO 06:40 07:00"), QStringLiteral("IAO 08:10 08:30"),
                           QStringLiteral("IO  00:00")}));
    EXPECT_TRUE(findBoardingWarnings(f.state.routeData).isEmpty());

    EXPECT_EQ(f.state.routeData.MAX_ROUTE, 5);
    // No passengers: the minutes give way, every call is IO.
    fillShipOnePattern(f, editor, [&](TimetablePatternWindow& w) {
        QCheckBox* box = w.passengersBox();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(w.boardingLeadBox()->isEnabled());
        EXPECT_EQ(w.preview()->item(1)->text(),
                  QStringLiteral("旅客は乗船しません（どの港もIO）。"));
    });
    EXPECT_EQ(shipOneCalls(f.state.routeData),
              (QStringList{QStringLiteral("IO  07:00"), QStringLiteral("IO  08:30"),
                           QStringLiteral("IO  00:00")}));
    // Saved, the check warns that nobody boards, at the first call, and passes.
    const QString first = f.state.routeData.schedule[1][1].routeList.section(u'_', 0, 0);
    activate(*editor);
    QTest::keyClick(editor->grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(editor->statusBar()->currentMessage(), QStringLiteral("保存しました"));
    QProcess check;
    check.start(QStringLiteral(NAVELLO_PROGRAM_DIR "/navroute"), {QStringLiteral("check"), path});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0);
    const QString said = QString::fromUtf8(check.readAllStandardOutput());
    EXPECT_TRUE(said.startsWith(QStringLiteral("RO%1: 注意: 時刻表の航路にIAO").arg(first)))
        << said.toStdString();
    expectOnlyUnsailedPointsGo(f, editor, first);
}

// A user at the keyboard alone: keys to a widget, texts typed where the focus
// is, and the editor's tables, cells and pattern window reached by keys.
struct KeyboardUser {
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void keys(QWidget* to, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier,
                     int times = 1) {
        ASSERT_NE(to, nullptr);
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(to, key, m);
        }
    }
    static void typed(const QString& text) {
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), text);
    }
    void table(int index) const {
        keys(focused(), Qt::Key_T, Qt::AltModifier);
        ASSERT_EQ(focused(), editor->tableSelector());
        while (editor->tableSelector()->currentIndex() != index) {
            keys(focused(),
                 editor->tableSelector()->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        }
        keys(focused(), Qt::Key_Return);
        ASSERT_EQ(focused(), editor->grid());
    }
    // A cell edited from the grid: F2 opens it, Return commits.
    void cell(const QString& text) const {
        keys(editor->grid(), Qt::Key_F2);
        ASSERT_TRUE(editor->text3()->isVisible());
        typed(text);
        keys(editor->text3(), Qt::Key_Return);
    }
    void to(int row, int column) const {
        EditorGrid* g = editor->grid();
        while (g->gridRow() != row) {
            keys(g, g->gridRow() < row ? Qt::Key_Down : Qt::Key_Up);
        }
        while (g->gridColumn() != column) {
            keys(g, g->gridColumn() < column ? Qt::Key_Right : Qt::Key_Left);
        }
    }
    // The pattern window of the ship's row: Ctrl+P, its keys, and Return for OK.
    void pattern(int ship, const std::function<void(TimetablePatternWindow&)>& fill) const {
        to(ship, 2);
        keys(editor->grid(), Qt::Key_P, Qt::ControlModifier);
        auto* w =
            qobject_cast<TimetablePatternWindow*>(f.windows.window(QStringLiteral("PatternForm")));
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        fill(*w);
        keys(focused(), Qt::Key_Return);
        ASSERT_EQ(f.windows.window(QStringLiteral("PatternForm")), nullptr);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    }

    MonitorAndEditor& f;
    RouteEditor* editor = nullptr;
};

// Ctrl+S saved the keyboard's line: its second ship and weekend service, clean.
void expectTheKeyboardLineSaved(const MonitorAndEditor& f, RouteEditor* editor,
                                const QString& path) {
    EXPECT_EQ(editor->statusBar()->currentMessage(), QStringLiteral("保存しました"));
    RouteData back;
    ASSERT_TRUE(openRouteFile(path, back, SideFiles::ReadOnly).ok());
    EXPECT_EQ(back.MAX_SHIP, 2);
    EXPECT_EQ(back.ship[2].code, QStringLiteral("S2"));
    EXPECT_EQ(back.schedule[2][1].mode, QStringLiteral("SAT"));
    EXPECT_TRUE(checkRoute(back, f.state.messages.modeKeywords(), 2026).isEmpty());
}

// The same line with the keyboard alone, not one mouse event, up to a saved route.
TEST(EditRoute, ANewFerryLineWithTheKeyboardAlone) {
    MonitorAndEditor f;
    using K = KeyboardUser;
    K::keys(&f.w, Qt::Key_N, Qt::ControlModifier);
    const KeyboardUser user{f, f.form15()};
    RouteEditor* editor = user.editor;
    auto* save = qobject_cast<SaveRouteWindow*>(f.windows.window(QStringLiteral("Form16")));
    ASSERT_NE(save, nullptr);
    save->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(save));
    ASSERT_EQ(K::focused(), save->fileNameBox());
    K::typed(QStringLiteral("KEYS.nvd"));
    K::keys(K::focused(), Qt::Key_Return);
    const QString path = f.routes.filePath(QStringLiteral("KEYS.nvd"));
    ASSERT_TRUE(QFile::exists(path));

    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    user.table(1);
    for (const auto& [row, lon, lat] : {std::tuple{1, "133.96", "34.49"}, {2, "134.06", "34.34"}}) {
        user.to(row, 5);
        user.cell(QString::fromLatin1(lon));
        user.to(row, 6);
        user.cell(QString::fromLatin1(lat));
        K::keys(editor->grid(), Qt::Key_L, Qt::ControlModifier);
    }
    EXPECT_NEAR(f.state.routeData.port[2].x.toDouble(), (134.06 - 130.6) * 2550, 1);

    user.table(4);
    K::keys(editor->grid(), Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(f.state.routeData.MAX_SHIP, 2);
    user.to(2, 2);
    user.cell(QStringLiteral("S2"));

    // The services from the pattern window.
    f.dialogs.answers = {Answer::Yes};  // saved and opened again: the new ship unlocks
    user.pattern(1, [&](TimetablePatternWindow& w) {
        K::keys(K::focused(), Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(K::focused(), w.sailingsBox());
        K::keys(K::focused(), Qt::Key_Up);
        K::keys(K::focused(), Qt::Key_I, Qt::AltModifier);
        K::typed(QStringLiteral("6:00"));
    });
    ASSERT_EQ(f.state.routeData.MAX_SCHD[1], 1);
    EXPECT_EQ(f.state.routeData.schedule[1][1].mode, QStringLiteral("DAILY"));
    user.table(4);
    user.pattern(2, [&](TimetablePatternWindow& w) {
        K::keys(K::focused(), Qt::Key_K, Qt::AltModifier);
        // A button's key clicks it the way a button press shows: a moment later.
        for (int i = 0; i < 50 && !w.daysButton(PatternDays::Weekends)->isChecked(); ++i) {
            QTest::qWait(20);
        }
        EXPECT_TRUE(w.daysButton(PatternDays::Weekends)->isChecked());
    });
    EXPECT_EQ(f.state.routeData.schedule[2][1].mode, QStringLiteral("SAT"));

    K::keys(editor->grid(), Qt::Key_S, Qt::ControlModifier);
    expectTheKeyboardLineSaved(f, editor, path);
}

TEST(EditRoute, AnotherFileFromTheEditorReplacesItWithoutWakingTheMonitor) {
    MonitorAndEditor f;
    f.w.action("mn_editroute")->trigger();
    f.openInForm14(f.route);
    QPointer<RouteEditor> first = f.form15();
    ASSERT_NE(first, nullptr);
    first->action("menu_open")->trigger();
    ASSERT_NE(f.form14(), nullptr);
    EXPECT_EQ(f.form14()->pathBox()->text().section(QLatin1Char('/'), 0, -2), f.routes.path());
    f.openInForm14(f.route);
    QTest::qWait(0);
    RouteEditor* second = f.form15();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_FALSE(f.w.timer().isActive());

    // CANCEL in Form14 restarts the monitor's timer.
    second->action("menu_open")->trigger();
    QTest::mouseClick(f.form14()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(f.form14(), nullptr);
    EXPECT_TRUE(f.w.timer().isActive());
    EXPECT_NE(f.form15(), nullptr);
}

// Typed into a pop-up editor of the grid and committed with Enter.
void typeIntoCell(RouteEditor* editor, int row, int column, const QString& text) {
    EditorGrid* g = editor->grid();
    const QPoint at = g->visualItemRect(g->item(row - 1, column - 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    QLineEdit* box = editor->text3();
    ASSERT_TRUE(box->isVisible());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(box, &commit);
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(EditRoute, SavedEditsShowOnTheMonitorAtOnce) {
    MonitorAndEditor f;
    f.w.action("mn_editroute")->trigger();
    f.openInForm14(f.route);
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    testing::shot(*editor, "1-editor-opened.png");
    typeIntoCell(editor, 4, 9, QStringLiteral("0日目の18:45"));
    testing::shot(*editor, "2-departure-changed.png");
    choose(editor, 1);
    typeIntoCell(editor, 2, 2, QStringLiteral("高松港"));
    EXPECT_EQ(f.state.routeData.port[2].name, QStringLiteral("高松港"));
    testing::shot(*editor, "3-port-renamed.png");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    f.dialogs.answers = {Answer::Ok};
    QTest::mouseClick(editor->button(1), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_EQ(f.form15(), nullptr);
    ASSERT_TRUE(f.w.timer().isActive());
    ASSERT_NE(f.w.chartScene(), nullptr);
    EXPECT_EQ(f.w.chartScene()->portLabel(2)->text(), QStringLiteral("高松港"));
    testing::shot(f.w, "4-monitor-after-save.png");
    if (const QString dir = testing::shotDirectory(); !dir.isEmpty()) {
        QFile::copy(f.route, QDir(dir).filePath(QStringLiteral("SETOUCHI.nvd")));
    }

    RouteData saved;
    ASSERT_TRUE(openRouteFile(f.route, saved, SideFiles::ReadOnly).ok());
    EXPECT_EQ(saved.routePoint[4].departureTime, QStringLiteral("18:45"));
    EXPECT_EQ(saved.port[2].name, QStringLiteral("高松港"));
}

// Every way out of the editor asks before unsaved edits go, and does what was answered.
TEST(EditRoute, UnsavedEditsAreNeverDroppedUnasked) {
    enum class Way { Cancel, CloseBox, EditAgain, OpenOnMonitor, EndProgram };
    const Way ways[] = {Way::Cancel, Way::CloseBox, Way::EditAgain, Way::OpenOnMonitor,
                        Way::EndProgram};
    const Answer answers[] = {Answer::Cancel, Answer::No, Answer::Yes};
    for (const Way way : ways) {
        for (const Answer answer : answers) {
            SCOPED_TRACE(::testing::Message() << "way " << int(way) << " answer " << int(answer));
            MonitorAndEditor f;
            const QByteArray before = readWholeFile(f.route).bytes;
            f.w.action("mn_editroute")->trigger();
            f.openInForm14(f.route);
            QPointer<RouteEditor> editor = f.form15();
            ASSERT_NE(editor, nullptr);
            typeIntoCell(editor, 4, 9, QStringLiteral("0日目の18:45"));
            ASSERT_TRUE(editor->hasUnsavedChanges());
            const qsizetype asked = f.dialogs.messages.size();
            f.dialogs.answers = {answer};
            switch (way) {
                case Way::Cancel:
                    QTest::mouseClick(editor->button(2), Qt::LeftButton);
                    break;
                case Way::CloseBox:
                    editor->close();
                    break;
                case Way::EditAgain:
                    editor->action("menu_open")->trigger();
                    f.openInForm14(f.route);
                    break;
                case Way::OpenOnMonitor:
                    f.w.action("mn_openroute")->trigger();
                    {
                        auto* form2 = qobject_cast<OpenRouteWindow*>(
                            f.windows.window(QStringLiteral("Form2")));
                        ASSERT_NE(form2, nullptr);
                        form2->pathBox()->setText(f.route);
                        QTest::mouseClick(form2->okButton(), Qt::LeftButton);
                    }
                    break;
                case Way::EndProgram:
                    break;  // below, with the signal watched
            }
            if (way == Way::EndProgram) {
                QSignalSpy ended(&f.w, &MainWindow::programEndRequested);
                f.w.action("mn_end")->trigger();
                EXPECT_EQ(ended.count(), answer == Answer::Cancel ? 0 : 1);
            }
            QTest::qWait(0);
            ASSERT_EQ(f.dialogs.messages.size(), asked + 1);
            const MessageBoxRequest& question = f.dialogs.messages[asked];
            EXPECT_TRUE(question.text.startsWith(QStringLiteral("変更を保存しますか")));
            EXPECT_EQ(question.buttons, Buttons::YesNoCancel);

            RouteData onDisk;
            ASSERT_TRUE(openRouteFile(f.route, onDisk, SideFiles::ReadOnly).ok());
            if (answer == Answer::Cancel) {
                // Still editing, with the edit, and nothing written.
                EXPECT_EQ(f.form15(), editor.data());
                EXPECT_EQ(f.state.routeData.routePoint[4].departureTime, QStringLiteral("18:45"));
                EXPECT_EQ(readWholeFile(f.route).bytes, before);
                continue;
            }
            if (way != Way::EndProgram) {
                EXPECT_TRUE(editor.isNull() || !editor->isVisible());
            }
            EXPECT_EQ(onDisk.routePoint[4].departureTime == QStringLiteral("18:45"),
                      answer == Answer::Yes);
        }
    }
    // Nothing to ask when nothing changed.
    MonitorAndEditor f;
    f.w.action("mn_editroute")->trigger();
    f.openInForm14(f.route);
    ASSERT_NE(f.form15(), nullptr);
    QTest::mouseClick(f.form15()->button(2), Qt::LeftButton);
    EXPECT_EQ(f.form15(), nullptr);
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
}

// What the problems list and undo lead to is shown, in its table and in view.
TEST(EditRoute, AProblemChosenAndAnUndoShowTheirRecordInView) {
    MonitorAndEditor f;
    // Route point 50 names a point that does not exist.
    QString text = decodeCp932(readWholeFile(f.route).bytes);
    ASSERT_TRUE(text.contains(QStringLiteral("\rRO50,L8,")));
    text.replace(QStringLiteral("\rRO50,L8,"), QStringLiteral("\rRO50,L99,"));
    ASSERT_EQ(writeWholeFile(f.route, encodeCp932(text).bytes).error(), QString());
    f.w.action("mn_editroute")->trigger();
    f.openInForm14(f.route);
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    editor->resize(900, 600);
    QTest::qWait(0);
    choose(editor, 1);

    QListWidget* problems = editor->problemsList();
    QListWidgetItem* problem = nullptr;
    for (int i = 0; i < problems->count(); ++i) {
        if (problems->item(i)->text().startsWith(QStringLiteral("RO50:"))) {
            problem = problems->item(i);
        }
    }
    ASSERT_NE(problem, nullptr);
    const QRect item = problems->visualItemRect(problem);
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(problems->viewport(), Qt::LeftButton, {}, item.center());
    EditorGrid* g = editor->grid();
    EXPECT_EQ(editor->editorState().currentTable, 0);
    EXPECT_EQ(g->gridRow(), 50);
    EXPECT_TRUE(g->viewport()->rect().contains(g->visualItemRect(g->item(49, 0))))
        << "row 50 is out of view";
    testing::shot(*editor, "problem-in-view.png");

    // A port renamed, then the route table shown: the undo goes back to the ports.
    choose(editor, 1);
    typeIntoCell(editor, 2, 2, QStringLiteral("高松港"));
    choose(editor, 0);
    editor->action("menu_undo")->trigger();
    EXPECT_EQ(editor->editorState().currentTable, 1);
    EXPECT_EQ(editor->tableSelector()->currentIndex(), 1);
    EXPECT_NE(f.state.routeData.port[2].name, QStringLiteral("高松港"));
    EXPECT_EQ(g->cellText(2, 2), f.state.routeData.port[2].name);
    testing::shot(*editor, "undo-shows-ports.png");
}

// From the title screen, F3 brings the edited route's chart up for the pick,
// the editor staying open with every edit.
TEST(EditRoute, APickFromTheTitleScreenShowsTheEditedRoutesChart) {
    MonitorAndEditor f;
    f.w.action("mn_backtotitle")->trigger();
    ASSERT_EQ(f.state.monitorState, QStringLiteral("sleep"));
    ASSERT_EQ(f.w.chartView(), nullptr);
    f.w.action("mn_editroute")->trigger();
    f.openInForm14(f.route);
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    editor->routeNameBox()->setText(QStringLiteral("まだ保存していない名前"));
    choose(editor, 2);
    EditorGrid* g = editor->grid();
    const QPoint cell = g->visualItemRect(g->item(0, 2)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell);
    QTest::keyClick(editor->text3(), Qt::Key_F3);
    ASSERT_NE(f.w.chartView(), nullptr);
    EXPECT_EQ(f.state.monitorState, QStringLiteral("active"));
    EXPECT_TRUE(f.w.statusLine()->text().contains(QStringLiteral("ダブルクリック")));
    EXPECT_EQ(f.form15(), editor);

    const QPoint at = f.w.chartView()->mapFromScene(QPointF(9000, 2250) / 15.0);
    QTest::mouseClick(f.w.chartView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.w.chartView()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.state.routeData.location[1].x, QStringLiteral("9000"));
    EXPECT_EQ(f.form15(), editor);
    EXPECT_EQ(editor->routeNameBox()->text(), QStringLiteral("まだ保存していない名前"));
}

TEST(EditRoute, APickOnTheMonitorsChartReachesTheEditor) {
    MonitorAndEditor f;
    f.state.preferences.autoEdit = QStringLiteral("XY>EN");
    f.w.action("mn_editroute")->trigger();
    f.openInForm14(f.route);
    RouteEditor* editor = f.form15();
    ASSERT_NE(editor, nullptr);
    choose(editor, 2);
    EditorGrid* g = editor->grid();
    const QPoint cell = g->visualItemRect(g->item(0, 2)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(editor->text3()->isVisible());
    QTest::keyClick(editor->text3(), Qt::Key_F3);
    EXPECT_TRUE(f.w.statusLine()->text().contains(QStringLiteral("ダブルクリック")));
    EXPECT_EQ(f.w.chartView()->viewport()->cursor().shape(), Qt::CrossCursor);

    const QPoint at = f.w.chartView()->mapFromScene(QPointF(9000, 2250) / 15.0);
    QTest::mouseClick(f.w.chartView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.w.chartView()->viewport(), Qt::LeftButton, {}, at);
    const Location& l = f.state.routeData.location[1];
    EXPECT_EQ(l.x + QLatin1Char('/') + l.y, QStringLiteral("9000/2250"));
    // Between Takamatsu (8798, 134.05) and Kobe (11704, 135.19) on the sample's ports.
    EXPECT_TRUE(l.longitude.startsWith(QStringLiteral("134."))) << l.longitude.toStdString();
    EXPECT_EQ(g->cellText(1, 3), QStringLiteral("9000"));
    EXPECT_FALSE(editor->text3()->isVisible());
    EXPECT_TRUE(f.state.chartMode.isEmpty());
    EXPECT_FALSE(f.w.statusLine()->text().contains(QStringLiteral("ダブルクリック")));
    EXPECT_EQ(f.w.chartView()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace navello
