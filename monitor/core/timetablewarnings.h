// Timetables that read without error but make the ships do what their keeper
// surely did not mean: the traps the position rules hide.
#pragma once

#include "routedata/routecheck.h"
#include "routedata/routedata.h"

#include <QVector>

#include <memory>

namespace navello {

class MessageTable;

// One line per trap, each starting with the record key to change and saying
// what happens and what to do:
// - an entry that is never in force, because a later row with the same start
//   lasts as long or longer and wins;
// - a weekly or every-n-th-day entry whose voyage leaves most of its cycle
//   empty away from where it began, so that the ship creeps back for days;
// - a voyage longer than its entry's cycle;
// - a period longer than the year an entry can be in force for;
// - route point times that run backwards, within a record or along a list.
// Dates without a year take currentYear. Texts that do not convert are the
// checker's to report and are passed over here.
QVector<RouteProblem> findTimetableWarnings(const RouteData& data, const MessageTable& messages,
                                            int currentYear);

// The same warnings after a change, a record or a ship's timetable that is
// still what the last call saw not worked out again.
class TimetableWarningCheck {
public:
    TimetableWarningCheck();
    ~TimetableWarningCheck();
    TimetableWarningCheck(const TimetableWarningCheck&) = delete;
    TimetableWarningCheck& operator=(const TimetableWarningCheck&) = delete;

    QVector<RouteProblem> warnings(const RouteData& data, const MessageTable& messages,
                                   int currentYear);

    struct Kept;

private:
    std::unique_ptr<Kept> kept_;
};

// Whether a line of the check is a warning rather than a problem.
bool isWarningLine(const QString& line);

}  // namespace navello
