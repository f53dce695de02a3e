// The chooser frame over the three lists.
#include "platform/filechooser.h"

#include "base/wholefile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace navello {

// Joins the three lists into one frame and reports their signals as its own. The lists keep all
// the state: the setters pass straight to the file list, and the chosen path is put together from
// it on request.
FileChooser::FileChooser(const QString& startDir, QWidget* parent)
    : QWidget(parent), drives_(new DriveList), dirs_(new DirList), files_(new FileList) {
    drives_->setObjectName(QStringLiteral("Drive1"));
    dirs_->setObjectName(QStringLiteral("Dir1"));
    files_->setObjectName(QStringLiteral("File1"));
    auto* left = new QVBoxLayout;
    left->addWidget(drives_);
    left->addWidget(dirs_);
    // The lists were created without a parent; this layout, installed on the frame, makes them its
    // children, so they are deleted with it.
    auto* lists = new QHBoxLayout(this);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addLayout(left, 1);
    lists->addWidget(files_, 1);

    // Must come before the connections below: slots run in connection order, so the file list has
    // already moved when choiceChanged is heard. Choosing a drive emits choiceChanged twice, once
    // through pathChanged.
    linkFileLists(*drives_, *dirs_, *files_, startDir);
    connect(drives_, &DriveList::driveChosen, this, &FileChooser::choiceChanged);
    connect(dirs_, &DirList::pathChanged, this, &FileChooser::choiceChanged);
    connect(files_, &FileList::fileClicked, this, &FileChooser::choiceChanged);
    connect(files_, &FileList::fileDoubleClicked, this, &FileChooser::fileDoubleClicked);
}

void FileChooser::setPattern(const QString& pattern) {
    files_->setPattern(pattern);
}

void FileChooser::setCaseSensitive(bool on) {
    files_->setCaseSensitive(on);
}

void FileChooser::setExecutablesOnly(bool on) {
    files_->setExecutablesOnly(on);
}

void FileChooser::setFilesShown(bool on) {
    files_->setVisible(on);
}

QString FileChooser::chosenPath() const {
    const QString name = files_->fileName();
    return name.isEmpty() ? QString() : joinPath(files_->path(), name);
}

}  // namespace navello
