// Readable GoogleTest output for Qt values and the program's records: texts print as
// UTF-8, not as code units; records field by field (defined in the test support library).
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

namespace navello {
struct RouteData;
struct ShipTrack;
struct Preferences;
void PrintTo(const RouteData& data, std::ostream* os);
void PrintTo(const ShipTrack& track, std::ostream* os);
void PrintTo(const Preferences& preferences, std::ostream* os);
}  // namespace navello
