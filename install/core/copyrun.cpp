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
#include <QHash>

#include <cerrno>
#include <limits>
#include <optional>
#include <set>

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

// The modification time of a regular file. At the destination a link counts
// as no file, so that an installed file is never judged by what a link points at.
enum class Links { Followed, NoFile };
std::optional<Instant> modified(const QString& path, Links links) {
    const QFileInfo info(path);
    if ((links == Links::NoFile && info.isSymLink()) || !info.isFile()) {
        return std::nullopt;
    }
    return instantOf(info.lastModified());
}

// A folder of the installation that the run may write into: made when it is
// missing; a link or anything else in its place is refused, so that nothing
// outside the installation is ever written.
QString prepareFolder(const QString& dir) {
    const QFileInfo info(dir);
    if (info.isSymLink()) {
        return QStringLiteral("ﾘﾝｸのため、ｲﾝｽﾄｰﾙ先には使えません。");
    }
    if (info.exists()) {
        return info.isDir() ? QString() : QStringLiteral("ﾌｫﾙﾀﾞｰではありません。");
    }
    if (::mkdir(QFile::encodeName(dir).constData(), 0755) != 0) {
        return systemErrorText(errno);
    }
    return {};
}

QString join(const QString& dir, const QString& name) {
    return joinPath(dir, name);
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

CopyFileResult copyFileSafely(const QString& from, const QString& to) {
    const auto sourceError = [](int error) { return CopyFileResult{systemErrorText(error), true}; };
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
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
    const QFileInfo target(to);
    const QString temporary = target.dir().filePath(
        QStringLiteral(".%1.install-%2.tmp").arg(target.fileName()).arg(::getpid()));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    ::unlink(temporaryName.constData());
    const int out = ::open(temporaryName.constData(),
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
    if (result.ok() &&
        ::rename(temporaryName.constData(), QFile::encodeName(to).constData()) != 0) {
        fail(errno, false);
    }
    if (!result.ok()) {
        ::unlink(temporaryName.constData());
    }
    return result;
}

CopyRunResult runCopy(const InstallPlaces& places, Dialogs& dialogs,
                      const std::function<void(const QString& text, int percent)>& progress) {
    CopyRunResult result;
    const QString title = programTitle();
    if (QFileInfo::exists(places.installDir)) {
        dialogs.message(title, QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + places.installDir +
                                   QStringLiteral("\rは既に存在します。上書きしますか？"));
    } else {
        // Folders above it that are missing too are made only when the user agrees.
        if (!QFileInfo(QFileInfo(places.installDir).absolutePath()).isDir() &&
            dialogs.message(title,
                            QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + places.installDir +
                                QStringLiteral("\rの上位のﾃﾞｨﾚｸﾄﾘがありません。作成しますか？"),
                            Buttons::YesNo, Answer::Yes) != Answer::Yes) {
            dialogs.message(title, QStringLiteral("ｲﾝｽﾄｰﾙを中止しました。ﾌｧｲﾙは何もｺﾋﾟｰして"
                                                  "いません。"));
            return result;
        }
        if (!QDir().mkpath(places.installDir)) {
            dialogs.message(title, QStringLiteral("ｲﾝｽﾄｰﾙ先のﾃﾞｨﾚｸﾄﾘ\r") + places.installDir +
                                       QStringLiteral("\rを作成できません。書き込みが許されて"
                                                      "いるか確認してみてください。\r\r"
                                                      "ﾌｧｲﾙは何もｺﾋﾟｰしていません。"));
            return result;
        }
    }
    result.skipList = skipListHeader();
    int position = 0;
    // Each folder is prepared once; a destination failure is told once per folder.
    QHash<QString, QString> folderErrors;
    std::set<QString> toldFolders;
    auto folderError = [&](const QString& dir) {
        if (dir == places.installDir) {
            return QString();
        }
        const auto known = folderErrors.constFind(dir);
        if (known != folderErrors.constEnd()) {
            return *known;
        }
        const QString parent = QFileInfo(dir).absolutePath();
        QString error;
        if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent)) {
            error = QStringLiteral("上位のﾃﾞｨﾚｸﾄﾘを作成できません。");
        } else {
            error = prepareFolder(dir);
        }
        folderErrors.insert(dir, error);
        return error;
    };
    auto destinationFailed = [&](const QString& dir, const QString& to, const QString& error) {
        ++result.failed;
        if (!toldFolders.insert(dir).second) {
            return;
        }
        dialogs.message(title,
                        QStringLiteral("設定された下記のインストール先にはインストールできませ"
                                       "ん。\r\r") +
                            dir +
                            QStringLiteral("\r\r「書き込み禁止」のディスクにインストールし"
                                           "ようとしていないか確認してみてください。\r\r") +
                            to + QStringLiteral("：") + error);
    };

    // One file: false when it is missing and the user gives up.
    auto copyOne = [&](const QString& sourceName, const QString& destinationDir,
                       const QString& destinationName, int reached) {
        const QString from = join(places.sourceDir, sourceName);
        std::optional<Instant> sourceTime = modified(from, Links::Followed);
        while (!sourceTime) {
            const Answer again = dialogs.message(
                title,
                sourceName + QStringLiteral("が見つかりません。次のﾃﾞｨｽｸを挿入して「OK」をｸﾘｯｸし"
                                            "て下さい。"),
                Buttons::YesNo, Answer::No);
            if (again != Answer::Yes) {
                dialogs.message(title,
                                QStringLiteral("ｲﾝｽﾄｰﾙは失敗しました。いくつかのﾌｧｲﾙが見あ"
                                               "たりませんでした。もういちどﾃﾞｨｽｸを確認して"
                                               "みて再度ｲﾝｽﾄｰﾙﾌﾟﾛｸﾞﾗﾑを起動してみて下さい。"));
                return false;
            }
            sourceTime = modified(from, Links::Followed);
        }
        const QString to = join(destinationDir, destinationName);
        const Instant installed =
            modified(to, Links::NoFile).value_or(std::numeric_limits<Instant>::min());
        if (*sourceTime > installed) {
            progress(progressText(destinationDir, sourceName, position), progressPercent(position));
            if (reached > 0) {
                position = reached;
            }
            if (const QString error = folderError(destinationDir); !error.isEmpty()) {
                destinationFailed(destinationDir, destinationDir, error);
                return true;
            }
            const CopyFileResult copied = copyFileSafely(from, to);
            if (copied.sourceFailed) {
                ++result.failed;
                dialogs.message(title, QStringLiteral("ｲﾝｽﾄｰﾙ元のﾌｧｲﾙ\r") + from +
                                           QStringLiteral("\rを読み込めません（") + copied.error +
                                           QStringLiteral("）。ﾃﾞｨｽｸを確認してみてください。"));
            } else if (!copied.ok()) {
                destinationFailed(destinationDir, to, copied.error);
            }
        } else {
            ++result.skipped;
            result.skipList += skipListLine(destinationName, *sourceTime, installed);
        }
        return true;
    };

    const QString systemDir = join(places.windowsDir, QStringLiteral("system"));
    for (const FileSlot& slot : fileTable()) {
        const QString dir = slot.system ? systemDir : places.installDir;
        if (!copyOne(slot.source, dir, slot.destination,
                     slot.system ? kProgramSlots + slot.number : slot.number)) {
            return result;
        }
    }
    // The bundled sample route after the table: no slots of its own.
    const QString sampleDir = join(places.installDir, QStringLiteral("sample"));
    for (const QString& name : sampleFiles(places.sourceDir)) {
        if (!copyOne(QStringLiteral("sample/") + name, sampleDir, name, 0)) {
            return result;
        }
    }
    result.finished = true;
    return result;
}

}  // namespace navello
