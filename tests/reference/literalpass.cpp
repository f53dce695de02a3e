// The literal position pass: every ship worked out from the route's texts on
// every tick, the tables scanned as the rules are written. The reference the
// compiled pass is tested and measured against; the program does not use it.
#include "tests/reference/literalpass.h"

#include "base/numeric.h"
#include "monitor/core/trackmath.h"
#include "monitor/core/voyages.h"
#include "state/messagetable.h"

#include <QHash>

#include <cmath>

namespace navello {
namespace {

using trackmath::kDay;
using trackmath::kSearchReach;
using trackmath::kSelectReach;
constexpr qint64 kAtPortWindow = 150;  // 2 minutes 30 seconds

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

using trackmath::datePart;

// A is the arrival, B the boarding and C the departure. Nothing is checked here: usedTimes later
// turns down a record that lacks a time its route code needs, so a gap in an unused time does no
// harm.
PointTimes convertTimes(const RoutePoint& r) {
    PointTimes t;
    t.A = routeTimeOffset(r.arrivalDay, r.arrivalTime);
    t.B = routeTimeOffset(r.boardingDay, r.boardingTime);
    t.C = routeTimeOffset(r.departureDay, r.departureTime);
    return t;
}

// Keeps only a reference to the route data, which must outlive it, and works out each answer anew
// by scanning or converting.
class LiteralLookup : public RouteLookup {
public:
    explicit LiteralLookup(const RouteData& d) : d_(d) {}
    PointTimes times(int j) const override { return convertTimes(d_.routePoint[j]); }
    // Several records may share a key. They are returned in table order, because the searches
    // settle equal times by the order in which they meet them. Route number "12" matches the key
    // "RO12"; a number without records gives an empty list.
    QVector<int> recordsFor(const QString& routeNumber) const override {
        QVector<int> out;
        const QString key = QStringLiteral("RO") + routeNumber;
        for (int j = 1; j <= d_.MAX_ROUTE; ++j) {
            if (d_.routePoint[j].key == key) {
                out.append(j);
            }
        }
        return out;
    }
    int locationFor(const QString& code) const override { return findLocation(d_, code); }
    int portFor(const QString& code) const override { return findPort(d_, code); }

private:
    const RouteData& d_;
};

// Works out the answers once, in the constructor, and keeps no reference to the data, so a later
// change to the tables is not seen until a new lookup is built. As in the literal lookup, 0 means
// that a code was not found, which works because the tables count from 1.
class IndexedLookup : public RouteLookup {
public:
    explicit IndexedLookup(const RouteData& d) {
        // One slot more than there are records, so that times_[j] belongs to record j; slot 0 is
        // not filled.
        times_.resize(d.MAX_ROUTE + 1);
        // Keyed by the route number: the key less its "RO".
        for (int j = 1; j <= d.MAX_ROUTE; ++j) {
            const QString& key = d.routePoint[j].key;
            if (key.startsWith(QLatin1String("RO"))) {
                // Rising j keeps records with equal keys in table order. A key without the prefix
                // is left out, since the literal search puts "RO" before the number and could not
                // match it either.
                records_[key.mid(2)].append(j);
            }
            times_[j] = convertTimes(d.routePoint[j]);
        }
        // Table order is kept by inserting only the first of equal codes.
        for (int n = 1; n <= d.MAX_LOCATE; ++n) {
            if (!locations_.contains(d.location[n].code)) {
                locations_.insert(d.location[n].code, n);
            }
        }
        for (int n = 1; n <= d.MAX_PORT; ++n) {
            if (!ports_.contains(d.port[n].code)) {
                ports_.insert(d.port[n].code, n);
            }
        }
    }
    PointTimes times(int j) const override { return times_[j]; }
    QVector<int> recordsFor(const QString& routeNumber) const override {
        return records_.value(routeNumber);
    }
    int locationFor(const QString& code) const override { return locations_.value(code, 0); }
    int portFor(const QString& code) const override { return ports_.value(code, 0); }

private:
    QHash<QString, QVector<int>> records_;
    QVector<PointTimes> times_;
    QHash<QString, int> locations_;
    QHash<QString, int> ports_;
};

// A ship that cannot be computed: the reason, and the pass goes on without it.
struct Skip {
    QString reason;
};

// With no entry found, id is 0 and entry is null. Otherwise entry points into the route data's
// timetable and lives only as long as that does.
struct Selection {
    int id = 0;
    Instant start = 0, end = 0;
    int startTimeOfDay = 0;
    const ScheduleEntry* entry = nullptr;
};

// Computes the ships one after another for a single instant. For each it settles on a timetable
// entry, resolves the route list to records and searches them for the previous and next point and
// port; a second try may search another entry's list for one side. Coordinates are then looked up
// and the place is interpolated. records_ and reach_ are working state for the list in use, so
// they must be set before a search, and one Pass cannot compute two ships at once.
class Pass {
public:
    Pass(const RouteData& d, const RouteLookup& lookup, const MessageTable& m, Instant now)
        : d_(d), lookup_(lookup), m_(m), now_(now), year_(instantDate(now).year()) {}

