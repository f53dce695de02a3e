// The grid layouts of the route editor's tables and the texts of their cells.
#include "editor/core/gridlayouts.h"

#include "base/numeric.h"
#include "state/messagetable.h"

#include <QHash>

#include <type_traits>

namespace navello {
namespace {

GridColumn col(int width, const char16_t* header) {
    return {width, QString::fromUtf16(header)};
}

GridColumn twoLines(int width, const char16_t* first, const char16_t* second) {
    return {width, QString::fromUtf16(first) + QLatin1Char('\n') + QString::fromUtf16(second)};
}

QString scheduleShipName(const RouteData& d, int ship) {
    const QString code = QStringLiteral("S%1").arg(ship);
    for (int i = 1; i <= d.MAX_SHIP && i < d.ship.size(); ++i) {
        if (d.ship[i].code == code) {
            return d.ship[i].name;
        }
    }
    return QStringLiteral("UNKNOWN");
}

}  // namespace

QString LookUpPointName(const RouteData& d, const QString& code) {
    for (int i = qMin(d.MAX_LOCATE, int(d.location.size()) - 1); i >= 1; --i) {
        if (d.location[i].code == code) {
            return d.location[i].name;
        }
    }
    for (int i = qMin(d.MAX_PORT, int(d.port.size()) - 1); i >= 1; --i) {
        if (d.port[i].code == code) {
            return d.port[i].name;
        }
    }
    return QStringLiteral("UNKNOWN");
}

void refreshPointNames(EditorState& s, const RouteData& d) {
    // One pass over the two tables instead of one search per route row:
    // ports first, so that a location with the same code replaces the port,
    // and later records replace earlier ones, as LookUpPointName finds them.
    QHash<QString, QString> names;
    names.reserve(d.MAX_PORT + d.MAX_LOCATE);
    for (int i = 1; i <= qMin(d.MAX_PORT, int(d.port.size()) - 1); ++i) {
        names.insert(d.port[i].code, d.port[i].name);
    }
    for (int i = 1; i <= qMin(d.MAX_LOCATE, int(d.location.size()) - 1); ++i) {
        names.insert(d.location[i].code, d.location[i].name);
    }
    const QString unknown = QStringLiteral("UNKNOWN");
    s.pointNames = QStringList(d.MAX_ROUTE + 1);
    for (int i = 1; i <= d.MAX_ROUTE; ++i) {
        s.pointNames[i] = names.value(d.routePoint[i].pointCode, unknown);
    }
}

int recordCount(const EditorState& s, const RouteData& d) {
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            return d.MAX_ROUTE;
        case TableKind::Ports:
            return d.MAX_PORT;
        case TableKind::Locations:
            return d.MAX_LOCATE;
        case TableKind::Seaways:
            return d.MAX_SEAWAY;
        case TableKind::Ships:
            return d.MAX_SHIP;
        case TableKind::Sightseeing:
            return d.MAX_SIGHTSEEING;
        case TableKind::Company:
            return 1;
        case TableKind::Timetable:
            return s.scheduleShip >= 1 && s.scheduleShip < d.MAX_SCHD.size()
                       ? d.MAX_SCHD[s.scheduleShip]
                       : 0;
    }
    return 0;
}

