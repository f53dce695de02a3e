// The frame that previews a route file's name, operator and date in the route file windows.
#pragma once

class QGroupBox;
class QLineEdit;

namespace navello {

struct HeaderPreview {
    QGroupBox* frame;
    QLineEdit* lineName;      // LINENAME, "航路名:"
    QLineEdit* operatorName;  // OPERATOR, "運行会社:"
    QLineEdit* date;          // DATT, "登録日:"
};

// The three read-only boxes in their frame.
HeaderPreview routeHeaderPreview();

}  // namespace navello