    // The result is indexed by ship number, so slot 0 holds a default track.
    QVector<ShipTrack> run() {
        QVector<ShipTrack> tracks(d_.MAX_SHIP + 1);
        QVector<bool> out(d_.MAX_SHIP + 1, false);
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            try {
                computeShip(i, tracks[i]);
            } catch (const Skip& skip) {
                // The ship may have failed halfway, so its track is replaced by a fresh one that
                // carries only the reason; no half-computed fields remain.
                ShipTrack left;
                left.skipped = skip.reason;
                tracks[i] = left;
            }
        }
        return tracks;
    }

private:
    // The entry in force at t (also for the second try).
    Selection select(int i, Instant t) const {
        Selection s;
        // Starting from the reach instead of a larger number also rules out entries that began
        // longer before t than kSelectReach.
        qint64 best = kSelectReach;
        for (int k = 1; k <= d_.MAX_SCHD.value(i); ++k) {
            const ScheduleEntry& e = d_.schedule[i][k];
            // An entry without a readable period skips the ship even if another entry would fit t.
            const auto period = trackmath::entryPeriod(e, year_);
            if (!period) {
                throw Skip{trackmath::entryPeriodProblem(e)};
            }
            // Of the entries whose period contains t, both ends included, the one begun latest
            // wins. Because of <=, a tie goes to the later row: if entries 2 and 5 both began at
            // the same instant, 5 is kept.
            if (period->start <= t && t - period->start <= best && period->end >= t) {
                best = t - period->start;
                s = {k, period->start, period->end, period->startTimeOfDay, &e};
            }
        }
        return s;
    }

    // The ship's entries as the voyage rule reads them.
    std::vector<trackmath::VoyageRule> rules(int i) const {
        QString problem;
        std::vector<trackmath::VoyageRule> out = voyageRules(d_, m_, i, year_, &problem);
        if (!problem.isEmpty()) {
            throw Skip{problem};
        }
        return out;
    }

    // Entry k of ship i as a selection.
    Selection entry(int i, int k) const {
        const ScheduleEntry& e = d_.schedule[i][k];
        // The period is used unchecked because computeShip calls select first, which reads every
        // entry of the ship with the same year and throws for one without a period.
        const auto period = trackmath::entryPeriod(e, year_);
        return {k, period->start, period->end, period->startTimeOfDay, &e};
    }

    // The running mode of the entry.
    void decodeMode(ShipTrack& t, const QString& type) const {
        // Fills the four mode fields that baseTime reads, so it must run before it. The second try
        // calls it again and overwrites the first entry's mode.
        const trackmath::Mode mode = trackmath::decodeMode(type, m_);
        t.Exactschmode = mode.schmode;
        t.ExactDW = mode.DW;
        t.Exactdvdnom = mode.dvdnom;
        t.ExactModNom = mode.modNom;
    }

