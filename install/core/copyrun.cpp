// The copy run of the installer, as plain file operations.
#include "install/core/copyrun.h"

#include "base/numeric.h"
#include "base/wholefile.h"
#include "install/core/filetable.h"
#include "platform/core/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navello {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Moves to a column (counted from 1) as a print tab does: on the same line
// when it is still ahead, else on the next line.
void tabTo(QString& text, qsizetype& lineStart, int column) {
    const qsizetype at = text.size() - lineStart;
    if (at >= column) {
        text += kCrLf;
        lineStart = text.size();
    }
    text += QString(column - 1 - (text.size() - lineStart), QLatin1Char(' '));
}

// The modification time of a file of the distribution set (links followed:
// the set is the installer's own).
std::optional<Instant> sourceTime(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return std::nullopt;
    }
    return instantOf(info.lastModified());
}

// A folder of the installation, held open while the run writes into it: every
// file is made relative to it, so that its path turned into a link on the way
// cannot send a write elsewhere.
class Folder {
public:
    Folder() = default;
    explicit Folder(int fd) : fd_(fd) {}
    Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Folder& operator=(Folder&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Why a folder could not be opened: a link or a file in its place by its own words.
QString openError(int at, const QByteArray& name, int error) {
    struct stat st {};
    if (::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            return QStringLiteral("ﾘﾝｸのため、ｲﾝｽﾄｰﾙ先には使えません。");
        }
        if (!S_ISDIR(st.st_mode)) {
            return QStringLiteral("ﾌｫﾙﾀﾞｰではありません。");
        }
    }
    return systemErrorText(error);
}

// Opens a folder by a name relative to at (AT_FDCWD for a path), never
// through a link that stands in its own place.
Folder openFolder(int at, const QString& name, QString& error) {
    const QByteArray encoded = QFile::encodeName(name);
    const int fd =
        ::openat(at, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = openError(at, encoded, errno);
    }
    return Folder(fd);
}

// A subfolder of an open folder, made when it is missing.
Folder openSubfolder(const Folder& parent, const QString& name, QString& error) {
    if (::mkdirat(parent.fd(), QFile::encodeName(name).constData(), 0755) != 0 && errno != EEXIST) {
        error = systemErrorText(errno);
        return {};
    }
    return openFolder(parent.fd(), name, error);
}

// The modification time of an installed file. A link or anything but a
// regular file counts as no file, so that nothing is judged by what a link
// points at.
std::optional<Instant> installedTime(const Folder& folder, const QString& name) {
    struct stat st {};
    if (!folder.isOpen() ||
        ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return instantOf(QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                                    st.st_mtim.tv_nsec / 1000000));
}

// What stands at a destination the user named, its own place not followed.
enum class Standing { Missing, Folder, Link, Other };
Standing standing(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Standing::Missing : Standing::Other;
    }
    return S_ISLNK(st.st_mode)   ? Standing::Link
           : S_ISDIR(st.st_mode) ? Standing::Folder
                                 : Standing::Other;
}

// A destination that is a link: the real folder it names, when the user
// agrees to install there; nothing when the user declines or it names no folder.
std::optional<QString> agreeToLink(const QString& dir, Dialogs& dialogs) {
    const QFileInfo info(dir);
    const QString real = info.isDir() ? info.canonicalFilePath() : QString();
    if (real.isEmpty()) {
        dialogs.message(programTitle(),
                        QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + dir +
                            QStringLiteral("\rはﾘﾝｸですが、ﾘﾝｸ先のﾃﾞｨﾚｸﾄﾘがありません。"
                                           "別のﾃﾞｨﾚｸﾄﾘを指定してください。"));
        return std::nullopt;
    }
    if (dialogs.message(programTitle(),
                        QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + dir +
                            QStringLiteral("\rは下記のﾃﾞｨﾚｸﾄﾘへのﾘﾝｸです。\r\r") + real +
                            QStringLiteral("\r\rﾌｧｲﾙはこのﾃﾞｨﾚｸﾄﾘにｺﾋﾟｰされます。"
                                           "ｲﾝｽﾄｰﾙしますか？"),
                        Buttons::YesNo, Answer::No) != Answer::Yes) {
        return std::nullopt;
    }
    return real;
}

