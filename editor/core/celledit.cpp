// The route editor's cell edits: which pop-up opens with what, and what a commit stores.
#include "editor/core/celledit.h"

#include "base/instant.h"
#include "base/numeric.h"
#include "editor/core/gridlayouts.h"
#include "settings/core/preferences.h"
#include "state/messagetable.h"

#include <QDate>
#include <QFileInfo>

#include <limits>

namespace navello {
namespace {

const QString kSeparator = QStringLiteral("  ");
const QString kDayMark = QStringLiteral("日目の");

QString routeCodeListText(const QString& code) {
    if (code == QLatin1String("IAO")) {
        return code + QStringLiteral("  入港/乗船/出港");
    }
    if (code == QLatin1String("IO")) {
        return code + QStringLiteral("  入港/出港");
    }
    if (code == QLatin1String("AP")) {
        return code + QStringLiteral("  通過");
    }
    return {};
}

QString dayTimeText(const QString& day, const QString& time) {
    return day + kDayMark + time;
}

// The code of a pick-list text: before the two-space separator, or the whole
// text without blanks around it when it was typed without one.
QString pickedCode(const QString& text) {
    const qsizetype at = text.indexOf(kSeparator);
    return at >= 0 ? text.left(at) : text.trimmed();
}

// A time as typed into a day-time text or a timetable's time cell: hours
// 0-23, minutes and optional seconds 0-59, one or two digits each ("8:5" is 08:05).
std::optional<int> clockTime(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3) {
        return std::nullopt;
    }
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > 2) {
            return std::nullopt;
        }
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return std::nullopt;
            }
        }
        values[i] = p.toInt();
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59) {
        return std::nullopt;
    }
    return values[0] * 3600 + values[1] * 60 + values[2];
}

struct DayTime {
    QString day;
    QString time;
};

std::optional<DayTime> parseDayTime(const QString& text) {
    const qsizetype at = text.indexOf(kDayMark);
    if (at < 0) {
        return std::nullopt;
    }
    const auto day = toWholeNumber(text.left(at));
    const auto time = clockTime(text.mid(at + kDayMark.size()));
    if (!day || !time || *day < std::numeric_limits<int>::min() ||
        *day > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return DayTime{QString::number(*day), formatInstant(*time, QStringLiteral("hh:nn"))};
}

// A whole number the file's readers hold in 32 bits.
std::optional<qint64> wholeNumber(const QString& text) {
    const auto n = toWholeNumber(text);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return n;
}

CommitResult stored(QVector<int> columns) {
    CommitResult r;
    r.kind = CommitKind::Stored;
    r.closesEditor = true;
    r.columns = std::move(columns);
    return r;
}

CommitResult nothing(bool closesEditor = false) {
    CommitResult r;
    r.closesEditor = closesEditor;
    return r;
}

CommitResult refused(const MessageTable& m, int message, bool retry, bool closesEditor) {
    CommitResult r;
    r.kind = CommitKind::Refused;
    r.message = message;
    r.text = m[message];
    r.retry = retry;
    r.closesEditor = closesEditor;
    return r;
}

CommitResult question(const MessageTable& m, int message) {
    CommitResult r;
    r.kind = CommitKind::Question;
    r.message = message;
    r.text = m[message];
    r.title = QStringLiteral("データ更新の確認");
    return r;
}

// A record field between commas of the main file can hold neither a comma
// nor a line break: either would shift every later field of the file.
std::optional<CommitResult> breaksRecord(const QString& text) {
    QString why;
    if (text.contains(QLatin1Char(','))) {
        why = QStringLiteral(
            "この欄には「,」（カンマ）を入力できません。"
            "カンマは航路ﾌｧｲﾙの項目の区切りです。");
    } else if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        why = QStringLiteral("この欄には改行を入力できません。改行は航路ﾌｧｲﾙの行の区切りです。");
    } else {
        return std::nullopt;
    }
    CommitResult r;
    r.kind = CommitKind::Refused;
    r.text = why;
    return r;
}

CommitResult storeRecordText(QString& field, const QString& text, int column) {
    if (auto r = breaksRecord(text)) {
        return *r;
    }
    field = text;
    return stored({column});
}

CommitResult storeCode(QString& code, QChar letter, const QString& text, int column,
                       const MessageTable& m) {
    const auto n = wholeNumber(text);
    if (!n) {
        return refused(m, msg::kWholeNumberWanted, true, false);
    }
    code = letter + QString::number(*n);
    return stored({column});
}

