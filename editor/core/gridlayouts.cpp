// The grid layouts of the route editor's tables and the texts of their cells.
#include "editor/core/gridlayouts.h"

#include "editor/core/gridcolumns.h"

#include "base/numeric.h"
#include "state/messagetable.h"

#include <QHash>

#include <type_traits>

namespace navello {
namespace {

// Turns the editor state and the route data into what the grid shows: its layout, its cell texts
// and the entries of the table selector. chooseTable sets the current table and, for a timetable,
// its ship; recordCount then bounds the rows, and the layout and cell functions read the column
// tables for that choice. Records count from 1, so slot 0 of a list is passed over. The route's
// names come from the cached pointNames, which must be refreshed after a change to route rows,
// ports or locations.
QString scheduleShipName(const RouteData& d, int ship) {
    const QString code = QStringLiteral("S%1").arg(ship);
    // The ship is found by its code, not its row, since S3 need not stand in row 3. The first
    // match wins here, unlike in LookUpPointName.
    for (int i = 1; i <= d.MAX_SHIP && i < d.ship.size(); ++i) {
        if (d.ship[i].code == code) {
            return d.ship[i].name;
        }
    }
    return QStringLiteral("UNKNOWN");
}

}  // namespace

// Scanning from the end lets the first hit be the last record with the code. Since slot 0 is
// unused, the highest index is size() - 1; for an empty list that is -1 and the loop does not run.
QString LookUpPointName(const RouteData& d, const QString& code) {
    for (int i = qMin(d.MAX_LOCATE, int(d.location.size()) - 1); i >= 1; --i) {
        if (d.location[i].code == code) {
            return d.location[i].name;
        }
    }
    // Reached when no location has the code, so a location hides a port with the same code.
    for (int i = qMin(d.MAX_PORT, int(d.port.size()) - 1); i >= 1; --i) {
        if (d.port[i].code == code) {
            return d.port[i].name;
        }
    }
    return QStringLiteral("UNKNOWN");
}

void refreshPointNames(EditorState& s, const RouteData& d) {
    // One pass over the two tables instead of one search per route row:
    // ports first, so that a location with the same code replaces the port,
    // and later records replace earlier ones, as LookUpPointName finds them.
    QHash<QString, QString> names;
    names.reserve(d.MAX_PORT + d.MAX_LOCATE);
    for (int i = 1; i <= qMin(d.MAX_PORT, int(d.port.size()) - 1); ++i) {
        names.insert(d.port[i].code, d.port[i].name);
    }
    for (int i = 1; i <= qMin(d.MAX_LOCATE, int(d.location.size()) - 1); ++i) {
        names.insert(d.location[i].code, d.location[i].name);
    }
    const QString unknown = QStringLiteral("UNKNOWN");
    // One entry more than there are rows, so that pointNames[i] belongs to row i and entry 0 stays
    // empty. The new list drops names of rows that are gone.
    s.pointNames = QStringList(d.MAX_ROUTE + 1);
    for (int i = 1; i <= d.MAX_ROUTE; ++i) {
        s.pointNames[i] = names.value(d.routePoint[i].pointCode, unknown);
    }
}

int recordCount(const EditorState& s, const RouteData& d) {
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            return d.MAX_ROUTE;
        case TableKind::Ports:
            return d.MAX_PORT;
        case TableKind::Locations:
            return d.MAX_LOCATE;
        case TableKind::Seaways:
            return d.MAX_SEAWAY;
        case TableKind::Ships:
            return d.MAX_SHIP;
        case TableKind::Sightseeing:
            return d.MAX_SIGHTSEEING;
        case TableKind::Company:
            return 1;
        case TableKind::Timetable:
            // A ship number outside the list counts as no records. withRecordColumns then returns
            // its fallback before it indexes the schedule with that number.
            return s.scheduleShip >= 1 && s.scheduleShip < d.MAX_SCHD.size()
                       ? d.MAX_SCHD[s.scheduleShip]
                       : 0;
    }
    return 0;
}

