// Form15 driven with real clicks and keys: cell edits, their refusals, the header row, placement.
#include "editor/routeeditor.h"

#include "editor/core/editoropening.h"
#include "editor/editorgrid.h"
#include "platform/core/scripteddialogs.h"
#include "platform/core/twips.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tests/support/recordinghub.h"
#include "tests/support/routefixtures.h"
#include "tests/support/shots.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace navello {
namespace {

// Every test starts from a small route file freshly written to a temporary folder, but no editor
// yet. open() is left to the test, so preferences, scripted answers or another file at the same
// path can be put in place first. Tests then act through widgets and look at both the grid and
// state.routeData, since a cell may show a value in another form than the record holds it.
class RouteEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RouteData d = testing::smallRoute();
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 5, 6));
        path = routes.filePath(QStringLiteral("SETO.nvd"));
        // A failed ASSERT in SetUp makes GoogleTest skip the test body and go on to TearDown,
        // which copes with an editor that was never made.
        ASSERT_TRUE(
            WriteRouteFiles(d, path, routes.path() + QLatin1Char('/'), QStringLiteral("SETO"))
                .ok());
    }
    // Loads the file into the shared state first and builds the window on that state afterwards.
    // It returns void because the ASSERT macros need that. The wait for exposure matters because
    // later helpers send clicks by cell geometry.
    void open() {
        ASSERT_TRUE(openRouteForEditing(state, path));
        editor = new RouteEditor(state, hub);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    // Runs before the fixture's members are destroyed, so the editor goes while the state and hub
    // it was given still exist. Deleting a null pointer does nothing, which covers a test that
    // stopped before open().
    void TearDown() override { delete editor.data(); }

    // Table numbers are the selector's indexes: 0 route points, 1 ports, 2 locations, 3 seaways, 4
    // ships, 6 the company, and from 7 on one timetable for each ship. The loop ends only when the
    // selector has arrived, so a table the editor refuses to show needs another way in, as the End
    // key in AShipInsertLocksTheTimetables.
    void choose(int table) {
        QComboBox* c = editor->tableSelector();
        // Keys on the closed list choose entries one by one, as the user would.
        while (c->currentIndex() != table) {
            QTest::keyClick(c, c->currentIndex() < table ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    // Grid cells count from 1, with row 0 and column 0 being the headers. The point is in the
    // grid's own coordinates and must be mapped to the header or viewport that gets the click.
    QPoint cellCentre(int row, int column) const {
        return editor->grid()->gridCellRect(row, column).center();
    }
    // A real double click on a grid cell: press and release, then the second press.
    void doubleClick(int row, int column) {
        EditorGrid* g = editor->grid();
        // The headers are separate widgets with viewports of their own, so a click sent to the
        // grid's viewport would not reach them. Row 0 is tested first, which gives the corner cell
        // (0, 0) to the horizontal header.
        QWidget* target = row == 0      ? g->horizontalHeader()->viewport()
                          : column == 0 ? g->verticalHeader()->viewport()
                                        : g->viewport();
        const QPoint at = target->mapFrom(g, cellCentre(row, column));
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    }
    // Japanese text arrives as an input method's commit, as typing it would.
    static void type(QWidget* box, const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
    }
    // Ctrl+A selects the old text and the commit then replaces it. This suits the pop-up editors;
    // in the window's header boxes Ctrl+A belongs to the save menu, as
    // MenuShortcutsWinInTheHeaderBoxes checks.
    static void retype(QWidget* box, const QString& text) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        type(box, text);
    }
    // Gives an empty string when no message has been shown, so a failing expectation reports a
    // mismatch and does not index an empty list.
    QString lastMessage() const {
        return dialogs.messages.isEmpty() ? QString() : dialogs.messages.last().text;
    }

    // Order matters from here down: members are built in declaration order, and state takes
    // programDir's path and a reference to dialogs, so both must stand above it.
    QTemporaryDir programDir, routes;
    QString path;
    // Stands in for the message boxes: tests put the replies in answers before the key or click
    // that asks, then read what was shown from messages.
    ScriptedDialogs dialogs;
    AppState state{programDir.path(), dialogs};
    testing::RecordingHub hub;
    // QPointer turns null by itself when the window is deleted, so a test may delete the editor
    // and call open() again without TearDown deleting it twice.
    QPointer<RouteEditor> editor;
};

TEST_F(RouteEditorTest, OpensOnTheRouteGridWithTheFilesHeader) {
    open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("航路の設定－") + path);
    EXPECT_EQ(editor->routeNameBox()->text(), QStringLiteral("瀬戸内テスト航路"));
    EXPECT_EQ(editor->shipsLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(editor->mapPathLabel()->text(), QStringLiteral("chart.bmp"));
    EXPECT_EQ(editor->boardCorner()->currentText(), QStringLiteral("RIGHTDOWN"));
    // Seven fixed tables and one timetable for each of the two ships: 7 + 2 = 9, the last entry,
    // index 8, being ship 2's.
    ASSERT_EQ(editor->tableSelector()->count(), 9);
    EXPECT_EQ(editor->tableSelector()->itemText(8), QStringLiteral("ｽｹｼﾞｭｰﾙ情報－S2"));
    EditorGrid* g = editor->grid();
    // The counts leave out the header row and key column: rows 1 to 3 and columns 1 to 10 hold
    // data, and column 0 holds keys such as RO1.
    EXPECT_EQ(g->columnCount(), 10);
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->cellText(0, 0), QStringLiteral("No."));
    EXPECT_EQ(g->cellText(0, 3), QStringLiteral("取扱\nコード"));
    EXPECT_EQ(g->cellText(1, 0), QStringLiteral("RO1"));
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("神戸"));
    EXPECT_EQ(g->cellText(3, 9), QStringLiteral("07:20"));
    for (PopupEditor e :
         {PopupEditor::PickList, PopupEditor::Text, PopupEditor::MultiLine, PopupEditor::Picture}) {
        EXPECT_FALSE(editor->popup(e)->isVisible());
    }
    for (const char* item : {"menu_save2", "MN_SCREEN", "MN_ClickReff", "SetHTML"}) {
        EXPECT_TRUE(editor->action(item)->isEnabled()) << item;
    }
    EXPECT_TRUE(editor->action("menu_lineins")->isEnabled());
    EXPECT_EQ(editor->action("menu_lastlineins")->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Ins")));
}

// Follows three outcomes of Return in the text box: stored and closed, refused with the old value
// put back, and refused with the typed text kept. The record is checked after each one, since a
// refusal must leave it alone.
TEST_F(RouteEditorTest, TypedCellTextIsStoredWithEnterAndRefusalsRetry) {
    open();
    choose(1);
    doubleClick(1, 2);
    QLineEdit* text3 = editor->text3();
    ASSERT_TRUE(text3->isVisible());
    EXPECT_EQ(text3->text(), QStringLiteral("神戸"));
    retype(text3, QStringLiteral("神戸港"));
    QTest::keyClick(text3, Qt::Key_Return);
    EXPECT_FALSE(text3->isVisible());
    EXPECT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("神戸港"));
    EXPECT_EQ(state.routeData.port[1].name, QStringLiteral("神戸港"));

    // A code that is no number: message 56; OK opens the box again on the old code.
    doubleClick(2, 1);
    ASSERT_TRUE(text3->isVisible());
    retype(text3, QStringLiteral("abc"));
    // The reply has to be waiting before Return is sent, because the question is asked and
    // answered while that key is being handled.
    dialogs.answers = {Answer::Ok};
    QTest::keyClick(text3, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), state.messages[56]);
    EXPECT_TRUE(text3->isVisible());
    // The box holds the code without its letter: the record keeps P2 and the editor offers 2.
    // Tests that type a port code therefore type digits alone.
    EXPECT_EQ(text3->text(), QStringLiteral("2"));
    EXPECT_EQ(state.routeData.port[2].code, QStringLiteral("P2"));
    QTest::keyClick(text3, Qt::Key_Escape);
    EXPECT_FALSE(text3->isVisible());

    // A comma would split the record: refused, the box stays with the text.
    doubleClick(1, 7);
    retype(text3, QStringLiteral("Kobe, Hyogo"));
    QTest::keyClick(text3, Qt::Key_Return);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("カンマ")));
    EXPECT_TRUE(text3->isVisible());
    // Unlike the refused code above, the typed text stays, so the user can take out the comma
    // without typing the rest again.
    EXPECT_EQ(text3->text(), QStringLiteral("Kobe, Hyogo"));
    EXPECT_EQ(state.routeData.port[1].englishName, QStringLiteral("Kobe"));
}

