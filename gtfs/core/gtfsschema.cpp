// The feed's files and their columns: the header rows and the look-ups made of them.
#include "gtfs/core/gtfsschema.h"

namespace navello::gtfs {

QByteArray csvLine(const QStringList& fields) {
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QByteArray bytes = fields[i].toUtf8();
        if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
            bytes.contains('\r')) {
            // Inner quotes are doubled before the outer ones go on, otherwise the outer pair would
            // be doubled too: a"b becomes "a""b".
            bytes.replace('"', "\"\"");
            bytes = '"' + bytes + '"';
        }
        line += (i ? "," : "") + bytes;
    }
    return line + '\n';
}

QString tableName(const File& f) {
    // Cuts four characters unseen, so the name must end in ".txt": "stops.txt" gives "stops".
    return QString::fromLatin1(f.name).chopped(4);
}

QByteArray headerRow(const File& f) {
    QStringList names;
    for (const Column* c : f.columns) {
        if (c->written()) {
            names.append(QString::fromLatin1(c->name));
        }
    }
    return csvLine(names);
}

QStringList missingColumns(const File& f, const CsvReader& reader) {
    QStringList missing;
    for (const Column* c : f.columns) {
        const QString name = QString::fromLatin1(c->name);
        // Conditional columns are never reported, nor are required ones the import does not read:
        // a feed without agency_timezone passes.
        if (c->presence == Presence::Required && c->read() && reader.column(name) < 0) {
            missing.append(name);
        }
    }
    return missing;
}

}  // namespace navello::gtfs
