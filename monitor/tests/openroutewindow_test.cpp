// Form2 driven with real clicks: previewing leaves RouteData alone, OK and double click open.
#include "monitor/openroutewindow.h"

#include "base/wholefile.h"
#include "platform/core/scripteddialogs.h"
#include "platform/filelists.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tests/support/routefixtures.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Drives the route opening window with mouse and key events against a real route file in a
// temporary folder. SetUp writes the file, then opens the window on that folder; the tests click a
// row, a button or press a key and look at three places: the window's boxes, its signals and the
// shared AppState. Messages the window would show end up in the scripted dialogs, where a test can
// read them. A signal spy has to be attached before the click it is meant to count.
class OpenRouteWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RouteData d = testing::smallRoute();
        // The line name, operator and date must be in the data before it is written; the preview
        // test reads these same values back from the file.
        BuildRouteFileText(d, QStringLiteral("瀬戸内テスト航路"), QStringLiteral("ナベロ汽船"),
                           d.routeInfoText, QDate(2026, 5, 6));
        ASSERT_TRUE(WriteRouteFiles(d, routes.filePath(QStringLiteral("SETO.nvd")), routes.path(),
                                    QStringLiteral("SETO"))
                        .ok());
        window = new OpenRouteWindow(state, routes.path());
        window->show();
        // Clicks are aimed at the rectangles of list items, so the window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The QPointer turns null once the window is destroyed, and deleting null does nothing, so a
    // window that is already gone is not deleted twice.
    void TearDown() override { delete window.data(); }

    void clickFile(int row, bool twice = false) {
        FileList* list = window->fileList();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A real double click: press and release, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }
    }

    QTemporaryDir programDir, routes;
    ScriptedDialogs dialogs;
    // State is built from the folder's path and the dialogs, so both must be declared above it;
    // members are constructed in order of declaration.
    AppState state{programDir.path(), dialogs};
    QPointer<OpenRouteWindow> window;
};

TEST_F(OpenRouteWindowTest, OnlyFilesTheReaderTakesAreListed) {
    ASSERT_EQ(writeWholeFile(routes.filePath(QStringLiteral("UPPER.NVD")), QByteArray("x")).error(),
              QString());
    window->dirList()->setPath(routes.path());
    // The window was opened before UPPER.NVD existed. Emitting the signal by hand runs the
    // window's answer to a change of folder with the new file on disk; the capital extension must
    // still keep it out of the list.
    Q_EMIT window->dirList()->pathChanged(routes.path());
    EXPECT_EQ(window->fileList()->fileNames(), QStringList{QStringLiteral("SETO.nvd")});
}

TEST_F(OpenRouteWindowTest, EscapeAndTheCloseBoxCancelToo) {
    QSignalSpy cancelled(window.data(), &OpenRouteWindow::cancelled);
    QTest::keyClick(window.data(), Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(window->isVisible());

    // The first window is already closed, so the close box needs a fresh one.
    auto* again = new OpenRouteWindow(state, routes.path());
    again->show();
    QSignalSpy closed(again, &OpenRouteWindow::cancelled);
    again->close();  // the close box
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(OpenRouteWindowTest, ClickingAFilePreviewsItsHeaderOnly) {
    ASSERT_EQ(window->fileList()->fileNames(), QStringList{QStringLiteral("SETO.nvd")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("航路ファイルを開く"));
    clickFile(0);
    EXPECT_EQ(window->pathBox()->text(), routes.filePath(QStringLiteral("SETO.nvd")));
    EXPECT_EQ(window->lineNameBox()->text(), QStringLiteral("瀬戸内テスト航路"));
    EXPECT_EQ(window->operatorBox()->text(), QStringLiteral("ナベロ汽船"));
    EXPECT_EQ(window->dateBox()->text(), QStringLiteral("2026/05/06"));
    // Equal to a default RouteData: the preview fills the boxes but must not load the route into
    // the shared state.
    EXPECT_EQ(state.routeData, RouteData());
    EXPECT_TRUE(state.monitorState.isEmpty());
}

TEST_F(OpenRouteWindowTest, WrongExtensionIsRefusedAndTheWindowStays) {
    QSignalSpy opened(window.data(), &OpenRouteWindow::routeOpened);
    // No such file is written, so the refusal rests on the extension alone, which also opens the
    // message text.
    window->pathBox()->setText(routes.filePath(QStringLiteral("notes.txt")));
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("txtファイルはこのプログラムで使われるよう設定されたものではありません。"));
    EXPECT_TRUE(window->lineNameBox()->text().isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(state.routeData, RouteData());
}

TEST_F(OpenRouteWindowTest, OkOpensTheChosenFile) {
    QSignalSpy opened(window.data(), &OpenRouteWindow::routeOpened);
    clickFile(0);
    QTest::mouseClick(window->okButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(state.monitorState, QStringLiteral("active"));
    EXPECT_EQ(state.routeData.routeFilePath, routes.filePath(QStringLiteral("SETO.nvd")));
    EXPECT_EQ(state.routeData.routeFileBase, QStringLiteral("SETO"));
    EXPECT_EQ(state.routeData.ship[1].name, QStringLiteral("せとかぜ"));
}

TEST_F(OpenRouteWindowTest, DoubleClickOpensWithoutOk) {
    QSignalSpy opened(window.data(), &OpenRouteWindow::routeOpened);
    clickFile(0, /*twice=*/true);
    // The first click previews and the second press opens; the route must be reported once, not
    // once per click.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(state.routeData.LINED, QStringLiteral("瀬戸内テスト航路"));
    // Runs pending events, so that a window that deletes itself later may do so now. Hidden or
    // destroyed are both accepted.
    QTest::qWait(0);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST_F(OpenRouteWindowTest, CancelLeavesEverythingAsItWas) {
    // Starts from a loaded route instead of an empty one, so that a cancel that cleared or
    // replaced it would show.
    state.routeData = testing::smallRoute();
    const RouteData before = state.routeData;
    QSignalSpy cancelled(window.data(), &OpenRouteWindow::cancelled);
    clickFile(0);
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(state.routeData, before);
}

}  // namespace
}  // namespace navello
