// Every record table of a route data file described once: its fields in file order, its key
// prefix, count and section, and the side file that holds its long text.
#pragma once

#include "routedata/routedata.h"

#include <span>

namespace navello {

// A field of a record: its name (as the JSON dump calls it) and where it is held.
template <typename Record>
struct Field {
    const char* name;
    QString Record::*member;
};

// The fields of a record line in the main file, the key first; and the side
// file holding the record's long text (".p" + n and the like; none when
// sideSuffix is null).
template <typename Record>
struct RecordLayout {
    std::span<const Field<Record>> fields;
    const char* sideSuffix = nullptr;
    Field<Record> side = {nullptr, nullptr};
};

// A numbered table: records keyed prefix + n for n = 1 .. count.
template <typename Record>
struct TableLayout {
    RecordLayout<Record> record;
    const char* prefix;    // "PO"
    const char* section;   // the marker line before the records, "<PORT>"
    const char* countKey;  // "MAX_PORT="
    const char* name;      // the table in the JSON dump, "ports"
    int RouteData::*count;
    QVector<Record> RouteData::*records;

    QString keyOf(int n) const { return QString::fromLatin1(prefix) + QString::number(n); }
    int countIn(const RouteData& d) const { return d.*count; }
    const QVector<Record>& in(const RouteData& d) const { return d.*records; }
    QVector<Record>& in(RouteData& d) const { return d.*records; }
};

template <typename Point>
inline constexpr Field<Point> kChartPointFields[] = {{"key", &Point::key},
                                                     {"code", &Point::code},
                                                     {"name", &Point::name},
                                                     {"x", &Point::x},
                                                     {"y", &Point::y},
                                                     {"longitude", &Point::longitude},
                                                     {"latitude", &Point::latitude},
                                                     {"englishName", &Point::englishName}};

inline constexpr Field<RoutePoint> kRoutePointFields[] = {
    {"key", &RoutePoint::key},
    {"pointCode", &RoutePoint::pointCode},
    {"routeCode", &RoutePoint::routeCode},
    {"arrivalDay", &RoutePoint::arrivalDay},
    {"arrivalTime", &RoutePoint::arrivalTime},
    {"boardingDay", &RoutePoint::boardingDay},
    {"boardingTime", &RoutePoint::boardingTime},
    {"departureDay", &RoutePoint::departureDay},
    {"departureTime", &RoutePoint::departureTime},
    {"remarks", &RoutePoint::remarks}};

inline constexpr Field<Seaway> kSeawayFields[] = {{"key", &Seaway::key},
                                                  {"code", &Seaway::code},
                                                  {"fromCode", &Seaway::fromCode},
                                                  {"toCode", &Seaway::toCode},
                                                  {"lineStyle", &Seaway::lineStyle}};

// Names before coordinates, unlike ports and locations.
inline constexpr Field<SightseeingPoint> kSightseeingFields[] = {
    {"key", &SightseeingPoint::key},
    {"code", &SightseeingPoint::code},
    {"name", &SightseeingPoint::name},
    {"englishName", &SightseeingPoint::englishName},
    {"x", &SightseeingPoint::x},
    {"y", &SightseeingPoint::y},
    {"longitude", &SightseeingPoint::longitude},
    {"latitude", &SightseeingPoint::latitude}};

inline constexpr Field<Ship> kShipFields[] = {{"key", &Ship::key},
                                              {"code", &Ship::code},
                                              {"name", &Ship::name},
                                              {"englishName", &Ship::englishName},
                                              {"grossTonnage", &Ship::grossTonnage},
                                              {"length", &Ship::length},
                                              {"breadth", &Ship::breadth},
                                              {"builder", &Ship::builder},
                                              {"yearCompleted", &Ship::yearCompleted},
                                              {"imageFile", &Ship::imageFile}};

inline constexpr Field<ScheduleEntry> kScheduleFields[] = {{"key", &ScheduleEntry::key},
                                                           {"startDate", &ScheduleEntry::startDate},
                                                           {"startTime", &ScheduleEntry::startTime},
                                                           {"endDate", &ScheduleEntry::endDate},
                                                           {"endTime", &ScheduleEntry::endTime},
                                                           {"mode", &ScheduleEntry::mode},
                                                           {"routeList", &ScheduleEntry::routeList},
                                                           {"remarks", &ScheduleEntry::remarks}};

inline constexpr Field<CompanyInfo> kCompanyFields[] = {{"key", &CompanyInfo::key},
                                                        {"name", &CompanyInfo::name},
                                                        {"englishName", &CompanyInfo::englishName}};

inline constexpr TableLayout<Port> kPorts{
    {kChartPointFields<Port>, ".p", {"remarks", &Port::remarks}},
    "PO",
    "<PORT>",
    "MAX_PORT=",
    "ports",
    &RouteData::MAX_PORT,
    &RouteData::port};
inline constexpr TableLayout<Location> kLocations{
    {kChartPointFields<Location>, ".l", {"remarks", &Location::remarks}},
    "LO",
    "<LOCATE>",
    "MAX_LOCATE=",
    "locations",
    &RouteData::MAX_LOCATE,
    &RouteData::location};
inline constexpr TableLayout<RoutePoint> kRoutePoints{
    {kRoutePointFields},   "RO", "<ROUTE>", "MAX_ROUTE=", "routePoints", &RouteData::MAX_ROUTE,
    &RouteData::routePoint};
inline constexpr TableLayout<Seaway> kSeaways{{kSeawayFields},   "SW",      "<SEAWAYS>",
                                              "MAX_SEAWAY=",     "seaways", &RouteData::MAX_SEAWAY,
                                              &RouteData::seaway};
inline constexpr TableLayout<SightseeingPoint> kSightseeingPoints{
    {kSightseeingFields, ".g", {"guideText", &SightseeingPoint::guideText}},
    "GH",
    "<INFORMATION OF LAND>",
    "MAX_SIGHTSEEING=",
    "sightseeingPoints",
    &RouteData::MAX_SIGHTSEEING,
    &RouteData::sightseeingPoint};
inline constexpr TableLayout<Ship> kShips{{kShipFields, ".s", {"remarks", &Ship::remarks}},
                                          "SH",
                                          "<SHIPS>",
                                          "MAX_SHIP=",
                                          "ships",
                                          &RouteData::MAX_SHIP,
                                          &RouteData::ship};

// The one company line, key "CPI1", and its side file.
inline constexpr RecordLayout<CompanyInfo> kCompany{
    kCompanyFields, ".cpi", {"information", &CompanyInfo::information}};
inline constexpr const char* kCompanyKey = "CPI1";
inline constexpr const char* kCompanySection = "<INFORMATION OF CORPRATION>";

// A timetable entry, keyed "S" + ship + "D" + entry, under "<SCHEDULE-" + ship + ">".
inline constexpr RecordLayout<ScheduleEntry> kSchedule{kScheduleFields};
inline QString scheduleKey(int ship, int entry) {
    return QStringLiteral("S%1D%2").arg(ship).arg(entry);
}

// The header values by their keys, in the order the writer puts them; the
// writer puts MAPPATH after the counts.
struct HeaderField {
    const char* key;  // "LINED="
    QString RouteData::*member;
};
inline constexpr HeaderField kHeaderFields[] = {{"LINED=", &RouteData::LINED},
                                                {"LTDD=", &RouteData::LTDD},
                                                {"DATTD=", &RouteData::DATTD},
                                                {"MAPPATH=", &RouteData::MAPPATH},
                                                {"INFOBOADLOCATE=", &RouteData::INFOBOADLOCATE},
                                                {"PL_Lang=", &RouteData::PL_Lang},
                                                {"PL_Design=", &RouteData::PL_Design},
                                                {"P_BkColor=", &RouteData::P_BkColor},
                                                {"P_FrColor=", &RouteData::P_FrColor},
                                                {"P_YOKO=", &RouteData::P_YOKO},
                                                {"SGL_Lang=", &RouteData::SGL_Lang},
                                                {"SGL_Design=", &RouteData::SGL_Design},
                                                {"SG_BkColor=", &RouteData::SG_BkColor},
                                                {"SG_FrColor=", &RouteData::SG_FrColor},
                                                {"SG_YOKO=", &RouteData::SG_YOKO},
                                                {"SeawayColor=", &RouteData::SeawayColor}};

// Calls fn with each numbered table, in the order the file's sections stand.
template <typename Fn>
void forEachTable(Fn fn) {
    fn(kPorts);
    fn(kLocations);
    fn(kRoutePoints);
    fn(kSeaways);
    fn(kSightseeingPoints);
    fn(kShips);
}

}  // namespace navello
