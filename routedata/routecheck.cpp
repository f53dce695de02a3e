// Route consistency checks.
#include "routedata/routecheck.h"

#include "base/instant.h"
#include "base/numeric.h"
#include "routedata/recordtables.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace navello {
namespace {

// Goes through a route's tables and lists what does not fit together, each problem with its record
// key, field and text. The work is cut into sections: run() takes them all in order, while
// RouteCheck keeps each section's result and runs again only those whose input changed, as
// readsTheSame() judges. Within a section the helpers append to the shared problems_, which
// section() then hands out. Point codes and route list findings are gathered once and reused, so a
// Checker serves one route that stays unchanged meanwhile. findBoardingWarnings() stands apart and
// asks only whether passengers can board at a timetabled port.
class Checker {
public:
    // Keeps references to the route and the modes, so both must outlive the checker.
    Checker(const RouteData& d, const QStringList& modes, int year)
        : d_(d), modes_(modes), year_(year) {}

    QVector<RouteProblem> run() {
        QVector<RouteProblem> all;
        for (int s = 0; s < kSections; ++s) {
            all += section(s);
        }
        return all;
    }

    // The check in sections, in the order run() takes them: each the work of
    // one part of the route.
    enum Section {
        // The order here is the order of the problems in the result, and the values index
        // RouteCheck::Last::found. A new section goes before kSections and needs a case in
        // section(), without which it finds nothing, and one in readsTheSame(), without which it
        // runs every time.
        KeysOfPorts,
        KeysOfLocations,
        KeysOfRoutePoints,
        KeysOfSeaways,
        KeysOfSightseeing,
        KeysOfShips,
        KeysOfTimetables,
        DuplicatePointCodes,
        DuplicateSeaways,
        DuplicateSightseeing,
        DuplicateShips,
        RoutePointChecks,
        SeawayEnds,
        TimetableChecks,
        FieldsOfPorts,
        FieldsOfLocations,
        FieldsOfRoutePoints,
        FieldsOfSeaways,
        FieldsOfSightseeing,
        FieldsOfShipsAndCompany,
        FieldsOfTimetables,
        kSections
    };

    // Whether the section reads nothing that differs between the two routes.
    // Tables are compared by their storage: the last route is held, so a
    // table still shared with it was not written to.
    static bool readsTheSame(int section, const RouteData& a, const RouteData& b) {
        // Qt's containers share storage until one copy is written to, so equal pointers and sizes
        // mean equal contents without reading a record. Equal tables built separately count as
        // different, which costs only another run.
        const auto same = [](const auto& x, const auto& y) {
            return x.constData() == y.constData() && x.size() == y.size();
        };
        // The counts are compared as well because the checks loop up to MAX_PORT and the like, not
        // to the size of the table.
        const bool ports = same(a.port, b.port) && a.MAX_PORT == b.MAX_PORT;
        const bool locations = same(a.location, b.location) && a.MAX_LOCATE == b.MAX_LOCATE;
        const bool routePoints = same(a.routePoint, b.routePoint) && a.MAX_ROUTE == b.MAX_ROUTE;
        const bool seaways = same(a.seaway, b.seaway) && a.MAX_SEAWAY == b.MAX_SEAWAY;
        const bool sights =
            same(a.sightseeingPoint, b.sightseeingPoint) && a.MAX_SIGHTSEEING == b.MAX_SIGHTSEEING;
        const bool ships = same(a.ship, b.ship) && a.MAX_SHIP == b.MAX_SHIP;
        // Comparing the outer list is enough: writing to one ship's entries through it detaches
        // the outer list as well.
        const bool timetables = same(a.schedule, b.schedule) && same(a.MAX_SCHD, b.MAX_SCHD) &&
                                a.MAX_SHIP == b.MAX_SHIP;
        switch (section) {
            case KeysOfPorts:
            case FieldsOfPorts:
                return ports;
            case KeysOfLocations:
            case FieldsOfLocations:
                return locations;
            case KeysOfRoutePoints:
            case FieldsOfRoutePoints:
                return routePoints;
            case KeysOfSeaways:
            case DuplicateSeaways:
            case FieldsOfSeaways:
                return seaways;
            case KeysOfSightseeing:
            case DuplicateSightseeing:
            case FieldsOfSightseeing:
                return sights;
            case KeysOfShips:
            case DuplicateShips:
                return ships;
            case FieldsOfShipsAndCompany:
                // The company line is checked together with the ships, see fieldsOfTable().
                return ships && a.companyInfo == b.companyInfo;
            case KeysOfTimetables:
            case FieldsOfTimetables:
                return timetables;
            case DuplicatePointCodes:
                return ports && locations;
            case RoutePointChecks:
                return routePoints && ports && locations;
            case SeawayEnds:
                return seaways && ports && locations;
            case TimetableChecks:
                // Route lists are checked only against the number of route points, so edits inside
                // the routePoint table do not matter here. The modes and the year, which this
                // section also reads, are compared by RouteCheck::problems().
                return timetables && a.MAX_ROUTE == b.MAX_ROUTE;
        }
        // A section without a case counts as changed, so it is run again rather than answered from
        // an old result.
        return false;
    }

