// The compiled position pass: the same steps as the literal pass, on numbers worked out once.
// Texts are only shared with the route (never built) and error texts are built only on failure,
// so a tick allocates nothing once the track records exist.
#include "monitor/core/trackpass.h"

#include "base/numeric.h"
#include "monitor/core/trackmath.h"
#include "state/messagetable.h"

#include <algorithm>
#include <limits>

namespace navello {

using namespace trackmath;

namespace {

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
const QString kA = QStringLiteral("A");
const QString kB = QStringLiteral("B");
const QString kC = QStringLiteral("C");
const QString kL = QStringLiteral("L");
const QString kP = QStringLiteral("P");

enum class Code : quint8 { AP, IO, IAO, Other };

Code codeOf(const QString& routeCode) {
    if (routeCode == QLatin1String("AP")) {
        return Code::AP;
    }
    if (routeCode == QLatin1String("IO")) {
        return Code::IO;
    }
    if (routeCode == QLatin1String("IAO")) {
        return Code::IAO;
    }
    return Code::Other;
}

// A port's or location's chart numbers; an empty text reads as 0, a text
// that is not numeric has no value.
struct PointNumbers {
    std::optional<double> x, y, lat, lon;
};

std::optional<double> numberOf(const QString& text) {
    return text.isEmpty() ? std::optional<double>(0) : numericValue(text);
}

}  // namespace

struct TrackPass::Compiled {
    struct Record {
        PointTimes times;
        Code code = Code::Other;
        QString bad;  // why the times its route code uses do not convert
    };
    // One route number of a route list, resolved.
    struct Route {
        QString text;
        QVector<int> records;               // j whose key is "RO" + text, in table order
        const ChartPoint* point = nullptr;  // location first, then port
        const PointNumbers* numbers = nullptr;
        const Port* port = nullptr;
    };
    // A record as the searches meet it, in list order: the times its route
    // code uses and where it stands, kept together for the tick's loops.
    struct Visit {
        qint64 A = 0, B = 0, C = 0;
        int j = 0;
        int route = 0;  // its route number's place in the list
        Code code = Code::Other;
    };
    struct List {
        QStringList texts;
        std::vector<Route> routes;
        std::vector<Visit> visits;
        // Every time of day the list's visits compare, sorted and each once:
        // where a cached answer may turn is the first of them past the clock.
        std::vector<qint64> times;
        QString bad;  // the first record met whose times do not convert
        int firstWaypoint = 0, lastWaypoint = 0, firstDeparturePort = 0, lastArrivalPort = 0;
        QString firstWaypointKey, lastWaypointKey, firstDeparturePortKey, lastArrivalPortKey;
    };
    struct Entry {
        int id = 0;
        Instant start = 0, end = 0;
        int startTimeOfDay = 0;
        const ScheduleEntry* e = nullptr;
        int list = 0;
        Mode mode;
        ModeKind kind = ModeKind::None;
    };
    struct Ship {
        std::vector<Entry> entries;
        std::vector<VoyageRule> rules;  // the entries as the voyage rule reads them
        QString bad;                    // the first entry whose dates and times do not convert
    };

    std::vector<Record> records;
    std::vector<PointNumbers> locationNumbers, portNumbers;
    std::vector<List> lists;  // 0 is the empty list
    QHash<QString, int> listIndex;
    std::vector<std::vector<int>> entryLists;  // [ship][entry]: the entry's list
    std::vector<Ship> ships;
    int year = 0;
    Today today;

    // What a ship's last full pass found, and until when it holds: the
    // searches' answers change only when the monitor time passes one of the
    // instants their comparisons turn on, so in between a tick only moves
    // the ship along (and the bests that stand at the time's reach).
    struct Cache {
        bool valid = false;
        Instant from = 0, until = 0;  // the answers hold for monitor times in [from, until)
        const Entry* entry = nullptr;
        Instant base = 0;
        const Entry* inForce = nullptr;  // the entry in force and its mode's base, which
        Instant inForceBase = 0;         // decide whether the voyage rule is followed
        bool second = false;
        const Entry* probe = nullptr;
        Instant probeBase = 0;
        bool pastTaken = false, nextTaken = false, pastPortTaken = false, nextPortTaken = false;
        bool moves = false;  // placed by numbers (not left out)
        double pastX = 0, nextX = 0, pastY = 0, nextY = 0;
        double pastLat = 0, nextLat = 0, pastLon = 0, nextLon = 0;
    };
    std::vector<Cache> caches;
};

namespace {

using Compiled = TrackPass::Compiled;

PointNumbers numbersOf(const ChartPoint& p) {
    return {numberOf(p.x), numberOf(p.y), numberOf(p.latitude), numberOf(p.longitude)};
}

QString keyOf(int j) {
    return j == 0 ? QString() : QStringLiteral("RO") + QString::number(j);
}

// The record of the point searches: the previous or the next point. The best
// one so far is kept as numbers; its texts are written once the search ends.
struct Found {
    Instant& best;
    Instant& daytime;
    QString ShipTrack::*route;
    QString ShipTrack::*rcode;
    QString ShipTrack::*rlorpm;
    QString ShipTrack::*lpDtl;
    QString ShipTrack::*rbikom;
    const Compiled::Route*& ref;

