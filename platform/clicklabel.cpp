// Click-reporting label.
#include "platform/clicklabel.h"

#include <QMouseEvent>

namespace navello {

// The pressed label also gets releases outside it; testing the position lets a user drag off to
// cancel.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

}  // namespace navello