    // One section's problems.
    QVector<RouteProblem> section(int which) {
        // The return below moves problems_ out, so it has to be put back into a known empty state
        // before the next section appends to it.
        problems_.clear();
        // Only these two sections look codes up, so the hash is built when the first of them runs
        // and not at all when RouteCheck skips both.
        if ((which == RoutePointChecks || which == SeawayEnds) && pointKey_.isEmpty()) {
            pointCodes();
        }
        switch (which) {
            case KeysOfPorts:
                keysOf(kPorts);
                break;
            case KeysOfLocations:
                keysOf(kLocations);
                break;
            case KeysOfRoutePoints:
                keysOf(kRoutePoints);
                break;
            case KeysOfSeaways:
                keysOf(kSeaways);
                break;
            case KeysOfSightseeing:
                keysOf(kSightseeingPoints);
                break;
            case KeysOfShips:
                keysOf(kShips);
                break;
            case KeysOfTimetables:
                scheduleKeys();
                break;
            case DuplicatePointCodes:
                duplicatePointCodes();
                break;
            case DuplicateSeaways:
                duplicatesWithin(d_.seaway, d_.MAX_SEAWAY);
                break;
            case DuplicateSightseeing:
                duplicatesWithin(d_.sightseeingPoint, d_.MAX_SIGHTSEEING);
                break;
            case DuplicateShips:
                duplicatesWithin(d_.ship, d_.MAX_SHIP);
                break;
            case RoutePointChecks:
                routePoints();
                break;
            case SeawayEnds:
                seaways();
                break;
            case TimetableChecks:
                schedules();
                break;
            case FieldsOfPorts:
                fieldsOfTable(kPorts);
                break;
            case FieldsOfLocations:
                fieldsOfTable(kLocations);
                break;
            case FieldsOfRoutePoints:
                fieldsOfTable(kRoutePoints);
                break;
            case FieldsOfSeaways:
                fieldsOfTable(kSeaways);
                break;
            case FieldsOfSightseeing:
                fieldsOfTable(kSightseeingPoints);
                break;
            case FieldsOfShipsAndCompany:
                fieldsOfTable(kShips);
                break;
            case FieldsOfTimetables:
                scheduleFields();
                break;
        }
        return std::move(problems_);
    }

private:
    // The text repeats the key in front, as in "PO3: ...", so it can be shown without the other
    // two members.
    void problem(const QString& key, const QString& what, const char* field) {
        problems_.append({key, QString::fromLatin1(field), key + QStringLiteral(": ") + what});
    }

    // Records stand at 1 to count, so the table must hold count + 1 elements. The problem is filed
    // under the key the position calls for: a port[3] holding "PO5" is reported as PO3.
    template <typename Layout>
    void keysOf(const Layout& layout) {
        for (int n = 1; n <= layout.countIn(d_); ++n) {
            const QString expected = layout.keyOf(n);
            if (layout.in(d_)[n].key != expected) {
                problem(expected,
                        QStringLiteral("キー「%1」が番号と合いません。").arg(layout.in(d_)[n].key),
                        "key");
            }
        }
    }
    // Entries are numbered within their ship, so ship 2's third entry must be keyed "S2D3".
    // MAX_SCHD and schedule must both reach index MAX_SHIP.
    void scheduleKeys() {
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            for (int j = 1; j <= d_.MAX_SCHD[i]; ++j) {
                const QString expected = scheduleKey(i, j);
                if (d_.schedule[i][j].key != expected) {
                    problem(
                        expected,
                        QStringLiteral("キー「%1」が番号と合いません。").arg(d_.schedule[i][j].key),
                        "key");
                }
            }
        }
    }

