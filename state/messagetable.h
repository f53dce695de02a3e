// The numbered message texts, captions and route-file keywords of the program.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace navello {

// Filled once at start and never changed. Entries that are not listed are
// empty. The keywords among them (timetable modes, colour codes, board
// corners) belong to the route data file vocabulary and are compared with
// file values, so they must stay exactly as they are.
class MessageTable {
public:
    MessageTable();

    // The text of entry n; empty for an unlisted or out-of-range number.
    const QString& text(int n) const;
    const QString& operator[](int n) const { return text(n); }

    static constexpr int kSize = 202;

    // The timetable mode keywords: "DAILY", the weekdays and "MOD2_0".."MOD7_6".
    QStringList modeKeywords() const;

    // Lines of the program version box that are ours to word.
    static QString creditLine();

private:
    QVector<QString> texts_;
};

}  // namespace navello
