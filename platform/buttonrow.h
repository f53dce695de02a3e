// The OK and CANCEL buttons at the foot of a window.
#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace navello {

struct ButtonRow {
    QHBoxLayout* layout;  // right-aligned, to be added to the window's layout
    QPushButton* ok;      // the default button
    QPushButton* cancel;
};

// Captions "OK" and "CANCEL"; the object names where given ("Command1").
ButtonRow okCancelRow(const char* okName = nullptr, const char* cancelName = nullptr);

// The layout of the program's small windows: the frame filling the window,
// the OK / CANCEL row under it.
ButtonRow frameAboveButtons(QWidget& window, QWidget* frame, const char* okName = nullptr,
                            const char* cancelName = nullptr);

}  // namespace navello
