// Form4, the viewer chooser: drive, directory and program lists, the chosen path.
#pragma once

#include "platform/filechooser.h"

#include <QWidget>

// Declares the viewer chooser window, which shares the caller's AppState and keeps the last choice
// reported by its file chooser.
class QLabel;
class QPushButton;

namespace navello {

class AppState;

class ViewerChooser : public QWidget {
    Q_OBJECT
public:
    explicit ViewerChooser(AppState& state, QWidget* parent = nullptr);

    FileList* fileList() const { return chooser_->files(); }
    DirList* dirList() const { return chooser_->dirs(); }
    QLabel* pathLabel() const { return path_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString chosenPath() const { return chosen_; }

private:
    void rebuildChosenPath();
    void confirm();

    // Held by reference, so the state must outlive the window.
    AppState& state_;
    FileChooser* chooser_;
    QLabel* path_;
    QPushButton* ok_;
    QPushButton* cancel_;
    // Empty while no file is chosen, even when the label shows a directory.
    QString chosen_;
};

}  // namespace navello
