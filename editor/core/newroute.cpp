// The new-route template: every table filled with the fewest records that make a working line.
#include "editor/core/newroute.h"

namespace navello {

namespace {

// Twips on the program's sample chart projection, so that the template's
// points stand where their latitudes and longitudes put them there.
Port port(int n, const char* name, const char* english, int x, int y, const char* lon,
          const char* lat) {
    return Port{{QStringLiteral("PO%1").arg(n), QStringLiteral("P%1").arg(n),
                 QString::fromUtf8(name), QString::number(x), QString::number(y),
                 QString::fromLatin1(lon), QString::fromLatin1(lat), QString::fromLatin1(english),
                 QString()}};
}

// Times as "day hh:mm"; no departure for a waypoint, a boarding time for IAO only.
RoutePoint point(int n, const char* code, const char* routeCode, const char* arrival,
                 const char* departure = nullptr, const char* boarding = nullptr) {
    const auto day = [](const char* t) {
        return t ? QString::fromLatin1(t).section(u' ', 0, 0) : QString();
    };
    const auto time = [](const char* t) {
        return t ? QString::fromLatin1(t).section(u' ', 1, 1) : QString();
    };
    return RoutePoint{QStringLiteral("RO%1").arg(n),
                      QString::fromLatin1(code),
                      QString::fromLatin1(routeCode),
                      day(arrival),
                      time(arrival),
                      day(boarding),
                      time(boarding),
                      day(departure),
                      time(departure),
                      QString()};
}

QString shortDate(const QDate& date) {
    return date.toString(QStringLiteral("yy/MM/dd"));
}

}  // namespace

RouteData newRouteTemplate(const QDate& today, const QString& mapPath) {
    RouteData d;
    d.LINED = QStringLiteral("新しい航路");
    d.LTDD = QStringLiteral("運航会社名");
    d.DATTD = today.toString(QStringLiteral("yyyy/MM/dd"));
    d.MAPPATH = mapPath;
    d.INFOBOADLOCATE = QStringLiteral("RIGHTDOWN");
    d.PL_Lang = QStringLiteral("JAPANESE");
    d.PL_Design = QStringLiteral("RUP");
    d.P_BkColor = QStringLiteral("WHT");
    d.P_FrColor = QStringLiteral("BLK");
    d.P_YOKO = QStringLiteral("ON");
    d.SGL_Lang = QStringLiteral("JAPANESE");
    d.SGL_Design = QStringLiteral("LDN");
    d.SG_BkColor = QStringLiteral("CLR");
    d.SG_FrColor = QStringLiteral("RED");
    d.SG_YOKO = QStringLiteral("ON");
    d.SeawayColor = QStringLiteral("BLU");

    d.MAX_PORT = 2;
    d.MAX_LOCATE = 1;
    d.MAX_ROUTE = 5;
    d.MAX_SEAWAY = 2;
    d.MAX_SIGHTSEEING = 0;
    d.MAX_SHIP = 1;
    d.MAX_SCHD = {0, 1};
    d.resizeTables();

    d.port[1] = port(1, "Ａ港", "Port A", 8543, 1876, "133.95", "34.49");
    d.port[2] = port(2, "Ｂ港", "Port B", 8798, 2306, "134.05", "34.35");
    d.location[1] =
        Location{{QStringLiteral("LO1"), QStringLiteral("L1"), QStringLiteral("中間点"),
                  QStringLiteral("8670"), QStringLiteral("2091"), QStringLiteral("134.00"),
                  QStringLiteral("34.42"), QStringLiteral("Midway"), QString()}};
    // Out from A at 8:00 by the waypoint to B, back at 10:30, and moored at A
    // for the rest of the day: the voyage fills its cycle from 0:00 to 0:00.
    // Passengers board at both ports from 15 minutes before the departure.
    d.routePoint[1] = point(1, "P1", "IAO", "0 00:00", "0 08:00", "0 07:45");
    d.routePoint[2] = point(2, "L1", "AP", "0 08:30");
    d.routePoint[3] = point(3, "P2", "IAO", "0 09:00", "0 09:30", "0 09:15");
    d.routePoint[4] = point(4, "L1", "AP", "0 10:00");
    d.routePoint[5] = point(5, "P1", "IO", "0 10:30", "1 00:00");
    // The seaway drawn through the waypoint, one segment each side of it.
    d.seaway[1] = Seaway{QStringLiteral("SW1"), QStringLiteral("W1"), QStringLiteral("P1"),
                         QStringLiteral("L1"), QStringLiteral("1")};
    d.seaway[2] = Seaway{QStringLiteral("SW2"), QStringLiteral("W2"), QStringLiteral("L1"),
                         QStringLiteral("P2"), QStringLiteral("1")};
    d.ship[1] = Ship{QStringLiteral("SH1"),
                     QStringLiteral("S1"),
                     QStringLiteral("第一船"),
                     QStringLiteral("SHIP No.1"),
                     QString(),
                     QString(),
                     QString(),
                     QString(),
                     QString(),
                     QString(),
                     QString()};
    d.schedule[1][1] =
        ScheduleEntry{QStringLiteral("S1D1"),       shortDate(today),
                      QStringLiteral("00:00"),      shortDate(today.addYears(1).addDays(-1)),
                      QStringLiteral("23:59"),      QStringLiteral("DAILY"),
                      QStringLiteral("1_2_3_4_5_"), QString()};
    d.companyInfo = CompanyInfo{QStringLiteral("CPI1"), d.LTDD, QString(), QString()};
    return d;
}

}  // namespace navello