// In this box a plain Return has to make a new line, so storing needs Shift with it. Two lines
// typed around one Return come back from the record joined by a carriage return and line feed, not
// by the lone line feed Qt's text boxes use inside.
TEST_F(RouteEditorTest, MultiLineTextsCommitWithShiftEnter) {
    open();
    choose(1);
    doubleClick(2, 8);
    QPlainTextEdit* text4 = editor->text4();
    ASSERT_TRUE(text4->isVisible());
    type(text4, QStringLiteral("一行目"));
    QTest::keyClick(text4, Qt::Key_Return);
    type(text4, QStringLiteral("二行目"));
    EXPECT_TRUE(text4->isVisible());
    QTest::keyClick(text4, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(text4->isVisible());
    EXPECT_EQ(state.routeData.port[2].remarks, QStringLiteral("一行目\r\n二行目"));
    EXPECT_EQ(editor->grid()->cellText(2, 8), QStringLiteral("一行目\r\n二行目"));
}

// At the window's default size every table shows its texts: the company's
// tall row from its top, a timetable's whole dates, and a pop-up inside the window.
TEST_F(RouteEditorTest, TextsShowAtTheDefaultSize) {
    open();
    EditorGrid* g = editor->grid();
    // Stepping from 0 to 7 shows each table in turn in one window, so widths or heights left over
    // from the table before would turn up in the pictures.
    for (int table = 0; table <= 7; ++table) {
        choose(table);
        const QString name = QStringLiteral("table-%1.png").arg(table);
        testing::shot(*editor, name.toLatin1().constData());
    }
    choose(6);
    // item() and rowHeight() count from 0, so this is the first data row. The row is taller than
    // the viewport, and text centred in it could begin outside the visible part; aligned to the
    // top it starts in view.
    EXPECT_TRUE(g->item(0, 0)->textAlignment() & Qt::AlignTop);
    EXPECT_GT(g->rowHeight(0), g->viewport()->height());
    choose(7);
    g->setCellText(1, 1, QStringLiteral("1997/10/01"));
    for (int column : {1, 3}) {
        // The date's width in the grid's font plus 8 pixels for the cell's margins. columnWidth()
        // counts from 0, hence column - 1 for grid columns 1 and 3.
        const int needed = g->fontMetrics().horizontalAdvance(QStringLiteral("1997/10/01")) + 8;
        EXPECT_GE(g->columnWidth(column - 1), needed) << column;
    }
    // A remarks cell opened at the grid's right edge.
    choose(1);
    // Item (0, 7) is grid cell (1, 8). Scrolling to it first makes sure that part of the remarks
    // column can be clicked.
    g->scrollToItem(g->item(0, 7), QAbstractItemView::PositionAtTop);
    const QRect cell = g->gridCellRect(1, 8);
    // The column may run past the viewport, where its centre could not be clicked. The smaller of
    // the viewport's width and the column's right side is the last visible edge, and the click
    // goes 10 pixels inside it.
    const int right =
        std::min(g->viewport()->width(), g->columnViewportPosition(7) + g->columnWidth(7));
    // The cell's rectangle is in grid coordinates, so the viewport's offset is taken off the
    // height. The horizontal position was worked out in viewport coordinates already.
    const QPoint at(right - 10, cell.center().y() - g->viewport()->y());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    QPlainTextEdit* text4 = editor->text4();
    ASSERT_TRUE(text4->isVisible())
        << g->columnAt(at.x()) << " " << g->rowAt(at.y()) << " " << lastMessage().toStdString();
    // A widget's geometry is given in its parent's coordinates, so the parent's own rectangle is
    // the right one to compare with. A box opened at the clicked cell without being moved back
    // would stick out on the right.
    EXPECT_TRUE(text4->parentWidget()->rect().contains(text4->geometry()))
        << text4->geometry().x() << "+" << text4->width();
    testing::shot(*editor, "text4-at-the-edge.png");
}

// An entry reads as code, two spaces and name. Naming another point makes the old route code
// doubtful, so the editor asks first. After OK the name comes from the new point, the route code
// becomes AP and column 7 is emptied.
TEST_F(RouteEditorTest, PickListCommitAsksBeforeResettingTheRouteCode) {
    open();
    doubleClick(1, 1);
    QComboBox* combo2 = editor->combo2();
    ASSERT_TRUE(combo2->isVisible());
    EXPECT_EQ(combo2->count(), 3);
    EXPECT_EQ(combo2->currentText(), QStringLiteral("P1  神戸"));
    retype(combo2->lineEdit(), QStringLiteral("L1  来島海峡"));
    // Set before Return, since the confirmation comes up during the commit itself.
    dialogs.answers = {Answer::Ok};
    QTest::keyClick(combo2->lineEdit(), Qt::Key_Return);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("データ更新の確認"));
    EXPECT_FALSE(combo2->isVisible());
    EXPECT_EQ(state.routeData.routePoint[1].routeCode, QStringLiteral("AP"));
    EXPECT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("来島海峡"));
    EXPECT_EQ(editor->grid()->cellText(1, 3), QStringLiteral("AP"));
    EXPECT_EQ(editor->grid()->cellText(1, 7), QString());
}

