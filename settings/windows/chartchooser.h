// Form3, the chart bitmap chooser: the drive, directory and "*.bmp" lists and the chosen path.
#pragma once

#include "platform/filechooser.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace navello {

class AppState;

class ChartChooser : public QWidget {
    Q_OBJECT
public:
    explicit ChartChooser(AppState& state, QWidget* parent = nullptr);

    FileList* fileList() const { return chooser_->files(); }
    DirList* dirList() const { return chooser_->dirs(); }
    QLabel* pathLabel() const { return path_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The file list's directory joined with the selected name; the directory
    // with its separator when no file is selected.
    QString chosenPath() const;

Q_SIGNALS:
    // MAPPATH took the chosen path.
    void mapPathChosen();

private:
    void confirm();

    AppState& state_;
    FileChooser* chooser_;
    QLabel* path_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace navello
