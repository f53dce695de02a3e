// Where the route editor's controls stand for a size of its window: the
// design's resize rules as plain arithmetic, in twips.
#pragma once

#include <QRect>
#include <QSize>

namespace navello {

// The window's client area at the design size 9660 x 5970, less the
// borders, caption and menu bar the outer size counts.
inline const QSize kEditorDesignClient(9540, 5280);

struct EditorLayout {
    QRect frame;  // Frame1, which holds everything but the three command buttons
    QRect routeNameLabel, routeName, shipsLabel, ships;
    QRect mapPathLabel, mapPath, browse;
    QRect tableSelector, operatorLabel, operatorName, boardLabel, boardCorner;
    QRect routeInformation, grid;
    QRect ok, cancel, moreSettings;
};

// The controls for a client area of that size (twips), with the route
// information box at its current height.
EditorLayout editorLayout(const QSize& client, int routeInformationHeight);

}  // namespace navello