TEST_F(RouteEditorTest, PickListChoicesCommitAndLeavingTheListDoesNot) {
    open();
    choose(3);
    doubleClick(1, 6);
    QComboBox* combo2 = editor->combo2();
    ASSERT_TRUE(combo2->isVisible());
    EXPECT_EQ(combo2->currentText(), QStringLiteral("鎖線"));
    QTest::keyClick(combo2->lineEdit(), Qt::Key_Down);
    QTest::keyClick(combo2->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(combo2->isVisible());
    // The grid shows the style's name while the record holds its number: one step down from 鎖線,
    // stored as 2, gives 点線, stored as 3.
    EXPECT_EQ(state.routeData.seaway[1].lineStyle, QStringLiteral("3"));
    EXPECT_EQ(editor->grid()->cellText(1, 6), QStringLiteral("点線"));

    // Another entry's text typed, then a click elsewhere: nothing is stored.
    choose(0);
    doubleClick(2, 1);
    ASSERT_TRUE(combo2->isVisible());
    // The typed text is a complete entry that Return would have taken, so the unchanged code below
    // is owed to leaving the list and not to a refused value. No message appears either.
    retype(combo2->lineEdit(), QStringLiteral("P2  別府"));
    QTest::mouseClick(editor->grid()->viewport(), Qt::LeftButton, {},
                      editor->grid()->viewport()->mapFrom(editor->grid(), cellCentre(3, 4)));
    EXPECT_FALSE(combo2->isVisible());
    EXPECT_EQ(state.routeData.routePoint[2].pointCode, QStringLiteral("L1"));
    EXPECT_EQ(dialogs.messages.size(), 0);
}

// F2 opens the pick list on the cell; the arrows move through it without a
// choice, and Return or a click on an entry commits; Escape leaves the cell.
TEST_F(RouteEditorTest, ArrowsMoveThroughThePickListAndReturnCommits) {
    // One row of the table-driven part: the cell to open, the keys to send and the value the
    // record must hold afterwards.
    struct Case {
        const char* what;
        int table, row, column;
        std::vector<Qt::Key> keys;
        // A pointer to member lets each row pick the seaway field it checks; null sends the check
        // to the timetable instead.
        QString Seaway::*seawayField;  // the seaway's field looked at, or the timetable's mode
        QString stored;
    };
    // For line styles an entry's place in the list, counted from 0, matches the stored number in
    // these cases. From 鎖線 at 2, down, up, up goes 3, 2, 1 and stores 1; Page Down reaches the
    // last entry, 5, and a further Down stays there.
    const Case cases[] = {
        // 鎖線 (the third style), two entries on: 一点鎖線.
        {"two down",
         3,
         1,
         6,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         &Seaway::lineStyle,
         QStringLiteral("4")},
        {"down and up",
         3,
         1,
         6,
         {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return},
         &Seaway::lineStyle,
         QStringLiteral("1")},
        {"escape",
         3,
         1,
         6,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape},
         &Seaway::lineStyle,
         QStringLiteral("2")},
        {"past the end",
         3,
         1,
         6,
         {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Return},
         &Seaway::lineStyle,
         QStringLiteral("5")},
        // Daily, then Mondays, then Tuesdays.
        {"timetable",
         7,
         1,
         5,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         nullptr,
         QStringLiteral("TUE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads the file again for each case. Nothing was saved in between, so each seaway case
        // starts from style 2 whatever the case before it stored.
        open();
        choose(c.table);
        EditorGrid* g = editor->grid();
        // The cell is made current by code and given the focus, so F2 alone must open the list,
        // with no click to help it.
        g->setGridCell(c.row, c.column);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        QComboBox* combo2 = editor->combo2();
        ASSERT_TRUE(combo2->isVisible());
        for (size_t i = 0; i < c.keys.size(); ++i) {
            QTest::keyClick(combo2->lineEdit(), c.keys[i]);
            // Until the last key the list stays open and the record as it was.
            if (i + 1 < c.keys.size()) {
                // Arrow keys change the combo box's current entry. An editor that stored on that
                // change would close here, after the first key.
                ASSERT_TRUE(combo2->isVisible()) << i;
            }
        }
        EXPECT_FALSE(combo2->isVisible());
        // schedule is indexed by ship and then by row, so the timetable case reads ship 1, whose
        // table is number 7.
        const QString held = c.seawayField ? state.routeData.seaway[c.row].*c.seawayField
                                           : state.routeData.schedule[1][c.row].mode;
        EXPECT_EQ(held, c.stored);
        EXPECT_EQ(dialogs.messages.size(), 0);
        // open() overwrites the pointer with a new window, so the old one has to go first or it
        // would stay on screen with nothing left to delete it.
        delete editor.data();
    }

    // The wheel moves through the closed list and stores nothing; a click on
    // an entry of the opened list commits it.
    open();
    choose(3);
    doubleClick(1, 6);
    QComboBox* combo2 = editor->combo2();
    ASSERT_TRUE(combo2->isVisible());
    const QPoint middle = combo2->rect().center();
    // An angle delta of -120 is one notch of a common mouse wheel turned towards the user, which
    // moves one entry on, from 鎖線 to 点線.
    QWheelEvent wheel(middle, combo2->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo2, &wheel);
    EXPECT_TRUE(combo2->isVisible());
    EXPECT_EQ(combo2->currentText(), QStringLiteral("点線"));
    EXPECT_EQ(state.routeData.seaway[1].lineStyle, QStringLiteral("2"));
    // Alt+Down drops the list open, so that the click below lands on an entry.
    QTest::keyClick(combo2->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo2->view();
    ASSERT_TRUE(list->isVisible());
    // Entry 3 is 点線, which the wheel has already made current. The click must store it all the
    // same, so the commit cannot depend on the current entry changing.
    const QRect entry = list->visualRect(list->model()->index(3, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_FALSE(combo2->isVisible());
    EXPECT_EQ(state.routeData.seaway[1].lineStyle, QStringLiteral("3"));
}

TEST_F(RouteEditorTest, TheHeaderRowCannotBeEditedAndTheKeyColumnOpensNothing) {
    open();
    doubleClick(1, 10);
    ASSERT_TRUE(editor->text3()->isVisible());
    // A double click on a key cell hides every pop-up editor.
    doubleClick(2, 0);
    EXPECT_FALSE(editor->text3()->isVisible());

    EditorGrid* g = editor->grid();
    // Starting from row 3 makes the move visible: the header click is refused with a message and
    // the current row ends at 1, not at 3 or at the header's 0.
    g->setGridCell(3, 4);
    const int before = int(dialogs.messages.size());
    QHeaderView* header = g->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      header->viewport()->mapFrom(g, cellCentre(0, 4)));
    // Guards the next line, which reads the first message added by this click and would be out of
    // range if none had come.
    ASSERT_GT(dialogs.messages.size(), before);
    EXPECT_EQ(dialogs.messages[before].text, state.messages[58]);
    EXPECT_EQ(g->gridRow(), 1);
    // The grid and the editor's own state each keep a current row, and a refusal that moved one
    // alone would send the next command to the wrong record.
    EXPECT_EQ(editor->editorState().currentRow, 1);
}

TEST_F(RouteEditorTest, PopUpsOpenAtTheGridsLowerRightWithWrtAndBtm) {
    // Both preferences are set before the window is built. The expected position shows their
    // effect: WRT puts pop-ups at the grid's right side and BTM at its bottom.
    state.preferences.etxlHorizontal = QStringLiteral("WRT");
    state.preferences.etxlVertical = QStringLiteral("BTM");
    open();
    QWidget* form = editor->centralWidget();
    const QRect grid(editor->grid()->mapTo(form, QPoint(0, 0)), editor->grid()->size());
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the edge. The
    // subtraction is done in twips and turned back to pixels at the end, so that rounding falls at
    // the same place as in a layout worked out in twips.
    const QPoint expected = twipsToPixels(
        QPoint(pixelsToTwips(grid.right() + 1) - pixelsToTwips(editor->combo2()->width()),
               pixelsToTwips(grid.bottom() + 1) - pixelsToTwips(editor->combo2()->height())));
    doubleClick(1, 10);
    ASSERT_TRUE(editor->text3()->isVisible());
    // The text box opens at the place worked out from the pick list's size, so both kinds of
    // pop-up share one top left corner.
    EXPECT_EQ(editor->text3()->pos(), expected);
    doubleClick(2, 1);
    ASSERT_TRUE(editor->combo2()->isVisible());
    EXPECT_EQ(editor->combo2()->pos(), expected);
    // Both corners are inclusive pixels here, so they can be compared without the added 1.
    EXPECT_EQ(editor->combo2()->geometry().bottomRight(), grid.bottomRight());
}

TEST_F(RouteEditorTest, AShipInsertLocksTheTimetables) {
    open();
    choose(7);
    EXPECT_EQ(editor->grid()->columnCount(), 7);
    EXPECT_EQ(editor->grid()->cellText(0, 6), QStringLiteral("ｽｹｼﾞｭｰﾙ：\n[せとかぜ]"));
    choose(4);
    QTest::mouseClick(editor->grid()->viewport(), Qt::LeftButton, {},
                      editor->grid()->viewport()->mapFrom(editor->grid(), cellCentre(1, 2)));
    editor->action("menu_lineins")->trigger();
    EXPECT_EQ(editor->shipsLabel()->text(), QStringLiteral("3"));
    EXPECT_EQ(editor->grid()->rowCount(), 3);
    // The name that the timetable's caption gave for ship 1 now stands in row 2, so the new ship
    // went in above the row that was clicked.
    EXPECT_EQ(editor->grid()->cellText(2, 2), QStringLiteral("せとかぜ"));
    // Index 0 is unused. The timetable counts stay at their old ship numbers, 1 and 1, and the new
    // last number gets 0, although ship 1 has moved to row 2. Ships and timetables no longer match
    // by number, which is what the refusal below protects.
    EXPECT_EQ(state.routeData.MAX_SCHD, (QVector<int>{0, 1, 1, 0}));

    QComboBox* selector = editor->tableSelector();
    // End jumps straight to the last entry. The editor refuses it and puts the selector back on 4,
    // the ships, so stepping there with choose() would not arrive.
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_End);  // the last entry: ship 2's timetable
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("就航船の数が変更されているため")));
    EXPECT_EQ(editor->tableSelector()->currentIndex(), 4);
    EXPECT_EQ(editor->grid()->columnCount(), 10);  // still the ships

    // The pattern window's service offers to save and open again at once:
    // No writes nothing; Yes saves, opens again and writes the service.
    editor->action("menu_pattern")->trigger();
    ASSERT_TRUE(hub.requests.last().startsWith(QStringLiteral("showTimetablePattern ")));
    // A copy with one field changed plays the part of the pattern window's result, which is handed
    // back through the callback the hub recorded.
    RouteData after = state.routeData;
    after.schedule[1][1].remarks = QStringLiteral("パターンの便");
    dialogs.answers = {Answer::No};
    // apply() reports by its return value: a text says why nothing was written, and an empty
    // string means the service was stored.
    EXPECT_EQ(hub.lastPattern.apply(after), QStringLiteral("運航パターンは書き込んでいません。"));
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("今すぐ上書き保存して、開き直しますか？")));
    EXPECT_NE(state.routeData.schedule[1][1].remarks, QStringLiteral("パターンの便"));
    dialogs.answers = {Answer::Yes};
    EXPECT_EQ(hub.lastPattern.apply(after), QString());
    EXPECT_EQ(state.routeData.schedule[1][1].remarks, QStringLiteral("パターンの便"));
    RouteData back;
    // Reading the file into a separate object shows what was really saved: the third ship is
    // there, and comparing with it after the undo proves that the service was added only later, in
    // memory.
    ASSERT_TRUE(openRouteFile(path, back, SideFiles::ReadOnly).ok());
    EXPECT_EQ(back.MAX_SHIP, 3);  // saved before the service went in
    EXPECT_EQ(editor->tableSelector()->count(), 7 + 3);
    EXPECT_TRUE(editor->action("menu_undo")->isEnabled());  // the service, as one step
    editor->action("menu_undo")->trigger();
    // One undo brings the schedules and their counts back to what the file holds, so storing the
    // service and changing the counts belong to the same step.
    EXPECT_EQ(state.routeData.schedule, back.schedule);
    EXPECT_EQ(state.routeData.MAX_SCHD, back.MAX_SCHD);
}

