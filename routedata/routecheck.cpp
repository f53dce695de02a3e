// Route consistency checks.
#include "routedata/routecheck.h"

#include "base/instant.h"
#include "base/numeric.h"
#include "routedata/recordtables.h"

#include <QHash>
#include <QSet>

namespace navello {
namespace {

class Checker {
public:
    Checker(const RouteData& d, const QStringList& modes, int year)
        : d_(d), modes_(modes), year_(year) {}

    QVector<RouteProblem> run() {
        keys();
        pointCodes();
        duplicates();
        routePoints();
        seaways();
        schedules();
        fields();
        return problems_;
    }

private:
    void problem(const QString& key, const QString& what, const char* field) {
        problems_.append({key, QString::fromLatin1(field), key + QStringLiteral(": ") + what});
    }

    void keys() {
        forEachTable([&](const auto& layout) {
            for (int n = 1; n <= layout.countIn(d_); ++n) {
                const QString expected = layout.keyOf(n);
                if (layout.in(d_)[n].key != expected) {
                    problem(
                        expected,
                        QStringLiteral("キー「%1」が番号と合いません。").arg(layout.in(d_)[n].key),
                        "key");
                }
            }
        });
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
    void duplicates() {
        QHash<QString, QString> seen;
        auto once = [&](const QString& code, const QString& key) {
            const auto it = seen.constFind(code);
            if (it != seen.constEnd()) {
                problem(key, QStringLiteral("コード「%1」は%2と重複しています。").arg(code, *it),
                        "code");
            } else {
                seen.insert(code, key);
            }
        };
        for (int n = 1; n <= d_.MAX_PORT; ++n) {
            once(d_.port[n].code, d_.port[n].key);
        }
        for (int n = 1; n <= d_.MAX_LOCATE; ++n) {
            once(d_.location[n].code, d_.location[n].key);
        }
        auto within = [&](auto const& table, int count) {
            seen.clear();
            for (int n = 1; n <= count; ++n) {
                once(table[n].code, table[n].key);
            }
        };
        within(d_.seaway, d_.MAX_SEAWAY);
        within(d_.sightseeingPoint, d_.MAX_SIGHTSEEING);
        within(d_.ship, d_.MAX_SHIP);
    }

    void knownPoint(const QString& key, const QString& code, const char* field) {
        if (!pointKey_.contains(code)) {
            problem(key, QStringLiteral("コード「%1」の港・地点がありません。").arg(code), field);
        }
    }

    // which names the pair in the text; the fields are stem + "Day" and stem + "Time".
    void dayAndTime(const RoutePoint& r, const char* which, const char* stem) {
        const Field<RoutePoint>* day =
            fieldNamed(QString::fromLatin1(stem) + QStringLiteral("Day"));
        const Field<RoutePoint>* time =
            fieldNamed(QString::fromLatin1(stem) + QStringLiteral("Time"));
        const QString& dayText = r.*day->member;
        const QString& timeText = r.*time->member;
        const auto days = dayOffset(dayText);
        if (!days || *days < 0) {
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

    static const Field<RoutePoint>* fieldNamed(const QString& name) {
        for (const Field<RoutePoint>& f : kRoutePointFields) {
            if (name == QLatin1String(f.name)) {
                return &f;
            }
        }
        return &kRoutePointFields[0];  // not reached: every stem names its two fields
    }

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
                struct Stamp {
                    const QString* text;
                    const char* what;
                    const char* field;
                };
                for (const Stamp& date : {Stamp{&e.startDate, "開始月日", "startDate"},
                                          Stamp{&e.endDate, "終了月日", "endDate"}}) {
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
                if (!modes_.contains(e.mode)) {
                    problem(e.key, QStringLiteral("運航モード「%1」は使えません。").arg(e.mode),
                            "mode");
                }
                // Thousands of ships share a few lists: each is read once.
                auto found = routeLists_.constFind(e.routeList);
                if (found == routeLists_.constEnd()) {
                    found = routeLists_.insert(e.routeList, routeListProblems(e.routeList));
                }
                for (const QString& what : *found) {
                    problem(e.key, what, "routeList");
                }
            }
        }
    }

    QStringList routeListProblems(const QString& routeList) const {
        QStringList found;
        for (const QString& route : splitRouteList(routeList)) {
            if (!routeNumber(route, d_.MAX_ROUTE)) {
                found.append(
                    QStringLiteral("航路リストの「%1」という航路点はありません。").arg(route));
            }
        }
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
        for (const Field<Record>& f : layout.fields.subspan(1)) {
            const QString& v = r.*f.member;
            if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('\r')) ||
                v.contains(QLatin1Char('\n'))) {
                problem(key, QStringLiteral("項目「%1」にカンマか改行が含まれています。").arg(v),
                        f.name);
            }
        }
    }

    void fields() {
        forEachTable([&](const auto& layout) {
            if constexpr (std::is_same_v<std::decay_t<decltype(layout)>, TableLayout<Ship>>) {
                fieldsOf(QString::fromLatin1(kCompanyKey), d_.companyInfo, kCompany);
            }
            for (int n = 1; n <= layout.countIn(d_); ++n) {
                fieldsOf(layout.in(d_)[n].key, layout.in(d_)[n], layout.record);
            }
        });
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            for (int j = 1; j <= d_.MAX_SCHD[i]; ++j) {
                fieldsOf(d_.schedule[i][j].key, d_.schedule[i][j], kSchedule);
            }
        }
    }

    const RouteData& d_;
    const QStringList& modes_;
    const int year_;
    QHash<QString, QString> pointKey_;
    QHash<QString, QStringList> routeLists_;  // the problems of each route list
    QVector<RouteProblem> problems_;
};

}  // namespace

QVector<RouteProblem> findRouteProblems(const RouteData& data, const QStringList& modeKeywords,
                                        int currentYear) {
    return Checker(data, modeKeywords, currentYear).run();
}

QStringList checkRoute(const RouteData& data, const QStringList& modeKeywords, int currentYear) {
    QStringList lines;
    for (const RouteProblem& p : findRouteProblems(data, modeKeywords, currentYear)) {
        lines.append(p.text);
    }
    return lines;
}

}  // namespace navello
