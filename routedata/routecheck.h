// Finding what in a route would make the monitor or the editor go wrong.
#pragma once

#include "routedata/routedata.h"

#include <QStringList>
#include <QVector>

#include <memory>

namespace navello {

// One line per problem, each starting with the record key: keys that do not
// match their entry, codes that match no port or location, duplicate codes,
// route lists naming route points that do not exist, day, date and time
// texts that do not convert, modes that are not keywords, route codes other
// than AP, IO and IAO, and main-file fields holding a comma or a line break.
// Dates without a year take currentYear.
QStringList checkRoute(const RouteData& data, const QStringList& modeKeywords, int currentYear);

// The same problems, each with the record field it is in.
struct RouteProblem {
    QString key;    // the record key
    QString field;  // the field as the record tables name it ("arrivalTime")
    QString text;   // the whole line
};
QVector<RouteProblem> findRouteProblems(const RouteData& data, const QStringList& modeKeywords,
                                        int currentYear);

// The warning ("KEY: 注意: ...") of a route whose timetables sail port calls
// but let no passenger board at any of them: no route point a route list
// names is IAO at a port, so an exported feed lets nobody board anywhere.
// The key is the first port call sailed, the field its route code. A
// warning, not a problem: a line that carries no passengers is sound.
QVector<RouteProblem> findBoardingWarnings(const RouteData& data);

// The same problems after a change, worked out again only for the parts of
// the route the change touched: each part is kept with the tables it read,
// and a table still sharing its storage with the last check's is the same.
class RouteCheck {
public:
    RouteCheck();
    ~RouteCheck();
    RouteCheck(const RouteCheck&) = delete;
    RouteCheck& operator=(const RouteCheck&) = delete;

    QVector<RouteProblem> problems(const RouteData& data, const QStringList& modeKeywords,
                                   int currentYear);

private:
    struct Last;
    std::unique_ptr<Last> last_;
};

}  // namespace navello
