// The operations of an editing script, one line each, on the editor's plain operations.
#include "editor/core/editscript.h"

#include "editor/core/celledit.h"
#include "editor/core/editorstate.h"
#include "editor/core/gridlayouts.h"
#include "editor/core/rowoperations.h"
#include "editor/core/rowrun.h"
#include "editor/core/saving.h"
#include "routedata/recordtables.h"
#include "state/messagetable.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace navello {
namespace {

std::optional<int> tableIndex(const QString& name) {
    static const char* const names[] = {"route", "ports",       "locations", "seaways",
                                        "ships", "sightseeing", "company"};
    for (int i = 0; i < 7; ++i) {
        if (name == QLatin1String(names[i])) {
            return i;
        }
    }
    if (name.startsWith(QLatin1String("schedule:"))) {
        bool ok = false;
        const qint64 ship = name.mid(9).toLongLong(&ok);
        if (ok && ship >= 1 && ship <= std::numeric_limits<int>::max() - kFirstTimetable) {
            return int(kFirstTimetable - 1 + ship);
        }
    }
    return std::nullopt;
}

std::optional<int> number(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

// "\n" in a script stands for the line break of a text box.
QString unescaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() &&
            text[i + 1] == QLatin1Char('n')) {
            out += QStringLiteral("\r\n");
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

EditScriptResult refusal(int line, int message, const QString& text) {
    EditScriptResult r;
    r.kind = EditScriptResult::Kind::Refused;
    r.line = line;
    r.message = message;
    r.text = text;
    return r;
}

// The script's name of the route's header, which the editor shows above the grid.
const QLatin1String kHeader("header");

// Commits text into box column (from 1) of the route's header as the editor
// takes it: the boxes hold any text, and the save refuses, with its own
// message, a header that would read back different, so the script refuses
// that text at once with the same message. A count is changed by the rows.
std::optional<std::pair<int, QString>> commitHeader(RouteData& data, const MessageTable& messages,
                                                    int column, const QString& text) {
    const auto columns = headerColumns();
    if (column < 1 || column > int(columns.size())) {
        return std::pair(0, QStringLiteral("the header has no column %1").arg(column));
    }
    const HeaderColumnSpec& c = columns[size_t(column - 1)];
    switch (c.rule) {
        case HeaderRule::Count:
            return std::pair(int(msg::kChangeShipsByRows), messages[msg::kChangeShipsByRows]);
        case HeaderRule::Corner:
            // The editor's corner list offers these and nothing else.
            if (!boardCorners(messages).contains(text)) {
                return std::pair(0,
                                 QStringLiteral("the board corner is one of %1, not \"%2\"")
                                     .arg(boardCorners(messages).join(QStringLiteral(", ")), text));
            }
            break;
        case HeaderRule::Line:
        case HeaderRule::Lines: {
            // The save's own check, on the header alone: a difference can only be the header's.
            RouteData header;
            for (const HeaderField& h : kHeaderFields) {
                header.*h.member = data.*h.member;
            }
            header.routeInfoText = data.routeInfoText;
            header.companyInfo.key = QString::fromLatin1(kCompanyKey);  // as every file has it
            header.*c.field = text;
            BuildRouteFileText(header, header.LINED, header.LTDD, header.routeInfoText,
                               QDate(2000, 1, 1));
            if (const auto difference = readBackDifference(header)) {
                return std::pair(0, saveRefusal(*difference));
            }
            break;
        }
    }
    data.*c.field = text;
    return std::nullopt;
}

// One script's run: the editor's state over the route, the answer to its
// questions, and what a run of row operations leaves to be done once.
class ScriptRun {
public:
    ScriptRun(RouteData& data, const MessageTable& messages)
        : data_(data), messages_(messages), shipsAtOpening_(data.MAX_SHIP) {
        refreshPointNames(state_, data_);
    }
    // However the run ends, the records leave with their keys written.
    ~ScriptRun() { settleKeys(); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Runs the line of that number (from 1); the result when it stops the script.
    std::optional<EditScriptResult> step(int number, const QString& line);

private:
    using Stop = std::optional<EditScriptResult>;

    Stop malformed(const QString& why) const {
        EditScriptResult stop;
        stop.line = line_;
        stop.kind = EditScriptResult::Kind::Malformed;
        stop.text = why;
        return stop;
    }
    Stop refused(int message, const QString& text) const { return refusal(line_, message, text); }
    void settleKeys();
    void startRowRun();
    Stop show(const QString& table);
    Stop set(const QString& line, const QStringList& words);
    Stop changeRow(const QString& op, const QString& rowText);
    Stop append();

    RouteData& data_;
    const MessageTable& messages_;
    EditorState state_;
    const int shipsAtOpening_;
    int line_ = 0;
    bool answerYes_ = true;
    bool headerShown_ = false;  // "show header": the boxes above the grid, not a table of it
    // A run of row operations leaves the keys of the records that move to be
    // written once, before anything else reads the records: the run stays linear.
    bool keysPending_ = false;
    // The records of a run of row operations on one table move once, at its end.
    std::optional<RowRun> run_;
};

void ScriptRun::settleKeys() {
    if (run_) {
        run_->finish();
        run_.reset();
    }
    if (keysPending_) {
        rewriteKeys(data_);
        keysPending_ = false;
    }
}

void ScriptRun::startRowRun() {
    if (!run_ && RowRun::holds(state_, data_)) {
        run_.emplace(state_, data_);
    }
}

std::optional<EditScriptResult> ScriptRun::step(int number, const QString& line) {
    line_ = number;
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
        return std::nullopt;
    }
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString& op = words[0];
    const bool rowOperation = op == QLatin1String("insert") || op == QLatin1String("delete") ||
                              op == QLatin1String("append");
    if (!rowOperation) {
        settleKeys();
    }
    if (rowOperation && headerShown_) {
        return refused(0, QStringLiteral("the header has no rows to %1").arg(op));
    }
    if (op == QLatin1String("show") && words.size() == 2 && words[1] == kHeader) {
        headerShown_ = true;
        return std::nullopt;
    }
    if (op == QLatin1String("show") && words.size() == 2) {
        return show(words[1]);
    }
    if (op == QLatin1String("set") && words.size() >= 3) {
        return set(line, words);
    }
    if ((op == QLatin1String("insert") || op == QLatin1String("delete")) && words.size() == 2) {
        return changeRow(op, words[1]);
    }
    if (op == QLatin1String("append") && words.size() == 1) {
        return append();
    }
    if (op == QLatin1String("answer") && words.size() == 2 &&
        (words[1] == QLatin1String("yes") || words[1] == QLatin1String("no"))) {
        answerYes_ = words[1] == QLatin1String("yes");
        return std::nullopt;
    }
    return malformed(QStringLiteral("unknown operation \"%1\"").arg(trimmed));
}

ScriptRun::Stop ScriptRun::show(const QString& table) {
    const auto index = tableIndex(table);
    // The table selector holds the timetables of the ships the route
    // had when it was opened; a ship change locks them all.
    if (!index || *index >= kFirstTimetable + shipsAtOpening_) {
        return malformed(QStringLiteral("no table \"%1\"").arg(table));
    }
    const TableChoice choice = chooseTable(state_, data_, *index);
    if (!choice.shown) {
        return refused(0, choice.message);
    }
    headerShown_ = false;
    return std::nullopt;
}

ScriptRun::Stop ScriptRun::set(const QString& line, const QStringList& words) {
    const auto row = number(words[1]);
    const auto column = number(words[2]);
    if (!row || !column) {
        return malformed(QStringLiteral("set wants a row and a column number"));
    }
    // The text is the rest of the line after the column, as typed.
    static const QRegularExpression head(QStringLiteral("^\\s*set\\s+\\S+\\s+\\S+ ?"));
    const QString text = unescaped(QString(line).remove(head));
    if (headerShown_) {
        if (*row != 1) {
            return refused(0, QStringLiteral("the header is row 1 only"));
        }
        if (const auto why = commitHeader(data_, messages_, *column, text)) {
            return refused(why->first, why->second);
        }
        return std::nullopt;
    }
    state_.currentRow = *row;
    state_.currentColumn = *column;
    CommitResult r = CommitCellEdit(state_, data_, messages_, text);
    bool answered = false;
    if (r.kind == CommitKind::Question) {
        answered = true;
        r = CommitCellEdit(state_, data_, messages_, text, answerYes_);
    }
    if (r.kind == CommitKind::Refused) {
        return refused(r.message, r.text);
    }
    if (r.kind == CommitKind::Nothing && !(answered && !answerYes_)) {
        return refused(0,
                       QStringLiteral("the cell does not take \"%1\"; nothing changed").arg(text));
    }
    return std::nullopt;
}

ScriptRun::Stop ScriptRun::changeRow(const QString& op, const QString& rowText) {
    const auto row = number(rowText);
    if (!row || *row < 1) {
        return malformed(QStringLiteral("%1 wants a row number from 1").arg(op));
    }
    state_.currentRow = *row;
    startRowRun();
    const bool insert = op == QLatin1String("insert");
    const RowResult r = run_     ? (insert ? run_->insert(*row) : run_->remove(*row))
                        : insert ? InsertRow(state_, data_, KeyUpdate::Later)
                                 : DeleteRow(state_, data_, KeyUpdate::Later);
    keysPending_ = true;
    if (r.message) {
        return refused(r.message, messages_[r.message]);
    }
    if (!r.text.isEmpty()) {
        return refused(0, r.text);
    }
    if (!r.changed) {
        return refused(0, QStringLiteral("row %1 is not a record of this table").arg(*row));
    }
    return std::nullopt;
}

ScriptRun::Stop ScriptRun::append() {
    keysPending_ = true;
    startRowRun();
    if (!(run_ ? run_->append() : AppendRow(state_, data_, KeyUpdate::Later)).changed) {
        return refused(0, QStringLiteral("this table has no rows to append"));
    }
    return std::nullopt;
}

}  // namespace

EditScriptResult runEditScript(RouteData& data, const MessageTable& messages,
                               const QString& script) {
    ScriptRun run(data, messages);
    const QStringList lines = script.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto stop = run.step(int(i) + 1, lines[i])) {
            return *std::move(stop);
        }
    }
    return {};
}

EditScriptResult nameRoute(RouteData& data, const MessageTable& messages, const QString& name,
                           const QString& operatorName) {
    auto refused = [](int message, const QString& text) { return refusal(0, message, text); };
    if (!name.isNull()) {
        if (const auto why = commitHeader(data, messages, 1, name)) {
            return refused(why->first, why->second);
        }
    }
    if (!operatorName.isNull()) {
        if (const auto why = commitHeader(data, messages, 2, operatorName)) {
            return refused(why->first, why->second);
        }
        // The company record names the operator too, by its own cell's rule.
        EditorState state;
        chooseTable(state, data, int(TableKind::Company));
        state.currentRow = 1;
        state.currentColumn = 1;
        const CommitResult r = CommitCellEdit(state, data, messages, operatorName);
        if (r.kind == CommitKind::Refused) {
            return refused(r.message, r.text);
        }
    }
    return {};
}

}  // namespace navello
