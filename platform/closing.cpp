// The Escape key of the dialog-like windows: an event filter on the window, so
// that Escape counts from any control that does not take it itself, whether
// or not the window is the active one.
#include "platform/closing.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace navello {
namespace {

class EscapeCloser : public QObject {
public:
    explicit EscapeCloser(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            window_.close();
            return true;
        }
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void closeOnEscape(QWidget& window) {
    window.installEventFilter(new EscapeCloser(window));
}

}  // namespace navello
