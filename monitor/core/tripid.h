// The name a GTFS feed gives a ship's voyage: one rule for the static export, the real-time
// feed and the operations journal, so that a record and a trip always meet.
#pragma once

#include <QString>

namespace navello {

// "S1_S1D2": the ship's code and the timetable entry's key; the voyage's
// first day goes beside it as the trip's start date.
inline QString gtfsTripId(const QString& shipCode, const QString& entryKey) {
    return shipCode + QLatin1Char('_') + entryKey;
}

}  // namespace navello
