// The CSV reader: one pass over the bytes, fields split by RFC 4180's quoting.
#include "base/csv.h"

namespace navello {

CsvTable CsvTable::parse(const QByteArray& text) {
    CsvTable table;
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype size = text.size();
    int line = 1;
    bool header = true;
    while (at < size) {
        QStringList fields;
        QByteArray field;
        const int firstLine = line;
        bool quoted = false, inQuotes = false, endOfRow = false;
        while (at < size && !endOfRow) {
            const char c = text[at++];
            if (inQuotes) {
                if (c == '"') {
                    if (at < size && text[at] == '"') {
                        field += '"';
                        ++at;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    line += c == '\n' ? 1 : 0;
                    field += c;
                }
            } else if (c == '"' && field.trimmed().isEmpty() && !quoted) {
                field.clear();
                quoted = inQuotes = true;
            } else if (c == ',') {
                fields.append(QString::fromUtf8(field));
                field.clear();
                quoted = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && at < size && text[at] == '\n') {
                    ++at;
                }
                ++line;
                endOfRow = true;
            } else {
                field += c;
            }
        }
        fields.append(QString::fromUtf8(field));
        if (fields.size() == 1 && fields[0].trimmed().isEmpty() && !quoted) {
            continue;  // a blank line
        }
        if (header) {
            for (qsizetype i = 0; i < fields.size(); ++i) {
                table.columns_.insert(fields[i].trimmed(), i);
            }
            header = false;
        } else {
            table.rows_.append(fields);
            table.lines_.append(firstLine);
        }
    }
    return table;
}

QString CsvTable::value(qsizetype row, const QString& column) const {
    const auto c = columns_.constFind(column);
    if (c == columns_.cend() || row < 0 || row >= rows_.size()) {
        return {};
    }
    return rows_[row].value(*c).trimmed();
}

}  // namespace navello
