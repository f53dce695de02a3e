// The route editor reached from the monitor: the menu, Form14, Form15, and back to a running
// monitor.
#include "monitor/mainwindow.h"

#include "editor/editorgrid.h"
#include "editor/routeeditor.h"
#include "hub/programwindows.h"
#include "monitor/openroutewindow.h"
#include "platform/core/scripteddialogs.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tests/support/programdir.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
        EXPECT_TRUE(openRouteFile(route, state.routeData).accepted);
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

}  // namespace
}  // namespace navello