    const Compiled::Route* takenRoute = nullptr;
    const RoutePoint* takenPoint = nullptr;
    const QString* takenWhich = nullptr;
    const QString* takenKind = nullptr;

    void take(Instant value, const Compiled::Route& r, const RoutePoint& p, const QString& which,
              const QString& kind) {
        best = daytime = value;
        takenRoute = &r;
        takenPoint = &p;
        takenWhich = &which;
        takenKind = &kind;
    }
    // The texts of the point taken, through put(field, text).
    template <class Put>
    void write(Put&& put) const {
        if (takenRoute) {
            put(route, takenRoute->text);
            put(rcode, takenPoint->routeCode);
            put(rlorpm, *takenKind);
            put(lpDtl, *takenWhich);
            put(rbikom, takenPoint->remarks);
            ref = takenRoute;
        }
    }
};

// Where the points and ports found were taken from, for the look-up.
struct Refs {
    const Compiled::Route* past = nullptr;
    const Compiled::Route* next = nullptr;
    const Compiled::Route* pastPort = nullptr;
    const Compiled::Route* nextPort = nullptr;
};

template <typename Visit, typename Point, typename Port>
void meet(const Visit& x, bool past, Point point, Port port) {
    switch (x.code) {
        case Code::AP:
            point(x.A, kA, kL);
            break;
        case Code::IO:
            point(x.A, kA, kP);
            if (past) {
                point(x.C, kC, kP);
                port();
            } else {
                port();
                point(x.C, kC, kP);
            }
            break;
        case Code::IAO:
            point(x.A, kA, kP);
            if (past) {
                point(x.B, kB, kP);
                port();
            } else {
                port();
                point(x.B, kB, kP);
            }
            point(x.C, kC, kP);
            port();
            break;
        case Code::Other:
            break;
    }
}

// The timetable entry in force at the instant.
const Compiled::Entry* selectEntry(const Compiled::Ship& ship, Instant at) {
    return entryInForce(ship.entries, at,
                        [](const Compiled::Entry& e) { return std::pair(e.start, e.end); });
}

// The base instant of an entry's voyage (none: no mode, base 0).
Instant entryBase(const Compiled::Entry* e, const Today& today) {
    if (!e) {
        return baseTime(ModeKind::None, 0, 0, 0, today, 0);
    }
    return baseTime(e->kind, e->mode.DW, e->mode.dvdnom, e->mode.modNom, today, e->startTimeOfDay);
}

}  // namespace

namespace {

// What the tick needs, worked out once from the route's texts: each route
// point's times and code, each point's numbers, and each route list of the
// timetables with its points, ports and extremes.
class RouteCompiler {
public:
    RouteCompiler(const RouteData& d, Compiled& c) : d_(d), c_(c) {}

    void run() {
        compileRecords();
        compilePoints();
        c_.lists.push_back(compileList(QString()));
        c_.listIndex.insert(QString(), 0);
        c_.entryLists.resize(size_t(d_.MAX_SHIP) + 1);
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            for (int k = 1; k <= d_.MAX_SCHD.value(i); ++k) {
                const QString& text = d_.schedule[i][k].routeList;
                auto it = c_.listIndex.constFind(text);
                if (it == c_.listIndex.constEnd()) {
                    it = c_.listIndex.insert(text, int(c_.lists.size()));
                    c_.lists.push_back(compileList(text));
                }
                c_.entryLists[i].push_back(*it);
            }
        }
    }

private:
    // Each route point's times and code, and the records of each route number.
    void compileRecords() {
        c_.records.resize(size_t(d_.MAX_ROUTE) + 1);
        for (int j = 1; j <= d_.MAX_ROUTE; ++j) {
            const RoutePoint& r = d_.routePoint[j];
            Compiled::Record& rec = c_.records[j];
            rec.times = {routeTimeOffset(r.arrivalDay, r.arrivalTime),
                         routeTimeOffset(r.boardingDay, r.boardingTime),
                         routeTimeOffset(r.departureDay, r.departureTime)};
            rec.code = codeOf(r.routeCode);
            if (auto problem = trackmath::missingTimeProblem(r, rec.times)) {
                rec.bad = *problem;
            }
            if (r.key.startsWith(QLatin1String("RO"))) {
                byNumber_[r.key.mid(2)].append(j);
            }
        }
    }

