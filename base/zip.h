// Zip archives of a few files: the GTFS feeds' form. Deflated or stored
// members only, no encryption, no archives split over files. A member is read
// a chunk at a time, so that one that unpacks to much costs no more memory.
#pragma once

#include "base/csv.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

namespace navello {

// The archive of the files (name: contents), each deflated, in name order.
QByteArray writeZip(const QMap<QString, QByteArray>& files);

// Where an archive's bytes come from: size bytes from offset at into the
// buffer; false when they cannot be read.
using ReadAt = std::function<bool(qint64 at, char* buffer, qint64 size)>;

struct ZipMember {
    QString name;  // with its folder part ("gtfs/stops.txt")
    quint16 method = 0;
    quint32 crc = 0;
    qint64 packed = 0, unpacked = 0;  // as the directory says
    qint64 data = 0;                  // where the packed bytes start
};

// An archive's directory, read and checked when opened; the members' data is
// read when asked for.
class ZipArchive {
public:
    // The archive of size bytes that read gives.
    ZipArchive(ReadAt read, qint64 size);
    // The archive in memory.
    explicit ZipArchive(const QByteArray& bytes);

    // The members that are files, in the directory's order; folders are skipped.
    const QVector<ZipMember>& members() const { return members_; }
    // Why the archive cannot be read; empty when its directory was read.
    const QString& error() const { return error_; }
    bool ok() const { return error_.isEmpty(); }

    // The member's unpacked bytes, a chunk at a time. It stops with an error
    // when the data is broken, unpacks to other than its stated size or does
    // not match its check sum.
    ByteSource open(const ZipMember& member) const;

private:
    void readDirectory(qint64 size);

    ReadAt read_;
    QVector<ZipMember> members_;
    QString error_;
};

struct ZipContents {
    QMap<QString, QByteArray> files;  // the members that are files, by their names
    QString error;                    // why the archive cannot be read; empty when read
    bool ok() const { return error.isEmpty(); }
};

// The members of an archive, none of whose unpacked sizes together may exceed
// mostBytes: a member that says it unpacks to more, or does, stops the reading.
ZipContents readZip(const QByteArray& archive, qint64 mostBytes);

}  // namespace navello
