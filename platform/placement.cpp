// Window placement on its screen.
#include "platform/placement.h"

#include "platform/core/twips.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace navello {

void centreOnScreen(QWidget& window, const QSize& client) {
    if (const QScreen* screen = window.screen()) {
        const QPoint topLeft =
            twipsToPixels(centredTopLeft(pixelsToTwips(screen->size()), pixelsToTwips(client)));
        placeFrame(window, screen->geometry().topLeft() + topLeft);
    }
}

void placeFrame(QWidget& window, const QPoint& topLeft) {
    QPoint at = topLeft;
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
    }
    window.move(at);
    // Once the native window exists, move() counts the frame only when the
    // window manager has told its size; the native window places the frame.
    if (QWindow* native = window.windowHandle()) {
        native->setFramePosition(at);
    }
}

}  // namespace navello
