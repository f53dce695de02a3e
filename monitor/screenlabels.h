// The labels of form1's client area: the welcome and version lines, the clock and the status line.
#pragma once

#include <QSize>

class QLabel;
class QWidget;

namespace navello {

struct ScreenLabels {
    QLabel* welcome;
    QLabel* version;
    QLabel* clock;  // hidden until the board corner places it
    QLabel* status;
};

// Creates the four labels on the client area with their names, fonts and colours.
ScreenLabels createScreenLabels(QWidget* client, const QSize& clockSizeTwips);

}  // namespace navello
