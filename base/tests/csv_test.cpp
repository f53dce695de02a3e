// CSV as real feeds write it: the awkward parts each read as the plain ones do,
// in whatever chunks the bytes come; a table past its limits stops, saying which.
#include "base/csv.h"

#include <gtest/gtest.h>

#include <cstring>

namespace navello {
namespace {

// A table read to its end: each row's fields by column name, and its line.
struct Table {
    QVector<QHash<QString, QString>> rows;
    // Runs parallel to rows: the entry at an index is the line the reader gave for that row.
    QVector<int> lines;
    // Empty when the reading came to the end of the table without being stopped.
    QString error;
    QString value(qsizetype row, const char* column) const {
        // A row or column that is not there gives an empty string, so a short table fails a
        // comparison instead of reading out of range.
        return rows.value(row).value(QString::fromLatin1(column));
    }
};

// Looks the columns up by name, so a case may order them as it likes. The error is taken after the
// loop because next() returns false both at the end and when the reading is stopped.
Table readAll(ByteSource source, const QStringList& columns, CsvLimits limits = {}) {
    CsvReader reader(std::move(source), limits);
    Table t;
    while (reader.next()) {
        QHash<QString, QString> row;
        for (const QString& c : columns) {
            row.insert(c, reader.field(reader.column(c)));
        }
        t.rows.append(row);
        t.lines.append(reader.line());
    }
    t.error = reader.error();
    return t;
}

// The bytes handed over a few at a time, so that every split falls somewhere.
ByteSource inPieces(const QByteArray& bytes, qsizetype piece) {
    // The lambda owns its copy of the bytes and its position, which is why it is mutable. Each
    // call gives the least of the buffer size, the piece and what is left; at the end that is 0,
    // which tells the reader there is no more.
    return [bytes, piece, at = qsizetype(0)](char* buffer, qint64 size, QString&) mutable {
        const qsizetype n = std::min({qsizetype(size), piece, bytes.size() - at});
        std::memcpy(buffer, bytes.constData() + at, size_t(n));
        at += n;
        return qint64(n);
    };
}

// The same byte without end, counting how many were asked for.
ByteSource endless(char c, qint64& given) {
    // Holds a reference to the counter, which must outlive the reader. The buffer is filled whole
    // each time, so the count is what the reader asked for.
    return [c, &given](char* buffer, qint64 size, QString&) {
        std::memset(buffer, c, size_t(size));
        given += size;
        return size;
    };
}

// No header below has a column "missing": it checks that an absent column reads as empty.
const QStringList kStopColumns{"stop_id", "stop_name", "stop_lat", "missing"};

TEST(Csv, TheAwkwardPartsReadAsThePlainOnes) {
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"plain", "stop_id,stop_name,stop_lat\nP1,Kobe,34.68\nP2,Beppu,33.28\n"},
        {"a byte order mark and CRLF",
         "\xEF\xBB\xBFstop_id,stop_name,stop_lat\r\nP1,Kobe,34.68\r\n"
         "P2,Beppu,33.28\r\n"},
        {"CR alone, no last line end", "stop_id,stop_name,stop_lat\rP1,Kobe,34.68\rP2,Beppu,33.28"},
        {"quoted fields, blank lines, spaces",
         "stop_id, stop_name ,stop_lat\n\n\"P1\",\"Kobe\","
         " 34.68 \n\r\nP2,Beppu,33.28\n\n"},
        {"columns in another order, one more",
         "stop_lat,extra,stop_name,stop_id\n34.68,x,Kobe,P1\n"
         "33.28,,Beppu,P2\n"},
    };
    for (const auto& c : cases) {
        // The first size hands over the whole text at once. Single bytes split the byte order
        // mark, each CRLF and each quoted field; pairs put the splits elsewhere.
        for (const qsizetype piece : {qsizetype(1 << 20), qsizetype(1), qsizetype(2)}) {
            const Table t = readAll(inPieces(c.text, piece), kStopColumns);
            // Blank lines must not count as rows. The test stops here on a wrong count, before
            // looking at the fields.
            ASSERT_EQ(t.rows.size(), 2) << c.what << piece;
            EXPECT_TRUE(t.error.isEmpty()) << c.what;
            EXPECT_EQ(t.value(0, "stop_id"), QStringLiteral("P1")) << c.what << piece;
            EXPECT_EQ(t.value(0, "stop_name"), QStringLiteral("Kobe")) << c.what << piece;
            EXPECT_EQ(t.value(1, "stop_lat"), QStringLiteral("33.28")) << c.what << piece;
            EXPECT_TRUE(t.value(1, "missing").isEmpty()) << c.what;
        }
    }
}

TEST(Csv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
    const QByteArray text =
        "id,name,note\r\n1,\"Kobe, Port of\",\"He said \"\"aboard\"\"\"\r\n"
        "2,\"two\r\nlines\",short\r\n3,神戸,\r\n";
    // Single bytes also part the doubled quotes and the three-byte characters of the last row,
    // which must still come out whole.
    for (const qsizetype piece : {qsizetype(1 << 20), qsizetype(1)}) {
        const Table t = readAll(inPieces(text, piece), {"name", "note"});
        ASSERT_EQ(t.rows.size(), 3);
        EXPECT_EQ(t.value(0, "name"), QStringLiteral("Kobe, Port of"));
        EXPECT_EQ(t.value(0, "note"), QStringLiteral("He said \"aboard\""));
        EXPECT_EQ(t.value(1, "name"), QStringLiteral("two\r\nlines"));
        EXPECT_EQ(t.value(2, "name"), QStringLiteral("神戸"));
        EXPECT_EQ(t.lines.value(2), 5);  // the quoted line break counts
        EXPECT_TRUE(t.value(2, "note").isEmpty());
    }
}

