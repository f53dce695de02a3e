// Form2, the installer's directory chooser, for the installation or the Windows directory.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace navello {

class FileChooser;

// Lets the user pick a path from lists or type it, and reports it through chosen without storing
// anything itself. It deletes itself when closed.
class DirectoryChooser : public QWidget {
    Q_OBJECT
public:
    DirectoryChooser(bool installMode, const QString& current, QWidget* parent = nullptr);

    QLineEdit* selectedBox() const { return selected_; }
    FileChooser* lists() const { return chooser_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    // Sent on OK only. The mode travels with the path, so one receiver can serve both directories.
    void chosen(bool installMode, const QString& dir);

private:
    bool installMode_;
    FileChooser* chooser_;
    QLineEdit* selected_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace navello
