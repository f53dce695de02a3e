// Finding keys in a whole route file text: the literal first-occurrence search and
// an index built in one pass that gives the same answers in linear time.
#pragma once

#include "base/outcome.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

namespace navello {

struct RouteData;

// The value after the first occurrence of the key, up to the next carriage
// return (or the end of the text); empty when the key does not occur.
// Byte-exact and case-sensitive: the key may stand anywhere in the text.
QString FindKeyValue(const QString& text, const QString& key);

// The count comma fields of the record whose key first occurs in the text,
// the first being the key itself. Literal: a record with too few commas runs
// on into the next line, and a missing key gives empty fields.
QStringList ReadRecordFields(const QString& text, const QString& key, int count);

// Where keys first occur in a text.
class KeyFinder {
public:
    virtual ~KeyFinder() = default;
    // Position of the first occurrence of key, or -1.
    virtual qsizetype find(QStringView key) const = 0;
};

// The record numbers worth indexing: the counts of the file's tables. A key
// beyond them is still found, by the literal search.
struct KeyLimits {
    int ports = 0, locations = 0, routes = 0, seaways = 0, sights = 0, ships = 0;
    QVector<int> schedules;  // [1..ships]: entries of each ship's timetable

    static KeyLimits of(const RouteData& data);
};

// One pass over the text records, for each record key prefix ("PO", "LO",
// "RO", "SW", "GH", "SH" and "S" ship "D" entry), the first position of each
// record number up to its table's count in a flat array: "RO123" is an
// occurrence of "RO1", "RO12" and "RO123". Leading parts beyond the count
// are never recorded, which bounds the work on a hostile digit run. Any other
// key falls back to the literal search, so the answers are always the literal
// ones.
class IndexedKeyFinder : public KeyFinder {
public:
    IndexedKeyFinder(const QString& text, const KeyLimits& limits);
    qsizetype find(QStringView key) const override;

private:
    void scan();

    const QString& text_;
    KeyLimits limits_;
    std::vector<qsizetype> first_[6];       // by prefix, [n]: first position of prefix + n
    std::vector<qsizetype> scheduleStart_;  // [ship]: where the ship's entries begin in
    std::vector<qsizetype> scheduleFirst_;  // the flat array of entry positions
};

// The record's fields by a finder, checked: nothing when the key is missing,
// or when a carriage return (or the end of the text) comes before the
// count-th comma. The error says which of the two.
struct RecordFields : Outcome {
    QStringList fields;
};
RecordFields readRecord(const QString& text, const KeyFinder& finder, QStringView key, int count);

// The same fields as views into the text, into a list the caller keeps from
// record to record: nothing is made until a record takes its fields.
Outcome findRecordFields(const QString& text, const KeyFinder& finder, QStringView key, int count,
                         std::vector<QStringView>& fields);

}  // namespace navello
