// The route editor's resize rules: what grows with the window and what stays.
#include "editor/core/editorlayout.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(EditorLayout, TheBoxesAndTheGridTakeWhatTheWindowGains) {
    const int routeInformation = 495;
    const EditorLayout design = editorLayout(kEditorDesignClient, routeInformation);
    // At the design size: the frame beside the buttons, the rows inside it.
    EXPECT_EQ(design.frame, QRect(60, 60, 8145, 5120));
    EXPECT_EQ(design.grid, QRect(120, 2160, 7885, 2720));
    EXPECT_EQ(design.ok.left(), 9660 - 1215 - 200);
    EXPECT_LT(design.frame.right(), design.ok.left());
    EXPECT_LE(design.boardCorner.right(), design.frame.width());
    EXPECT_LE(design.ships.right(), design.frame.width());
    EXPECT_EQ(design.routeInformation.height(), routeInformation);

    const QSize gain(1500, 900);
    const EditorLayout wider = editorLayout(kEditorDesignClient + gain, routeInformation);
    // The name boxes, the map path, the information box and the grid grow across.
    for (const auto& [a, b] : {std::pair{design.routeName, wider.routeName},
                               {design.mapPath, wider.mapPath},
                               {design.operatorName, wider.operatorName},
                               {design.routeInformation, wider.routeInformation},
                               {design.grid, wider.grid}}) {
        EXPECT_EQ(b.width() - a.width(), gain.width());
        EXPECT_EQ(b.left(), a.left());
    }
    // Only the grid grows down; the buttons and what ends each row move across.
    EXPECT_EQ(wider.grid.height() - design.grid.height(), gain.height());
    EXPECT_EQ(wider.routeInformation.height(), routeInformation);
    for (const auto& [a, b] : {std::pair{design.ok, wider.ok},
                               {design.cancel, wider.cancel},
                               {design.moreSettings, wider.moreSettings},
                               {design.ships, wider.ships},
                               {design.browse, wider.browse},
                               {design.boardCorner, wider.boardCorner}}) {
        EXPECT_EQ(b.topLeft() - a.topLeft(), QPoint(gain.width(), 0));
        EXPECT_EQ(b.size(), a.size());
    }
    // What begins each row stays where it is.
    EXPECT_EQ(wider.routeNameLabel, design.routeNameLabel);
    EXPECT_EQ(wider.tableSelector, design.tableSelector);
}

}  // namespace
}  // namespace navello
