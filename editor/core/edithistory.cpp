// The undo history of the route editor.
#include "editor/core/edithistory.h"

#include "routedata/recordtables.h"

#include <tuple>
#include <type_traits>

namespace navello {

// Keeps undo and redo as differences between two snapshots of a route. Recording compares them
// table by table and stores the rows that differ, along with both versions of the header values;
// undoing or redoing writes one side back over the live route. One position splits the list of
// steps: those below it can be undone, those from it on can be redone. Steps patch rows by index,
// so each must meet the route exactly as its neighbour left it, and a change made without being
// recorded breaks that chain. The current file's values belong to the live route and survive every
// restore.
void restoreRecords(RouteData& data, const RouteData& from) {
    // The assignment below overwrites all four values, so they are copied out first.
    const QString path = data.routeFilePath, dir = data.routeFileDir, base = data.routeFileBase;
    const QString text = data.fileText;
    data = from;
    data.routeFilePath = path;
    data.routeFileDir = dir;
    data.routeFileBase = base;
    data.fileText = text;
}

namespace {

// Two bytes for each UTF-16 unit plus the string object: ten characters count 20 bytes and one
// QString. Text shared with the route is counted in full.
qsizetype textBytes(const QString& s) {
    return qsizetype(sizeof(QString)) + s.size() * 2;
}

template <class Record>
qsizetype recordBytes(const Record& r) {
    // Every field of a record is a text.
    static_assert(std::is_standard_layout_v<Record> && sizeof(Record) % sizeof(QString) == 0);
    qsizetype n = 0;
    // Reads the record as an array of QString. The assertion checks only layout and size, so a
    // field of another type would need its own handling here.
    const QString* field = reinterpret_cast<const QString*>(&r);
    for (size_t i = 0; i < sizeof(Record) / sizeof(QString); ++i) {
        n += textBytes(field[i]);
    }
    return n;
}

// One table's change: the records that changed in place, or, when its length
// changed, the whole table on both sides.
template <class Record>
struct TableChange {
    struct Changed {
        int index;
        Record before, after;
    };
    std::vector<Changed> records;
    bool whole = false;
    QVector<Record> before, after;

    // False when the table is the same on both sides.
    bool find(const QVector<Record>& a, const QVector<Record>& b) {
        if (a.constData() == b.constData() && a.size() == b.size()) {
            return false;  // still shared: untouched
        }
        // After an insertion or deletion the rows no longer pair up by index, so both versions are
        // kept. Copying a QVector shares its buffer, which keeps this cheap.
        if (a.size() != b.size()) {
            whole = true;
            before = a;
            after = b;
            return true;
        }
        for (int i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) {
                records.push_back({i, a[i], b[i]});
            }
        }
        // A table that was detached but holds equal rows ends up here with nothing recorded, and
        // counts as unchanged.
        return !records.empty();
    }

    // The table must hold the opposite side of this change; the stored indexes fit because both
    // sides then have the same length.
    void putInto(QVector<Record>& table, bool toBefore) const {
        if (whole) {
            table = toBefore ? before : after;
            return;
        }
        for (const Changed& c : records) {
            table[c.index] = toBefore ? c.before : c.after;
        }
    }

    qsizetype bytes() const {
        qsizetype n = 0;
        for (const Changed& c : records) {
            n += recordBytes(c.before) + recordBytes(c.after);
        }
        // A whole table's texts are mostly shared with the route; its records are its own.
        n += (before.size() + after.size()) * qsizetype(sizeof(Record));
        return n;
    }
};

// The frame of a route: its header values, counts and single records, with
// empty tables and no file values.
RouteData frameOf(const RouteData& d) {
    // The copy shares its buffers with d, so emptying tables in f leaves the route itself alone.
    RouteData f = d;
    forEachTable([&](const auto& layout) { layout.in(f) = {}; });
    f.schedule = {};
    f.fileText.clear();
    f.routeFilePath.clear();
    f.routeFileDir.clear();
    f.routeFileBase.clear();
    return f;
}

}  // namespace

// One reversible change. The two frames are always stored, while tables and timetables hold only
// what differs.
struct EditHistory::Step {
    QString label;
    RouteData beforeFrame, afterFrame;
    std::tuple<TableChange<Port>, TableChange<Location>, TableChange<RoutePoint>,
               TableChange<Seaway>, TableChange<SightseeingPoint>, TableChange<Ship>>
        tables;
    // Each ship's timetable as a table of its own; all of them when the
    // number of ships changed.
    std::vector<std::pair<int, TableChange<ScheduleEntry>>> timetables;
    bool wholeSchedule = false;
    QVector<QVector<ScheduleEntry>> scheduleBefore, scheduleAfter;