    // Ports go in last and QHash::insert replaces, so a code held by both tables ends with the
    // port's key. knownPoint() asks only whether the code is there.
    void pointCodes() {
        for (int n = 1; n <= d_.MAX_LOCATE; ++n) {
            pointKey_.insert(d_.location[n].code, d_.location[n].key);
        }
        for (int n = 1; n <= d_.MAX_PORT; ++n) {
            pointKey_.insert(d_.port[n].code, d_.port[n].key);
        }
    }

    // Codes are meant to be unique: across ports and locations, and within
    // seaways, sightseeing points and ships.
    void duplicatePointCodes() {
        // One hash serves both tables, ports first, so a code shared by PO2 and LO1 is reported at
        // LO1 and names PO2.
        QHash<QString, QString> seen;
        for (int n = 1; n <= d_.MAX_PORT; ++n) {
            once(seen, d_.port[n].code, d_.port[n].key);
        }
        for (int n = 1; n <= d_.MAX_LOCATE; ++n) {
            once(seen, d_.location[n].code, d_.location[n].key);
        }
    }
    template <typename Record>
    void duplicatesWithin(const QVector<Record>& table, int count) {
        QHash<QString, QString> seen;
        for (int n = 1; n <= count; ++n) {
            once(seen, table[n].code, table[n].key);
        }
    }
    // The first holder of a code stays in seen, so with three equal codes the second and the third
    // record both name the first. Empty codes are treated like any other: two of them are
    // duplicates.
    void once(QHash<QString, QString>& seen, const QString& code, const QString& key) {
        const auto it = seen.constFind(code);
        if (it != seen.constEnd()) {
            // The two-argument arg() fills both marks in one go, so a code that itself contains
            // "%2" is not substituted again.
            problem(key, QStringLiteral("コード「%1」は%2と重複しています。").arg(code, *it),
                    "code");
        } else {
            seen.insert(code, key);
        }
    }

    // Relies on section() having filled pointKey_ beforehand; with an empty hash every code would
    // be reported.
    void knownPoint(const QString& key, const QString& code, const char* field) {
        if (!pointKey_.contains(code)) {
            problem(key, QStringLiteral("コード「%1」の港・地点がありません。").arg(code), field);
        }
    }

    // which names the pair in the text; the fields are stem + "Day" and stem + "Time".
    void dayAndTime(const RoutePoint& r, const char* which, const char* stem) {
        // The fields are looked up by name so that a problem can carry the same field name the
        // record layout uses; the stem "arrival" leads to arrivalDay and arrivalTime.
        const Field<RoutePoint>* day =
            fieldNamed(QString::fromLatin1(stem) + QStringLiteral("Day"));
        const Field<RoutePoint>* time =
            fieldNamed(QString::fromLatin1(stem) + QStringLiteral("Time"));
        // The arrow binds tighter than .*, so this reads the member of r that day points to.
        const QString& dayText = r.*day->member;
        const QString& timeText = r.*time->member;
        const auto days = dayOffset(dayText);
        // An unreadable day and a negative one give the same problem; 0 is accepted. The time is
        // checked regardless, so one pair can give two problems.
        if (!days || *days < 0) {
            // The label is Japanese text in UTF-8 and would be garbled by fromLatin1, which is
            // enough for the field names.
            problem(r.key,
                    QStringLiteral("%1の日数「%2」が0以上の整数ではありません。")
                        .arg(QString::fromUtf8(which), dayText),
                    day->name);
        }
        if (!parseTimeText(timeText)) {
            problem(r.key,
                    QStringLiteral("%1の時刻「%2」が時刻ではありません。")
                        .arg(QString::fromUtf8(which), timeText),
                    time->name);
        }
    }

