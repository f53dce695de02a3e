// The benchmarks' generated routes.
#include "bench/benchroutes.h"

#include <QElapsedTimer>
#include <QProcess>

namespace navello::bench {
namespace {

// Ship i and its one timetable entry: daily through 2026, from the start time.
void dailyShip(RouteData& r, int i, const QString& startTime, const QString& routeList) {
    // The tables must already be sized, as emptyRoute() does, because this writes straight into
    // ship[i] and schedule[i][1]. Numbering starts at 1.
    r.ship[i].key = QStringLiteral("SH%1").arg(i);
    r.ship[i].code = QStringLiteral("S%1").arg(i);
    r.ship[i].name = QStringLiteral("船%1").arg(i);
    r.ship[i].englishName = QStringLiteral("SHIP %1").arg(i);
    // The key is built from the ship's number, so it differs from ship to ship: ship 3 gets S3D1.
    // routeList names the route points by number in sailing order, with an underscore after each.
    r.schedule[i][1] = {QStringLiteral("S%1D1").arg(i),
                        QStringLiteral("2026/01/01"),
                        startTime,
                        QStringLiteral("2026/12/31"),
                        QStringLiteral("23:59"),
                        QStringLiteral("DAILY"),
                        routeList,
                        QString()};
}

// The tables sized, each ship with one timetable entry.
RouteData emptyRoute(int ports, int locations, int routePoints, int ships) {
    RouteData r;
    r.LINED = QStringLiteral("ベンチマーク航路");
    r.LTDD = QStringLiteral("ベンチマーク汽船");
    r.INFOBOADLOCATE = QStringLiteral("RIGHTDOWN");
    r.MAX_PORT = ports;
    r.MAX_LOCATE = locations;
    r.MAX_ROUTE = routePoints;
    r.MAX_SHIP = ships;
    // MAX_SCHD is indexed by ship number from 1, hence the extra element. It and the counts above
    // have to be in place before resizeTables() sizes the tables.
    r.MAX_SCHD = QVector<int>(r.MAX_SHIP + 1, 1);
    r.resizeTables();
    return r;
}

}  // namespace

RouteData shipsUnderWay(int ships, int chartWidth, int chartHeight) {
    RouteData r = emptyRoute(1000, 1000, 10000, ships);
    for (int n = 1; n <= 1000; ++n) {
        // Multiplying by a prime and taking the remainder scatters the points identically on every
        // run, without random numbers: on the default chart port 1 lands at x 7919 and y 104729 %
        // 13500 = 10229. The degrees follow from the same position, 130 to 136 from left to right
        // and 36 down to 32 from top to bottom.
        const int x = n * 7919 % chartWidth, y = n * 104729 % chartHeight;
        r.port[n] = {{QStringLiteral("PO%1").arg(n), QStringLiteral("P%1").arg(n),
                      QStringLiteral("港%1").arg(n), QString::number(x), QString::number(y),
                      QString::number(130 + x / double(chartWidth) * 6),
                      QString::number(36 - y / double(chartHeight) * 4), QString(), QString()}};
        const int lx = n * 6007 % chartWidth, ly = n * 15013 % chartHeight;
        r.location[n] = {{QStringLiteral("LO%1").arg(n), QStringLiteral("L%1").arg(n),
                          QStringLiteral("地点%1").arg(n), QString::number(lx), QString::number(ly),
                          QString::number(130 + lx / double(chartWidth) * 6),
                          QString::number(36 - ly / double(chartHeight) * 4), QString(),
                          QString()}};
    }
    for (int j = 1; j <= r.MAX_ROUTE; ++j) {
        // The place within a sailing, 0 to 99. The last point comes at 99 * 864 = 85536 seconds,
        // or 23:45:36, so day stays 0 and a ship finishes 14 minutes 24 seconds before its next
        // daily start.
        const int step = (j - 1) % 100;
        const int seconds = step * 864;
        const QString day = QString::number(seconds / 86400);
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600 % 24)
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        // The remainder below keeps both kinds of code between 1 and 1000: point 1 calls at P2,
        // point 1000 at P1.
        const bool port = step == 0 || step == 99;
        r.routePoint[j] = {QStringLiteral("RO%1").arg(j),
                           port ? QStringLiteral("P%1").arg(j % 1000 + 1)
                                : QStringLiteral("L%1").arg(j % 1000 + 1),
                           port ? QStringLiteral("IO") : QStringLiteral("AP"),
                           day,
                           time,
                           QString(),
                           QString(),
                           port ? day : QString(),
                           port ? time : QString(),
                           QString()};
    }
    for (int i = 1; i <= r.MAX_SHIP; ++i) {
        QString list;
        // Ships a hundred apart share a sailing: 99 and 199 both take points 9901 to 10000. Ship
        // 100 wraps to sailing 0, points 1 to 100, so no number exceeds MAX_ROUTE.
        const int sailing = i % 100;
        for (int k = 1; k <= 100; ++k) {
            list += QString::number(sailing * 100 + k) + QLatin1Char('_');
        }
        // Hour and minute both depend on the ship's number, which sets ships on a shared sailing
        // apart in time: ship 99 starts at 3:33, ship 199 at 7:13.
        dailyShip(r, i,
                  QStringLiteral("%1:%2").arg(i % 24).arg(i * 7 % 60, 2, 10, QLatin1Char('0')),
                  list);
    }
    r.companyInfo.key = QStringLiteral("CPI1");
    return r;
}

