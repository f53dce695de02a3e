// The route editor's cell edits: which pop-up opens with what, and what a commit stores.
#include "editor/core/celledit.h"

#include "base/instant.h"
#include "base/numeric.h"
#include "editor/core/gridcolumns.h"
#include "editor/core/gridlayouts.h"
#include "settings/core/preferences.h"
#include "state/messagetable.h"

#include <QDate>
#include <QFileInfo>

#include <limits>

namespace navello {
namespace {

// Two blanks part a code from its name in each pick-list text. beginColumn and pointPickList write
// them and pickedCode cuts at the first pair, so the literal texts of the route codes need exactly
// the same two blanks.
const QString kSeparator = QStringLiteral("  ");
// Stands between the day number and the time, as in "2日目の08:05". dayTimeText writes it and
// parseDayTime searches for it, so both have to use this one constant.
const QString kDayMark = QStringLiteral("日目の");

// These texts repeat the entries of the RouteCode list in beginColumn, so the pop-up's text equals
// one of its entries. An unknown or empty code gives an empty text.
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

// Nothing is checked here. With both fields empty the result is the mark alone, which parseDayTime
// turns down because clockTime needs at least hours and minutes.
QString dayTimeText(const QString& day, const QString& time) {
    return day + kDayMark + time;
}

// The code of a pick-list text: before the two-space separator, or the whole
// text without blanks around it when it was typed without one.
QString pickedCode(const QString& text) {
    // "P3  Naoshima" gives "P3". The part before the separator is not trimmed, so a text that
    // starts with two blanks gives an empty code.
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
    // Seconds stay 0 when only hours and minutes were typed.
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > 2) {
            return std::nullopt;
        }
        for (QChar c : p) {
            // Comparing with the ASCII digits keeps out signs, blanks and full-width digits, so
            // toInt below gets one or two plain digits and cannot fail.
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return std::nullopt;
            }
        }
        values[i] = p.toInt();
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59) {
        return std::nullopt;
    }
    // Seconds since midnight: "8:5" gives 8 * 3600 + 5 * 60 = 29100, and the largest result is
    // 86399.
    return values[0] * 3600 + values[1] * 60 + values[2];
}

// The two texts as the record fields hold them, already rewritten in their stored form.
struct DayTime {
    QString day;
    QString time;
};

// Reads back what dayTimeText writes. "2日目の8:5" is split at the mark into day "2" and 29100
// seconds. Typed seconds are checked by clockTime but not kept, since the stored form has hours
// and minutes only.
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

// The columns listed are those the grid has to show again, which can be more than the edited one
// when a commit changes several fields.
CommitResult stored(QVector<int> columns) {
    CommitResult r;
    r.kind = CommitKind::Stored;
    r.closesEditor = true;
    r.columns = std::move(columns);
    return r;
}

// For input that is passed over without a message: the kind keeps its default and no field has
// been changed. By default the editor stays open so that the user can go on typing.
CommitResult nothing(bool closesEditor = false) {
    CommitResult r;
    r.closesEditor = closesEditor;
    return r;
}

// The caller decides what follows the message: retry for a mistyped value, closesEditor where no
// other text would help in this cell.
CommitResult refused(const MessageTable& m, int message, bool retry, bool closesEditor) {
    CommitResult r;
    r.kind = CommitKind::Refused;
    r.message = message;
    r.text = m[message];
    r.retry = retry;
    r.closesEditor = closesEditor;
    return r;
}

// Callers return this before they change the record, so an unanswered question leaves the route as
// it was. The same commit is then made again with the answer.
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
    // These refusals carry their own wording and set no message number, so a caller has to show
    // the text. A field with both a comma and a line break gets the comma's message.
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

// The check comes before the assignment, so a refused text leaves the old value in the field.
CommitResult storeRecordText(QString& field, const QString& text, int column) {
    if (auto r = breaksRecord(text)) {
        return *r;
    }
    field = text;
    return stored({column});
}