    // Each point's numbers, and the first location and port of each code, as
    // the literal scans find them.
    void compilePoints() {
        c_.locationNumbers.resize(size_t(d_.MAX_LOCATE) + 1);
        for (int n = 1; n <= d_.MAX_LOCATE; ++n) {
            c_.locationNumbers[n] = numbersOf(d_.location[n]);
        }
        c_.portNumbers.resize(size_t(d_.MAX_PORT) + 1);
        for (int n = 1; n <= d_.MAX_PORT; ++n) {
            c_.portNumbers[n] = numbersOf(d_.port[n]);
        }
        for (int n = d_.MAX_LOCATE; n >= 1; --n) {
            locationOf_.insert(d_.location[n].code, n);
        }
        for (int n = d_.MAX_PORT; n >= 1; --n) {
            portOf_.insert(d_.port[n].code, n);
        }
    }

    // One route number of a list: its records and the point and port it names.
    Compiled::Route compileRoute(const QString& route) const {
        Compiled::Route r;
        r.text = route;
        r.records = byNumber_.value(route);
        if (const auto n = routeNumber(route, d_.MAX_ROUTE)) {
            const QString& code = d_.routePoint[*n].pointCode;
            const int l = locationOf_.value(code, 0);
            const int q = portOf_.value(code, 0);
            if (l) {
                r.point = &d_.location[l];
                r.numbers = &c_.locationNumbers[l];
            } else if (q) {
                r.point = &d_.port[q];
                r.numbers = &c_.portNumbers[q];
            }
            if (q) {
                r.port = &d_.port[q];
            }
        }
        return r;
    }

    // The earliest and latest waypoints and port calls of a list so far.
    struct Extremes {
        qint64 minWaypoint = kSearchReach, maxWaypoint = 0;
        qint64 minPort = kSearchReach, maxPort = 0;

        void note(Compiled::List& list, int j, const Compiled::Record& rec) {
            const PointTimes& x = rec.times;
            if (rec.code == Code::AP) {
                if (*x.A < minWaypoint) {
                    minWaypoint = *x.A;
                    list.firstWaypoint = j;
                }
                if (*x.A > maxWaypoint) {
                    maxWaypoint = *x.A;
                    list.lastWaypoint = j;
                }
            } else if (rec.code == Code::IO || rec.code == Code::IAO) {
                if (*x.C < minPort) {
                    minPort = *x.C;
                    list.firstDeparturePort = j;
                }
                if (*x.A > maxPort) {
                    maxPort = *x.A;
                    list.lastArrivalPort = j;
                }
            }
        }
    };

    Compiled::List compileList(const QString& text) const {
        Compiled::List list;
        list.texts = splitRouteList(text);
        Extremes extremes;
        for (const QString& route : std::as_const(list.texts)) {
            Compiled::Route r = compileRoute(route);
            for (int j : std::as_const(r.records)) {
                const Compiled::Record& rec = c_.records[j];
                if (!rec.bad.isEmpty()) {
                    if (list.bad.isEmpty()) {
                        list.bad = rec.bad;
                    }
                    continue;
                }
                extremes.note(list, j, rec);
            }
            for (int j : std::as_const(r.records)) {
                const Compiled::Record& rec = c_.records[j];
                list.visits.push_back({rec.times.A.value_or(0), rec.times.B.value_or(0),
                                       rec.times.C.value_or(0), j, int(list.routes.size()),
                                       rec.code});
            }
            list.routes.push_back(std::move(r));
        }
        for (const Compiled::Visit& x : list.visits) {
            const int compared = x.code == Code::AP    ? 1
                                 : x.code == Code::IO  ? 2
                                 : x.code == Code::IAO ? 3
                                                       : 0;
            const qint64 at[] = {x.A, x.code == Code::IO ? x.C : x.B, x.C};
            list.times.insert(list.times.end(), at, at + compared);
        }
        std::sort(list.times.begin(), list.times.end());
        list.times.erase(std::unique(list.times.begin(), list.times.end()), list.times.end());
        list.firstWaypointKey = keyOf(list.firstWaypoint);
        list.lastWaypointKey = keyOf(list.lastWaypoint);
        list.firstDeparturePortKey = keyOf(list.firstDeparturePort);
        list.lastArrivalPortKey = keyOf(list.lastArrivalPort);
        return list;
    }

    const RouteData& d_;
    Compiled& c_;
    QHash<QString, QVector<int>> byNumber_;  // the route number: the key less its "RO"
    QHash<QString, int> locationOf_, portOf_;
};

}  // namespace

TrackPass::TrackPass(const RouteData& d, const MessageTable& m)
    : d_(d), m_(m), c_(std::make_unique<Compiled>()) {
    RouteCompiler(d, *c_).run();
}

TrackPass::~TrackPass() = default;

