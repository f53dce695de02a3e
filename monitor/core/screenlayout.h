// Placement of the information board and the clock on the main window, in twips.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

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

// Heights (twips) of the board texts as their fonts make them.
struct BoardTextHeights {
    int subtitle = 0;
    int item = 0;
    int heading = 0;
    int shipLabel = 0;
};

// Tops (twips, from the board's top) of the board texts on the monitor
// screen; every left edge is 120 from the board's left.
struct BoardTextTops {
    int title = 0;
    int subtitle = 0;
    int firstItem = 0;
    int secondItem = 0;
    int heading = 0;
    QVector<int> shipLabels;  // [0] is ship 1
};

inline constexpr int kBoardTextLeft = 120;
inline constexpr int kBoardTitleTop = 150;
inline constexpr int kBoardTitleHeight = 350;

BoardTextTops layoutBoardTexts(const BoardTextHeights& heights, int shipCount);

}  // namespace navello
