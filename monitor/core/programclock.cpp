// Program clock.
#include "monitor/core/programclock.h"

#include "settings/core/preferences.h"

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

QString clockCaption(Instant monitorTime, const Preferences& p) {
    QString caption = formatInstant(monitorTime, QStringLiteral("yyyy/mm/dd (ddd) hh:mm:ss"));
    if (p.timeChange != 0) {
        caption += QLatin1Char('*');
    }
    return caption;
}

}  // namespace navello