// Dates without a year take the monitor time's year: the instants are worked
// out again when the year changes.
void TrackPass::compileTimetables(int year) {
    Compiled& c = *c_;
    c.year = year;
    c.ships.assign(size_t(d_.MAX_SHIP) + 1, {});
    c.caches.assign(size_t(d_.MAX_SHIP) + 1, {});
    for (int i = 1; i <= d_.MAX_SHIP; ++i) {
        Compiled::Ship& ship = c.ships[i];
        for (int k = 1; k <= d_.MAX_SCHD.value(i); ++k) {
            const ScheduleEntry& e = d_.schedule[i][k];
            const auto period = trackmath::entryPeriod(e, year);
            if (!period) {
                // The literal pass stops at the first such entry whatever the time.
                ship.bad = trackmath::entryPeriodProblem(e);
                ship.entries.clear();
                break;
            }
            Compiled::Entry entry;
            entry.id = k;
            entry.start = period->start;
            entry.end = period->end;
            entry.startTimeOfDay = period->startTimeOfDay;
            entry.e = &e;
            entry.list = c.entryLists[i][k - 1];
            entry.mode = decodeMode(e.mode, m_);
            entry.kind = kindOf(entry.mode.schmode);
            ship.entries.push_back(entry);
            const Compiled::List& list = c.lists[size_t(entry.list)];
            VoyageRule rule{entry.start,   entry.end,         entry.startTimeOfDay, entry.kind,
                            entry.mode.DW, entry.mode.dvdnom, entry.mode.modNom,    {}};
            if (list.bad.isEmpty() && !list.times.empty()) {
                qint64 arrival = list.times.front();
                for (const Compiled::Visit& x : list.visits) {
                    arrival = x.code == Code::Other ? arrival : std::max(arrival, x.A);
                }
                rule.points = PointSpan{list.times.front(), arrival, list.times.back()};
            }
            ship.rules.push_back(rule);
        }
    }
}

void TrackPass::run(Instant monitorTime, QVector<ShipTrack>& tracks) {
    const int year = instantDate(monitorTime).year();
    if (year != c_->year) {
        compileTimetables(year);
    }
    c_->today = Today::of(monitorTime);
    if (tracks.size() != d_.MAX_SHIP + 1) {
        tracks.resize(d_.MAX_SHIP + 1);
    }
    for (int i = 1; i <= d_.MAX_SHIP; ++i) {
        ShipTrack& t = tracks[i];
        if (!moveOn(i, t)) {
            ShipTrack was = std::move(t);
            t = ShipTrack();
            computeShip(i, t, was);
        }
    }
}

void TrackPass::runShip(int i, Instant at, ShipTrack& t) {
    if (i < 1 || i > d_.MAX_SHIP) {
        return;
    }
    const int year = instantDate(at).year();
    if (year != c_->year) {
        compileTimetables(year);
    }
    c_->today = Today::of(at);
    if (!moveOn(i, t)) {
        ShipTrack was = std::move(t);
        t = ShipTrack();
        computeShip(i, t, was);
    }
}

namespace {

// One ship's pass, in named stages over what they share: the entry in force,
// its route list and mode, the searches for the previous and next points (a
// second time under the neighbouring entry when the voyage began or ends
// there), the look-up of the points found, and the ship's place.
class ShipPass {
public:
    // was is the ship's track before this pass; t starts empty.
    ShipPass(const Compiled& c, Compiled::Cache& cache, const RouteData& d, const MessageTable& m,
             const Compiled::Ship& ship, ShipTrack& t, ShipTrack& was)
        : c_(c),
          cache_(cache),
          d_(d),
          m_(m),
          ship_(ship),
          t_(t),
          was_(was),
          now_(c.today.now),
          list_(&c.lists[0]) {}

    void run() {
        cache_ = Compiled::Cache();
        cache_.from = now_;
        cache_.until = std::numeric_limits<Instant>::max();
        // Whatever ends the pass early holds whatever the time until the cache ends.
        cache_.valid = true;
        if (!ship_.bad.isEmpty()) {
            t_.skipped = ship_.bad;
            return;
        }
        const Compiled::Entry* inForce = selectEntry(ship_, now_);
        const VoyagesAt voyages = voyagesAt(ship_.rules, now_);
        cache_.inForce = inForce;
        cache_.inForceBase = entryBase(inForce, c_.today);
        const Choice choice = choose(voyages, inForce, cache_.inForceBase);
        const Compiled::Entry* s =
            choice.follow ? &ship_.entries[size_t(voyages.current.rule)] : inForce;
        enter(s);
        useEntry(s, t_.ExactSchedStTimeOfDay);
        noteVoyage(t_, voyages);
        const qint64 cycle = qint64(t_.Exactdvdnom) * kDay;
        reach_ = {cycle, cycle};
        if (choice.follow) {
            follow(voyages);
        }
        // The voyages in reach change where one begins or ends, and with the day.
        if (voyages.current) {
            turnsAt(voyages.current.first);
            turnsAt(voyages.current.arrival + 1);
            turnsAt(voyages.current.last + 1);
        }
        turnsAt(datePart(now_) + kDay);
        cache_.entry = s;
        cache_.base = t_.BaseDayTime;
        if (!firstPass()) {
            return;
        }
        if (choice.pastOfPrevious) {
            t_.TRY2_Need = kYes;
            if (!secondTry(&voyages.previous)) {
                return;
            }
        } else if (choice.whole) {
            t_.TRY2_Need = kNo;  // the voyage under way is whole: no entry's end cuts it
        } else if (t_.TRY2_Need == kYes && !secondTry()) {
            return;
        }
        lookUpPoints();
        place();
    }

private:
    // The voyage's base and the reach of the searches to the voyages either
    // side; the answers hold until the voyage ends (and, with none after it in
    // reach, until the day ends).
    void follow(const VoyagesAt& voyages) {
        t_.BaseDayTime = voyages.current.base;
        const int list = ship_.entries[size_t(voyages.current.rule)].list;
        reach_ = reachOf(voyages, reach_.back, [&](const Voyage& v) {
            return ship_.entries[size_t(v.rule)].list == list;
        });
    }

