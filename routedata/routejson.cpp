// JSON form of RouteData.
#include "routedata/routejson.h"

#include <QJsonArray>

namespace navello {
namespace {

QJsonObject chartPoint(const ChartPoint& p) {
    return {{QStringLiteral("key"), p.key},
            {QStringLiteral("code"), p.code},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("x"), p.x},
            {QStringLiteral("y"), p.y},
            {QStringLiteral("longitude"), p.longitude},
            {QStringLiteral("latitude"), p.latitude},
            {QStringLiteral("englishName"), p.englishName},
            {QStringLiteral("remarks"), p.remarks}};
}

template <typename Record, typename ToJson>
QJsonArray table(const QVector<Record>& records, int count, ToJson toJson) {
    QJsonArray out;
    for (int n = 1; n <= count && n < records.size(); ++n) {
        out.append(toJson(records[n]));
    }
    return out;
}

}  // namespace

QJsonObject routeToJson(const RouteData& d) {
    const QJsonObject header{{QStringLiteral("LINED"), d.LINED},
                             {QStringLiteral("LTDD"), d.LTDD},
                             {QStringLiteral("DATTD"), d.DATTD},
                             {QStringLiteral("MAPPATH"), d.MAPPATH},
                             {QStringLiteral("INFOBOADLOCATE"), d.INFOBOADLOCATE},
                             {QStringLiteral("PL_Lang"), d.PL_Lang},
                             {QStringLiteral("PL_Design"), d.PL_Design},
                             {QStringLiteral("P_BkColor"), d.P_BkColor},
                             {QStringLiteral("P_FrColor"), d.P_FrColor},
                             {QStringLiteral("P_YOKO"), d.P_YOKO},
                             {QStringLiteral("SGL_Lang"), d.SGL_Lang},
                             {QStringLiteral("SGL_Design"), d.SGL_Design},
                             {QStringLiteral("SG_BkColor"), d.SG_BkColor},
                             {QStringLiteral("SG_FrColor"), d.SG_FrColor},
                             {QStringLiteral("SG_YOKO"), d.SG_YOKO},
                             {QStringLiteral("SeawayColor"), d.SeawayColor}};
    QJsonArray schd;
    for (int i = 1; i <= d.MAX_SHIP && i < d.MAX_SCHD.size(); ++i) {
        schd.append(d.MAX_SCHD[i]);
    }
    const QJsonObject counts{{QStringLiteral("MAX_PORT"), d.MAX_PORT},
                             {QStringLiteral("MAX_LOCATE"), d.MAX_LOCATE},
                             {QStringLiteral("MAX_ROUTE"), d.MAX_ROUTE},
                             {QStringLiteral("MAX_SEAWAY"), d.MAX_SEAWAY},
                             {QStringLiteral("MAX_SIGHTSEEING"), d.MAX_SIGHTSEEING},
                             {QStringLiteral("MAX_SHIP"), d.MAX_SHIP},
                             {QStringLiteral("MAX_SCHD"), schd}};
    QJsonArray schedules;
    for (int i = 1; i <= d.MAX_SHIP && i < d.schedule.size(); ++i) {
        schedules.append(table(d.schedule[i], d.MAX_SCHD.value(i), [](const ScheduleEntry& e) {
            return QJsonObject{{QStringLiteral("key"), e.key},
                               {QStringLiteral("startDate"), e.startDate},
                               {QStringLiteral("startTime"), e.startTime},
                               {QStringLiteral("endDate"), e.endDate},
                               {QStringLiteral("endTime"), e.endTime},
                               {QStringLiteral("mode"), e.mode},
                               {QStringLiteral("routeList"), e.routeList},
                               {QStringLiteral("remarks"), e.remarks}};
        }));
    }
    return {
        {QStringLiteral("header"), header},
        {QStringLiteral("counts"), counts},
        {QStringLiteral("routeInfoText"), d.routeInfoText},
        {QStringLiteral("ports"), table(d.port, d.MAX_PORT, chartPoint)},
        {QStringLiteral("locations"), table(d.location, d.MAX_LOCATE, chartPoint)},
        {QStringLiteral("routePoints"),
         table(d.routePoint, d.MAX_ROUTE,
               [](const RoutePoint& r) {
                   return QJsonObject{{QStringLiteral("key"), r.key},
                                      {QStringLiteral("pointCode"), r.pointCode},
                                      {QStringLiteral("routeCode"), r.routeCode},
                                      {QStringLiteral("arrivalDay"), r.arrivalDay},
                                      {QStringLiteral("arrivalTime"), r.arrivalTime},
                                      {QStringLiteral("boardingDay"), r.boardingDay},
                                      {QStringLiteral("boardingTime"), r.boardingTime},
                                      {QStringLiteral("departureDay"), r.departureDay},
                                      {QStringLiteral("departureTime"), r.departureTime},
                                      {QStringLiteral("remarks"), r.remarks}};
               })},
        {QStringLiteral("seaways"), table(d.seaway, d.MAX_SEAWAY,
                                          [](const Seaway& s) {
                                              return QJsonObject{
                                                  {QStringLiteral("key"), s.key},
                                                  {QStringLiteral("code"), s.code},
                                                  {QStringLiteral("fromCode"), s.fromCode},
                                                  {QStringLiteral("toCode"), s.toCode},
                                                  {QStringLiteral("lineStyle"), s.lineStyle}};
                                          })},
        {QStringLiteral("sightseeingPoints"),
         table(d.sightseeingPoint, d.MAX_SIGHTSEEING,
               [](const SightseeingPoint& g) {
                   return QJsonObject{{QStringLiteral("key"), g.key},
                                      {QStringLiteral("code"), g.code},
                                      {QStringLiteral("name"), g.name},
                                      {QStringLiteral("englishName"), g.englishName},
                                      {QStringLiteral("x"), g.x},
                                      {QStringLiteral("y"), g.y},
                                      {QStringLiteral("longitude"), g.longitude},
                                      {QStringLiteral("latitude"), g.latitude},
                                      {QStringLiteral("guideText"), g.guideText}};
               })},
        {QStringLiteral("ships"), table(d.ship, d.MAX_SHIP,
                                        [](const Ship& s) {
                                            return QJsonObject{
                                                {QStringLiteral("key"), s.key},
                                                {QStringLiteral("code"), s.code},
                                                {QStringLiteral("name"), s.name},
                                                {QStringLiteral("englishName"), s.englishName},
                                                {QStringLiteral("grossTonnage"), s.grossTonnage},
                                                {QStringLiteral("length"), s.length},
                                                {QStringLiteral("breadth"), s.breadth},
                                                {QStringLiteral("builder"), s.builder},
                                                {QStringLiteral("yearCompleted"), s.yearCompleted},
                                                {QStringLiteral("imageFile"), s.imageFile},
                                                {QStringLiteral("remarks"), s.remarks}};
                                        })},
        {QStringLiteral("company"),
         QJsonObject{{QStringLiteral("key"), d.companyInfo.key},
                     {QStringLiteral("name"), d.companyInfo.name},
                     {QStringLiteral("englishName"), d.companyInfo.englishName},
                     {QStringLiteral("information"), d.companyInfo.information}}},
        {QStringLiteral("schedules"), schedules},
    };
}

}  // namespace navello
