// Form15's changes: row operations, undo and redo, the problems list, saving,
// closing with the unsaved-changes question, and point picking.
#include "editor/routeeditor.h"

#include "editor/core/editoropening.h"
#include "editor/core/gridlayouts.h"
#include "editor/core/pointpicking.h"
#include "editor/core/positions.h"
#include "editor/core/rowoperations.h"
#include "editor/core/saving.h"
#include "editor/editorgrid.h"
#include "editor/editortexts.h"
#include "platform/clicklabel.h"
#include "platform/core/dialogs.h"
#include "platform/filelists.h"
#include "state/appstate.h"
#include "state/windowhub.h"

#include <QColor>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTableWidgetSelectionRange>

#include <algorithm>

namespace navello {

// 0 inserts, 1 deletes and any other value appends. The operation finds its place through editor_,
// so the cursor kept there must be up to date.
void RouteEditor::rowOperation(int which) {
    // The records under an open pop-up move: it is closed first.
    hidePopups();
    RouteData& d = state_.routeData;
    const RouteData before = d;
    const RowResult r = which == 0   ? InsertRow(editor_, d)
                        : which == 1 ? DeleteRow(editor_, d)
                                     : AppendRow(editor_, d);
    // A message does not mean the operation failed; the changed flag alone decides whether an undo
    // step is made.
    if (r.message) {
        state_.dialogs.message(programTitle(), state_.messages[r.message]);
    } else if (!r.text.isEmpty()) {
        state_.dialogs.message(programTitle(), r.text);
    }
    if (!r.changed) {
        return;
    }
    if (r.shipCountChanged) {
        ships_->setText(QString::number(d.MAX_SHIP));
    }
    changed();
    recorded(before, which == 0   ? QStringLiteral("行挿入")
                     : which == 1 ? QStringLiteral("行削除")
                                  : QStringLiteral("最終行に挿入"));
    // The table and its columns are the same, so the rows are refilled without a new layout.
    showRecordRows();
    grid_->setFocus();
}

// Call after any change to the route. Clearing released_ makes hasUnsavedChanges compare again
// after the user had let earlier changes go.
void RouteEditor::changed() {
    state_.routeChanged();
    released_ = false;
}

// The route must already hold the new state when this is called, and before must be a copy taken
// ahead of the change. The undo and redo menu items and the problems list are brought up to date
// with it.
void RouteEditor::recorded(const RouteData& before, const QString& label) {
    history_.record(before, state_.routeData, label);
    action("menu_undo")->setEnabled(history_.canUndo());
    action("menu_redo")->setEnabled(history_.canRedo());
    refreshProblems();
}

void RouteEditor::undo() {
    // The state being left is kept so that showRestored can find which table differs. With nothing
    // to undo, the window is not redrawn.
    const RouteData before = state_.routeData;
    if (history_.undo(state_.routeData)) {
        showRestored(before);
    }
}

void RouteEditor::redo() {
    const RouteData before = state_.routeData;
    if (history_.redo(state_.routeData)) {
        showRestored(before);
    }
}

// Brings the whole window in line after the route was replaced as a whole: by undo, by redo, or by
// a timetable pattern.
void RouteEditor::showRestored(const RouteData& before) {
    hidePopups();
    changed();
    const RouteData& d = state_.routeData;
    // The change is shown where it happened, even in a table not shown.
    const int table = changedTable(before, d, editor_.currentTable);
    // chooseTable comes last because it switches editor_ to the table; the earlier tests keep out
    // an index that is negative, already shown or beyond the selector. If it refuses, the current
    // table stays without a message.
    if (table >= 0 && table != editor_.currentTable && table < combo1_->count() &&
        chooseTable(editor_, d, table).shown) {
        combo1_->setCurrentIndex(table);
        buildTableGrid();
    }
    // cellText reads from editor_, so the point names held there are renewed before the rows are
    // written.
    if (tableKind(editor_.currentTable) == TableKind::Route) {
        refreshPointNames(editor_, d);
    }
    showRecordRows();
    // These fields lie outside the grid and need setting one by one. The boxes text1_, text2_ and
    // text5_ are not touched: their text goes into the route through saveTo.
    ships_->setText(QString::number(d.MAX_SHIP));
    mapPath_->setText(d.MAPPATH);
    combo3_->setCurrentIndex(combo3_->findText(d.INFOBOADLOCATE, Qt::MatchExactly));
    action("menu_undo")->setEnabled(history_.canUndo());
    action("menu_redo")->setEnabled(history_.canRedo());
    refreshProblems();
}

void RouteEditor::refreshProblems() {
    problemRecords_ = findProblems(state_.routeData, state_.messages, QDate::currentDate().year(),
                                   SaveCheck::LeftToSaving, &check_, &warningCheck_);
    problems_->clear();
    // The list gets its lines in the order of problemRecords_, and problemChosen uses a line's
    // index to find the record. Sorting or filtering one without the other would open the wrong
    // cell.
    for (const Problem& p : std::as_const(problemRecords_)) {
        problems_->addItem(p.text);
        problems_->item(problems_->count() - 1)->setToolTip(p.text);
        if (p.warning) {
            problems_->item(problems_->count() - 1)->setForeground(QColor(0x8a, 0x5a, 0x00));
        }
    }
    // The count takes in warnings as well: two errors and one warning show as 3.
    problemsDock_->setWindowTitle(problemRecords_.isEmpty()
                                      ? QStringLiteral("問題点")
                                      : QStringLiteral("問題点（%1）").arg(problemRecords_.size()));
}

// A double click on a problem: its table shown and its record chosen.
void RouteEditor::problemChosen(int index) {
    if (index < 0 || index >= problemRecords_.size()) {
        return;
    }
    const Problem& p = problemRecords_[index];
    // A problem whose table is not in the selector has no place to go to.
    if (p.table < 0 || p.table >= combo1_->count()) {
        return;
    }
    // The selector is set and the table is then chosen explicitly. tableChosen may refuse and set
    // the selector back, so the table is tested again below.
    if (p.table != editor_.currentTable) {
        combo1_->setCurrentIndex(p.table);
        tableChosen(p.table);
    }
    // Problems count rows and columns from 1, while the grid's item() counts from 0: row 5, column
    // 2 is item(4, 1).
    if (p.table == editor_.currentTable && p.row >= 1 && p.row <= grid_->rowCount()) {
        // A column the grid does not have falls back to the first: column 9 in a grid of 6 becomes
        // 1.
        const int column = p.column <= grid_->columnCount() ? p.column : 1;
        grid_->setGridCell(p.row, column);
        // In view, so that what F2 edits is what the user sees.
        grid_->scrollToItem(grid_->item(p.row - 1, column - 1),
                            QAbstractItemView::PositionAtCenter);
        // F2 reads the grid's cursor, but the row operations read editor_, so both are set.
        editor_.currentRow = p.row;
        editor_.currentColumn = column;
        grid_->setFocus();
    }
}

bool RouteEditor::hasUnsavedChanges() const {
    // The three header boxes are compared on their own because their text is not in routeData
    // until a save. released_ overrides every comparison.
    return !released_ && (state_.routeData != saved_ || text1_->text() != saved_.LINED ||
                          text2_->text() != saved_.LTDD ||
                          recordText(text5_->toPlainText()) != saved_.routeInfoText);
}

// True lets the caller go on, false keeps the editor open: the user cancelled, or the save failed.
// Answering No writes nothing and leaves the edits in routeData, no longer counted as unsaved.
bool RouteEditor::settleUnsavedChanges() {
    if (!hasUnsavedChanges()) {
        released_ = true;
        return true;
    }
    const Answer answer =
        state_.dialogs.message(programTitle(),
                               QStringLiteral("変更を保存しますか\r\r%1\r\r"
                                              "「はい」で保存し、「いいえ」で変更を破棄します。"
                                              "「キャンセル」で編集に戻ります。")
                                   .arg(state_.routeData.routeFilePath),
                               Buttons::YesNoCancel, Answer::Yes);
    if (answer == Answer::Cancel) {
        return false;
    }
    if (answer == Answer::Yes) {
        const RouteData& d = state_.routeData;
        const QString failure = saveTo(d.routeFilePath, d.routeFileDir, d.routeFileBase);
        if (!failure.isEmpty()) {
            state_.dialogs.message(programTitle(), failure);
            return false;
        }
    }
    // Has to follow the save, since saveTo calls changed, which clears this flag.
    released_ = true;
    return true;
}

void RouteEditor::closeEvent(QCloseEvent* event) {
    // returning_ is set once confirmAndReturn has saved, so the question is not asked a second
    // time.
    if (!returning_ && !settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // A pick still waiting has no editor to come back to.
    if (state_.chartMode.startsWith(QLatin1String("GET>"))) {
        // Cleared so that a click arriving later finds no mode in pointPicked and changes nothing;
        // the empty note ends the wait.
        state_.chartMode.clear();
        windows_.finishPointPick(QString());
    }
    // The signal is sent for any close but the return to the monitor, even when the user answered
    // Yes and the route was saved.
    if (!returning_) {
        Q_EMIT closedWithoutSaving();
    }
}

// Returns an empty string on success and the message to show otherwise; callers test for empty.
// The header boxes' text goes along with the route.
QString RouteEditor::saveTo(const QString& path, const QString& dir, const QString& base) {
    const SaveResult r =
        SaveFromEditor(state_.routeData, text1_->text(), text2_->text(),
                       recordText(text5_->toPlainText()), QDate::currentDate(), path, dir, base);
    // On failure saved_ keeps the earlier state, so the edits still count as unsaved.
    if (!r.saved) {
        return r.message;
    }
    changed();
    // The new state to compare with in hasUnsavedChanges. The undo history is kept, so changes
    // made before a save can still be undone.
    saved_ = state_.routeData;
    return {};
}

void RouteEditor::saveInPlace() {
    const RouteData& d = state_.routeData;
    if (d.routeFilePath.isEmpty()) {
        saveAs();  // a new route has no file yet
        return;
    }
    const QString failure = saveTo(d.routeFilePath, d.routeFileDir, d.routeFileBase);
    if (!failure.isEmpty()) {
        state_.dialogs.message(programTitle(), failure);
        return;
    }
    statusBar()->showMessage(QStringLiteral("保存しました"), 10000);
}

void RouteEditor::saveAs() {
    // The callback runs from another window, possibly after this editor is gone. The QPointer is
    // null by then, and the callback returns a message instead of touching the editor.
    const QPointer<RouteEditor> self(this);
    windows_.showSaveRoute({state_.routeData.routeFileDir, text1_->text(), text2_->text(),
                            [self](const QString& path, const QString& dir, const QString& base) {
                                if (!self) {
                                    return QStringLiteral(
                                        "航路の設定ウィンドウが閉じられたため、保存できません。");
                                }
                                const QString failure = self->saveTo(path, dir, base);
                                if (failure.isEmpty()) {
                                    // Later saves in place go to the new file.
                                    RouteData& d = self->state_.routeData;
                                    // Reached after a successful save alone; a failed one leaves
                                    // the route tied to its earlier file.
                                    d.routeFilePath = path;
                                    d.routeFileDir = dir;
                                    d.routeFileBase = base;
                                    // saveTo took its copy before the path fields were set, so it
                                    // is taken again to include them.
                                    self->saved_ = d;
                                    self->setWindowTitle(QStringLiteral("航路の設定－") + path);
                                }
                                return failure;
                            }});
}

// Returned is reported only after the file was written. A new route ends as Cancelled even if it
// gets a name in saveAs, so the user has to ask for the return again.
RouteEditor::ReturnOutcome RouteEditor::confirmAndReturn() {
    if (state_.routeData.routeFilePath.isEmpty()) {
        saveAs();  // a new route is saved under a name first
        return ReturnOutcome::Cancelled;
    }
    const QString question = QStringLiteral("このパス（") + state_.routeData.routeFilePath +
                             QStringLiteral(
                                 "）で上書き保存します。\r"
                                 "元のデータはすべて失われますがよろしいですか？");
    if (state_.dialogs.message(QStringLiteral("上書きの確認"), question, Buttons::OkCancel,
                               Answer::Cancel) != Answer::Ok) {
        // Enter takes the question's default, Cancel: the user is told nothing was written.
        statusBar()->showMessage(QStringLiteral("キャンセルしたため、保存していません"), 10000);
        return ReturnOutcome::Cancelled;
    }
    const RouteData& d = state_.routeData;
    const QString failure = saveTo(d.routeFilePath, d.routeFileDir, d.routeFileBase);
    if (!failure.isEmpty()) {
        // Nothing written: the user stays here with every edit.
        state_.dialogs.message(programTitle(), failure);
        return ReturnOutcome::Failed;
    }
    // Set before the monitor is called back, because closeEvent reads it to skip both the question
    // and the signal.
    returning_ = true;
    windows_.returnToMonitor();
    return ReturnOutcome::Returned;
}

void RouteEditor::startPointPick() {
    const OpenCell& cell = openCells_[size_t(PopupEditor::Text)];
    // A copy, so that pickModeFor judges the cell the text box was opened on while the real cursor
    // stays where it is.
    EditorState at = editor_;
    at.currentTable = cell.table;
    at.currentColumn = cell.column;
    const auto mode = pickModeFor(at);
    // Either the column takes no position from the chart, or the table has changed since the box
    // was opened.
    if (!mode || cell.table != editor_.currentTable) {
        return;
    }
    // pointPicked writes to this row when the click comes, so it must be the row of the open box.
    editor_.currentRow = cell.row;
    state_.chartMode = *mode;
    windows_.startPointPick(pickRecordName(*mode, state_.routeData, cell.row));
    windows_.showMonitor();
}

void RouteEditor::placeRowsFromDegrees() {
    const TableKind kind = tableKind(editor_.currentTable);
    if (kind != TableKind::Ports && kind != TableKind::Locations &&
        kind != TableKind::Sightseeing) {
        state_.dialogs.message(programTitle(),
                               QStringLiteral("緯度・経度から位置を計算できるのは、港・地点・"
                                              "景勝地の表です。"));
        return;
    }
    hidePopups();
    // Rows chosen by a selection over more than one row; else every row
    // that has no position yet, or when all have one, the row of the cursor.
    QVector<int> rows;
    // Selection ranges count rows from 0 and records from 1: a range from 2 to 4 gives records 3,
    // 4 and 5.
    for (const QTableWidgetSelectionRange& range : grid_->selectedRanges()) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            rows.append(r + 1);
        }
    }
    // A single selected row is no more than the cursor, so it is treated as no selection.
    if (rows.size() <= 1) {
        rows.clear();
    }
    const RouteData before = state_.routeData;
    PlacedRows result = placeFromDegrees(state_.routeData, kind, rows);
    // The run over the whole table found no row without a position. The cursor's row is then named
    // outright, which works its position out again.
    if (rows.isEmpty() && result.placed.isEmpty() && result.notPlaced.isEmpty() &&
        grid_->gridRow() >= 1) {
        result = placeFromDegrees(state_.routeData, kind, {grid_->gridRow()});
    }
    if (!result.placed.isEmpty()) {
        changed();
        recorded(before, QStringLiteral("緯度・経度から位置"));
        showRecordRows();
    }
    // Nothing was tried at all, which differs from rows that were tried and failed; those are
    // listed below.
    if (result.placed.isEmpty() && result.notPlaced.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("位置を計算する行がありません。"), 10000);
        return;
    }
    // Long enough to read the fit's account while looking over the rows.
    statusBar()->showMessage(placementReport(result), 30000);
    // Some rows may have been placed and others not. The failures get a message box of their own,
    // with the reason for a poor fit added when there is one.
    if (!result.notPlaced.isEmpty()) {
        QString text = QStringLiteral("次の行は位置を計算できませんでした。\r") +
                       result.notPlaced.join(QLatin1Char('\r'));
        if (!result.fitProblem.isEmpty()) {
            text += QStringLiteral("\r\r") + result.fitProblem;
        }
        state_.dialogs.message(programTitle(), text);
    }
}