    // The base instant of the entry's voyage.
    Instant baseTime(const ShipTrack& t, int startTimeOfDay) const {
        // The base is worked out from the day of now_, in the second try as well, not from
        // ProbeTime.
        return trackmath::baseTime(trackmath::kindOf(t.Exactschmode), t.ExactDW, t.Exactdvdnom,
                                   t.ExactModNom, trackmath::Today::of(now_), startTimeOfDay);
    }

    // The converted time points of record j that its route code uses.
    PointTimes usedTimes(int j, const RoutePoint& r) const {
        // Once this check has passed, the searches may dereference the times that the route code
        // uses without asking again.
        const PointTimes times = lookup_.times(j);
        if (auto problem = trackmath::missingTimeProblem(r, times)) {
            throw Skip{*problem};
        }
        return times;
    }

    // The extremes as record numbers, so that "j is LastWaypointRoute" needs no key text.
    struct Extremes {
        // 0 stands for none. Records count from 1, so a comparison of j with an extreme that was
        // not found is false.
        int firstWaypoint = 0, lastWaypoint = 0, firstDeparturePort = 0, lastArrivalPort = 0;
    };

    // Every record of the route list in use, in list order and table order
    // within a route number, with the time points its route code uses.
    template <typename Fn>
    void forEachRecord(const ShipTrack& t, Fn fn) const {
        // Reads ScheduleRoutes and records_ by the same index, so useRouteList must have set both
        // for the current list. A route number listed twice is visited twice.
        for (qsizetype m = 0; m < t.ScheduleRoutes.size(); ++m) {
            for (int j : records_[m]) {
                const RoutePoint& p = d_.routePoint[j];
                fn(t.ScheduleRoutes[m], j, p, usedTimes(j, p));
            }
        }
    }

    // The searches start from nothing found.
    void reset(ShipTrack& t) const {
        // These starting values bound the searches: a point further from now_ than kSearchReach
        // cannot beat them. The found points themselves, such as PastRoute, are not cleared here,
        // so a second try that searches one side leaves the other side's point standing.
        t.BestPastTime = t.BestPastPortTime = now_ - kSearchReach;
        t.BestNextTime = t.BestNextPortTime = now_ + kSearchReach;
        t.FirstWaypointRoute.clear();
        t.LastWaypointRoute.clear();
        t.FirstDeparturePortRoute.clear();
        t.LastArrivalPortRoute.clear();
    }

    // The first and last points of the route list.
    Extremes extremes(ShipTrack& t) const {
        Extremes e;
        // The comparisons below are strict, so the first of equal times is kept: with waypoints at
        // 08:00, 10:00 and 10:00, the last waypoint is the first of the two at 10:00.
        qint64 minWaypoint = kSearchReach, maxWaypoint = 0;
        qint64 minPort = kSearchReach, maxPort = 0;
        forEachRecord(t, [&](const QString&, int j, const RoutePoint& p, const PointTimes& x) {
            if (p.routeCode == QLatin1String("AP")) {
                if (*x.A < minWaypoint) {
                    minWaypoint = *x.A;
                    e.firstWaypoint = j;
                }
                if (*x.A > maxWaypoint) {
                    maxWaypoint = *x.A;
                    e.lastWaypoint = j;
                }
            } else if (p.routeCode == QLatin1String("IO") || p.routeCode == QLatin1String("IAO")) {
                // A voyage leaves its first port and arrives at its last one, so the first is
                // found by the earliest departure C and the last by the latest arrival A.
                if (*x.C < minPort) {
                    minPort = *x.C;
                    e.firstDeparturePort = j;
                }
                if (*x.A > maxPort) {
                    maxPort = *x.A;
                    e.lastArrivalPort = j;
                }
            }
        });
        auto key = [](int j) {
            // Made from the record's place in the table, not from its key text: record 7 gives
            // "RO7", and 0 gives an empty text.
            return j == 0 ? QString() : QStringLiteral("RO") + QString::number(j);
        };
        t.FirstWaypointRoute = key(e.firstWaypoint);
        t.LastWaypointRoute = key(e.lastWaypoint);
        t.FirstDeparturePortRoute = key(e.firstDeparturePort);
        t.LastArrivalPortRoute = key(e.lastArrivalPort);
        return e;
    }

