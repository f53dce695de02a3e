// Inserting, deleting and appending records of the table the route editor shows.
#pragma once

#include "editor/core/editorstate.h"
#include "routedata/routedata.h"

#include <QString>

#include <vector>

namespace navello {

struct RowResult {
    bool changed = false;
    int message = 0;  // 67 when the last record cannot be deleted
    bool shipCountChanged = false;
    QString text;  // a refusal of our own wording, when message is 0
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
// A route point that a timetable's route list names is not deleted either
// (the list would name nothing, or the next point): the text says which
// entry names it. After a route point is dropped, the route lists' numbers
// of the points after it shrink by one, so that every list sails the points
// it sailed before.
RowResult DeleteRow(EditorState& state, RouteData& data, KeyUpdate keys = KeyUpdate::Now);
// A new empty record after the last one.
RowResult AppendRow(EditorState& state, RouteData& data, KeyUpdate keys = KeyUpdate::Now);

// The route point numbers the timetables' route lists name, followed through
// deletes of route points, and the lists written again once at the end: a
// run of deletes costs the run times a logarithm, not the run times the lists.
class RouteListNumbers {
public:
    // Every number of every list (a whole number from 1).
    explicit RouteListNumbers(const RouteData& data);

    // The key of the first entry whose list names route point r, in the
    // numbering the deletes so far have left; empty when no list names it.
    QString namedBy(int r) const;
    // Route point r of count, which no list names, is dropped: the numbers
    // of the points after it shrink by one; a number past the last point
    // names none and stays.
    void dropped(int r, int count);
    // Writes the lists again with the numbers as they now stand; the lists
    // of a route whose numbers did not move are left as they are.
    void rewrite(RouteData& data) const;

private:
    int current(size_t i) const;
    size_t firstAtLeast(qint64 r) const;
    void add(size_t from, int by);

    std::vector<int> numbers_;       // distinct, ascending, as the lists held them
    std::vector<QString> firstKey_;  // the first entry naming each
    std::vector<int> drops_;         // a Fenwick tree of the steps back, by position
    bool moved_ = false;
};

// The refusal of a delete of route point r that the entry named by key sails.
QString routePointInUseText(int r, const QString& key);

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
