// protoc's text of a FeedMessage's bytes, decoded against the shipped .proto (GTFS_RT_PROTO).
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace navello::gtfstest {

// Empty when protoc refuses them.
inline QByteArray protocDecoded(const QByteArray& wire) {
    const QString proto = QStringLiteral(GTFS_RT_PROTO);
    QProcess protoc;
    protoc.start(QStringLiteral("protoc"),
                 {QStringLiteral("--decode=transit_realtime.FeedMessage"),
                  QStringLiteral("--proto_path=") + QFileInfo(proto).absolutePath(), proto});
    if (!protoc.waitForStarted(10000)) {
        ADD_FAILURE() << "protoc does not start";
        return {};
    }
    protoc.write(wire);
    protoc.closeWriteChannel();
    if (!protoc.waitForFinished(30000) || protoc.exitCode() != 0) {
        ADD_FAILURE() << protoc.readAllStandardError().constData();
        return {};
    }
    return protoc.readAllStandardOutput();
}

}  // namespace navello::gtfstest
