// Form15, the route editor window: the header boxes, the table selector, the grid and its pop-up
// editors.
#pragma once

#include "editor/core/celledit.h"
#include "editor/core/edithistory.h"
#include "editor/core/editorstate.h"
#include "editor/core/problems.h"
#include "monitor/core/timetablewarnings.h"
#include "routedata/routecheck.h"

#include <QMainWindow>

#include <array>
#include <optional>

class QComboBox;
class QDockWidget;
class QListWidget;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace navello {

class AppState;
class ClickLabel;
class EditorGrid;
class FileList;
class WindowHub;

class RouteEditor : public QMainWindow {
    Q_OBJECT
public:
    // The route is in RouteData already, read as the editor reads it.
    RouteEditor(AppState& state, WindowHub& windows, QWidget* parent = nullptr);
    ~RouteEditor() override;

    const EditorState& editorState() const { return editor_; }
    QAction* action(const char* objectName) const;

    EditorGrid* grid() const { return grid_; }
    QComboBox* tableSelector() const { return combo1_; }
    QComboBox* boardCorner() const { return combo3_; }
    QComboBox* combo2() const { return combo2_; }
    QLineEdit* text3() const { return text3_; }
    QPlainTextEdit* text4() const { return text4_; }
    QLineEdit* routeNameBox() const { return text1_; }
    QLineEdit* operatorBox() const { return text2_; }
    QPlainTextEdit* routeInfoBox() const { return text5_; }
    QLabel* shipsLabel() const;
    QLabel* mapPathLabel() const;
    QGroupBox* frame() const { return frame1_; }
    QPushButton* button(int n) const;  // Command1 .. Command4
    QWidget* popup(PopupEditor editor) const;
    QListWidget* problemsList() const { return problems_; }
    QDockWidget* problemsDock() const { return problemsDock_; }

    // Whether the route or a header box differs from what was last opened or saved.
    bool hasUnsavedChanges() const;
    // With unsaved changes, asks whether to save them: Yes saves in place, No
    // lets them go, Cancel stays. True when the editor may give up its route.
    bool settleUnsavedChanges();

Q_SIGNALS:
    // CANCEL or the close box: the editor closed without saving.
    void closedWithoutSaving();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildCommands(QWidget* client);
    void buildPopups(QWidget* client);
    void connectControls();
    void buildProblemsDock();
    void buildMenus();
    void layoutControls();
    void load();

    void tableChosen(int index);
    void buildTableGrid();
    void showRecordRows();
    void gridClicked(int row, int column);
    void gridKeyDown(int key);
    void gridMousePressed(const QPoint& at);
    void beginCellEdit();
    void commit(PopupEditor editor, const QString& text);
    // Goes step entries on through the pick list, as far as its ends; commits nothing.
    void movePickList(int step);
    void closePopup(PopupEditor editor);
    void hidePopups();
    // The watched controls' own keys: true when one was taken.
    bool menuShortcutInHeaderBox(QObject* watched, QEvent* event);
    bool popupKey(QObject* watched, const QKeyEvent& key);
    bool pickListKey(const QKeyEvent& key);
    void rowOperation(int which);
    void changed();
    // An accepted change from before to RouteData now: one undo step.
    void recorded(const RouteData& before, const QString& label);
    void undo();
    void redo();
    // Every view of the records shown again, after an undo or redo.
    void showRestored(const RouteData& before);
    void refreshProblems();
    void problemChosen(int index);
    // Saves to the file; the reason it could not, empty when it did.
    QString saveTo(const QString& path, const QString& dir, const QString& base);
    void saveInPlace();
    void saveAs();
    // OK and "設定の終了": asks, saves in place and goes back to the monitor.
    enum class ReturnOutcome { Cancelled, Failed, Returned };
    ReturnOutcome confirmAndReturn();
    void startPointPick();
    // X and Y of the chosen rows (or of every row without them) from their degrees.
    void placeRowsFromDegrees();
    // The timetable pattern window for the ship shown or chosen, and the
    // service it writes, taken as one step.
    void showTimetablePattern();
    QString takePattern(const RouteData& after);
    // The timetables, locked once the ship count changed, unlocked by saving
    // and opening the route again at once when the user agrees; true when done.
    bool offerSaveAndReopen();
    void pointPicked(const QPoint& twips, const QSize& chart);
    void hint(int message);

    AppState& state_;
    WindowHub& windows_;
    EditorState editor_;
    // The cell each pop-up was opened for: its commit goes there and nowhere else.
    struct OpenCell {
        int table = -1, row = 0, column = 0;
    };
    std::array<OpenCell, 4> openCells_{};
    bool pickListMoved_ = false;  // the arrows went to an entry of the open pick list
    int text5Height_ = 495;       // twips
    bool returning_ = false;      // closed by the return to the monitor after a save
    RouteData saved_;             // the route as last opened or saved
    bool released_ = false;       // the user let the changes go (or saved them) and may leave
    EditHistory history_;
    RouteCheck check_;  // the problems list's last check, looked at again where the route changed
    TimetableWarningCheck warningCheck_;  // and its timetable warnings
    // The records when a window that changes them directly opened (the chart
    // bitmap chooser, the display details): its change becomes one step.
    std::optional<RouteData> pendingMapPath_, pendingDetails_;
    QDockWidget* problemsDock_ = nullptr;
    QListWidget* problems_ = nullptr;
    QVector<Problem> problemRecords_;

    QGroupBox* frame1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPlainTextEdit* text5_ = nullptr;
    ClickLabel* mapPath_ = nullptr;
    ClickLabel* ships_ = nullptr;
    ClickLabel* label1_ = nullptr;
    ClickLabel* label2_ = nullptr;
    ClickLabel* label3_ = nullptr;
    ClickLabel* label4_ = nullptr;
    ClickLabel* label5_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo3_ = nullptr;
    EditorGrid* grid_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QPlainTextEdit* text4_ = nullptr;
    FileList* photoSelect_ = nullptr;
    std::array<QPushButton*, 4> commands_{};
};

}  // namespace navello
