// A set of files replaced as one change, through temporaries, kept old files and a journal.
#include "base/fileset.h"

#include "base/parallel.h"
#include "base/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navello {
namespace {

// The journal names the set while it changes; renamed to the done name once
// every file is in place, so that an interrupted set can be told from a
// finished one.
const QString kJournalSuffix = QStringLiteral(".navello-journal");
const QString kDoneSuffix = QStringLiteral(".navello-done");
const QByteArray kJournalHead = QByteArrayLiteral("NAVELLO-FILESET 1");
const QByteArray kJournalEnd = QByteArrayLiteral("END");
constexpr qint64 kLongestJournal = 64 * 1024 * 1024;

struct Entry {
    QString name;       // in the set's folder
    QString temporary;  // the new content until it is put in place
    QString kept;       // the old file's second name while the set changes
    bool existed = false;
    bool removed = false;  // the old file goes, and nothing takes its place
    const QByteArray* bytes = nullptr;
    mode_t mode = 0;
};

// Every step that touches the disk, through the test hook. Once the hook has
// stopped the program dead, nothing more happens.
class Disk {
public:
    explicit Disk(const FileStepHook& hook) : hook_(hook) {}

    bool stopped() const { return stopped_; }

    int rename(const QString& from, const QString& to) {
        if (const int e = step(FileStep::Rename, to)) {
            return e;
        }
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
                   ? 0
                   : errno;
    }
    int link(const QString& from, const QString& to) {
        if (const int e = step(FileStep::Link, to)) {
            return e;
        }
        return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
                   ? 0
                   : errno;
    }
    // A file that is not there is already removed.
    int remove(const QString& path) {
        if (!exists(path)) {
            return 0;
        }
        if (const int e = step(FileStep::Remove, path)) {
            return e;
        }
        return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT ? 0 : errno;
    }
    int write(int fd, const QByteArray& bytes, const QString& path) {
        if (const int e = step(FileStep::Write, path)) {
            return e;
        }
        return writeBytes(fd, bytes);
    }
    int sync(int fd, const QString& path) {
        if (const int e = step(FileStep::Sync, path)) {
            return e;
        }
        return ::fsync(fd) == 0 ? 0 : errno;
    }
    // Everything written to the file system that holds the folder, at once.
    int syncFileSystem(const QString& dir) {
        const int fd =
            ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        int e = step(FileStep::Sync, dir);
        if (e == 0 && ::syncfs(fd) != 0) {
            e = errno;
        }
        ::close(fd);
        return e;
    }
    int syncFolder(const QString& dir) {
        const int fd =
            ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        const int e = sync(fd, dir);
        ::close(fd);
        return e;
    }

    static bool exists(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    }

private:
    int step(FileStep s, const QString& path) {
        if (stopped_) {
            return EIO;
        }
        if (!hook_) {
            return 0;
        }
        switch (hook_(s, path)) {
            case StepOutcome::Proceed:
                return 0;
            case StepOutcome::Fail:
                return EIO;
            case StepOutcome::Stop:
                stopped_ = true;
                return EIO;
        }
        return 0;
    }

