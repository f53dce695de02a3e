// The program clock: the computer clock shifted by the preferences' time change, or the
// wall-clock time of the zone the route keeps.
#pragma once

#include "base/instant.h"
#include "routedata/routedata.h"

#include <QString>

namespace navello {

class AppState;
struct Preferences;

// "+" adds the offset, "-" subtracts it, any other sign leaves the time as it is.
Instant monitorTimeFor(Instant now, const Preferences& preferences);

// The moment (seconds since 1970 UTC) as the line's wall-clock time: in the
// zone the route keeps, else the computer's.
Instant lineClock(qint64 posixNow, const RouteData& route);

// The program clock at the moment: a route that keeps its zone shows the time
// there; else the computer's clock shifted by the time change.
Instant programTime(qint64 posixNow, const RouteData& route, const Preferences& preferences);

// The instant the monitor shows now: the playback's while it plays back, else
// the program clock with the command line's shift. (The monitor's own tick
// moves the playback on; every other window only reads it.)
Instant monitorInstant(const AppState& state);

// "yyyy/mm/dd (ddd) hh:mm:ss", followed by "*" when the time change shifts the
// clock (never for a route that keeps its zone).
QString clockCaption(Instant monitorTime, const Preferences& preferences,
                     const RouteData& route = {});

}  // namespace navello
