// The voyages of the monitor, the static feed and the real-time feed, minute by minute: the
// vehicle positions name the voyage the position pass follows, which the static feed times as the
// pass does; and where a GTFS consumer, from the calendar and the stop times, finds other voyages
// under way than the pass.
#include "gtfs/core/gtfsexport.h"
#include "gtfs/core/gtfsrt.h"
#include "monitor/core/trackpass.h"
#include "monitor/core/tripid.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"
#include "tests/support/openedroute.h"
#include "tests/support/routebuilder.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <iostream>
#include <map>

namespace navello {
namespace {

RouteData sample() {
    return testing::openedRoute(QStringLiteral(NAVELLO_TEST_SAMPLE));
}

// Ship 5 on a week from Monday, as the pattern window writes a line sailing on
// Monday, Wednesday and Friday, in a season from Saturday 2027/03/20 to the
// end of November.
RouteData seasonalWeekly() {
    RouteData d = sample();
    testing::sailWeeklyFromMonday(d, 5, QStringLiteral("2027/03/20"), QStringLiteral("2027/11/30"));
    return d;
}

// A night ferry whose two half-year entries meet at midnight, the second on
// another route list: the voyage that leaves at 22:00 on the last evening of
// the first runs into the second's first morning.
RouteData periodsMeetAtMidnight() {
    return testing::RouteBuilder()
        .port(QStringLiteral("P1"), QStringLiteral("東港"), 1000, 1000, 134.0, 34.4)
        .port(QStringLiteral("P2"), QStringLiteral("西港"), 5000, 1000, 133.5, 34.4)
        .location(QStringLiteral("L1"), QStringLiteral("沖"), 3000, 1000, 133.75, 34.4)
        .point(QStringLiteral("P1"), QStringLiteral("IO"), QStringLiteral("0 21:30"), QString(),
               QStringLiteral("0 22:00"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("1 02:00"))
        .point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("1 06:00"), QString(),
               QStringLiteral("1 06:30"))
        .point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("0 20:30"), QString(),
               QStringLiteral("0 21:00"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("1 01:00"))
        .point(QStringLiteral("P1"), QStringLiteral("IO"), QStringLiteral("1 05:00"), QString(),
               QStringLiteral("1 05:30"))
        .ship(QStringLiteral("よなか"))
        .entry(QStringLiteral("2027/01/01"), QStringLiteral("00:00"), QStringLiteral("2027/07/01"),
               QStringLiteral("00:00"), QStringLiteral("DAILY"), QStringLiteral("1_2_3_"))
        .entry(QStringLiteral("2027/07/01"), QStringLiteral("00:00"), QStringLiteral("2027/12/31"),
               QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("4_5_6_"))
        .build();
}

// 3,000 ships, each on a daily voyage of its own hour, a port at each end.
RouteData threeThousandShips() {
    testing::RouteBuilder b;
    for (int n = 1; n <= 20; ++n) {
        b.port(QStringLiteral("P%1").arg(n), QStringLiteral("港%1").arg(n), 100 * n, 100 * n,
               133 + n / 50.0, 34 + n / 50.0);
    }
    for (int h = 0; h < 24; ++h) {
        const auto at = [h](int day, int hours) {
            return QStringLiteral("%1 %2:00").arg(day).arg((h + hours) % 24, 2, 10, QChar(u'0'));
        };
        const int p = h % 20 + 1;
        b.point(QStringLiteral("P%1").arg(p), QStringLiteral("IO"), at(0, 0), QString(), at(0, 0));
        b.point(QStringLiteral("P%1").arg(p % 20 + 1), QStringLiteral("IO"), at((h + 5) / 24, 5),
                QString(), at((h + 5) / 24, 5));
    }
    for (int i = 1; i <= 3000; ++i) {
        const int h = i % 24;
        b.ship(QStringLiteral("船%1").arg(i));
        b.entry(QStringLiteral("2027/01/01"), QStringLiteral("00:00"), QStringLiteral("2027/12/31"),
                QStringLiteral("23:59"), QStringLiteral("DAILY"),
                QStringLiteral("%1_%2_").arg(2 * h + 1).arg(2 * h + 2));
    }
    return b.build();
}

qint64 seconds(const QByteArray& hms) {
    const QList<QByteArray> f = hms.split(':');
    return f.size() == 3 ? f[0].toLongLong() * 3600 + f[1].toInt() * 60 + f[2].toInt() : -1;
}

// A trip on a service day: "S1_S1D2 20261231".
using Voyage = QString;

// What a GTFS consumer reads of the feed: each trip's first departure and last
// arrival from its service day's midnight, and its service days.
struct Consumer {
    QHash<QString, std::pair<qint64, qint64>> window;
    QHash<QString, QString> ship;         // the trip's block: the ship's code
    std::map<QString, QSet<QDate>> days;  // service days

