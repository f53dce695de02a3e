// The route editor's problems list: what the checker and the save check find in the route in
// memory.
#pragma once

#include "routedata/routedata.h"

#include <QString>
#include <QVector>

namespace navello {

class MessageTable;
class RouteCheck;
class TimetableWarningCheck;

struct Problem {
    QString key;     // the record key the line starts with ("RO4", "S2D1")
    QString text;    // the whole line
    int table = -1;  // the table selector's index of the record's table; -1 when unknown
    int row = 0;
    int column = 1;        // the grid column of the field at fault, when it is known
    bool warning = false;  // a timetable that runs, but surely not as meant
};

// Whether the list includes the save's own check: the main file built and read
// back. It costs a whole build of the file, so the editor leaves it to saving,
// which refuses with the record.
enum class SaveCheck { Included, LeftToSaving };

// The checker's lines for the route, the timetable warnings, then a save
// check refusal if the checker has not named that record already.
// With a check kept from the last call, only the parts of the route that
// changed since are looked at again.
QVector<Problem> findProblems(const RouteData& data, const MessageTable& messages, int currentYear,
                              SaveCheck saveCheck = SaveCheck::Included, RouteCheck* kept = nullptr,
                              TimetableWarningCheck* keptWarnings = nullptr);

// The table and row a record key names.
void locateKey(const QString& key, int& table, int& row);

}  // namespace navello
