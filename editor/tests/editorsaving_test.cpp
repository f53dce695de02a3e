// Saving from Form15 and Form16, and point picking, driven with real clicks and keys.
#include "editor/routeeditor.h"
#include "editor/saveroutewindow.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "editor/core/editoropening.h"
#include "editor/editorgrid.h"
#include "platform/core/scripteddialogs.h"
#include "platform/filelists.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tests/support/recordinghub.h"
#include "tests/support/routefixtures.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace navello {
namespace {

// Takes a snapshot of a folder as file names mapped to their bytes, leaving out subfolders and
// hidden files. Two snapshots are equal only if no file was added, removed or altered in between,
// which is how the tests show that a cancelled or refused save wrote nothing.
std::map<QString, QByteArray> filesIn(const QString& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        files[name] = readWholeFile(QDir(dir).filePath(name)).bytes;
    }
    return files;
}

// Gives each test its own route on disk, opened through the same call the program uses and shown
// in a live editor. The hub only records what the editor asks for and the dialogs answer from a
// script, so a test sets its answers first, then clicks, then looks at the messages, the requests
// and the folder.
class EditorSavingTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so the windows may not
    // exist by then.
    void SetUp() override {
        RouteData d = testing::smallRoute();
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 5, 6));
        path = routes.filePath(QStringLiteral("SETO.nvd"));
        ASSERT_TRUE(
            WriteRouteFiles(d, path, routes.path() + QLatin1Char('/'), QStringLiteral("SETO"))
                .ok());
        ASSERT_TRUE(openRouteForEditing(state, path));
        editor = new RouteEditor(state, hub);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    // A QPointer turns null when its window is destroyed, so a window already gone is deleted as
    // null, which does nothing. Both windows must go before the state, dialogs and hub they were
    // given, which are members and outlive this call.
    void TearDown() override {
        delete form16.data();
        delete editor.data();
    }
    // Form16 as the hub would open it for the editor's request.
    void openForm16() {
        // The trigger leaves a request and its details in the hub and opens no window. The test
        // builds the window itself from hub.lastSave, so this line has to come first.
        editor->action("manu_save1")->trigger();
        ASSERT_TRUE(hub.requests.contains(QStringLiteral("showSaveRoute ") + routes.path() +
                                          QLatin1Char('/')));
        form16 = new SaveRouteWindow(dialogs, hub.lastSave);
        form16->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form16));
    }
    // Row and column count from 1, as the editor's tables do, while the grid widget counts from 0:
    // (1, 7) is item(0, 6). The item's rectangle is in viewport coordinates, so the clicks go to
    // the viewport and not to the grid itself.
    void doubleClickCell(int row, int column) {
        EditorGrid* g = editor->grid();
        const QPoint at = g->visualItemRect(g->item(row - 1, column - 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    // Walks the selector one arrow key at a time, so going from 0 to 4 passes through tables 1, 2
    // and 3 as well. The table must be an index the selector has, since the loop ends only on
    // reaching it.
    void choose(int table) {
        QComboBox* c = editor->tableSelector();
        while (c->currentIndex() != table) {
            QTest::keyClick(c, c->currentIndex() < table ? Qt::Key_Down : Qt::Key_Up);
        }
    }

    // The order of these members matters: state is built from programDir and dialogs, so both must
    // be declared before it. The route lives in a folder of its own, so a snapshot of it holds
    // nothing from programDir.
    QTemporaryDir programDir, routes;
    QString path;
    ScriptedDialogs dialogs;
    AppState state{programDir.path(), dialogs};
    testing::RecordingHub hub;
    QPointer<RouteEditor> editor;
    QPointer<SaveRouteWindow> form16;
};

TEST_F(EditorSavingTest, CtrlSSavesInPlaceAndOkAsksThenReturns) {
    editor->routeNameBox()->setText(QStringLiteral("瀬戸内冬ダイヤ"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(state.routeData.LINED, QStringLiteral("瀬戸内冬ダイヤ"));
    RouteData back;
    // Read back into a fresh RouteData, so the name checked next comes from the disk and not from
    // the route in memory.
    ASSERT_TRUE(openRouteFile(path, back, SideFiles::ReadOnly).ok());
    EXPECT_EQ(back.LINED, QStringLiteral("瀬戸内冬ダイヤ"));
    EXPECT_EQ(back.DATTD, dateText(QDate::currentDate()));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->statusBar()->currentMessage(), QStringLiteral("保存しました"));

    // OK: the question; Cancel writes nothing and stays.
    editor->routeNameBox()->setText(QStringLiteral("瀬戸内春ダイヤ"));
    const auto before = filesIn(routes.path());
    // The answer has to be in place before the click, because the question is asked and answered
    // while the click is being handled.
    dialogs.answers = {Answer::Cancel};
    QTest::mouseClick(editor->button(1), Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("上書きの確認"));
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("このパス（") + path +
                  QStringLiteral("）で上書き保存します。\r元のデータはすべて失われますがよろし"
                                 "いですか？"));
    EXPECT_TRUE(filesIn(routes.path()) == before);
    EXPECT_EQ(editor->statusBar()->currentMessage(),
              QStringLiteral("キャンセルしたため、保存していません"));
    EXPECT_FALSE(hub.requests.contains(QStringLiteral("returnToMonitor")));
    // The name box already holds the spring name, but the route still has the winter one from
    // Ctrl+S: a cancelled save does not carry the box's text into the route.
    EXPECT_EQ(state.routeData.LINED, QStringLiteral("瀬戸内冬ダイヤ"));

    // "設定の終了" answered Cancel brings the monitor forward and keeps the editor.
    QSignalSpy forward(&hub, &WindowHub::monitorForwardRequested);
    dialogs.answers = {Answer::Cancel};
    editor->action("closeprogram")->trigger();
    EXPECT_EQ(forward.count(), 1);

    dialogs.answers = {Answer::Ok};
    // Nothing is typed again after the two Cancels. The spring name found in the file below is the
    // text that stayed in the box.
    QTest::mouseClick(editor->button(1), Qt::LeftButton);
    EXPECT_TRUE(hub.requests.contains(QStringLiteral("returnToMonitor")));
    ASSERT_TRUE(openRouteFile(path, back, SideFiles::ReadOnly).ok());
    EXPECT_EQ(back.LINED, QStringLiteral("瀬戸内春ダイヤ"));
}

// The cell accepts a text containing "SH2", which has the form of a record key, and only the save
// turns it down. The edit must survive that refusal in memory while the folder stays byte for byte
// the same.
TEST_F(EditorSavingTest, AFailedOrRefusedSaveKeepsTheEditorAndEveryEdit) {
    choose(4);
    doubleClickCell(1, 7);
    QLineEdit* text3 = editor->text3();
    ASSERT_TRUE(text3->isVisible());
    // Selects the old text so that the commit replaces it instead of adding to it. The Japanese
    // text arrives as an input method event, and Return then stores it in the route.
    QTest::keyClick(text3, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("第SH2工場"));
    QCoreApplication::sendEvent(text3, &commit);
    QTest::keyClick(text3, Qt::Key_Return);
    ASSERT_EQ(state.routeData.ship[1].builder, QStringLiteral("第SH2工場"));
    const auto before = filesIn(routes.path());
    // The overwrite question gets Ok, so a Cancel cannot be what stops this save. The message that
    // counts is the last one, which names the key.
    dialogs.answers = {Answer::Ok};
    QTest::mouseClick(editor->button(1), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("「SH2」")));
    EXPECT_TRUE(filesIn(routes.path()) == before);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(hub.requests.contains(QStringLiteral("returnToMonitor")));
    EXPECT_EQ(state.routeData.ship[1].builder, QStringLiteral("第SH2工場"));
}

TEST_F(EditorSavingTest, Form16AsksRefusesAndMovesTheCurrentFile) {
    openForm16();
    EXPECT_EQ(form16->windowTitle(), QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(form16->fileNameBox()->text(), QStringLiteral("newfile.nvd"));
    EXPECT_EQ(form16->pathBox()->text(), routes.path() + QLatin1Char('/'));
    EXPECT_EQ(form16->lineNameBox()->text(), QStringLiteral("瀬戸内テスト航路"));
    EXPECT_EQ(form16->dateBox()->text(), dateText(QDate::currentDate()));

    struct Case {
        QString name;
        Answer answer;  // to the overwrite question, when asked
        bool asked;
        bool written;
        const char* says;
    };
    // The first name exists already, so it brings the overwrite question, and Cancel stops it. The
    // other two are refused for the name itself: a wrong extension, and an extension with nothing
    // before it. Their answer is Ok to show that it makes no difference.
    const Case cases[] = {
        {QStringLiteral("SETO.nvd"), Answer::Cancel, true, false, "上書保存になります"},
        {QStringLiteral("NEW.txt"), Answer::Ok, false, false, "拡張子が正しくありません"},
        {QStringLiteral(".nvd"), Answer::Ok, false, false, "短すぎます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto before = filesIn(routes.path());
        dialogs.messages.clear();
        dialogs.answers = {c.answer};
        form16->fileNameBox()->setText(c.name);
        QTest::mouseClick(form16->okButton(), Qt::LeftButton);
        // Exactly one message means a name is either asked about or refused, not both. The same
        // window serves all the cases, so it must still be open after each.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.says)));
        EXPECT_EQ(dialogs.messages[0].title == QStringLiteral("上書きの確認"), c.asked);
        EXPECT_TRUE(filesIn(routes.path()) == before);
        EXPECT_TRUE(form16->isVisible());
    }

    // A file list choice with no selection proposes "NewFile.nvd".
    Q_EMIT form16->fileList()->fileClicked(QString());
    // A new name: written, the current file moves there and the caption says so.
    dialogs.messages.clear();
    form16->fileNameBox()->setText(QStringLiteral("WINTER.nvd"));
    QTest::mouseClick(form16->okButton(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Closing may destroy the window or merely hide it, and either counts as closed.
    EXPECT_TRUE(form16.isNull() || !form16->isVisible());
    const QString winter = routes.filePath(QStringLiteral("WINTER.nvd"));
    EXPECT_EQ(state.routeData.routeFilePath, winter);
    EXPECT_EQ(state.routeData.routeFileBase, QStringLiteral("WINTER"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("航路の設定－") + winter);
    // The side files take the new base name too, not just the route file.
    EXPECT_TRUE(QFileInfo::exists(routes.filePath(QStringLiteral("WINTER.p1"))));

    // Ctrl+S now writes to the new file, and the old one stays as it was.
    const QByteArray old = readWholeFile(path).bytes;
    editor->routeNameBox()->setText(QStringLiteral("冬ダイヤ"));
    editor->action("menu_save2")->trigger();
    RouteData back;
    ASSERT_TRUE(openRouteFile(winter, back, SideFiles::ReadOnly).ok());
    EXPECT_EQ(back.LINED, QStringLiteral("冬ダイヤ"));
    EXPECT_EQ(readWholeFile(path).bytes, old);

    // The same name again: asked, and OK replaces it.
    openForm16();
    form16->fileNameBox()->setText(QStringLiteral("WINTER.nvd"));
    dialogs.messages.clear();
    dialogs.answers = {Answer::Ok};
    QTest::mouseClick(form16->okButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("上書きの確認"));
    EXPECT_TRUE(form16.isNull() || !form16->isVisible());
}

TEST_F(EditorSavingTest, F3OnALocationsXCellTakesTheChartsDoubleClick) {
    state.preferences.autoEdit = QStringLiteral("XY>EN");
    // Two ports with known positions set the scale. From x 100 to 500 longitude runs from 130 to
    // 140, so x 300, halfway, gives 135.00. From y 900 up to 100 latitude runs from 30 to 40, so y
    // 500 gives 35.00.
    state.routeData.port[1].x = QStringLiteral("100");
    state.routeData.port[1].longitude = QStringLiteral("130.00");
    state.routeData.port[1].y = QStringLiteral("900");
    state.routeData.port[1].latitude = QStringLiteral("30.00");
    state.routeData.port[2].x = QStringLiteral("500");
    state.routeData.port[2].longitude = QStringLiteral("140.00");
    state.routeData.port[2].y = QStringLiteral("100");
    state.routeData.port[2].latitude = QStringLiteral("40.00");
    choose(2);
    doubleClickCell(1, 3);
    ASSERT_TRUE(editor->text3()->isVisible());
    // Both spies must exist before F3 is pressed, as a spy counts only the signals sent after it
    // was made.
    QSignalSpy started(&hub, &WindowHub::pointPickStarted);
    QSignalSpy finished(&hub, &WindowHub::pointPickFinished);
    QTest::keyClick(editor->text3(), Qt::Key_F3);
    EXPECT_EQ(state.chartMode, QStringLiteral("GET>locm"));
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started[0][0].toString(), QStringLiteral("地点「来島海峡」"));
    EXPECT_TRUE(editor->text3()->isVisible());

    // One double click fills four fields although only the x cell was being edited: x and y take
    // the point as it is, and longitude and latitude are worked out from it. It also ends the pick
    // and closes the cell's text box.
    hub.reportChartDoubleClick(QPoint(300, 500), QSize(9600, 7200));
    EXPECT_TRUE(state.chartMode.isEmpty());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(editor->text3()->isVisible());
    const Location& l = state.routeData.location[1];
    EXPECT_EQ(l.x + QLatin1Char('/') + l.y, QStringLiteral("300/500"));
    EXPECT_EQ(l.longitude + QLatin1Char('/') + l.latitude, QStringLiteral("135.00/35.00"));
    // The grid has to show the new values as well as the route: column 3 is x, and column 6 is the
    // latitude that was never edited directly.
    EXPECT_EQ(editor->grid()->cellText(1, 3), QStringLiteral("300"));
    EXPECT_EQ(editor->grid()->cellText(1, 6), QStringLiteral("35.00"));

    // The pick is over: another double click changes nothing.
    hub.reportChartDoubleClick(QPoint(10, 10), QSize(9600, 7200));
    EXPECT_EQ(state.routeData.location[1].x, QStringLiteral("300"));
    // F3 on a cell that takes no position does nothing.
    doubleClickCell(1, 2);
    QTest::keyClick(editor->text3(), Qt::Key_F3);
    EXPECT_TRUE(state.chartMode.isEmpty());
}

}  // namespace
}  // namespace navello
