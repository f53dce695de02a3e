// Small route data records for the reader and writer tests.
#pragma once

#include "routedata/routedata.h"

#include <QString>

namespace navello::testing {

// A route with every table filled: 2 ports, 1 location, 3 route points,
// 1 seaway, 1 sightseeing point and 2 ships, the second with no timetable.
inline RouteData smallRoute() {
    RouteData d;
    d.LINED = QStringLiteral("瀬戸内テスト航路");
    d.LTDD = QStringLiteral("ナベロ汽船");
    d.DATTD = QStringLiteral("2026/01/02");
    d.MAPPATH = QStringLiteral("chart.bmp");
    d.INFOBOADLOCATE = QStringLiteral("RIGHTDOWN");
    d.PL_Lang = QStringLiteral("JAPANESE");
    d.PL_Design = QStringLiteral("RUP");
    d.P_BkColor = QStringLiteral("CLR");
    d.P_FrColor = QStringLiteral("BLK");
    d.P_YOKO = QStringLiteral("ON");
    d.SGL_Lang = QStringLiteral("ENGLISH");
    d.SGL_Design = QStringLiteral("LDN");
    d.SG_BkColor = QStringLiteral("WHT");
    d.SG_FrColor = QStringLiteral("RED");
    d.SG_YOKO = QStringLiteral("OFF");
    d.SeawayColor = QStringLiteral("BLU");
    // The counts have to be set before resizeTables, which makes room for them; the assignments by
    // index below need those elements to exist. Records start at index 1, so two ports fill
    // port[1] and port[2].
    d.MAX_PORT = 2;
    d.MAX_LOCATE = 1;
    d.MAX_ROUTE = 3;
    d.MAX_SEAWAY = 1;
    d.MAX_SIGHTSEEING = 1;
    d.MAX_SHIP = 2;
    // One count per ship, after the unused element 0: ship 1 has one entry and ship 2 has none.
    // Its length has to follow MAX_SHIP.
    d.MAX_SCHD = {0, 1, 0};
    d.resizeTables();
    // The last text holds a carriage return and newline, so a reader or writer must carry a line
    // break inside a single field. The second port leaves the same field empty.
    d.port[1] = {{QStringLiteral("PO1"), QStringLiteral("P1"), QStringLiteral("神戸"),
                  QStringLiteral("4200"), QStringLiteral("3150"), QStringLiteral("135.19"),
                  QStringLiteral("34.68"), QStringLiteral("Kobe"),
                  QStringLiteral("三宮から徒歩15分。\r\n駐車場あり。")}};
    d.port[2] = {{QStringLiteral("PO2"), QStringLiteral("P2"), QStringLiteral("別府"),
                  QStringLiteral("300"), QStringLiteral("5100"), QStringLiteral("131.51"),
                  QStringLiteral("33.29"), QStringLiteral("Beppu"), QString()}};
    d.location[1] = {{QStringLiteral("LO1"), QStringLiteral("L1"), QStringLiteral("来島海峡"),
                      QStringLiteral("2100"), QStringLiteral("4400"), QStringLiteral("132.99"),
                      QStringLiteral("34.12"), QStringLiteral("Kurushima Strait"),
                      QStringLiteral("潮流に注意")}};
    // The three points cover different sets of times: this one fills all three day and time pairs,
    // the second only the first pair, and the third the first and last with a gap between. The day
    // number carries the times past midnight: day 1 at 01:30 is seven hours after day 0 at 18:30.
    d.routePoint[1] = {QStringLiteral("RO1"),   QStringLiteral("P1"),    QStringLiteral("IAO"),
                       QStringLiteral("0"),     QStringLiteral("17:30"), QStringLiteral("0"),
                       QStringLiteral("17:40"), QStringLiteral("0"),     QStringLiteral("18:30"),
                       QStringLiteral("神戸発")};
    d.routePoint[2] = {QStringLiteral("RO2"),
                       QStringLiteral("L1"),
                       QStringLiteral("AP"),
                       QStringLiteral("1"),
                       QStringLiteral("01:30"),
                       QString(),
                       QString(),
                       QString(),
                       QString(),
                       QString()};
    d.routePoint[3] = {QStringLiteral("RO3"),
                       QStringLiteral("P2"),
                       QStringLiteral("IO"),
                       QStringLiteral("1"),
                       QStringLiteral("06:50"),
                       QString(),
                       QString(),
                       QStringLiteral("1"),
                       QStringLiteral("07:20"),
                       QString()};
    // P1 and L1 are the codes of port[1] and location[1] above, so a change of code there has to
    // be made here too.
    d.seaway[1] = {QStringLiteral("SW1"), QStringLiteral("W1"), QStringLiteral("P1"),
                   QStringLiteral("L1"), QStringLiteral("2")};
    d.sightseeingPoint[1] = {QStringLiteral("GH1"),
                             QStringLiteral("G1"),
                             QStringLiteral("明石海峡大橋"),
                             QStringLiteral("Akashi Kaikyo Bridge"),
                             QStringLiteral("3900"),
                             QStringLiteral("3200"),
                             QStringLiteral("135.02"),
                             QStringLiteral("34.62"),
                             QStringLiteral("世界最大級の吊り橋。")};
    d.companyInfo = {QStringLiteral("CPI1"), QStringLiteral("ナベロ汽船株式会社"),
                     QStringLiteral("Navello Kisen Co."), QStringLiteral("本社：架空市港町1-1")};
    d.ship[1] = {
        QStringLiteral("SH1"),          QStringLiteral("S1"),        QStringLiteral("せとかぜ"),
        QStringLiteral("SETOKAZE"),     QStringLiteral("9245"),      QStringLiteral("153"),
        QStringLiteral("25"),           QStringLiteral("架空造船"),  QStringLiteral("2019"),
        QStringLiteral("setokaze.bmp"), QStringLiteral("姉妹船あり")};
    // Only the key, the code and the two names are filled, against a first ship with every field
    // set, so empty fields at the end of a record are covered as well.
    d.ship[2] = {QStringLiteral("SH2"),
                 QStringLiteral("S2"),
                 QStringLiteral("はまかぜ"),
                 QStringLiteral("HAMAKAZE"),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString()};
    // The key joins the ship and entry numbers. The list names route points 1, 2 and 3, with an
    // underscore after each number, the last one included; it has to fit MAX_ROUTE.
    d.schedule[1][1] = {QStringLiteral("S1D1"),   QStringLiteral("26/01/01"),
                        QStringLiteral("00:00"),  QStringLiteral("26/12/31"),
                        QStringLiteral("23:59"),  QStringLiteral("DAILY"),
                        QStringLiteral("1_2_3_"), QStringLiteral("通年")};
    d.routeInfoText = QStringLiteral("- INFORMATION IS NOT ACTIVE -");
    return d;
}

// The ship on a week from Monday, as the pattern window writes a line
// sailing on Monday, Wednesday and Friday: moored at P3 from Monday's
// midnight, out to P4 and back each sailing day, and at P3 between them until
// the next Monday's midnight. Its one entry, made from its first, runs from
// start to end.
inline void sailWeeklyFromMonday(RouteData& d, int ship, const QString& start, const QString& end) {
    QString list;
    // Appends one point and puts its number on the list in the same step, so numbering goes on
    // from whatever the route already has. After smallRoute, with its 3 points, the first one here
    // becomes RO4 and the list begins "4_". The table must end at index MAX_ROUTE beforehand, or
    // numbers and positions no longer agree.
    const auto add = [&](const char* port, int arrivalDay, const char* arrival, int departureDay,
                         const char* departure) {
        RoutePoint r;
        r.key = QStringLiteral("RO%1").arg(++d.MAX_ROUTE);
        r.pointCode = QLatin1String(port);
        r.routeCode = QStringLiteral("IO");
        r.arrivalDay = QString::number(arrivalDay);
        r.arrivalTime = QLatin1String(arrival);
        r.departureDay = QString::number(departureDay);
        r.departureTime = QLatin1String(departure);
        d.routePoint.append(r);
        list += QString::number(d.MAX_ROUTE) + QLatin1Char('_');
    };
    add("P3", 0, "00:00", 0, "08:00");
    // Days 0, 2 and 4 are Monday, Wednesday and Friday. With the first stay at P3 this makes 1 + 3
    // x 2 = 7 points, so after smallRoute the list is "4_5_6_7_8_9_10_".
    for (const int day : {0, 2, 4}) {
        add("P4", day, "09:00", day, "09:30");
        // The stay at P3 lasts until the next sailing: back on day 0 at 10:30, it leaves on day 2
        // at 08:00. After Friday there is no further sailing in the week, so the stay runs from
        // day 4 to day 7 at 00:00, which is where the next week's first point begins.
        add("P3", day, "10:30", day == 4 ? 7 : day + 2, day == 4 ? "00:00" : "08:00");
    }
    // The ship must already have an entry 1. It is copied, not referenced, because the ship's
    // whole list is replaced below; its key and the fields not set here carry over.
    ScheduleEntry e = d.schedule[ship][1];
    e.startDate = start;
    e.endDate = end;
    // The day numbers above count from a Monday, so this mode and those numbers have to change
    // together.
    e.mode = QStringLiteral("MON");
    e.routeList = list;
    // Any further entries of the ship are dropped. The blank element 0 keeps the new entry at
    // index 1, and the count is set to match.
    d.schedule[ship] = {ScheduleEntry(), e};
    d.MAX_SCHD[ship] = 1;
}

}  // namespace navello::testing
