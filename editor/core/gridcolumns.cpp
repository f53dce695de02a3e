// The column tables of the route editor's grids.
#include "editor/core/gridcolumns.h"

#include <array>

namespace navello {
namespace {

using R = CellRule;
using E = PopupEditor;
using S = CellShows;

// Fixed descriptions of the grid columns of eight tables and of the boxes in the route's header,
// handed out as spans by the functions at the end. A row's position is its column number, so
// headings and cell lookups that read the same span agree, and moving a row renumbers the columns.
// Values are filled by position in the order of the struct's fields, so a late one such as a code
// letter needs those before it written out. The arrays have static storage, so a span stays valid
// after the call that returned it.
const GridColumnSpec<RoutePoint> kRoute[] = {
    {600, u"No.", nullptr, R::Key, &RoutePoint::key},
    {500, u"種別", nullptr, R::PointCode, &RoutePoint::pointCode, E::PickList},
    {2000, u"港,地点名", nullptr, R::PointCode, &RoutePoint::pointCode, E::PickList, S::PointName},
    {800, u"取扱", u"コード", R::RouteCode, &RoutePoint::routeCode, E::PickList},
    {550, u" 入 ", u"日付", R::DayTime, &RoutePoint::arrivalDay, E::Text, S::Field,
     &RoutePoint::arrivalDay, &RoutePoint::arrivalTime},
    {700, u" 入 ", u"時刻", R::DayTime, &RoutePoint::arrivalTime, E::Text, S::Field,
     &RoutePoint::arrivalDay, &RoutePoint::arrivalTime},
    {550, u"乗船", u"日付", R::DayTime, &RoutePoint::boardingDay, E::Text, S::Field,
     &RoutePoint::boardingDay, &RoutePoint::boardingTime},
    {700, u"乗船", u"時刻", R::DayTime, &RoutePoint::boardingTime, E::Text, S::Field,
     &RoutePoint::boardingDay, &RoutePoint::boardingTime},
    {550, u" 出 ", u"日付", R::DayTime, &RoutePoint::departureDay, E::Text, S::Field,
     &RoutePoint::departureDay, &RoutePoint::departureTime},
    {700, u" 出 ", u"時刻", R::DayTime, &RoutePoint::departureTime, E::Text, S::Field,
     &RoutePoint::departureDay, &RoutePoint::departureTime},
    {2500, u"備考", nullptr, R::RecordText, &RoutePoint::remarks},
};

// Ports and locations differ only in the name's heading and the code's letter.
constexpr std::array<GridColumnSpec<ChartPoint>, 9> chartPointColumns(const char16_t* nameHeading,
                                                                      char16_t letter) {
    // The array size in the return type has to follow the rows here: one row too many does not
    // compile, while one too few leaves a blank column of width 0 at the end.
    return {{
        {600, u"No.", nullptr, R::Key, &ChartPoint::key},
        {500, u"ｺｰﾄﾞ", nullptr, R::Code, &ChartPoint::code, E::Text, S::Field, nullptr, nullptr,
         QChar(letter)},
        {1500, nameHeading, nullptr, R::RecordText, &ChartPoint::name},
        {700, u"X座標", nullptr, R::Whole, &ChartPoint::x},
        {700, u"Y座標", nullptr, R::Whole, &ChartPoint::y},
        {900, u"経度", nullptr, R::Longitude, &ChartPoint::longitude},
        {900, u"緯度", nullptr, R::Latitude, &ChartPoint::latitude},
        {2300, u"英名表記", nullptr, R::RecordText, &ChartPoint::englishName},
        {2300, u"備考", nullptr, R::SideText, &ChartPoint::remarks, E::MultiLine},
    }};
}
// Both tables point at ChartPoint members, not at members of the port or location types. That is
// why withRecordColumns casts a record to ChartPoint before it pairs it with these columns.
const auto kPorts = chartPointColumns(u"港名", u'P');
const auto kLocations = chartPointColumns(u"地点名", u'L');

// Each end of a seaway takes two columns over one field: columns 2 and 3 both hold fromCode, the
// first showing the code and the second the name looked up for it. cellField gives a pointer for
// column 2 but nullptr for column 3, so a name cannot overwrite a code. The style column likewise
// stores a number and shows its name: 1 appears as 実線.
const GridColumnSpec<Seaway> kSeaways[] = {
    {600, u"No.", nullptr, R::Key, &Seaway::key},
    {500, u"ｺｰﾄﾞ", nullptr, R::Code, &Seaway::code, E::Text, S::Field, nullptr, nullptr,
     QChar(u'W')},
    {600, u"起点ｺｰﾄﾞ", nullptr, R::SeawayPoint, &Seaway::fromCode, E::PickList},
    {2000, u"区間起点", nullptr, R::SeawayPoint, &Seaway::fromCode, E::PickList, S::PointName},
    {600, u"終点ｺｰﾄﾞ", nullptr, R::SeawayPoint, &Seaway::toCode, E::PickList},
    {2000, u"区間終点", nullptr, R::SeawayPoint, &Seaway::toCode, E::PickList, S::PointName},
    {1900, u"航路図種類", nullptr, R::LineStyle, &Seaway::lineStyle, E::PickList, S::StyleName},
};

// The letter S has to agree with scheduleShipName, which finds the ship of timetable 3 by the code
// S3. Tonnage, size and year are text fields too, so their columns can show them without
// formatting.
const GridColumnSpec<Ship> kShips[] = {
    {500, u"No.", nullptr, R::Key, &Ship::key},
    {500, u"ｺｰﾄﾞ", nullptr, R::Code, &Ship::code, E::Text, S::Field, nullptr, nullptr, QChar(u'S')},
    {2200, u"船名", nullptr, R::RecordText, &Ship::name},
    {2000, u"英船名", nullptr, R::RecordText, &Ship::englishName},
    {800, u"総屯数", nullptr, R::Numeric, &Ship::grossTonnage},
    {600, u"全長", nullptr, R::Numeric, &Ship::length},
    {600, u"全幅", nullptr, R::Numeric, &Ship::breadth},
    {2000, u"建造所", nullptr, R::RecordText, &Ship::builder},
    {600, u"竣工年", nullptr, R::Numeric, &Ship::yearCompleted},
    {1600, u"ｲﾒｰｼﾞﾌｧｲﾙ", nullptr, R::Picture, &Ship::imageFile, E::Picture},
    {8000, u"備考", nullptr, R::SideText, &Ship::remarks, E::MultiLine},
};

// The guide text needs both its rule and its pop-up: SideText admits line breaks and MultiLine
// gives a place to type them. The two names are RecordText, which admits neither a comma nor a
// line break.
const GridColumnSpec<SightseeingPoint> kSightseeing[] = {
    {600, u"No.", nullptr, R::Key, &SightseeingPoint::key},
    {500, u"ｺｰﾄﾞ", nullptr, R::Code, &SightseeingPoint::code, E::Text, S::Field, nullptr, nullptr,
     QChar(u'G')},
    {2000, u"景勝地名(日本語)", nullptr, R::RecordText, &SightseeingPoint::name},
    {2000, u"景勝地名(英語)", nullptr, R::RecordText, &SightseeingPoint::englishName},
    {700, u"X座標", nullptr, R::Whole, &SightseeingPoint::x},
    {700, u"Y座標", nullptr, R::Whole, &SightseeingPoint::y},
    {900, u"経度", nullptr, R::Longitude, &SightseeingPoint::longitude},
    {900, u"緯度", nullptr, R::Latitude, &SightseeingPoint::latitude},
    {8000, u"案内情報", nullptr, R::SideText, &SightseeingPoint::guideText, E::MultiLine},
};

// The table has a single record, so recordCount answers 1 for it. The two names open in the
// multi-line pop-up, yet their rule is still RecordText: the pop-up does not decide what a commit
// accepts.
const GridColumnSpec<CompanyInfo> kCompany[] = {
    {600, u"No.", nullptr, R::Key, &CompanyInfo::key},
    {2700, u"会社名(日本語)", nullptr, R::RecordText, &CompanyInfo::name, E::MultiLine},
    {2300, u"会社名(英語)", nullptr, R::RecordText, &CompanyInfo::englishName, E::MultiLine},
    {4800, u"会社情報", nullptr, R::SideText, &CompanyInfo::information, E::MultiLine},
};

// Dates and times are separate cells with rules of their own, unlike the route's day and time
// columns, which name both halves of a pair. The route list heading must keep its final full-width
// colon, because gridLayout recognises the column by it.
const GridColumnSpec<ScheduleEntry> kTimetable[] = {
    {800, u"ｺｰﾄﾞ", u"No.", R::Key, &ScheduleEntry::key},
    // A whole date ("1997/10/01") fits at the grid's text size.
    {1250, u"ｽｹｼﾞｭｰﾙ", u"開始月日", R::Date, &ScheduleEntry::startDate},
    {1000, u"ｽｹｼﾞｭｰﾙ", u"開始時刻", R::Time, &ScheduleEntry::startTime},
    {1250, u"ｽｹｼﾞｭｰﾙ", u"終了月日", R::Date, &ScheduleEntry::endDate},
    {1000, u"ｽｹｼﾞｭｰﾙ", u"終了時刻", R::Time, &ScheduleEntry::endTime},
    {1300, u"ｽｹｼﾞｭｰﾙ", u"ｵﾌﾟｼｮﾝ設定", R::Mode, &ScheduleEntry::mode, E::PickList},
    // Its second line names the ship the timetable belongs to.
    {1800, u"ｽｹｼﾞｭｰﾙ：", nullptr, R::RecordText, &ScheduleEntry::routeList, E::MultiLine},
    {2000, u"備考", nullptr, R::RecordText, &ScheduleEntry::remarks, E::MultiLine},
};

// In the order the editor's form shows them; the route information box has no label.
const HeaderColumnSpec kHeader[] = {
    {u"運行航路", nullptr, HeaderRule::Line, &RouteData::LINED, "LINED="},
    {u"運行会社", nullptr, HeaderRule::Line, &RouteData::LTDD, "LTDD="},
    {u"ﾏｯﾌﾟﾌｧｲﾙﾊﾟｽ", nullptr, HeaderRule::Line, &RouteData::MAPPATH, "MAPPATH="},
    {u"就航船数", nullptr, HeaderRule::Count, nullptr, "MAX_SHIP="},
    {u"案内板", nullptr, HeaderRule::Corner, &RouteData::INFOBOADLOCATE, "INFOBOADLOCATE="},
    {u"航路案内", nullptr, HeaderRule::Lines, &RouteData::routeInfoText, "routeInfoText"},
};

}  // namespace

// The script's column is the position plus one: the line name is column 1 and the operator column
// 2, as nameRoute relies on. The ship count has a null field, so test the pointer before using it
// on the data.
std::span<const HeaderColumnSpec> headerColumns() {
    return kHeader;
}
// The span takes its length from the array, so callers check a column against size(): the route
// has eleven columns, 0 to 10.
std::span<const GridColumnSpec<RoutePoint>> routeColumns() {
    return kRoute;
}
std::span<const GridColumnSpec<ChartPoint>> portColumns() {
    return kPorts;
}
std::span<const GridColumnSpec<ChartPoint>> locationColumns() {
    return kLocations;
}
std::span<const GridColumnSpec<Seaway>> seawayColumns() {
    return kSeaways;
}
std::span<const GridColumnSpec<Ship>> shipColumns() {
    return kShips;
}
std::span<const GridColumnSpec<SightseeingPoint>> sightseeingColumns() {
    return kSightseeing;
}
std::span<const GridColumnSpec<CompanyInfo>> companyColumns() {
    return kCompany;
}
// The headings are the same for every ship here; the ship's name is added to gridLayout's own
// copy.
std::span<const GridColumnSpec<ScheduleEntry>> timetableColumns() {
    return kTimetable;
}

}  // namespace navello
