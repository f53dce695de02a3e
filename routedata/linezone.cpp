// Reading the time zone kept with a route, and which zone a line's clock keeps.
#include "routedata/linezone.h"

#include "base/fileset.h"
#include "base/wholefile.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

namespace navello {

// Turns zone names into time zones and settles which one a line keeps. A kept file is read up to a
// byte limit, stripped, and accepted only when knownTimeZone() finds a valid zone; lineTimeZone()
// puts the route's own name to the same test, while chosenTimeZone() hands names on unchecked.
std::optional<QTimeZone> knownTimeZone(const QString& name) {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const QTimeZone zone(name.toUtf8());
    return zone.isValid() ? std::optional<QTimeZone>(zone) : std::nullopt;
}

Outcome readKeptTimeZone(const QString& path, QString& zone) {
    Outcome r;
    zone.clear();
    const int fd = openRegularFile(path, true);
    if (fd < 0) {
        // ENOTDIR, a path whose parent is no folder, counts as no file too: success with an empty
        // zone.
        if (errno != ENOENT && errno != ENOTDIR) {
            r.fail(path, errno == EINVAL ? QStringLiteral("通常のファイルではありません。")
                                         : systemErrorText(errno));
        }
        return r;
    }
    QFile file;
    QByteArray bytes;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Asking for one byte past the limit reveals a longer file without reading it all: 257
        // bytes read means too long.
        bytes = file.read(kMostTimeZoneFileBytes + 1);
    } else {
        ::close(fd);
    }
    if (bytes.size() > kMostTimeZoneFileBytes) {
        r.fail(path, QStringLiteral("タイムゾーンの名前が長すぎます（%1 バイトまで）。")
                         .arg(kMostTimeZoneFileBytes));
        return r;
    }
    // An editor's byte order mark and line end are no part of the name.
    if (bytes.startsWith("\xef\xbb\xbf")) {
        bytes.remove(0, 3);
    }
    const QString name = QString::fromUtf8(bytes).trimmed();
    // An empty file fails here, unlike a missing one.
    if (!knownTimeZone(name)) {
        r.fail(path, QStringLiteral("「%1」は知られていないタイムゾーンです（Asia/Tokyo のような "
                                    "IANA の名前を書いてください）。")
                         .arg(name));
        return r;
    }
    zone = name;
    return r;
}

QTimeZone lineTimeZone(const RouteData& d) {
    if (const auto zone = knownTimeZone(d.timeZone)) {
        return *zone;
    }
    return QTimeZone::systemTimeZone();
}

QString chosenTimeZone(const QString& asked, const RouteData& d) {
    if (!asked.isEmpty()) {
        return asked;
    }
    return d.timeZone.isEmpty() ? QStringLiteral("Asia/Tokyo") : d.timeZone;
}

}  // namespace navello