// The user types the number only and the column supplies the letter: 'P' and 12 give "P12".
// beginColumn does the reverse when it opens the cell without the first character.
CommitResult storeCode(QString& code, QChar letter, const QString& text, int column,
                       const MessageTable& m) {
    const auto n = wholeNumber(text);
    if (!n) {
        return refused(m, msg::kWholeNumberWanted, true, false);
    }
    code = letter + QString::number(*n);
    return stored({column});
}

// Stores the parsed number written anew, not the text as typed.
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
    // Text that is no number is passed over silently with the editor open; only a number out of
    // range gets a message.
    const auto v = numericValue(text);
    if (!v) {
        return nothing();
    }
    // The limits themselves are refused, so 180 is no longitude here and 179.99 is. Written as a
    // negated range, the test also refuses a NaN.
    if (!(*v > -limit && *v < limit)) {
        return refused(m, message, true, false);
    }
    field = formatNumber(*v, QStringLiteral("00.00"));
    return stored({column});
}

// Boarding and departure take the arrival where they are empty.
void fillFromArrival(RoutePoint& r, bool boarding) {
    // Day and time are tested one by one: a departure with a day but no time keeps its day and
    // takes only the arrival's time. An empty arrival leaves the empty fields empty.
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

// Stores a row's point and keeps its route code fitting: a location (L) cannot be IAO and a port
// (P) cannot be AP. When the new point breaks that rule, the route code and its times are reset
// too, but only after the user agrees. Other first letters are passed over.
CommitResult commitPointCode(EditorState& s, RouteData& d, const MessageTable& m,
                             const QString& text, std::optional<bool> answer) {
    RoutePoint& r = d.routePoint[s.currentRow];
    const QString code = pickedCode(text);
    const QChar k = code.isEmpty() ? QChar() : code.front();
    if (k != QLatin1Char('L') && k != QLatin1Char('P')) {
        return nothing();
    }
    // Tested before the question, so the user is not asked to confirm a change that would then be
    // refused.
    if (auto refusal = breaksRecord(code)) {
        return *refusal;
    }
    QVector<int> columns{1, 2};
    // IO suits both kinds of point and needs no reset. A row with P1 and IAO that is given L2 asks
    // first, then becomes AP with boarding and departure emptied.
    const bool reset = (k == QLatin1Char('L') && r.routeCode == QLatin1String("IAO")) ||
                       (k == QLatin1Char('P') && r.routeCode == QLatin1String("AP"));
    if (reset) {
        // The first commit comes without an answer and must return before any field is touched. A
        // "no" on the second one leaves both the point and the route code alone.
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
            // From AP to IAO the arrival overwrites boarding and departure even where they hold
            // something, unlike fillFromArrival, which fills only empty fields.
            r.routeCode = QStringLiteral("IAO");
            r.boardingDay = r.departureDay = r.arrivalDay;
            r.boardingTime = r.departureTime = r.arrivalTime;
        }
        // Route code, boarding and departure columns. The numbers are written out here and in
        // commitRouteCode, so they must follow any change in the order of the route-point grid's
        // columns.
        columns += {3, 6, 7, 8, 9};
    }
    r.pointCode = code;
    // The names are kept by row beside the records. A list too short for this row is refreshed
    // first, because the assignment below needs an element at currentRow.
    if (s.pointNames.size() <= s.currentRow) {
        refreshPointNames(s, d);
    }
    s.pointNames[s.currentRow] = LookUpPointName(d, code);
    return stored(columns);
}

