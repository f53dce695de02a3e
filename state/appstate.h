// The process-wide state every window receives: route data, preferences, messages, modes.
#pragma once

#include "routedata/routedata.h"
#include "settings/core/preferences.h"
#include "state/messagetable.h"
#include "state/playbackclock.h"

#include <QString>

namespace navello {

class Dialogs;

// What the information window is asked to show, and for which record.
struct InformationRequest {
    QString request;  // "Welcome", "Topix", "ShipInfo", "PortLabel", ...
    int index = 0;    // the port, location, sightseeing point or ship
};

// Paths fixed at start from the program directory.
struct ProgramPaths {
    QString programDir;  // ends in a separator
    QString preferencesFile;
    QString helpPage;
    QString releaseNotes;
    // A desktop install's NAVELLO.INI, copied to preferencesFile on first start.
    QString preferencesSeed;

    // userConfigDir: the user's configuration directory, the system's by default.
    static ProgramPaths forDirectory(const QString& programDir,
                                     const QString& userConfigDir = QString());
};

// Copies a desktop install's preferences to the user's configuration
// directory when the user has none yet.
void seedPreferences(const ProgramPaths& paths);

// The six information texts, each the whole content of its file.
struct InformationTexts {
    QString welcome;   // welcome.txt
    QString readme;    // Readme.txt
    QString copyWr;    // Copywr.txt
    QString basic;     // Basic.txt
    QString surround;  // Surround.txt
    QString topix;     // Topix.txt

    // Reads the six files from the program directory; a missing one is
    // created empty (where the directory allows) and reads as empty.
    static InformationTexts load(const QString& programDir);
};

// One object per run, owned by main() and handed to every window.
class AppState {
public:
    AppState(const QString& programDir, Dialogs& dialogs);

    const ProgramPaths paths;
    const MessageTable messages;
    Dialogs& dialogs;

    RouteData routeData;
    // Counts every change of routeData after a read for monitoring: the route
    // editor's edits, the files it opens, the chart bitmap choice and the
    // display details. The main window builds its screen (and the compiled
    // position pass, which points into routeData) again when the count is not
    // the one its screen was built at. routeChanged() is the one way to move it.
    int routeRevision() const { return routeRevision_; }
    void routeChanged() { ++routeRevision_; }
    Preferences preferences;
    InformationTexts informationTexts;

    QString monitorState;  // "active" with a route loaded, "sleep" on the title screen
    QString computing;     // "ON" once the monitor screen is built
    QString resetRequest;  // "CONTINUE", or "RESET" to return to the title screen
    QString chartState;    // "有効" or "無効": whether the chart bitmap loaded
    QString chartMode;     // picking on the chart: "GET>portm", "GET>locm", "GET>sight", "mappath"
    QString ViewerMode;    // "SET", "HLPOPEN" or "DOCOPEN"
    InformationRequest informationRequest;

    // Program clock shift in whole seconds, from a command-line start instant;
    // the preferences' time change is applied on top of it.
    qint64 clockOffset = 0;
    // When active, the monitor's clock runs from its own instant at its own speed.
    PlaybackClock playback;

private:
    int routeRevision_ = 0;
};

}  // namespace navello