void RouteEditor::showTimetablePattern() {
    hidePopups();
    const RouteData& d = state_.routeData;
    int ship = 1;
    if (tableKind(editor_.currentTable) == TableKind::Ships) {
        // In the ships table the row is the ship's number. With 5 ships, row 0 gives 1 and row 9
        // gives 5; the inner max keeps the bounds valid when there are no ships.
        ship = std::clamp(editor_.currentRow, 1, std::max(d.MAX_SHIP, 1));
    } else if (tableKind(editor_.currentTable) == TableKind::Timetable) {
        ship = editor_.scheduleShip;
    }
    const QPointer<RouteEditor> self(this);
    // The window gets a function that reads the route at the time of asking, not a copy. The
    // second function writes the result and returns an empty string, or the text saying why it
    // could not.
    windows_.showTimetablePattern(
        {ship, [&state = state_]() -> const RouteData& { return state.routeData; },
         [self](const RouteData& after) {
             return self ? self->takePattern(after)
                         : QStringLiteral("航路の設定ウィンドウが閉じられたため、書き込めません。");
         }});
}

// True only when the route was saved and opened again. On false the caller must not write the
// pattern.
bool RouteEditor::offerSaveAndReopen() {
    if (state_.dialogs.message(
            programTitle(),
            timetablesLockedText() + QStringLiteral("\r\r今すぐ上書き保存して、開き直しますか？"),
            Buttons::YesNo, Answer::Yes) != Answer::Yes) {
        return false;
    }
    const RouteData& d = state_.routeData;
    if (d.routeFilePath.isEmpty()) {
        saveAs();  // a new route is named first; it reopens when opened again
        return false;
    }
    if (const QString failure = saveTo(d.routeFilePath, d.routeFileDir, d.routeFileBase);
        !failure.isEmpty()) {
        state_.dialogs.message(programTitle(), failure);
        return false;
    }
    if (!openRouteForEditing(state_, state_.routeData.routeFilePath)) {
        return false;
    }
    // As a fresh open: the table selector lists the ships' timetables anew.
    history_.clear();
    // load fills both selectors again, so their old entries are removed first. The undo steps were
    // dropped as well, since they belong to the route as it was before reopening.
    combo1_->clear();
    combo3_->clear();
    load();
    action("menu_undo")->setEnabled(false);
    action("menu_redo")->setEnabled(false);
    statusBar()->showMessage(QStringLiteral("保存して開き直しました"), 10000);
    return true;
}