CommitResult storeWhole(QString& field, const QString& text, int column, const MessageTable& m) {
    const auto n = wholeNumber(text);
    if (!n) {
        return refused(m, msg::kWholeNumberWanted, true, false);
    }
    field = QString::number(*n);
    return stored({column});
}

// Longitude (limit 180, message 60) or latitude (limit 90, message 61).
CommitResult storeDegrees(QString& field, const QString& text, double limit, int message,
                          int column, const MessageTable& m) {
    const auto v = numericValue(text);
    if (!v) {
        return nothing();
    }
    if (!(*v > -limit && *v < limit)) {
        return refused(m, message, true, false);
    }
    field = formatNumber(*v, QStringLiteral("00.00"));
    return stored({column});
}

// Boarding and departure take the arrival where they are empty.
void fillFromArrival(RoutePoint& r, bool boarding) {
    if (boarding) {
        if (r.boardingDay.isEmpty()) {
            r.boardingDay = r.arrivalDay;
        }
        if (r.boardingTime.isEmpty()) {
            r.boardingTime = r.arrivalTime;
        }
    }
    if (r.departureDay.isEmpty()) {
        r.departureDay = r.arrivalDay;
    }
    if (r.departureTime.isEmpty()) {
        r.departureTime = r.arrivalTime;
    }
}

CommitResult commitPointCode(EditorState& s, RouteData& d, const MessageTable& m,
                             const QString& text, std::optional<bool> answer) {
    RoutePoint& r = d.routePoint[s.currentRow];
    const QString code = pickedCode(text);
    const QChar k = code.isEmpty() ? QChar() : code.front();
    if (k != QLatin1Char('L') && k != QLatin1Char('P')) {
        return nothing();
    }
    if (auto refusal = breaksRecord(code)) {
        return *refusal;
    }
    QVector<int> columns{1, 2};
    const bool reset = (k == QLatin1Char('L') && r.routeCode == QLatin1String("IAO")) ||
                       (k == QLatin1Char('P') && r.routeCode == QLatin1String("AP"));
    if (reset) {
        if (!answer) {
            return question(m, 52);
        }
        if (!*answer) {
            return nothing();
        }
        if (k == QLatin1Char('L')) {
            r.routeCode = QStringLiteral("AP");
            r.boardingDay.clear();
            r.boardingTime.clear();
            r.departureDay.clear();
            r.departureTime.clear();
        } else {
            r.routeCode = QStringLiteral("IAO");
            r.boardingDay = r.departureDay = r.arrivalDay;
            r.boardingTime = r.departureTime = r.arrivalTime;
        }
        columns += {3, 6, 7, 8, 9};
    }
    r.pointCode = code;
    if (s.pointNames.size() <= s.currentRow) {
        refreshPointNames(s, d);
    }
    s.pointNames[s.currentRow] = LookUpPointName(d, code);
    return stored(columns);
}

CommitResult commitRouteCode(EditorState& s, RouteData& d, const MessageTable& m,
                             const QString& text, std::optional<bool> answer) {
    RoutePoint& r = d.routePoint[s.currentRow];
    const QString c = pickedCode(text);
    const QChar k = r.pointCode.isEmpty() ? QChar() : r.pointCode.front();
    const auto toIo = [&r] {
        r.boardingDay.clear();
        r.boardingTime.clear();
        r.routeCode = QStringLiteral("IO");
        fillFromArrival(r, false);
        return stored({3, 6, 7, 8, 9});
    };
    if (k == QLatin1Char('P')) {
        if (c == QLatin1String("IAO")) {
            r.routeCode = c;
            fillFromArrival(r, true);
            return stored({3, 6, 7, 8, 9});
        }
        if (c == QLatin1String("IO")) {
            if (r.routeCode == QLatin1String("IAO")) {
                if (!answer) {
                    return question(m, 59);
                }
                if (!*answer) {
                    return nothing(true);
                }
            }
            return toIo();
        }
        return refused(m, msg::kPortCannotPass, false, true);
    }
    if (k == QLatin1Char('L')) {
        if (c == QLatin1String("AP")) {
            r.routeCode = c;
            return stored({3});
        }
        if (c == QLatin1String("IO")) {
            return toIo();
        }
        return refused(m, msg::kLocationCannotCall, false, true);
    }
    return nothing(true);
}