TEST_F(RouteEditorTest, UndoAndRedoShowEachValueInTurn) {
    open();
    choose(1);
    doubleClick(1, 2);
    retype(editor->text3(), QStringLiteral("神戸港"));
    QTest::keyClick(editor->text3(), Qt::Key_Return);
    ASSERT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("神戸港"));
    // The cell edited last is still current, so the deletion takes port 1 and 別府 moves up into row
    // 1.
    editor->action("menu_linedel")->trigger();  // port 1 goes
    ASSERT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("別府"));
    QAction* undo = editor->action("menu_undo");
    QAction* redo = editor->action("menu_redo");
    EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Alt+Backspace")));
    EXPECT_EQ(redo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    undo->trigger();
    // The first undo must bring back the deleted port as it was just before, with the edited name
    // and not the one from the file. The second then undoes the edit itself, and at either end of
    // the history the matching action goes grey.
    EXPECT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("神戸港"));
    EXPECT_EQ(state.routeData.MAX_PORT, 2);
    undo->trigger();
    EXPECT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("神戸"));
    EXPECT_FALSE(undo->isEnabled());
    redo->trigger();
    EXPECT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("神戸港"));
    redo->trigger();
    EXPECT_EQ(editor->grid()->cellText(1, 2), QStringLiteral("別府"));
    EXPECT_EQ(state.routeData.MAX_PORT, 1);
    EXPECT_FALSE(redo->isEnabled());
    // The menu names the key in its own words.
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す\tAlt+Backspace"));
}