// Each limit stops the reading with its own reason, at the row that passes it.
TEST(Csv, ATablePastItsLimitsStopsSayingWhich) {
    // In order: rows, fields in a row, bytes in a field.
    const CsvLimits small{3, 4, 8};
    const struct {
        const char* what;
        QByteArray text;
        // Rows handed out before the stop, the header not among them.
        int rowsRead;
        const char* error;
    } cases[] = {
        {"within every limit", "a,b,c,d\n1,2,3,4\n5,6,7,8\n\n\n9,,,12345678\n", 3, ""},
        {"one row too many", "a\n1\n2\n3\n4\n5\n", 3, "more than 3 rows"},
        {"a field too many", "a,b\n1,2\n1,2,3,4,5\n", 1, "line 3 has more than 4 fields"},
        {"a header too wide", "a,b,c,d,e\n1\n", 0, "line 1 has more than 4 fields"},
        {"a field too long", "a,b\n1,123456789\n", 0, "line 2 has a field longer than 8 bytes"},
        {"a quoted field too long", "a\n\"12345\"\"6789\"\n", 0,
         "line 2 has a field longer than 8 bytes"},
    };
    // The limits are inclusive: the first case has three rows, its last with four fields and one
    // of exactly eight bytes, and its blank lines are not counted. In the quoted case the doubled
    // quote stands for one byte, which still makes ten.
    for (const auto& c : cases) {
        const Table t = readAll(bytesSource(c.text), {"a"}, small);
        EXPECT_EQ(t.rows.size(), c.rowsRead) << c.what;
        EXPECT_EQ(t.error, QString::fromUtf8(c.error)) << c.what;
    }
}

// A row that never ends costs no more than the limit it passes: the reader
// stops having asked for little more than that.
TEST(Csv, AnEndlessRowStopsAtItsLimitHavingReadLittle) {
    const struct {
        const char* what;
        char byte;
        const char* error;
    } cases[] = {
        {"commas", ',', "line 1 has more than 256 fields"},
        {"one field", 'x', "line 1 has a field longer than 4,096 bytes"},
        {"a quoted field", '"', "line 1 has a field longer than 4,096 bytes"},
    };
    // The default limits apply here. In the quoted case the first quote opens the field and the
    // others pair up as literal quotes, so it never closes.
    for (const auto& c : cases) {
        qint64 given = 0;
        CsvReader reader(endless(c.byte, given));
        EXPECT_FALSE(reader.next()) << c.what;
        EXPECT_EQ(reader.error(), QString::fromUtf8(c.error)) << c.what;
        // Bounds what was asked of the source, not only what was kept, since an endless source
        // would show no other sign of reading on.
        EXPECT_LE(given, 256 * 1024) << c.what;
    }
}

TEST(Csv, ColumnsNamedTwiceAndTextThatIsNotUtf8AreTold) {
    CsvReader reader(
        bytesSource("stop_id,stop_lat,stop_name,stop_lat, stop_id ,x\n"
                    "P1,34.1,\xE7\xA5\x9E\xE6\x88,33.9,P9,\xFF\n"));
    // Names are compared without the blanks around them, so " stop_id " repeats the first column.
    // The list follows the order in which the repeats appear.
    EXPECT_EQ(reader.duplicateColumns(), QStringList({"stop_lat", "stop_id"}));
    EXPECT_EQ(reader.column(QStringLiteral("stop_lat")), 1);  // the first is the column
    ASSERT_TRUE(reader.next());
    // Starts as false, so the first check shows that field() sets it.
    bool valid = false;
    EXPECT_EQ(reader.field(0, &valid), QStringLiteral("P1"));
    EXPECT_TRUE(valid);
    const QString name = reader.field(2, &valid);
    // The second character lacks its last byte. Only the start and the end are compared, which
    // leaves open how many replacement characters stand for the broken part.
    EXPECT_TRUE(name.startsWith(QStringLiteral("神")) && name.endsWith(QChar(0xFFFD)));
    EXPECT_FALSE(valid);
    reader.field(5, &valid);
    EXPECT_FALSE(valid);
}

TEST(Csv, ASourceThatFailsStopsTheReadingWithItsReason) {
    int calls = 0;
    CsvReader reader([&](char* buffer, qint64, QString& error) -> qint64 {
        // The first call delivers the header and one complete row, the second fails.
        if (++calls == 1) {
            std::memcpy(buffer, "a\n1\n", 4);
            return 4;
        }
        error = QStringLiteral("stops.txt: the member's data is broken");
        return -1;
    });
    // The row received before the failure is still handed out; only the next call reports the
    // stop, with the source's own text and no line number added.
    EXPECT_TRUE(reader.next());
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.error(), QStringLiteral("stops.txt: the member's data is broken"));
}

}  // namespace
}  // namespace navello