GridLayout gridLayout(const EditorState& s, const RouteData& d) {
    GridLayout g;
    g.rows = recordCount(s, d) + 1;
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            g.columns = {col(600, u"No."),
                         col(500, u"種別"),
                         col(2000, u"港,地点名"),
                         twoLines(800, u"取扱", u"コード"),
                         twoLines(550, u" 入 ", u"日付"),
                         twoLines(700, u" 入 ", u"時刻"),
                         twoLines(550, u"乗船", u"日付"),
                         twoLines(700, u"乗船", u"時刻"),
                         twoLines(550, u" 出 ", u"日付"),
                         twoLines(700, u" 出 ", u"時刻"),
                         col(2500, u"備考")};
            break;
        case TableKind::Ports:
        case TableKind::Locations:
            g.columns = {
                col(600, u"No."),
                col(500, u"ｺｰﾄﾞ"),
                col(1500, tableKind(s.currentTable) == TableKind::Ports ? u"港名" : u"地点名"),
                col(700, u"X座標"),
                col(700, u"Y座標"),
                col(900, u"経度"),
                col(900, u"緯度"),
                col(2300, u"英名表記"),
                col(2300, u"備考")};
            break;
        case TableKind::Seaways:
            g.columns = {col(600, u"No."),        col(500, u"ｺｰﾄﾞ"),     col(600, u"起点ｺｰﾄﾞ"),
                         col(2000, u"区間起点"),  col(600, u"終点ｺｰﾄﾞ"), col(2000, u"区間終点"),
                         col(1900, u"航路図種類")};
            break;
        case TableKind::Ships:
            g.columns = {col(500, u"No."),        col(500, u"ｺｰﾄﾞ"),    col(2200, u"船名"),
                         col(2000, u"英船名"),    col(800, u"総屯数"),  col(600, u"全長"),
                         col(600, u"全幅"),       col(2000, u"建造所"), col(600, u"竣工年"),
                         col(1600, u"ｲﾒｰｼﾞﾌｧｲﾙ"), col(8000, u"備考")};
            break;
        case TableKind::Sightseeing:
            g.columns = {col(600, u"No."),
                         col(500, u"ｺｰﾄﾞ"),
                         col(2000, u"景勝地名(日本語)"),
                         col(2000, u"景勝地名(英語)"),
                         col(700, u"X座標"),
                         col(700, u"Y座標"),
                         col(900, u"経度"),
                         col(900, u"緯度"),
                         col(8000, u"案内情報")};
            break;
        case TableKind::Company:
            g.columns = {col(600, u"No."), col(2700, u"会社名(日本語)"), col(2300, u"会社名(英語)"),
                         col(4800, u"会社情報")};
            g.firstRowHeight = 5000;
            g.textAtTop = true;
            break;
        case TableKind::Timetable: {
            const QString ship =
                QStringLiteral("[") + scheduleShipName(d, s.scheduleShip) + QStringLiteral("]");
            g.columns = {twoLines(800, u"ｺｰﾄﾞ", u"No."),
                         // A whole date ("1997/10/01") fits at the grid's text size.
                         twoLines(1250, u"ｽｹｼﾞｭｰﾙ", u"開始月日"),
                         twoLines(1000, u"ｽｹｼﾞｭｰﾙ", u"開始時刻"),
                         twoLines(1250, u"ｽｹｼﾞｭｰﾙ", u"終了月日"),
                         twoLines(1000, u"ｽｹｼﾞｭｰﾙ", u"終了時刻"),
                         twoLines(1300, u"ｽｹｼﾞｭｰﾙ", u"ｵﾌﾟｼｮﾝ設定"),
                         {1800, QStringLiteral("ｽｹｼﾞｭｰﾙ：\n") + ship},
                         col(2000, u"備考")};
            g.headerHeight = 900;
            break;
        }
    }
    return g;
}

namespace {

// One table of columns for reading and for editing.
template <class Data>
auto* fieldIn(const EditorState& s, Data& d, int row, int column) {
    using Text = std::conditional_t<std::is_const_v<Data>, const QString, QString>;
    using Point = std::conditional_t<std::is_const_v<Data>, const ChartPoint, ChartPoint>;
    Text* none = nullptr;
    if (row < 1 || row > recordCount(s, d)) {
        return none;
    }
    switch (tableKind(s.currentTable)) {
        case TableKind::Route: {
            auto& r = d.routePoint[row];
            Text* fields[] = {&r.key,          &r.pointCode,     nullptr,        &r.routeCode,
                              &r.arrivalDay,   &r.arrivalTime,   &r.boardingDay, &r.boardingTime,
                              &r.departureDay, &r.departureTime, &r.remarks};
            return column >= 0 && column < 11 ? fields[column] : none;
        }
        case TableKind::Ports:
        case TableKind::Locations: {
            Point& p = tableKind(s.currentTable) == TableKind::Ports
                           ? static_cast<Point&>(d.port[row])
                           : static_cast<Point&>(d.location[row]);
            Text* fields[] = {&p.key,       &p.code,     &p.name,        &p.x,      &p.y,
                              &p.longitude, &p.latitude, &p.englishName, &p.remarks};
            return column >= 0 && column < 9 ? fields[column] : none;
        }
        case TableKind::Seaways: {
            auto& w = d.seaway[row];
            Text* fields[] = {&w.key, &w.code, &w.fromCode, nullptr, &w.toCode, nullptr, nullptr};
            return column >= 0 && column < 7 ? fields[column] : none;
        }
        case TableKind::Ships: {
            auto& p = d.ship[row];
            Text* fields[] = {&p.key,           &p.code,      &p.name,    &p.englishName,
                              &p.grossTonnage,  &p.length,    &p.breadth, &p.builder,
                              &p.yearCompleted, &p.imageFile, &p.remarks};
            return column >= 0 && column < 11 ? fields[column] : none;
        }
        case TableKind::Sightseeing: {
            auto& g = d.sightseeingPoint[row];
            Text* fields[] = {&g.key, &g.code,      &g.name,     &g.englishName, &g.x,
                              &g.y,   &g.longitude, &g.latitude, &g.guideText};
            return column >= 0 && column < 9 ? fields[column] : none;
        }
        case TableKind::Company: {
            auto& c = d.companyInfo;
            Text* fields[] = {&c.key, &c.name, &c.englishName, &c.information};
            return column >= 0 && column < 4 ? fields[column] : none;
        }
        case TableKind::Timetable: {
            auto& e = d.schedule[s.scheduleShip][row];
            Text* fields[] = {&e.key,     &e.startDate, &e.startTime, &e.endDate,
                              &e.endTime, &e.mode,      &e.routeList, &e.remarks};
            return column >= 0 && column < 8 ? fields[column] : none;
        }
    }
    return none;
}

}  // namespace