    // Where a search keeps the point it found: the previous or the next one.
    struct PointFound {
        Instant& best;
        Instant& daytime;
        QString& route;
        QString& rcode;
        QString& rlorpm;
        QString& lpDtl;
        QString& rbikom;

        // Writes the time and all details of the point together, so that they describe the same
        // point. which names the time point; kind is "L" for an AP record and "P" for the port
        // codes.
        void take(Instant value, const QString& r, const RoutePoint& p, const char* which,
                  const char* kind) const {
            best = daytime = value;
            route = r;
            rcode = p.routeCode;
            rlorpm = QString::fromLatin1(kind);
            lpDtl = QString::fromLatin1(which);
            rbikom = p.remarks;
        }
    };

    // The order in which a search meets a record's time points, by route code:
    // 'A', 'B', 'C' the points and 'p' where the port is weighed.
    struct MeetingOrder {
        const char* io;
        const char* iao;
    };
    // The order decides between equal times within a record. The past search lets a later equal
    // point win, the next search keeps the first: an IO record with A and C both at 10:00 gives C
    // as the previous point and A as the next. The second 'p' of IAO weighs the same port times
    // again and changes nothing.
    static constexpr MeetingOrder kPastOrder{"ACp", "ABpCp"};
    static constexpr MeetingOrder kNextOrder{"ApC", "ApBCp"};

    template <typename Point, typename Port>
    static void meet(const RoutePoint& p, const PointTimes& x, const MeetingOrder& order,
                     Point point, Port port) {
        if (p.routeCode == QLatin1String("AP")) {
            point(*x.A, "A", "L");
            return;
        }
        // A record with any other route code gets no steps and is passed over.
        const char* steps = p.routeCode == QLatin1String("IO")    ? order.io
                            : p.routeCode == QLatin1String("IAO") ? order.iao
                                                                  : "";
        for (; *steps != 0; ++steps) {
            switch (*steps) {
                case 'A':
                    point(*x.A, "A", "P");
                    break;
                case 'B':
                    point(*x.B, "B", "P");
                    break;
                case 'C':
                    point(*x.C, "C", "P");
                    break;
                default:
                    port();
                    break;
            }
        }
    }

    // The previous point and port of one ship.
    void previousPass(ShipTrack& t, const Extremes& e) const {
        // Two sums are kept apart here and in nextPass: whether a point has been passed is tested
        // against the full base instant, while the value stored for it counts from the datePart of
        // the base.
        const Instant datePartOfBase = datePart(t.BaseDayTime);
        const qint64 cycle = reach_.back;
        const PointFound found{t.BestPastTime, t.Pastdaytime, t.PastRoute, t.PastRcode,
                               t.PastRlorpm,   t.PastLpDtl,   t.PastRbikom};
        forEachRecord(t, [&](const QString& r, int j, const RoutePoint& p, const PointTimes& x) {
            auto point = [&](qint64 X, const char* which, const char* kind) {
                // The flag holds back the points only; the ports are weighed regardless.
                if (t.PastSearchWanted != kYes) {
                    return;
                }
                std::optional<Instant> value;
                if (X + t.BaseDayTime <= now_) {
                    value = X + datePartOfBase;
                } else if (j == e.lastWaypoint) {
                    // A point still ahead is ignored, except that the last waypoint also stands
                    // for the end of the voyage before. With a midnight base, a cycle of 48 hours
                    // and X at 30 hours, at 01:00 it counts as 18 hours before the base.
                    value = X + datePartOfBase - cycle;
                }
                if (value && *value >= t.BestPastTime) {
                    found.take(*value, r, p, which, kind);
                }
            };
            auto port = [&] {
                std::optional<Instant> value;
                // A port counts from its arrival on but is valued by its departure. With a
                // midnight base, arrival at 09:00 and departure at 10:00, it is already the
                // previous port at 09:30, with the value 10:00.
                if (*x.A + t.BaseDayTime <= now_) {
                    value = *x.C + datePartOfBase;
                } else if (j == e.lastArrivalPort) {
                    value = *x.C + datePartOfBase - cycle;
                }
                if (value && *value >= t.BestPastPortTime) {
                    t.BestPastPortTime = t.PastPortdaytime = *value;
                    t.PastPortRoute = r;
                    t.PastPortbiko = p.remarks;
                }
            };
            meet(p, x, kPastOrder, point, port);
        });
    }

