// Instants, date and time texts and the date patterns, as tables.
#include "base/instant.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// Both functions floor, so the time of day stays within 0 to 86399 even before day 0. For -1 the
// day is -1 and the time 86399, since -1 * 86400 + 86399 = -1; plain C++ division would truncate
// to day 0 and leave a time of -1.
TEST(Instant, DayNumberAndTimeOfDayFloorAroundTheEpoch) {
    struct Case {
        Instant t;
        qint64 day;
        int time;
    } cases[] = {{0, 0, 0},       {86399, 0, 86399}, {86400, 1, 0},
                 {-1, -1, 86399}, {-86400, -1, 0},   {-86401, -2, 86399}};
    for (const Case& c : cases) {
        EXPECT_EQ(dayNumber(c.t), c.day) << c.t;
        EXPECT_EQ(timeOfDay(c.t), c.time) << c.t;
    }
}

// Day 0 is 1899-12-30, so 1900-01-01 is day 2. Any data holding such day numbers depends on this
// starting point.
TEST(Instant, DatesMapToTheClassicDayNumbers) {
    EXPECT_EQ(dayNumber(makeInstant(QDate(1899, 12, 30))), 0);
    EXPECT_EQ(dayNumber(makeInstant(QDate(1900, 1, 1))), 2);
    EXPECT_EQ(dayNumber(makeInstant(QDate(1997, 10, 1))), 35704);
    // 8:40:05 is 28800 + 2400 + 5 = 31205 seconds, the value that timeOfDay must give back below.
    const Instant t = makeInstant(QDate(2026, 12, 20), 8 * 3600 + 40 * 60 + 5);
    EXPECT_EQ(instantDate(t), QDate(2026, 12, 20));
    EXPECT_EQ(timeOfDay(t), 31205);
    EXPECT_EQ(weekday(t), 1);  // a Sunday
    // Weekdays run from 1 for Sunday to 7 for Saturday, with no 0.
    EXPECT_EQ(weekday(makeInstant(QDate(2026, 12, 26))), 7);
}