// Route columns 4 to 9: the day-time text of arrival, boarding or departure.
CommitResult commitDayTime(EditorState& s, RouteData& d, const MessageTable& m,
                           const QString& text) {
    RoutePoint& r = d.routePoint[s.currentRow];
    if (text == m[msg::kCannotBeSetHere]) {
        return nothing();
    }
    const int column = s.currentColumn;
    const QString& code = r.routeCode;
    if (column >= 6 && column <= 7 && code != QLatin1String("IAO")) {
        return code == QLatin1String("AP") || code == QLatin1String("IO")
                   ? refused(m, msg::kNotForThisRouteCode, false, true)
                   : nothing();
    }
    if (column >= 8 && code != QLatin1String("IAO") && code != QLatin1String("IO")) {
        return code == QLatin1String("AP") ? refused(m, msg::kNotForThisRouteCode, false, true)
                                           : nothing();
    }
    const auto parsed = parseDayTime(text);
    if (!parsed) {
        return refused(m, msg::kDayTimeWrong, true, false);
    }
    QString* day = column <= 5 ? &r.arrivalDay : column <= 7 ? &r.boardingDay : &r.departureDay;
    QString* time = column <= 5 ? &r.arrivalTime : column <= 7 ? &r.boardingTime : &r.departureTime;
    *day = parsed->day;
    *time = parsed->time;
    const int first = column % 2 == 0 ? column : column - 1;
    return stored({first, first + 1});
}

CommitResult commitRoute(EditorState& s, RouteData& d, const MessageTable& m, const QString& text,
                         std::optional<bool> answer) {
    switch (s.currentColumn) {
        case 1:
        case 2:
            return commitPointCode(s, d, m, text, answer);
        case 3:
            return commitRouteCode(s, d, m, text, answer);
        case 10:
            return storeRecordText(d.routePoint[s.currentRow].remarks, text, 10);
        default:
            return s.currentColumn >= 4 && s.currentColumn <= 9 ? commitDayTime(s, d, m, text)
                                                                : nothing(true);
    }
}

CommitResult commitChartPoint(ChartPoint& p, QChar letter, int column, const QString& text,
                              const MessageTable& m) {
    switch (column) {
        case 1:
            return storeCode(p.code, letter, text, column, m);
        case 2:
            return storeRecordText(p.name, text, column);
        case 3:
            return storeWhole(p.x, text, column, m);
        case 4:
            return storeWhole(p.y, text, column, m);
        case 5:
            return storeDegrees(p.longitude, text, 180, 60, column, m);
        case 6:
            return storeDegrees(p.latitude, text, 90, 61, column, m);
        case 7:
            return storeRecordText(p.englishName, text, column);
        case 8:
            p.remarks = text;
            return stored({column});
        default:
            return nothing(true);
    }
}

CommitResult commitSeaway(Seaway& w, int column, const QString& text, const MessageTable& m) {
    switch (column) {
        case 1:
            return storeCode(w.code, QLatin1Char('W'), text, column, m);
        case 2:
        case 3:
        case 4:
        case 5: {
            const QString code = pickedCode(text);
            if (auto refusal = breaksRecord(code)) {
                return *refusal;
            }
            (column <= 3 ? w.fromCode : w.toCode) = code;
            return column <= 3 ? stored({2, 3}) : stored({4, 5});
        }
        case 6: {
            const qsizetype style = lineStyleNames().indexOf(text);
            if (style < 0) {
                return nothing();
            }
            w.lineStyle = QString::number(style);
            return stored({6});
        }
        default:
            return nothing(true);
    }
}

CommitResult commitShip(Ship& p, int column, const QString& text, const MessageTable& m) {
    switch (column) {
        case 1:
            return storeCode(p.code, QLatin1Char('S'), text, column, m);
        case 2:
            return storeRecordText(p.name, text, column);
        case 3:
            return storeRecordText(p.englishName, text, column);
        case 7:
            return storeRecordText(p.builder, text, column);
        case 4:
        case 5:
        case 6:
        case 8: {
            if (!isNumeric(text)) {
                return refused(m, msg::kWholeNumberWanted, true, false);
            }
            QString* fields[] = {&p.grossTonnage, &p.length, &p.breadth, nullptr, &p.yearCompleted};
            *fields[column - 4] = text;
            return stored({column});
        }
        case 9:
            return storeRecordText(p.imageFile, QFileInfo(text).fileName(), column);
        case 10:
            p.remarks = text;
            return stored({column});
        default:
            return nothing(true);
    }
}

CommitResult commitSightseeing(SightseeingPoint& g, int column, const QString& text,
                               const MessageTable& m) {
    switch (column) {
        case 1:
            return storeCode(g.code, QLatin1Char('G'), text, column, m);
        case 2:
            return storeRecordText(g.name, text, column);
        case 3:
            return storeRecordText(g.englishName, text, column);
        case 4:
            return storeWhole(g.x, text, column, m);
        case 5:
            return storeWhole(g.y, text, column, m);
        case 6:
            return storeDegrees(g.longitude, text, 180, 60, column, m);
        case 7:
            return storeDegrees(g.latitude, text, 90, 61, column, m);
        case 8:
            g.guideText = text;
            return stored({column});
        default:
            return nothing(true);
    }
}

