// Builds small routes for the position pass tests, record by record.
#pragma once

#include "routedata/routedata.h"

#include <QString>

namespace navello::testing {

// Grows a RouteData call by call: each method for a record raises the table's count, appends the
// record and returns the builder, so calls chain. Records are numbered from 1 in call order and
// the number goes into the key, so a route list such as "1_2_" names the first two points added.
// An entry goes to the ship added last, so a ship has to come before its entries. Building sizes a
// copy and leaves the builder as it was, ready to be extended and built again.
class RouteBuilder {
public:
    // The appends below count on each table starting with its unused element 0; only then does the
    // first record land at index 1 and match its number.
    RouteBuilder() { d.companyInfo.key = QStringLiteral("CPI1"); }

    // A port or location at chart (x, y) twips and (lon, lat) degrees.
    RouteBuilder& port(const QString& code, const QString& name, int x, int y, double lon,
                       double lat) {
        // QString::number keeps six significant digits of a double: 135.19 stays as it is, but
        // 135.123456 becomes 135.123.
        d.port.append(
            Port{{QStringLiteral("PO%1").arg(++d.MAX_PORT), code, name, QString::number(x),
                  QString::number(y), QString::number(lon), QString::number(lat),
                  name + QStringLiteral(" EN"), name + QStringLiteral("の案内")}});
        return *this;
    }
    RouteBuilder& location(const QString& code, const QString& name, int x, int y, double lon,
                           double lat) {
        d.location.append(
            Location{{QStringLiteral("LO%1").arg(++d.MAX_LOCATE), code, name, QString::number(x),
                      QString::number(y), QString::number(lon), QString::number(lat),
                      name + QStringLiteral(" EN"), QString()}});
        return *this;
    }
    // A route point; times are "day hh:mm" texts ("0 08:40"), empty when unused.
    RouteBuilder& point(const QString& code, const QString& routeCode, const QString& a,
                        const QString& b = QString(), const QString& c = QString()) {
        // "1 06:50" splits at the space into "1" and "06:50"; an empty text gives an empty day and
        // an empty time.
        auto day = [](const QString& t) { return t.section(QLatin1Char(' '), 0, 0); };
        auto time = [](const QString& t) { return t.section(QLatin1Char(' '), 1, 1); };
        d.routePoint.append(RoutePoint{QStringLiteral("RO%1").arg(++d.MAX_ROUTE), code, routeCode,
                                       day(a), time(a), day(b), time(b), day(c), time(c),
                                       QStringLiteral("RO%1").arg(d.MAX_ROUTE)});
        return *this;
    }
    RouteBuilder& ship(const QString& name) {
        ++d.MAX_SHIP;
        d.ship.append(Ship{QStringLiteral("SH%1").arg(d.MAX_SHIP),
                           QStringLiteral("S%1").arg(d.MAX_SHIP), name,
                           name + QStringLiteral(" EN"), QStringLiteral("9900"),
                           QStringLiteral("153"), QStringLiteral("25"), QStringLiteral("造船所"),
                           QStringLiteral("2019"), QString(), QString()});
        // The ship starts with no entries, and its list holds just the unused element 0, so that
        // its first entry gets index 1.
        d.MAX_SCHD.append(0);
        d.schedule.append(QVector<ScheduleEntry>(1));
        return *this;
    }
    // A timetable entry of the last ship.
    RouteBuilder& entry(const QString& start, const QString& startTime, const QString& end,
                        const QString& endTime, const QString& mode, const QString& list) {
        const int i = d.MAX_SHIP;
        // The count is raised first and then serves as the entry's number: the second entry of
        // ship 1 gets the key S1D2 and the text "entry 2".
        const int j = ++d.MAX_SCHD[i];
        d.schedule[i].append(ScheduleEntry{QStringLiteral("S%1D%2").arg(i).arg(j), start, startTime,
                                           end, endTime, mode, list,
                                           QStringLiteral("entry %1").arg(j)});
        return *this;
    }
    RouteData build() {
        RouteData out = d;
        out.resizeTables();
        return out;
    }

    RouteData d;
};

}  // namespace navello::testing
