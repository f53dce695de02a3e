// The one typed look-up of a window's controls by their object names, for the
// windows that keep their controls by name and for the tests that drive them.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

namespace navello {

// The control given its object name, for building a window's controls in one line.
template <class Control>
Control* named(Control* control, const char* objectName) {
    control->setObjectName(QString::fromLatin1(objectName));
    return control;
}

template <class Window>
class NamedControls {
public:
    // The control of that class and object name, or nullptr.
    template <class Control>
    Control* control(const char* objectName) const {
        return static_cast<const Window*>(this)->template findChild<Control*>(
            QString::fromLatin1(objectName));
    }
    QCheckBox* check(const char* objectName) const { return control<QCheckBox>(objectName); }
    QLabel* label(const char* objectName) const { return control<QLabel>(objectName); }
    QPushButton* button(const char* objectName) const { return control<QPushButton>(objectName); }
    QComboBox* list(const char* objectName) const { return control<QComboBox>(objectName); }
    QRadioButton* option(const char* objectName) const { return control<QRadioButton>(objectName); }
};

}  // namespace navello
