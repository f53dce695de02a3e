// A label that tells when it is clicked: board rows, window titles, close labels.
#pragma once

#include <QLabel>

namespace navello {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace navello