    // The pointer leads into a constant table, so it stays valid after the call.
    static const Field<RoutePoint>* fieldNamed(const QString& name) {
        for (const Field<RoutePoint>& f : kRoutePointFields) {
            if (name == QLatin1String(f.name)) {
                return &f;
            }
        }
        return &kRoutePointFields[0];  // not reached: every stem names its two fields
    }

    // The handling code decides which pairs are read: AP the arrival alone, IO arrival and
    // departure, IAO boarding as well. Pairs a code does not use may hold anything. Any other
    // code, an empty or lower-case one included, is reported itself and its times are not looked
    // at.
    void routePoints() {
        for (int n = 1; n <= d_.MAX_ROUTE; ++n) {
            const RoutePoint& r = d_.routePoint[n];
            knownPoint(r.key, r.pointCode, "pointCode");
            if (r.routeCode == QLatin1String("AP")) {
                dayAndTime(r, "通過", "arrival");
            } else if (r.routeCode == QLatin1String("IO") || r.routeCode == QLatin1String("IAO")) {
                dayAndTime(r, "入港", "arrival");
                if (r.routeCode == QLatin1String("IAO")) {
                    dayAndTime(r, "乗船", "boarding");
                }
                dayAndTime(r, "出港", "departure");
            } else {
                problem(r.key,
                        QStringLiteral("取扱コード「%1」はAP、IO、IAOのどれでもありません。")
                            .arg(r.routeCode),
                        "routeCode");
            }
        }
    }

    // Each end is looked up on its own, so a seaway with two unknown ends gives two problems under
    // one key.
    void seaways() {
        for (int n = 1; n <= d_.MAX_SEAWAY; ++n) {
            knownPoint(d_.seaway[n].key, d_.seaway[n].fromCode, "fromCode");
            knownPoint(d_.seaway[n].key, d_.seaway[n].toCode, "toCode");
        }
    }

