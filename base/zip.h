// Zip archives of a few files in memory: the GTFS feeds' form. Deflated or
// stored members only, no encryption, no archives split over files.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace navello {

// The archive of the files (name: contents), each deflated, in name order.
QByteArray writeZip(const QMap<QString, QByteArray>& files);

struct ZipContents {
    QMap<QString, QByteArray> files;  // the members that are files, by their names
    QString error;                    // why the archive cannot be read; empty when read
    bool ok() const { return error.isEmpty(); }
};

// The members of an archive, none of whose unpacked sizes together may exceed
// mostBytes: a member that says it unpacks to more, or does, stops the reading.
// Folders are skipped; a name with a folder part keeps it ("gtfs/stops.txt").
ZipContents readZip(const QByteArray& archive, qint64 mostBytes);

}  // namespace navello
