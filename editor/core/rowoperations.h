// Inserting, deleting and appending records of the table the route editor shows.
#pragma once

#include "editor/core/editorstate.h"
#include "routedata/routedata.h"

namespace navello {

struct RowResult {
    bool changed = false;
    int message = 0;  // 67 when the last record cannot be deleted
    bool shipCountChanged = false;
};

// When the keys of the records that move are written again: at once, or
// after a run of row operations (an editing script), by rewriteKeys. Each
// rewrite costs the rows after the one changed, so a long run leaves them.
enum class KeyUpdate { Now, Later };

// A new empty record at currentRow (appended when currentRow lies beyond the
// last record); the later records move down. Keys are written again from the
// row positions, codes move with their records and grow by one. The company
// table has no rows to insert or delete.
RowResult InsertRow(EditorState& state, RouteData& data, KeyUpdate keys = KeyUpdate::Now);
// Drops the record at currentRow; the later ones move up, their code numbers
// shrink by one. The last record of a table is never deleted (message 67).
RowResult DeleteRow(EditorState& state, RouteData& data, KeyUpdate keys = KeyUpdate::Now);
// A new empty record after the last one.
RowResult AppendRow(EditorState& state, RouteData& data, KeyUpdate keys = KeyUpdate::Now);

// Writes every record's key again from its position, as the row operations
// that left them for later would have.
void rewriteKeys(RouteData& data);

// Where an insert (or an append) puts its new record among count: 1 .. count + 1.
int insertPosition(bool append, int row, int count);

// The record an insert makes at position at: empty but for its code (codeLetter
// + at, in a table with codes) and a seaway's line style 1.
template <class Record>
Record newRecordAt(QChar codeLetter, int at) {
    Record r;
    if constexpr (requires { r.code; }) {
        r.code = codeLetter + QString::number(at);
    }
    if constexpr (requires { r.lineStyle; }) {
        r.lineStyle = QStringLiteral("1");
    }
    return r;
}

}  // namespace navello