    // The next point and port of one ship.
    void nextPass(ShipTrack& t, const Extremes& e) const {
        const Instant datePartOfBase = datePart(t.BaseDayTime);
        const qint64 cycle = reach_.on;
        const PointFound found{t.BestNextTime, t.Nextdaytime, t.NextRoute, t.NextRcode,
                               t.NextRlorpm,   t.NextLpDtl,   t.NextRbikom};
        forEachRecord(t, [&](const QString& r, int j, const RoutePoint& p, const PointTimes& x) {
            auto point = [&](qint64 X, const char* which, const char* kind) {
                if (t.NextSearchWanted != kYes) {
                    return;
                }
                std::optional<Instant> value;
                if (X + t.BaseDayTime > now_) {
                    value = X + datePartOfBase;
                } else if (j == e.firstWaypoint) {
                    // The mirror of the past search: the first waypoint, once passed, stands for
                    // the start of the next voyage. With a midnight base, a cycle of 24 hours and
                    // X at 2 hours, at 05:00 it counts as 26 hours after the base.
                    value = X + datePartOfBase + cycle;
                }
                if (value && *value < t.BestNextTime) {
                    found.take(*value, r, p, which, kind);
                }
            };
            auto port = [&] {
                const Instant arrivalDay = *x.A + datePartOfBase;
                // An arrival exactly at now_ still counts as ahead, while for the points a time
                // equal to now_ is past. The port search of previousPass accepts that same arrival
                // too, so at that instant one port can be both previous and next.
                const bool ahead = *x.A + t.BaseDayTime >= now_;
                if (!ahead && j != e.firstDeparturePort) {
                    return;
                }
                // A port already passed counts once more a cycle later.
                const qint64 later = ahead ? 0 : cycle;
                // Ports are ranked by the arrival counted from the base's date, but
                // NextPortdaytime gets the arrival counted from the full base instant. Unlike the
                // points, a later port with an equal value replaces the earlier one.
                if (arrivalDay + later <= t.BestNextPortTime) {
                    t.BestNextPortTime = arrivalDay + later;
                    t.NextPortdaytime = *x.A + t.BaseDayTime + later;
                    t.NextPortRoute = r;
                    t.NextPortbiko = p.remarks;
                }
            };
            meet(p, x, kNextOrder, point, port);
        });
    }

    // Also resolves each route number to its records once for the three searches.
    void useRouteList(ShipTrack& t, const QString& list) {
        t.ScheduleRoutes = splitRouteList(list);
        t.ScheduleRouteCount = int(t.ScheduleRoutes.size());
        records_.resize(t.ScheduleRoutes.size());
        for (qsizetype m = 0; m < t.ScheduleRoutes.size(); ++m) {
            records_[m] = lookup_.recordsFor(t.ScheduleRoutes[m]);
        }
    }