    Choice choose(const VoyagesAt& voyages, const Compiled::Entry* inForce, Instant base) const {
        const auto isVoyage = [&](const Voyage& v) {
            return v && inForce == &ship_.entries[size_t(v.rule)] && v.base == base;
        };
        const auto list = [this](const Voyage& v) { return ship_.entries[size_t(v.rule)].list; };
        return chooseVoyage(voyages, now_, inForce != nullptr,
                            isVoyage(voyages.current) || isVoyage(voyages.previous),
                            voyages.previous && list(voyages.previous) != list(voyages.current));
    }

    // The timetable entry the ship follows, its texts into the track.
    void enter(const Compiled::Entry* s) {
        if (s) {
            const ScheduleEntry& e = *s->e;
            t_.SchedId = s->id;
            t_.ExactSchedStDaytime = s->start;
            t_.ExactSchedEndDaytime = s->end;
            put(&ShipTrack::ExactSchedStDate, e.startDate);
            put(&ShipTrack::ExactSchedStTime, e.startTime);
            put(&ShipTrack::ExactSchedEndDate, e.endDate);
            put(&ShipTrack::ExactSchedEndTime, e.endTime);
            t_.ExactSchedStTimeOfDay = s->startTimeOfDay;
            put(&ShipTrack::ExactSchtype, e.mode);
            put(&ShipTrack::ExactSchedule, e.routeList);
            put(&ShipTrack::ExactSch_bikom, e.remarks);
        }
    }

    // An entry's route list, mode and base instant.
    void useEntry(const Compiled::Entry* e, int startTimeOfDay) {
        list_ = &c_.lists[e ? e->list : 0];
        if (was_.ScheduleRoutes.isSharedWith(list_->texts)) {
            t_.ScheduleRoutes = std::move(was_.ScheduleRoutes);
        } else {
            t_.ScheduleRoutes = list_->texts;
        }
        t_.ScheduleRouteCount = int(list_->texts.size());
        const Mode none;
        const Mode& mode = e ? e->mode : none;
        put(&ShipTrack::Exactschmode, mode.schmode);
        t_.ExactDW = mode.DW;
        t_.Exactdvdnom = mode.dvdnom;
        t_.ExactModNom = mode.modNom;
        const ModeKind kind = e ? e->kind : ModeKind::None;
        t_.BaseDayTime =
            baseTime(kind, t_.ExactDW, t_.Exactdvdnom, t_.ExactModNom, c_.today, startTimeOfDay);
    }

    // Both searches under the entry in force; false when the ship is left out.
    bool firstPass() {
        resetSearches();
        t_.PastSearchWanted = t_.NextSearchWanted = kYes;
        if (!takeExtremes()) {
            return false;
        }
        noteTurningPoints();
        search(true);
        trackmath::checkVoyageStart(t_, m_);
        search(false);
        trackmath::checkVoyageEnd(t_, m_);
        return true;
    }

    // The second try, under the previous or the next entry; false when the
    // ship is left out.
    // before: the voyage whose last point is searched for, in place of the
    // entry in force next to the one followed.
    bool secondTry(const Voyage* before = nullptr) {
        trackmath::aimSecondTry(t_, m_);
        if (before) {
            t_.TRY2_Which = m_[msg::kStartTime];
            t_.ProbeTime = before->base;
        }
        const Compiled::Entry* probe =
            before ? &ship_.entries[size_t(before->rule)] : selectEntry(ship_, t_.ProbeTime);
        if (probe) {
            const ScheduleEntry& e = *probe->e;
            t_.TRY2_SchedId = probe->id;
            t_.TRY2_ExactSchedStDaytime = probe->start;
            t_.TRY2_ExactSchedEndDaytime = probe->end;
            t_.TRY2_ExactSchtype = e.mode;
            t_.TRY2_ExactSchedule = e.routeList;
            t_.TRY2_ExactSch_bikom = e.remarks;
            t_.TRY2_ExactSchedStTimeOfDay = probe->startTimeOfDay;
        }
        useEntry(probe, t_.TRY2_ExactSchedStTimeOfDay);
        if (before) {
            t_.BaseDayTime = before->base;
        }
        const qint64 cycle = qint64(t_.Exactdvdnom) * kDay;
        reach_ = {cycle, cycle};
        cache_.second = !before;  // a voyage's base stands; an entry's moves with the day
        cache_.probe = probe;
        cache_.probeBase = t_.BaseDayTime;
        resetSearches();
        if (!takeExtremes()) {
            return false;
        }
        noteTurningPoints();
        if (t_.TRY2_Which == m_[msg::kStartTime]) {
            search(true);
        } else if (t_.TRY2_Which == m_[msg::kGoalTime]) {
            search(false);
        }
        return true;
    }

