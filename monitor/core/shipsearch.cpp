// The ship search of the monitor.
#include "monitor/core/shipsearch.h"

namespace navello {

QVector<int> findShips(const RouteData& d, const QString& text) {
    QVector<int> found;
    // Nothing typed yet: every ship, to choose from.
    const QString wanted = text.trimmed();
    for (int i = 1; i <= d.MAX_SHIP && i < d.ship.size(); ++i) {
        const Ship& s = d.ship[i];
        for (const QString* field : {&s.name, &s.englishName, &s.code}) {
            if (field->contains(wanted, Qt::CaseInsensitive)) {
                found.append(i);
                break;
            }
        }
    }
    return found;
}

QString shipSearchLine(const RouteData& d, int ship) {
    const Ship& s = d.ship[ship];
    return s.code + QStringLiteral("  ") + s.name + QStringLiteral("  ") + s.englishName;
}

}  // namespace navello
