// Whole-file reads of regular files, and replacing a set of files through temporaries.
#include "base/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navello {
namespace {

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString located(const QString& path, const QString& why) {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
}

// A temporary name beside the file that no other file has.
int createTemporary(const QString& path, QString& temporary) {
    const QFileInfo info(path);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = info.dir().filePath(QStringLiteral(".%1.%2-%3.tmp")
                                            .arg(info.fileName())
                                            .arg(QCoreApplication::applicationPid())
                                            .arg(++counter));
        const int fd = ::open(QFile::encodeName(temporary).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Writes one file's bytes to its temporary; the error names the file.
QString writeTemporary(const FileWrite& file, QString& temporary) {
    const int fd = createTemporary(file.path, temporary);
    if (fd < 0) {
        const int error = errno;
        temporary.clear();
        return located(file.path, reason(error));
    }
    // A file replaced keeps its permissions.
    struct stat old {};
    if (::stat(QFile::encodeName(file.path).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    QString error = writeAll(fd, file.bytes);
    // On disk before it replaces the old file; an empty file has nothing to
    // lose, and most side files are empty.
    if (error.isEmpty() && !file.bytes.isEmpty() && ::fsync(fd) != 0) {
        error = reason(errno);
    }
    if (::close(fd) != 0 && error.isEmpty()) {
        error = reason(errno);
    }
    return error.isEmpty() ? QString() : located(file.path, error);
}

}  // namespace

bool isRegularFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

FileReadResult readWholeFile(const QString& path) {
    FileReadResult result;
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return result;  // missing
        }
        result.exists = true;
        result.error = located(path, reason(errno));
        return result;
    }
    result.exists = true;
    if (::stat(name.constData(), &st) != 0) {
        result.error = located(path, reason(errno));  // a link that leads nowhere
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = located(path, QStringLiteral("通常のファイルではありません。"));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = located(path, file.errorString());
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = located(path, file.errorString());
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

QString writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return reason(errno);
        }
        if (n == 0) {
            return reason(ENOSPC);
        }
        p += n;
        left -= n;
    }
    return {};
}

WriteResult writeFilesTogether(const std::vector<FileWrite>& files) {
    std::vector<QString> temporaries(files.size());
    auto removeTemporaries = [&] {
        for (const QString& t : temporaries) {
            if (!t.isEmpty()) {
                ::unlink(QFile::encodeName(t).constData());
            }
        }
    };
    // A directory or a device in a file's place could never be replaced:
    // found before anything is written.
    for (const FileWrite& file : files) {
        struct stat st {};
        if (::stat(QFile::encodeName(file.path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return {file.path,
                    located(file.path, QStringLiteral("通常のファイルではありません。"))};
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const QString error = writeTemporary(files[i], temporaries[i]);
        if (!error.isEmpty()) {
            removeTemporaries();
            return {files[i].path, error};
        }
    }
    // Everything is on disk: into place, the first file (the main one) last.
    auto putInPlace = [&](size_t i) {
        if (::rename(QFile::encodeName(temporaries[i]).constData(),
                     QFile::encodeName(files[i].path).constData()) != 0) {
            return located(files[i].path, reason(errno));
        }
        temporaries[i].clear();
        return QString();
    };
    for (size_t i = 1; i <= files.size(); ++i) {
        const size_t file = i % files.size();
        const QString error = putInPlace(file);
        if (!error.isEmpty()) {
            removeTemporaries();
            return {files[file].path, error};
        }
    }
    return {};
}

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    return writeFilesTogether({{path, bytes}}).error;
}

QString absoluteAgainst(const QString& dir, const QString& path) {
    return QDir::isAbsolutePath(path) ? path : joinPath(dir, path);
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
