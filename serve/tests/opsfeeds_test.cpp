// The trip updates and alerts of a journal with a cancel, a delay, a cancel from a port on and a
// notice: their text form is protoc's decoding of their bytes, and every trip, start date, stop
// sequence and stop they name is one of the static export's.
#include "serve/core/opsfeeds.h"

#include "gtfs/core/gtfsexport.h"
#include "gtfs/core/tests/gtfsdepartures.h"
#include "gtfs/core/tests/protocdecoded.h"
#include "ops/core/opsday.h"
#include "routedata/linezone.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace navello {
namespace {

using gtfstest::protocDecoded;

QString quoted(const QString& line) {
    const auto m = QRegularExpression(QStringLiteral("\"(.*)\"")).match(line);
    return m.captured(1);
}

// Whether the static feed's trip (its service of the same id) runs on the day.
bool servesOn(const QMap<QString, QByteArray>& files, const QString& trip, const QDate& day) {
    static const char* const kDays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                        "friday", "saturday", "sunday"};
    const QString date = day.toString(QStringLiteral("yyyyMMdd"));
    bool runs = false;
    gtfstest::eachRow(files, "calendar.txt", [&](const auto& field) {
        runs = runs || (field("service_id") == trip && field("start_date") <= date &&
                        date <= field("end_date") &&
                        field(kDays[day.dayOfWeek() - 1]) == QLatin1String("1"));
    });
    gtfstest::eachRow(files, "calendar_dates.txt", [&](const auto& field) {
        if (field("service_id") == trip && field("date") == date) {
            runs = field("exception_type") == QLatin1String("1");
        }
    });
    return runs;
}

QStringList tripsOf(const QByteArray& text) {
    QStringList trips;
    for (const auto& m : QRegularExpression(QStringLiteral("trip_id: \"([^\"]*)\""))
                             .globalMatch(QString::fromUtf8(text))) {
        trips.append(m.captured(1));
    }
    return trips;
}

