// Comma-separated tables as real feeds write them: a byte order mark, CRLF, CR
// or LF line ends, quoted fields with commas, quotes and line breaks, and
// columns found by their names. Read a row at a time, so that a table of any
// length costs the memory of one row.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace navello {

// Where a reader's bytes come from, in order: fills up to size bytes of the
// buffer and says how many, 0 at the end; a negative count stops the reading,
// with the reason in error.
using ByteSource = std::function<qint64(char* buffer, qint64 size, QString& error)>;

// The bytes themselves as a source.
ByteSource bytesSource(const QByteArray& bytes);

// The most one table may hold; past any of them the reading stops, saying which.
struct CsvLimits {
    qint64 rows = 4'000'000;      // rows after the header
    int fields = 256;             // fields of one row, the header's included
    qsizetype fieldBytes = 4096;  // bytes of one field, its quotes left out
};

class CsvReader {
public:
    // Reads the header: the first line that is not blank names the columns.
    explicit CsvReader(ByteSource source, CsvLimits limits = {});

    // The column's place in the row, -1 when the header does not name it.
    int column(const QString& name) const { return columns_.value(name, -1); }
    // The names the header gives more than once, each once, in its order.
    const QStringList& duplicateColumns() const { return duplicates_; }

    // Moves to the next row; false at the table's end or when the reading
    // stopped (then error() says why). Blank lines are skipped.
    bool next();
    // The row's field, trimmed; empty when the row has none. *valid is set
    // false when the field is not UTF-8 (its bad bytes then read as U+FFFD).
    QString field(int column, bool* valid = nullptr) const;
    // Where the row starts, as the line a reader is told.
    int line() const { return line_; }

    // Why the reading stopped early; empty when it read to the end.
    const QString& error() const { return error_; }
    bool ok() const { return error_.isEmpty(); }

private:
    bool readRow();
    bool refill();
    bool fail(const QString& why);

    ByteSource source_;
    CsvLimits limits_;
    QByteArray buffer_;
    qsizetype at_ = 0, end_ = 0;
    bool drained_ = false;
    bool blankRow_ = false;
    QByteArray row_;               // the row's fields, one after another
    std::vector<qsizetype> ends_;  // where each field ends in row_
    QHash<QString, int> columns_;
    QStringList duplicates_;
    qint64 rows_ = 0;
    int line_ = 0, nextLine_ = 1;
    QString error_;
};

}  // namespace navello