    void schedules() {
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            for (int j = 1; j <= d_.MAX_SCHD[i]; ++j) {
                const ScheduleEntry& e = d_.schedule[i][j];
                // Points at the entry's own strings, which outlive the loops below, so no text is
                // copied for the lists.
                struct Stamp {
                    const QString* text;
                    const char* what;
                    const char* field;
                };
                for (const Stamp& date : {Stamp{&e.startDate, "開始月日", "startDate"},
                                          Stamp{&e.endDate, "終了月日", "endDate"}}) {
                    // The year takes part in reading a date, which is why RouteCheck drops its
                    // kept results when the year changes.
                    if (!parseDateText(*date.text, year_)) {
                        problem(e.key,
                                QStringLiteral("%1「%2」が日付ではありません。")
                                    .arg(QString::fromUtf8(date.what), *date.text),
                                date.field);
                    }
                }
                for (const Stamp& time : {Stamp{&e.startTime, "開始時刻", "startTime"},
                                          Stamp{&e.endTime, "終了時刻", "endTime"}}) {
                    if (!parseTimeText(*time.text)) {
                        problem(e.key,
                                QStringLiteral("%1「%2」が時刻ではありません。")
                                    .arg(QString::fromUtf8(time.what), *time.text),
                                time.field);
                    }
                }
                // The comparison is exact, letter case included.
                if (!modes_.contains(e.mode)) {
                    problem(e.key, QStringLiteral("運航モード「%1」は使えません。").arg(e.mode),
                            "mode");
                }
                // Thousands of ships share a few lists: each is read once.
                auto found = routeLists_.constFind(e.routeList);
                if (found == routeLists_.constEnd()) {
                    // The iterator is used up before the next insert, which could rehash and
                    // invalidate it.
                    found = routeLists_.insert(e.routeList, routeListProblems(e.routeList));
                }
                // Reading is shared but reporting is not: a list with two bad parts used by ten
                // entries is read once and gives twenty problems.
                for (const QString& what : *found) {
                    problem(e.key, what, "routeList");
                }
            }
        }
    }

    // The texts leave out the entry's key, since one result serves every entry with the same list;
    // problem() adds the key.
    QStringList routeListProblems(const QString& routeList) const {
        QStringList found;
        for (const QString& route : splitRouteList(routeList)) {
            if (!routeNumber(route, d_.MAX_ROUTE)) {
                found.append(
                    QStringLiteral("航路リストの「%1」という航路点はありません。").arg(route));
            }
        }
        // Whatever follows the last "_" is the unused tail. For "1_2_3" last is 3 and the tail is
        // "3"; for "1_2_3_" last + 1 equals the size and there is none. Without any "_" last is
        // -1, so the whole list is the tail, and an empty list gives no problem.
        const qsizetype last = routeList.lastIndexOf(QLatin1Char('_'));
        if (last + 1 < routeList.size()) {
            found.append(QStringLiteral("航路リストの末尾「%1」に「_」がないため使われません。")
                             .arg(routeList.mid(last + 1)));
        }
        return found;
    }

    // Every main-file field but the key: a comma or a line break would split the record.
    template <typename Record>
    void fieldsOf(const QString& key, const Record& r, const RecordLayout<Record>& layout) {
        // The key comes first in every layout and is left to keysOf(). Long text kept in a side
        // file is not among the fields, so commas and line breaks are allowed there, but not in
        // the remarks of a route point or a timetable entry.
        for (const Field<Record>& f : layout.fields.subspan(1)) {
            const QString& v = r.*f.member;
            // A ship named "A,B" would be read back as name "A" and English name "B", with every
            // later field moved along by one. However many such characters a value has, it gives
            // one problem.
            if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('\r')) ||
                v.contains(QLatin1Char('\n'))) {
                problem(key, QStringLiteral("項目「%1」にカンマか改行が含まれています。").arg(v),
                        f.name);
            }
        }
    }

    template <typename Layout>
    void fieldsOfTable(const Layout& layout) {
        // The company is a single record without a numbered table, so it goes along with the
        // ships, ahead of them, and is checked even when there are no ships.
        if constexpr (std::is_same_v<Layout, TableLayout<Ship>>) {
            fieldsOf(QString::fromLatin1(kCompanyKey), d_.companyInfo, kCompany);
        }
        for (int n = 1; n <= layout.countIn(d_); ++n) {
            // Filed under the key the record holds, not the one its position calls for; the two
            // differ when keysOf() has something to report.
            fieldsOf(layout.in(d_)[n].key, layout.in(d_)[n], layout.record);
        }
    }
    // Entries are held per ship and have no TableLayout, so fieldsOfTable() cannot take them.
    void scheduleFields() {
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            for (int j = 1; j <= d_.MAX_SCHD[i]; ++j) {
                fieldsOf(d_.schedule[i][j].key, d_.schedule[i][j], kSchedule);
            }
        }
    }

    const RouteData& d_;
    const QStringList& modes_;
    const int year_;
    // Point code to record key, empty until a section needs it.
    QHash<QString, QString> pointKey_;
    // Keyed by the list's text alone, which holds only while MAX_ROUTE stays the same.
    QHash<QString, QStringList> routeLists_;  // the problems of each route list
    QVector<RouteProblem> problems_;
};

}  // namespace

// Runs every section and keeps nothing between calls; RouteCheck::problems() gives the same list
// in the same order.
QVector<RouteProblem> findRouteProblems(const RouteData& data, const QStringList& modeKeywords,
                                        int currentYear) {
    return Checker(data, modeKeywords, currentYear).run();
}

struct RouteCheck::Last {
    // Since this copy shares the storage, a later write to the caller's route has to move to new
    // memory, and the old address cannot be reused for another table. Without it equal pointers
    // would prove nothing.
    RouteData route;  // held, so that its tables stay what they were
    QStringList modes;
    int year = 0;
    std::array<QVector<RouteProblem>, Checker::kSections> found;
};

// Defined here because destroying last_ needs Last to be a complete type.
RouteCheck::RouteCheck() = default;
RouteCheck::~RouteCheck() = default;

