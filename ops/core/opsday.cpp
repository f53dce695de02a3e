/*
 * Turns one day of the journal and the timetable into rows and wording for display, and puts a
 * record through its checks before it is appended. voyagesStartingOn does the slow part, asking
 * the timetable of each ship and leaving every row marked as on time; showStates then rewrites
 * just the state of those rows from the records, so it can run again on the same rows whenever the
 * journal changes. opsDayRows runs the two in that order. fitAndAppend is the writing path: fit to
 * the route, check the fields, then append.
 */
#include "ops/core/opsday.h"

#include "monitor/core/shiptrack.h"
#include "monitor/core/timetable.h"
#include "ops/core/routeops.h"
#include "ops/core/voyageops.h"

#include <QSet>

#include <algorithm>

namespace navello {

namespace {

constexpr char kOnTimetable[] = "予定通り";

// Hours are not padded and odd seconds are dropped: 24000 gives 24000 / 3600 = 6 and 2400 / 60 =
// 40, so "6:40".
QString hhmm(int secondsOfDay) {
    return QStringLiteral("%1:%2")
        .arg(secondsOfDay / 3600)
        .arg(secondsOfDay % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// The result points into d.schedule, so it holds only while the route data stays unchanged.
// Entries are numbered from 1.
const ScheduleEntry* entryOf(const RouteData& d, int ship, const QString& key) {
    for (int k = 1; k <= d.MAX_SCHD.value(ship); ++k) {
        if (d.schedule[ship][k].key == key) {
            return &d.schedule[ship][k];
        }
    }
    return nullptr;
}

// The voyage's first departure, counted from the midnight of its first day: the departure
// of its first call, read from the route point as the position pass reads it.
std::optional<qint64> firstDeparture(const RouteData& d, const ScheduleEntry& entry) {
    // Takes the first point coded IO or IAO, the same test callPoints uses, so the time belongs to
    // the first port in the row's calls. Route names that give no number are skipped.
    for (const QString& route : splitRouteList(entry.routeList)) {
        const auto n = routeNumber(route, d.MAX_ROUTE);
        if (!n) {
            continue;
        }
        const RoutePoint& p = d.routePoint[*n];
        if (p.routeCode == QLatin1String("IO") || p.routeCode == QLatin1String("IAO")) {
            return routeTimeOffset(p.departureDay, p.departureTime);
        }
    }
    return std::nullopt;
}

QString stateText(const RouteData& d, const VoyageOps& ops, const QStringList& calls) {
    // A whole cancel hides any delay. Otherwise a cancel from a port and a delay can both show,
    // joined by "・".
    if (ops.cancelledWhole) {
        return QStringLiteral("欠航");
    }
    QStringList parts;
    if (ops.cancel) {
        parts.append(portNameOf(d, ops.cancel->port) + QStringLiteral("から欠航"));
    }
    // A late voyage is as late as its latest call before any cancel.
    const qsizetype sailed = ops.cancel ? ops.lastCall + 1 : calls.size();
    int most = 0;
    for (qsizetype i = 0; i < std::min(sailed, ops.delays.size()); ++i) {
        most = std::max(most, ops.delays[i]);
    }
    if (most > 0) {
        parts.append(QStringLiteral("%1分遅れ").arg(most));
    }
    return parts.isEmpty() ? QString::fromUtf8(kOnTimetable) : parts.join(QStringLiteral("・"));
}

QString causeText(OpsCause cause) {
    switch (cause) {
        case OpsCause::Weather:
            return QStringLiteral("天候");
        case OpsCause::Mechanical:
            return QStringLiteral("機関故障");
        case OpsCause::Other:
            break;
    }
    return QStringLiteral("その他");
}

QString shipNameOf(const RouteData& d, const QString& code) {
    const int ship = shipByCode(d, code);
    return ship ? d.ship[ship].name : code;
}

QString momentText(Instant t) {
    return dateText(instantDate(t)) + QLatin1Char(' ') + hhmm(timeOfDay(t));
}

}  // namespace

QString portNameOf(const RouteData& d, const QString& code) {
    // Ports are numbered from 1; the second test keeps the index inside the list when MAX_PORT is
    // larger than it.
    for (int i = 1; i <= d.MAX_PORT && i < d.port.size(); ++i) {
        if (d.port[i].code == code) {
            return d.port[i].name;
        }
    }
    return code;
}

std::vector<OpsDayRow> voyagesStartingOn(const RouteData& d, const MessageTable& m,
                                         const QDate& day) {
    std::vector<OpsDayRow> rows;
    // Built once and shared by the timetable queries of all the ships.
    const RoutePointIndex index(d);
    for (int ship = 1; ship <= d.MAX_SHIP; ++ship) {
        const QStringList entries = entriesStartingOn(d, m, ship, day, &index);
        if (entries.isEmpty()) {
            continue;
        }
        std::vector<std::pair<Instant, OpsDayRow>> ofShip;
        for (const QString& key : entries) {
            const ScheduleEntry* entry = entryOf(d, ship, key);
            if (!entry) {
                continue;
            }
            OpsDayRow row;
            row.ship = ship;
            row.shipCode = d.ship[ship].code;
            row.shipName = d.ship[ship].name;
            row.entry = key;
            row.calls = voyageCalls(d, *entry);
            for (const QString& code : std::as_const(row.calls)) {
                row.portNames.append(portNameOf(d, code));
            }
            const auto offset = firstDeparture(d, *entry);
            // The offset counts from the midnight of day and may pass 24 hours: 90000 seconds is
            // 1:00 on the next day, which is then shown with its date in front.
            const std::optional<Instant> departs =
                offset ? std::optional<Instant>(makeInstant(day) + *offset) : std::nullopt;
            // A first departure on a later day than the voyage's first says its date.
            row.departure =
                !departs ? QString()
                : instantDate(*departs) == day
                    ? hhmm(timeOfDay(*departs))
                    : formatInstant(*departs, QStringLiteral("mm/dd ")) + hhmm(timeOfDay(*departs));
            row.state = QString::fromUtf8(kOnTimetable);
            // A voyage without a departure time sorts as if it left at the next midnight, so it
            // comes after those that leave during the day itself. The sort is stable, so equal
            // times keep the order of the timetable query.
            ofShip.emplace_back(departs.value_or(makeInstant(day.addDays(1))), std::move(row));
        }
        std::stable_sort(ofShip.begin(), ofShip.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [at, row] : ofShip) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

void showStates(std::vector<OpsDayRow>& rows, const RouteData& d,
                const std::vector<OpsRecord>& records, const QDate& day) {
    // The rows must have been built for this same day, because the lookup below uses day and not
    // anything stored in the row.
    const OpsInForce ops = opsInForce(records, day, day);
    const VoyageIndex index(ops);
    for (OpsDayRow& row : rows) {
        row.state = stateText(d, index.of(row.shipCode, day, row.entry, row.calls), row.calls);
        // The flag is derived by comparing texts, so stateText must return exactly kOnTimetable
        // for a voyage that is neither cancelled nor late.
        row.offTimetable = row.state != QString::fromUtf8(kOnTimetable);
    }
}

std::vector<OpsDayRow> opsDayRows(const RouteData& d, const MessageTable& m,
                                  const std::vector<OpsRecord>& records, const QDate& day) {
    std::vector<OpsDayRow> rows = voyagesStartingOn(d, m, day);
    showStates(rows, d, records, day);
    return rows;
}

bool recordConcernsDay(const OpsRecord& r, const QDate& day) {
    if (r.kind == OpsKind::Withdraw) {
        return false;
    }
    if (r.kind == OpsKind::Notice) {
        // Both ends are strict, so touching a midnight is not enough: a notice from 22:00 on the
        // 3rd until 0:00 on the 5th concerns the 3rd and the 4th, but not the 5th.
        return r.from < makeInstant(day.addDays(1)) && r.until > makeInstant(day);
    }
    return r.day == day;
}

std::vector<OpsRecord> standingRecordsOfDay(const std::vector<OpsRecord>& records,
                                            const QDate& day) {
    std::vector<OpsRecord> of;
    // The loop runs over the list standingRecords returns, so moving out of it leaves the caller's
    // records intact.
    for (OpsRecord& r : standingRecords(records)) {
        if (recordConcernsDay(r, day)) {
            of.push_back(std::move(r));
        }
    }
    return of;
}

QString recordSummary(const RouteData& d, const OpsRecord& r) {
    const QString voyage = shipNameOf(d, r.ship) + QStringLiteral(" 便") + r.entry;
    const QString texts = r.textEn.isEmpty() ? r.text : r.text + QStringLiteral(" / ") + r.textEn;
    QString what;
    switch (r.kind) {
        case OpsKind::Cancel:
            // Filling all the places in one arg call keeps a "%1" typed in the record's own text
            // from being taken for a place to fill.
            what = QStringLiteral("欠航　%1%2　%3（%4）")
                       .arg(voyage,
                            r.port.isEmpty()
                                ? QString()
                                : QLatin1Char(' ') + portNameOf(d, r.port) + QStringLiteral("から"),
                            texts, causeText(r.cause));
            break;
        case OpsKind::Delay:
            what = QStringLiteral("遅延　%1%2　%3分")
                       .arg(voyage, r.port.isEmpty() ? QString()
                                                     : QLatin1Char(' ') + portNameOf(d, r.port) +
                                                           QStringLiteral("発"))
                       .arg(r.minutes);
            break;
        case OpsKind::Extra:
            // An extra sailing keeps its departure as minutes after midnight, hence the factor:
            // 400 becomes 24000 seconds, shown as "6:40".
            what = QStringLiteral("臨時便　%1 %2発（便%3の経路）")
                       .arg(shipNameOf(d, r.ship), hhmm(r.minutes * 60), r.entry);
            break;
        case OpsKind::Notice:
            what = QStringLiteral("お知らせ　%1　%2～%3　%4")
                       .arg(!r.ship.isEmpty()   ? shipNameOf(d, r.ship)
                            : !r.port.isEmpty() ? portNameOf(d, r.port)
                                                : QStringLiteral("航路全体"),
                            momentText(r.from), momentText(r.until), texts);
            break;
        case OpsKind::Withdraw:
            what = QStringLiteral("取り消し　%1").arg(r.target);
            break;
    }
    // The id goes in first and the free text last, so percent signs in the text are not
    // substituted.
    return QStringLiteral("%1　%2").arg(r.id).arg(what);
}

AppendResult fitAndAppend(const RouteData& d, const MessageTable& m, const QString& journal,
                          OpsRecord& record, const JournalWriter& writer) {
    // The order matters: fitToRoute may fill in an entry the user left out, and recordProblem then
    // sees the completed record. The caller's record keeps that entry even when the second check
    // refuses it.
    if (auto why = fitToRoute(d, m, record); why || (why = recordProblem(record))) {
        AppendResult refused;
        refused.failure = AppendResult::Failure::Record;
        refused.error = *why;
        return refused;
    }
    return appendRecord(journal, record, writer);
}

}  // namespace navello