    void resetSearches() {
        cache_.pastTaken = cache_.nextTaken = cache_.pastPortTaken = cache_.nextPortTaken = false;
        t_.BestPastTime = t_.BestPastPortTime = now_ - kSearchReach;
        t_.BestNextTime = t_.BestNextPortTime = now_ + kSearchReach;
        t_.FirstWaypointRoute.clear();
        t_.LastWaypointRoute.clear();
        t_.FirstDeparturePortRoute.clear();
        t_.LastArrivalPortRoute.clear();
    }

    // The first and last points of the route list; false when a record of the
    // list leaves the ship out.
    bool takeExtremes() {
        if (!list_->bad.isEmpty()) {
            leaveOut(list_->bad);
            return false;
        }
        put(&ShipTrack::FirstWaypointRoute, list_->firstWaypointKey);
        put(&ShipTrack::LastWaypointRoute, list_->lastWaypointKey);
        put(&ShipTrack::FirstDeparturePortRoute, list_->firstDeparturePortKey);
        put(&ShipTrack::LastArrivalPortRoute, list_->lastArrivalPortKey);
        return true;
    }

    // The instants at which a comparison of the searches turns, for the list
    // in use: the earliest after now ends the cached answers.
    void noteTurningPoints() {
        const Instant datePartOfBase = datePart(t_.BaseDayTime);
        const qint64 back = reach_.back, on = reach_.on;
        // Each comparison of a time X is against X plus one of these.
        const qint64 base = t_.BaseDayTime;
        const qint64 shifts[] = {base,
                                 base + 1,
                                 datePartOfBase + kSearchReach + 1,
                                 datePartOfBase - kSearchReach,
                                 datePartOfBase - kSearchReach + 1,
                                 datePartOfBase - back + kSearchReach + 1,
                                 datePartOfBase - back - kSearchReach,
                                 datePartOfBase - back - kSearchReach + 1,
                                 datePartOfBase + on + kSearchReach + 1,
                                 datePartOfBase + on - kSearchReach,
                                 datePartOfBase + on - kSearchReach + 1};
        const std::vector<qint64>& times = list_->times;
        for (const qint64 shift : shifts) {
            const auto first = std::upper_bound(times.begin(), times.end(), now_ - shift);
            if (first != times.end()) {
                turnsAt(*first + shift);
            }
        }
    }
    void turnsAt(Instant at) {
        if (at > now_ && at < cache_.until) {
            cache_.until = at;
        }
    }

    // The search for the previous (past) or the next point and port.
    void search(bool past) {
        ShipTrack& t = t_;
        using T = ShipTrack;
        Found found = past ? Found{t.BestPastTime, t.Pastdaytime, &T::PastRoute,  &T::PastRcode,
                                   &T::PastRlorpm, &T::PastLpDtl, &T::PastRbikom, refs_.past}
                           : Found{t.BestNextTime, t.Nextdaytime, &T::NextRoute,  &T::NextRcode,
                                   &T::NextRlorpm, &T::NextLpDtl, &T::NextRbikom, refs_.next};
        const bool wanted = (past ? t.PastSearchWanted : t.NextSearchWanted) == kYes;
        // The base and the reach stay the same through a search.
        dayOfBase_ = datePart(t_.BaseDayTime);
        PortFound port;
        for (const Compiled::Visit& x : list_->visits) {
            const Compiled::Route& r = list_->routes[size_t(x.route)];
            const RoutePoint& p = d_.routePoint[x.j];
            meet(
                x, past,
                [&](qint64 X, const QString& which, const QString& kindText) {
                    if (wanted) {
                        meetPoint(past, found, x.j, X, r, p, which, kindText);
                    }
                },
                [&] { meetPort(past, port, x, r, p); });
        }
        found.write([this](QString ShipTrack::*field, const QString& value) { put(field, value); });
        (past ? cache_.pastTaken : cache_.nextTaken) = found.takenRoute != nullptr;
        (past ? cache_.pastPortTaken : cache_.nextPortTaken) = port.route != nullptr;
        if (port.route) {
            put(past ? &ShipTrack::PastPortRoute : &ShipTrack::NextPortRoute, port.route->text);
            put(past ? &ShipTrack::PastPortbiko : &ShipTrack::NextPortbiko, port.point->remarks);
            (past ? refs_.pastPort : refs_.nextPort) = port.route;
        }
    }