TEST(DateText, AcceptsOnlyTheStatedForms) {
    struct Case {
        const char* text;
        // A default QDate is invalid, so it can mark the rows that must be refused.
        QDate expected;  // null: not a date
    } cases[] = {
        {"1997/10/01", QDate(1997, 10, 1)},
        {"97/10/01", QDate(1997, 10, 1)},
        {"29/1/5", QDate(2029, 1, 5)},
        {"30/1/5", QDate(1930, 1, 5)},
        {"00/02/29", QDate(2000, 2, 29)},
        {"10/01", QDate(2026, 10, 1)},
        {"2/29", QDate()},  // 2026 is no leap year
        {"1/2", QDate(2026, 1, 2)},
        {"13/01", QDate()},
        {"97/10/32", QDate()},
        {"197/10/01", QDate()},
        {"97-10-01", QDate()},
        {" 10/01", QDate()},
        {"10/001", QDate()},
        {"", QDate()},
        {"１０/０１", QDate()},
    };
    for (const Case& c : cases) {
        // The second argument supplies the year when the text has none: "10/01" becomes
        // 2026-10-01, and "2/29" is refused because of that year. Two-digit years split between
        // 29, read as 2029, and 30, read as 1930. UTF-8 decoding is needed for the row with
        // full-width digits, which must be refused.
        const auto parsed = parseDateText(QString::fromUtf8(c.text), 2026);
        if (c.expected.isValid()) {
            // The assertion ends the test here, because the next line would otherwise dereference
            // an empty optional.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.expected) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
}

// The hour may have one or two digits, but minutes and seconds need exactly two, so "8:40" passes
// while "12:5" and "12:05:7" do not. The last time accepted is 23:59:59; "24:00" is refused.
TEST(TimeText, AcceptsOnlyTheStatedForms) {
    struct Case {
        const char* text;
        int seconds;  // -1: not a time
    } cases[] = {
        {"08:40", 31200},   {"8:40", 31200}, {"20:40", 74400},    {"0:00", 0},  {"23:59:59", 86399},
        {"7:00:00", 25200}, {"24:00", -1},   {"12:60", -1},       {"12:5", -1}, {"12:05:7", -1},
        {"123:00", -1},     {"12", -1},      {"12:00:00:00", -1}, {"", -1},     {"a1:00", -1},
    };
    for (const Case& c : cases) {
        const auto parsed = parseTimeText(QString::fromLatin1(c.text));
        // -1 lies outside the valid range, so a refused text cannot be confused with midnight,
        // which is 0.
        EXPECT_EQ(parsed.value_or(-1), c.seconds) << c.text;
    }
}

// "mm" means the month or the minutes by its place: in "yyyymmddhhmmss" the first gives 10 and the
// one after "hh" gives 05. "nn" gives minutes.
TEST(DateFormat, PatternsAndDefaultForms) {
    const Instant t = makeInstant(QDate(1997, 10, 1), 8 * 3600 + 5 * 60 + 9);
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"yyyy/mm/dd (ddd) hh:mm:ss", "1997/10/01 (水) 08:05:09"},
        {"yyyy/mm/dd", "1997/10/01"},
        {"yyyymmddhhmmss", "19971001080509"},
        {"hh:nn", "08:05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatInstant(t, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.expected))
            << c.pattern;
    }
    // The default time form leaves the hour unpadded, 8:05:09, where the pattern "hh" writes 08.
    EXPECT_EQ(dateTimeText(t), QStringLiteral("1997/10/01 8:05:09"));
    EXPECT_EQ(timeText(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(timeText(86399), QStringLiteral("23:59:59"));
    EXPECT_EQ(dateText(QDate(2005, 1, 9)), QStringLiteral("2005/01/09"));
}

TEST(DateFormat, WeekdayNamesRunFromSunday) {
    const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
    const Instant sunday = makeInstant(QDate(2026, 12, 20));
    for (int d = 0; d < 7; ++d) {
        // Adding whole days keeps the time at midnight and moves the weekday on by one, so d = 6
        // lands on Saturday 2026-12-26.
        EXPECT_EQ(formatInstant(sunday + d * kSecondsPerDay, QStringLiteral("ddd")),
                  QString::fromUtf8(names[d]));
    }
}

// A line's wall-clock time and the moment it names, in the line's zone whatever the
// computer's: both ways, with the zone's own offset in the ISO text (summer time included).
TEST(LineClock, WallClockTimesOfAZoneAndTheirMoments) {
    const struct {
        const char* zone;
        QDate date;
        int seconds;
        qint64 moment;  // seconds since 1970 UTC, worked out by hand
        const char* iso;
    } cases[] = {
        // 2027-01-05 08:30 in Tokyo is 2027-01-04 23:30 UTC: 20822 days and 84600 s.
        {"Asia/Tokyo", QDate(2027, 1, 5), 8 * 3600 + 30 * 60, 20822LL * 86400 + 84600,
         "2027-01-05T08:30:00+09:00"},
        {"UTC", QDate(2027, 1, 5), 8 * 3600 + 30 * 60, 20823LL * 86400 + 30600,
         "2027-01-05T08:30:00+00:00"},
        // London in summer: an hour ahead of UTC.
        {"Europe/London", QDate(2027, 7, 1), 12 * 3600, 21000LL * 86400 + 11 * 3600,
         "2027-07-01T12:00:00+01:00"},
        {"America/New_York", QDate(2027, 1, 5), 0, 20823LL * 86400 + 5 * 3600,
         "2027-01-05T00:00:00-05:00"},
    };
    for (const auto& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        // The wall-clock value carries no zone. The same 08:30 on 2027-01-05 names two different
        // moments in the Tokyo and UTC rows, so the zone has to go into each conversion.
        const Instant wall = makeInstant(c.date, c.seconds);
        EXPECT_EQ(posixSecondsOf(wall, zone), c.moment) << c.zone;
        EXPECT_EQ(instantAt(c.moment, zone), wall) << c.zone;
        EXPECT_EQ(isoDateTimeText(wall, zone), QLatin1String(c.iso)) << c.zone;
    }
    // A time the clocks skip is the moment it names an hour on.
    const QTimeZone london("Europe/London");
    // London's clocks go from 01:00 straight to 02:00 on this day, so 01:30 does not exist. Read
    // with the winter offset it is 01:30 UTC, 5400 seconds into the day, which the summer clock
    // shows as 02:30.
    const Instant skipped = makeInstant(QDate(2027, 3, 28), 3600 + 1800);
    EXPECT_EQ(posixSecondsOf(skipped, london), 20905LL * 86400 + 5400);
    EXPECT_EQ(isoDateTimeText(skipped, london), QStringLiteral("2027-03-28T02:30:00+01:00"));
    // Every moment of a day with a change of the clocks comes back as itself.
    const qint64 changeDay = posixSecondsOf(makeInstant(QDate(2027, 3, 28)), london);
    // Quarter-hour steps cover both sides of the change. The local day has only 23 hours, so the
    // last four steps already fall on 29 March.
    for (qint64 m = changeDay; m < changeDay + 86400; m += 900) {
        EXPECT_EQ(posixSecondsOf(instantAt(m, london), london), m) << m;
    }
}

}  // namespace
}  // namespace navello
