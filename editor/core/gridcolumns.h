// Every column of the route editor's grids, each described once: its heading
// and width, the record field it shows, the pop-up that edits it and the rule
// its commit follows. The grid layouts, the cell texts, the start of an edit
// and its commit all read these tables.
#pragma once

#include "editor/core/editorstate.h"
#include "routedata/routedata.h"

#include <QString>

#include <span>
#include <type_traits>

namespace navello {

// The roles of the pop-up editors over the grid: a one-line text, a
// multi-line text, a pick list and a picture file list.
enum class PopupEditor { Text, MultiLine, PickList, Picture };

// What a column holds and how a typed text is taken into it.
enum class CellRule {
    Key,          // the record's key: nothing opens
    PointCode,    // a route point's port or location, picked from the list
    RouteCode,    // AP, IO or IAO, with the questions they may ask
    DayTime,      // a route point's day and time ("2日目の08:40"), as the route code allows
    RecordText,   // a field of the main file: no comma, no line break
    SideText,     // a side-file text: anything, line breaks included
    Code,         // a record's code, typed as its number
    Whole,        // a chart coordinate, a whole number
    Longitude,    // degrees, -180 to 180
    Latitude,     // degrees, -90 to 90
    Numeric,      // a ship's particulars: any number, kept as typed
    Picture,      // a ship's picture, by its file name
    SeawayPoint,  // a seaway's end, picked from the list
    LineStyle,    // a seaway's drawing style, by its name
    Date,         // a timetable date
    Time,         // a timetable time
    Mode,         // a timetable mode keyword
};

// What a column of the grid shows of the record.
enum class CellShows {
    Field,      // the field as it stands
    PointName,  // the name of the point whose code the field holds
    StyleName,  // the name of the line style the field holds
};

template <class Record>
struct GridColumnSpec {
    int width;                // twips
    const char16_t* heading;  // its first line
    const char16_t* second;   // its second line, or nullptr
    CellRule rule;
    QString Record::*field;  // nullptr for a column of no field
    PopupEditor editor = PopupEditor::Text;
    CellShows shows = CellShows::Field;
    QString Record::*day = nullptr;  // a day-time column's day and time
    QString Record::*time = nullptr;
    QChar letter = QChar();  // a code column's letter
};

// How a box of the route's header, above the grid, takes a text.
enum class HeaderRule {
    Line,    // a line of the main file's header: no line break, Shift-JIS only
    Lines,   // a side-file text: line breaks too, Shift-JIS only
    Count,   // shown only: the rows of its table change it
    Corner,  // one of the information board's corners, by name
};

// A box of the route's header, which the editing script shows as a table of
// one row, the boxes its columns from 1 on.
struct HeaderColumnSpec {
    const char16_t* heading;  // the editor's label
    const char16_t* second;   // nullptr: one line, as the grids' headings
    HeaderRule rule;
    QString RouteData::*field;  // nullptr for the ship count
    const char* key;            // the main file's key of the field, as the save names it
};

std::span<const HeaderColumnSpec> headerColumns();

// The columns of each table, column 0 (the key) first.
std::span<const GridColumnSpec<RoutePoint>> routeColumns();
std::span<const GridColumnSpec<ChartPoint>> portColumns();
std::span<const GridColumnSpec<ChartPoint>> locationColumns();
std::span<const GridColumnSpec<Seaway>> seawayColumns();
std::span<const GridColumnSpec<Ship>> shipColumns();
std::span<const GridColumnSpec<SightseeingPoint>> sightseeingColumns();
std::span<const GridColumnSpec<CompanyInfo>> companyColumns();
std::span<const GridColumnSpec<ScheduleEntry>> timetableColumns();

// Calls fn(columns, record) with the columns of the table shown and the
// record of the row; nothing for a row that is no record. Returns what fn
// returns, or the fallback.
template <class Data, class Fn, class Result>
Result withRecordColumns(const EditorState& s, Data& d, int row, int records, Fn&& fn,
                         Result fallback) {
    if (row < 1 || row > records) {
        return fallback;
    }
    // Ports and locations are edited as the chart points they are.
    using Point = std::conditional_t<std::is_const_v<Data>, const ChartPoint, ChartPoint>;
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            return fn(routeColumns(), d.routePoint[row]);
        case TableKind::Ports:
            return fn(portColumns(), static_cast<Point&>(d.port[row]));
        case TableKind::Locations:
            return fn(locationColumns(), static_cast<Point&>(d.location[row]));
        case TableKind::Seaways:
            return fn(seawayColumns(), d.seaway[row]);
        case TableKind::Ships:
            return fn(shipColumns(), d.ship[row]);
        case TableKind::Sightseeing:
            return fn(sightseeingColumns(), d.sightseeingPoint[row]);
        case TableKind::Company:
            return fn(companyColumns(), d.companyInfo);
        case TableKind::Timetable:
            return fn(timetableColumns(), d.schedule[s.scheduleShip][row]);
    }
    return fallback;
}

}  // namespace navello
