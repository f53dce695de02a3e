// Window placement on its screen.
#include "platform/placement.h"

#include "platform/core/twips.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QMargins>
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

namespace {

// The frame the window manager gives the window: its own once known, else
// that of another window already framed (the manager frames them alike).
QMargins expectedFrameMargins(const QWidget& window) {
    if (const QWindow* native = window.windowHandle()) {
        if (const QMargins m = native->frameMargins(); !m.isNull()) {
            return m;
        }
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible() && other->windowHandle()) {
            if (const QMargins m = other->windowHandle()->frameMargins(); !m.isNull()) {
                return m;
            }
        }
    }
    return {};
}

// Places the window once more when the window manager has told its frame,
// which it does only after the window is first shown.
class FramePlacer : public QObject {
public:
    FramePlacer(QWidget& window, const QPoint& topLeft, const QMargins& used)
        : QObject(&window), window_(window), topLeft_(topLeft), used_(used) {
        setObjectName(QStringLiteral("navelloFramePlacer"));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
            const QWindow* native = window_.windowHandle();
            const QMargins margins = native ? native->frameMargins() : QMargins();
            if (!margins.isNull()) {
                window_.removeEventFilter(this);
                deleteLater();
                if (margins != used_) {
                    placeFrame(window_, topLeft_);
                }
            }
        }
        return false;
    }

private:
    QWidget& window_;
    QPoint topLeft_;
    QMargins used_;
};

}  // namespace

void placeFrame(QWidget& window, const QPoint& topLeft) {
    delete window.findChild<QObject*>(QStringLiteral("navelloFramePlacer"),
                                      Qt::FindDirectChildrenOnly);
    const QMargins margins = expectedFrameMargins(window);
    const QSize frame = window.size().grownBy(margins);
    QPoint at = topLeft;
    if (const QScreen* screen = window.screen()) {
        at = frameInside(topLeft, frame, screen->availableGeometry());
    }
    QWindow* native = window.windowHandle();
    if (!native) {
        window.move(at);
        return;
    }
    // Before the window manager has told the frame, the client is placed
    // inside the frame to come, so that its title bar lands on the screen;
    // placed again once the frame is known.
    if (native->frameMargins().isNull()) {
        native->setPosition(at + QPoint(margins.left(), margins.top()));
        new FramePlacer(window, topLeft, margins);
    } else {
        native->setFramePosition(at);
    }
}

}  // namespace navello