// The installation directory, asked about and opened before anything is
// written into it; nothing when the user chose to name another one. shown
// becomes the folder the files really go to.
std::optional<Folder> settleInstallFolder(const QString& dir, Dialogs& dialogs, QString& shown) {
    const QString title = programTitle();
    shown = dir;
    QString error;
    Folder folder;
    switch (standing(dir)) {
        case Standing::Link:
            if (const auto real = agreeToLink(dir, dialogs)) {
                shown = *real;
                folder = openFolder(AT_FDCWD, shown, error);
                break;
            }
            return std::nullopt;
        case Standing::Folder:
            // Opened before the question: the answer is about this very folder.
            folder = openFolder(AT_FDCWD, dir, error);
            if (folder.isOpen() &&
                dialogs.message(title,
                                QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + dir +
                                    QStringLiteral("\rは既に存在します。上書きしますか？"),
                                Buttons::YesNo, Answer::Yes) != Answer::Yes) {
                return std::nullopt;
            }
            break;
        case Standing::Missing:
            // Folders above it that are missing too are made only when the user agrees.
            if (!QFileInfo(QFileInfo(dir).absolutePath()).isDir() &&
                dialogs.message(title,
                                QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + dir +
                                    QStringLiteral("\rの上位のﾃﾞｨﾚｸﾄﾘがありません。作成しますか？"),
                                Buttons::YesNo, Answer::Yes) != Answer::Yes) {
                return std::nullopt;
            }
            QDir().mkpath(dir);  // the open below tells why, when it failed
            folder = openFolder(AT_FDCWD, dir, error);
            break;
        case Standing::Other:
            folder = openFolder(AT_FDCWD, dir, error);
            break;
    }
    if (!folder.isOpen()) {
        dialogs.message(title, QStringLiteral("ｲﾝｽﾄｰﾙ先のﾃﾞｨﾚｸﾄﾘ\r") + shown +
                                   QStringLiteral("\rを作成できません（") + error +
                                   QStringLiteral("）。書き込みが許されているか確認してみてくだ"
                                                  "さい。\r\rﾌｧｲﾙは何もｺﾋﾟｰしていません。"));
        return std::nullopt;
    }
    return folder;
}

// A destination folder of the run, opened (and made) on first use.
struct Target {
    using Opener = std::function<Folder(QString& error)>;
    Target(QString shown, Opener opener) : dir(std::move(shown)), open(std::move(opener)) {}
    Target(QString shown, Folder opened)
        : dir(std::move(shown)), folder(std::move(opened)), opened(true) {}

    QString dir;  // as the texts show it
    Opener open;
    Folder folder;
    QString error;
    bool opened = false;
    bool told = false;  // its failure has been shown

    const Folder& get() {
        if (!opened) {
            folder = open(error);
            opened = true;
        }
        return folder;
    }
};

// The run's three destinations: the installation, its sample folder and the
// system files' folder. They stay where they are made: the openers of the
// last two reach the first through this.
struct Targets {
    Targets(const QString& installShown, Folder installFolder, bool systemInside,
            const QString& windowsShown)
        : install(installShown, std::move(installFolder)),
          sample{joinPath(installShown, QStringLiteral("sample")),
                 [this](QString& error) {
                     return openSubfolder(install.folder, QStringLiteral("sample"), error);
                 }},
          system{joinPath(windowsShown, QStringLiteral("system")),
                 [this, systemInside, windowsShown](QString& error) {
                     if (systemInside) {
                         return openSubfolder(install.folder, QStringLiteral("system"), error);
                     }
                     if (!QFileInfo::exists(windowsShown)) {
                         QDir().mkpath(windowsShown);  // the open below tells why, when it failed
                     }
                     const Folder windows = openFolder(AT_FDCWD, windowsShown, error);
                     return windows.isOpen()
                                ? openSubfolder(windows, QStringLiteral("system"), error)
                                : Folder();
                 }} {}
    Targets(const Targets&) = delete;
    Targets& operator=(const Targets&) = delete;

    Target install;
    Target sample;
    Target system;
};

// The destinations, asked about and the installation's opened before
// anything is written; nothing, with the wizard page to go back to, when the
// user declines one.
std::optional<Targets> settleTargets(const InstallPlaces& places, Dialogs& dialogs,
                                     int& backToPage) {
    QString installShown;
    std::optional<Folder> installFolder =
        settleInstallFolder(places.installDir, dialogs, installShown);
    if (!installFolder) {
        backToPage = 2;
        return std::nullopt;
    }
    // The system files' folder: inside the installation when the Windows
    // directory is the installation directory, else that directory, asked
    // about first when it is a link.
    const bool systemInside =
        QDir::cleanPath(places.windowsDir) == QDir::cleanPath(places.installDir);
    QString windowsShown = systemInside ? installShown : places.windowsDir;
    if (!systemInside && standing(places.windowsDir) == Standing::Link) {
        const auto real = agreeToLink(places.windowsDir, dialogs);
        if (!real) {
            backToPage = 3;
            return std::nullopt;
        }
        windowsShown = *real;
    }
    return std::optional<Targets>(std::in_place, installShown, std::move(*installFolder),
                                  systemInside, windowsShown);
}

