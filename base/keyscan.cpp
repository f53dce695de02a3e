// First-occurrence key scan.
#include "base/keyscan.h"

namespace navello {

// Cuts a value out of a text without splitting it into lines: the search for the carriage return
// starts just after the key.
std::optional<QString> findKeyValue(const QString& text, const QString& key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) {
        return std::nullopt;
    }
    const qsizetype start = at + key.size();
    const qsizetype end = text.indexOf(QLatin1Char('\r'), start);
    // With no carriage return left, -1 makes mid take the rest: "B=" in "A=1\rB=2" gives "2".
    return text.mid(start, end < 0 ? -1 : end - start);
}

}  // namespace navello
