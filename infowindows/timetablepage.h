// A ship's day timetable drawn as a printable page.
#pragma once

#include "monitor/core/timetable.h"

#include <QImage>

namespace navello {

// An A4 portrait page at 150 dots per inch: the ship and the day, then one
// table per sailing with its port calls.
QImage timetablePage(const DayTimetable& table);

}  // namespace navello
