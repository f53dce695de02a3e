// The frame that previews a route file's name, operator and date in the route file windows.
#pragma once

#include <QString>

class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace navello {

class FileChooser;

struct HeaderPreview {
    QGroupBox* frame = nullptr;
    QLineEdit* lineName = nullptr;      // LINENAME, "航路名:"
    QLineEdit* operatorName = nullptr;  // OPERATOR, "運行会社:"
    QLineEdit* date = nullptr;          // DATT, "登録日:"
};

// The three read-only boxes in their frame.
HeaderPreview routeHeaderPreview();

// The whole frame of a route file window: the route file lists (only
// lower-case ".nvd" files, the only ones the reader takes), the window's own
// rows below them, the header preview, and the OK / CANCEL row under it all.
struct RouteFileFrame {
    FileChooser* chooser = nullptr;
    HeaderPreview preview;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
RouteFileFrame routeFileFrame(QWidget& window, const QString& caption, const QString& startDir,
                              QLayout* rows, const QString& listsLabel = {});

}  // namespace navello