    const FileStepHook& hook_;
    bool stopped_ = false;
};

QByteArray journalText(const std::vector<Entry>& entries) {
    // The writer's process first: older builds leave the set alone while a
    // process of that number runs. This build goes by the journal's lock.
    QByteArray text = kJournalHead + '\n' + "P\t" + QByteArray::number(::getpid()) + '\n';
    for (const Entry& e : entries) {
        text += (e.removed   ? "E\t2\t"
                 : e.existed ? "E\t1\t"
                             : "E\t0\t") +
                QFile::encodeName(e.name).toPercentEncoding() + '\t' +
                QFile::encodeName(e.temporary).toPercentEncoding() + '\t' +
                QFile::encodeName(e.kept).toPercentEncoding() + '\n';
    }
    return text + kJournalEnd + '\n';
}

// A name of the set's own folder, and a temporary or kept name that belongs to it.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}
bool belongsTo(const QString& second, const QString& name, const char* suffix) {
    return plainName(second) && second.startsWith(QLatin1Char('.') + name + QLatin1Char('.')) &&
           second.endsWith(QLatin1String(suffix));
}

// The entries of a journal; nothing when it was never finished (no
// temporary had been written yet) or names anything outside its set.
std::optional<std::vector<Entry>> parseJournal(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 4 || lines.first() != kJournalHead || !lines[1].startsWith("P\t") ||
        lines[lines.size() - 2] != kJournalEnd || !lines.last().isEmpty()) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (qsizetype i = 2; i + 2 < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.size() != 5 || f[0] != "E" || (f[1] != "0" && f[1] != "1" && f[1] != "2")) {
            return std::nullopt;
        }
        Entry e;
        e.existed = f[1] != "0";
        e.removed = f[1] == "2";
        e.name = QFile::decodeName(QByteArray::fromPercentEncoding(f[2]));
        e.temporary = QFile::decodeName(QByteArray::fromPercentEncoding(f[3]));
        e.kept = QFile::decodeName(QByteArray::fromPercentEncoding(f[4]));
        if (!plainName(e.name) || !belongsTo(e.temporary, e.name, ".tmp") ||
            !belongsTo(e.kept, e.name, ".old")) {
            return std::nullopt;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// Whether the journal names another process that is still running: on a file
// system without locks, the only sign that its set is still changing.
bool writtenByAnotherRunningProcess(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 2 || !lines[1].startsWith("P\t")) {
        return false;
    }
    bool ok = false;
    const qint64 pid = lines[1].mid(2).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == ::getpid()) {
        return false;
    }
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Whether two names are of one file.
bool sameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A journal open and locked: the program that writes a journal holds the lock
// on it until its set is done, and the system lets it go when that program
// ends, however it ends. A process number would outlive it: another program
// may be given the same number.
class JournalLock {
public:
    JournalLock() = default;
    ~JournalLock() { release(); }
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    // Opens the journal and takes its lock without waiting; Busy while
    // another program holds it, Gone when the name no longer leads to what
    // was locked (its program finished meanwhile), Unlockable on a file
    // system that has no locks.
    enum class Taken { Locked, Busy, Gone, Unlockable, Failed };
    Taken take(const QString& journal) {
        release();
        fd_ = ::open(QFile::encodeName(journal).constData(),
                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return error_ == ENOENT ? Taken::Gone : Taken::Failed;
        }
        if (const int e = lock(LOCK_EX | LOCK_NB)) {
            return e == EWOULDBLOCK ? Taken::Busy : Taken::Unlockable;
        }
        return stillNamed(journal) ? Taken::Locked : Taken::Gone;
    }

    // Locks a journal just made, through its descriptor, waiting for a
    // program that is only looking at it; false when meanwhile that program
    // took it for a stale one and removed it. Where the file system has no
    // locks, the journal goes unlocked, as older builds wrote it.
    bool lockMade(int fd, const QString& journal) {
        release();
        fd_ = fd;
        return lock(LOCK_EX) != 0 || stillNamed(journal);
    }

    int error() const { return error_; }

    void release() {
        if (fd_ >= 0) {
            ::close(fd_);  // the lock goes with the last descriptor
            fd_ = -1;
        }
    }

private:
    int lock(int operation) {
        while (::flock(fd_, operation) != 0) {
            if (errno != EINTR) {
                return error_ = errno;
            }
        }
        return 0;
    }