CommitResult commitCompany(CompanyInfo& c, int column, const QString& text) {
    switch (column) {
        case 1:
            return storeRecordText(c.name, text, column);
        case 2:
            return storeRecordText(c.englishName, text, column);
        case 3:
            c.information = text;
            return stored({column});
        default:
            return nothing(true);
    }
}

CommitResult commitTimetable(ScheduleEntry& e, int column, const QString& text,
                             const MessageTable& m) {
    switch (column) {
        case 1:
        case 3: {
            const auto date = parseDateText(text.trimmed(), QDate::currentDate().year());
            if (!date) {
                return refused(m, msg::kDateForm, false, false);
            }
            (column == 1 ? e.startDate : e.endDate) = dateText(*date);
            return stored({column});
        }
        case 2:
        case 4: {
            // Typed as in a day-time text: one parser for every time the editor takes.
            const auto time = clockTime(text.trimmed());
            if (!time) {
                return refused(m, msg::kTimeForm, false, false);
            }
            (column == 2 ? e.startTime : e.endTime) = timeText(*time);
            return stored({column});
        }
        case 5:
            if (!m.modeKeywords().contains(text)) {
                return nothing();
            }
            e.mode = text;
            return stored({column});
        case 6:
            return storeRecordText(e.routeList, text, column);
        case 7:
            return storeRecordText(e.remarks, text, column);
        default:
            return nothing(true);
    }
}

}  // namespace

QStringList pointPickList(const RouteData& d) {
    QStringList list;
    for (int i = 1; i <= d.MAX_PORT; ++i) {
        list.append(d.port[i].code + kSeparator + d.port[i].name);
    }
    for (int i = 1; i <= d.MAX_LOCATE; ++i) {
        list.append(d.location[i].code + kSeparator + d.location[i].name);
    }
    return list;
}

CellEditStart BeginCellEdit(EditorState& s, const RouteData& d, const MessageTable& m) {
    CellEditStart start;
    if (s.currentRow == 0) {
        s.currentRow = 1;
        start.kind = CellEditStart::Kind::HeaderRow;
        start.message = msg::kRowNotEditable;
        return start;
    }
    const int row = s.currentRow;
    const int column = s.currentColumn;
    if (row > recordCount(s, d) || column < 1) {
        return start;
    }
    auto open = [&start](PopupEditor editor, QString text, QStringList list = {}) {
        start.kind = CellEditStart::Kind::Open;
        start.editor = editor;
        start.text = std::move(text);
        start.list = std::move(list);
        return start;
    };
    // The code less its letter, as the user types it.
    auto codeNumber = [](const QString& code) { return code.mid(1); };
    switch (tableKind(s.currentTable)) {
        case TableKind::Route: {
            const RoutePoint& r = d.routePoint[row];
            const QString& code = r.routeCode;
            switch (column) {
                case 1:
                case 2:
                    return open(PopupEditor::Combo2,
                                r.pointCode + kSeparator + cellText(s, d, row, 2),
                                pointPickList(d));
                case 3:
                    return open(PopupEditor::Combo2, routeCodeListText(code),
                                {QStringLiteral("IAO  入港/乗船/出港"),
                                 QStringLiteral("IO  入港/出港"), QStringLiteral("AP  通過")});
                case 4:
                case 5:
                    return open(PopupEditor::Text3, dayTimeText(r.arrivalDay, r.arrivalTime));
                case 6:
                case 7:
                    return open(PopupEditor::Text3, code == QLatin1String("IAO")
                                                        ? dayTimeText(r.boardingDay, r.boardingTime)
                                                        : m[msg::kCannotBeSetHere]);
                case 8:
                case 9:
                    return open(PopupEditor::Text3,
                                code == QLatin1String("IAO") || code == QLatin1String("IO")
                                    ? dayTimeText(r.departureDay, r.departureTime)
                                    : m[msg::kCannotBeSetHere]);
                case 10:
                    return open(PopupEditor::Text3, r.remarks);
            }
            break;
        }
        case TableKind::Ports:
        case TableKind::Locations: {
            const ChartPoint& p = tableKind(s.currentTable) == TableKind::Ports
                                      ? static_cast<const ChartPoint&>(d.port[row])
                                      : static_cast<const ChartPoint&>(d.location[row]);
            if (column == 1) {
                return open(PopupEditor::Text3, codeNumber(p.code));
            }
            if (column <= 7) {
                return open(PopupEditor::Text3, cellText(s, d, row, column));
            }
            if (column == 8) {
                return open(PopupEditor::Text4, p.remarks);
            }
            break;
        }
        case TableKind::Seaways: {
            const Seaway& w = d.seaway[row];
            switch (column) {
                case 1:
                    return open(PopupEditor::Text3, codeNumber(w.code));
                case 2:
                case 3:
                    return open(PopupEditor::Combo2,
                                w.fromCode + kSeparator + LookUpPointName(d, w.fromCode),
                                pointPickList(d));
                case 4:
                case 5:
                    return open(PopupEditor::Combo2,
                                w.toCode + kSeparator + LookUpPointName(d, w.toCode),
                                pointPickList(d));
                case 6: {
                    const auto style = lineStyleIndex(w.lineStyle);
                    return open(PopupEditor::Combo2, lineStyleNames()[style ? *style : 1],
                                lineStyleNames());
                }
            }
            break;
        }
        case TableKind::Ships:
            if (column == 1) {
                return open(PopupEditor::Text3, codeNumber(d.ship[row].code));
            }
            if (column <= 8) {
                return open(PopupEditor::Text3, cellText(s, d, row, column));
            }
            if (column == 9) {
                open(PopupEditor::PhotoSelect, d.ship[row].imageFile);
                start.directory = d.routeFileDir;
                return start;
            }
            if (column == 10) {
                return open(PopupEditor::Text4, d.ship[row].remarks);
            }
            break;
        case TableKind::Sightseeing:
            if (column == 1) {
                return open(PopupEditor::Text3, codeNumber(d.sightseeingPoint[row].code));
            }
            if (column <= 7) {
                return open(PopupEditor::Text3, cellText(s, d, row, column));
            }
            if (column == 8) {
                return open(PopupEditor::Text4, d.sightseeingPoint[row].guideText);
            }
            break;
        case TableKind::Company:
            if (column <= 3) {
                return open(PopupEditor::Text4, cellText(s, d, row, column));
            }
            break;
        case TableKind::Timetable:
            if (column <= 4) {
                return open(PopupEditor::Text3, cellText(s, d, row, column));
            }
            if (column == 5) {
                return open(PopupEditor::Combo2, cellText(s, d, row, column), m.modeKeywords());
            }
            if (column <= 7) {
                return open(PopupEditor::Text4, cellText(s, d, row, column));
            }
            break;
    }
    return start;
}

