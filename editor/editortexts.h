// The route editor window's text conversions, shared by its source files.
#pragma once

#include <QString>

namespace navello {

// Text boxes hold line feeds; the records hold carriage return + line feed.
inline QString boxText(QString stored) {
    return stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

inline QString recordText(QString box) {
    return box.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

inline bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace navello
