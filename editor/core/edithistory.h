// The route editor's undo history: the records before and after every accepted change.
#pragma once

#include "routedata/routedata.h"

#include <QString>

#include <vector>

namespace navello {

// Snapshots are cheap: RouteData's tables share their storage until one side
// changes, so a step holds its own copy only of the tables the change touched.
class EditHistory {
public:
    // An accepted change: the records before and after it. The steps undone
    // so far are dropped; a change that altered nothing is not a step.
    void record(const RouteData& before, const RouteData& after, const QString& label);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    QString undoLabel() const { return canUndo() ? steps_[done_ - 1].label : QString(); }
    QString redoLabel() const { return canRedo() ? steps_[done_].label : QString(); }

    // Puts the records of the step's other side into data; the current file
    // (path, directory, base name) and the last built file text stay.
    bool undo(RouteData& data);
    bool redo(RouteData& data);

    void clear();

private:
    struct Step {
        RouteData before, after;
        QString label;
    };
    std::vector<Step> steps_;
    size_t done_ = 0;
};

// The records of from, in data: everything but the current-file values and fileText.
void restoreRecords(RouteData& data, const RouteData& from);

}  // namespace navello