CommitResult CommitCellEdit(EditorState& s, RouteData& d, const MessageTable& m,
                            const QString& text, std::optional<bool> answer) {
    if (s.currentRow == 0) {
        s.currentRow = 1;
        return refused(m, msg::kRowNotEditable, false, true);
    }
    const int row = s.currentRow;
    const int column = s.currentColumn;
    if (row < 1 || row > recordCount(s, d)) {
        return nothing(true);
    }
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            return commitRoute(s, d, m, text, answer);
        case TableKind::Ports:
            return commitChartPoint(d.port[row], QLatin1Char('P'), column, text, m);
        case TableKind::Locations:
            return commitChartPoint(d.location[row], QLatin1Char('L'), column, text, m);
        case TableKind::Seaways:
            return commitSeaway(d.seaway[row], column, text, m);
        case TableKind::Ships:
            return commitShip(d.ship[row], column, text, m);
        case TableKind::Sightseeing:
            return commitSightseeing(d.sightseeingPoint[row], column, text, m);
        case TableKind::Company:
            return commitCompany(d.companyInfo, column, text);
        case TableKind::Timetable:
            return commitTimetable(d.schedule[s.scheduleShip][row], column, text, m);
    }
    return nothing(true);
}

QPoint PlaceEditBox(const Preferences& p, const QPoint& lastMouseDown, const QRect& grid,
                    const QSize& combo2, const QPoint& previous) {
    QPoint at = previous;
    if (p.etxlHorizontal == QLatin1String("AT")) {
        at.setX(lastMouseDown.x());
    } else if (p.etxlHorizontal == QLatin1String("LFT")) {
        at.setX(grid.left());
    } else if (p.etxlHorizontal == QLatin1String("WRT")) {
        at.setX(grid.left() + grid.width() - combo2.width());
    }
    if (p.etxlVertical == QLatin1String("AT")) {
        at.setY(lastMouseDown.y());
    } else if (p.etxlVertical == QLatin1String("TOP")) {
        at.setY(grid.top());
    } else if (p.etxlVertical == QLatin1String("BTM")) {
        at.setY(grid.top() + grid.height() - combo2.height());
    }
    return at;
}

}  // namespace navello
