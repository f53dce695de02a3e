// CSV as real feeds write it: the awkward parts each read as the plain ones do.
#include "base/csv.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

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
        const CsvTable t = CsvTable::parse(c.text);
        ASSERT_EQ(t.rowCount(), 2) << c.what;
        EXPECT_EQ(t.value(0, QStringLiteral("stop_id")), QStringLiteral("P1")) << c.what;
        EXPECT_EQ(t.value(0, QStringLiteral("stop_name")), QStringLiteral("Kobe")) << c.what;
        EXPECT_EQ(t.value(1, QStringLiteral("stop_lat")), QStringLiteral("33.28")) << c.what;
        EXPECT_TRUE(t.value(1, QStringLiteral("missing")).isEmpty()) << c.what;
    }
}

TEST(Csv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
    const CsvTable t = CsvTable::parse(
        "id,name,note\r\n1,\"Kobe, Port of\",\"He said \"\"aboard\"\"\"\r\n"
        "2,\"two\r\nlines\",short\r\n3,神戸,\r\n");
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(0, QStringLiteral("name")), QStringLiteral("Kobe, Port of"));
    EXPECT_EQ(t.value(0, QStringLiteral("note")), QStringLiteral("He said \"aboard\""));
    EXPECT_EQ(t.value(1, QStringLiteral("name")), QStringLiteral("two\r\nlines"));
    EXPECT_EQ(t.value(2, QStringLiteral("name")), QStringLiteral("神戸"));
    EXPECT_EQ(t.lineOf(2), 5);  // the quoted line break counts
    EXPECT_TRUE(t.value(2, QStringLiteral("note")).isEmpty());
}

}  // namespace
}  // namespace navello
