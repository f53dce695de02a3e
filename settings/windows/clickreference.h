// ClickRef_Set, the click reference window: how the main window's chart answers clicks.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace navello {

class AppState;

class ClickReferenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClickReferenceWindow(AppState& state, QWidget* parent = nullptr);

    QCheckBox* check(const char* objectName) const;
    QComboBox* tolerance() const { return tolerance_; }
    QLabel* label(const char* objectName) const;
    QPushButton* button(const char* objectName) const;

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
