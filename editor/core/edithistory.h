// The route editor's undo history: the records before and after every accepted change.
#pragma once

#include "routedata/routedata.h"

#include <QString>

#include <memory>
#include <vector>

namespace navello {

// A step holds only what its change touched: the records of a table that
// changed in place, before and after; a whole table only when the change
// altered its length. The oldest steps give way once the history holds more
// than its cap, never the newest.
class EditHistory {
public:
    // Far more than a day's editing of a real route needs.
    static constexpr qsizetype kDefaultCap = 64 * 1024 * 1024;

    explicit EditHistory(qsizetype byteCap = kDefaultCap);
    ~EditHistory();
    EditHistory(EditHistory&&) noexcept;
    EditHistory& operator=(EditHistory&&) noexcept;

    // An accepted change: the records before and after it. The steps undone
    // so far are dropped; a change that altered nothing is not a step.
    void record(const RouteData& before, const RouteData& after, const QString& label);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    QString undoLabel() const;
    QString redoLabel() const;

    // Puts the records of the step's other side into data; the current file
    // (path, directory, base name) and the last built file text stay.
    bool undo(RouteData& data);
    bool redo(RouteData& data);

    void clear();

    // What the steps hold, in bytes (an estimate that counts every record
    // and text they keep).
    qsizetype bytes() const { return bytes_; }
    size_t steps() const { return steps_.size(); }

private:
    struct Step;
    std::vector<std::unique_ptr<Step>> steps_;
    size_t done_ = 0;
    qsizetype cap_;
    qsizetype bytes_ = 0;
};

// The records of from, in data: everything but the current-file values and fileText.
void restoreRecords(RouteData& data, const RouteData& from);

}  // namespace navello
