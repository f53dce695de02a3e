// Drive, directory and file lists with a name pattern, as the open and choose windows use them.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

namespace navello {

// The drives: on Linux "/" and the root paths of the mounted volumes.
QStringList driveRoots();

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    QString drive() const { return currentText(); }
    // Selects the drive holding the path (the longest matching root).
    void setDriveFor(const QString& path);
Q_SIGNALS:
    void driveChosen(const QString& root);
};

// The path from the root down to the current directory, then its subdirectories.
class DirList : public QListWidget {
    Q_OBJECT
public:
    explicit DirList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    void setPath(const QString& dir);
Q_SIGNALS:
    void pathChanged(const QString& dir);

private:
    QString path_;
};

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    void setPath(const QString& dir);
    // Name patterns separated by ';' ("*.nvd", "*.bmp;*.jpg").
    void setPattern(const QString& pattern);
    // Show only executable regular files (the Linux form of "*.exe").
    void setExecutablesOnly(bool on);
    // Patterns match case for case; by default "*.bmp" also finds "CHART.BMP".
    void setCaseSensitive(bool on);
    QString fileName() const;  // the selected name, empty when none
    QStringList fileNames() const;
Q_SIGNALS:
    // A file chosen, by a click or by the arrow keys moving the highlight.
    void fileClicked(const QString& name);
    // A file taken, by a double click or Return on the highlight.
    void fileDoubleClicked(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    QString path_;
    QString pattern_ = QStringLiteral("*");
    bool executablesOnly_ = false;
    bool caseSensitive_ = false;
};

// Wires the three lists as the open and choose windows use them: choosing a
// drive moves the directory list to its root, and the file list follows the
// directory list. Starts all three at the directory.
void linkFileLists(DriveList& drives, DirList& dirs, FileList& files, const QString& startDir);

}  // namespace navello
