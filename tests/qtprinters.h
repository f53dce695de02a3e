// Readable GoogleTest output for Qt values: texts print as UTF-8, not as code units.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << "bytes[" << bytes.size() << "] " << bytes.toHex(' ').constData();
}

inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}
