// The window hub every window asks to open, bring forward or close another window.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

namespace navello {

// main() owns the one hub beside the shared state. A window never includes
// another window's header to open it: it asks the hub, and what the opened
// window reports back reaches the asker as a signal of the hub.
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
    // The information window for the current information request: closed if
    // open and shown anew.
    virtual void showInformation() = 0;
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
    // The open window of that object name ("Form2", "InfoForm", ...), or nullptr.
    virtual QObject* openWindow(const QString& objectName) const = 0;

    // The main window passes every chart double click on; point picking takes it.
    void reportChartDoubleClick(const QPoint& twips) { Q_EMIT chartDoubleClicked(twips); }

Q_SIGNALS:
    // The open route file window read a route: the main window reloads on it.
    void routeOpened();
    // The open or the edit route file window was closed without reading a route.
    void routeOpenCancelled();
    // The edit route file window is about to show: the monitor pauses.
    void editRouteShown();
    // The route editor closed without saving.
    void editorClosed();
    // A double click on the chart, in twips.
    void chartDoubleClicked(const QPoint& twips);
};

}  // namespace navello