    // One time point X of record j, taken when it is the best so far: the
    // latest not after now (the last waypoint one cycle back), or the
    // earliest after now (the first waypoint one cycle on).
    void meetPoint(bool past, Found& found, int j, qint64 X, const Compiled::Route& r,
                   const RoutePoint& p, const QString& which, const QString& kindText) {
        const Instant datePartOfBase = dayOfBase_;
        std::optional<Instant> value;
        if (past) {
            if (X + t_.BaseDayTime <= now_) {
                value = X + datePartOfBase;
            } else if (j == list_->lastWaypoint) {
                value = X + datePartOfBase - reach_.back;
            }
            if (value && *value >= t_.BestPastTime) {
                found.take(*value, r, p, which, kindText);
            }
        } else {
            if (X + t_.BaseDayTime > now_) {
                value = X + datePartOfBase;
            } else if (j == list_->firstWaypoint) {
                value = X + datePartOfBase + reach_.on;
            }
            if (value && *value < t_.BestNextTime) {
                found.take(*value, r, p, which, kindText);
            }
        }
    }

    struct PortFound {
        const Compiled::Route* route = nullptr;
        const RoutePoint* point = nullptr;
    };

    // A port call of a record, taken when it is the best so far: the latest
    // departure whose arrival is not after now, or the earliest arrival ahead.
    void meetPort(bool past, PortFound& port, const Compiled::Visit& x, const Compiled::Route& r,
                  const RoutePoint& p) {
        const Instant datePartOfBase = dayOfBase_;
        if (past) {
            std::optional<Instant> value;
            if (x.A + t_.BaseDayTime <= now_) {
                value = x.C + datePartOfBase;
            } else if (x.j == list_->lastArrivalPort) {
                value = x.C + datePartOfBase - reach_.back;
            }
            if (value && *value >= t_.BestPastPortTime) {
                t_.BestPastPortTime = t_.PastPortdaytime = *value;
                port = {&r, &p};
            }
            return;
        }
        const Instant arrivalDay = x.A + datePartOfBase;
        const bool ahead = x.A + t_.BaseDayTime >= now_;
        if (!ahead && x.j != list_->firstDeparturePort) {
            return;
        }
        const qint64 later = ahead ? 0 : reach_.on;
        if (arrivalDay + later <= t_.BestNextPortTime) {
            t_.BestNextPortTime = arrivalDay + later;
            t_.NextPortdaytime = x.A + t_.BaseDayTime + later;
            port = {&r, &p};
        }
    }

    // The records of the two points and ports found.
    void lookUpPoints() {
        using T = ShipTrack;
        const auto point = [this](const Compiled::Route* r, QString T::*name, QString T::*english,
                                  QString T::*x, QString T::*y, QString T::*ns, QString T::*ew,
                                  QString T::*info) {
            if (r && r->point) {
                put(name, r->point->name);
                put(english, r->point->englishName);
                put(x, r->point->x);
                put(y, r->point->y);
                put(ns, r->point->latitude);
                put(ew, r->point->longitude);
                put(info, r->point->remarks);
            }
        };
        point(refs_.past, &T::Pastlocname, &T::PastLocEnglish, &T::PastLocX, &T::PastLocY,
              &T::PastLocNs, &T::PastLocEW, &T::PastLocinfo);
        point(refs_.next, &T::NextLocname, &T::NextLocEnglish, &T::NextLocX, &T::NextLocY,
              &T::NextLocNs, &T::NextLocEW, &T::NextLocinfo);
        const auto port = [this](const Compiled::Route* r, QString T::*name, QString T::*english,
                                 QString T::*ns, QString T::*ew, QString T::*biko) {
            if (r && r->port) {
                put(name, r->port->name);
                put(english, r->port->englishName);
                put(ns, r->port->latitude);
                put(ew, r->port->longitude);
                put(biko, r->port->remarks);
            }
        };
        port(refs_.pastPort, &T::PastPortName, &T::PastPortEnglish, &T::PastPortNS, &T::PastPortEW,
             &T::PastPortbiko);
        port(refs_.nextPort, &T::NextPortName, &T::NextPortEnglish, &T::NextPortNS, &T::NextPortEW,
             &T::NextPortbiko);
    }