// The first letter of the row's point code decides what is allowed: IAO or IO for a port, AP or IO
// for a location. Anything else is refused and closes the editor; a row without such a point
// closes it with no message.
CommitResult commitRouteCode(EditorState& s, RouteData& d, const MessageTable& m,
                             const QString& text, std::optional<bool> answer) {
    RoutePoint& r = d.routePoint[s.currentRow];
    const QString c = pickedCode(text);
    const QChar k = r.pointCode.isEmpty() ? QChar() : r.pointCode.front();
    // IO has no boarding, so that is cleared, and departure takes the arrival only where empty. An
    // arrival on day 1 at 10:00 with no departure gives a departure on day 1 at 10:00.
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
            // Only the step from IAO asks, since it is the one that throws away boarding times the
            // row may hold.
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

// The columns of the table whose field (or day) is this one: what a commit
// shows again.
template <class Record, class Member>
QVector<int> columnsWith(std::span<const GridColumnSpec<Record>> columns, Member member,
                         QString Record::*value) {
    // Compares member pointers, not values, so it finds the columns that show the same field
    // whatever the record holds. The index in the table is the grid's column number.
    QVector<int> out;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].*member == value) {
            out.append(int(i));
        }
    }
    return out;
}

// A route point's day-time text of arrival, boarding or departure, as its
// route code allows: boarding for IAO only, departure for IAO and IO.
CommitResult commitDayTime(std::span<const GridColumnSpec<RoutePoint>> columns,
                           const GridColumnSpec<RoutePoint>& c, RoutePoint& r,
                           const MessageTable& m, const QString& text) {
    // The pop-up opens with this message where the route code allows no time. Committing it
    // unchanged must not be reported as a mistyped time.
    if (text == m[msg::kCannotBeSetHere]) {
        return nothing();
    }
    const QString& code = r.routeCode;
    const bool iao = code == QLatin1String("IAO");
    const bool io = code == QLatin1String("IO");
    const bool ap = code == QLatin1String("AP");
    // Arrival passes both tests under any route code. A known code that excludes the column
    // explains itself and closes the editor; an empty or unknown code is passed over with the
    // editor open.
    if (c.day == &RoutePoint::boardingDay && !iao) {
        return ap || io ? refused(m, msg::kNotForThisRouteCode, false, true) : nothing();
    }
    if (c.day == &RoutePoint::departureDay && !iao && !io) {
        return ap ? refused(m, msg::kNotForThisRouteCode, false, true) : nothing();
    }
    const auto parsed = parseDayTime(text);
    if (!parsed) {
        return refused(m, msg::kDayTimeWrong, true, false);
    }
    // Both parts were parsed before either is written, so a text with a good day and a bad time
    // changes neither field.
    r.*c.day = parsed->day;
    r.*c.time = parsed->time;
    return stored(columnsWith(columns, &GridColumnSpec<RoutePoint>::day, c.day));
}

// Whether a route point's day-time column takes a value under its route code.
bool dayTimeApplies(const GridColumnSpec<RoutePoint>& c, const RoutePoint& r) {
    // The same conditions as in commitDayTime. Keep the two in step, or the pop-up would offer a
    // value that the commit refuses.
    const bool iao = r.routeCode == QLatin1String("IAO");
    const bool io = r.routeCode == QLatin1String("IO");
    if (c.day == &RoutePoint::boardingDay) {
        return iao;
    }
    if (c.day == &RoutePoint::departureDay) {
        return iao || io;
    }
    return true;
}

