// The key scan every text file of the program is read with: "KEY=value" up to the carriage return.
#pragma once

#include <QString>

#include <optional>

namespace navello {

// The value after the first occurrence of the key, up to the next carriage
// return (or the end of the text); nothing when the key does not occur.
// Byte-exact and case-sensitive: the key may stand anywhere in the text.
std::optional<QString> findKeyValue(const QString& text, const QString& key);

}  // namespace navello
