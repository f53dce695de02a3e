// A window hub for window tests: it opens nothing and records what it was asked for.
#pragma once

#include "state/windowhub.h"

#include <QStringList>

namespace navello::testing {

// Takes the place of the window hub for a window under test: a request appends one line to a list,
// in call order, and no window opens. Requests that carry a whole record put only a short form in
// the list and keep the record itself in a member, which the next request of that kind overwrites.
// The calls that return something give fixed answers, so a test runs without a user or a second
// window.
class RecordingHub : public WindowHub {
public:
    // One line per request: "showInformation", "showPicture 4", "openViewer DOC HLPOPEN", ...
    QStringList requests;
    // These three hold default values until the first request of their kind, so a test should look
    // in requests first to tell an empty record from one that never came.
    SaveRouteRequest lastSave;
    TimetablePatternRequest lastPattern;
    InformationRequest lastInformation;

    void showOpenRoute(const QString& startDir) override {
        requests.append(QStringLiteral("showOpenRoute ") + startDir);
    }
    void showEditRoute(const QString& startDir) override {
        requests.append(QStringLiteral("showEditRoute ") + startDir);
        // The signal goes out after the line is recorded, so a directly connected slot already
        // finds the request in the list.
        Q_EMIT editRouteShown();
    }
    void showNewRoute(const QString& startDir) override {
        requests.append(QStringLiteral("showNewRoute ") + startDir);
    }
    void showInformation(const InformationRequest& request) override {
        requests.append(QStringLiteral("showInformation"));
        // The line carries no details, so what was asked for can be checked only here.
        lastInformation = request;
    }
    void showPicture(int ship) override {
        requests.append(QStringLiteral("showPicture %1").arg(ship));
    }
    void openViewer(const QString& document, const QString& mode) override {
        requests.append(QStringLiteral("openViewer %1 %2").arg(document, mode));
    }
    void showViewerChooser() override { requests.append(QStringLiteral("showViewerChooser")); }
    void showSaveRoute(const SaveRouteRequest& request) override {
        requests.append(QStringLiteral("showSaveRoute ") + request.startDir);
        lastSave = request;
    }
    void showTimetablePattern(const TimetablePatternRequest& request) override {
        requests.append(QStringLiteral("showTimetablePattern %1").arg(request.ship));
        lastPattern = request;
    }
    void showChartChooser() override { requests.append(QStringLiteral("showChartChooser")); }
    void showPreferences() override { requests.append(QStringLiteral("showPreferences")); }
    void showClickReference() override { requests.append(QStringLiteral("showClickReference")); }
    void showShipSearch() override { requests.append(QStringLiteral("showShipSearch")); }
    void showPlayback() override { requests.append(QStringLiteral("showPlayback")); }
    void showOperations() override { requests.append(QStringLiteral("showOperations")); }
    void showDisplayDetails() override { requests.append(QStringLiteral("showDisplayDetails")); }
    void returnToMonitor() override { requests.append(QStringLiteral("returnToMonitor")); }
    void closeForReturn() override { requests.append(QStringLiteral("closeForReturn")); }
    bool settleUnsavedEdits() override {
        requests.append(QStringLiteral("settleUnsavedEdits"));
        // The answer does not depend on any state; a test of the false branch has to override
        // this.
        return true;
    }
    // Asking leaves no line in requests, and the answer is that no window is open, whatever was
    // shown before.
    QObject* openWindow(const QString&) const override { return nullptr; }
};

}  // namespace navello::testing
