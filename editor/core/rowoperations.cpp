// Row operations of the route editor, for every table and each ship's timetable.
#include "editor/core/rowoperations.h"

#include "editor/core/gridlayouts.h"
#include "routedata/recordtables.h"
#include "state/messagetable.h"

namespace navello {
namespace {

// The number after the code letter moves with the record; a code whose number
// part is not a whole number stays as it is. Counted in 64 bits, so that a
// code at the 32-bit limit moves on past it; one at the 64-bit limit stays.
void shiftCode(QString& code, int by) {
    if (code.size() < 2) {
        return;
    }
    bool ok = false;
    const qint64 n = code.mid(1).toLongLong(&ok);
    qint64 shifted = 0;
    if (ok && !__builtin_add_overflow(n, qint64(by), &shifted)) {
        code = code.left(1) + QString::number(shifted);
    }
}

QString keyOf(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

struct Table {
    const char* keyPrefix;
    QChar codeLetter;  // null for the route points, which have no code
};

// The keys from the first record that moved: the ones before it stand, so
// that an append costs one key, not the whole table's.
template <class Record>
void renumber(QVector<Record>& records, int from, int count, const char* prefix) {
    for (int i = from; i <= count; ++i) {
        records[i].key = keyOf(prefix, i);
    }
}

// Where an insert or an append puts the new record.
int insertPosition(bool append, int row, int count) {
    return append || row > count ? count + 1 : qMax(row, 1);
}

void rekeySchedules(RouteData& d, int fromShip) {
    for (int i = fromShip; i <= d.MAX_SHIP; ++i) {
        for (int j = 1; j <= d.MAX_SCHD[i]; ++j) {
            d.schedule[i][j].key = scheduleKey(i, j);
        }
    }
}

template <class Record>
Record freshRecord(const Table& t, int at) {
    Record r;
    if constexpr (requires { r.code; }) {
        r.code = t.codeLetter + QString::number(at);
    }
    if constexpr (requires { r.lineStyle; }) {
        r.lineStyle = QStringLiteral("1");
    }
    return r;
}

// Inserts at position at (1..count + 1) of a table with entry 0 unused.
template <class Record>
void insertAt(QVector<Record>& records, int& count, int at, const Table& t) {
    records.resize(count + 1);
    for (int i = at; i <= count; ++i) {
        if constexpr (requires { records[i].code; }) {
            shiftCode(records[i].code, 1);
        }
    }
    records.insert(at, freshRecord<Record>(t, at));
    ++count;
    renumber(records, at, count, t.keyPrefix);
}

template <class Record>
void removeAt(QVector<Record>& records, int& count, int at, const Table& t) {
    records.resize(count + 1);
    records.remove(at);
    --count;
    for (int i = at; i <= count; ++i) {
        if constexpr (requires { records[i].code; }) {
            shiftCode(records[i].code, -1);
        }
    }
    renumber(records, at, count, t.keyPrefix);
}

enum class Op { Insert, Delete, Append };

template <class Record>
RowResult apply(Op op, QVector<Record>& records, int& count, int row, const Table& t) {
    if (op == Op::Delete) {
        if (count <= 1) {
            return {false, msg::kLastRecordStays, false};
        }
        if (row < 1 || row > count) {
            return {};
        }
        removeAt(records, count, row, t);
        return {true, 0, false};
    }
    const int at = insertPosition(op == Op::Append, row, count);
    insertAt(records, count, at, t);
    return {true, 0, false};
}

RowResult applyToTimetable(Op op, RouteData& d, int ship, int row) {
    if (ship < 1 || ship > d.MAX_SHIP) {
        return {};
    }
    QVector<ScheduleEntry>& entries = d.schedule[ship];
    int& count = d.MAX_SCHD[ship];
    int from = 1;  // the first entry whose key changes
    if (op == Op::Delete) {
        if (count <= 1) {
            return {false, msg::kLastRecordStays, false};
        }
        if (row < 1 || row > count) {
            return {};
        }
        entries.resize(count + 1);
        entries.remove(row);
        --count;
        from = row;
    } else {
        from = insertPosition(op == Op::Append, row, count);
        entries.resize(count + 1);
        entries.insert(from, ScheduleEntry());
        ++count;
    }
    for (int j = from; j <= count; ++j) {
        entries[j].key = scheduleKey(ship, j);
    }
    return {true, 0, false};
}

// The ships carry their timetables: a new ship gets a copy of ship 1's.
RowResult applyToShips(Op op, EditorState& s, RouteData& d) {
    d.schedule.resize(d.MAX_SHIP + 1);
    d.MAX_SCHD.resize(d.MAX_SHIP + 1);
    const int before = d.MAX_SHIP;
    const QVector<ScheduleEntry> firstTimetable =
        before >= 1 ? d.schedule[1] : QVector<ScheduleEntry>{ScheduleEntry()};
    const int firstCount = before >= 1 ? d.MAX_SCHD[1] : 0;
    const int row = s.currentRow;
    RowResult r = apply(op, d.ship, d.MAX_SHIP, row, {"SH", QLatin1Char('S')});
    if (!r.changed) {
        return r;
    }
    int at = row;
    if (op == Op::Delete) {
        d.schedule.remove(row);
        d.MAX_SCHD.remove(row);
    } else {
        at = insertPosition(op == Op::Append, row, before);
        d.schedule.insert(at, firstTimetable);
        d.MAX_SCHD.insert(at, firstCount);
    }
    rekeySchedules(d, at);
    s.schedulesOpenable = QStringLiteral("NO");
    r.shipCountChanged = true;
    return r;
}

RowResult rowOperation(Op op, EditorState& s, RouteData& d) {
    const int row = s.currentRow;
    switch (tableKind(s.currentTable)) {
        case TableKind::Route: {
            const int before = d.MAX_ROUTE;
            const bool namesInStep = s.pointNames.size() == before + 1;
            RowResult r = apply(op, d.routePoint, d.MAX_ROUTE, row, {"RO", QChar()});
            if (!r.changed) {
                return r;
            }
            // The looked-up names move with their rows; only a new row is looked up.
            if (!namesInStep) {
                refreshPointNames(s, d);
            } else if (op == Op::Delete) {
                s.pointNames.removeAt(row);
            } else {
                const int at = insertPosition(op == Op::Append, row, before);
                s.pointNames.insert(at, LookUpPointName(d, d.routePoint[at].pointCode));
            }
            return r;
        }
        case TableKind::Ports:
            return apply(op, d.port, d.MAX_PORT, row, {"PO", QLatin1Char('P')});
        case TableKind::Locations:
            return apply(op, d.location, d.MAX_LOCATE, row, {"LO", QLatin1Char('L')});
        case TableKind::Seaways:
            return apply(op, d.seaway, d.MAX_SEAWAY, row, {"SW", QLatin1Char('W')});
        case TableKind::Ships:
            return applyToShips(op, s, d);
        case TableKind::Sightseeing:
            return apply(op, d.sightseeingPoint, d.MAX_SIGHTSEEING, row, {"GH", QLatin1Char('G')});
        case TableKind::Company:
            return {};
        case TableKind::Timetable:
            return applyToTimetable(op, d, s.scheduleShip, row);
    }
    return {};
}

}  // namespace

RowResult InsertRow(EditorState& state, RouteData& data) {
    return rowOperation(Op::Insert, state, data);
}

RowResult DeleteRow(EditorState& state, RouteData& data) {
    return rowOperation(Op::Delete, state, data);
}

RowResult AppendRow(EditorState& state, RouteData& data) {
    return rowOperation(Op::Append, state, data);
}

}  // namespace navello