namespace {

// Keeps the order of the specifications, so a heading's index is the column number cellText takes.
template <class Record>
QVector<GridColumn> headings(std::span<const GridColumnSpec<Record>> columns) {
    QVector<GridColumn> out;
    out.reserve(qsizetype(columns.size()));
    for (const GridColumnSpec<Record>& c : columns) {
        QString heading = QString::fromUtf16(c.heading);
        if (c.second) {
            heading += QLatin1Char('\n') + QString::fromUtf16(c.second);
        }
        out.append({c.width, heading});
    }
    return out;
}

// The text a column shows of a record.
template <class Record>
QString shownText(const EditorState& s, const RouteData& d, int row,
                  const GridColumnSpec<Record>& c, const Record& r) {
    if (!c.field) {
        return {};
    }
    const QString& field = r.*c.field;
    switch (c.shows) {
        case CellShows::Field:
            return field;
        case CellShows::PointName:
            // pointNames is indexed by route row, so other records must not read it: row 2 of the
            // seaways would get the name of route row 2. They search by code instead.
            if constexpr (std::is_same_v<Record, RoutePoint>) {
                // A row beyond the cached list is looked up directly. A row inside it shows the
                // cached name even if its code has changed since the last refresh.
                if (row < s.pointNames.size()) {
                    return s.pointNames[row];
                }
            }
            return LookUpPointName(d, field);
        case CellShows::StyleName:
            return lineStyleName(field);
    }
    return {};
}

}  // namespace

// Row 0 holds the headings, so a table without records still has one row.
GridLayout gridLayout(const EditorState& s, const RouteData& d) {
    GridLayout g;
    g.rows = recordCount(s, d) + 1;
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            g.columns = headings(routeColumns());
            break;
        case TableKind::Ports:
            g.columns = headings(portColumns());
            break;
        case TableKind::Locations:
            g.columns = headings(locationColumns());
            break;
        case TableKind::Seaways:
            g.columns = headings(seawayColumns());
            break;
        case TableKind::Ships:
            g.columns = headings(shipColumns());
            break;
        case TableKind::Sightseeing:
            g.columns = headings(sightseeingColumns());
            break;
        case TableKind::Company:
            g.columns = headings(companyColumns());
            g.firstRowHeight = 5000;
            g.textAtTop = true;
            break;
        case TableKind::Timetable:
            g.columns = headings(timetableColumns());
            // The route list's heading names the ship the timetable belongs to.
            for (GridColumn& c : g.columns) {
                // Alters the copied heading, not the column table. For a ship named A the heading
                // gets a second line, [A]; if no ship has the code, it reads [UNKNOWN].
                if (c.header.endsWith(QStringLiteral("："))) {
                    c.header += QStringLiteral("\n[") + scheduleShipName(d, s.scheduleShip) +
                                QLatin1Char(']');
                }
            }
            g.headerHeight = 900;
            break;
    }
    return g;
}

// The pointer leads into the record itself, so a write through it changes the data, and it must
// not be kept once the list is resized or replaced. The columns that show a looked-up name give
// nullptr.
QString* cellField(const EditorState& s, RouteData& d, int row, int column) {
    return withRecordColumns(
        s, d, row, recordCount(s, d),
        [column](auto columns, auto& record) -> QString* {
            // The negative test comes first, because -1 cast to size_t would be a huge number.
            if (column < 0 || size_t(column) >= columns.size()) {
                return nullptr;
            }
            const auto& c = columns[size_t(column)];
            return c.field && c.shows == CellShows::Field ? &(record.*c.field) : nullptr;
        },
        static_cast<QString*>(nullptr));
}

// Row 0 gives an empty text, as do rows and columns out of range; the headings come from
// gridLayout.
QString cellText(const EditorState& s, const RouteData& d, int row, int column) {
    return withRecordColumns(
        s, d, row, recordCount(s, d),
        [&](auto columns, const auto& record) -> QString {
            if (column < 0 || size_t(column) >= columns.size()) {
                return {};
            }
            return shownText(s, d, row, columns[size_t(column)], record);
        },
        QString());
}

QStringList tableEntries(const MessageTable& m, const RouteData& d) {
    QStringList entries;
    // An entry's position is the index chooseTable takes, so these seven names must stay in the
    // order of tables 0 to 6, with the timetables after them.
    for (int n = 85; n <= 91; ++n) {
        entries.append(m[n]);
    }
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        entries.append(m[msg::kTimetableEntryPrefix] + QStringLiteral("S%1").arg(i));
    }
    return entries;
}

QStringList boardCorners(const MessageTable& m) {
    return {m[msg::kCornerLeftUp], m[msg::kCornerLeftDown], m[msg::kCornerRightUp],
            m[msg::kCornerRightDown]};
}

