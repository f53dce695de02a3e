// Editing operations read from a text, applied through the route editor's own operations.
#pragma once

#include "routedata/routedata.h"

#include <QString>

namespace navello {

class MessageTable;

// One operation a line; blank lines and lines starting with "#" are skipped:
//   show TABLE       route, ports, locations, seaways, ships, sightseeing,
//                    company, schedule:N (ship N's timetable), or header (the
//                    boxes above the grid: row 1, a box a column from 1)
//   set ROW COL TEXT commits TEXT ("\n" a line break) into the cell, as the
//                    pop-up editor's commit does
//   insert ROW | delete ROW | append
//   answer yes|no    how the following questions are answered (yes at first)
struct EditScriptResult {
    enum class Kind { Done, Refused, Malformed };
    Kind kind = Kind::Done;
    int line = 0;     // 1-based line of the operation that stopped the run
    int message = 0;  // the message table's number, 0 for a refusal of our own wording
    QString text;
};

// Runs the operations on data until one is refused or malformed; the
// operations before it stay applied.
EditScriptResult runEditScript(RouteData& data, const MessageTable& messages,
                               const QString& script);

// Names a route's line and operator as "set 1 1" and "set 1 2" of the header
// do, and the operator also as the company record's name; a null text leaves
// its field. The first refusal stops it.
EditScriptResult nameRoute(RouteData& data, const MessageTable& messages, const QString& name,
                           const QString& operatorName);

}  // namespace navello