QString RouteEditor::takePattern(const RouteData& after) {
    // Asked before anything is written, so a refusal leaves the route without the pattern.
    if (editor_.schedulesOpenable != QLatin1String("YES") && !offerSaveAndReopen()) {
        return QStringLiteral("運航パターンは書き込んでいません。");
    }
    // Copied after the possible reopening, which may have replaced the route and emptied the
    // history; the undo step starts from the route as it is now.
    const RouteData before = state_.routeData;
    state_.routeData = after;
    recorded(before, QStringLiteral("運航パターン"));
    // Marks the route as changed, so changed is not called here, and moves to the table the
    // pattern altered.
    showRestored(before);
    statusBar()->showMessage(QStringLiteral("運航パターンを書き込みました"), 10000);
    return {};
}

void RouteEditor::pointPicked(const QPoint& twips, const QSize& chart) {
    const QString mode = state_.chartMode;
    // One click uses up the mode: a second one finds it empty and returns below.
    state_.chartMode.clear();
    if (!mode.startsWith(QLatin1String("GET>"))) {
        return;
    }
    const RouteData before = state_.routeData;
    // The row is the one startPointPick stored. The preference holds the message text itself, so
    // it is compared with that text and not with a flag.
    const PointPick pick =
        applyPointPick(mode, state_.routeData, editor_.currentRow, twips, chart,
                       state_.preferences.autoEdit == state_.messages[msg::kAutoEditOn]);
    // Called even if nothing changed, so that the waiting pick ends and its note is passed on.
    windows_.finishPointPick(pick.note);
    if (!pick.changed) {
        return;
    }
    changed();
    recorded(before, QStringLiteral("位置の指定"));
    // The table shown may have changed during the pick. The route is changed either way, but only
    // cells in view are written again.
    if (pick.table == editor_.currentTable) {
        for (int column : pick.columns) {
            grid_->setCellText(pick.row, column,
                               cellText(editor_, state_.routeData, pick.row, column));
        }
    }
    // The box still holds the text from before the pick, so it is hidden without a commit, and the
    // editor is brought to the front again.
    text3_->hide();
    show();
    raise();
    activateWindow();
}

}  // namespace navello
