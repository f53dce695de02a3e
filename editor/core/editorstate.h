// The route editor's working state and the tables it shows, one per open editor window.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

namespace navello {

// The entries of the table selector: 0 to 6 the fixed tables, 6 + s the
// timetable of ship s.
enum class TableKind { Route, Ports, Locations, Seaways, Ships, Sightseeing, Company, Timetable };

inline constexpr int kFirstTimetable = 7;

inline TableKind tableKind(int currentTable) {
    return currentTable >= kFirstTimetable ? TableKind::Timetable : TableKind(currentTable);
}

struct EditorState {
    int currentTable = 0;   // the table the grid shows
    int currentRow = 1;     // grid row of the cell last chosen; row 0 is the header
    int currentColumn = 1;  // grid column of the cell last chosen
    int scheduleShip = 0;   // the ship whose timetable the grid shows
    QString schedulesOpenable = QStringLiteral("YES");  // "NO" once the ship count changed
    QPoint lastMouseDown;                               // twips, window coordinates
    QPoint editBoxPosition;                             // twips: where the next pop-up editor goes
    QStringList pointNames;  // the looked-up name of each route row's point
};

}  // namespace navello
