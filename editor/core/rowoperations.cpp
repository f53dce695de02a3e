// Row operations of the route editor, for every table and each ship's timetable.
#include "editor/core/rowoperations.h"

#include "editor/core/gridlayouts.h"
#include "routedata/recordtables.h"
#include "state/messagetable.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace navello {
namespace {

// The number after the code letter moves with the record; a code whose number
// part is not a whole number stays as it is. Counted in 64 bits, so that a
// code at the 32-bit limit moves on past it; one at the 64-bit limit stays.
// A code of plain decimal digits after its letter, moved by one in place: the
// common case of a long run of row operations, which would otherwise build
// two new texts for every record after the row. False when the code is of
// another form (a sign, leading zeros, blanks) or the digits run out.
bool stepDigitsInPlace(QString& code, int by) {
    const qsizetype n = code.size();
    // Up to 18 digits, well inside the 64 bits the general way counts in.
    if (n < 2 || n > 19 || (by != 1 && by != -1) || (code[1] == u'0' && n > 2)) {
        return false;
    }
    for (qsizetype i = 1; i < n; ++i) {
        if (code[i] < u'0' || code[i] > u'9') {
            return false;
        }
    }
    const QChar carryFrom = by > 0 ? u'9' : u'0';
    const QChar carryTo = by > 0 ? u'0' : u'9';
    qsizetype i = n - 1;
    while (i >= 1 && code[i] == carryFrom) {
        --i;
    }
    // 99 + 1 grows, 10 - 1 shrinks, 0 - 1 turns negative: the general way.
    if (i < 1 || (by < 0 && i == 1 && code[1] == u'1' && n > 2)) {
        return false;
    }
    QChar* digits = code.data();
    digits[i] = QChar(digits[i].unicode() + by);
    for (qsizetype k = i + 1; k < n; ++k) {
        digits[k] = carryTo;
    }
    return true;
}

void shiftCode(QString& code, int by) {
    if (code.size() < 2 || stepDigitsInPlace(code, by)) {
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

void rekeySchedules(RouteData& d, int fromShip) {
    for (int i = fromShip; i <= d.MAX_SHIP; ++i) {
        for (int j = 1; j <= d.MAX_SCHD[i]; ++j) {
            d.schedule[i][j].key = scheduleKey(i, j);
        }
    }
}

template <class Record>
Record freshRecord(const Table& t, int at) {
    return newRecordAt<Record>(t.codeLetter, at);
}

// Inserts at position at (1..count + 1) of a table with entry 0 unused.
template <class Record>
void insertAt(QVector<Record>& records, int& count, int at, const Table& t, KeyUpdate keys) {
    records.resize(count + 1);
    for (int i = at; i <= count; ++i) {
        if constexpr (requires { records[i].code; }) {
            shiftCode(records[i].code, 1);
        }
    }
    records.insert(at, freshRecord<Record>(t, at));
    ++count;
    if (keys == KeyUpdate::Now) {
        renumber(records, at, count, t.keyPrefix);
    }
}

template <class Record>
void removeAt(QVector<Record>& records, int& count, int at, const Table& t, KeyUpdate keys) {
    records.resize(count + 1);
    records.remove(at);
    --count;
    for (int i = at; i <= count; ++i) {
        if constexpr (requires { records[i].code; }) {
            shiftCode(records[i].code, -1);
        }
    }
    if (keys == KeyUpdate::Now) {
        renumber(records, at, count, t.keyPrefix);
    }
}

enum class Op { Insert, Delete, Append };

template <class Record>
RowResult apply(Op op, QVector<Record>& records, int& count, int row, const Table& t,
                KeyUpdate keys) {
    if (op == Op::Delete) {
        if (count <= 1) {
            return {false, msg::kLastRecordStays, false, {}};
        }
        if (row < 1 || row > count) {
            return {};
        }
        removeAt(records, count, row, t, keys);
        return {true, 0, false, {}};
    }
    const int at = insertPosition(op == Op::Append, row, count);
    insertAt(records, count, at, t, keys);
    return {true, 0, false, {}};
}

RowResult applyToTimetable(Op op, RouteData& d, int ship, int row, KeyUpdate keys) {
    if (ship < 1 || ship > d.MAX_SHIP) {
        return {};
    }
    QVector<ScheduleEntry>& entries = d.schedule[ship];
    int& count = d.MAX_SCHD[ship];
    int from = 1;  // the first entry whose key changes
    if (op == Op::Delete) {
        if (count <= 1) {
            return {false, msg::kLastRecordStays, false, {}};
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
    for (int j = from; keys == KeyUpdate::Now && j <= count; ++j) {
        entries[j].key = scheduleKey(ship, j);
    }
    return {true, 0, false, {}};
}

// The ships carry their timetables: a new ship gets a copy of ship 1's.
RowResult applyToShips(Op op, EditorState& s, RouteData& d, KeyUpdate keys) {
    d.schedule.resize(d.MAX_SHIP + 1);
    d.MAX_SCHD.resize(d.MAX_SHIP + 1);
    const int before = d.MAX_SHIP;
    const QVector<ScheduleEntry> firstTimetable =
        before >= 1 ? d.schedule[1] : QVector<ScheduleEntry>{ScheduleEntry()};
    const int firstCount = before >= 1 ? d.MAX_SCHD[1] : 0;
    const int row = s.currentRow;
    RowResult r = apply(op, d.ship, d.MAX_SHIP, row, {"SH", QLatin1Char('S')}, keys);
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
    if (keys == KeyUpdate::Now) {
        rekeySchedules(d, at);
    }
    s.schedulesOpenable = QStringLiteral("NO");
    r.shipCountChanged = true;
    return r;
}

RowResult rowOperation(Op op, EditorState& s, RouteData& d, KeyUpdate keys) {
    const int row = s.currentRow;
    switch (tableKind(s.currentTable)) {
        case TableKind::Route: {
            const int before = d.MAX_ROUTE;
            const bool namesInStep = s.pointNames.size() == before + 1;
            std::optional<RouteListNumbers> lists;
            if (op == Op::Delete && before > 1 && row >= 1 && row <= before) {
                lists.emplace(d);
                if (const QString key = lists->namedBy(row); !key.isEmpty()) {
                    return {false, 0, false, routePointInUseText(row, key)};
                }
            }
            RowResult r = apply(op, d.routePoint, d.MAX_ROUTE, row, {"RO", QChar()}, keys);
            if (!r.changed) {
                return r;
            }
            if (lists) {
                lists->dropped(row, before);
                lists->rewrite(d);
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
            return apply(op, d.port, d.MAX_PORT, row, {"PO", QLatin1Char('P')}, keys);
        case TableKind::Locations:
            return apply(op, d.location, d.MAX_LOCATE, row, {"LO", QLatin1Char('L')}, keys);
        case TableKind::Seaways:
            return apply(op, d.seaway, d.MAX_SEAWAY, row, {"SW", QLatin1Char('W')}, keys);
        case TableKind::Ships:
            return applyToShips(op, s, d, keys);
        case TableKind::Sightseeing:
            return apply(op, d.sightseeingPoint, d.MAX_SIGHTSEEING, row, {"GH", QLatin1Char('G')},
                         keys);
        case TableKind::Company:
            return {};
        case TableKind::Timetable:
            return applyToTimetable(op, d, s.scheduleShip, row, keys);
    }
    return {};
}

}  // namespace

namespace {

// Numbers that name a route point, as far as the row operations follow them.
constexpr int kAnyRoute = std::numeric_limits<int>::max();

}  // namespace

RouteListNumbers::RouteListNumbers(const RouteData& d) {
    // Thousands of entries share a few lists: each text is read once.
    QSet<QString> read;
    QHash<int, QString> first;
    for (int i = 1; i <= d.MAX_SHIP && i < d.schedule.size(); ++i) {
        const int count = std::min<int>(d.MAX_SCHD.value(i), int(d.schedule[i].size()) - 1);
        for (int j = 1; j <= count; ++j) {
            const ScheduleEntry& e = d.schedule[i][j];
            if (read.contains(e.routeList)) {
                continue;
            }
            read.insert(e.routeList);
            for (const QString& route : splitRouteList(e.routeList)) {
                // Named by the entry's place, never empty whatever its key field holds.
                if (const auto n = routeNumber(route, kAnyRoute); n && !first.contains(*n)) {
                    first.insert(*n, scheduleKey(i, j));
                }
            }
        }
    }
    numbers_.reserve(size_t(first.size()));
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        numbers_.push_back(it.key());
    }
    std::sort(numbers_.begin(), numbers_.end());
    firstKey_.reserve(numbers_.size());
    for (const int n : numbers_) {
        firstKey_.push_back(first.value(n));
    }
    drops_.assign(numbers_.size() + 1, 0);
}

int RouteListNumbers::current(size_t i) const {
    int drops = 0;
    for (size_t k = i + 1; k > 0; k &= k - 1) {
        drops += drops_[k];
    }
    return numbers_[i] - drops;
}

void RouteListNumbers::add(size_t from, int by) {
    for (size_t k = from + 1; k < drops_.size(); k += k & (~k + 1)) {
        drops_[k] += by;
    }
}

// The numbers stay in order through the drops (a number steps back only
// onto one that was dropped), so the first at r or above is found by halving.
size_t RouteListNumbers::firstAtLeast(qint64 r) const {
    size_t low = 0, high = numbers_.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (current(mid) < r) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

QString RouteListNumbers::namedBy(int r) const {
    const size_t i = firstAtLeast(r);
    return i < numbers_.size() && current(i) == r ? firstKey_[i] : QString();
}

void RouteListNumbers::dropped(int r, int count) {
    const size_t from = firstAtLeast(qint64(r) + 1);
    const size_t to = firstAtLeast(qint64(count) + 1);
    if (from >= to) {
        return;
    }
    add(from, 1);
    add(to, -1);
    moved_ = true;
}

void RouteListNumbers::rewrite(RouteData& d) const {
    if (!moved_) {
        return;
    }
    QHash<QString, QString> written;
    for (int i = 1; i <= d.MAX_SHIP && i < d.schedule.size(); ++i) {
        const int count = std::min<int>(d.MAX_SCHD.value(i), int(d.schedule[i].size()) - 1);
        for (int j = 1; j <= count; ++j) {
            QString& list = d.schedule[i][j].routeList;
            if (const auto it = written.constFind(list); it != written.cend()) {
                list = *it;
                continue;
            }
            // Walked as splitRouteList walks it: the numbers that moved are
            // written again, every other character stays as it was.
            QString out;
            out.reserve(list.size());
            qsizetype at = 0;
            for (const QString& route : splitRouteList(list)) {
                const auto n = routeNumber(route, kAnyRoute);
                const int now =
                    n ? current(size_t(std::lower_bound(numbers_.begin(), numbers_.end(), *n) -
                                       numbers_.begin()))
                      : 0;
                out += n && now != *n ? QString::number(now) : route;
                out += QLatin1Char('_');
                at += route.size() + 1;
            }
            out += QStringView(list).mid(at);
            written.insert(list, out);
            list = out;
        }
    }
}

QString routePointInUseText(int r, const QString& key) {
    return QStringLiteral(
               "航路点 RO%1 は %2 の航路リストにあるため削除できません。"
               "先に航路リストから外してください。")
        .arg(r)
        .arg(key);
}

int insertPosition(bool append, int row, int count) {
    return append || row > count ? count + 1 : qMax(row, 1);
}

RowResult InsertRow(EditorState& state, RouteData& data, KeyUpdate keys) {
    return rowOperation(Op::Insert, state, data, keys);
}

RowResult DeleteRow(EditorState& state, RouteData& data, KeyUpdate keys) {
    return rowOperation(Op::Delete, state, data, keys);
}

RowResult AppendRow(EditorState& state, RouteData& data, KeyUpdate keys) {
    return rowOperation(Op::Append, state, data, keys);
}

void rewriteKeys(RouteData& d) {
    renumber(d.routePoint, 1, d.MAX_ROUTE, "RO");
    renumber(d.port, 1, d.MAX_PORT, "PO");
    renumber(d.location, 1, d.MAX_LOCATE, "LO");
    renumber(d.seaway, 1, d.MAX_SEAWAY, "SW");
    renumber(d.ship, 1, d.MAX_SHIP, "SH");
    renumber(d.sightseeingPoint, 1, d.MAX_SIGHTSEEING, "GH");
    rekeySchedules(d, 1);
}

}  // namespace navello
