// Program clock.
#include "monitor/core/programclock.h"

#include "routedata/linezone.h"
#include "settings/core/preferences.h"
#include "state/appstate.h"

#include <QDateTime>

namespace navello {

Instant monitorTimeFor(Instant now, const Preferences& p) {
    if (p.timeChangeSign == QLatin1String("+")) {
        return now + p.timeChange;
    }
    if (p.timeChangeSign == QLatin1String("-")) {
        return now - p.timeChange;
    }
    return now;
}

Instant lineClock(qint64 posixNow, const RouteData& route) {
    return instantAt(posixNow, lineTimeZone(route));
}

Instant programTime(qint64 posixNow, const RouteData& route, const Preferences& p) {
    const Instant now = lineClock(posixNow, route);
    // The time change applies only to a route without its own zone. With a zone, lineClock has
    // already given the local time there, and a further shift would falsify it.
    return route.timeZone.isEmpty() ? monitorTimeFor(now, p) : now;
}

QString clockCaption(Instant monitorTime, const Preferences& p, const RouteData& route) {
    QString caption = formatInstant(monitorTime, QStringLiteral("yyyy/mm/dd (ddd) hh:mm:ss"));
    // The zone test mirrors programTime: the mark must not appear where the time change is
    // ignored.
    if (p.timeChange != 0 && route.timeZone.isEmpty()) {
        caption += QLatin1Char('*');
    }
    return caption;
}

Instant monitorInstant(const AppState& state) {
    // A playback instant is taken as it is. The command line's shift is added to the running clock
    // only, after zone and time change.
    return state.playback.active() ? state.playback.instant()
                                   : programTime(QDateTime::currentSecsSinceEpoch(),
                                                 state.routeData, state.preferences) +
                                         state.clockOffset;
}

}  // namespace navello
