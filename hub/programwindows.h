// The program's window hub: creates, brings forward and closes the secondary windows.
#pragma once

#include "monitor/openroutewindow.h"
#include "state/windowhub.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace navello {

class AppState;
class MainWindow;

class ProgramWindows : public WindowHub {
    Q_OBJECT
public:
    explicit ProgramWindows(AppState& state, QObject* parent = nullptr);
    ~ProgramWindows() override;

    // The information window takes the ships' current tracks from the main window.
    void followTracks(const MainWindow& mainWindow);

    void showOpenRoute(const QString& startDir) override;
    void showEditRoute(const QString& startDir) override;
    void showNewRoute(const QString& startDir) override;
    // The route editor on the route in RouteData, replacing an open one.
    void showRouteEditor();
    void showSaveRoute(const SaveRouteRequest& request) override;
    void showTimetablePattern(const TimetablePatternRequest& request) override;
    void showChartChooser() override;
    void showPreferences() override;
    void showClickReference() override;
    void showPlayback() override;
    void showShipSearch() override;
    void showOperations() override;
    void showDisplayDetails() override;
    void returnToMonitor() override;
    void showInformation(const InformationRequest& request) override;
    void showPicture(int ship) override;
    void openViewer(const QString& document, const QString& mode) override;
    void showViewerChooser() override;
    void closeForReturn() override;
    bool settleUnsavedEdits() override;
    QObject* openWindow(const QString& objectName) const override;

    QWidget* window(const QString& objectName) const;

private:
    // The role with the route editor's unsaved changes settled before its opener reads.
    RouteFileWindowRole settledFirst(RouteFileWindowRole role);
    // Brings the window of that name to the front; false when it is not open.
    bool bringForward(const QString& objectName);
    // Closes the window of that name if it is open.
    void close(const QString& objectName);
    // Registers a new window under its object name and shows it.
    void adopt(QWidget* window);

    AppState& state_;
    const MainWindow* mainWindow_ = nullptr;
    QHash<QString, QPointer<QWidget>> open_;
};

}  // namespace navello
