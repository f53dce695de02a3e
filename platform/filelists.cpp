// Drive, directory and file list widgets over QDir and QStorageInfo.
#include "platform/filelists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>

namespace navello {

// Fills the drive, directory and file lists from the file system and ties them together. A chosen
// drive resets the directory list, whose pathChanged then moves the file list. The setPath methods
// refill their list without emitting pathChanged, so code that moves the directory list has to
// emit it for the file list to follow. The roots start with "/", which gives the drive list an
// entry at index 0 to fall back on.
QStringList driveRoots() {
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            const QString root = volume.rootPath();
            if (!roots.contains(root)) {
                roots.append(root);
            }
        }
    }
    return roots;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    addItems(driveRoots());
    // activated comes only from a user's choice, so setDriveFor can change the index without
    // emitting driveChosen.
    connect(this, &QComboBox::activated, this,
            [this](int index) { Q_EMIT driveChosen(itemText(index)); });
}

void DriveList::setDriveFor(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    int best = 0;
    qsizetype bestLength = 0;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        // The added slash makes the match end at a whole name: "/mnt/a" holds "/mnt/a/x" but not
        // "/mnt/ab". The root "/" already ends in one.
        const bool under =
            clean == root ||
            clean.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/'));
        // The longest root wins: for "/home/x" with roots "/" and "/home", length 5 beats length
        // 1. With no match, index 0 stays.
        if (under && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    setCurrentIndex(best);
}

DirList::DirList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The path is copied out of the item first, because setPath clears the list and deletes
        // that item.
        setPath(item->data(Qt::UserRole).toString());
        Q_EMIT pathChanged(path_);
    });
}

void DirList::setPath(const QString& dir) {
    path_ = QDir::cleanPath(QDir(dir).absolutePath());
    clear();
    // The chain of ancestors, each indented one step more, then the children.
    QStringList chain;
    // Climbs from the directory to the root, prepending each step, so "/usr/lib" gives "/",
    // "/usr", "/usr/lib". It also stops where cdUp fails.
    for (QDir d(path_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) {
            break;
        }
    }
    int depth = 0;
    for (const QString& p : chain) {
        // The root is shown by its full path, since fileName() of "/" is empty.
        const QString name = depth == 0 ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        if (p == path_) {
            setCurrentItem(item);
        }
        ++depth;
    }
    const QStringList children =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        // depth now equals the chain's length, one step past the current directory: below
        // "/usr/lib" the children are indented by six blanks. The full path goes in UserRole
        // because the text carries the indent.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + child, this);
        item->setData(Qt::UserRole, QDir(path_).filePath(child));
    }
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT fileClicked(item->text()); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT fileDoubleClicked(item->text()); });
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // Return is handled here and not passed on, so the base class does not act on it as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Q_EMIT fileDoubleClicked(currentItem()->text());
        return;
    }
    // The base class moves the highlight; comparing the item before and after tells whether it
    // did. A key that leaves it in place emits nothing.
    const QListWidgetItem* before = currentItem();
    QListWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before) {
        currentItem()->setSelected(true);
        Q_EMIT fileClicked(currentItem()->text());
    }
}

void FileList::setPath(const QString& dir) {
    path_ = QDir::cleanPath(QDir(dir).absolutePath());
    refresh();
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

void FileList::setExecutablesOnly(bool on) {
    executablesOnly_ = on;
    refresh();
}

void FileList::setCaseSensitive(bool on) {
    caseSensitive_ = on;
    refresh();
}

QString FileList::fileName() const {
    const QListWidgetItem* item = currentItem();
    // An item can be current without being selected, and then it does not count as chosen.
    return item && item->isSelected() ? item->text() : QString();
}

QStringList FileList::fileNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        names.append(item(i)->text());
    }
    return names;
}

// Rebuilds the list from path_ and the filters after each change to them, which also drops the
// selection. Until a directory is set the list stays empty, so the filters may be set first.
void FileList::refresh() {
    clear();
    if (path_.isEmpty()) {
        return;
    }
    QDir dir(path_);
    QDir::Filters filters = QDir::Files;
    if (executablesOnly_) {
        filters |= QDir::Executable;
    }
    if (caseSensitive_) {
        filters |= QDir::CaseSensitive;
    }
    // "*.bmp;*.jpg" becomes two patterns, and a name matching either is listed. Empty parts are
    // skipped, so a trailing ';' adds no pattern.
    const QStringList names = dir.entryList(pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts),
                                            filters, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (executablesOnly_ && !QFileInfo(dir.filePath(name)).isExecutable()) {
            continue;
        }
        addItem(name);
    }
}

// The starting directory is set before the connections are made, so no signal is emitted for it.
// Files and drives take dirs.path(), the cleaned absolute form, rather than startDir. The
// receiving list is each connection's context, so the connection ends when that list is destroyed.
void linkFileLists(DriveList& drives, DirList& dirs, FileList& files, const QString& startDir) {
    dirs.setPath(startDir);
    files.setPath(dirs.path());
    drives.setDriveFor(dirs.path());
    QObject::connect(&drives, &DriveList::driveChosen, &dirs, [&dirs](const QString& root) {
        dirs.setPath(root);
        Q_EMIT dirs.pathChanged(dirs.path());
    });
    QObject::connect(&dirs, &DirList::pathChanged, &files,
                     [&files](const QString& dir) { files.setPath(dir); });
}

}  // namespace navello
