// The voyages a ship sails, as the position pass follows them: one rule for the monitor, the day's
// timetable and the feeds.
#pragma once

#include "monitor/core/trackmath.h"
#include "routedata/routedata.h"
#include "state/messagetable.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

namespace navello {

// The route point records of each route number ("RO12": its rows in table
// order), found in one pass over the table: a caller that goes through every
// ship builds it once.
class RoutePointIndex {
public:
    explicit RoutePointIndex(const RouteData& data);
    const QVector<int>& records(const QString& key) const;

private:
    QHash<QString, QVector<int>> records_;
    QVector<int> none_;
};

// The ship's timetable entries as the voyage rule reads them, in table order
// (rule k - 1 is entry k); problem names the first entry whose period does not
// convert, and then there are none.
// index: the route's records, else they are found for this call.
std::vector<trackmath::VoyageRule> voyageRules(const RouteData& data, const MessageTable& messages,
                                               int ship, int year, QString* problem = nullptr,
                                               const RoutePointIndex* index = nullptr);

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
                                      const QDate& from, const QDate& to,
                                      const RoutePointIndex* index = nullptr);

}  // namespace navello