    // The records of the points and ports found.
    void lookUpPoints(ShipTrack& t) const {
        auto record = [&](const QString& route) -> const RoutePoint* {
            // The route number serves as the record's index in the table here; it is not matched
            // against the keys as in recordsFor. A route that yields no index leaves the track's
            // fields as they were.
            const auto n = routeNumber(route, d_.MAX_ROUTE);
            return n ? &d_.routePoint[*n] : nullptr;
        };
        auto point = [&](const QString& route, QString& name, QString& english, QString& x,
                         QString& y, QString& ns, QString& ew, QString& info) {
            const RoutePoint* r = record(route);
            if (!r) {
                return;
            }
            const ChartPoint* p = nullptr;
            // A code found among the locations is not looked for among the ports, so a location
            // wins when both tables have it.
            if (const int l = lookup_.locationFor(r->pointCode)) {
                p = &d_.location[l];
            } else if (const int q = lookup_.portFor(r->pointCode)) {
                p = &d_.port[q];
            }
            if (p) {
                name = p->name;
                english = p->englishName;
                x = p->x;
                y = p->y;
                ns = p->latitude;
                ew = p->longitude;
                info = p->remarks;
            }
        };
        point(t.PastRoute, t.Pastlocname, t.PastLocEnglish, t.PastLocX, t.PastLocY, t.PastLocNs,
              t.PastLocEW, t.PastLocinfo);
        point(t.NextRoute, t.NextLocname, t.NextLocEnglish, t.NextLocX, t.NextLocY, t.NextLocNs,
              t.NextLocEW, t.NextLocinfo);
        auto port = [&](const QString& route, QString& name, QString& english, QString& ns,
                        QString& ew, QString& biko) {
            const RoutePoint* r = record(route);
            if (!r) {
                return;
            }
            // Only the port table is asked. When the port is found, its remarks replace those of
            // the route record that the search had put in the same field.
            if (const int q = lookup_.portFor(r->pointCode)) {
                const Port& p = d_.port[q];
                name = p.name;
                english = p.englishName;
                ns = p.latitude;
                ew = p.longitude;
                biko = p.remarks;
            }
        };
        port(t.PastPortRoute, t.PastPortName, t.PastPortEnglish, t.PastPortNS, t.PastPortEW,
             t.PastPortbiko);
        port(t.NextPortRoute, t.NextPortName, t.NextPortEnglish, t.NextPortNS, t.NextPortEW,
             t.NextPortbiko);
    }

    static double number(const QString& text, const QString& what) {
        if (text.isEmpty()) {
            return 0;  // an unset field reads as 0
        }
        const auto v = numericValue(text);
        // The reason names the route and the value: for route 12 with the text "abc" as its x it
        // reads 12 x「abc」が数値ではありません.
        if (!v) {
            throw Skip{QStringLiteral("%1「%2」が数値ではありません").arg(what, text)};
        }
        return *v;
    }

    // The ship's place. The texts are converted in a fixed order (previous before next,
    // x, y, latitude, longitude), so the reason of a skip is always the same.
    void placeShip(ShipTrack& t) const {
        using trackmath::interpolate;
        const bool anyPoint = !t.PastRoute.isEmpty() || !t.NextRoute.isEmpty();
        // Both are in seconds: with the previous point at 10:00, the next at 10:40 and now_ at
        // 10:10, elapsed is 600 and span 2400.
        const double elapsed = double(now_ - t.Pastdaytime);
        const double span = double(t.Nextdaytime - t.Pastdaytime);
        const double pastX = number(t.PastLocX, t.PastRoute + QStringLiteral(" x"));
        const double nextX = number(t.NextLocX, t.NextRoute + QStringLiteral(" x"));
        const double pastY = number(t.PastLocY, t.PastRoute + QStringLiteral(" y"));
        const double nextY = number(t.NextLocY, t.NextRoute + QStringLiteral(" y"));
        const double pastLat = number(t.PastLocNs, t.PastRoute + QStringLiteral(" 緯度"));
        const double nextLat = number(t.NextLocNs, t.NextRoute + QStringLiteral(" 緯度"));
        const double pastLon = number(t.PastLocEW, t.PastRoute + QStringLiteral(" 経度"));
        const double nextLon = number(t.NextLocEW, t.NextRoute + QStringLiteral(" 経度"));
        t.ShipX = interpolate(pastX, nextX, elapsed, span);
        t.ShipY = interpolate(pastY, nextY, elapsed, span);
        t.ShipLat = interpolate(pastLat, nextLat, elapsed, span);
        t.ShipLon = trackmath::interpolateLongitude(pastLon, nextLon, elapsed, span);
        t.CourseDX = nextX - pastX;
        t.CourseDY = nextY - pastY;
        // Without any point the coordinates are unset texts that read as 0, so this flag is what
        // tells such a result from a real place.
        t.placed = anyPoint;
    }

