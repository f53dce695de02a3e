// Program texts written as code page 932 files: encoded first, then each file replaced safely.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace navello {

struct TextWriteResult {
    QString failedPath;  // the first file that could not be written
    QString error;       // empty on success
    bool ok() const { return error.isEmpty(); }
};

// The files to write, each a path and its whole text.
using TextFiles = std::vector<std::pair<QString, const QString*>>;

// Encodes every text as code page 932 before any file is touched: a
// character the code page cannot hold stops the write with a message naming
// the file and the character. Then writes the files in order, each replaced
// whole and never left half-written; the first failure stops the write.
TextWriteResult writeTextFiles(const TextFiles& files);

// One file; the error text is empty on success.
QString writeTextFile(const QString& path, const QString& text);

}  // namespace navello
