// A ship's timetable for one day: every sailing under way that day and its port calls, with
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
// (the entry's start time, which is not a departure; with its date when that
// is not the day), and its first departure.
// "便 S1D1（MOD2_0）　00:00 開始　神戸 18:30 発"
QString sailingHeading(const Sailing& sailing, const QDate& day);

struct DayTimetable {
    int ship = 0;
    QString shipName;
    QDate day;
    QVector<Sailing> sailings;
    QStringList problems;  // entries or records whose texts do not convert
};

// The sailings of ship (its number) under way on the day, as the position
// pass follows them: at each instant the voyage of the entry in force then
// (within its year's reach), from the base instant its mode gives, carried
// across entries that meet with the same route list; voyages that began on an
// earlier day included. Each gives the calls the ship makes on the day (a
// call the pass leaves on the day is not one) and where a leg that leaves on
// it arrives; call times are the route point's day offsets from the voyage's
// first day. A ship with an entry whose period does not convert sails
// nothing, as in the pass.
DayTimetable shipTimetable(const RouteData& data, const MessageTable& messages, int ship,
                           const QDate& day);

// The ship whose code it is; 0 when none.
int shipByCode(const RouteData& data, const QString& code);

// The table as plain text, one call a line.
QString timetableText(const DayTimetable& table);

}  // namespace navello
