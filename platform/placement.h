// Moving a window to where the program's rules put it on its screen.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace navello {

// The centring rule for a window whose client area is client (pixels):
// left = (screen width - client width) / 2, top = (screen height - 400 twips
// - client height) / 2, on the window's own screen.
void centreOnScreen(QWidget& window, const QSize& client);

// Puts the window's frame (title bar included) at the point, kept inside the
// screen's available area so that the title bar can always be reached.
void placeFrame(QWidget& window, const QPoint& topLeft);

}  // namespace navello
