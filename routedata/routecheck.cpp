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

    QStringList run() {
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
    void problem(const QString& key, const QString& what) {
        problems_.append(key + QStringLiteral(": ") + what);
    }

    void keys() {
        forEachTable([&](const auto& layout) {
            for (int n = 1; n <= layout.countIn(d_); ++n) {
                const QString expected = layout.keyOf(n);
                if (layout.in(d_)[n].key != expected) {
                    problem(
                        expected,
                        QStringLiteral("キー「%1」が番号と合いません。").arg(layout.in(d_)[n].key));
                }
            }
        });
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            for (int j = 1; j <= d_.MAX_SCHD[i]; ++j) {
                const QString expected = scheduleKey(i, j);
                if (d_.schedule[i][j].key != expected) {
                    problem(expected, QStringLiteral("キー「%1」が番号と合いません。")
                                          .arg(d_.schedule[i][j].key));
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
                problem(key, QStringLiteral("コード「%1」は%2と重複しています。").arg(code, *it));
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

    void knownPoint(const QString& key, const QString& code) {
        if (!pointKey_.contains(code)) {
            problem(key, QStringLiteral("コード「%1」の港・地点がありません。").arg(code));
        }
    }

    void dayAndTime(const QString& key, const char* which, const QString& day,
                    const QString& time) {
        const auto days = dayOffset(day);
        if (!days || *days < 0) {
            problem(key, QStringLiteral("%1の日数「%2」が0以上の整数ではありません。")
                             .arg(QString::fromUtf8(which), day));
        }
        if (!parseTimeText(time)) {
            problem(key, QStringLiteral("%1の時刻「%2」が時刻ではありません。")
                             .arg(QString::fromUtf8(which), time));
        }
    }

    void routePoints() {
        for (int n = 1; n <= d_.MAX_ROUTE; ++n) {
            const RoutePoint& r = d_.routePoint[n];
            knownPoint(r.key, r.pointCode);
            if (r.routeCode == QLatin1String("AP")) {
                dayAndTime(r.key, "通過", r.arrivalDay, r.arrivalTime);
            } else if (r.routeCode == QLatin1String("IO") || r.routeCode == QLatin1String("IAO")) {
                dayAndTime(r.key, "入港", r.arrivalDay, r.arrivalTime);
                if (r.routeCode == QLatin1String("IAO")) {
                    dayAndTime(r.key, "乗船", r.boardingDay, r.boardingTime);
                }
                dayAndTime(r.key, "出港", r.departureDay, r.departureTime);
            } else {
                problem(r.key, QStringLiteral("取扱コード「%1」はAP、IO、IAOのどれでもありません。")
                                   .arg(r.routeCode));
            }
        }
    }

    void seaways() {
        for (int n = 1; n <= d_.MAX_SEAWAY; ++n) {
            knownPoint(d_.seaway[n].key, d_.seaway[n].fromCode);
            knownPoint(d_.seaway[n].key, d_.seaway[n].toCode);
        }
    }

    void schedules() {
        for (int i = 1; i <= d_.MAX_SHIP; ++i) {
            for (int j = 1; j <= d_.MAX_SCHD[i]; ++j) {
                const ScheduleEntry& e = d_.schedule[i][j];
                for (const auto& [text, what] :
                     {std::pair{&e.startDate, "開始月日"}, std::pair{&e.endDate, "終了月日"}}) {
                    if (!parseDateText(*text, year_)) {
                        problem(e.key, QStringLiteral("%1「%2」が日付ではありません。")
                                           .arg(QString::fromUtf8(what), *text));
                    }
                }
                for (const auto& [text, what] :
                     {std::pair{&e.startTime, "開始時刻"}, std::pair{&e.endTime, "終了時刻"}}) {
                    if (!parseTimeText(*text)) {
                        problem(e.key, QStringLiteral("%1「%2」が時刻ではありません。")
                                           .arg(QString::fromUtf8(what), *text));
                    }
                }
                if (!modes_.contains(e.mode)) {
                    problem(e.key, QStringLiteral("運航モード「%1」は使えません。").arg(e.mode));
                }
                for (const QString& route : splitRouteList(e.routeList)) {
                    if (!routeNumber(route, d_.MAX_ROUTE)) {
                        problem(e.key,
                                QStringLiteral("航路リストの「%1」という航路点はありません。")
                                    .arg(route));
                    }
                }
                const qsizetype last = e.routeList.lastIndexOf(QLatin1Char('_'));
                if (last + 1 < e.routeList.size()) {
                    problem(e.key,
                            QStringLiteral("航路リストの末尾「%1」に「_」がないため使われません。")
                                .arg(e.routeList.mid(last + 1)));
                }
            }
        }
    }

    // Every main-file field but the key: a comma or a line break would split the record.
    template <typename Record>
    void fieldsOf(const QString& key, const Record& r, const RecordLayout<Record>& layout) {
        for (const Field<Record>& f : layout.fields.subspan(1)) {
            const QString& v = r.*f.member;
            if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('\r')) ||
                v.contains(QLatin1Char('\n'))) {
                problem(key, QStringLiteral("項目「%1」にカンマか改行が含まれています。").arg(v));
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
    QStringList problems_;
};

}  // namespace

QStringList checkRoute(const RouteData& data, const QStringList& modeKeywords, int currentYear) {
    return Checker(data, modeKeywords, currentYear).run();
}

}  // namespace navello
