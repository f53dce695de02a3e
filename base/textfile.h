// Program texts written as code page 932 files: encoded first, then each file replaced safely.
#pragma once

#include "base/wholefile.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace navello {

// Why the text cannot be written as code page 932 and read back as itself
// (a character the code page has no code for, or bytes kept from a file that
// would pair with the character typed beside them), naming the character;
// empty when it can, and then bytes (when given) receives the encoding.
QString cp932Refusal(const QString& text, QByteArray* bytes = nullptr);

// The files to write, each a path and its whole text.
using TextFiles = std::vector<std::pair<QString, const QString*>>;

// Encodes every text as code page 932 before any file is touched: a
// character the code page cannot hold stops the write with a message naming
// the file and the character. Then replaces the files together: all or none
// (writeFilesTogether), the first file of the list put in place last. A file
// given no text (nullptr) is removed with the same change.
WriteResult writeTextFiles(const TextFiles& files, const FileStepHook& hook = {});

// One file.
WriteResult writeTextFile(const QString& path, const QString& text);

}  // namespace navello
