// The operations journal against the route it lies beside: which voyages a record may name,
// and the report of the days' sailings that an operator sends on.
#pragma once

#include "monitor/core/voyages.h"
#include "ops/core/journal.h"
#include "routedata/routedata.h"

#include <QMap>
#include <QStringList>

#include <optional>
#include <vector>

namespace navello {

class MessageTable;

// The calls of a timetable entry's voyage: the codes of the points it calls
// at (IO or IAO), in its order.
QStringList voyageCalls(const RouteData& data, const ScheduleEntry& entry);
// Their route point records, in the same order.
std::vector<const RoutePoint*> callPoints(const RouteData& data, const ScheduleEntry& entry);

// The ship's timetable entry (1..) whose key it is; 0 when none.
int entryByKey(const RouteData& data, int ship, const QString& key);

// The timetable entries of a ship whose voyages start on the day, as the
// position pass sails them (the days of the GTFS export).
QStringList entriesStartingOn(const RouteData& data, const MessageTable& messages, int ship,
                              const QDate& day, const RoutePointIndex* index = nullptr);

// Checks a record that is to be written against the route, and completes it:
// the ship and port must be the route's; a cancel or delay names a voyage that
// starts that day (the entry may be left out when the ship starts one only) and
// a port it calls at; an extra copies one of the ship's timetable entries (left
// out: the one whose voyage starts that day, or the ship's only one). What is wrong, in a sentence;
// nothing when the record fits.
std::optional<QString> fitToRoute(const RouteData& data, const MessageTable& messages,
                                  OpsRecord& record);

// One ship's day: its voyages that start on it, by the timetable and the
// extra sailings, and what became of them.
struct DayReportRow {
    QDate day;
    QString ship, shipName;
    int voyages = 0;            // by the timetable and the extras
    int sailed = 0;             // all but the voyages cancelled whole
    int cancelled = 0;          // cancelled whole
    int partlyCancelled = 0;    // cancelled from a port on
    QMap<QString, int> causes;  // of both kinds of cancel, by cause
    int late = 0;               // voyages sailed late (a call's departure delayed)
    int delayMinutes = 0;       // in all: each late voyage's largest delay, summed
    int mostDelayMinutes = 0;
};

// Every ship's days from..to on which it has a voyage, by day and then ship,
// from the records that stand (withdrawn ones left out), each voyage as
// VoyageIndex tells its fate; records of voyages the timetable no longer
// sails are left out too.
std::vector<DayReportRow> dayReport(const RouteData& data, const MessageTable& messages,
                                    const std::vector<OpsRecord>& records, const QDate& from,
                                    const QDate& to);

// The report as text, a line a ship and day, and as CSV with a heading row.
QString dayReportText(const std::vector<DayReportRow>& rows);
QByteArray dayReportCsv(const std::vector<DayReportRow>& rows);

}  // namespace navello