QString* cellField(const EditorState& s, RouteData& d, int row, int column) {
    return fieldIn(s, d, row, column);
}

QString cellText(const EditorState& s, const RouteData& d, int row, int column) {
    if (row < 1 || row > recordCount(s, d)) {
        return {};
    }
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            if (column == 2) {
                return row < s.pointNames.size() ? s.pointNames[row]
                                                 : LookUpPointName(d, d.routePoint[row].pointCode);
            }
            break;
        case TableKind::Seaways: {
            const Seaway& w = d.seaway[row];
            if (column == 3) {
                return LookUpPointName(d, w.fromCode);
            }
            if (column == 5) {
                return LookUpPointName(d, w.toCode);
            }
            if (column == 6) {
                return lineStyleName(w.lineStyle);
            }
            break;
        }
        default:
            break;
    }
    // Reading through the one column table keeps the grid and the edits in step.
    const QString* field = fieldIn(s, d, row, column);
    return field ? *field : QString();
}

QStringList tableEntries(const MessageTable& m, const RouteData& d) {
    QStringList entries;
    for (int n = 85; n <= 91; ++n) {
        entries.append(m[n]);
    }
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        entries.append(m[msg::kTimetableEntryPrefix] + QStringLiteral("S%1").arg(i));
    }
    return entries;
}

QStringList boardCorners(const MessageTable& m) {
    return {m[msg::kCornerLeftUp], m[msg::kCornerLeftDown], m[msg::kCornerRightUp],
            m[msg::kCornerRightDown]};
}

const QStringList& lineStyleNames() {
    static const QStringList names = {QStringLiteral("透明"),     QStringLiteral("実線"),
                                      QStringLiteral("鎖線"),     QStringLiteral("点線"),
                                      QStringLiteral("一点鎖線"), QStringLiteral("二点鎖線")};
    return names;
}

std::optional<int> lineStyleIndex(const QString& lineStyle) {
    const auto value = numericValue(lineStyle);
    if (!value || *value != double(qint64(*value)) || *value < 0 || *value > 5) {
        return std::nullopt;
    }
    return int(*value);
}

QString lineStyleName(const QString& lineStyle) {
    const auto index = lineStyleIndex(lineStyle);
    return index ? lineStyleNames()[*index] : QStringLiteral("設定してください");
}

int changedTable(const RouteData& before, const RouteData& after, int shown) {
    const auto differs = [&](int table) {
        switch (table) {
            case 0:
                return before.MAX_ROUTE != after.MAX_ROUTE || before.routePoint != after.routePoint;
            case 1:
                return before.MAX_PORT != after.MAX_PORT || before.port != after.port;
            case 2:
                return before.MAX_LOCATE != after.MAX_LOCATE || before.location != after.location;
            case 3:
                return before.MAX_SEAWAY != after.MAX_SEAWAY || before.seaway != after.seaway;
            case 4:
                return before.MAX_SHIP != after.MAX_SHIP || before.ship != after.ship;
            case 5:
                return before.MAX_SIGHTSEEING != after.MAX_SIGHTSEEING ||
                       before.sightseeingPoint != after.sightseeingPoint;
            case 6:
                return before.companyInfo != after.companyInfo;
            default: {
                const int ship = table - (kFirstTimetable - 1);
                return ship >= 1 && ship < before.schedule.size() && ship < after.schedule.size() &&
                       before.schedule[ship] != after.schedule[ship];
            }
        }
    };
    if (shown >= 0 && differs(shown)) {
        return shown;
    }
    const int tables = kFirstTimetable + qMin(before.MAX_SHIP, after.MAX_SHIP);
    for (int table = 0; table < tables; ++table) {
        if (differs(table)) {
            return table;
        }
    }
    return -1;
}

TableChoice chooseTable(EditorState& s, const RouteData& d, int index) {
    if (index < 0) {
        return {};
    }
    // A ship change locks every timetable, even of a ship that is gone now.
    if (index >= kFirstTimetable && s.schedulesOpenable != QLatin1String("YES")) {
        return {false, QStringLiteral(
                           "就航船の数が変更されているため、スケジュールを開けません。\r"
                           "スケジュールを変更するときは、[CTRL]と[S]キーで現在の設定保存して"
                           "から、もう一度「航路ファイル」を編集モードで開きなおしてください。")};
    }
    if (index >= kFirstTimetable + d.MAX_SHIP) {
        return {};
    }
    s.currentTable = index;
    if (index >= kFirstTimetable) {
        s.scheduleShip = index - 6;
    }
    if (index == 0) {
        refreshPointNames(s, d);
    }
    return {true, {}};
}

}  // namespace navello