// Ctrl+L places the rows without a position by the ports' degrees, as one step.
TEST_F(RouteEditorTest, CtrlLPlacesRowsFromTheirDegreesAsOneStep) {
    open();
    // Emptying both coordinates turns the location into a row to be placed. Rows that have
    // coordinates serve as references, which is why the sightseeing point is emptied too.
    state.routeData.location[1].x.clear();
    state.routeData.location[1].y.clear();
    state.routeData.sightseeingPoint[1].x.clear();  // the ports alone are the references
    choose(2);
    ASSERT_EQ(editor->grid()->cellText(1, 3), QString());
    editor->grid()->setGridCell(1, 2);
    QTest::keyClick(editor->grid(), Qt::Key_L, Qt::ControlModifier);
    // Between Beppu (300, 131.51°E) and Kobe (4200, 135.19°E), and likewise north to south.
    EXPECT_EQ(state.routeData.location[1].x, QStringLiteral("1868"));
    EXPECT_EQ(state.routeData.location[1].y, QStringLiteral("3936"));
    EXPECT_EQ(editor->grid()->cellText(1, 3), QStringLiteral("1868"));
    EXPECT_EQ(editor->grid()->cellText(1, 4), QStringLiteral("3936"));
    // Two references fix the scale and offset of each axis exactly, leaving no third point to
    // measure an error with, so the message says the fit was not checked.
    EXPECT_EQ(editor->statusBar()->currentMessage(),
              QStringLiteral("1行の位置を計算しました。基準 2行（ほかに基準がないた"
                             "め、ずれは確かめていません）。"));
    editor->action("menu_undo")->trigger();
    EXPECT_EQ(state.routeData.location[1].x, QString());
    EXPECT_EQ(editor->grid()->cellText(1, 3), QString());

    // Where the degrees are not numbers, the row is listed and left.
    state.routeData.location[1].latitude = QStringLiteral("北緯");
    QTest::keyClick(editor->grid(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(state.routeData.location[1].x, QString());
    // The route grid's rows are not among the tables the command works on, so the key answers with
    // a message naming those that are.
    choose(0);
    QTest::keyClick(editor->grid(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("港・地点・景勝地の表")))
        << lastMessage().toStdString();
}

// Ctrl+L on a line whose ports were fixed on its own chart while the
// template's location stayed: the location is left out and named, the port
// lands where its degrees put it, and references that cannot be trusted
// change nothing and say why.
TEST_F(RouteEditorTest, CtrlLLeavesOutTheReferencesThatDisagreeAndSaysHowGoodTheFitIs) {
    // 25,200 twips a degree east from 133.85°E, 30,570 a degree south from 34.55°N.
    const auto x = [](double lon) { return QString::number(std::lround((lon - 133.85) * 25200)); };
    const auto y = [](double lat) { return QString::number(std::lround((34.55 - lat) * 30570)); };
    RouteData d = testing::smallRoute();
    d.MAX_PORT = 4;
    // Must come before ports 3 and 4 are written, since it makes the tables fit the new count.
    d.resizeTables();
    // A port that is not placed gets empty coordinates but keeps its degrees, which is what makes
    // it a row for Ctrl+L to fill.
    const auto port = [&](int n, const char* name, double lon, double lat, bool placed) {
        d.port[n] = {{QStringLiteral("PO%1").arg(n), QStringLiteral("P%1").arg(n),
                      QString::fromUtf8(name), placed ? x(lon) : QString(),
                      placed ? y(lat) : QString(), QString::number(lon, 'f', 2),
                      QString::number(lat, 'f', 2), QString(), QString()}};
    };
    port(1, "高松", 134.05, 34.35, true);
    port(2, "直島", 133.97, 34.46, true);
    port(3, "宇野", 133.95, 34.49, true);
    // From 3024 to 3054 twips: a small error a fit should accept and report, unlike the location
    // below.
    d.port[2].x = QString::number(d.port[2].x.toInt() + 30);  // picked two pixels east
    port(4, "土庄", 134.18, 34.48, false);
    // By the chart's scale 134.00°E 34.42°N belongs at about 3780, 3974. The stored 8670, 2091 is
    // thousands of twips away, so this reference must be dropped.
    d.location[1] = {{QStringLiteral("LO1"), QStringLiteral("L1"), QStringLiteral("中間点"),
                      QStringLiteral("8670"), QStringLiteral("2091"), QStringLiteral("134.00"),
                      QStringLiteral("34.42"), QStringLiteral("Midway"), QString()}};
    d.sightseeingPoint[1].x.clear();
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 5, 6));
    // Replaces the file written by SetUp under the same path, and so has to come before open().
    ASSERT_TRUE(
        WriteRouteFiles(d, path, routes.path() + QLatin1Char('/'), QStringLiteral("SETO")).ok());
    open();
    choose(1);
    editor->grid()->setGridCell(4, 2);
    QTest::keyClick(editor->grid(), Qt::Key_L, Qt::ControlModifier);
    // The chart's own place for 134.18°E 34.48°N, within the degrees' two decimals.
    EXPECT_NEAR(editor->grid()->cellText(4, 3).toDouble(), x(134.18).toDouble(), 30);
    EXPECT_NEAR(editor->grid()->cellText(4, 4).toDouble(), y(34.48).toDouble(), 30);
    EXPECT_EQ(state.routeData.port[4].x, editor->grid()->cellText(4, 3));
    const QString said = editor->statusBar()->currentMessage();
    // Three ports remain as references. With a third one there is something left over to measure,
    // so the message can give a largest error.
    EXPECT_TRUE(said.startsWith(QStringLiteral("1行の位置を計算しました。基準 3行、最大のずれ ")))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("ﾋﾟｸｾﾙ）。合わない基準を外しました: LO1")))
        << said.toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    testing::shot(*editor, "ctrl-l-fit.png");

    // Kobe's degrees under Takamatsu's place: two of four agree, which is no fit.
    editor->action("menu_undo")->trigger();
    // Only the degrees change; port 1's position stays, so the pair now contradicts itself. Ports
    // 2 and 3 still agree, but two points fit a straight scale whatever they are, so with four
    // references on hand they prove nothing.
    state.routeData.port[1].longitude = QStringLiteral("135.19");
    state.routeData.port[1].latitude = QStringLiteral("34.68");
    // Comparing the whole record catches a stray change in other tables too, not just in the row
    // that was asked for.
    const RouteData before = state.routeData;
    QTest::keyClick(editor->grid(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(state.routeData, before);
    EXPECT_EQ(editor->grid()->cellText(4, 3), QString());
    EXPECT_EQ(editor->statusBar()->currentMessage(),
              QStringLiteral("緯度・経度から位置を計算できませんでした。何も変えていません。"));
    EXPECT_TRUE(
        lastMessage().contains(QStringLiteral("PO4（港）「土庄」: 基準になる地点の位置と"
                                              "緯度・経度が互いに合わないため")))
        << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("PO1（港）「高松」、PO2（港）「直島」")))
        << lastMessage().toStdString();
}

