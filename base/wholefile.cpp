// Whole-file reads and safe whole-file replacement.
#include "base/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace navello {

FileReadResult readWholeFile(const QString& path) {
    FileReadResult result;
    QFile file(path);
    if (!file.exists()) {
        return result;
    }
    result.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        result.bytes.clear();
    }
    return result;
}

FileReadResult readWholeFileCreating(const QString& path) {
    FileReadResult result = readWholeFile(path);
    if (!result.exists && result.ok()) {
        QFile file(path);
        // Creating is a courtesy: a directory we may not write to still reads as empty.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
        }
    }
    return result;
}

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    auto failure = [&](const QString& why) {
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
    };
    if (!file.open(QIODevice::WriteOnly)) {
        return failure(file.errorString());
    }
    // QSaveFile::commit() can report success after a short write or a failed
    // final flush (a full disk), so every step is checked here.
    if (file.write(bytes) != bytes.size()) {
        return failure(file.errorString());
    }
    if (!file.flush()) {
        return failure(file.errorString());
    }
    if (!file.commit()) {
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return {};
}

QString withTrailingSeparator(const QString& dir) {
    if (dir.endsWith(QLatin1Char('/'))) {
        return dir;
    }
    return dir + QLatin1Char('/');
}

QString joinPath(const QString& dir, const QString& name) {
    if (dir.isEmpty()) {
        return name;
    }
    QString tail = name;
    while (tail.startsWith(QLatin1Char('/'))) {
        tail.remove(0, 1);
    }
    return withTrailingSeparator(dir) + tail;
}

}  // namespace navello

namespace navello {

QString absoluteAgainst(const QString& dir, const QString& path) {
    return QDir::isAbsolutePath(path) ? path : joinPath(dir, path);
}

}  // namespace navello
