// Window placement on its screen.
#include "platform/placement.h"

#include "platform/core/twips.h"

#include <QScreen>
#include <QWidget>

namespace navello {

void centreOnScreen(QWidget& window, const QSize& client) {
    if (const QScreen* screen = window.screen()) {
        const QPoint topLeft =
            twipsToPixels(centredTopLeft(pixelsToTwips(screen->size()), pixelsToTwips(client)));
        window.move(screen->geometry().topLeft() + topLeft);
    }
}

}  // namespace navello
