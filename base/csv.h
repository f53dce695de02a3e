// Comma-separated tables as real feeds write them: a byte order mark, CRLF, CR
// or LF line ends, quoted fields with commas, quotes and line breaks, and
// columns found by their names.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace navello {

class CsvTable {
public:
    // The table of UTF-8 text: its first line names the columns; blank lines are skipped.
    static CsvTable parse(const QByteArray& text);

    bool hasColumn(const QString& name) const { return columns_.contains(name); }
    qsizetype rowCount() const { return rows_.size(); }
    // The field of the column in the row, trimmed; empty when the row or the column has none.
    QString value(qsizetype row, const QString& column) const;
    // Where the row starts in the text, as the line a reader is told.
    int lineOf(qsizetype row) const { return lines_.value(row); }

private:
    QHash<QString, qsizetype> columns_;
    QVector<QStringList> rows_;
    QVector<int> lines_;
};

}  // namespace navello
