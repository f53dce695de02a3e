// The timetable pattern window: a ship's service by its days and times, previewed
// sailing by sailing, written into the route as one step on OK.
#pragma once

#include "editor/core/timetablepattern.h"
#include "state/windowhub.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace navello {

class Dialogs;

class TimetablePatternWindow : public QWidget {
    Q_OBJECT
public:
    TimetablePatternWindow(Dialogs& dialogs, TimetablePatternRequest request,
                           QWidget* parent = nullptr);

    // The pattern the boxes describe; the problems of the boxes themselves
    // (a time that does not read) are added to problems.
    TimetablePattern pattern(QStringList& problems) const;

    QComboBox* shipBox() const { return ship_; }
    QRadioButton* daysButton(PatternDays days) const { return days_[size_t(days)]; }
    QSpinBox* sailingsBox() const { return sailings_; }
    QLineEdit* intervalBox() const { return interval_; }
    QCheckBox* passengersBox() const { return passengers_; }
    QSpinBox* boardingLeadBox() const { return boardingLead_; }
    QListWidget* preview() const { return preview_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    // The parts of the window, built in the order they appear.
    void buildShipBox();
    QGroupBox* buildDaysGroup();
    void buildTimeBoxes();
    QWidget* buildBoardingRow();
    void buildPortBoxes();
    void buildPeriodBoxes();
    QWidget* buildForm(QGroupBox* daysBox, QWidget* boardingRow);
    void buildButtons(QWidget* frame);
    // Every box refreshes the preview as it changes.
    void connectRefresh();
    void refresh();
    void accept();

    Dialogs& dialogs_;
    TimetablePatternRequest request_;
    QComboBox* ship_ = nullptr;
    std::array<QRadioButton*, 5> days_{};
    QButtonGroup* daysGroup_ = nullptr;
    std::array<QCheckBox*, 7> weekdays_{};
    QSpinBox* everyN_ = nullptr;
    QSpinBox* nthRest_ = nullptr;
    QLineEdit* first_ = nullptr;
    QSpinBox* sailings_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QLineEdit* crossing_ = nullptr;
    QLineEdit* dwell_ = nullptr;
    QCheckBox* passengers_ = nullptr;
    QSpinBox* boardingLead_ = nullptr;  // minutes
    QComboBox* from_ = nullptr;
    QComboBox* to_ = nullptr;
    QLineEdit* waypoints_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QListWidget* preview_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace navello
