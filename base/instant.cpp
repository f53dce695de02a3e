// Day-number instants and the strict date and time text forms.
#include "base/instant.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

namespace navello {
namespace {

// Day 0 is 1899-12-30, so 1900-01-01 is day 2. Instants count seconds of wall-clock time from
// midnight of day 0 and carry no zone.
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();

// C++ division rounds toward zero, which would put times before the epoch on the wrong day. With a
// = -1 and b = 86400 the quotient is 0 and the signs differ, so the result steps down to -1. The
// divisor must not be zero.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// A run of 1 to maxDigits ASCII digits, the whole text.
std::optional<int> digits(const QString& text, int minDigits, int maxDigits) {
    // Callers ask for at least one digit, so empty text is refused, and for at most four, so the
    // sum below cannot overflow an int.
    if (text.size() < minDigits || text.size() > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (QChar c : text) {
        // QChar::isDigit would also accept digits of other scripts, for which subtracting '0'
        // gives a wrong value.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString twoDigits(qint64 v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

}  // namespace

qint64 dayNumber(Instant t) {
    return floorDiv(t, kSecondsPerDay);
}

// Because dayNumber rounds down, the result is never negative: t = -1 is day -1, and -1 + 86400
// gives 86399, the last second of that day.
int timeOfDay(Instant t) {
    return int(t - dayNumber(t) * kSecondsPerDay);
}

Instant makeInstant(const QDate& date, int secondsOfDay) {
    return (date.toJulianDay() - kEpochJulianDay) * kSecondsPerDay + secondsOfDay;
}

QDate instantDate(Instant t) {
    return QDate::fromJulianDay(kEpochJulianDay + dayNumber(t));
}

// Qt counts Monday as 1 to Sunday as 7; this turns it into Sunday 1 to Saturday 7, the order
// formatInstant's name table relies on.
int weekday(Instant t) {
    return instantDate(t).dayOfWeek() % 7 + 1;
}

Instant currentInstant() {
    return instantOf(QDateTime::currentDateTime());
}

// The zone is dropped after the conversion to local time, and milliseconds are cut off, not
// rounded. Two moments in an hour that the clocks repeat can therefore give the same instant.
Instant instantOf(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    return makeInstant(local.date(), local.time().msecsSinceStartOfDay() / 1000);
}

Instant instantAt(qint64 posixSeconds, const QTimeZone& zone) {
    const QDateTime there = QDateTime::fromSecsSinceEpoch(posixSeconds, zone);
    return makeInstant(there.date(), there.time().msecsSinceStartOfDay() / 1000);
}

qint64 posixSecondsOf(Instant t, const QTimeZone& zone) {
    return QDateTime(instantDate(t), QTime(0, 0).addSecs(timeOfDay(t)), zone).toSecsSinceEpoch();
}

std::optional<Instant> parseDateTimeText(const QString& text, int currentYear) {
    // simplified() trims the ends and folds inner runs of whitespace, tabs included, into one
    // space, so the split yields no empty fields between date and time.
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto date = parseDateText(parts[0], currentYear);
    const auto time = parseTimeText(parts[1]);
    if (!date || !time) {
        return std::nullopt;
    }
    return makeInstant(*date, *time);
}

std::optional<QDate> parseDateText(const QString& text, int currentYear) {
    const QStringList parts = text.split(QLatin1Char('/'));
    int year = currentYear;
    int at = 0;
    if (parts.size() == 3) {
        const QString& y = parts[0];
        if (y.size() == 4) {
            auto v = digits(y, 4, 4);
            if (!v) {
                return std::nullopt;
            }
            year = *v;
        } else {
            auto v = digits(y, 2, 2);
            if (!v) {
                return std::nullopt;
            }
            // Two-digit years split at 30: 29 means 2029 and 30 means 1930.
            year = *v < 30 ? 2000 + *v : 1900 + *v;
        }
        // Skips the year field, so that month and day are read from the same offsets with or
        // without a year.
        at = 1;
    } else if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto month = digits(parts[at], 1, 2);
    const auto day = digits(parts[at + 1], 1, 2);
    // Checked against the chosen year, so 2/29 without a year is accepted only when currentYear is
    // a leap year.
    if (!month || !day || !QDate::isValid(year, *month, *day)) {
        return std::nullopt;
    }
    return QDate(year, *month, *day);
}

// Hours may have one digit, but minutes and seconds need two: "9:05" gives 9 * 3600 + 5 * 60 =
// 32700, while "9:5" is refused.
std::optional<int> parseTimeText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3) {
        return std::nullopt;
    }
    const auto hours = digits(parts[0], 1, 2);
    const auto minutes = digits(parts[1], 2, 2);
    const auto seconds = parts.size() == 3 ? digits(parts[2], 2, 2) : std::optional<int>(0);
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59) {
        return std::nullopt;
    }
    return *hours * 3600 + *minutes * 60 + *seconds;
}

QString dateText(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(date.month()), twoDigits(date.day()));
}

