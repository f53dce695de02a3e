// Point picking: a record's chart position taken from a double click on the main window's chart.
#pragma once

#include "editor/core/editorstate.h"
#include "routedata/routedata.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

#include <optional>

namespace navello {

// The chartMode that F3 in the one-line editor sets for the cell: "GET>portm"
// (ports, x and y), "GET>locm" (locations), "GET>sight" (sightseeing
// points); nothing for any other cell.
std::optional<QString> pickModeFor(const EditorState& state);

// How the status line names the record waiting for its position.
QString pickRecordName(const QString& chartMode, const RouteData& data, int row);

struct PointPick {
    bool changed = false;
    int table = -1;  // the table selector's index of the record's table
    int row = 0;
    QVector<int> columns;  // grid columns that show new values
    QString note;          // why longitude and latitude were left as they were
};

// The double click at position (twips) on a chart of the given size: the
// record row of the table chartMode names takes x and y, rounded; with auto
// edit, a location or sightseeing point also takes longitude and latitude
// interpolated between the ports. Where the ports give no scale they are
// left as they were and the note says why.
PointPick applyPointPick(const QString& chartMode, RouteData& data, int row,
                         const QPointF& position, const QSize& chart, bool autoEdit);

}  // namespace navello