RouteData shipsOnTheChart(int ships, int chartWidth, int chartHeight) {
    RouteData r = emptyRoute(500, 1000, 4 * ships, ships);
    // A margin of 600 twips keeps every marker whole on the chart.
    const int w = chartWidth - 1200, h = chartHeight - 1200;
    const auto place = [&](ChartPoint& p, const QString& key, const QString& code,
                           const QString& name, long n, long px, long py) {
        // The remainder is taken over the chart less both margins, so x ends at chartWidth - 601
        // at most; both chart sides must exceed 1200. The degrees below still divide by the full
        // width and height, which keeps them in step with the twips.
        const long x = 600 + n * px % w, y = 600 + n * py % h;
        p = {key,
             code,
             name,
             QString::number(x),
             QString::number(y),
             QString::number(130 + x / double(chartWidth) * 6),
             QString::number(36 - y / double(chartHeight) * 4),
             QString(),
             QString()};
    };
    for (int n = 1; n <= r.MAX_PORT; ++n) {
        place(r.port[n], QStringLiteral("PO%1").arg(n), QStringLiteral("P%1").arg(n),
              QStringLiteral("港%1").arg(n), n, 7919, 104729);
    }
    for (int n = 1; n <= r.MAX_LOCATE; ++n) {
        place(r.location[n], QStringLiteral("LO%1").arg(n), QStringLiteral("L%1").arg(n),
              QStringLiteral("地点%1").arg(n), n, 6007, 15013);
    }
    // Ending at 23:59 rather than 24:00 keeps all four points on day 0, and the sailing is over
    // before the next one leaves at midnight.
    static const char* const times[] = {"0:00:00", "8:00:00", "16:00:00", "23:59:00"};
    for (int i = 1; i <= ships; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Each ship owns four consecutive route points: ship 1 has 1 to 4, ship 2 has 5 to 8.
            // The list below must use the same numbering.
            const int j = 4 * (i - 1) + k + 1;
            const bool port = k == 0 || k == 3;
            // k / 3 is 0 at departure and 1 at arrival, giving neighbouring ports: ship 1 sails
            // from P3 to P4 by way of L5 and L6.
            const QString code = port ? QStringLiteral("P%1").arg((i * 2 + k / 3) % 500 + 1)
                                      : QStringLiteral("L%1").arg((i * 3 + k) % 1000 + 1);
            const QString time = QString::fromLatin1(times[k]);
            r.routePoint[j] = {QStringLiteral("RO%1").arg(j),
                               code,
                               port ? QStringLiteral("IO") : QStringLiteral("AP"),
                               QStringLiteral("0"),
                               time,
                               QString(),
                               QString(),
                               port ? QStringLiteral("0") : QString(),
                               port ? time : QString(),
                               QString()};
        }
        QString list;
        for (int k = 1; k <= 4; ++k) {
            list += QString::number(4 * (i - 1) + k) + QLatin1Char('_');
        }
        dailyShip(r, i, QStringLiteral("0:00"), list);
    }
    r.companyInfo.key = QStringLiteral("CPI1");
    return r;
}

double navrouteSeconds(const QStringList& arguments) {
    QProcess tool;
    QElapsedTimer clock;
    // Started before the process, so the cost of launching it is counted too.
    clock.start();
    tool.start(QStringLiteral(NAVELLO_PROGRAM_DIR "/navroute"), arguments);
    tool.waitForFinished(600000);
    // A crash or a nonzero exit code gives -1, which callers must test for before using the result
    // as a time.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0
               ? double(clock.nsecsElapsed()) / 1e9
               : -1;
}

}  // namespace navello::bench