    bool stillNamed(const QString& journal) const {
        struct stat held {};
        struct stat named {};
        return ::fstat(fd_, &held) == 0 &&
               ::lstat(QFile::encodeName(journal).constData(), &named) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    int fd_ = -1;
    int error_ = 0;
};

// Puts every old file back and removes every new one; 0 or the first error.
int rollBack(Disk& disk, const QString& dir, const std::vector<Entry>& entries) {
    int first = 0;
    auto note = [&first](int e) {
        if (first == 0) {
            first = e;
        }
    };
    for (const Entry& e : entries) {
        const QString target = joinPath(dir, e.name);
        const QString temporary = joinPath(dir, e.temporary);
        const QString kept = joinPath(dir, e.kept);
        if (Disk::exists(kept)) {
            if (sameFile(kept, target)) {
                // The old file is in place under its name: its second name is
                // tidying, which a folder that forbids it may leave for later.
                disk.remove(kept);
            } else {
                note(disk.rename(kept, target));
                note(disk.remove(kept));
            }
        } else if (!e.existed && !Disk::exists(temporary)) {
            note(disk.remove(target));  // the new file that was put in place
        }
        note(disk.remove(temporary));
    }
    note(disk.syncFolder(dir));
    return first;
}

// What a finished set may have left beside its files.
enum class Leftovers {
    Unknown,  // read from a journal: either name may be there
    Known,    // the set just put in place: only the old files' second names
};

// Removes the old files of a finished set.
int finish(Disk& disk, const QString& dir, const std::vector<Entry>& entries,
           Leftovers leftovers = Leftovers::Unknown) {
    int first = 0;
    for (const Entry& e : entries) {
        for (const QString& name : {e.kept, e.temporary}) {
            // Every temporary was renamed into place, and a file that was new has no old one.
            if (leftovers == Leftovers::Known && (&name == &e.temporary || !e.existed)) {
                continue;
            }
            if (const int error = disk.remove(joinPath(dir, name)); error != 0 && first == 0) {
                first = error;
            }
        }
    }
    return first;
}

QString journalPath(const QString& dir, const QString& mainName, const QString& suffix) {
    return joinPath(dir, QLatin1Char('.') + mainName + suffix);
}

}  // namespace

int writeBytes(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return ENOSPC;
        }
        p += n;
        left -= n;
    }
    return 0;
}

