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

bool isRegularFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

namespace {

// Opened without touching the access time where the file is ours: reading a
// route's thousands of side files should not write to each of their inodes.
int openForReading(const char* name, int flags = 0) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOATIME | flags);
    return fd >= 0 || errno != EPERM ? fd : ::open(name, O_RDONLY | O_CLOEXEC | flags);
}

}  // namespace

int openRegularFile(const QString& path, bool throughLinks) {
    const int fd = openForReading(QFile::encodeName(path).constData(),
                                  O_NONBLOCK | (throughLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        const int error = stated ? EINVAL : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileReadResult readWholeFile(const QString& path) {
    FileReadResult result;
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        if ((error == ENOENT || error == ENOTDIR) && ::lstat(name.constData(), &st) != 0) {
            return result;  // missing; a link that leads nowhere exists
        }
        result.exists = true;
        result.fail(path, systemErrorText(error));
        return result;
    }
    result.exists = true;
    if (!S_ISREG(st.st_mode)) {
        result.fail(path, QStringLiteral("通常のファイルではありません。"));
        return result;
    }
    // Opened and read by the system calls themselves, so that a failure is
    // told by its error number, in the user's language.
    const int fd = openForReading(name.constData());
    if (fd < 0) {
        result.fail(path, systemErrorText(errno));
        return result;
    }
    // Read straight into a buffer of the size the file had when opened; a
    // file that grows meanwhile (or tells no size, as /proc does) is read on
    // to its end.
    result.bytes.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    char more[65536];
    for (;;) {
        const bool inPlace = got < result.bytes.size();
        const ssize_t n =
            inPlace ? ::read(fd, result.bytes.data() + got, size_t(result.bytes.size() - got))
                    : ::read(fd, more, sizeof more);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.fail(path, systemErrorText(errno));
            result.bytes.clear();
            break;
        }
        if (n == 0) {
            result.bytes.truncate(got);
            break;
        }
        if (!inPlace) {
            result.bytes.append(more, n);
        }
        got += n;
    }
    ::close(fd);
    return result;
}

bool regularFileHolds(const QString& path, const QByteArray& bytes) {
    const int fd = openForReading(QFile::encodeName(path).constData());
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes.size();
    char buffer[65536];
    for (qsizetype at = 0; same;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            same = n == 0 && at == bytes.size();
            break;
        }
        same =
            at + n <= bytes.size() && std::memcmp(buffer, bytes.constData() + at, size_t(n)) == 0;
        at += n;
    }
    ::close(fd);
    return same;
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
    const int error = writeBytes(fd, bytes);
    return error == 0 ? QString() : systemErrorText(error);
}

WriteResult writeWholeFile(const QString& path, const QByteArray& bytes) {
    return writeFilesTogether({{path, bytes}});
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
