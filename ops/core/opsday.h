// One day of the operations journal as the operations window shows it: every ship's voyages
// that start on the day with what became of them, the records of the day, and the one way a
// record is written (checked against the route, then appended).
#pragma once

#include "ops/core/journal.h"
#include "routedata/routedata.h"

#include <QStringList>

#include <vector>

namespace navello {

class MessageTable;

// A voyage that starts on the day.
struct OpsDayRow {
    int ship = 0;
    QString shipCode, shipName;
    QString entry;          // the timetable entry, "S1D2"
    QString departure;      // its first departure, "6:40"; empty when the timetable has none
    QStringList calls;      // the codes of the ports it calls at, in order
    QStringList portNames;  // the same by name
    QString state;          // "予定通り", "欠航", "高松から欠航", "30分遅れ", ...
    bool offTimetable = false;  // cancelled (whole or in part) or late
};

// Every ship's voyages that start on day, ship by ship and by first
// departure, all on their timetable. This asks the timetable of every ship:
// on a large route it takes a while, and it changes only with the route and the day.
std::vector<OpsDayRow> voyagesStartingOn(const RouteData& data, const MessageTable& messages,
                                         const QDate& day);

// The rows' states by the records that stand: quick, for every change of the journal.
void showStates(std::vector<OpsDayRow>& rows, const RouteData& data,
                const std::vector<OpsRecord>& records, const QDate& day);

// The two together.
std::vector<OpsDayRow> opsDayRows(const RouteData& data, const MessageTable& messages,
                                  const std::vector<OpsRecord>& records, const QDate& day);

// The name of the port of that code, the code itself when no port has it.
QString portNameOf(const RouteData& data, const QString& code);

// Whether a record concerns the day: its voyage starts then, or the notice shows at some
// moment of it. A withdraw concerns no day of its own.
bool recordConcernsDay(const OpsRecord& record, const QDate& day);

// The records that stand and concern the day, in id order: those a user may withdraw.
std::vector<OpsRecord> standingRecordsOfDay(const std::vector<OpsRecord>& records,
                                            const QDate& day);

// A record in the window's words: "3　欠航　うみねこ 便S1D2　強風のため（天候）".
QString recordSummary(const RouteData& data, const OpsRecord& record);

// Checks the record against the route and its own fields, then appends it: a
// refusal is a Record failure with the reason, and nothing is written.
AppendResult fitAndAppend(const RouteData& data, const MessageTable& messages,
                          const QString& journal, OpsRecord& record, const JournalWriter& writer);

}  // namespace navello