QString systemErrorText(int error) {
    switch (error) {
        case ENOENT:
            return QStringLiteral("ファイルまたはフォルダーがありません。");
        case EACCES:
        case EPERM:
            return QStringLiteral("アクセスが拒否されました。");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("ディスクの空き領域が足りません。");
        case EROFS:
            return QStringLiteral("読み取り専用のファイルシステムです。");
        case EEXIST:
            return QStringLiteral("同じ名前のファイルがすでにあります。");
        case EISDIR:
            return QStringLiteral("フォルダーです。");
        case ENOTDIR:
            return QStringLiteral("パスの途中がフォルダーではありません。");
        case EIO:
            return QStringLiteral("入出力エラーが発生しました。");
        case ENAMETOOLONG:
            return QStringLiteral("ファイル名が長すぎます。");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("ファイルが使用中です。");
        case ELOOP:
            return QStringLiteral("シンボリックリンクが多すぎます。");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("開いているファイルが多すぎます。");
        case EXDEV:
            return QStringLiteral("別のファイルシステムにはまたがれません。");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

WriteResult WriteResult::failed(const QString& path, const QString& why, FilesState state) {
    WriteResult r;
    r.fail(path, why);
    r.state = state;
    return r;
}

QString WriteResult::stateText() const {
    if (ok()) {
        return {};
    }
    switch (state) {
        case FilesState::Unchanged:
            return QStringLiteral("どのファイルも書き換えていません。");
        case FilesState::Restored:
            return QStringLiteral(
                "書き換えの途中で失敗したため、書き換えたファイルを元に戻しました。"
                "どのファイルも保存前のままです。");
        case FilesState::Interrupted:
            return QStringLiteral(
                "書き換えの途中で失敗し、元に戻せないファイルがあります。"
                "次に開くか保存するときに、保存前の状態に戻します。");
    }
    return {};
}

Outcome recoverInterruptedWrite(const QString& firstPath, const FileStepHook& hook,
                                bool* stillWriting) {
    Outcome outcome;
    const QFileInfo info(firstPath);
    const QString dir = info.absolutePath();
    Disk disk(hook);
    for (const QString& suffix : {kDoneSuffix, kJournalSuffix}) {
        const QString journal = journalPath(dir, info.fileName(), suffix);
        struct stat st {};
        if (::lstat(QFile::encodeName(journal).constData(), &st) != 0) {
            continue;
        }
        // Only a journal this user wrote decides what happens to the files.
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size > kLongestJournal) {
            outcome.fail(journal, QStringLiteral("途中で終わった保存の記録ですが、このプログラムが"
                                                 "書いたものか確かめられません。"));
            return outcome;
        }
        // A program still at work holds the journal's lock: its set is changing
        // under it and is not touched. The process number the journal names
        // (older builds went by it) decides only where there are no locks.
        JournalLock lock;
        const JournalLock::Taken taken = lock.take(journal);
        if (taken == JournalLock::Taken::Gone) {
            continue;  // its program finished the set meanwhile
        }
        if (taken == JournalLock::Taken::Failed) {
            outcome.fail(journal, systemErrorText(lock.error()));
            return outcome;
        }
        const FileReadResult read =
            taken == JournalLock::Taken::Busy ? FileReadResult() : readWholeFile(journal);
        if (!read.ok()) {
            return read;
        }
        if (taken == JournalLock::Taken::Busy || (taken == JournalLock::Taken::Unlockable &&
                                                  writtenByAnotherRunningProcess(read.bytes))) {
            if (stillWriting) {
                *stillWriting = true;
            }
            outcome.fail(journal, QStringLiteral("ほかのプログラムがこの航路ﾌｧｲﾙを保存している"
                                                 "途中です。しばらくしてからもう一度開いて"
                                                 "ください。"));
            return outcome;
        }
        int error = 0;
        if (const auto entries = parseJournal(read.bytes)) {
            if (suffix == kDoneSuffix) {
                // The set is in place: what cannot be tidied now is tried again later.
                if (finish(disk, dir, *entries) != 0) {
                    continue;
                }
            } else {
                error = rollBack(disk, dir, *entries);
            }
        }
        if (error == 0) {
            error = disk.remove(journal);
        }
        if (error != 0) {
            outcome.fail(journal, QStringLiteral("途中で終わった保存を片付けられません（%1）")
                                      .arg(systemErrorText(error)));
            return outcome;
        }
    }
    return outcome;
}

namespace {

// One replacement of a set, in its stages: the plan (what changes, and what
// could never be replaced), the journal, the temporaries, the renames, the
// commit and the tidying. A failure at any stage puts the old files back.
class SetReplacement {
public:
    SetReplacement(const std::vector<FileWrite>& files, const FileStepHook& hook)
        : files_(files),
          hook_(hook),
          first_(files.front().path),
          dir_(first_.absolutePath()),
          disk_(hook),
          journal_(journalPath(dir_, first_.fileName(), kJournalSuffix)) {}

    WriteResult run() {
        if (WriteResult r = plan(); !r.ok() || entries_.empty()) {
            return r;
        }
        if (WriteResult r = writeJournal(); !r.ok()) {
            return r;
        }
        if (WriteResult r = writeTemporaries(); !r.ok()) {
            return r;
        }
        if (WriteResult r = putInPlace(); !r.ok()) {
            return r;
        }
        const QString done = journalPath(dir_, first_.fileName(), kDoneSuffix);
        int error = disk_.syncFolder(dir_);
        if (error == 0) {
            error = disk_.rename(journal_, done);  // the set is committed here
        }
        if (error != 0) {
            return failed(entries_.front(), error, true);
        }
        // What remains is tidying, done again at the next open if it is cut short.
        if (finish(disk_, dir_, entries_, Leftovers::Known) == 0) {
            disk_.remove(done);
        }
        if (disk_.stopped()) {
            return WriteResult::failed(first_.filePath(), QStringLiteral("stopped"),
                                       FilesState::Interrupted);
        }
        return {};
    }

private:
    WriteResult refused(const QString& path, const QString& why) const {
        return WriteResult::failed(path, why);
    }

    // What changes, each file checked before anything is written; files that
    // already hold their content are left out of the set.
    WriteResult plan() {
        for (const FileWrite& file : files_) {
            if (QFileInfo(file.path).absolutePath() != dir_) {
                return refused(file.path, QStringLiteral("一緒に保存するファイルが同じフォルダーに"
                                                         "ありません。"));
            }
        }
        bool othersSave = false;
        if (const Outcome recovered =
                recoverInterruptedWrite(first_.filePath(), hook_, &othersSave);
            !recovered.ok()) {
            // Another program's save under way is its own; a set left half
            // changed is not ours to claim as unchanged.
            return WriteResult::failed(
                recovered.path, recovered.reason,
                othersSave ? FilesState::Unchanged : FilesState::Interrupted);
        }
        removeStrays(listFolder());
        struct stat folder {};
        const bool folderKnown = ::stat(QFile::encodeName(dir_).constData(), &folder) == 0;
        const std::vector<Present> present = lookAtPresentFiles();
        for (size_t i = 0; i < files_.size(); ++i) {
            Entry e;
            if (WriteResult r = planFile(files_[i], present[i], folderKnown ? &folder : nullptr, e);
                !r.ok()) {
                return r;
            }
            if (e.bytes) {
                mainChanges_ = mainChanges_ || i == 0;
                entries_.push_back(std::move(e));
            }
        }
        if (!entries_.empty() && ::access(QFile::encodeName(dir_).constData(), W_OK | X_OK) != 0) {
            const int error = errno;
            return refused(first_.filePath(), systemErrorText(error));
        }
        return {};
    }

    // Temporaries and kept files of this set that no journal names any more,
    // left by a program that was stopped before journals were kept, and whose
    // process is gone: removed, only this user's own regular files.
    // The folder's names, read once, straight from the folder: a large
    // route's thousands of side files need no sorting or filtering by the
    // toolkit. The others go to present_; the hidden ones are returned.
    QStringList listFolder() {
        QStringList hidden;
        if (DIR* folder = ::opendir(QFile::encodeName(dir_).constData())) {
            listed_ = true;
            while (const dirent* entry = ::readdir(folder)) {
                if (entry->d_name[0] == '.' && entry->d_name[1] != '\0' &&
                    entry->d_name[1] != '.') {
                    hidden.append(QFile::decodeName(entry->d_name));
                } else {
                    present_.insert(QFile::decodeName(entry->d_name));
                }
            }
            ::closedir(folder);
        }
        return hidden;
    }

    void removeStrays(const QStringList& hidden) {
        static const QRegularExpression stray(
            QStringLiteral("^\\.(.+)\\.(\\d+)-\\d+\\.(?:tmp|old)$"));
        QSet<QString> names;
        for (const FileWrite& file : files_) {
            names.insert(QFileInfo(file.path).fileName());
        }
        for (const QString& name : hidden) {
            const auto m = stray.match(name);
            if (!m.hasMatch() || !names.contains(m.captured(1))) {
                continue;
            }
            const qint64 pid = m.captured(2).toLongLong();
            const QString path = joinPath(dir_, name);
            struct stat st {};
            if (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM ||
                ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
                st.st_uid != ::geteuid()) {
                continue;
            }
            disk_.remove(path);
        }
    }

    // A file of the set as it stands before the save.
    struct Present {
        bool exists = false;   // the name is taken, by a file or a link
        bool regular = false;  // a regular file, after following links
        bool holdsIt = false;  // already holds the content to be written
        struct stat lst {};
        struct stat st {};
    };

    // Every file's look, and whether it already holds its content. A large
    // set in place is mostly unchanged files, so they are compared by
    // several threads at once.
    std::vector<Present> lookAtPresentFiles() const {
        std::vector<Present> present(files_.size());
        forEachIndexInParallel(files_.size(), kComparedTogetherFrom,
                               [&](size_t i) { present[i] = lookAt(files_[i]); });
        return present;
    }

    Present lookAt(const FileWrite& file) const {
        Present p;
        // A name the folder's listing did not hold needs no look of its own:
        // a set saved under a new name has thousands of them.
        const QString name = QFileInfo(file.path).fileName();
        if (listed_ && !name.startsWith(QLatin1Char('.')) && !present_.contains(name)) {
            return p;
        }
        const QByteArray encoded = QFile::encodeName(file.path);
        if (::lstat(encoded.constData(), &p.lst) != 0) {
            return p;
        }
        p.exists = true;
        if (S_ISLNK(p.lst.st_mode)) {
            p.regular = ::stat(encoded.constData(), &p.st) == 0 && S_ISREG(p.st.st_mode);
        } else {
            p.st = p.lst;
            p.regular = S_ISREG(p.st.st_mode);
        }
        p.holdsIt = !file.remove && p.regular && p.st.st_size == file.bytes.size() &&
                    (p.st.st_size == 0 || regularFileHolds(file.path, file.bytes));
        return p;
    }

    static constexpr size_t kComparedTogetherFrom = 64;

    // Why an existing regular file may not be replaced or removed; empty when it may.
    static QString whyNotReplaced(const FileWrite& file, const Present& present,
                                  const struct stat* folder) {
        const QByteArray name = QFile::encodeName(file.path);
        if ((present.st.st_mode & 0222) == 0 ||
            (::access(name.constData(), W_OK) != 0 && errno == EACCES)) {
            return QStringLiteral("読み取り専用のファイルのため書き込めません。");
        }
        // In a shared folder with the sticky bit only the owner may replace a file.
        const uid_t me = ::geteuid();
        if (folder && (folder->st_mode & S_ISVTX) && me != 0 && present.lst.st_uid != me &&
            folder->st_uid != me) {
            return QStringLiteral(
                "ほかのユーザーのファイルのため、"
                "このフォルダーでは置き換えられません。");
        }
        return {};
    }

    // One file's entry; none (no bytes) when it already holds its content.
    WriteResult planFile(const FileWrite& file, const Present& present, const struct stat* folder,
                         Entry& e) {
        e.name = QFileInfo(file.path).fileName();
        if (file.remove && (!present.exists || !present.regular ||
                            !whyNotReplaced(file, present, folder).isEmpty())) {
            return {};  // left as it is: nothing of the set depends on it
        }
        if (present.exists) {
            if (!present.regular) {
                return refused(file.path, QStringLiteral("通常のファイルではありません。"));
            }
            if (present.holdsIt) {
                return {};
            }
            if (const QString why = whyNotReplaced(file, present, folder); !why.isEmpty()) {
                return refused(file.path, why);
            }
            e.existed = true;
            e.removed = file.remove;
            e.mode = present.st.st_mode & 07777;
        }
        static unsigned counter = 0;
        const QString unique = QStringLiteral(".%1-%2").arg(pid_).arg(++counter);
        e.temporary = QLatin1Char('.') + e.name + unique + QStringLiteral(".tmp");
        e.kept = QLatin1Char('.') + e.name + unique + QStringLiteral(".old");
        e.bytes = &file.bytes;
        return {};
    }

    // The journal first, so that no temporary is ever left unnamed; locked
    // before it holds anything, and until the set is done.
    WriteResult writeJournal() {
        const int fd = ::open(QFile::encodeName(journal_).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            return WriteResult::failed(journal_, error == EEXIST
                                                     ? QStringLiteral("ほかの保存が進行中です。")
                                                     : systemErrorText(error));
        }
        if (!journalLock_.lockMade(fd, journal_)) {
            // Taken for a stale journal by another program in the moment
            // before it was locked: that program's save goes first.
            journalLock_.release();
            return WriteResult::failed(journal_, QStringLiteral("ほかの保存が進行中です。"));
        }
        int error = disk_.write(fd, journalText(entries_), journal_);
        if (error == 0) {
            error = disk_.sync(fd, journal_);
        }
        if (error == 0) {
            error = disk_.syncFolder(dir_);
        }
        if (error != 0) {
            disk_.remove(journal_);
            return WriteResult::failed(
                journal_, systemErrorText(error),
                disk_.stopped() ? FilesState::Interrupted : FilesState::Unchanged);
        }
        return {};
    }

    WriteResult writeTemporaries() {
        // Thousands of files (a large route saved under a new name) are put on
        // disk by one sync of their file system: a sync each would take the
        // file system's journal through thousands of commits.
        const bool oneSync = entries_.size() >= kSyncedTogether;
        for (const Entry& e : entries_) {
            if (e.removed) {
                continue;
            }
            const QString temporary = joinPath(dir_, e.temporary);
            const int fd = ::open(QFile::encodeName(temporary).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                const int error = errno;
                return failed(e, error, false);
            }
            if (e.existed) {
                ::fchmod(fd, e.mode);  // a file replaced keeps its permissions
            }
            int error = disk_.write(fd, *e.bytes, temporary);
            // On disk before it replaces the old file; an empty file has nothing to lose.
            if (error == 0 && !e.bytes->isEmpty() && !oneSync) {
                error = disk_.sync(fd, temporary);
            }
            if (::close(fd) != 0 && error == 0) {
                error = errno;
            }
            if (error != 0) {
                return failed(e, error, false);
            }
        }
        if (oneSync) {
            if (const int error = disk_.syncFileSystem(dir_)) {
                return failed(entries_.front(), error, false);
            }
        }
        if (const int error = disk_.syncFolder(dir_)) {
            return failed(entries_.front(), error, false);
        }
        return {};
    }

    static constexpr size_t kSyncedTogether = 256;

    // Each file into place in the list's order, the main file last; each old
    // file kept under a second name until the set is committed.
    WriteResult putInPlace() {
        std::vector<size_t> order;
        for (size_t i = mainChanges_ ? 1 : 0; i < entries_.size(); ++i) {
            order.push_back(i);
        }
        if (mainChanges_) {
            order.push_back(0);
        }
        bool replacedAny = false;
        for (const size_t i : order) {
            const Entry& e = entries_[i];
            const QString target = joinPath(dir_, e.name);
            if (e.removed) {
                // Out of the way under its second name, which goes once the set is committed.
                if (const int error = disk_.rename(target, joinPath(dir_, e.kept))) {
                    return failed(e, error, replacedAny);
                }
                replacedAny = true;
                continue;
            }
            if (e.existed) {
                const QString kept = joinPath(dir_, e.kept);
                // A second name keeps the old file visible under its own; where the
                // file system has no links, the old file moves aside instead.
                if (disk_.link(target, kept) != 0) {
                    if (disk_.stopped()) {
                        return failed(e, EIO, replacedAny);
                    }
                    if (const int error = disk_.rename(target, kept)) {
                        return failed(e, error, replacedAny);
                    }
                }
            }
            if (const int error = disk_.rename(joinPath(dir_, e.temporary), target)) {
                return failed(e, error, true);
            }
            replacedAny = true;
        }
        return {};
    }

    // The old files back, and what the files hold now.
    WriteResult failed(const Entry& e, int error, bool replacedAny) {
        const int undo = rollBack(disk_, dir_, entries_);
        const QString path = joinPath(dir_, e.name);
        WriteResult r = WriteResult::failed(path, systemErrorText(error));
        if (disk_.stopped() || undo != 0) {
            r.state = FilesState::Interrupted;  // the journal stays for the next open
        } else {
            if (replacedAny) {
                r.state = FilesState::Restored;
            }
            disk_.remove(journal_);
        }
        return r;
    }

    const std::vector<FileWrite>& files_;
    const qint64 pid_ = QCoreApplication::applicationPid();  // in every temporary's name
    bool listed_ = false;    // whether present_ holds the folder's names
    QSet<QString> present_;  // the folder's names not starting with a dot
    const FileStepHook& hook_;
    const QFileInfo first_;
    const QString dir_;
    Disk disk_;
    const QString journal_;
    JournalLock journalLock_;  // held from the journal's making to the end of the set
    std::vector<Entry> entries_;
    bool mainChanges_ = false;
};

}  // namespace

WriteResult writeFilesTogether(const std::vector<FileWrite>& files, const FileStepHook& hook) {
    if (files.empty()) {
        return {};
    }
    return SetReplacement(files, hook).run();
}

}  // namespace navello
