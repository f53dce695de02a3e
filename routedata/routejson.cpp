// JSON form of RouteData, field names and order from the record tables.
#include "routedata/routejson.h"

#include "routedata/recordtables.h"

#include <QJsonArray>

namespace navello {
namespace {

template <typename Record>
QJsonObject recordJson(const Record& r, const RecordLayout<Record>& layout) {
    QJsonObject o;
    for (const Field<Record>& f : layout.fields) {
        o.insert(QLatin1String(f.name), r.*f.member);
    }
    // A layout without a side-file field has a null name here, and without this check the null
    // name and its member pointer would be used.
    if (layout.side.name != nullptr) {
        o.insert(QLatin1String(layout.side.name), r.*layout.side.member);
    }
    return o;
}

template <typename Record>
QJsonArray tableJson(const QVector<Record>& records, int count,
                     const RecordLayout<Record>& layout) {
    QJsonArray out;
    // Records count from 1 and slot 0 is skipped. The size check keeps a count larger than the
    // table from reading past it: count 3 with size 3 gives records 1 and 2.
    for (int n = 1; n <= count && n < records.size(); ++n) {
        out.append(recordJson(records[n], layout));
    }
    return out;
}

// "LINED=" is "LINED" in the dump.
QString keyName(const char* key) {
    QString name = QString::fromLatin1(key);
    // Drops the trailing "=", so a key passed without one would lose its last letter.
    name.chop(1);
    return name;
}

}  // namespace

QJsonObject routeToJson(const RouteData& d) {
    QJsonObject header;
    for (const HeaderField& h : kHeaderFields) {
        header.insert(keyName(h.key), d.*h.member);
    }
    QJsonObject counts;
    QJsonObject out;
    // The lambda is generic because each table has its own record type.
    forEachTable([&](const auto& layout) {
        counts.insert(keyName(layout.countKey), layout.countIn(d));
        out.insert(QLatin1String(layout.name),
                   tableJson(layout.in(d), layout.countIn(d), layout.record));
    });
    QJsonArray schd;
    // The JSON array counts from 0, so ship 1 stands at index 0.
    for (int i = 1; i <= d.MAX_SHIP && i < d.MAX_SCHD.size(); ++i) {
        schd.append(d.MAX_SCHD[i]);
    }
    counts.insert(QStringLiteral("MAX_SCHD"), schd);
    QJsonArray schedules;
    for (int i = 1; i <= d.MAX_SHIP && i < d.schedule.size(); ++i) {
        // value(i) gives 0 where MAX_SCHD is too short, which makes that ship's array empty.
        schedules.append(tableJson(d.schedule[i], d.MAX_SCHD.value(i), kSchedule));
    }
    out.insert(QStringLiteral("header"), header);
    out.insert(QStringLiteral("counts"), counts);
    out.insert(QStringLiteral("routeInfoText"), d.routeInfoText);
    out.insert(QStringLiteral("company"), recordJson(d.companyInfo, kCompany));
    out.insert(QStringLiteral("schedules"), schedules);
    return out;
}

}  // namespace navello
