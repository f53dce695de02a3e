// A run of row operations on one table, answered one by one and applied at once.
#pragma once

#include "editor/core/editorstate.h"
#include "editor/core/rowoperations.h"
#include "routedata/routedata.h"

#include <memory>

namespace navello {

// An editing script's inserts, deletes and appends on the route points,
// ports, locations, seaways or sightseeing points: each is answered as
// InsertRow, DeleteRow or AppendRow would answer it, and the records move
// once, when the run finishes. The table ends exactly as the operations
// applied one by one leave it (keys left for rewriteKeys; the route lists
// renumbered after deleted route points, as DeleteRow does), in time that
// grows with the run and the table, not with their product.
class RowRun {
public:
    // Whether a run on the table shown can be held; the ships and the
    // timetables carry more than their own rows and are not.
    static bool holds(const EditorState& state, const RouteData& data);

    RowRun(EditorState& state, RouteData& data);
    ~RowRun();
    RowRun(const RowRun&) = delete;
    RowRun& operator=(const RowRun&) = delete;

    RowResult insert(int row);
    RowResult remove(int row);
    RowResult append();

    // Moves the records; the run takes no operation afterwards.
    void finish();

    struct Table;  // the table's rows as the run has them

private:
    EditorState& state_;
    RouteData& data_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<RouteListNumbers> lists_;  // from the run's first route point delete
};

}  // namespace navello
