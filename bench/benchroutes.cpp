// The benchmarks' generated routes.
#include "bench/benchroutes.h"

namespace navello::bench {

RouteData shipsUnderWay(int ships, int chartWidth, int chartHeight) {
    RouteData r;
    r.LINED = QStringLiteral("ベンチマーク航路");
    r.LTDD = QStringLiteral("ベンチマーク汽船");
    r.INFOBOADLOCATE = QStringLiteral("RIGHTDOWN");
    r.MAX_PORT = 1000;
    r.MAX_LOCATE = 1000;
    r.MAX_ROUTE = 10000;
    r.MAX_SHIP = ships;
    r.MAX_SCHD = QVector<int>(r.MAX_SHIP + 1, 1);
    r.resizeTables();
    for (int n = 1; n <= 1000; ++n) {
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
        const int step = (j - 1) % 100;
        const int seconds = step * 864;
        const QString day = QString::number(seconds / 86400);
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600 % 24)
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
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
        r.ship[i].key = QStringLiteral("SH%1").arg(i);
        r.ship[i].code = QStringLiteral("S%1").arg(i);
        r.ship[i].name = QStringLiteral("船%1").arg(i);
        r.ship[i].englishName = QStringLiteral("SHIP %1").arg(i);
        QString list;
        const int sailing = i % 100;
        for (int k = 1; k <= 100; ++k) {
            list += QString::number(sailing * 100 + k) + QLatin1Char('_');
        }
        r.schedule[i][1] = {
            QStringLiteral("S%1D1").arg(i),
            QStringLiteral("2026/01/01"),
            QStringLiteral("%1:%2").arg(i % 24).arg(i * 7 % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("2026/12/31"),
            QStringLiteral("23:59"),
            QStringLiteral("DAILY"),
            list,
            QString()};
    }
    r.companyInfo.key = QStringLiteral("CPI1");
    return r;
}

}  // namespace navello::bench
