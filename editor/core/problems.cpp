// The problems list of the route editor.
#include "editor/core/problems.h"

#include "editor/core/gridcolumns.h"
#include "monitor/core/timetablewarnings.h"
#include "routedata/recordtables.h"

#include "routedata/routecheck.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

namespace navello {

namespace {

// The grid column that shows the record field the file names as fieldName,
// and its heading; column 1 when no column of its own shows it.
template <class Record, class Stored>
int columnShowing(std::span<const GridColumnSpec<Record>> columns,
                  std::span<const Field<Stored>> fields, const QString& fieldName,
                  QString& heading) {
    // The name is matched in two steps: the field table turns the file's name into a member
    // pointer, and the grid column holding that same pointer is the one wanted. The heading is
    // written only on a match, so a caller can preset it with a fallback.
    for (const Field<Stored>& f : fields) {
        if (fieldName != QLatin1String(f.name)) {
            continue;
        }
        for (size_t c = 1; c < columns.size(); ++c) {
            const GridColumnSpec<Record>& column = columns[c];
            // A column bound to the field but showing something else is passed over. The cast
            // brings the column's member pointer to the type the field table uses, as Record and
            // Stored may be different classes.
            if (column.field && column.shows == CellShows::Field &&
                static_cast<QString Stored::*>(column.field) == f.member) {
                heading = QString::fromUtf16(column.heading).trimmed();
                if (column.second) {
                    heading += QString::fromUtf16(column.second);
                }
                return int(c);
            }
        }
    }
    return 1;
}

// Pairs the grid columns of a table with the field table of its records and leaves the search to
// columnShowing. Timetables are tested first because every index from kFirstTimetable up is one, a
// ship each.
int fieldColumn(int table, const QString& fieldName, QString& heading) {
    if (table >= kFirstTimetable) {
        return columnShowing(timetableColumns(), kSchedule.fields, fieldName, heading);
    }
    switch (tableKind(table)) {
        case TableKind::Route:
            return columnShowing(routeColumns(), kRoutePoints.record.fields, fieldName, heading);
        case TableKind::Ports:
            return columnShowing(portColumns(), kPorts.record.fields, fieldName, heading);
        case TableKind::Locations:
            return columnShowing(locationColumns(), kLocations.record.fields, fieldName, heading);
        case TableKind::Seaways:
            return columnShowing(seawayColumns(), kSeaways.record.fields, fieldName, heading);
        case TableKind::Ships:
            return columnShowing(shipColumns(), kShips.record.fields, fieldName, heading);
        case TableKind::Sightseeing:
            return columnShowing(sightseeingColumns(), kSightseeingPoints.record.fields, fieldName,
                                 heading);
        case TableKind::Company:
            return columnShowing(companyColumns(), kCompany.fields, fieldName, heading);
        case TableKind::Timetable:
            break;
    }
    return 1;
}

}  // namespace

// Both outputs are reset first, so a key of no known form leaves table at -1 and row at 0. "S2D1"
// gives table kFirstTimetable + 1 and row 1; the row is not compared with the number of records in
// the table.
void locateKey(const QString& key, int& table, int& row) {
    table = -1;
    row = 0;
    static const QRegularExpression schedule(QStringLiteral("^S(\\d+)D(\\d+)$"));
    if (const auto m = schedule.match(key); m.hasMatch()) {
        table = kFirstTimetable - 1 + m.captured(1).toInt();
        row = m.captured(2).toInt();
        return;
    }
    if (key == QLatin1String(kCompanyKey)) {
        table = int(TableKind::Company);
        row = 1;
        return;
    }
    // In the order of the table selector.
    static const char* const prefixes[] = {kRoutePoints.prefix, kPorts.prefix,
                                           kLocations.prefix,   kSeaways.prefix,
                                           kShips.prefix,       kSightseeingPoints.prefix};
    // The position in prefixes is itself the table index, so the array must keep the selector's
    // order. "RO4" matches the first entry and gives table 0, row 4.
    for (int i = 0; i < int(std::size(prefixes)); ++i) {
        if (key.startsWith(QLatin1String(prefixes[i]))) {
            bool ok = false;
            const int n = key.mid(int(std::strlen(prefixes[i]))).toInt(&ok);
            // A known prefix followed by anything but a whole number leaves the key unlocated, and
            // no later prefix is tried.
            if (ok) {
                table = i;
                row = n;
            }
            return;
        }
    }
}

namespace {

// The key of the record line in which the key's text first stands, when that
// is not the key's own line; empty otherwise.
QString recordHolding(const QString& text, const QString& key) {
    // Only the first occurrence counts. In "PO1,aS2D1b", carriage return, "S2D1,...", the key S2D1
    // is first found at 5, its line starts at 0 and the comma is at 3, so the result is "PO1".
    const qsizetype at = text.indexOf(key);
    if (at < 0) {
        return {};
    }
    // On the first line lastIndexOf gives -1, and adding 1 makes the start 0.
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\r'), at) + 1;
    const qsizetype comma = text.indexOf(QLatin1Char(','), lineStart);
    // Text at the start of a line, or before its first comma, belongs to that line's key and not
    // to a value, so no other record is holding it.
    if (at == lineStart || comma < 0 || comma > at) {
        return {};
    }
    return text.mid(lineStart, comma - lineStart);
}

}  // namespace

QVector<Problem> findProblems(const RouteData& data, const MessageTable& messages, int currentYear,
                              SaveCheck saveCheck, RouteCheck* kept,
                              TimetableWarningCheck* keptWarnings) {
    QVector<Problem> problems;
    const QVector<RouteProblem> checked =
        kept ? kept->problems(data, messages.modeKeywords(), currentYear)
             : findRouteProblems(data, messages.modeKeywords(), currentYear);
    // Turns a finding into a list line. The heading is thrown away because the text is already
    // complete; an unlocated key keeps the default column 1.
    const auto add = [&](const RouteProblem& found, bool warning) {
        Problem p;
        p.key = found.key;
        p.text = found.text;
        p.warning = warning;
        locateKey(p.key, p.table, p.row);
        if (p.table >= 0) {
            QString heading;
            p.column = fieldColumn(p.table, found.field, heading);
        }
        problems.append(p);
    };
    for (const RouteProblem& found : checked) {
        add(found, false);
    }
    for (const RouteProblem& found : keptWarnings
                                         ? keptWarnings->warnings(data, messages, currentYear)
                                         : findTimetableWarnings(data, messages, currentYear)) {
        add(found, true);
    }
    for (const RouteProblem& found : findBoardingWarnings(data)) {
        add(found, true);
    }
    // Everything up to here works on the route in memory; the file is built only past this point.
    if (saveCheck == SaveCheck::LeftToSaving) {
        return problems;
    }
    // The build needs a route it can change, and data is const. The copy's fileText is searched
    // below, so it must outlive the comparison.
    RouteData built = data;
    // A constant date keeps the outcome from depending on the day the check runs.
    BuildRouteFileText(built, data.LINED, data.LTDD, data.routeInfoText, QDate(2000, 1, 1));
    if (const auto difference = readBackDifference(built)) {
        // Only the key is compared: a record already in the list gets no second line, even when
        // the difference is in another field.
        const bool named = std::any_of(problems.begin(), problems.end(),
                                       [&](const Problem& p) { return p.key == difference->key; });
        if (!named) {
            Problem p;
            p.key = difference->key;
            locateKey(p.key, p.table, p.row);
            // Starts as the file's own field name, which stays in the message when no grid column
            // shows that field. With no field at all, the message gives the reason instead.
            QString heading = difference->field;
            if (p.table >= 0 && !difference->field.isEmpty()) {
                p.column = fieldColumn(p.table, difference->field, heading);
            }
            p.text = difference->key + QStringLiteral(": 保存すると「") +
                     (difference->field.isEmpty() ? difference->reason : heading) +
                     QStringLiteral("」が別の値で読み込まれます。");
            // A key's text inside an earlier record is read as that key: the
            // record to change is the one that holds the text.
            const QString holder = recordHolding(built.fileText, difference->key);
            // The line is now about the holding record, so key, text, table, row and column must
            // all be replaced together; the values set above belong to the record that was
            // misread.
            if (!holder.isEmpty()) {
                p.key = holder;
                p.text = holder + QStringLiteral(": ほかのレコードのキー「") + difference->key +
                         QStringLiteral("」と同じ文字列を含んでいるため、保存すると「") +
                         difference->key +
                         QStringLiteral("」が正しく読み込まれません。この文字列を変えてください。");
                locateKey(p.key, p.table, p.row);
                // The column found earlier was for a field of the other record. Which field of the
                // holder contains the text is not worked out, so the first column is used.
                p.column = 1;
            }
            problems.append(p);
        }
    }
    return problems;
}

}  // namespace navello
