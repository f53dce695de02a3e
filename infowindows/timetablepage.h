// A ship's day timetable drawn as a printable page.
#pragma once

#include "monitor/core/timetable.h"

#include <QImage>
#include <QPainter>
#include <QSize>

namespace navello {

// An A4 portrait page in units of 1/150 inch: the ship and the day, then one
// table per sailing with its port calls.
inline constexpr QSize kTimetablePageSize{1240, 1754};
void drawTimetablePage(QPainter& painter, const DayTimetable& table);

// The same page as a picture at 150 dots per inch.
QImage timetablePage(const DayTimetable& table);

}  // namespace navello