    explicit Consumer(const GtfsFeed& feed) {
        const auto rows = [&](const char* file) {
            QList<QByteArray> r = feed.files.value(QString::fromLatin1(file)).trimmed().split('\n');
            r.removeFirst();
            return r;
        };
        for (const QByteArray& r : rows("stop_times.txt")) {
            const QList<QByteArray> f = r.split(',');
            const QString trip = QString::fromUtf8(f[0]);
            auto it = window.find(trip);
            if (it == window.end()) {
                window.insert(trip, {seconds(f[2]), seconds(f[1])});
            } else {
                it->second = seconds(f[1]);
            }
        }
        for (const QByteArray& r : rows("trips.txt")) {
            const QList<QByteArray> f = r.split(',');
            ship.insert(QString::fromUtf8(f[2]), QString::fromUtf8(f[5]));
        }
        const auto date = [](const QByteArray& t) {
            return QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyyMMdd"));
        };
        for (const QByteArray& r : rows("calendar.txt")) {
            const QList<QByteArray> f = r.split(',');
            QSet<QDate>& set = days[QString::fromUtf8(f[0])];
            for (QDate day = date(f[8]); day <= date(f[9]); day = day.addDays(1)) {
                if (f[day.dayOfWeek()] == "1") {
                    set.insert(day);
                }
            }
        }
        for (const QByteArray& r : rows("calendar_dates.txt")) {
            const QList<QByteArray> f = r.split(',');
            QSet<QDate>& set = days[QString::fromUtf8(f[0])];
            if (f[2].trimmed() == "1") {
                set.insert(date(f[1]));
            } else {
                set.remove(date(f[1]));
            }
        }
    }

