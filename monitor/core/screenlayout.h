// Placement of the information board and the clock on the main window, in twips.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace navello {

// Margin between the board and the chart edges.
inline constexpr int kBoardMargin = 120;

struct BoardPlacement {
    std::optional<QPoint> board;  // top-left; nothing: the board stays where it is
    std::optional<QPoint> clock;  // top-left; nothing: the clock stays where it is
};

// By the route's board corner ("LEFTUP", "LEFTDOWN", "RIGHTUP", "RIGHTDOWN",
// or empty): the client is the picture plus the status line below it. Any
// other corner moves neither.
BoardPlacement placeBoardAndClock(const QString& corner, const QSize& client, int statusHeight,
                                  const QSize& board, const QSize& clock);

}  // namespace navello
