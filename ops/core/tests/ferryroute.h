// The one daily voyage the journal's tests sail: 神戸 (dep 18:30), 来島海峡 (23:30), 別府 (arr
// 06:50 the next day, dep 07:20), by ships S1, S2, ... whose entries are S1D1, S2D1, ...
#pragma once

#include "tests/support/routebuilder.h"

namespace navello::testing {

inline RouteData ferryRoute(int ships) {
    RouteBuilder b;
    b.port(QStringLiteral("P1"), QStringLiteral("神戸"), 4200, 3150, 135.19, 34.68)
        .port(QStringLiteral("P2"), QStringLiteral("別府"), 300, 5100, 131.51, 33.29)
        .location(QStringLiteral("L1"), QStringLiteral("来島海峡"), 2100, 4400, 132.99, 34.12)
        .point(QStringLiteral("P1"), QStringLiteral("IAO"), QStringLiteral("0 17:30"),
               QStringLiteral("0 17:40"), QStringLiteral("0 18:30"))
        .point(QStringLiteral("L1"), QStringLiteral("AP"), QStringLiteral("0 23:30"))
        .point(QStringLiteral("P2"), QStringLiteral("IO"), QStringLiteral("1 06:50"), QString(),
               QStringLiteral("1 07:20"));
    for (int i = 1; i <= ships; ++i) {
        b.ship(QStringLiteral("船%1").arg(i))
            .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
                   QStringLiteral("23:59"), QStringLiteral("DAILY"), QStringLiteral("1_2_3_"));
    }
    return b.build();
}

}  // namespace navello::testing
