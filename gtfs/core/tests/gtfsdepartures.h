// Every departure a GTFS consumer reads from a feed, to compare two feeds of one line.
#pragma once

#include "base/csv.h"
#include "base/wholefile.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace navello::gtfstest {

// Each row of a table as its fields by column name.
inline void eachRow(const QMap<QString, QByteArray>& files, const char* name,
                    const std::function<void(const std::function<QString(const char*)>&)>& row) {
    CsvReader reader(bytesSource(files.value(QLatin1String(name))));
    while (reader.next()) {
        row([&](const char* column) { return reader.field(reader.column(QLatin1String(column))); });
    }
}

// "25:30:15": seconds from the service day's midnight.
inline qint64 feedSeconds(const QString& text) {
    const QStringList parts = text.split(u':');
    return parts.size() == 3
               ? parts[0].toLongLong() * 3600 + parts[1].toInt() * 60 + parts[2].toInt()
               : -1;
}

// A departure at seconds from a day's midnight: "yyyy/MM/dd hh:mm:ss STOP NAME".
inline QString departureText(const QDate& day, qint64 seconds, const QString& stop) {
    const QDate on = day.addDays(seconds / 86400);
    const qint64 s = seconds % 86400;
    return QStringLiteral("%1 %2:%3:%4 %5")
        .arg(on.toString(QStringLiteral("yyyy/MM/dd")))
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(stop);
}

// Every departure of the feed, sorted: each call but a trip's last, on each
// day its service runs (calendar.txt with calendar_dates.txt's exceptions),
// its stop by name, since two feeds of a line may give the stops other ids;
// with toMinute, each time is first put to a whole minute by it.
inline QStringList gtfsDepartures(const QMap<QString, QByteArray>& files,
                                  const std::function<qint64(qint64)>& toMinute = {}) {
    static const char* const kDays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                        "friday", "saturday", "sunday"};
    const auto date = [](const QString& text) {
        return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    };
    QHash<QString, QSet<QDate>> services;
    eachRow(files, "calendar.txt", [&](const auto& field) {
        QSet<QDate>& days = services[field("service_id")];
        for (QDate d = date(field("start_date")); d <= date(field("end_date")); d = d.addDays(1)) {
            if (field(kDays[d.dayOfWeek() - 1]) == QLatin1String("1")) {
                days.insert(d);
            }
        }
    });
    eachRow(files, "calendar_dates.txt", [&](const auto& field) {
        QSet<QDate>& days = services[field("service_id")];
        if (field("exception_type") == QLatin1String("1")) {
            days.insert(date(field("date")));
        } else {
            days.remove(date(field("date")));
        }
    });
    QHash<QString, QString> stopNames, tripServices;
    eachRow(files, "stops.txt",
            [&](const auto& field) { stopNames.insert(field("stop_id"), field("stop_name")); });
    eachRow(files, "trips.txt",
            [&](const auto& field) { tripServices.insert(field("trip_id"), field("service_id")); });
    struct Call {
        int sequence;
        qint64 departure;
        QString stop;
    };
    QMap<QString, QVector<Call>> trips;
    eachRow(files, "stop_times.txt", [&](const auto& field) {
        trips[field("trip_id")].append({field("stop_sequence").toInt(),
                                        feedSeconds(field("departure_time")),
                                        stopNames.value(field("stop_id"))});
    });
    QStringList departures;
    for (auto it = trips.begin(); it != trips.end(); ++it) {
        QVector<Call>& calls = it.value();
        std::sort(calls.begin(), calls.end(),
                  [](const Call& a, const Call& b) { return a.sequence < b.sequence; });
        for (const QDate& day : services.value(tripServices.value(it.key()))) {
            for (qsizetype c = 0; c + 1 < calls.size(); ++c) {
                const qint64 t = calls[c].departure;
                departures.append(
                    departureText(day, toMinute ? toMinute(t) * 60 : t, calls[c].stop));
            }
        }
    }
    departures.sort();
    return departures;
}

// The .txt files of a feed's folder by name.
inline QMap<QString, QByteArray> feedFolder(const QString& path) {
    QMap<QString, QByteArray> files;
    const QDir dir(path);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        files.insert(name, readWholeFile(dir.filePath(name)).bytes);
    }
    return files;
}

// A line of three years whose times fall between minutes: a ship of one
// block sails every day (two trips joined at Beta), another on Saturdays
// only, one Saturday left out. Every time is on the half minute or a second
// either side of it, but one.
inline QMap<QString, QByteArray> longServiceFeed() {
    return {
        {QStringLiteral("agency.txt"),
         "agency_id,agency_name,agency_url,agency_timezone\n"
         "A,Long Line Ferry,https://example.invalid/,Asia/Tokyo\n"},
        {QStringLiteral("routes.txt"),
         "route_id,agency_id,route_short_name,route_long_name,"
         "route_type\nR,A,L,Long line,4\n"},
        {QStringLiteral("stops.txt"),
         "stop_id,stop_name,stop_lat,stop_lon\n"
         "A1,Alpha,34.3,133.5\nB1,Beta,34.2,133.7\n"
         "C1,Gamma,34.1,133.9\n"},
        {QStringLiteral("calendar.txt"),
         "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,"
         "end_date\nDAY,1,1,1,1,1,1,1,20260105,20281230\n"
         "SAT,0,0,0,0,0,1,0,20260105,20281230\n"},
        {QStringLiteral("calendar_dates.txt"), "service_id,date,exception_type\nSAT,20270320,2\n"},
        {QStringLiteral("trips.txt"),
         "route_id,service_id,trip_id,block_id\nR,DAY,D1,B\nR,DAY,D2,B\nR,SAT,X1,\n"},
        {QStringLiteral("stop_times.txt"),
         "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
         "D1,08:00:30,08:00:30,A1,1\nD1,09:10:29,09:10:29,B1,2\n"
         "D2,12:00:30,12:00:30,B1,1\nD2,13:00:31,13:00:31,A1,2\n"
         "X1,10:00:30,10:00:30,A1,1\nX1,10:20:30,10:21:00,B1,2\n"
         "X1,10:45:30,10:45:30,C1,3\n"},
    };
}

// A time to the nearest minute, a half minute to the earlier one: as a route holds it.
inline qint64 nearestMinute(qint64 seconds) {
    return (seconds + 29) / 60;
}

}  // namespace navello::gtfstest
