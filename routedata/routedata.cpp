// Table sizing of the route data model.
#include "routedata/routedata.h"

#include "base/numeric.h"

#include <algorithm>

namespace navello {

int RouteData::maxScheduleEntries() const {
    int largest = 0;
    // Both bounds are needed: the counts can change before resizeTables has brought MAX_SCHD to
    // the same length.
    for (int i = 1; i < MAX_SCHD.size() && i <= MAX_SHIP; ++i) {
        largest = std::max(largest, MAX_SCHD[i]);
    }
    return largest;
}

void RouteData::resizeTables() {
    port.resize(MAX_PORT + 1);
    location.resize(MAX_LOCATE + 1);
    routePoint.resize(MAX_ROUTE + 1);
    seaway.resize(MAX_SEAWAY + 1);
    sightseeingPoint.resize(MAX_SIGHTSEEING + 1);
    ship.resize(MAX_SHIP + 1);
    MAX_SCHD.resize(MAX_SHIP + 1);
    // MAX_SCHD is settled before the rows are sized from it: a ship just added has 0 entries, so
    // its row holds only the unused entry 0.
    MAX_SCHD[0] = 0;
    // Each ship's timetable at its own length.
    schedule.resize(MAX_SHIP + 1);
    for (int i = 0; i <= MAX_SHIP; ++i) {
        schedule[i].resize(MAX_SCHD[i] + 1);
    }
}

QStringList splitRouteList(const QString& routeList) {
    const QChar mark(u'_');
    // Counting the marks first means indexOf below always finds one. "12_13" has one mark and
    // gives only 12; "_12_" gives a single empty text, as its leading mark is not counted but
    // still ends the first piece.
    const qsizetype count = routeList.isEmpty() ? 0 : routeList.mid(1).count(mark);
    QStringList routes;
    qsizetype start = 0;
    for (qsizetype m = 0; m < count; ++m) {
        const qsizetype end = routeList.indexOf(mark, start);
        routes.append(routeList.mid(start, end - start));
        start = end + 1;
    }
    return routes;
}

std::optional<int> routeNumber(const QString& route, int maxRoute) {
    const auto n = toWholeNumber(route);
    // The range is tested before the cast to int, so a huge number is refused, not cut short.
    if (!n || route.contains(QLatin1Char('.')) || *n < 1 || *n > maxRoute) {
        return std::nullopt;
    }
    return int(*n);
}

std::optional<qint64> dayOffset(const QString& day) {
    const auto days = toWholeNumber(day);
    // Unlike routeNumber, no range is applied here.
    if (!days || day.contains(QLatin1Char('.'))) {
        return std::nullopt;
    }
    return *days;
}

namespace {

template <typename Table>
int firstWithCode(const Table& table, int count, const QString& code) {
    // Among duplicate codes the lowest entry wins.
    for (int n = 1; n <= count; ++n) {
        if (table[n].code == code) {
            return n;
        }
    }
    return 0;
}

}  // namespace

int findPort(const RouteData& d, const QString& code) {
    return firstWithCode(d.port, d.MAX_PORT, code);
}

int findLocation(const RouteData& d, const QString& code) {
    return firstWithCode(d.location, d.MAX_LOCATE, code);
}

const ChartPoint* findChartPoint(const RouteData& d, const QString& code) {
    // The pointer leads into the table itself, so it must not be kept across a resize.
    if (const int l = findLocation(d, code)) {
        return &d.location[l];
    }
    if (const int p = findPort(d, code)) {
        return &d.port[p];
    }
    return nullptr;
}

}  // namespace navello
