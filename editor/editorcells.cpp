// Form15's grid: the table shown, the grid's clicks and keys, and the pop-up
// editors that start and commit a cell's edit.
#include "editor/routeeditor.h"

#include "editor/editorgrid.h"
#include "editor/editortexts.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/filelists.h"
#include "state/appstate.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <algorithm>

namespace navello {
namespace {

// How far a key moves through a closed pick list; 0 for a key that does not.
int listStep(int key) {
    // Zero doubles as "not a list key": pickListKey then goes on to its tests for Enter and
    // Escape. The steps may overshoot, since movePickList holds the result inside the list.
    switch (key) {
        case Qt::Key_Up:
            return -1;
        case Qt::Key_Down:
            return 1;
        case Qt::Key_PageUp:
            return -16;  // a page of the list's 16 visible entries
        case Qt::Key_PageDown:
            return 16;
        default:
            return 0;
    }
}

}  // namespace

void RouteEditor::tableChosen(int index) {
    // An open pop-up belongs to the table it was opened on.
    hidePopups();
    // chooseTable may refuse the index. currentTable then still holds the table shown before, and
    // the selector is set back from it.
    const TableChoice choice = chooseTable(editor_, state_.routeData, index);
    if (!choice.shown) {
        state_.dialogs.message(programTitle(), choice.message);
        // The selector names the table the grid still shows.
        combo1_->setCurrentIndex(editor_.currentTable);
        return;
    }
    buildTableGrid();
}

// For a change of table: the columns are laid out first, because showRecordRows writes into them.
// Where the table stays the same, showRecordRows alone is enough.
void RouteEditor::buildTableGrid() {
    grid_->setGridLayout(gridLayout(editor_, state_.routeData));
    showRecordRows();
}

void RouteEditor::showRecordRows() {
    const RouteData& d = state_.routeData;
    const GridLayout g = gridLayout(editor_, d);
    // A row operation changes the row count only: the cells are kept and written again.
    grid_->setRowCount(g.rows - 1, g.firstRowHeight);
    // g.rows counts the header as row 0, so 11 rows mean 10 records, written as rows 1 to 10.
    for (int row = 1; row < g.rows; ++row) {
        for (int column = 0; column < g.columns.size(); ++column) {
            grid_->setCellText(row, column, cellText(editor_, d, row, column));
        }
    }
}

void RouteEditor::gridClicked(int row, int column) {
    hidePopups();
    grid_->setFocus();
    editor_.currentColumn = column;
    editor_.currentRow = row;
    // The header holds no record. A click on row 0, column 0 moves the cursor to row 1, column 1,
    // and the row is read back from the grid so that later operations work on a record.
    if (row == 0) {
        state_.dialogs.message(programTitle(), state_.messages[msg::kRowNotEditable]);
        grid_->setGridCell(1, qMax(column, 1));
        editor_.currentRow = grid_->gridRow();
    }
}

void RouteEditor::gridKeyDown(int key) {
    switch (key) {
        case Qt::Key_F2:
            // An arrow key stores the cell being left, so editor_ can lag behind the grid: after
            // Down from row 3 it still says 3 while the cursor is on 4. F2 therefore reads the
            // cursor again before the edit starts.
            editor_.currentRow = grid_->gridRow();
            editor_.currentColumn = grid_->gridColumn();
            beginCellEdit();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The cell the cursor is leaving.
            editor_.currentRow = grid_->gridRow();
            editor_.currentColumn = grid_->gridColumn();
            break;
        default:
            break;
    }
}

void RouteEditor::gridMousePressed(const QPoint& at) {
    const QPoint gridAt = grid_->mapTo(centralWidget(), QPoint(0, 0));
    const QPoint form = at + gridAt;
    // Kept in twips and in the central widget's coordinates, 300 twips right of the pointer.
    // beginCellEdit later hands it to PlaceEditBox together with the grid's rectangle in the same
    // units.
    editor_.lastMouseDown = QPoint(pixelsToTwips(form.x()) + 300, pixelsToTwips(form.y()));
}

void RouteEditor::beginCellEdit() {
    // addItems below appends, so entries left from an earlier cell have to go first.
    combo2_->clear();
    text3_->clear();
    const CellEditStart start = BeginCellEdit(editor_, state_.routeData, state_.messages);
    if (start.kind == CellEditStart::Kind::HeaderRow) {
        state_.dialogs.message(programTitle(), state_.messages[start.message]);
        grid_->setGridCell(1, qMax(editor_.currentColumn, 1));
        return;
    }
    const QRect grid(grid_->mapTo(centralWidget(), QPoint(0, 0)), grid_->size());
    // The earlier position goes in and the new one replaces it. The pick list's size is used here
    // whichever editor opens, which is why the move further down fits the box again with its own
    // size.
    editor_.editBoxPosition =
        PlaceEditBox(state_.preferences, editor_.lastMouseDown,
                     QRect(pixelsToTwips(grid.topLeft().x()), pixelsToTwips(grid.topLeft().y()),
                           pixelsToTwips(grid.width()), pixelsToTwips(grid.height())),
                     pixelsToTwips(combo2_->size()), editor_.editBoxPosition);
    if (start.kind == CellEditStart::Kind::HideAll) {
        hidePopups();
        return;
    }
    switch (start.editor) {
        case PopupEditor::PickList:
            // A list just opened has no choice yet. Enter commits an entry only after movePickList
            // has set this flag.
            pickListMoved_ = false;
            combo2_->addItems(start.list);
            // Text that is not in the list gives index -1, so no entry is current and the box just
            // shows the cell's text. The first Down then goes from -1 to entry 0.
            combo2_->setCurrentIndex(combo2_->findText(start.text, Qt::MatchExactly));
            combo2_->setEditText(start.text);
            break;
        case PopupEditor::Text:
            text3_->setText(start.text);
            break;
        case PopupEditor::MultiLine:
            text4_->setPlainText(boxText(start.text));
            break;
        case PopupEditor::Picture: {
            // The directory comes first, as the file name is looked up among the items listed from
            // it. A name not found leaves the current item as it is.
            photoSelect_->setPath(start.directory);
            const auto found = photoSelect_->findItems(start.text, Qt::MatchExactly);
            if (!found.isEmpty()) {
                photoSelect_->setCurrentItem(found.first());
            }
            break;
        }
    }
    // Each editor remembers the cell it was opened on. commit writes to this cell and not to
    // wherever the cursor has gone since.
    openCells_[size_t(start.editor)] = {editor_.currentTable, editor_.currentRow,
                                        editor_.currentColumn};
    QWidget* w = popup(start.editor);
    // Wholly inside the window, wherever the click that opened it was.
    const QWidget* area = w->parentWidget();
    w->move(area ? frameInside(twipsToPixels(editor_.editBoxPosition), w->size(), area->rect())
                 : twipsToPixels(editor_.editBoxPosition));
    w->show();
    w->raise();
    w->setFocus();
    if (start.editor == PopupEditor::Text) {
        text3_->selectAll();
    }
}

void RouteEditor::commit(PopupEditor which, const QString& text) {
    const OpenCell cell = openCells_[size_t(which)];
    // The row and column would mean another record in another table, so the text is dropped and
    // nothing is written.
    if (cell.table != editor_.currentTable) {
        closePopup(which);
        return;
    }
    // CommitCellEdit is told the cell through editor_ alone, so the cursor is put back on the cell
    // the editor was opened for.
    editor_.currentRow = cell.row;
    editor_.currentColumn = cell.column;
    RouteData& d = state_.routeData;
    // Copied before the commit writes into d; recorded needs both states to make the undo step.
    const RouteData before = d;
    CommitResult r = CommitCellEdit(editor_, d, state_.messages, text);
    // The first call may come back with a question instead of writing. The same text is then
    // committed again with the answer, and a Cancel is passed on as false, so the second result
    // decides what happens below.
    if (r.kind == CommitKind::Question) {
        const Answer answer = state_.dialogs.message(r.title, r.text, Buttons::OkCancel);
        r = CommitCellEdit(editor_, d, state_.messages, text, answer == Answer::Ok);
    }
    switch (r.kind) {
        case CommitKind::Stored:
            // One edit can alter several columns of the row; those the commit names are written
            // again.
            for (int column : std::as_const(r.columns)) {
                grid_->setCellText(cell.row, column, cellText(editor_, d, cell.row, column));
            }
            changed();
            recorded(before, QStringLiteral("セルの変更"));
            closePopup(which);
            grid_->setGridCell(cell.row, cell.column);
            break;
        case CommitKind::Refused:
            // OK on a retry starts the edit afresh through beginCellEdit, which refills the box,
            // so the refused text is gone. Cancel closes the editor and leaves the cell as it was.
            if (r.retry) {
                const Answer answer =
                    state_.dialogs.message(programTitle(), r.text, Buttons::OkCancel);
                if (answer == Answer::Ok) {
                    beginCellEdit();
                } else {
                    closePopup(which);
                }
            } else {
                state_.dialogs.message(programTitle(), r.text);
                if (r.closesEditor) {
                    closePopup(which);
                } else {
                    popup(which)->setFocus();
                }
            }
            break;
        case CommitKind::Question:
        case CommitKind::Nothing:
            // Without closesEditor the editor stays open. For a pick list the keyboard focus goes
            // to the grid all the same.
            if (r.closesEditor) {
                closePopup(which);
            } else if (which == PopupEditor::PickList) {
                grid_->setFocus();
            }
            break;
    }
}

void RouteEditor::movePickList(int step) {
    // With no entries the upper bound would be -1, below the lower bound 0, and std::clamp is
    // undefined for that.
    if (combo2_->count() == 0) {
        return;
    }
    // In a list of 20, Page Down from entry 10 asks for 26 and stops at 19; Page Up from entry 5
    // stops at 0.
    combo2_->setCurrentIndex(std::clamp(combo2_->currentIndex() + step, 0, combo2_->count() - 1));
    // Set even where the index did not move, so Up on the first entry followed by Enter commits
    // that entry.
    pickListMoved_ = true;
}

// Closes without committing and gives the keyboard back to the grid. hidePopups leaves the focus
// alone, so its callers place it themselves where they need to.
void RouteEditor::closePopup(PopupEditor editor) {
    popup(editor)->hide();
    grid_->setFocus();
}

void RouteEditor::hidePopups() {
    for (PopupEditor e :
         {PopupEditor::PickList, PopupEditor::Text, PopupEditor::MultiLine, PopupEditor::Picture}) {
        popup(e)->hide();
    }
}

bool RouteEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && menuShortcutInHeaderBox(watched, event)) {
        return true;
    }
    // The wheel, too, moves through the closed pick list without a choice.
    if (event->type() == QEvent::Wheel && watched == combo2_ && !combo2_->view()->isVisible()) {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A turn away from the user goes one entry up, however large the angle. A sideways turn
        // has dy 0 and moves nothing, but is still kept from the box.
        if (dy != 0) {
            movePickList(dy > 0 ? -1 : 1);
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        popupKey(watched, *static_cast<const QKeyEvent*>(event))) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The editor's own shortcuts win in its header boxes: a box would take
// Ctrl+A, Ctrl+Y and Ctrl+Z for its text, and the menu item would never come.
bool RouteEditor::menuShortcutInHeaderBox(QObject* watched, QEvent* event) {
    // The pop-up editors are left out on purpose of this test, so they keep these keys for their
    // own text.
    if (watched != text1_ && watched != text2_ && watched != text5_) {
        return false;
    }
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    const QList<QAction*> actions = menuBar()->findChildren<QAction*>();
    for (const QAction* a : actions) {
        if (!a->shortcut().isEmpty() &&
            a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            // Ignoring the override and returning true keeps the box from claiming the key, so Qt
            // goes on to match it against the menu's shortcuts.
            event->ignore();
            return true;
        }
    }
    return false;
}

// True means the key is used up and eventFilter stops it there; false lets the widget handle it as
// usual.
bool RouteEditor::popupKey(QObject* watched, const QKeyEvent& key) {
    const int k = key.key();
    // Return in the table selector goes on into the table's grid.
    if (watched == combo1_ && isEnter(k) && !combo1_->view()->isVisible()) {
        grid_->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == text5_ && k == Qt::Key_F2) {
        // F2 switches between the two heights: 495 becomes 3000, and 3000 becomes 495 again.
        text5Height_ = text5Height_ != 3000 ? 3000 : 495;
        layoutControls();
        return true;
    }
    if (watched == text3_) {
        if (k == Qt::Key_F3) {
            startPointPick();
            return true;
        }
        if (isEnter(k)) {
            commit(PopupEditor::Text, text3_->text());
            return true;
        }
        if (k == Qt::Key_Escape) {
            closePopup(PopupEditor::Text);
            return true;
        }
    }
    if (watched == text4_) {
        // Enter without Shift falls through to the box, where it starts a new line.
        if (isEnter(k) && (key.modifiers() & Qt::ShiftModifier)) {
            commit(PopupEditor::MultiLine, recordText(text4_->toPlainText()));
            return true;
        }
        if (k == Qt::Key_Escape) {
            closePopup(PopupEditor::MultiLine);
            return true;
        }
    }
    if ((watched == combo2_ || watched == combo2_->lineEdit()) && pickListKey(key)) {
        return true;
    }
    if (watched == photoSelect_) {
        if (isEnter(k) && photoSelect_->currentItem()) {
            commit(PopupEditor::Picture, photoSelect_->currentItem()->text());
            return true;
        }
        if (k == Qt::Key_F2) {
            state_.dialogs.message(programTitle(),
                                   QStringLiteral("下記のフォルダ内のファイルが設定可能です。") +
                                       state_.routeData.routeFileDir);
            return true;
        }
    }
    return false;
}

bool RouteEditor::pickListKey(const QKeyEvent& key) {
    const int k = key.key();
    const OpenCell& cell = openCells_[size_t(PopupEditor::PickList)];
    // The arrows move through the closed list and commit nothing: the box
    // itself would take each entry passed as a choice.
    if (const int step = listStep(k); step != 0 && !(key.modifiers() & Qt::AltModifier)) {
        // With Alt held the key is passed on instead, so Alt+Down can still open the list.
        movePickList(step);
        return true;
    }
    if (isEnter(k)) {
        // Enter commits the entry the arrows went to, and typed text in
        // the route's first three columns only.
        const int at = combo2_->currentIndex();
        // The text must still be the entry's own: after the arrows reach entry 4, a letter typed
        // makes the two differ, and the entry no longer counts as chosen.
        const bool chosen =
            pickListMoved_ && at >= 0 && combo2_->currentText() == combo2_->itemText(at);
        if (chosen || (tableKind(cell.table) == TableKind::Route && cell.column <= 3)) {
            commit(PopupEditor::PickList, combo2_->currentText());
        }
        // Used up even when nothing was committed; the box would otherwise act on Enter itself.
        // The list stays open in that case.
        return true;
    }
    if (k == Qt::Key_Escape) {
        closePopup(PopupEditor::PickList);
        return true;
    }
    return false;
}

}  // namespace navello