QVector<RouteProblem> RouteCheck::problems(const RouteData& data, const QStringList& modeKeywords,
                                           int currentYear) {
    // Settled before last_ is created, so the first call runs every section. Another mode list or
    // year also runs them all, though only the timetable checks read these.
    const bool comparable = last_ && last_->modes == modeKeywords && last_->year == currentYear;
    if (!last_) {
        last_ = std::make_unique<Last>();
    }
    // One checker for the whole loop lets the sections share the point codes and the route list
    // findings.
    Checker checker(data, modeKeywords, currentYear);
    QVector<RouteProblem> all;
    for (int s = 0; s < Checker::kSections; ++s) {
        // After a change to one ship's name only the ship keys, the ship duplicates and the ship
        // and company fields are run again; the other eighteen sections answer from found.
        if (!comparable || !Checker::readsTheSame(s, data, last_->route)) {
            last_->found[size_t(s)] = checker.section(s);
        }
        all += last_->found[size_t(s)];
    }
    // Only after the loop, which still compares against the route of the last call.
    last_->route = data;
    // No section reads the file text, so the kept copy need not hold on to it; the caller's route
    // is unaffected.
    last_->route.fileText.clear();
    last_->modes = modeKeywords;
    last_->year = currentYear;
    return all;
}

// Gives one warning or none. A single timetabled port with IAO settles the matter and gives none,
// and so does a timetable that calls at no IO port, for instance one with AP passages alone.
QVector<RouteProblem> findBoardingWarnings(const RouteData& d) {
    // Thousands of entries share a few lists: a list held once is read once.
    QSet<const QChar*> read;
    // Route points at mere locations must not count as ports, so their codes are checked against
    // this set.
    QSet<QString> ports;
    for (int n = 1; n <= d.MAX_PORT && n < d.port.size(); ++n) {
        ports.insert(d.port[n].code);
    }
    // Record numbers start at 1, so 0 means no call found yet.
    int firstCall = 0;
    for (int i = 1; i <= d.MAX_SHIP && i < d.schedule.size(); ++i) {
        // Index 0 is no entry, hence the size less one: a count of 5 with four elements held gives
        // 3. An empty list gives -1 and the loop does not run.
        const int count = std::min<int>(d.MAX_SCHD.value(i), int(d.schedule[i].size()) - 1);
        for (int j = 1; j <= count; ++j) {
            const QString& list = d.schedule[i][j].routeList;
            // Compares the address of the characters, not the text. An equal list stored
            // separately is merely read again, with the same outcome.
            if (read.contains(list.constData())) {
                continue;
            }
            read.insert(list.constData());
            for (const QString& route : splitRouteList(list)) {
                const auto n = routeNumber(route, d.MAX_ROUTE);
                // Numbers that name no route point are passed over here; the timetable checks
                // report them.
                if (!n || !ports.contains(d.routePoint[*n].pointCode)) {
                    continue;
                }
                const QString& code = d.routePoint[*n].routeCode;
                if (code == QLatin1String("IAO")) {
                    // Ends the search even when an IO port was met before.
                    return {};
                }
                // Keeps the first call in timetable order, not the lowest number: a list that
                // reaches 7 before 3 leaves 7, and the warning is filed under that route point.
                if (!firstCall && code == QLatin1String("IO")) {
                    firstCall = *n;
                }
            }
        }
    }
    if (!firstCall) {
        return {};
    }
    const QString& key = d.routePoint[firstCall].key;
    return {{key, QStringLiteral("routeCode"),
             key + QStringLiteral(": 注意: 時刻表の航路にIAO（入港/乗船/出港）の港が一つもない"
                                  "ため、旅客はどの港からも乗船できません（書き出したGTFSでは"
                                  "すべての停留所で乗車不可、pickup_type 1）。旅客が乗る港の"
                                  "取扱コードをIAOにして乗船開始時刻を入れるか、運航パターンで"
                                  "「旅客が乗船する」を選んで作り直してください。")}};
}

// Gives the texts alone, each starting with its record key. The boarding warning is not among
// them; a caller has to ask findBoardingWarnings() for it.
QStringList checkRoute(const RouteData& data, const QStringList& modeKeywords, int currentYear) {
    QStringList lines;
    for (const RouteProblem& p : findRouteProblems(data, modeKeywords, currentYear)) {
        lines.append(p.text);
    }
    return lines;
}

}  // namespace navello