    // Whether the pass follows the voyage rule's voyage, as the compiled pass decides it.
    trackmath::Choice choose(int i, const trackmath::VoyagesAt& voyages,
                             const Selection& inForce) const {
        const auto isVoyage = [&](const trackmath::Voyage& v) {
            // Rules count from 0 and entries from 1, hence the + 1. The entry number alone is not
            // enough, since one entry can give voyages with different base instants; the base is
            // compared as well.
            if (!v || inForce.id != v.rule + 1) {
                return false;
            }
            // A scratch track takes the decoded mode, so that merely asking does not change the
            // ship's own track.
            ShipTrack probe;
            decodeMode(probe, inForce.entry->mode);
            return baseTime(probe, inForce.startTimeOfDay) == v.base;
        };
        return trackmath::chooseVoyage(
            voyages, now_, inForce.entry != nullptr,
            isVoyage(voyages.current) || isVoyage(voyages.previous),
            voyages.previous && list(i, voyages.previous) != list(i, voyages.current));
    }
    // The reference points into the route data, so comparing two voyages' lists copies no text.
    const QString& list(int i, const trackmath::Voyage& v) const {
        return d_.schedule[i][v.rule + 1].routeList;
    }

    // The steps build on each other: the entry gives list and mode, the mode gives the base
    // instant and cycle, and the searches need all of these. A Skip from any step leaves through
    // here to run.
    void computeShip(int i, ShipTrack& t) {
        // The timetable entry in force, unless it names no voyage the ship sails
        // around now: then the voyage the ship is on or begins next.
        const trackmath::VoyagesAt voyages = trackmath::voyagesAt(rules(i), now_);
        const Selection inForce = select(i, now_);
        const trackmath::Choice choice = choose(i, voyages, inForce);
        const Selection s = choice.follow ? entry(i, voyages.current.rule + 1) : inForce;
        trackmath::noteVoyage(t, voyages);
        // Without an entry these fields keep their defaults, and the steps below run on an unset
        // list and mode instead of stopping.
        if (s.entry) {
            t.SchedId = s.id;
            t.ExactSchedStDaytime = s.start;
            t.ExactSchedEndDaytime = s.end;
            t.ExactSchedStDate = s.entry->startDate;
            t.ExactSchedStTime = s.entry->startTime;
            t.ExactSchedEndDate = s.entry->endDate;
            t.ExactSchedEndTime = s.entry->endTime;
            t.ExactSchedStTimeOfDay = s.startTimeOfDay;
            t.ExactSchtype = s.entry->mode;
            t.ExactSchedule = s.entry->routeList;
            t.ExactSch_bikom = s.entry->remarks;
        }
        // Its route list, mode and base instant.
        useRouteList(t, t.ExactSchedule);
        decodeMode(t, t.ExactSchtype);
        t.BaseDayTime = baseTime(t, t.ExactSchedStTimeOfDay);
        // The length by which the searches step to the neighbouring voyage: an Exactdvdnom of 3
        // makes it three days.
        const qint64 cycle = qint64(t.Exactdvdnom) * kDay;
        reach_ = {cycle, cycle};
        if (choice.follow) {
            // A followed voyage brings its own base instant, which replaces the one worked out
            // from the mode. reachOf gets the test for an equal route list so that it can tell
            // which voyages sail the same route.
            t.BaseDayTime = voyages.current.base;
            reach_ = trackmath::reachOf(voyages, cycle, [&](const trackmath::Voyage& v) {
                return list(i, v) == list(i, voyages.current);
            });
        }

        // The previous and next points, first pass.
        reset(t);
        t.PastSearchWanted = t.NextSearchWanted = kYes;
        // Must come before both searches, which recognise the record to carry over to a
        // neighbouring voyage by these numbers.
        const Extremes first = extremes(t);
        previousPass(t, first);
        trackmath::checkVoyageStart(t, m_);
        nextPass(t, first);
        trackmath::checkVoyageEnd(t, m_);
        // Overrides whatever TRY2_Need holds after the first pass, so it has to follow both
        // checks.
        if (choice.pastOfPrevious) {
            t.TRY2_Need = kYes;  // the previous point is the earlier voyage's
        } else if (choice.whole) {
            t.TRY2_Need = kNo;  // the voyage under way is whole
        }

        // The second try: the voyage began under the previous entry or ends under the next.
        if (t.TRY2_Need == kYes) {
            trackmath::aimSecondTry(t, m_);
            if (choice.pastOfPrevious) {
                // Message 143 sends the second try to the previous search below, message 144 to
                // the next one. This and ProbeTime must be set after aimSecondTry to have the last
                // word.
                t.TRY2_Which = m_[143];
                t.ProbeTime = voyages.previous.base;
            }
            const Selection probe = choice.pastOfPrevious ? entry(i, voyages.previous.rule + 1)
                                                          : select(i, t.ProbeTime);
            if (probe.entry) {
                t.TRY2_SchedId = probe.id;
                t.TRY2_ExactSchedStDaytime = probe.start;
                t.TRY2_ExactSchedEndDaytime = probe.end;
                t.TRY2_ExactSchtype = probe.entry->mode;
                t.TRY2_ExactSchedule = probe.entry->routeList;
                t.TRY2_ExactSch_bikom = probe.entry->remarks;
                t.TRY2_ExactSchedStTimeOfDay = probe.startTimeOfDay;
            }
            // From here on the track's route list, mode and base instant are those of the probed
            // entry, even though one side's point may still come from the first pass.
            useRouteList(t, t.TRY2_ExactSchedule);
            decodeMode(t, t.TRY2_ExactSchtype);
            t.BaseDayTime = choice.pastOfPrevious ? voyages.previous.base
                                                  : baseTime(t, t.TRY2_ExactSchedStTimeOfDay);
            // The cycle is taken anew because the probed entry can have another mode; the reach of
            // the first pass would shift the carried-over waypoints wrongly.
            const qint64 probeCycle = qint64(t.Exactdvdnom) * kDay;
            reach_ = {probeCycle, probeCycle};
            reset(t);
            const Extremes second = extremes(t);
            // Only one side is searched again; the other keeps the points and ports that the first
            // pass found.
            if (t.TRY2_Which == m_[143]) {
                previousPass(t, second);
            } else if (t.TRY2_Which == m_[144]) {
                nextPass(t, second);
            }
        }

        // The points' records, the place and the board's texts.
        lookUpPoints(t);
        placeShip(t);
        describeTrack(t, m_, now_);
    }

    const RouteData& d_;
    const RouteLookup& lookup_;
    const MessageTable& m_;
    // Fixed for the whole pass, so all ships are computed for the same instant.
    const Instant now_;
    const int year_;
    QVector<QVector<int>> records_;  // per route of the list in use: its records
    trackmath::Reach reach_;         // back to the voyage before the one followed, and on
};

}  // namespace

// The lookup refers to data, which must stay alive and in place while it is used.
std::unique_ptr<RouteLookup> literalLookup(const RouteData& data) {
    return std::make_unique<LiteralLookup>(data);
}

// Costs a walk over the tables now and saves the scans later; build a new one when the data
// changes.
std::unique_ptr<RouteLookup> indexedLookup(const RouteData& data) {
    return std::make_unique<IndexedLookup>(data);
}

// lookup must have been made from the same data, since the record, location and port numbers it
// returns are used as indexes into it. Each call makes a new Pass, so nothing carries over from
// one tick to the next.
QVector<ShipTrack> ComputeShipTracks(const RouteData& data, const RouteLookup& lookup,
                                     const MessageTable& messages, Instant monitorTime) {
    return Pass(data, lookup, messages, monitorTime).run();
}

}  // namespace navello