// The editor's shortcuts reach its menus from inside the header boxes too.
// Every menu opens from the keyboard with its caption as designed; the table
// selector has its key; Tab leaves the route information box.
TEST_F(RouteEditorTest, MenusTablesAndBoxesAreReachedFromTheKeyboard) {
    open();
    QMenuBar* bar = editor->menuBar();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* menu;
    } keys[] = {{Qt::Key_F, Qt::AltModifier, "menu_file"},
                {Qt::Key_E, Qt::AltModifier, "menu_edit"},
                {Qt::Key_O, Qt::AltModifier, "menu_option"},
                {Qt::Key_I, Qt::AltModifier, "menu_info"},
                {Qt::Key_F10, Qt::NoModifier, "menu_file"}};
    const QString name = editor->routeNameBox()->text();
    for (const auto& k : keys) {
        // Shortcuts are delivered to the active window, and the menu opened in the pass before may
        // have taken that away, so the window is activated again for each key.
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        editor->routeNameBox()->setFocus();
        QTest::keyClick(editor->routeNameBox(), k.key, k.modifiers);
        auto* menu = editor->findChild<QMenu*>(QString::fromLatin1(k.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible()) << k.menu;
        // An open menu would take the next key itself, so it is closed before the loop goes on.
        menu->close();
        EXPECT_EQ(editor->routeNameBox()->text(), name) << k.menu;  // nothing typed
    }
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("ファイル"));

    QTest::keyClick(editor->routeNameBox(), Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(editor->tableSelector()->hasFocus());
    QTest::keyClick(editor->tableSelector(), Qt::Key_Down);
    EXPECT_EQ(editor->tableSelector()->currentIndex(), 1);

    QPlainTextEdit* info = editor->routeInfoBox();
    info->setFocus();
    const QString before = info->toPlainText();
    // A QPlainTextEdit by default types a tab character, which would both keep the focus and
    // change the text; both are checked.
    QTest::keyClick(info, Qt::Key_Tab);
    EXPECT_FALSE(info->hasFocus());
    EXPECT_EQ(info->toPlainText(), before);
}