// A commit into one column by the column's rule.
template <class Record>
CommitResult commitColumn(EditorState& s, RouteData& d, const MessageTable& m,
                          std::span<const GridColumnSpec<Record>> columns, Record& r,
                          const QString& text, std::optional<bool> answer) {
    const int column = s.currentColumn;
    // Column 0 and columns beyond the table take no edit: the editor closes and nothing is stored.
    if (column < 1 || size_t(column) >= columns.size()) {
        return nothing(true);
    }
    const GridColumnSpec<Record>& c = columns[size_t(column)];
    QString& field = r.*c.field;
    switch (c.rule) {
        case CellRule::Key:
            return nothing(true);
        case CellRule::PointCode:
        case CellRule::RouteCode:
        case CellRule::DayTime:
            // This template is also built for records other than RoutePoint, and the three
            // functions take only that type. For the others the branch is dropped at compile time
            // and the editor just closes.
            if constexpr (std::is_same_v<Record, RoutePoint>) {
                if (c.rule == CellRule::PointCode) {
                    return commitPointCode(s, d, m, text, answer);
                }
                if (c.rule == CellRule::RouteCode) {
                    return commitRouteCode(s, d, m, text, answer);
                }
                return commitDayTime(columns, c, r, m, text);
            }
            return nothing(true);
        case CellRule::RecordText:
            return storeRecordText(field, text, column);
        case CellRule::SideText:
            // Stored as typed, commas and line breaks included, unlike RecordText.
            field = text;
            return stored({column});
        case CellRule::Code:
            return storeCode(field, c.letter, text, column, m);
        case CellRule::Whole:
            return storeWhole(field, text, column, m);
        case CellRule::Longitude:
            return storeDegrees(field, text, 180, 60, column, m);
        case CellRule::Latitude:
            return storeDegrees(field, text, 90, 61, column, m);
        case CellRule::Numeric:
            if (!isNumeric(text)) {
                return refused(m, msg::kWholeNumberWanted, true, false);
            }
            // Keeps the typed text once it reads as a number, where Whole would write the number
            // anew.
            field = text;
            return stored({column});
        case CellRule::Picture:
            // Only the file name is kept: "/lines/charts/sea.bmp" is stored as "sea.bmp". A comma
            // in a folder's name therefore does not matter.
            return storeRecordText(field, QFileInfo(text).fileName(), column);
        case CellRule::SeawayPoint: {
            const QString code = pickedCode(text);
            if (auto refusal = breaksRecord(code)) {
                return *refusal;
            }
            field = code;
            // Other columns may show this same field, for instance as the point's name, and have
            // to be drawn again with it.
            return stored(columnsWith(columns, &GridColumnSpec<Record>::field, c.field));
        }
        case CellRule::LineStyle: {
            // The text must equal a name in the list, and its position there is what gets stored.
            // Reordering lineStyleNames would change the meaning of stored styles.
            const qsizetype style = lineStyleNames().indexOf(text);
            if (style < 0) {
                return nothing();
            }
            field = QString::number(style);
            return stored({column});
        }
        case CellRule::Date: {
            const auto date = parseDateText(text.trimmed(), QDate::currentDate().year());
            if (!date) {
                // Date and time refusals leave the editor open but set no retry, unlike those of
                // the number columns.
                return refused(m, msg::kDateForm, false, false);
            }
            field = dateText(*date);
            return stored({column});
        }
        case CellRule::Time: {
            // Typed as in a day-time text: one parser for every time the editor takes.
            const auto time = clockTime(text.trimmed());
            if (!time) {
                return refused(m, msg::kTimeForm, false, false);
            }
            field = timeText(*time);
            return stored({column});
        }
        case CellRule::Mode:
            if (!m.modeKeywords().contains(text)) {
                return nothing();
            }
            field = text;
            return stored({column});
    }
    // Each case above returns, so only a rule without a case would get here.
    return nothing(true);
}

// A route row's point name as its grid shows it.
QString pointNameOfRow(const EditorState& s, const RouteData& d, int row, const QString& code) {
    // The kept names can be fewer than the rows; a row beyond them is looked up from its code
    // instead.
    return row < s.pointNames.size() ? s.pointNames[row] : LookUpPointName(d, code);
}