    // False when nothing but the file values differ.
    bool find(const RouteData& a, const RouteData& b) {
        beforeFrame = frameOf(a);
        afterFrame = frameOf(b);
        bool any = !(beforeFrame == afterFrame);
        forEachTable([&](const auto& layout) {
            // The call stands before "|| any" so that it runs for every table; the other way
            // round, the first difference would stop later tables from being recorded.
            any = changeOf(layout).find(layout.in(a), layout.in(b)) || any;
        });
        if (a.schedule.size() != b.schedule.size()) {
            wholeSchedule = true;
            scheduleBefore = a.schedule;
            scheduleAfter = b.schedule;
            return true;
        }
        if (a.schedule.constData() != b.schedule.constData()) {
            for (int i = 0; i < a.schedule.size(); ++i) {
                TableChange<ScheduleEntry> c;
                // Only ships whose timetable differs get an entry, stored with the ship's index in
                // the schedule.
                if (c.find(a.schedule[i], b.schedule[i])) {
                    timetables.emplace_back(i, std::move(c));
                }
            }
        }
        return any || !timetables.empty();
    }

    // Starts from the stored frame, moves the live tables into it and patches them there. Moving
    // avoids holding a second reference, which would make the first write copy a whole table.
    // Until the final assignment, data is partly emptied.
    void putInto(RouteData& data, bool toBefore) const {
        RouteData next = toBefore ? beforeFrame : afterFrame;
        next.routeFilePath = data.routeFilePath;
        next.routeFileDir = data.routeFileDir;
        next.routeFileBase = data.routeFileBase;
        next.fileText = data.fileText;
        forEachTable([&](const auto& layout) {
            auto& table = layout.in(next);
            table = std::move(layout.in(data));
            changeOf(layout).putInto(table, toBefore);
        });
        next.schedule = std::move(data.schedule);
        if (wholeSchedule) {
            next.schedule = toBefore ? scheduleBefore : scheduleAfter;
        }
        // Empty when the whole schedule was stored, because find returns before it compares single
        // timetables.
        for (const auto& [ship, change] : timetables) {
            change.putInto(next.schedule[ship], toBefore);
        }
        data = std::move(next);
    }

    qsizetype bytes() const {
        qsizetype total = qsizetype(sizeof(Step)) + textBytes(label) +
                          (beforeFrame.MAX_SCHD.size() + afterFrame.MAX_SCHD.size()) * 4;
        std::apply([&](const auto&... t) { ((total += t.bytes()), ...); }, tables);
        for (const auto& [ship, change] : timetables) {
            total += change.bytes();
        }
        for (const auto* s : {&scheduleBefore, &scheduleAfter}) {
            for (const QVector<ScheduleEntry>& entries : *s) {
                total +=
                    qsizetype(sizeof(entries)) + entries.size() * qsizetype(sizeof(ScheduleEntry));
            }
        }
        return total;
    }

private:
    template <class Record>
    TableChange<Record>& changeOf(const TableLayout<Record>&) {
        // The layout serves only to pick the tuple member by record type, so each record type can
        // appear just once in tables.
        return std::get<TableChange<Record>>(tables);
    }
    template <class Record>
    const TableChange<Record>& changeOf(const TableLayout<Record>&) const {
        return std::get<TableChange<Record>>(tables);
    }
};

EditHistory::EditHistory(qsizetype byteCap) : cap_(byteCap) {}
// Defined here because unique_ptr needs the complete Step to destroy it, and the header only
// declares it.
EditHistory::~EditHistory() = default;
EditHistory::EditHistory(EditHistory&&) noexcept = default;
EditHistory& EditHistory::operator=(EditHistory&&) noexcept = default;

QString EditHistory::undoLabel() const {
    // With three steps and done_ at 2, undo names steps_[1] and redo names steps_[2].
    return canUndo() ? steps_[done_ - 1]->label : QString();
}

QString EditHistory::redoLabel() const {
    return canRedo() ? steps_[done_]->label : QString();
}

void EditHistory::record(const RouteData& before, const RouteData& after, const QString& label) {
    auto step = std::make_unique<Step>();
    // Tested before the redo steps are dropped, so a change that altered nothing leaves them
    // available.
    if (!step->find(before, after)) {
        return;
    }
    step->label = label;
    // With five steps and done_ at 3, the last two go. Their sizes are computed again here, so a
    // stored step must not change or bytes_ would drift.
    while (steps_.size() > done_) {
        bytes_ -= steps_.back()->bytes();
        steps_.pop_back();
    }
    bytes_ += step->bytes();
    steps_.push_back(std::move(step));
    ++done_;
    // The oldest steps make room; the newest always stays.
    while (bytes_ > cap_ && steps_.size() > 1) {
        bytes_ -= steps_.front()->bytes();
        steps_.erase(steps_.begin());
        --done_;
    }
}

bool EditHistory::undo(RouteData& data) {
    if (!canUndo()) {
        return false;
    }
    // Moves back first, so that steps_[done_] is the step applied last; redo applies its step
    // before moving forward.
    --done_;
    steps_[done_]->putInto(data, true);
    return true;
}

bool EditHistory::redo(RouteData& data) {
    if (!canRedo()) {
        return false;
    }
    steps_[done_]->putInto(data, false);
    ++done_;
    return true;
}

void EditHistory::clear() {
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
}

}  // namespace navello
