// The main window form1: the title and monitor screens, the menu bar and the one-second timer.
#pragma once

#include "monitor/core/shiptrack.h"
#include "ops/core/journal.h"
#include "state/appstate.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;
class QAction;

namespace navello {

class AppState;
class WindowHub;
class ChartScene;
class ChartView;
class InfoBoard;
class TrackPass;
class OperationsApplier;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& state, WindowHub& windows, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load event: reads the preferences and information texts and builds
    // the screen that monitorState asks for. Returns false when the program
    // must end (the title picture could not be loaded).
    bool load();

    // One timer tick: the clock, the reset request, and on the monitor
    // screen the position pass with the markers and the board.
    void tick();

    QTimer& timer() { return timer_; }
    QAction* action(const char* objectName) const;

    QLabel* titlePicture() const { return picture1_; }  // Picture1 on the title screen
    ChartView* chartView() const { return chart_; }     // Picture1 on the monitor screen
    ChartScene* chartScene() const { return scene_; }
    QLabel* welcomeLabel() const { return welcome_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* statusLine() const { return status_; }
    QLabel* clockLabel() const { return clock_; }
    InfoBoard* board() const { return board_; }
    const QVector<ShipTrack>& tracks() const { return tracks_; }
    // The route's operations journal applied to the ships; none on the title screen.
    const OperationsApplier* operations() const { return applier_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The program has to end: 0 after "終了", 1 when the title picture failed.
    void programEndRequested(int exitCode);
    // A click set the information request; the information window answers it.
    void informationRequested(const InformationRequest& request);

private:
    // Loads again; the program ends when the title picture fails.
    void reload();
    // Takes saved preferences into the running monitor without building it
    // again; false when no monitor runs (the title screen is built again).
    bool applyPreferences();
    void showBoardPicture();
    void buildMenus();
    void buildClientArea();
    bool buildTitleScreen();
    // The monitor screen; false when the user chose to go back to the title.
    bool buildMonitorScreen();
    void sizeAndPlace(const QSize& pictureTwips);
    void placeClientArea();
    void placeBoardAndClockLabels();
    void showBoardTracks();
    // Reads the route's journal again when its mark changed since the last look.
    void followJournal();
    void requestInformation(const std::optional<InformationRequest>& request);

    void chartClicked(const QPoint& twips);
    void chartLabelClicked(int kind, int index);
    void boardRowClicked(int row);
    void boardTitleClicked();

    void backToTitle();
    void openRoute();
    void editRoute();
    void newRoute();
    void comeForward();
    // Whether the screen shows RouteData as it is: the route editor may have
    // changed it, or read another file, since the screen was built.
    bool showsCurrentRoute() const { return shownRevision_ == state_.routeRevision(); }
    void exitProgram();

    AppState& state_;
    WindowHub& windows_;
    QTimer timer_;
    std::unique_ptr<TrackPass> pass_;             // compiled on every load of a route
    std::unique_ptr<OperationsApplier> applier_;  // with it, for the route's journal
    QString journalPath_;
    JournalMark journalMark_;
    bool journalNoted_ = false;  // the status line tells of the journal
    Instant monitorTime_ = 0;
    QVector<ShipTrack> tracks_;

    QPointer<QWidget> client_;
    QLabel* picture1_ = nullptr;
    ChartView* chart_ = nullptr;
    ChartScene* scene_ = nullptr;
    QLabel* welcome_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* clock_ = nullptr;
    InfoBoard* board_ = nullptr;
    int shownRevision_ = 0;
    QString statusText_;    // the status line when nothing else is said
    QSize shownPicture_;    // pixels: the picture area of the screen shown last
    QSize visiblePicture_;  // pixels: as much of it as the window shows
};

}  // namespace navello