    bool runs(const QString& trip, const QDate& day) const {
        const auto it = days.find(trip);
        return it != days.end() && it->second.contains(day);
    }
    // Whether the trip on the day is between its first departure and last arrival.
    bool underWay(const QString& trip, const QDate& day, Instant at) const {
        const auto w = window.value(trip, {1, 0});
        const Instant midnight = makeInstant(day);
        return at >= midnight + w.first && at <= midnight + w.second;
    }
};

// The consumer's active voyages through a forward sweep: each (trip, service
// day) from its first departure to its last arrival, taken up and let go as
// the instants pass.
class ActiveVoyages {
public:
    explicit ActiveVoyages(const Consumer& c) {
        for (const auto& [trip, set] : c.days) {
            const auto w = c.window.value(trip, {1, 0});
            for (const QDate& day : set) {
                const Instant midnight = makeInstant(day);
                spans_.push_back({midnight + w.first, midnight + w.second, c.ship.value(trip),
                                  trip + u' ' + day.toString(QStringLiteral("yyyyMMdd"))});
            }
        }
        std::sort(spans_.begin(), spans_.end(),
                  [](const Span& a, const Span& b) { return a.from < b.from; });
    }
    // Instants must not go back.
    QMultiHash<QString, Voyage> at(Instant at) {
        while (next_ < spans_.size() && spans_[next_].from <= at) {
            open_.push_back(spans_[next_++]);
        }
        std::erase_if(open_, [at](const Span& s) { return s.until < at; });
        QMultiHash<QString, Voyage> found;  // ship code: voyage
        for (const Span& s : open_) {
            found.insert(s.ship, s.voyage);
        }
        return found;
    }

private:
    struct Span {
        Instant from, until;
        QString ship;
        Voyage voyage;
    };
    std::vector<Span> spans_, open_;
    size_t next_ = 0;
};

// The vehicle positions' trips, ship code: voyage.
QHash<QString, Voyage> namedByFeed(const QByteArray& text) {
    QHash<QString, Voyage> named;
    QString ship, trip;
    bool entity = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const auto value = [&] {
            return QString::fromUtf8(line.mid(line.indexOf('"') + 1).chopped(1));
        };
        if (entity && line.startsWith("id: ")) {
            ship = value();
        } else if (line.startsWith("trip_id: ")) {
            trip = value();
        } else if (line.startsWith("start_date: ")) {
            named.insert(ship, trip + u' ' + value());
        }
        entity = line == "entity {";
    }
    return named;
}

// The times the feed gives the route points of its trips (navello_timing_points.txt), from
// the service day's midnight: "S1_S1D2 RO7 A" = 80400.
QHash<QString, qint64> timingPoints(const GtfsFeed& feed) {
    QHash<QString, qint64> times;
    QList<QByteArray> rows =
        feed.files.value(QStringLiteral("navello_timing_points.txt")).trimmed().split('\n');
    rows.removeFirst();
    for (const QByteArray& r : rows) {
        const QList<QByteArray> f = r.split(',');
        const QString key = QString::fromUtf8(f[0] + ' ' + f[2] + ' ');
        for (const auto& [which, column] :
             {std::pair("A", 5), std::pair("B", 6), std::pair("C", 7)}) {
            if (!f[column].isEmpty()) {
                times.insert(key + QLatin1String(which), seconds(f[column]));
            }
        }
    }
    return times;
}

struct Counts {
    int samples = 0, followed = 0, underWay = 0;
    int feedNotPass = 0, passNotFeed = 0, namedNotInFeed = 0;
    int namedOtherwise = 0, pointElsewhere = 0;
    int stampsOff = 0;  // feeds whose header is not the line's clock in Tokyo
};

// The moment of a wall-clock instant in Tokyo, worked out by Qt's own zone.
qint64 tokyoSeconds(Instant at) {
    const QDate day = instantDate(at);
    return QDateTime(day, QTime(0, 0).addSecs(timeOfDay(at)), QTimeZone("Asia/Tokyo"))
        .toSecsSinceEpoch();
}

// Sweeps the route every `step` seconds over the days. At each instant, for
// each ship: the vehicle positions name the voyage the pass follows, and the
// static feed's times of that trip, counted from its start date, put the
// ship's previous point (the next without one) at the instant the pass has
// it. And it counts where the pass, under way on a voyage (from its first
// departure to its last arrival as the feed's stop times give them), and the
// voyages a consumer finds active from the calendar differ, and the trips
// named on days the feed does not run them.
Counts sweep(RouteData d, const QDate& from, const QDate& to, qint64 step, int feedEvery) {
    d.timeZone = QStringLiteral("Asia/Tokyo");  // the line's clock, whatever the computer's
    const MessageTable m;
    GtfsOptions o;
    o.from = from.addDays(-7);  // voyages under way at the first instant swept
    o.to = to;
    const GtfsFeed feed = exportGtfs(d, m, o);
    EXPECT_TRUE(feed.ok()) << feed.problems.join(u' ').toStdString();
    const Consumer consumer(feed);
    const QHash<QString, qint64> times = timingPoints(feed);
    ActiveVoyages voyages(consumer);
    TrackPass pass(d, m);
    QVector<ShipTrack> tracks;
    Counts c;
    int sample = 0;
    for (Instant at = makeInstant(from); at < makeInstant(to.addDays(1)); at += step) {
        pass.run(at, tracks);
        const QMultiHash<QString, Voyage> active = voyages.at(at);
        // The vehicle positions, the slowest to write and read, at every few instants.
        const bool feedToo = sample++ % feedEvery == 0;
        const QByteArray text = feedToo ? vehiclePositionsFeed(d, tracks, at, true) : QByteArray();
        const QHash<QString, Voyage> named = namedByFeed(text);
        if (feedToo &&
            !text.contains("timestamp: " + QByteArray::number(tokyoSeconds(at)) + '\n')) {
            ++c.stampsOff;
        }
        for (int i = 1; i <= d.MAX_SHIP; ++i) {
            ++c.samples;
            const ShipTrack& t = tracks[i];
            const QString code = d.ship[i].code;
            const FollowedVoyage f = followedVoyage(d, m, i, t, at);
            const bool shown = t.skipped.isEmpty() && t.placed;
            QString trip, voyage, underWay;
            if (shown && f.entry) {
                ++c.followed;
                trip = gtfsTripId(code, d.schedule[i][f.entry].key);
                voyage = trip + u' ' + f.day.toString(QStringLiteral("yyyyMMdd"));
                const bool past = !t.PastRoute.isEmpty();
                const auto n = routeNumber(past ? t.PastRoute : t.NextRoute, d.MAX_ROUTE);
                const auto time = times.find(trip + u' ' + d.routePoint[n.value_or(0)].key + u' ' +
                                             (past ? t.PastLpDtl : t.NextLpDtl));
                if (consumer.window.contains(trip) &&
                    (time == times.end() ||
                     makeInstant(f.day) + *time != (past ? t.Pastdaytime : t.Nextdaytime))) {
                    ++c.pointElsewhere;
                }
                if (consumer.underWay(trip, f.day, at)) {
                    underWay = voyage;
                }
            }
            if (feedToo && shown && named.value(code) != voyage) {
                ++c.namedOtherwise;
            }
            const QList<Voyage> feedSays = active.values(code);
            c.underWay += underWay.isEmpty() ? 0 : 1;
            if (feedSays.size() != (underWay.isEmpty() ? 0 : 1) ||
                (!underWay.isEmpty() && feedSays.front() != underWay)) {
                c.feedNotPass += feedSays.isEmpty() ? 0 : 1;
                c.passNotFeed += underWay.isEmpty() ? 0 : 1;
            }
            if (!voyage.isEmpty() && !consumer.runs(trip, f.day)) {
                ++c.namedNotInFeed;
            }
        }
    }
    return c;
}

TEST(OneCalendar, TheVehiclePositionsNameTheVoyageThePassFollowsAsTheStaticFeedTimesIt) {
    const struct {
        const char* what;
        RouteData data;
        QDate from, to;
        qint64 step;
        int feedEvery;
    } cases[] = {
        {"sample", sample(), QDate(2026, 6, 1), QDate(2027, 5, 31), 15 * 60, 8},
        {"seasonal weekly line", seasonalWeekly(), QDate(2027, 3, 1), QDate(2027, 12, 15), 30 * 60,
         4},
        {"periods meet at midnight", periodsMeetAtMidnight(), QDate(2027, 1, 1),
         QDate(2027, 12, 31), 15 * 60, 4},
        {"3,000 ships", threeThousandShips(), QDate(2027, 6, 1), QDate(2027, 6, 1), 30 * 60, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Counts n = sweep(c.data, c.from, c.to, c.step, c.feedEvery);
        std::cout << c.what << ": " << n.samples << " ship-instants, " << n.followed
                  << " on a voyage, " << n.underWay << " under way; named otherwise "
                  << n.namedOtherwise << ", point elsewhere in the feed " << n.pointElsewhere
                  << "; the calendar runs a voyage the pass does not " << n.feedNotPass
                  << ", the pass one the calendar does not " << n.passNotFeed
                  << ", named on a day the feed does not run " << n.namedNotInFeed << "\n";
        EXPECT_GT(n.underWay, 0);
        EXPECT_EQ(n.namedOtherwise, 0);
        EXPECT_EQ(n.pointElsewhere, 0);
        EXPECT_EQ(n.feedNotPass, 0);
        EXPECT_EQ(n.passNotFeed, 0);
        EXPECT_EQ(n.namedNotInFeed, 0);
        EXPECT_EQ(n.stampsOff, 0);
    }
}

// Removed days leave their trips' services and nothing else: each trip's first
// day, a day it does not sail and a removal given twice, read back as a
// consumer reads the calendar, with one calendar_dates row a service and day.
TEST(OneCalendar, RemovedDaysLeaveOnlyTheirTripsServices) {
    const struct {
        const char* what;
        RouteData data;
        QDate from, to;
    } cases[] = {
        {"sample", sample(), QDate(2027, 3, 8), QDate(2027, 3, 21)},
        {"seasonal weekly line", seasonalWeekly(), QDate(2027, 3, 15), QDate(2027, 4, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GtfsOptions o;
        o.from = c.from;
        o.to = c.to;
        const Consumer before(exportGtfs(c.data, MessageTable(), o));
        std::map<QString, QSet<QDate>> want = before.days;
        for (const auto& [trip, set] : before.days) {
            if (set.isEmpty()) {
                continue;
            }
            const QDate first = *std::min_element(set.begin(), set.end());
            o.removals.push_back({trip, first});
            o.removals.push_back({trip, first});
            want[trip].remove(first);
            QDate idle = c.from;
            while (set.contains(idle)) {
                idle = idle.addDays(1);
            }
            o.removals.push_back({trip, idle});
        }
        ASSERT_GT(o.removals.size(), 3u);
        const GtfsFeed after = exportGtfs(c.data, MessageTable(), o);
        EXPECT_EQ(Consumer(after).days, want);
        QList<QByteArray> rows =
            after.files.value(QStringLiteral("calendar_dates.txt")).trimmed().split('\n');
        rows.removeFirst();
        QSet<QByteArray> serviceDays;
        for (const QByteArray& row : rows) {
            EXPECT_FALSE(serviceDays.contains(row.left(row.lastIndexOf(',')))) << row.constData();
            serviceDays.insert(row.left(row.lastIndexOf(',')));
        }
    }
}

}  // namespace
}  // namespace navello
