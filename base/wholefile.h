// Reading a file whole and replacing files whole without ever leaving one half-written.
#pragma once

#include "base/fileset.h"
#include "base/outcome.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace navello {

// Fails when the file exists but cannot be read.
struct FileReadResult : Outcome {
    QByteArray bytes;
    bool exists = false;
};

// Reads the whole file. A missing file is not an error: it reads as empty
// with exists = false. Only a regular file (after following links) is read:
// a directory, a device, a FIFO or a link that leads nowhere is refused with
// an error naming it, and so is a file that cannot be opened.
FileReadResult readWholeFile(const QString& path);

// Reads the whole file; a missing file is first created empty (when the
// directory allows it) and reads as empty text.
FileReadResult readWholeFileCreating(const QString& path);

// Opens the file for reading only when it is a regular file: never through a
// link unless throughLinks, and without waiting on a FIFO or a device. The
// descriptor, or -1 with errno set (ELOOP for a link, EINVAL for what is not
// a regular file).
int openRegularFile(const QString& path, bool throughLinks = false);

// Whether the path names a regular file, after following links.
bool isRegularFile(const QString& path);

// Whether the path names a regular file that holds exactly these bytes; a
// file that cannot be read does not.
bool regularFileHolds(const QString& path, const QByteArray& bytes);

// Replaces one file as writeFilesTogether does.
WriteResult writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes all the bytes to an open descriptor; the system's reason for a
// failure ("ディスクの空き領域が足りません。"), empty when everything was written.
QString writeAll(int fd, const QByteArray& bytes);

// The path as it stands when absolute, else joined to the directory.
QString absoluteAgainst(const QString& dir, const QString& path);

// Joins a directory and a name with exactly one separator.
QString joinPath(const QString& dir, const QString& name);

// The directory with the separator added unless it already ends in one.
QString withTrailingSeparator(const QString& dir);

}  // namespace navello
