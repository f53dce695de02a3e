// Reading a file whole and replacing a file whole without ever leaving it half-written.
#pragma once

#include <QByteArray>
#include <QString>

namespace navello {

struct FileReadResult {
    QByteArray bytes;
    bool exists = false;
    QString error;  // empty when the file was read (or does not exist)
    bool ok() const { return error.isEmpty(); }
};

// Reads the whole file. A missing file is not an error: it reads as empty
// with exists = false.
FileReadResult readWholeFile(const QString& path);

// Reads the whole file; a missing file is first created empty (when the
// directory allows it) and reads as empty text.
FileReadResult readWholeFileCreating(const QString& path);

// Replaces the file with the bytes. On failure the old file stays as it was
// and the result is an error text naming the path; empty on success.
QString writeWholeFile(const QString& path, const QByteArray& bytes);

// Joins a directory and a name with exactly one separator.
QString joinPath(const QString& dir, const QString& name);

// The path as it stands when absolute, else joined to the directory.
QString absoluteAgainst(const QString& dir, const QString& path);

// The directory with the separator added unless it already ends in one.
QString withTrailingSeparator(const QString& dir);

}  // namespace navello
