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
#include <QSaveFile>

#include <limits>
#include <optional>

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

std::optional<Instant> modified(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return std::nullopt;
    }
    return instantOf(info.lastModified());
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

QString copyFileSafely(const QString& from, const QString& to) {
    QFile source(from);
    if (!isRegularFile(from) || !source.open(QIODevice::ReadOnly)) {
        return source.errorString();
    }
    const QDateTime sourceTime = QFileInfo(from).lastModified();
    const bool runnable = QFileInfo(from).isExecutable();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        return target.errorString();
    }
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            target.cancelWriting();
            return source.errorString();
        }
        // Every write must take all its bytes, and the last flush must succeed:
        // a full disk is not allowed to pass as a finished copy.
        if (target.write(chunk) != chunk.size()) {
            const QString error = target.errorString();
            target.cancelWriting();
            return error;
        }
    }
    if (!target.flush()) {
        const QString error = target.errorString();
        target.cancelWriting();
        return error;
    }
    if (!target.commit()) {
        return target.errorString();
    }
    QFile copy(to);
    QFileDevice::Permissions normal = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (runnable) {
        normal |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    }
    copy.setPermissions(normal);
    // The installed file keeps the distribution's time, so that a later run
    // from the same set sees it as up to date.
    if (copy.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        copy.setFileTime(sourceTime, QFileDevice::FileModificationTime);
    }
    return {};
}

CopyRunResult runCopy(const InstallPlaces& places, Dialogs& dialogs,
                      const std::function<void(const QString& text, int percent)>& progress) {
    CopyRunResult result;
    const QString title = programTitle();
    QDir root;
    if (QFileInfo::exists(places.installDir)) {
        dialogs.message(title, QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + places.installDir +
                                   QStringLiteral("\rは既に存在します。上書きしますか？"));
    } else {
        root.mkdir(places.installDir);  // one level; a failure shows in the copies
    }
    result.skipList = skipListHeader();
    int position = 0;

    // One file: false when it is missing and the user gives up.
    auto copyOne = [&](const QString& sourceName, const QString& destinationDir,
                       const QString& destinationName, int reached) {
        const QString from = join(places.sourceDir, sourceName);
        std::optional<Instant> sourceTime = modified(from);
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
            sourceTime = modified(from);
        }
        const QString to = join(destinationDir, destinationName);
        const Instant installed = modified(to).value_or(std::numeric_limits<Instant>::min());
        if (*sourceTime > installed) {
            progress(progressText(destinationDir, sourceName, position), progressPercent(position));
            const QString error = copyFileSafely(from, to);
            if (reached > 0) {
                position = reached;
            }
            if (!error.isEmpty()) {
                dialogs.message(
                    title, QStringLiteral("設定された下記のインストール先にはインストールできませ"
                                          "ん。\r\r") +
                               destinationDir +
                               QStringLiteral("\r\r「書き込み禁止」のディスクにインストールし"
                                              "ようとしていないか確認してみてください。"));
            }
        } else {
            ++result.skipped;
            result.skipList += skipListLine(destinationName, *sourceTime, installed);
        }
        return true;
    };

    const QString systemDir = join(places.windowsDir, QStringLiteral("system"));
    for (const FileSlot& slot : fileTable()) {
        QString dir = places.installDir;
        if (slot.system) {
            if (!QFileInfo::exists(systemDir)) {
                root.mkdir(systemDir);
            }
            dir = systemDir;
        }
        if (!copyOne(slot.source, dir, slot.destination,
                     slot.system ? kProgramSlots + slot.number : slot.number)) {
            return result;
        }
    }
    // The bundled sample route after the table: no slots of its own.
    const QString sampleDir = join(places.installDir, QStringLiteral("sample"));
    const QStringList samples = sampleFiles(places.sourceDir);
    if (!samples.isEmpty() && !QFileInfo::exists(sampleDir)) {
        root.mkdir(sampleDir);
    }
    for (const QString& name : samples) {
        if (!copyOne(QStringLiteral("sample/") + name, sampleDir, name, 0)) {
            return result;
        }
    }
    result.finished = true;
    return result;
}

}  // namespace navello
