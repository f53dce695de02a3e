// The undo history of the route editor.
#include "editor/core/edithistory.h"

namespace navello {

void restoreRecords(RouteData& data, const RouteData& from) {
    const QString path = data.routeFilePath, dir = data.routeFileDir, base = data.routeFileBase;
    const QString text = data.fileText;
    data = from;
    data.routeFilePath = path;
    data.routeFileDir = dir;
    data.routeFileBase = base;
    data.fileText = text;
}

void EditHistory::record(const RouteData& before, const RouteData& after, const QString& label) {
    // Only the records count: the file values are not part of a step.
    RouteData beforeRecords = after;
    restoreRecords(beforeRecords, before);
    if (beforeRecords == after) {
        return;
    }
    steps_.resize(done_);
    steps_.push_back({before, after, label});
    ++done_;
}

bool EditHistory::undo(RouteData& data) {
    if (!canUndo()) {
        return false;
    }
    --done_;
    restoreRecords(data, steps_[done_].before);
    return true;
}

bool EditHistory::redo(RouteData& data) {
    if (!canRedo()) {
        return false;
    }
    restoreRecords(data, steps_[done_].after);
    ++done_;
    return true;
}

void EditHistory::clear() {
    steps_.clear();
    done_ = 0;
}

}  // namespace navello
