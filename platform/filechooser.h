// The drive, directory and file lists as one frame, as every window that chooses a file uses them.
#pragma once

#include "platform/filelists.h"

#include <QWidget>

namespace navello {

// Drives and directories on the left, the files on the right. Choosing a
// drive moves the directory list to its root and the file list follows the
// directory list; every change of the choice is told by choiceChanged.
class FileChooser : public QWidget {
    Q_OBJECT
public:
    explicit FileChooser(const QString& startDir, QWidget* parent = nullptr);

    // Name patterns separated by ';' ("*.nvd").
    void setPattern(const QString& pattern);
    // Patterns match case for case; by default "*.bmp" also finds "CHART.BMP".
    void setCaseSensitive(bool on);
    // Only executable regular files (the Linux form of "*.exe").
    void setExecutablesOnly(bool on);
    // Directories only: the file list is hidden.
    void setFilesShown(bool on);

    QString directory() const { return files_->path(); }
    QString fileName() const { return files_->fileName(); }  // empty when none is selected
    // The directory joined with the selected name, empty when none is selected.
    QString chosenPath() const;

    DriveList* drives() const { return drives_; }
    DirList* dirs() const { return dirs_; }
    FileList* files() const { return files_; }

Q_SIGNALS:
    // A drive, a directory or a file was chosen.
    void choiceChanged();
    void fileDoubleClicked(const QString& name);

private:
    DriveList* drives_;
    DirList* dirs_;
    FileList* files_;
};

}  // namespace navello