using Progress = std::function<void(const QString& text, int percent)>;

// The files copied one by one, with the counts, the skip list and the
// progress position of the run.
class FileCopier {
public:
    FileCopier(const InstallPlaces& places, Dialogs& dialogs, const Progress& progress,
               CopyRunResult& result)
        : places_(places), dialogs_(dialogs), progress_(progress), result_(result) {}

    // One file: false when it is missing and the user gives up.
    bool copyOne(const QString& sourceName, Target& target, const QString& destinationName,
                 int reached);

private:
    std::optional<Instant> askForSource(const QString& from, const QString& sourceName);
    void copyInto(Target& target, const Folder& folder, const QString& from,
                  const QString& destinationName);
    void destinationFailed(Target& target, const QString& to, const QString& error);

    const InstallPlaces& places_;
    Dialogs& dialogs_;
    const Progress& progress_;
    CopyRunResult& result_;
    const QString title_ = programTitle();
    int position_ = 0;
};

bool FileCopier::copyOne(const QString& sourceName, Target& target, const QString& destinationName,
                         int reached) {
    const QString from = joinPath(places_.sourceDir, sourceName);
    const std::optional<Instant> fromTime = askForSource(from, sourceName);
    if (!fromTime) {
        return false;
    }
    const Folder& folder = target.get();
    const Instant installed =
        installedTime(folder, destinationName).value_or(std::numeric_limits<Instant>::min());
    if (*fromTime > installed) {
        progress_(progressText(target.dir, sourceName, position_), progressPercent(position_));
        if (reached > 0) {
            position_ = reached;
        }
        copyInto(target, folder, from, destinationName);
    } else {
        ++result_.skipped;
        result_.skipList += skipListLine(destinationName, *fromTime, installed);
    }
    return true;
}

// The source's time, the user asked for the next disk while it is missing;
// nothing when the user gives up.
std::optional<Instant> FileCopier::askForSource(const QString& from, const QString& sourceName) {
    std::optional<Instant> fromTime = sourceTime(from);
    while (!fromTime) {
        const Answer again = dialogs_.message(
            title_,
            sourceName + QStringLiteral("が見つかりません。次のﾃﾞｨｽｸを挿入して「OK」をｸﾘｯｸし"
                                        "て下さい。"),
            Buttons::YesNo, Answer::No);
        if (again != Answer::Yes) {
            dialogs_.message(title_, QStringLiteral("ｲﾝｽﾄｰﾙは失敗しました。いくつかのﾌｧｲﾙが見あ"
                                                    "たりませんでした。もういちどﾃﾞｨｽｸを確認して"
                                                    "みて再度ｲﾝｽﾄｰﾙﾌﾟﾛｸﾞﾗﾑを起動してみて下さい。"));
            return std::nullopt;
        }
        fromTime = sourceTime(from);
    }
    return fromTime;
}

void FileCopier::copyInto(Target& target, const Folder& folder, const QString& from,
                          const QString& destinationName) {
    if (!folder.isOpen()) {
        destinationFailed(target, target.dir, target.error);
        return;
    }
    const CopyFileResult copied = copyFileSafely(from, folder.fd(), destinationName);
    if (copied.sourceFailed) {
        ++result_.failed;
        dialogs_.message(title_, QStringLiteral("ｲﾝｽﾄｰﾙ元のﾌｧｲﾙ\r") + from +
                                     QStringLiteral("\rを読み込めません（") + copied.error +
                                     QStringLiteral("）。ﾃﾞｨｽｸを確認してみてください。"));
    } else if (!copied.ok()) {
        destinationFailed(target, joinPath(target.dir, destinationName), copied.error);
    }
}

// A destination failure is told once per folder.
void FileCopier::destinationFailed(Target& target, const QString& to, const QString& error) {
    ++result_.failed;
    if (std::exchange(target.told, true)) {
        return;
    }
    dialogs_.message(title_, QStringLiteral("設定された下記のインストール先にはインストールできませ"
                                            "ん。\r\r") +
                                 target.dir +
                                 QStringLiteral("\r\r「書き込み禁止」のディスクにインストールし"
                                                "ようとしていないか確認してみてください。\r\r") +
                                 to + QStringLiteral("：") + error);
}

}  // namespace

int progressPercent(int position) {
    return int(roundHalfAway(double(position) / kAllSlots * 100));
}

