// Form4, the viewer chooser: drive, directory and program lists, the chosen path.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace navello {

class AppState;
class DirList;
class DriveList;
class FileList;

class ViewerChooser : public QWidget {
    Q_OBJECT
public:
    explicit ViewerChooser(AppState& state, QWidget* parent = nullptr);

    FileList* fileList() const { return files_; }
    DirList* dirList() const { return dirs_; }
    QLabel* pathLabel() const { return path_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString chosenPath() const { return chosen_; }

private:
    void rebuildChosenPath();
    void confirm();

    AppState& state_;
    DriveList* drives_;
    DirList* dirs_;
    FileList* files_;
    QLabel* path_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QString chosen_;
};

}  // namespace navello
