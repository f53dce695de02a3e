// Instants as whole seconds from 1899-12-30 00:00 local wall-clock time, and the date and
// time texts of route files and preferences.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

#include <optional>

namespace navello {

// Whole seconds counted from 1899-12-30 00:00, local wall-clock time. The day
// number is seconds / 86400 (floor), the time of day the remainder; every
// comparison is an exact integer compare.
using Instant = qint64;

inline constexpr qint64 kSecondsPerDay = 86400;

qint64 dayNumber(Instant t);
int timeOfDay(Instant t);  // 0 .. 86399
Instant makeInstant(const QDate& date, int secondsOfDay = 0);
QDate instantDate(Instant t);
int weekday(Instant t);  // 1 = Sunday .. 7 = Saturday

// The computer clock, to the second, as local wall-clock time.
Instant currentInstant();

// A file time or any other date and time, as local wall-clock time.
Instant instantOf(const QDateTime& dateTime);

// A line's clock in its own time zone, whatever the computer's: a moment
// (seconds since 1970-01-01 UTC) as the zone's wall-clock time, and back. A
// wall-clock time the clocks skip is read by the offset before the change
// (01:30 on a night that jumps from 01:00 to 02:00 is 02:30); one they repeat
// is the one of its two moments Qt picks (the later, on Qt 6.4).
Instant instantAt(qint64 posixSeconds, const QTimeZone& zone);
qint64 posixSecondsOf(Instant t, const QTimeZone& zone);

// A date text and a time text separated by blanks ("2027/03/10 19:30:00").
std::optional<Instant> parseDateTimeText(const QString& text, int currentYear);

// "yyyy/mm/dd", "yy/mm/dd" or "mm/dd" (the given year), one- or two-digit month
// and day; two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
std::optional<QDate> parseDateText(const QString& text, int currentYear);

// "h:mm", "hh:mm", "h:mm:ss", "hh:mm:ss" with hours 0-23: seconds of the day.
std::optional<int> parseTimeText(const QString& text);

// Default text forms: "yyyy/mm/dd", "H:mm:ss" and "yyyy/mm/dd H:mm:ss".
QString dateText(const QDate& date);
QString timeText(int secondsOfDay);
QString dateTimeText(Instant t);

// ISO 8601 with the offset of the system's time zone at that local time:
// "2026-12-25T06:50:00+09:00" (an instant is the monitor's local clock).
QString isoDateTimeText(Instant t);
// The same with the offset of the zone at that wall-clock time (a time the
// clocks skip as the moment it names: "02:30:00+01:00" for 01:30).
QString isoDateTimeText(Instant t, const QTimeZone& zone);

// Formats with a date pattern made of yyyy, yy, mm (the month, or minutes right
// after an hour), dd, ddd (日 月 火 水 木 金 土), hh, nn, ss and literal characters:
// "yyyy/mm/dd (ddd) hh:mm:ss", "yyyy/mm/dd", "yyyymmddhhmmss", "hh:nn".
QString formatInstant(Instant t, const QString& pattern);

}  // namespace navello
