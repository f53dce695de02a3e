// A new route to start a shipping line from.
#pragma once

#include "routedata/routedata.h"

#include <QDate>
#include <QString>

namespace navello {

// The smallest route that reads back clean and runs on the monitor: a route
// name and an operator to fill in, two ports, a waypoint between them, the
// seaway through it, one ship and one daily timetable entry of one round
// trip (out, back, and moored until the next morning; passengers board at
// both ports from 15 minutes before the departure), in force for a year
// from today (an entry is never in force more than a year after its start). The chart is mapPath
// (none when empty); the header's display settings are the program's usual ones. No current file:
// it is saved under a name first.
RouteData newRouteTemplate(const QDate& today, const QString& mapPath = QString());

}  // namespace navello
