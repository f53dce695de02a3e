// What the editor's grid shows for every table: columns, headers, row heights and cell texts.
#pragma once

#include "editor/core/editorstate.h"
#include "routedata/routedata.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace navello {

class MessageTable;

struct GridColumn {
    int width = 0;   // twips
    QString header;  // a two-line header holds a line feed
};

// Row 0 is the header row and column 0 the record key; row r >= 1 shows record r.
struct GridLayout {
    QVector<GridColumn> columns;
    int rows = 1;              // the header row included
    int headerHeight = 600;    // twips
    int firstRowHeight = 300;  // twips; the other rows keep the grid's default
    // Texts stand at the top of their cells: a row taller than the grid shows
    // its beginning, not the middle below the visible part.
    bool textAtTop = false;
};

// The name of the location with the code, else of the port with it, else
// "UNKNOWN"; where several records carry the code the last one wins.
QString LookUpPointName(const RouteData& data, const QString& code);

// Sizes pointNames to the route table and looks up every row's name.
void refreshPointNames(EditorState& state, const RouteData& data);

// The number of records of the table the grid shows (N of the row operations).
int recordCount(const EditorState& state, const RouteData& data);

GridLayout gridLayout(const EditorState& state, const RouteData& data);

// The text of one cell of the table shown; the route's names come from pointNames.
QString cellText(const EditorState& state, const RouteData& data, int row, int column);

// The field a column edits as it stands, for the columns that hold one field
// of the record as text; nullptr for looked-up and numeric columns.
QString* cellField(const EditorState& state, RouteData& data, int row, int column);

// The table to show after the records changed from before to after (an undo
// or a redo): the one shown when it changed, else the first that did; -1 when
// no table changed (only the header's values).
int changedTable(const RouteData& before, const RouteData& after, int shown);

// The table selector's entries: the seven tables, then one timetable per ship.
QStringList tableEntries(const MessageTable& messages, const RouteData& data);

// The information board corners of the header list.
QStringList boardCorners(const MessageTable& messages);

// The seaway line styles by number, "透明" (0) to "二点鎖線" (5).
const QStringList& lineStyleNames();
// The name of a line style; "設定してください" for anything but 0 to 5.
QString lineStyleName(const QString& lineStyle);
// The style number of a whole-number line style from 0 to 5.
std::optional<int> lineStyleIndex(const QString& lineStyle);

// Choosing an entry of the table selector. A timetable cannot be chosen once
// the ship count has changed: the state is left as it was and the message
// says why.
struct TableChoice {
    bool shown = false;
    QString message;  // when refused
};
TableChoice chooseTable(EditorState& state, const RouteData& data, int index);

// Why the timetables cannot be opened or written once the ship count changed.
QString timetablesLockedText();

}  // namespace navello