// Hours are not padded, so 32700 becomes "9:05:00", which parseTimeText reads back.
QString timeText(int secondsOfDay) {
    return QStringLiteral("%1:%2:%3")
        .arg(secondsOfDay / 3600)
        .arg(twoDigits(secondsOfDay / 60 % 60), twoDigits(secondsOfDay % 60));
}

QString dateTimeText(Instant t) {
    return dateText(instantDate(t)) + QLatin1Char(' ') + timeText(timeOfDay(t));
}

QString isoDateTimeText(Instant t) {
    return isoDateTimeText(t, QTimeZone::systemTimeZone());
}

QString isoDateTimeText(Instant t, const QTimeZone& zone) {
    QDateTime local(instantDate(t), QTime(0, 0).addSecs(int(timeOfDay(t))), zone);
    if (!local.isValid()) {
        // A time the clocks skip: the moment it names, as the clocks show it.
        local = QDateTime::fromSecsSinceEpoch(posixSecondsOf(t, zone), zone);
    }
    QString text = local.toString(Qt::ISODate);
    if (text.endsWith(QLatin1Char('Z'))) {
        text.chop(1);
        text += QStringLiteral("+00:00");  // one form for every zone
    }
    return text;
}

QString formatInstant(Instant t, const QString& pattern) {
    static const QString weekdayNames[] = {
        QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
        QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土")};
    const QDate date = instantDate(t);
    const int secs = timeOfDay(t);
    QString out;
    // "mm" means the month unless an "hh" came before it; then it means minutes, once. Separators
    // and "ss" leave the flag set, while "nn" always means minutes and clears it.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        auto run = [&](QChar c) {
            qsizetype n = 0;
            while (i + n < pattern.size() && pattern.at(i + n) == c) {
                ++n;
            }
            return n;
        };
        const QChar c = pattern.at(i);
        const qsizetype n = run(c);
        // Longer runs are tested before shorter ones, and a branch consumes just its own letters:
        // "yyyyy" gives the year and then a literal "y".
        if (c == QLatin1Char('y') && n >= 4) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (c == QLatin1Char('y') && n >= 2) {
            out += twoDigits(date.year() % 100);
            i += 2;
        } else if (c == QLatin1Char('m') && n >= 2) {
            out += afterHour ? twoDigits(secs / 60 % 60) : twoDigits(date.month());
            afterHour = false;
            i += 2;
        } else if (c == QLatin1Char('d') && n >= 3) {
            out += weekdayNames[weekday(t) - 1];
            i += 3;
        } else if (c == QLatin1Char('d') && n >= 2) {
            out += twoDigits(date.day());
            i += 2;
        } else if (c == QLatin1Char('h') && n >= 2) {
            out += twoDigits(secs / 3600);
            afterHour = true;
            i += 2;
        } else if (c == QLatin1Char('n') && n >= 2) {
            out += twoDigits(secs / 60 % 60);
            afterHour = false;
            i += 2;
        } else if (c == QLatin1Char('s') && n >= 2) {
            out += twoDigits(secs % 60);
            i += 2;
        } else {
            // Anything else is copied as it stands, including a single "h" or "d".
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace navello
