// The line's own time zone: the one clock of its monitor, timetable and feeds.
#pragma once

#include "base/outcome.h"
#include "routedata/routedata.h"

#include <QString>
#include <QTimeZone>

#include <optional>

namespace navello {

// Kept beside the route file as BASE + ".timezone": one IANA name in UTF-8
// ("Asia/Tokyo"), blanks, a line end and a byte order mark around it allowed.
inline constexpr char kTimeZoneSuffix[] = ".timezone";
inline constexpr qsizetype kMostTimeZoneFileBytes = 256;

// The zone when the system knows the IANA name; nothing otherwise.
std::optional<QTimeZone> knownTimeZone(const QString& name);

// Reads the zone kept at path into zone: left empty when there is no file.
// A file that is not a regular file, is longer than a zone name can be or
// names a zone the system does not know fails, naming the file.
Outcome readKeptTimeZone(const QString& path, QString& zone);

// The zone the line's instants are wall-clock times of: the route's own
// (data.timeZone), else the computer's.
QTimeZone lineTimeZone(const RouteData& data);

// The zone a program serves or exports the line in: the one asked for, else
// the route's own, else Asia/Tokyo.
QString chosenTimeZone(const QString& asked, const RouteData& data);

}  // namespace navello
