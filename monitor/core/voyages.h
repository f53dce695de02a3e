// The voyages a ship sails, as the position pass follows them: one rule for the monitor, the day's
// timetable and the feeds.
#pragma once

#include "monitor/core/trackmath.h"
#include "routedata/routedata.h"
#include "state/messagetable.h"

#include <QDate>
#include <QString>

#include <vector>

namespace navello {

// The ship's timetable entries as the voyage rule reads them, in table order
// (rule k - 1 is entry k); problem names the first entry whose period does not
// convert, and then there are none.
std::vector<trackmath::VoyageRule> voyageRules(const RouteData& data, const MessageTable& messages,
                                               int ship, int year, QString* problem = nullptr);

}  // namespace navello