// What the column's pop-up opens with.
template <class Record>
CellEditStart beginColumn(const EditorState& s, const RouteData& d, const MessageTable& m,
                          std::span<const GridColumnSpec<Record>> columns, const Record& r) {
    // The default result, which does not open a pop-up, is what key columns and columns outside
    // the table get.
    CellEditStart start;
    const int column = s.currentColumn;
    if (column < 1 || size_t(column) >= columns.size()) {
        return start;
    }
    const GridColumnSpec<Record>& c = columns[size_t(column)];
    if (c.rule == CellRule::Key) {
        return start;
    }
    start.kind = CellEditStart::Kind::Open;
    start.editor = c.editor;
    const QString& field = r.*c.field;
    switch (c.rule) {
        case CellRule::PointCode:
            // Built like an entry of pointPickList, so committing it unchanged gives pickedCode
            // the same code back.
            start.text = field + kSeparator + pointNameOfRow(s, d, s.currentRow, field);
            start.list = pointPickList(d);
            break;
        case CellRule::RouteCode:
            start.text = routeCodeListText(field);
            // All three codes are offered for every point; commitRouteCode decides whether the
            // chosen one fits.
            start.list = {QStringLiteral("IAO  入港/乗船/出港"), QStringLiteral("IO  入港/出港"),
                          QStringLiteral("AP  通過")};
            break;
        case CellRule::DayTime:
            if constexpr (std::is_same_v<Record, RoutePoint>) {
                start.text = dayTimeApplies(c, r) ? dayTimeText(r.*c.day, r.*c.time)
                                                  : m[msg::kCannotBeSetHere];
            }
            break;
        case CellRule::Code:
            start.text = field.mid(1);  // the code less its letter, as the user types it
            break;
        case CellRule::SeawayPoint:
            start.text = field + kSeparator + LookUpPointName(d, field);
            start.list = pointPickList(d);
            break;
        case CellRule::LineStyle: {
            // A style that cannot be read opens with entry 1 of the names. The record itself
            // changes only on a commit.
            const auto style = lineStyleIndex(field);
            start.text = lineStyleNames()[style ? *style : 1];
            start.list = lineStyleNames();
            break;
        }
        case CellRule::Mode:
            start.text = field;
            start.list = m.modeKeywords();
            break;
        case CellRule::Picture:
            start.text = field;
            start.directory = d.routeFileDir;
            break;
        default:
            start.text = field;
            break;
    }
    return start;
}

}  // namespace

// Ports come before locations. Both are counted from 1, so each container needs one element more
// than its MAX value.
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

// Row 0 is the header: the selection moves to row 1, which is why the state is not const, and the
// result carries a message instead of a pop-up.
CellEditStart BeginCellEdit(EditorState& s, const RouteData& d, const MessageTable& m) {
    if (s.currentRow == 0) {
        s.currentRow = 1;
        CellEditStart start;
        start.kind = CellEditStart::Kind::HeaderRow;
        start.message = msg::kRowNotEditable;
        return start;
    }
    return withRecordColumns(
        s, d, s.currentRow, recordCount(s, d),
        [&](auto columns, const auto& record) { return beginColumn(s, d, m, columns, record); },
        CellEditStart());
}

// Called first without an answer. If the result is a question, call again with the same text and
// the user's yes or no; row and column must not change in between, since the cell is found from
// the state again.
CommitResult CommitCellEdit(EditorState& s, RouteData& d, const MessageTable& m,
                            const QString& text, std::optional<bool> answer) {
    if (s.currentRow == 0) {
        s.currentRow = 1;
        return refused(m, msg::kRowNotEditable, false, true);
    }
    return withRecordColumns(
        s, d, s.currentRow, recordCount(s, d),
        [&](auto columns, auto& record) {
            return commitColumn(s, d, m, columns, record, text, answer);
        },
        nothing(true));
}

// The two directions are set independently, and a setting that matches none of the words keeps the
// previous coordinate.
QPoint PlaceEditBox(const Preferences& p, const QPoint& lastMouseDown, const QRect& grid,
                    const QSize& combo2, const QPoint& previous) {
    QPoint at = previous;
    if (p.etxlHorizontal == QLatin1String("AT")) {
        at.setX(lastMouseDown.x());
    } else if (p.etxlHorizontal == QLatin1String("LFT")) {
        at.setX(grid.left());
    } else if (p.etxlHorizontal == QLatin1String("WRT")) {
        // Lines up the right edges: a grid at 10 that is 400 wide and a box 120 wide give 290.
        // Left plus width is used because QRect::right() is one less.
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
