// A ship's timetable for one day: every sailing that starts that day and its port calls, with
// the times the position pass works with.
#pragma once

#include "base/instant.h"
#include "routedata/routedata.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace navello {

class MessageTable;

struct PortCall {
    QString port;      // the port's name
    QString routeKey;  // "RO4"
    std::optional<Instant> arrival, boarding, departure;
};

struct Sailing {
    QString entryKey;  // the timetable entry, "S1D2"
    QString mode;
    Instant start = 0;  // the sailing's base instant
    QVector<PortCall> calls;
};

// A sailing's heading: its entry and mode, the time its voyage starts from
// (the entry's start time, which is not a departure), and its first departure.
// "便 S1D1（MOD2_0）　00:00 開始　神戸 18:30 発"
QString sailingHeading(const Sailing& sailing, const QDate& day);

struct DayTimetable {
    int ship = 0;
    QString shipName;
    QDate day;
    QVector<Sailing> sailings;
    QStringList problems;  // entries or records whose texts do not convert
};

// The sailings of ship (its number) that start on the day, by the entry in
// force at each start and its mode, as the position pass decides them. Call
// times are the route point's day offsets from the start's date, as the pass
// counts them.
DayTimetable shipTimetable(const RouteData& data, const MessageTable& messages, int ship,
                           const QDate& day);

// The ship whose code it is; 0 when none.
int shipByCode(const RouteData& data, const QString& code);

// The table as plain text, one call a line.
QString timetableText(const DayTimetable& table);

}  // namespace navello
