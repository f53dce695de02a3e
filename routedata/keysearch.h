// Finding keys in a whole route file text: the literal first-occurrence search and
// an index built in one pass that gives the same answers in linear time.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace navello {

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
    virtual qsizetype find(const QString& key) const = 0;
};

// Searches from the start of the text for every key, as the file format is
// defined. Quadratic over a whole file; kept as the reference.
class LiteralKeyFinder : public KeyFinder {
public:
    explicit LiteralKeyFinder(const QString& text) : text_(text) {}
    qsizetype find(const QString& key) const override;

private:
    const QString& text_;
};

// One pass over the text records the first position of every record key
// candidate: a prefix ("PO", "LO", "RO", "SW", "GH", "SH") followed by a run
// of digits is an occurrence of the prefix with every leading part of the
// run, and "S" digits "D" digits likewise for timetable keys. Any other key
// falls back to the literal search.
class IndexedKeyFinder : public KeyFinder {
public:
    explicit IndexedKeyFinder(const QString& text);
    qsizetype find(const QString& key) const override;

private:
    void indexPrefix(const QString& prefix);
    void indexScheduleKeys();
    void remember(const QString& key, qsizetype at);
    bool covers(const QString& key) const;

    const QString& text_;
    QHash<QString, qsizetype> first_;
};

// The record's fields by a finder, checked: nothing when the key is missing,
// or when a carriage return (or the end of the text) comes before the
// count-th comma. The error says which of the two.
struct RecordFields {
    QStringList fields;
    QString error;
};
RecordFields readRecord(const QString& text, const KeyFinder& finder, const QString& key,
                        int count);

}  // namespace navello