TEST(OperationsFeeds, TripUpdatesAndAlertsNameTheStaticFeedsTripsAndStops) {
    RouteData d;
    ASSERT_TRUE(openRouteFile(QStringLiteral(NAVELLO_PROGRAM_DIR "/sample/SETOUCHI.nvd"), d,
                              SideFiles::ReadOnly)
                    .ok());
    const MessageTable m;
    const QDate day(2027, 3, 10);
    const std::vector<OpsDayRow> rows = voyagesStartingOn(d, m, day);
    ASSERT_GE(rows.size(), 3u);
    std::vector<OpsRecord> records;
    const auto add = [&](OpsRecord r) {
        r.id = qint64(records.size()) + 1;
        records.push_back(r);
    };
    OpsRecord cancel;
    cancel.kind = OpsKind::Cancel;
    cancel.ship = rows[0].shipCode;
    cancel.entry = rows[0].entry;
    cancel.day = day;
    cancel.text = QStringLiteral("強風のため");
    cancel.textEn = QStringLiteral("Strong wind");
    cancel.cause = OpsCause::Weather;
    add(cancel);
    // A delay from the second call, and a cancel from the second call of another voyage.
    const OpsDayRow& late = rows[1];
    ASSERT_GE(late.calls.size(), 2);
    OpsRecord delay;
    delay.kind = OpsKind::Delay;
    delay.ship = late.shipCode;
    delay.entry = late.entry;
    delay.day = day;
    delay.port = late.calls[1];
    delay.minutes = 25;
    add(delay);
    const auto partly = std::find_if(rows.begin() + 2, rows.end(), [&](const OpsDayRow& r) {
        return r.shipCode != late.shipCode && r.calls.size() > 2;
    });
    ASSERT_NE(partly, rows.end());
    OpsRecord from = cancel;
    from.ship = partly->shipCode;
    from.entry = partly->entry;
    from.port = partly->calls[1];
    from.cause = OpsCause::Mechanical;
    add(from);
    OpsRecord notice;
    notice.kind = OpsKind::Notice;
    notice.text = QStringLiteral("濃霧のため遅れが出ています");
    notice.textEn = QStringLiteral("Delays in fog");
    notice.from = makeInstant(day, 6 * 3600);
    notice.until = makeInstant(day, 20 * 3600);
    add(notice);

    // An extra sailing of the first voyage's entry at 15:00.
    OpsRecord extra;
    extra.kind = OpsKind::Extra;
    extra.ship = rows[0].shipCode;
    extra.entry = rows[0].entry;
    extra.day = day;
    extra.minutes = 15 * 60;
    add(extra);

    const Instant at = makeInstant(day, 7 * 3600);
    const GtfsRouteIds routes(d);
    const QByteArray updates = tripUpdatesBody(d, routes, records, at, true);
    const QByteArray alerts = alertsBody(d, routes, records, at, true);
    EXPECT_EQ(updates.toStdString(),
              protocDecoded(tripUpdatesBody(d, routes, records, at, false)).toStdString());
    EXPECT_EQ(alerts.toStdString(),
              protocDecoded(alertsBody(d, routes, records, at, false)).toStdString());

    GtfsOptions o;
    o.from = day.addDays(-7);
    o.to = day.addDays(7);
    const GtfsFeed feed = exportGtfs(d, m, o);
    QSet<QString> stops, stopTimes;
    gtfstest::eachRow(feed.files, "stops.txt",
                      [&](const auto& field) { stops.insert(field("stop_id")); });
    gtfstest::eachRow(feed.files, "stop_times.txt", [&](const auto& field) {
        stopTimes.insert(field("trip_id") + u' ' + field("stop_sequence") + u' ' +
                         field("stop_id"));
    });
    // Every route is one of routes.txt, and the line's notice names each of them.
    QSet<QString> routeIds;
    gtfstest::eachRow(feed.files, "routes.txt",
                      [&](const auto& field) { routeIds.insert(field("route_id")); });
    for (const QByteArray& text : {updates, alerts}) {
        for (const auto& r : QRegularExpression(QStringLiteral("route_id: \"([^\"]*)\""))
                                 .globalMatch(QString::fromUtf8(text))) {
            EXPECT_TRUE(routeIds.contains(r.captured(1))) << r.captured(1).toStdString();
        }
    }
    EXPECT_EQ(alerts.count("route_id: "), 2 + routeIds.size());
    // Every trip sails on its start date: a departure of it on that day in the static feed.
    QString trip, sequence;
    int canceled = 0, skipped = 0, delayed = 0;
    for (const QByteArray& raw : updates.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u"trip_id:")) {
            // An extra sailing calls as the entry it copies.
            trip = quoted(line).remove(QRegularExpression(QStringLiteral("_X[0-9]+$")));
        } else if (line.startsWith(u"start_date:")) {
            EXPECT_EQ(quoted(line), day.toString(QStringLiteral("yyyyMMdd"))) << trip.toStdString();
        } else if (line.startsWith(u"stop_sequence:")) {
            sequence = line.mid(15);
        } else if (line.startsWith(u"stop_id:")) {
            EXPECT_TRUE(stops.contains(quoted(line)));
            EXPECT_TRUE(stopTimes.contains(trip + u' ' + sequence + u' ' + quoted(line)))
                << trip.toStdString() << ' ' << sequence.toStdString();
        }
        canceled += line == u"schedule_relationship: CANCELED";
        skipped += line == u"schedule_relationship: SKIPPED";
        delayed += line == u"delay: 1500";
    }
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(updates.count("schedule_relationship: ADDED"), 1);
    // It ends at its last arrival, as the static feed's trips do.
    const QList<QByteArray> times = updates.mid(updates.lastIndexOf("arrival {")).split('\n');
    ASSERT_GE(times.size(), 5);
    EXPECT_EQ(times[1].trimmed().toStdString(), times[4].trimmed().toStdString());
    EXPECT_TRUE(updates.contains("start_time: \"15:00:00\""));
    EXPECT_TRUE(updates.contains(
        "departure {\n        time: " +
        QByteArray::number(posixSecondsOf(makeInstant(day, 15 * 3600), lineTimeZone(d))) + "\n"));
    EXPECT_EQ(skipped, partly->calls.size() - 2);
    EXPECT_GE(delayed, 2);  // the second call's departure, the third's arrival
    for (const OpsRecord* r : {&cancel, &delay, &from}) {
        const QString id = r->tripId();
        EXPECT_TRUE(updates.contains("trip_id: \"" + id.toUtf8() + "\"")) << id.toStdString();
    }
    for (const QString& id :
         tripsOf(updates).filter(QRegularExpression(QStringLiteral("^((?!_X).)*$")))) {
        EXPECT_TRUE(servesOn(feed.files, id, day)) << id.toStdString();
    }

    // Two cancellations and the notice, with their causes, effects and both languages.
    EXPECT_EQ(alerts.count("  alert {"), 3);
    EXPECT_EQ(alerts.count("cause: WEATHER"), 1);
    EXPECT_EQ(alerts.count("cause: TECHNICAL_PROBLEM"), 1);
    EXPECT_EQ(alerts.count("effect: NO_SERVICE"), 2);
    EXPECT_EQ(alerts.count("effect: OTHER_EFFECT"), 1);
    EXPECT_EQ(alerts.count("language: \"en\""), 6);
    EXPECT_TRUE(alerts.contains("stop_id: \"" + from.port.toUtf8() + "\""));
    EXPECT_TRUE(alerts.contains("start: " +
                                QByteArray::number(posixSecondsOf(notice.from, lineTimeZone(d)))));
    // A notice that has ended is left out.
    EXPECT_EQ(alertsBody(d, routes, records, notice.until, true).count("  alert {"), 2);
}

}  // namespace
}  // namespace navello
