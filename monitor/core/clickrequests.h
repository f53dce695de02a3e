// What a click on a chart label or on the information board asks the information window for.
#pragma once

#include "state/appstate.h"

#include <optional>

namespace navello {

// The chart's label items by these numbers.
enum class ChartLabelKind { Port = 1, Sight, ClickReference };

// A port or sightseeing label asks for its own record. The click reference
// label asks for the point whose name or English name is its caption, of the
// kind the last request named (the last such point when several share it).
std::optional<InformationRequest> chartLabelRequest(const RouteData& route, ChartLabelKind kind,
                                                    int index, const QString& caption,
                                                    const QString& lastRequest);

// A board row: rows 2 and 3 ask about the ship shown, 8 and 9 about the line
// and its operator; row 11 goes back to the ship list.
struct BoardRowClick {
    std::optional<InformationRequest> request;
    bool showShipList = false;
};
BoardRowClick boardRowClick(int row, int shownShip);

// The board's title: the ship shown (and its picture when pictures follow the
// board), or on the ship list the line.
struct BoardTitleClick {
    std::optional<InformationRequest> request;
    int picture = 0;  // the ship whose picture window opens, 0 for none
};
BoardTitleClick boardTitleClick(const RouteData& route, const Preferences& preferences,
                                int shownShip, const QString& caption);

// The board's subtitle asks about the operator when it shows the operator's name.
std::optional<InformationRequest> boardSubTitleRequest(const RouteData& route,
                                                       const QString& caption);

}  // namespace navello
