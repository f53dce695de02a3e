/*
 * Checks journal records against the timetable and counts, per day and ship, how the voyages went.
 * fitToRoute returns a reason for refusal or nothing, and may write a missing entry into the
 * record, so it has to run before the record is stored. dayReport combines the timetable's sailing
 * days with the records in force, and dayReportText and dayReportCsv only format its rows. Both
 * sides read a voyage's ports through voyageCalls, so a port accepted in a record is one the
 * report finds in the same list.
 */
#include "ops/core/routeops.h"

#include "monitor/core/timetable.h"
#include "monitor/core/voyages.h"
#include "ops/core/voyageops.h"
#include "state/messagetable.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace navello {

namespace {

// The ship's entries that have route points to sail.
QStringList sailableEntries(const RouteData& d, int ship) {
    QStringList keys;
    for (int k = 1; k <= d.MAX_SCHD.value(ship); ++k) {
        if (!splitRouteList(d.schedule[ship][k].routeList).isEmpty()) {
            keys.append(d.schedule[ship][k].key);
        }
    }
    return keys;
}

// Settles which voyage the record means, then whether its port fits that voyage. An empty result
// means it fits; r.entry may have been filled in even when the port is refused afterwards.
std::optional<QString> fitVoyage(const RouteData& d, const MessageTable& m, int ship,
                                 OpsRecord& r) {
    const QString day = dateText(r.day);
    const QStringList starting = entriesStartingOn(d, m, ship, r.day);
    if (r.entry.isEmpty()) {
        if (starting.isEmpty()) {
            return QStringLiteral("%1 has no voyage that starts on %2").arg(r.ship, day);
        }
        if (starting.size() > 1) {
            return QStringLiteral("%1 starts %2 voyages on %3 (%4): name one with --entry")
                .arg(r.ship)
                .arg(starting.size())
                .arg(day, starting.join(QStringLiteral(", ")));
        }
        // Exactly one voyage starts that day, so the choice is unambiguous. It is stored in the
        // record because the port check below, and whoever uses the record later, need the entry.
        r.entry = starting.first();
    } else if (!entryByKey(d, ship, r.entry)) {
        // Tested before the sailing day, so that a mistyped entry is reported differently from a
        // real one that does not run on that date.
        return QStringLiteral("%1 has no timetable entry %2").arg(r.ship, r.entry);
    } else if (!starting.contains(r.entry)) {
        return QStringLiteral("the voyage %1 of %2 does not sail on %3").arg(r.entry, r.ship, day);
    }
    if (r.port.isEmpty()) {
        return std::nullopt;
    }
    // entryByKey cannot give 0 here: the entry was either taken from the ship's own schedule or
    // has just passed the same lookup.
    const QStringList calls = voyageCalls(d, d.schedule[ship][entryByKey(d, ship, r.entry)]);
    // Finds the first call at the port if the voyage calls there more than once. For calls A, B,
    // A, port A gives 0, so a cancel from A is not mistaken for one at the last call.
    const qsizetype at = calls.indexOf(r.port);
    if (at < 0) {
        return QStringLiteral("the voyage %1 of %2 does not call at %3 (it calls at %4)")
            .arg(r.entry, r.ship, r.port, calls.join(QStringLiteral(", ")));
    }
    // Cancelling from a port drops what follows it, so the last call leaves nothing to cancel.
    // With calls A, B, C, a cancel at C (2 == 3 - 1) is refused, while a delay at C is accepted.
    if (r.kind == OpsKind::Cancel && at == calls.size() - 1) {
        return QStringLiteral("the voyage %1 of %2 ends at %3: no call after it to cancel")
            .arg(r.entry, r.ship, r.port);
    }
    return std::nullopt;
}

QString csvField(const QString& text) {
    // Quotes are added only when a comma, quote or line break would split the field. Inner quotes
    // are doubled: a"b becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString causesText(const QMap<QString, int>& causes) {
    QStringList parts;
    // QMap iterates in key order, so the causes come out sorted by name, whatever order they were
    // counted in.
    for (auto it = causes.constBegin(); it != causes.constEnd(); ++it) {
        parts.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// Entries are numbered from 1, which leaves 0 free to mean "not found"; callers test the result as
// a truth value.
int entryByKey(const RouteData& d, int ship, const QString& key) {
    for (int k = 1; k <= d.MAX_SCHD.value(ship); ++k) {
        if (d.schedule[ship][k].key == key) {
            return k;
        }
    }
    return 0;
}

// The pointers lead into d.routePoint and hold only while the route data is unchanged. Points with
// other codes, and names that give no route number, are left out.
std::vector<const RoutePoint*> callPoints(const RouteData& d, const ScheduleEntry& entry) {
    std::vector<const RoutePoint*> calls;
    for (const QString& route : splitRouteList(entry.routeList)) {
        const auto n = routeNumber(route, d.MAX_ROUTE);
        if (!n) {
            continue;
        }
        const RoutePoint& p = d.routePoint[*n];
        if (p.routeCode == QLatin1String("IO") || p.routeCode == QLatin1String("IAO")) {
            calls.push_back(&p);
        }
    }
    return calls;
}

// Order and repeats are kept, because positions in this list are what delays and cancels are
// matched against.
QStringList voyageCalls(const RouteData& d, const ScheduleEntry& entry) {
    QStringList calls;
    for (const RoutePoint* p : callPoints(d, entry)) {
        calls.append(p->pointCode);
    }
    return calls;
}

QStringList entriesStartingOn(const RouteData& d, const MessageTable& m, int ship, const QDate& day,
                              const RoutePointIndex* index) {
    QStringList keys;
    // Asks for a range of a single day, so an entry with any day in its list is one whose voyage
    // starts then.
    for (const EntryService& e : sailingDays(d, m, ship, day, day, index)) {
        if (!e.days.isEmpty()) {
            keys.append(d.schedule[ship][e.k].key);
        }
    }
    return keys;
}

std::optional<QString> fitToRoute(const RouteData& d, const MessageTable& m, OpsRecord& r) {
    // An empty ship code is let through as 0, as for a notice about a port or the whole route. A
    // code that matches no ship is refused here for every kind of record.
    const int ship = r.ship.isEmpty() ? 0 : shipByCode(d, r.ship);
    if (!r.ship.isEmpty() && !ship) {
        return QStringLiteral("no ship has the code \"%1\"").arg(r.ship);
    }
    switch (r.kind) {
        case OpsKind::Cancel:
        case OpsKind::Delay:
            return fitVoyage(d, m, ship, r);
        case OpsKind::Extra: {
            const QStringList entries = sailableEntries(d, ship);
            // Unless told, the entry whose voyage starts that day, or the ship's only one.
            const QStringList starting = entriesStartingOn(d, m, ship, r.day);
            // A named entry only has to have route points; it need not run that day. Without a
            // name, the one voyage starting that day is copied, and if none or several start, the
            // ship's single usable entry. With three usable entries and two starting that day, the
            // user must choose.
            if (r.entry.isEmpty() && starting.size() == 1) {
                r.entry = starting.first();
            } else if (r.entry.isEmpty()) {
                // This also catches a ship with no usable entry at all, where the message says 0
                // and the list is empty.
                if (entries.size() != 1) {
                    return QStringLiteral(
                               "%1 has %2 timetable entries (%3): name the one to copy with "
                               "--like")
                        .arg(r.ship)
                        .arg(entries.size())
                        .arg(entries.join(QStringLiteral(", ")));
                }
                r.entry = entries.first();
            } else if (!entries.contains(r.entry)) {
                return QStringLiteral("%1 has no timetable entry %2 with route points to copy")
                    .arg(r.ship, r.entry);
            }
            return std::nullopt;
        }
        case OpsKind::Notice:
            if (!r.port.isEmpty() && !findPort(d, r.port)) {
                return QStringLiteral("no port has the code \"%1\"").arg(r.port);
            }
            return std::nullopt;
        case OpsKind::Withdraw:
            return std::nullopt;
    }
    return std::nullopt;
}

std::vector<DayReportRow> dayReport(const RouteData& d, const MessageTable& m,
                                    const std::vector<OpsRecord>& records, const QDate& from,
                                    const QDate& to) {
    const OpsInForce ops = opsInForce(records, from, to);
    const VoyageIndex index(ops);
    const RoutePointIndex points(d);
    std::vector<DayReportRow> rows;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        const QString code = d.ship[i].code;
        // One map per ship, keyed by date. A row comes into being when a voyage is first counted,
        // so a day without voyages gets no row.
        std::map<QDate, DayReportRow> days;
        // The first use of a day creates its row with the counters at their defaults; later uses
        // only write the same names again. References into a std::map stay valid as other days are
        // added.
        const auto row = [&](const QDate& day) -> DayReportRow& {
            DayReportRow& r = days[day];
            r.day = day;
            r.ship = code;
            r.shipName = d.ship[i].name;
            return r;
        };
        // Extra sailings are not in the timetable, so they are counted separately, as both a
        // voyage and a sailing.
        for (const OpsRecord* extra : index.extrasOf(code)) {
            DayReportRow& r = row(extra->day);
            ++r.voyages;
            ++r.sailed;
        }
        for (const EntryService& e : sailingDays(d, m, i, from, to, &points)) {
            const ScheduleEntry& entry = d.schedule[i][e.k];
            const QStringList calls = voyageCalls(d, entry);
            for (const QDate& day : e.days) {
                DayReportRow& r = row(day);
                ++r.voyages;
                const VoyageOps v = index.of(code, day, entry.key, calls);
                if (v.cancel) {
                    // A voyage cancelled from a port on still counts as sailed below. Five
                    // voyages, one cancelled whole and one in part, give 4 sailed, 1 cancelled and
                    // 1 partly cancelled, with a cause counted for each of the two.
                    ++(v.cancelledWhole ? r.cancelled : r.partlyCancelled);
                    ++r.causes[opsCauseName(v.cancel->cause)];
                }
                if (v.cancelledWhole) {
                    continue;
                }
                ++r.sailed;
                // A voyage counts as late once, by its largest delay and not the sum over its
                // calls: delays of 0, 10 and 30 add 1 to late and 30 to delayMinutes. The empty
                // test is needed because max_element would return the end iterator, which must not
                // be read.
                const int most =
                    v.delays.isEmpty() ? 0 : *std::max_element(v.delays.begin(), v.delays.end());
                if (most > 0) {
                    ++r.late;
                    r.delayMinutes += most;
                    r.mostDelayMinutes = std::max(r.mostDelayMinutes, most);
                }
            }
        }
        for (auto& [day, r] : days) {
            rows.push_back(std::move(r));
        }
    }
    // Rows were gathered ship by ship. Being stable, the sort keeps the ships in route order
    // within each day.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DayReportRow& a, const DayReportRow& b) { return a.day < b.day; });
    return rows;
}

QString dayReportText(const std::vector<DayReportRow>& rows) {
    QString text;
    for (const DayReportRow& r : rows) {
        text += QStringLiteral("%1 %2 %3: %4 voyages, %5 sailed, %6 cancelled")
                    .arg(dateText(r.day), r.ship, r.shipName)
                    .arg(r.voyages)
                    .arg(r.sailed)
                    .arg(r.cancelled);
        if (r.partlyCancelled) {
            text += QStringLiteral(", %1 cancelled from a port on").arg(r.partlyCancelled);
        }
        // The causes cover whole and partial cancels together, so their sum can exceed the number
        // cancelled.
        if (!r.causes.isEmpty()) {
            text += QStringLiteral(" (%1)").arg(causesText(r.causes));
        }
        text += QStringLiteral(", %1 late").arg(r.late);
        if (r.late) {
            text += QStringLiteral(" (%1 min in all, %2 min at most)")
                        .arg(r.delayMinutes)
                        .arg(r.mostDelayMinutes);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QByteArray dayReportCsv(const std::vector<DayReportRow>& rows) {
    QString csv = QStringLiteral(
        "date,ship,ship_name,voyages,sailed,cancelled,partly_cancelled,weather,mechanical,other,"
        "late,delay_minutes,most_delay_minutes\r\n");
    for (const DayReportRow& r : rows) {
        QStringList fields{r.day.toString(Qt::ISODate), csvField(r.ship), csvField(r.shipName)};
        // The order must match the header's columns. A cause that never occurred is missing from
        // the map, and value gives 0 for it, so each row has the same number of fields.
        for (const int n : {r.voyages, r.sailed, r.cancelled, r.partlyCancelled,
                            r.causes.value(opsCauseName(OpsCause::Weather)),
                            r.causes.value(opsCauseName(OpsCause::Mechanical)),
                            r.causes.value(opsCauseName(OpsCause::Other)), r.late, r.delayMinutes,
                            r.mostDelayMinutes}) {
            fields.append(QString::number(n));
        }
        csv += fields.join(u',') + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

}  // namespace navello