// The position is the stored style number. lineStyleIndex lets through 0 to 5, so a change in the
// number of names needs a change of its limit.
const QStringList& lineStyleNames() {
    static const QStringList names = {QStringLiteral("透明"),     QStringLiteral("実線"),
                                      QStringLiteral("鎖線"),     QStringLiteral("点線"),
                                      QStringLiteral("一点鎖線"), QStringLiteral("二点鎖線")};
    return names;
}

std::optional<int> lineStyleIndex(const QString& lineStyle) {
    const auto value = numericValue(lineStyle);
    // The cast cuts off the fraction, so 2.5 becomes 2, differs and is refused. A whole number
    // such as 6 passes that test but fails the range, which keeps the index inside lineStyleNames.
    if (!value || *value != double(qint64(*value)) || *value < 0 || *value > 5) {
        return std::nullopt;
    }
    return int(*value);
}

QString lineStyleName(const QString& lineStyle) {
    const auto index = lineStyleIndex(lineStyle);
    return index ? lineStyleNames()[*index] : QStringLiteral("設定してください");
}

int changedTable(const RouteData& before, const RouteData& after, int shown) {
    const auto differs = [&](int table) {
        switch (table) {
            case 0:
                return before.MAX_ROUTE != after.MAX_ROUTE || before.routePoint != after.routePoint;
            case 1:
                return before.MAX_PORT != after.MAX_PORT || before.port != after.port;
            case 2:
                return before.MAX_LOCATE != after.MAX_LOCATE || before.location != after.location;
            case 3:
                return before.MAX_SEAWAY != after.MAX_SEAWAY || before.seaway != after.seaway;
            case 4:
                return before.MAX_SHIP != after.MAX_SHIP || before.ship != after.ship;
            case 5:
                return before.MAX_SIGHTSEEING != after.MAX_SIGHTSEEING ||
                       before.sightseeingPoint != after.sightseeingPoint;
            case 6:
                return before.companyInfo != after.companyInfo;
            default: {
                // Undoes the selector's numbering: the first timetable is ship 1. A ship missing
                // from either state counts as unchanged.
                const int ship = table - (kFirstTimetable - 1);
                return ship >= 1 && ship < before.schedule.size() && ship < after.schedule.size() &&
                       before.schedule[ship] != after.schedule[ship];
            }
        }
    };
    // The shown table goes first so that the view does not jump when several tables changed. A
    // negative value skips straight to the search.
    if (shown >= 0 && differs(shown)) {
        return shown;
    }
    // The smaller ship count keeps the search to timetables both states have. A changed count is
    // already reported as table 4, before a timetable is reached.
    const int tables = kFirstTimetable + qMin(before.MAX_SHIP, after.MAX_SHIP);
    for (int table = 0; table < tables; ++table) {
        if (differs(table)) {
            return table;
        }
    }
    return -1;
}

QString timetablesLockedText() {
    return QStringLiteral(
        "就航船の数が変更されているため、スケジュールを開けません。\r"
        "スケジュールを変更するときは、[CTRL]と[S]キーで現在の設定保存して"
        "から、もう一度「航路ファイル」を編集モードで開きなおしてください。");
}

// A default result means an index outside the selector: nothing is shown and there is no message.
// A locked timetable is told apart by its text.
TableChoice chooseTable(EditorState& s, const RouteData& d, int index) {
    if (index < 0) {
        return {};
    }
    // A ship change locks every timetable, even of a ship that is gone now.
    if (index >= kFirstTimetable && s.schedulesOpenable != QLatin1String("YES")) {
        return {false, timetablesLockedText()};
    }
    // With two ships the last index accepted is kFirstTimetable + 1.
    if (index >= kFirstTimetable + d.MAX_SHIP) {
        return {};
    }
    // The state is written after the checks, so a refusal leaves the previous table and ship in
    // place.
    s.currentTable = index;
    if (index >= kFirstTimetable) {
        // Index 7 is ship 1. Choosing another kind of table leaves the ship number as it was.
        s.scheduleShip = index - 6;
    }
    // Names changed in the ports or locations table reach the route grid here, when the route is
    // chosen again.
    if (index == 0) {
        refreshPointNames(s, d);
    }
    return {true, {}};
}

}  // namespace navello
