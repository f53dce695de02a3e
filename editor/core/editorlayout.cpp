// The route editor's resize rules.
#include "editor/core/editorlayout.h"

namespace navello {
namespace {

// Computes every control's rectangle from the client size by fixed arithmetic, in twips. Widths
// that stay constant are subtracted from the frame's width, and the route name, map path and
// operator boxes take what is left of their rows; extra height goes to the grid. The frame and the
// three command buttons are placed in the window, everything else relative to the frame's corner.
// No result is clamped, so a very small client yields negative widths.
constexpr int kBorderWidth = 120;
constexpr int kCaptionHeight = 690;
constexpr int kCommandWidth = 1215;
constexpr int kCommandHeight = 375;
constexpr int kRowHeight = 330;

// Left edges and widths inside the frame that the resize rules leave fixed.
constexpr int kLeft = 120;
constexpr int kLabel1Width = 900, kLabel4Width = 900, kShipsWidth = 500;
constexpr int kLabel2Width = 1300, kCommand3Width = 700;
constexpr int kCombo1Width = 2000, kLabel3Width = 900, kLabel5Width = 700, kCombo3Width = 1800;
constexpr int kRow1Top = 300, kRow2Top = 720, kRow3Top = 1140, kText5Top = 1560;
constexpr int kGridTop = 2160;

}  // namespace

EditorLayout editorLayout(const QSize& client, int routeInformationHeight) {
    EditorLayout l;
    // The rules count from the outer window size, so borders and caption are added back: a client
    // of 9540 x 5280 gives 9660 x 5970, and from that a frame of 8145 x 5120.
    const int windowW = client.width() + kBorderWidth;
    const int windowH = client.height() + kCaptionHeight;
    const int frameW = windowW - kCommandWidth - 300;
    const int frameH = windowH - 850;
    l.frame = QRect(60, 60, frameW, frameH);

    // The route name takes what the row leaves; the ship count follows it.
    const int text1W = frameW - kLabel1Width - kLabel4Width - kShipsWidth - 420;
    const int text1L = kLeft + kLabel1Width;
    l.routeNameLabel = QRect(kLeft, kRow1Top, kLabel1Width, kRowHeight);
    l.routeName = QRect(text1L, kRow1Top, text1W, kRowHeight);
    l.shipsLabel = QRect(text1L + text1W + 135, kRow1Top, kLabel4Width, kRowHeight);
    l.ships = QRect(text1L + text1W + kLabel4Width + 135, kRow1Top, kShipsWidth, kRowHeight);

    const int mapW = frameW - kLabel2Width - kCommand3Width - 360;
    const int mapL = kLeft + kLabel2Width;
    l.mapPathLabel = QRect(kLeft, kRow2Top, kLabel2Width, kRowHeight);
    l.mapPath = QRect(mapL, kRow2Top, mapW, kRowHeight);
    // The button is 45 taller than the row, so it starts 30 higher to sit roughly centred on it.
    l.browse = QRect(mapL + mapW + 135, kRow2Top - 30, kCommand3Width, kCommandHeight);

    const int text2W = frameW - kCombo1Width - kLabel3Width - kLabel5Width - kCombo3Width - 360;
    const int text2L = kLeft + kCombo1Width + kLabel3Width;
    l.tableSelector = QRect(kLeft, kRow3Top, kCombo1Width, kRowHeight);
    // The 60 added on the left is taken off the width, so the label still ends where the operator
    // box begins.
    l.operatorLabel = QRect(kLeft + kCombo1Width + 60, kRow3Top, kLabel3Width - 60, kRowHeight);
    l.operatorName = QRect(text2L, kRow3Top, text2W, kRowHeight);
    const int label5L = text2L + text2W + 60;
    l.boardLabel = QRect(label5L, kRow3Top, kLabel5Width, kRowHeight);
    l.boardCorner = QRect(label5L + kLabel5Width, kRow3Top, kCombo3Width, kRowHeight);

    l.routeInformation = QRect(kLeft, kText5Top, frameW - 260, routeInformationHeight);
    // The top is fixed whatever routeInformationHeight is, so an information box taller than 600
    // reaches over the grid.
    l.grid = QRect(kLeft, kGridTop, frameW - 260, frameH - 2400);

    const int commandL = windowW - kCommandWidth - 200;
    l.ok = QRect(commandL, 180, kCommandWidth, kCommandHeight);
    l.cancel = QRect(commandL, 660, kCommandWidth, kCommandHeight);
    l.moreSettings = QRect(commandL, 1140, kCommandWidth, kCommandHeight);
    return l;
}

}  // namespace navello