QString progressText(const QString& destinationDir, const QString& sourceName, int position) {
    QString text = QStringLiteral("ｺﾋﾟｰ中です。") + kCrLf;
    const QString destination = QStringLiteral("ｺﾋﾟｰ先ﾃﾞｨﾚｸﾄﾘ：\t") + destinationDir;
    if (destination.size() > 50) {
        text += QStringLiteral("ｺﾋﾟｰ先ﾃﾞｨﾚｸﾄﾘ：\t") + kCrLf + destinationDir + kCrLf;
    } else {
        text += destination + kCrLf;
    }
    text += QStringLiteral("ｺﾋﾟｰ元ﾌｧｲﾙ：\t") + sourceName + kCrLf;
    text += QString(69, QLatin1Char(' '));
    if (position > 0) {
        text += QString::number(progressPercent(position));
    }
    text += QStringLiteral("％終了") + kCrLf;
    return text;
}

QString skipListHeader() {
    QString text = QStringLiteral(
                       "個のﾌｧｲﾙは最新のﾌｧｲﾙが既にﾃﾞｨｽｸ内に存在したため、ｺﾋﾟｰされませ"
                       "んでした。") +
                   kCrLf + kCrLf;
    qsizetype lineStart = text.size();
    text += QStringLiteral("ﾌｧｲﾙ名");
    tabTo(text, lineStart, 18);
    text += QStringLiteral("ｲﾝｽﾄｰﾗｰの更新日時\t既存ﾌｧｲﾙの更新日時") + kCrLf;
    return text;
}

QString skipListLine(const QString& destinationName, Instant source, Instant installed) {
    QString text = destinationName;
    qsizetype lineStart = 0;
    tabTo(text, lineStart, 18);
    text += dateTimeText(source);
    tabTo(text, lineStart, 40);
    text += dateTimeText(installed) + kCrLf;
    return text;
}

CopyFileResult copyFileSafely(const QString& from, int folder, const QString& name) {
    const auto sourceError = [](int error) { return CopyFileResult{systemErrorText(error), true}; };
    // Not held up by a pipe or a device put in the set's place: only a regular file is read.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        return sourceError(errno);
    }
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        ::close(in);
        return S_ISREG(st.st_mode)
                   ? sourceError(error)
                   : CopyFileResult{QStringLiteral("通常のファイルではありません。"), true};
    }
    // The temporary beside the destination, created new: never a file that is there already.
    const QByteArray temporary =
        QFile::encodeName(QStringLiteral(".%1.install-%2.tmp").arg(name).arg(::getpid()));
    ::unlinkat(folder, temporary.constData(), 0);
    const int out = ::openat(folder, temporary.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return {systemErrorText(error)};
    }
    CopyFileResult result;
    auto fail = [&](int error, bool source) {
        if (result.ok()) {
            result = {systemErrorText(error), source};
        }
    };
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno, true);
            break;
        }
        if (n == 0) {
            break;
        }
        // Every byte must be written: a full disk is not allowed to pass as a finished copy.
        if (const int error = writeBytes(out, QByteArray::fromRawData(chunk.constData(), n))) {
            fail(error, false);
            break;
        }
    }
    // Normal permissions, the run bit kept, and the distribution's time, so
    // that a later run from the same set sees the file as up to date.
    const bool runnable = (st.st_mode & S_IXUSR) != 0;
    if (result.ok() && ::fchmod(out, runnable ? 0755 : 0644) != 0) {
        fail(errno, false);
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (result.ok() && ::futimens(out, times) != 0) {
        fail(errno, false);
    }
    if (result.ok() && ::fsync(out) != 0) {
        fail(errno, false);
    }
    if (::close(out) != 0) {
        fail(errno, false);
    }
    ::close(in);
    // The rename replaces whatever stands at the destination, a link included.
    if (result.ok() && ::renameat(folder, temporary.constData(), folder,
                                  QFile::encodeName(name).constData()) != 0) {
        fail(errno, false);
    }
    if (!result.ok()) {
        ::unlinkat(folder, temporary.constData(), 0);
    }
    return result;
}

CopyRunResult runCopy(const InstallPlaces& places, Dialogs& dialogs, const Progress& progress) {
    CopyRunResult result;
    std::optional<Targets> targets = settleTargets(places, dialogs, result.backToPage);
    if (!targets) {
        return result;
    }
    result.skipList = skipListHeader();
    FileCopier copier(places, dialogs, progress, result);
    for (const FileSlot& slot : fileTable()) {
        if (!copier.copyOne(slot.source, slot.system ? targets->system : targets->install,
                            slot.destination,
                            slot.system ? kProgramSlots + slot.number : slot.number)) {
            return result;
        }
    }
    // The bundled sample route after the table: no slots of its own.
    for (const QString& name : sampleFiles(places.sourceDir)) {
        if (!copier.copyOne(QStringLiteral("sample/") + name, targets->sample, name, 0)) {
            return result;
        }
    }
    result.finished = true;
    return result;
}

}  // namespace navello
