// The voyages a ship sails, as the position pass follows them: one rule for the monitor, the day's
// timetable and the feeds.
#pragma once

#include "monitor/core/trackmath.h"
#include "routedata/routedata.h"
#include "state/messagetable.h"

#include <QDate>
#include <QVector>
#include <QString>

#include <vector>

namespace navello {

// The ship's timetable entries as the voyage rule reads them, in table order
// (rule k - 1 is entry k); problem names the first entry whose period does not
// convert, and then there are none.
std::vector<trackmath::VoyageRule> voyageRules(const RouteData& data, const MessageTable& messages,
                                               int ship, int year, QString* problem = nullptr);

// The days from `from` to `to` on which an entry of the ship's timetable starts
// a voyage the position pass follows: its mode's day, with the entry in force
// at its base (the 365-day reach, the later of two on one start), and no
// earlier voyage of the ship still on its way at its first point.
struct EntryService {
    int k = 0;  // the entry
    trackmath::EntryPeriod period;
    trackmath::Mode mode;
    QVector<QDate> days;
};
std::vector<EntryService> sailingDays(const RouteData& data, const MessageTable& messages, int ship,
                                      const QDate& from, const QDate& to);

}  // namespace navello