TEST_F(RouteEditorTest, MenuShortcutsWinInTheHeaderBoxes) {
    open();
    // An edit followed by its undo leaves one step waiting for redo, so Ctrl+Y has a visible
    // effect on port 1 while the focus is in a header box.
    choose(1);
    doubleClick(1, 2);
    retype(editor->text3(), QStringLiteral("神戸港"));
    QTest::keyClick(editor->text3(), Qt::Key_Return);
    editor->action("menu_undo")->trigger();
    ASSERT_EQ(state.routeData.port[1].name, QStringLiteral("神戸"));
    // Text boxes have meanings of their own for these keys: select all, redo and undo. Here the
    // menus must get them, and the box's text must come out unchanged.
    QWidget* boxes[] = {editor->routeNameBox(), editor->operatorBox(), editor->routeInfoBox()};
    for (QWidget* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        // Lets pending events run, so the focus change is dealt with before the keys arrive.
        QTest::qWait(0);
        // The two classes share no method for reading their text, so the class is asked for before
        // the cast.
        const QString before = box->inherits("QLineEdit")
                                   ? static_cast<QLineEdit*>(box)->text()
                                   : static_cast<QPlainTextEdit*>(box)->toPlainText();
        // Cleared on each pass, as a request left by the box before would satisfy the check below.
        hub.requests.clear();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(
            hub.requests.contains(QStringLiteral("showSaveRoute ") + state.routeData.routeFileDir))
            << hub.requests.join(QLatin1Char(' ')).toStdString();
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(state.routeData.port[1].name, QStringLiteral("神戸港"));
        // Puts the redo step back for the next box.
        editor->action("menu_undo")->trigger();
        const qsizetype asked = dialogs.messages.size();
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(dialogs.messages.size(), asked + 1);  // the version box
        const QString after = box->inherits("QLineEdit")
                                  ? static_cast<QLineEdit*>(box)->text()
                                  : static_cast<QPlainTextEdit*>(box)->toPlainText();
        EXPECT_EQ(after, before);
    }
}

