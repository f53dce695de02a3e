// The texts of a failed read or write.
#include "base/outcome.h"

#include <QDir>

namespace navello {

QString located(const QString& path, const QString& why) {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
}

QString Outcome::error() const {
    if (ok() || path.isEmpty()) {
        return reason;
    }
    return located(path, reason);
}

}  // namespace navello
