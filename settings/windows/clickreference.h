// ClickRef_Set, the click reference window: how the main window's chart answers clicks.
#pragma once

#include <QWidget>
#include "platform/namedcontrols.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace navello {

class AppState;

class ClickReferenceWindow : public QWidget, public NamedControls<ClickReferenceWindow> {
    Q_OBJECT
public:
    explicit ClickReferenceWindow(AppState& state, QWidget* parent = nullptr);
    QComboBox* tolerance() const { return tolerance_; }

Q_SIGNALS:
    // The preferences file was written.
    void saved();

private:
    void setDependentsEnabled(bool on);
    void accept();

    AppState& state_;
    QComboBox* tolerance_ = nullptr;
};

}  // namespace navello