TEST_F(RouteEditorTest, TheProblemsListFollowsEveryChangeAndLeadsToTheRecord) {
    open();
    QListWidget* problems = editor->problemsList();
    EXPECT_EQ(problems->count(), 0);
    // Route point 3 made to name a point that does not exist.
    doubleClick(3, 1);
    retype(editor->combo2()->lineEdit(), QStringLiteral("P9"));
    QTest::keyClick(editor->combo2()->lineEdit(), Qt::Key_Return);
    ASSERT_GE(problems->count(), 1);
    EXPECT_TRUE(problems->item(0)->text().startsWith(QStringLiteral("RO3:")));
    testing::shot(*editor, "problems.png");
    // Another table is shown first, so that the double click has to change both the table and the
    // row to reach the record.
    choose(1);
    const QRect at = problems->visualItemRect(problems->item(0));
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, at.center());
    // The list reacts to the same pair as a grid cell, a click and then a double click, sent to
    // the viewport because visualItemRect() is in its coordinates.
    QTest::mouseDClick(problems->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_EQ(editor->tableSelector()->currentIndex(), 0);
    EXPECT_EQ(editor->grid()->gridRow(), 3);
    editor->action("menu_undo")->trigger();
    // The undo goes through no cell editor, so an empty list here shows that the check runs again
    // after undo as well.
    EXPECT_EQ(problems->count(), 0);
}

// A timetable that runs, but not as meant, shows as a warning of its own colour.
TEST_F(RouteEditorTest, TheProblemsListWarnsOfTimetableTraps) {
    open();
    QListWidget* problems = editor->problemsList();
    ASSERT_EQ(problems->count(), 0);
    choose(7);
    doubleClick(1, 5);
    QComboBox* combo2 = editor->combo2();
    ASSERT_TRUE(combo2->isVisible());
    QTest::keyClick(combo2->lineEdit(), Qt::Key_Down);  // daily becomes Mondays
    QTest::keyClick(combo2->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(state.routeData.schedule[1][1].mode, QStringLiteral("MON"));
    ASSERT_EQ(problems->count(), 1);
    // The route takes less than the seven days between one Monday and the next, which a daily
    // sailing did not have to fill, so one changed mode is enough to bring the warning.
    EXPECT_TRUE(problems->item(0)->text().startsWith(
        QStringLiteral("S1D1: 注意: 航路が運航の周期（7日）を埋めていない")))
        << problems->item(0)->text().toStdString();
    // Compared with the list's normal text colour, not with a fixed one, so the check holds under
    // any palette that gives warnings their own colour.
    EXPECT_NE(problems->item(0)->foreground().color(), problems->palette().text().color());
    EXPECT_EQ(editor->problemsDock()->windowTitle(), QStringLiteral("問題点（1）"));
    testing::shot(*editor, "timetable-warnings.png");
    editor->action("menu_undo")->trigger();
    EXPECT_EQ(problems->count(), 0);
}

// A problem leads to the cell of the field it is in: a seaway whose start no
// longer names a point goes to the seaway's start code.
TEST_F(RouteEditorTest, AProblemLeadsToTheCellOfItsField) {
    open();
    QListWidget* problems = editor->problemsList();
    choose(1);
    doubleClick(1, 1);  // port 1's code
    // Digits alone, as the box leaves out the letter. Seaway 1 still names the old code as its
    // start, which now belongs to no port.
    retype(editor->text3(), QStringLiteral("5"));
    QTest::keyClick(editor->text3(), Qt::Key_Return);
    int seaway = -1;
    // One changed code can upset several records, so the seaway's entry is looked for by its key
    // and not expected at a fixed place.
    for (int i = 0; i < problems->count(); ++i) {
        if (problems->item(i)->text().startsWith(QStringLiteral("SW1:"))) {
            seaway = i;
        }
    }
    ASSERT_GE(seaway, 0) << lastMessage().toStdString();
    const QRect at = problems->visualItemRect(problems->item(seaway));
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(problems->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_EQ(editor->tableSelector()->currentIndex(), 3);
    EXPECT_EQ(editor->grid()->gridRow(), 1);
    // The row alone would not prove the point: the column shows that the jump goes to the start
    // code and not just to the seaway.
    EXPECT_EQ(editor->grid()->gridColumn(), 2);  // 起点ｺｰﾄﾞ
}

TEST_F(RouteEditorTest, F2InTheRouteInformationBoxSwitchesItsHeight) {
    open();
    QPlainTextEdit* text5 = editor->routeInfoBox();
    const int low = text5->height();
    // At 15 twips a pixel, 495 twips are 33 pixels and 3000 are 200. The second F2 must return to
    // exactly the first height.
    EXPECT_EQ(low, twipsToPixels(495));
    QTest::keyClick(text5, Qt::Key_F2);
    EXPECT_EQ(text5->height(), twipsToPixels(3000));
    QTest::keyClick(text5, Qt::Key_F2);
    EXPECT_EQ(text5->height(), low);
}

TEST_F(RouteEditorTest, TheLayoutFollowsTheWindowSize) {
    open();
    editor->resize(editor->width() + 150, editor->height() + 90);
    // Gives the resize and layout events time to run before positions are read.
    QTest::qWait(20);
    const QRect frame = editor->frame()->geometry();
    QWidget* ok = editor->button(1);
    // The buttons keep their distance to the right edge, the frame and grid follow.
    EXPECT_EQ(editor->centralWidget()->width() - ok->geometry().right() - 1,
              twipsToPixels(200 - 120));
    EXPECT_LT(frame.right(), ok->x());
    // The grid is narrower than its frame by a fixed 260 twips, so the 150 added pixels go to the
    // grid and not to its margins.
    EXPECT_EQ(editor->grid()->width(), frame.width() - twipsToPixels(260));
    EXPECT_EQ(editor->button(2)->x(), ok->x());
    EXPECT_EQ(editor->button(4)->x(), ok->x());
}

}  // namespace
}  // namespace navello
