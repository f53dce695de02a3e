// The main window form1: the title screen, the menu bar and the one-second timer.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QLabel;
class QAction;

namespace navello {

class AppState;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);

    // The load event: reads the preferences and information texts and builds
    // the screen that monitorState asks for. Returns false when the program
    // must end (the title picture could not be loaded).
    bool load();

    QTimer& timer() { return timer_; }
    QAction* action(const char* objectName) const;

    // The client area's children, for tests and later screens.
    QLabel* picture() const { return picture1_; }
    QLabel* welcomeLabel() const { return welcome_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* statusLine() const { return status_; }
    QLabel* clockLabel() const { return clock_; }
    QLabel* board() const { return board_; }
    QLabel* boardTitle() const { return title_; }
    QLabel* boardSubTitle() const { return subTitle_; }
    QWidget* openRouteWindow() const { return openRouteWindow_; }

Q_SIGNALS:
    // The program has to end: 0 after "終了", 1 when the title picture failed.
    void programEndRequested(int exitCode);

private:
    void buildMenus();
    void buildClientArea();
    bool buildTitleScreen();
    // The monitor screen; false when the user chose to go back to the title.
    bool buildMonitorScreen();
    void layOutBoardTexts();
    void openRoute();
    void showRouteFileInfo();
    void sizeAndPlace(const QSize& pictureTwips);
    void placeBoardAndClockLabels();
    void tick();

    void backToTitle();
    void printWindow();
    void exitProgram();
    void showVersionBox();

    AppState& state_;
    QTimer timer_;

    QPointer<QWidget> client_;
    QLabel* picture1_ = nullptr;
    QLabel* welcome_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* board_ = nullptr;  // infoboad
    QList<QLabel*> boardTexts_;
    QLabel* title_ = nullptr;     // Title
    QLabel* subTitle_ = nullptr;  // SubTitle
    QPointer<QWidget> openRouteWindow_;
};

}  // namespace navello
