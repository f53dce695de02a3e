// Board and clock corners.
#include "monitor/core/screenlayout.h"

namespace navello {

BoardPlacement placeBoardAndClock(const QString& corner, const QSize& client, int statusHeight,
                                  const QSize& board, const QSize& clock) {
    // The clock sits at the top on the side away from the board, so the two do not share a corner.
    const QPoint clockTopRight(client.width() - clock.width(), 0);
    const QPoint clockTopLeft(0, 0);
    const int boardRight = client.width() - kBoardMargin - board.width();
    // The client height includes the status line, so that is taken off first. A client of 9000, a
    // status line of 300 and a board of 3000 give 9000 - 300 - 120 - 3000 = 5580.
    const int boardBottom = client.height() - statusHeight - kBoardMargin - board.height();
    BoardPlacement p;
    if (corner == QLatin1String("LEFTUP")) {
        p.board = QPoint(kBoardMargin, kBoardMargin);
        p.clock = clockTopRight;
    } else if (corner == QLatin1String("LEFTDOWN")) {
        p.board = QPoint(kBoardMargin, boardBottom);
        p.clock = clockTopRight;
    } else if (corner == QLatin1String("RIGHTUP")) {
        p.board = QPoint(boardRight, kBoardMargin);
        p.clock = clockTopLeft;
    } else if (corner == QLatin1String("RIGHTDOWN")) {
        p.board = QPoint(boardRight, boardBottom);
        p.clock = clockTopLeft;
    } else if (corner.isEmpty()) {
        // With no corner named only the clock is placed; the board's point stays unset.
        p.clock = clockTopRight;
    }
    return p;
}

BoardTextTops layoutBoardTexts(const BoardTextHeights& h, int shipCount) {
    BoardTextTops t;
    t.title = kBoardTitleTop;
    const int titleBottom = t.title + kBoardTitleHeight;
    t.subtitle = titleBottom + 95;
    // The first item starts level with the subtitle, at 150 + 350 + 95 = 595.
    t.firstItem = titleBottom + 95;
    t.secondItem = t.firstItem + h.item + 95;
    t.heading = t.subtitle + h.subtitle + 150;
    // A subtitle height of 200 and a heading height of 240 put the heading at 945 and the first
    // ship label at 1410.
    int top = t.heading + h.heading + 225;
    for (int i = 0; i < shipCount; ++i) {
        t.shipLabels.append(top);
        top += h.shipLabel + 150;
    }
    return t;
}

}  // namespace navello