    // The ship's place, the numbers in the literal pass's order; a text that is
    // not a number leaves the ship out, and only then is its reason written.
    void place() {
        ShipTrack& t = t_;
        const PointNumbers none{0.0, 0.0, 0.0, 0.0};
        const PointNumbers& pastN = refs_.past && refs_.past->numbers ? *refs_.past->numbers : none;
        const PointNumbers& nextN = refs_.next && refs_.next->numbers ? *refs_.next->numbers : none;
        const struct {
            const std::optional<double>& value;
            const QString& route;
            const QString& text;
            const char* what;
        } numbers[] = {
            {pastN.x, t.PastRoute, t.PastLocX, " x"},
            {nextN.x, t.NextRoute, t.NextLocX, " x"},
            {pastN.y, t.PastRoute, t.PastLocY, " y"},
            {nextN.y, t.NextRoute, t.NextLocY, " y"},
            {pastN.lat, t.PastRoute, t.PastLocNs, " 緯度"},
            {nextN.lat, t.NextRoute, t.NextLocNs, " 緯度"},
            {pastN.lon, t.PastRoute, t.PastLocEW, " 経度"},
            {nextN.lon, t.NextRoute, t.NextLocEW, " 経度"},
        };
        for (const auto& n : numbers) {
            if (!n.value) {
                leaveOut(QStringLiteral("%1「%2」が数値ではありません")
                             .arg(n.route + QString::fromUtf8(n.what), n.text));
                return;
            }
        }
        cache_.pastX = *pastN.x;
        cache_.nextX = *nextN.x;
        cache_.pastY = *pastN.y;
        cache_.nextY = *nextN.y;
        cache_.pastLat = *pastN.lat;
        cache_.nextLat = *nextN.lat;
        cache_.pastLon = *pastN.lon;
        cache_.nextLon = *nextN.lon;
        cache_.moves = true;
        const bool anyPoint = !t.PastRoute.isEmpty() || !t.NextRoute.isEmpty();
        const double elapsed = double(now_ - t.Pastdaytime);
        const double span = double(t.Nextdaytime - t.Pastdaytime);
        t.ShipX = interpolate(*pastN.x, *nextN.x, elapsed, span);
        t.ShipY = interpolate(*pastN.y, *nextN.y, elapsed, span);
        t.ShipLat = interpolate(*pastN.lat, *nextN.lat, elapsed, span);
        t.ShipLon = interpolateLongitude(*pastN.lon, *nextN.lon, elapsed, span);
        t.CourseDX = *nextN.x - *pastN.x;
        t.CourseDY = *nextN.y - *pastN.y;
        t.placed = anyPoint;
    }

    // A text into the track. When the track held the same text before this
    // pass, that hold is taken over rather than counted again: a full pass
    // writes thousands of texts, most of them what they were.
    void put(QString ShipTrack::*field, const QString& value) {
        QString& before = was_.*field;
        if (before.isSharedWith(value)) {
            t_.*field = std::move(before);
        } else {
            t_.*field = value;
        }
    }

    // The ship left out of the pass, and why; nothing else of its track stays.
    void leaveOut(const QString& reason) {
        const QString why = reason;  // the reason may live in the track being reset
        t_ = ShipTrack();
        t_.skipped = why;
    }

    const Compiled& c_;
    Compiled::Cache& cache_;
    const RouteData& d_;
    const MessageTable& m_;
    const Compiled::Ship& ship_;
    ShipTrack& t_;
    ShipTrack& was_;
    const Instant now_;
    const Compiled::List* list_;
    Refs refs_;
    Instant dayOfBase_ = 0;  // the date part of the base instant, for the search under way
    Reach reach_;            // back to the voyage before the one followed, and on to the next
};

}  // namespace

void TrackPass::computeShip(int i, ShipTrack& t, ShipTrack& was) {
    ShipPass(*c_, c_->caches[i], d_, m_, c_->ships[i], t, was).run();
}

// A tick within the cached answers' time: the same entry and base instants,
// no comparison turned. Only what moves with the time is written again.
bool TrackPass::moveOn(int i, ShipTrack& t) {
    Compiled& c = *c_;
    const Compiled::Cache& cache = c.caches[i];
    const Instant now = c.today.now;
    if (!cache.valid || now < cache.from || now >= cache.until) {
        return false;
    }
    const Compiled::Ship& ship = c.ships[i];
    if (!ship.bad.isEmpty()) {
        return true;
    }
    if (selectEntry(ship, now) != cache.inForce ||
        entryBase(cache.inForce, c.today) != cache.inForceBase ||
        (cache.second && entryBase(cache.probe, c.today) != cache.probeBase)) {
        return false;
    }
    if (!t.skipped.isEmpty()) {
        return true;
    }
    // Texts of the board are written again for the ships it shows.
    t.positionText.clear();
    t.courseText.reset();
    t.portsText.reset();
    if (!cache.pastTaken) {
        t.BestPastTime = now - kSearchReach;
    }
    if (!cache.pastPortTaken) {
        t.BestPastPortTime = now - kSearchReach;
    }
    if (!cache.nextTaken) {
        t.BestNextTime = now + kSearchReach;
    }
    if (!cache.nextPortTaken) {
        t.BestNextPortTime = now + kSearchReach;
    }
    if (cache.moves) {
        const double elapsed = double(now - t.Pastdaytime);
        const double span = double(t.Nextdaytime - t.Pastdaytime);
        t.ShipX = interpolate(cache.pastX, cache.nextX, elapsed, span);
        t.ShipY = interpolate(cache.pastY, cache.nextY, elapsed, span);
        t.ShipLat = interpolate(cache.pastLat, cache.nextLat, elapsed, span);
        t.ShipLon = interpolateLongitude(cache.pastLon, cache.nextLon, elapsed, span);
    }
    return true;
}

}  // namespace navello
