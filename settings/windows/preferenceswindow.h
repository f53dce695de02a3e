// Form18, the settings window, and the time difference dialog it opens.
#pragma once

#include <QWidget>
#include "platform/namedcontrols.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace navello {

class AppState;
class Dialogs;
class FileList;
struct Preferences;

// Writes the preferences file from the record through the one builder and
// writer; a failure is reported with the file's path. True when written.
bool savePreferencesReporting(AppState& state);

// The time difference dialog: asks until the answer is valid, empty, or the
// user gives up; then the preferences file is written once, whatever the
// outcome. True when the file was written.
bool askTimeDifference(AppState& state);

class PreferencesWindow : public QWidget, public NamedControls<PreferencesWindow> {
    Q_OBJECT
public:
    explicit PreferencesWindow(AppState& state, QWidget* parent = nullptr);

    using NamedControls::option;
    QRadioButton* option(int n) const;  // Option1 .. Option6
    FileList* startImages() const { return file1_; }
    FileList* boardImages() const { return file2_; }

Q_SIGNALS:
    void clickReferenceRequested();
    void viewerChooserRequested();
    // The preferences file was written.
    void saved();

private:
    // The window's four groups and its button row, each with its reactions.
    QGroupBox* buildEditBoxGroup();
    QGroupBox* buildStartImageGroup();
    QGroupBox* buildScreenGroup();
    QGroupBox* buildBoardGroup();
    QHBoxLayout* buildButtons();
    void accept();

    AppState& state_;
    FileList* file1_ = nullptr;
    FileList* file2_ = nullptr;
};

}  // namespace navello
