// What both position passes share: route times, and the board's texts of a ship.
#include "monitor/core/shiptrack.h"

#include "base/numeric.h"
#include "monitor/core/trackmath.h"
#include "state/messagetable.h"

#include <QHash>

#include <cmath>

namespace navello {
namespace {

using trackmath::kDay;
constexpr qint64 kAtPortWindow = 150;  // 2 minutes 30 seconds

}  // namespace

std::optional<qint64> routeTimeOffset(const QString& day, const QString& time) {
    const auto days = dayOffset(day);
    const auto seconds = parseTimeText(time);
    // Both parts are needed; a time without a readable day is no offset. A day offset of 1 with
    // 01:30 gives kDay + 5400 seconds.
    if (!days || !seconds) {
        return std::nullopt;
    }
    return *days * kDay + *seconds;
}

QString longitudeLetter(double longitude) {
    // The limits themselves belong to the near side: 0 and 180 give E, -180 gives W.
    if (longitude >= 0) {
        return longitude <= 180 ? QStringLiteral("E") : QStringLiteral("W");
    }
    return longitude >= -180 ? QStringLiteral("W") : QStringLiteral("E");
}

QString latitudeLetter(double latitude) {
    return latitude >= 0 ? QStringLiteral("N") : QStringLiteral("S");
}

QString positionText(double latitude, double longitude) {
    // The letter carries the sign, so the number is written without it: 35.25 and 139.5 give
    // "E139.50000 N35.25000".
    return longitudeLetter(longitude) +
           formatNumber(std::abs(longitude), QStringLiteral(".00000")) + QLatin1Char(' ') +
           latitudeLetter(latitude) + formatNumber(std::abs(latitude), QStringLiteral(".00000"));
}

void describeTrack(ShipTrack& t, const MessageTable& m, Instant now) {
    if (!t.skipped.isEmpty()) {
        return;
    }
    t.positionText = positionText(t.ShipLat, t.ShipLon);
    // Both texts are cleared first, since a track described again could otherwise keep the words
    // of an earlier instant.
    t.courseText.reset();
    t.portsText.reset();
    if (t.Pastlocname != t.NextLocname) {
        t.courseText = t.Pastlocname + QStringLiteral("～") + t.NextLocname;
    } else if (t.PastLpDtl == QLatin1String("A")) {
        // At the same place after an arrival, 150 seconds still read as arrived and 151 as moored.
        t.courseText = t.Pastlocname + (now - t.Pastdaytime <= kAtPortWindow ? m[msg::kHasArrived]
                                                                             : m[msg::kIsMoored]);
    } else if (t.PastLpDtl == QLatin1String("B")) {
        // With 150 seconds or more to go the ship is boarding; from 149 on it is about to leave
        // for the next port.
        t.courseText = t.Nextdaytime - now >= kAtPortWindow
                           ? t.Pastlocname + m[msg::kIsBoarding]
                           : m[msg::kSoon] + t.NextPortName + m[msg::kIsLeavingFor];
    }
    // The ports appear only beside a course text. At one place with any other detail letter both
    // stay unset.
    if (t.courseText) {
        t.portsText = t.PastPortName + QStringLiteral("／") + t.NextPortName;
    }
}

}  // namespace navello
