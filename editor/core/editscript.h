// Editing operations read from a text, applied through the route editor's own operations.
#pragma once

#include "routedata/routedata.h"

#include <QString>

namespace navello {

class MessageTable;

// One operation a line; blank lines and lines starting with "#" are skipped:
//   show TABLE       route, ports, locations, seaways, ships, sightseeing,
//                    company, or schedule:N (ship N's timetable)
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

}  // namespace navello
