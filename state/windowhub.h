// The window hub every window asks to open, bring forward or close another window.
#pragma once

#include "state/appstate.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace navello {

// main() owns the one hub beside the shared state. A window never includes
// another window's header to open it: it asks the hub, and what the opened
// window reports back reaches the asker as a signal of the hub.
// What the save route file window needs from the editor: where to start,
// the names it previews, and the save itself, which writes the route to the
// path (side files to dir + base) and returns why it could not, empty on
// success.
struct SaveRouteRequest {
    QString startDir;
    QString routeName;
    QString operatorName;
    std::function<QString(const QString& path, const QString& dir, const QString& base)> save;
};

// What the timetable pattern window needs from the editor: the ship to start
// with, the route as it stands whenever asked, and the change itself, which
// takes the route with the service written in as one step and returns why it
// could not, empty on success.
struct TimetablePatternRequest {
    int ship = 1;
    std::function<const RouteData&()> route;
    std::function<QString(const RouteData& after)> apply;
};

class WindowHub : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The open route file window, starting in the directory; brought to the
    // front when it is open already.
    virtual void showOpenRoute(const QString& startDir) = 0;
    // The edit route file window, starting in the directory; its OK closes
    // any open route editor and opens a new one on the file read.
    virtual void showEditRoute(const QString& startDir) = 0;
    // A new route from the template in the route editor (after the unsaved
    // changes of an open one are settled), with the save route file window
    // asking for its name, starting in the directory.
    virtual void showNewRoute(const QString& startDir) = 0;
    // The information window for the request: closed if open and shown anew.
    virtual void showInformation(const InformationRequest& request) = 0;
    // The picture window of a ship; a picture path that names no file is
    // reported instead.
    virtual void showPicture(int ship) = 0;
    // Starts the viewer on the document; when the user asks for it, the viewer
    // chooser follows in the given mode.
    virtual void openViewer(const QString& document, const QString& mode) = 0;
    virtual void showViewerChooser() = 0;
    // Closes, in the program's order, the windows that a return to the main
    // window with a new route closes.
    virtual void closeForReturn() = 0;
    // Before anything replaces the route in memory: an open route editor with
    // unsaved changes asks whether to save them. False when the user chose to
    // stay (or the save failed): the route must not be replaced.
    virtual bool settleUnsavedEdits() = 0;
    // The open window of that object name ("Form2", "InfoForm", ...), or nullptr.
    virtual QObject* openWindow(const QString& objectName) const = 0;

    // The save route file window for the route editor.
    virtual void showSaveRoute(const SaveRouteRequest& request) = 0;
    // The timetable pattern window for the route editor.
    virtual void showTimetablePattern(const TimetablePatternRequest& request) = 0;
    // The chart bitmap chooser and the display details window of the route editor.
    virtual void showChartChooser() = 0;
    // The settings window and the click reference window.
    virtual void showPreferences() = 0;
    virtual void showClickReference() = 0;
    // The playback window of the monitor's clock.
    virtual void showPlayback() = 0;
    // The ship search of the monitor; a chosen ship comes back as shipChosen.
    virtual void showShipSearch() = 0;
    // The operations window of the monitor's day; brought to the front when it is open.
    virtual void showOperations() = 0;
    virtual void showDisplayDetails() = 0;
    // After a save from the editor: closes the route windows in the program's
    // order and shows the main window anew on the route in RouteData.
    virtual void returnToMonitor() = 0;

    // Brings the main window, or the route editor, to the front.
    void showMonitor() { Q_EMIT monitorForwardRequested(); }
    void showEditor() { Q_EMIT editorForwardRequested(); }
    // The display details window closed: the editor takes what it chose as one step.
    void reportDisplayDetailsClosed() {
        Q_EMIT displayDetailsClosed();
        showEditor();
    }

    // The main window passes every chart double click on, with the size of its
    // chart (twips); point picking takes it.
    void reportChartDoubleClick(const QPoint& twips, const QSize& chart) {
        Q_EMIT chartDoubleClicked(twips, chart);
    }
    // Point picking waits for a double click on the chart for the record
    // named; finished, with a note for the status line (empty when none).
    void startPointPick(const QString& record) { Q_EMIT pointPickStarted(record); }
    void finishPointPick(const QString& note) { Q_EMIT pointPickFinished(note); }
    // The chart bitmap chooser stored a new MAPPATH.
    void reportMapPathChosen() { Q_EMIT mapPathChosen(); }

Q_SIGNALS:
    // The open route file window read a route: the main window reloads on it.
    void routeOpened();
    // The open or the edit route file window was closed without reading a route.
    void routeOpenCancelled();
    // The edit route file window is about to show: the monitor pauses.
    void editRouteShown();
    // The route editor closed without saving.
    void editorClosed();
    // A double click on the chart, in twips, and the chart's size.
    void chartDoubleClicked(const QPoint& twips, const QSize& chart);
    void pointPickStarted(const QString& record);
    void pointPickFinished(const QString& note);
    void mapPathChosen();
    void shipChosen(int ship);
    // A settings window wrote the preferences file: the screens follow it.
    void preferencesSaved();
    void monitorForwardRequested();
    void editorForwardRequested();
    void displayDetailsClosed();
};

}  // namespace navello
