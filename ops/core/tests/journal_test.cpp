// The operations journal's records: what a line must hold, what refuses a journal, the torn
// last line, withdrawals and what stands for a day.
#include "ops/core/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace navello;

// Feeds journal text through parseJournal, journalLine and the queries on what stands, then
// repeats the work on real files with appendRecord and readJournal. The five sample lines, one of
// each kind, carry the ids 1 to 5 and must be joined in that order, because an id has to be higher
// than the one before it and the withdraw needs record 1 ahead of it. The dates are chosen so that
// the cancel, the delay and the extra fall on three successive days. A change to a sample line
// therefore reaches most of the tests below.
const char* const kCancel =
    R"({"id":1,"written":"2027-03-09T21:05:00+09:00","by":"ito","kind":"cancel","ship":"S1",)"
    R"("date":"2027-03-10","entry":"S1D2","text":"強風のため","text_en":"High winds","cause":"weather"})"
    "\n";
// Written with Z, so its offset must read as 0. The optional text and cause are left out, which a
// delay allows.
const char* const kDelay =
    R"({"id":2,"written":"2027-03-10T05:00:00Z","by":"ito","kind":"delay","ship":"S2",)"
    R"("date":"2027-03-11","entry":"S2D2","port":"P7","minutes":35})"
    "\n";
// The departure is a clock time, which the record keeps in minutes, the field a delay uses for its
// length.
const char* const kExtra =
    R"({"id":3,"written":"2027-03-10T05:00:00+09:00","by":"ito","kind":"extra","ship":"S1",)"
    R"("date":"2027-03-12","entry":"S1D2","departure":"14:30"})"
    "\n";
// The offset is negative and has a half hour, so the sign must cover the minutes too: -03:30 is
// -12600 seconds, not -9000. It names a port but no ship.
const char* const kNotice =
    R"({"id":4,"written":"2027-03-10T05:00:00-03:30","by":"sato","kind":"notice","port":"P1",)"
    R"("text":"霧","from":"2027-03-10T06:00","until":"2027-03-11T06:00"})"
    "\n";
const char* const kWithdraw =
    R"({"id":5,"written":"2027-03-10T06:00:00+09:00","by":"sato","kind":"withdraw","record":1})"
    "\n";

// Adds no separators, since each sample line brings its own line end. A piece passed without one
// would run into the next piece, or be a torn line at the end.
QByteArray journalOf(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* line : lines) {
        text += line;
    }
    return text;
}

TEST(Journal, EveryKindReadsWithItsFields) {
    const JournalRead r = parseJournal(journalOf({kCancel, kDelay, kExtra, kNotice, kWithdraw}),
                                       QStringLiteral("R.ops.jsonl"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.warning.isEmpty());
    ASSERT_EQ(r.records.size(), 5u);
    const OpsRecord& cancel = r.records[0];
    EXPECT_EQ(cancel.kind, OpsKind::Cancel);
    // The trip id is the ship and the entry joined by an underscore; the day is not part of it.
    EXPECT_EQ(cancel.tripId(), QStringLiteral("S1_S1D2"));
    EXPECT_EQ(cancel.day, QDate(2027, 3, 10));
    EXPECT_EQ(cancel.text, QStringLiteral("強風のため"));
    EXPECT_EQ(cancel.textEn, QStringLiteral("High winds"));
    EXPECT_EQ(cancel.cause, OpsCause::Weather);
    // 21:05 at +09:00 is 12:05 UTC. The instant and the offset are kept apart, so the local time
    // can be written out again.
    EXPECT_EQ(cancel.writtenUtc,
              QDateTime(QDate(2027, 3, 9), QTime(12, 5), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(cancel.writtenOffset, 9 * 3600);
    EXPECT_EQ(r.records[1].minutes, 35);
    EXPECT_EQ(r.records[1].port, QStringLiteral("P7"));
    EXPECT_EQ(r.records[1].writtenOffset, 0);
    // 14:30 becomes 870 minutes after midnight.
    EXPECT_EQ(r.records[2].minutes, 14 * 60 + 30);
    // The period is read as plain clock time: the -03:30 under which the notice was written does
    // not shift it.
    EXPECT_EQ(r.records[3].from, makeInstant(QDate(2027, 3, 10), 6 * 3600));
    EXPECT_EQ(r.records[3].until, makeInstant(QDate(2027, 3, 11), 6 * 3600));
    EXPECT_EQ(r.records[3].writtenOffset, -(3 * 3600 + 30 * 60));
    EXPECT_EQ(r.records[3].tripId(), QString());
    EXPECT_EQ(r.records[4].target, 1);
    // With no torn tail, wholeBytes takes in the entire text, line ends included.
    EXPECT_EQ(r.wholeBytes, journalOf({kCancel, kDelay, kExtra, kNotice, kWithdraw}).size());
}

// Each record written reads back as the same line.
TEST(Journal, LinesWrittenReadBackTheSame) {
    const QByteArray text = journalOf({kCancel, kDelay, kExtra, kNotice, kWithdraw});
    const JournalRead r = parseJournal(text, QStringLiteral("R.ops.jsonl"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    QByteArray again;
    for (const OpsRecord& record : r.records) {
        again += journalLine(record);
    }
    const JournalRead back = parseJournal(again, QStringLiteral("R.ops.jsonl"));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    ASSERT_EQ(back.records.size(), r.records.size());
    for (size_t i = 0; i < r.records.size(); ++i) {
        // Compares lines that journalLine made on both sides, not the sample text, so the writer
        // is free to order its fields differently from the samples.
        EXPECT_EQ(journalLine(back.records[i]), journalLine(r.records[i])) << i;
    }
    // A line keeps the offset it was written with. Turning it into UTC would name the same instant
    // but lose the local time of the writer.
    EXPECT_TRUE(journalLine(r.records[0]).contains("\"written\":\"2027-03-09T21:05:00+09:00\""));
    EXPECT_TRUE(journalLine(r.records[3]).contains("\"written\":\"2027-03-10T05:00:00-03:30\""));
}

struct Refusal {
    const char* name;
    QByteArray text;
    const char* says;  // in the error, after "R.ops.jsonl:"
};

TEST(Journal, AJournalThatDoesNotParseIsRefusedWholeWithItsLine) {
    const QByteArray good = journalOf({kCancel, kDelay});
    // Each text should hold one fault only, or another check may answer first. Several cases sit
    // right at a limit: 1441 minutes is one over a day, and a notice whose until equals its from
    // is refused. The withdraw cases need all five samples ahead of them, so that record 5 is a
    // withdraw and record 1 is already withdrawn.
    const Refusal cases[] = {
        {"invalid JSON", good + "{\"id\":3,\n", "3: not JSON"},
        {"not an object", good + "[1,2]\n", "3: not a JSON object"},
        {"an unknown kind",
         good + R"({"id":3,"written":"2027-03-10T05:00:00Z","by":"a","kind":"explode"})"
                "\n",
         "3: unknown kind \"explode\""},
        {"no kind",
         journalOf({R"({"id":1,"written":"2027-03-10T05:00:00Z"})"
                    "\n"}),
         "1: unknown kind"},
        {"an id out of order", journalOf({kDelay, kCancel}), "2: id 1 does not follow id 2"},
        {"an id twice", good + QByteArray(kDelay), "3: id 2 does not follow id 2"},
        {"an id that is no number",
         journalOf({R"({"id":"1","written":"2027-03-10T05:00:00Z","kind":"withdraw","record":1})"
                    "\n"}),
         "1: the id is not a whole number"},
        {"a fraction for an id",
         journalOf({R"({"id":1.5,"written":"2027-03-10T05:00:00Z","kind":"withdraw","record":1})"
                    "\n"}),
         "1: the id is not a whole number"},
        {"a time without its offset",
         journalOf({R"({"id":1,"written":"2027-03-10T05:00:00","kind":"withdraw","record":1})"
                    "\n"}),
         "1: \"written\" is not an ISO 8601"},
        {"a cancel without its reason",
         journalOf(
             {R"({"id":1,"written":"2027-03-10T05:00:00Z","kind":"cancel","ship":"S1","date":"2027-03-10","entry":"S1D2"})"
              "\n"}),
         "1: a cancel wants its reason"},
        {"a delay without its entry",
         journalOf(
             {R"({"id":1,"written":"2027-03-10T05:00:00Z","kind":"delay","ship":"S1","date":"2027-03-10","minutes":5})"
              "\n"}),
         "1: a delay wants a ship, a date and a timetable entry"},
        {"a delay beyond a day",
         journalOf(
             {R"({"id":1,"written":"2027-03-10T05:00:00Z","kind":"delay","ship":"S1","date":"2027-03-10","entry":"S1D2","minutes":1441})"
              "\n"}),
         "1: a delay is 0 to 1440 minutes"},
        {"a date that is no day",
         journalOf(
             {R"({"id":1,"written":"2027-03-10T05:00:00Z","kind":"delay","ship":"S1","date":"2027-02-30","entry":"S1D2","minutes":5})"
              "\n"}),
         "1: \"date\" is not yyyy-mm-dd"},
        {"an unknown cause",
         journalOf(
             {R"({"id":1,"written":"2027-03-10T05:00:00Z","kind":"cancel","ship":"S1","date":"2027-03-10","entry":"S1D2","text":"x","cause":"whim"})"
              "\n"}),
         "1: unknown cause \"whim\""},
        {"a notice that ends before it begins",
         journalOf(
             {R"({"id":1,"written":"2027-03-10T05:00:00Z","kind":"notice","text":"x","from":"2027-03-10T06:00","until":"2027-03-10T06:00"})"
              "\n"}),
         "1: a notice's period ends after it begins"},
        {"a withdraw of a later record",
         journalOf({kCancel,
                    R"({"id":2,"written":"2027-03-10T05:00:00Z","kind":"withdraw","record":3})"
                    "\n"}),
         "2: there is no record 3 before it"},
        {"a withdraw of a withdraw",
         journalOf({kCancel, kDelay, kExtra, kNotice, kWithdraw,
                    R"({"id":6,"written":"2027-03-10T05:00:00Z","kind":"withdraw","record":5})"
                    "\n"}),
         "6: record 5 is a withdraw itself"},
        {"a record withdrawn twice",
         journalOf({kCancel, kDelay, kExtra, kNotice, kWithdraw,
                    R"({"id":6,"written":"2027-03-10T05:00:00Z","kind":"withdraw","record":1})"
                    "\n"}),
         "6: record 1 is withdrawn already"},
        {"a text that is no string",
         good + R"({"id":3,"written":"2027-03-10T05:00:00Z","kind":"notice","text":7})"
                "\n",
         "3: \"text\" is not a string"},
        {"bytes that are not UTF-8",
         good + "{\"id\":3,\"written\":\"2027-03-10T05:00:00Z\",\"kind\":\"notice\",\"text\":"
                "\"\xff\xfe\"}\n",
         "3: not UTF-8"},
        {"an empty line", good + "\n" + kExtra, "3: not JSON"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalRead r = parseJournal(c.text, QStringLiteral("R.ops.jsonl"));
        EXPECT_FALSE(r.ok());
        // The good lines before the fault must be dropped as well, so that a caller cannot act on
        // part of a journal.
        EXPECT_TRUE(r.records.empty()) << "never half-applied";
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("R.ops.jsonl:") + QLatin1String(c.says)))
            << r.error.toStdString();
    }
}

TEST(Journal, ATornLastLineIsLeftOutAndSaidSo) {
    const QByteArray whole = journalOf({kCancel, kDelay});
    // The second tail is complete JSON that lacks only its line end, and it still counts as torn:
    // the line end is what shows that a line was written whole.
    for (const QByteArray& torn :
         {QByteArray(kExtra).left(30), QByteArray(kExtra).chopped(1), QByteArray("{")}) {
        const JournalRead r = parseJournal(whole + torn, QStringLiteral("R.ops.jsonl"));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.records.size(), 2u);
        // Ends just after the last whole line, which is the length to cut the file to before the
        // next record is added.
        EXPECT_EQ(r.wholeBytes, whole.size());
        EXPECT_TRUE(r.warning.startsWith(QStringLiteral("R.ops.jsonl:3: the last line is torn")))
            << r.warning.toStdString();
    }
    // A torn line before the last is no torn line: it does not parse.
    const JournalRead middle =
        parseJournal(QByteArray(kCancel) + QByteArray(kDelay).left(20) + "\n" + kExtra,
                     QStringLiteral("R.ops.jsonl"));
    EXPECT_FALSE(middle.ok());
    EXPECT_TRUE(middle.error.startsWith(QStringLiteral("R.ops.jsonl:2:")))
        << middle.error.toStdString();
}

TEST(Journal, LimitsRefuseLongLinesManyRecordsAndLargeFiles) {
    // Small limits keep the texts short. They are inclusive: the last check passes with exactly
    // three records.
    JournalLimits small;
    small.mostLineBytes = 200;
    small.mostRecords = 3;
    small.mostBytes = 1000;
    const QByteArray four = journalOf({kCancel, kDelay, kExtra, kNotice});
    const JournalRead many = parseJournal(four, QStringLiteral("R.ops.jsonl"), small);
    EXPECT_TRUE(many.error.startsWith(QStringLiteral("R.ops.jsonl:4: more than 3 records")))
        << many.error.toStdString();
    // The long second line has no line end, yet it is refused for its length and not forgiven as
    // torn.
    const QByteArray longLine = QByteArray(kCancel) + QByteArray(300, 'x');
    const JournalRead wide = parseJournal(longLine, QStringLiteral("R.ops.jsonl"), small);
    EXPECT_TRUE(wide.error.startsWith(QStringLiteral("R.ops.jsonl:2: longer than 200 bytes")))
        << wide.error.toStdString();
    // The whole size is tested ahead of the lines, so the error carries no line number; otherwise
    // the first empty line would be reported as not JSON.
    const JournalRead large =
        parseJournal(QByteArray(1001, '\n'), QStringLiteral("R.ops.jsonl"), small);
    EXPECT_TRUE(large.error.startsWith(QStringLiteral("R.ops.jsonl: longer than 1000 bytes")))
        << large.error.toStdString();
    EXPECT_TRUE(
        parseJournal(journalOf({kCancel, kDelay, kExtra}), QStringLiteral("R"), small).ok());
}

TEST(Journal, WithdrawnRecordsNoLongerStand) {
    const JournalRead r = parseJournal(journalOf({kCancel, kDelay, kExtra, kNotice, kWithdraw}),
                                       QStringLiteral("R.ops.jsonl"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Of five records three stand: the withdraw takes out record 1 and does not count as standing
    // itself, which leaves 2, 3 and 4.
    const auto standing = standingRecords(r.records);
    ASSERT_EQ(standing.size(), 3u);
    EXPECT_EQ(standing[0].id, 2);
    EXPECT_EQ(standing[2].id, 4);
    // Without the withdraw the cancel stands for its day, and only there.
    const JournalRead before =
        parseJournal(journalOf({kCancel, kDelay, kExtra, kNotice}), QStringLiteral("R"));
    // Both days of the range are included, so giving the same date twice asks about that single
    // day.
    const OpsInForce day = opsInForce(before.records, QDate(2027, 3, 10), QDate(2027, 3, 10));
    ASSERT_EQ(day.cancels.size(), 1u);
    EXPECT_EQ(day.cancels[0].id, 1);
    EXPECT_TRUE(day.delays.empty());
    EXPECT_TRUE(day.extras.empty());
    ASSERT_EQ(day.notices.size(), 1u);
    const OpsInForce withdrawn = opsInForce(r.records, QDate(2027, 3, 10), QDate(2027, 3, 10));
    EXPECT_TRUE(withdrawn.cancels.empty());
    // The two days take in the delay of the 11th and the extra of the 12th.
    const OpsInForce later = opsInForce(r.records, QDate(2027, 3, 11), QDate(2027, 3, 12));
    EXPECT_EQ(later.delays.size(), 1u);
    EXPECT_EQ(later.extras.size(), 1u);
    // The notice shows until 06:00 of the 11th: on the 11th, not the 12th.
    EXPECT_EQ(later.notices.size(), 1u);
    EXPECT_TRUE(opsInForce(r.records, QDate(2027, 3, 12), QDate(2027, 3, 12)).notices.empty());
}

// 05:00 UTC with an offset of nine hours, so the records it signs read 14:00+09:00.
JournalWriter writer(const char* user) {
    return {QLatin1String(user),
            QDateTime(QDate(2027, 3, 10), QTime(5, 0), Qt::UTC).toSecsSinceEpoch(), 9 * 3600};
}

// Leaves out the id, the writer and the time of writing, which appendRecord supplies. An empty
// text makes a record that is refused.
OpsRecord notice(const char* text) {
    OpsRecord r;
    r.kind = OpsKind::Notice;
    r.text = QString::fromUtf8(text);
    r.from = makeInstant(QDate(2027, 3, 10), 6 * 3600);
    r.until = makeInstant(QDate(2027, 3, 10), 18 * 3600);
    return r;
}

TEST(Journal, AppendsNumberTheRecordsAndCheckWithdrawsAgainstTheJournal) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R.ops.jsonl"));
    EXPECT_TRUE(readJournal(path).ok()) << "no journal is an empty one";
    // A size of -1 marks a journal that does not exist, which a follower can tell from an empty
    // file of size 0.
    EXPECT_EQ(journalMark(path).size, -1);
    EXPECT_EQ(appendRecord(path, notice("一"), writer("ito")).id, 1);
    // A follower sees each append in the journal's mark.
    const JournalMark first = journalMark(path);
    EXPECT_EQ(first.size, QFileInfo(path).size());
    EXPECT_EQ(appendRecord(path, notice("二"), writer("sato")).id, 2);
    EXPECT_NE(journalMark(path), first);
    OpsRecord withdraw;
    withdraw.kind = OpsKind::Withdraw;
    withdraw.target = 1;
    EXPECT_EQ(appendRecord(path, withdraw, writer("ito")).id, 3);
    // Three ways for a withdraw to fail: record 1 is withdrawn already, 3 is a withdraw itself and
    // 9 does not exist. The fault lies with the record, so the failure is Record and not Journal.
    for (const qint64 target : {1, 3, 9}) {
        withdraw.target = target;
        const AppendResult again = appendRecord(path, withdraw, writer("ito"));
        EXPECT_EQ(again.failure, AppendResult::Failure::Record) << target;
    }
    const JournalRead r = readJournal(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The three refused withdraws left nothing behind in the file.
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[1].by, QStringLiteral("sato"));
    EXPECT_EQ(writtenText(r.records[1]), QStringLiteral("2027-03-10T14:00:00+09:00"));
    EXPECT_EQ(r.records[1].text, QStringLiteral("二"));
    // A torn tail is cut off before the next line goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Written past appendRecord, to leave what an interrupted write would. Were this tail kept,
    // the next record would join it on one line, and the whole journal would then be refused.
    file.write("{\"id\":4,\"wri");
    file.close();
    EXPECT_FALSE(readJournal(path).warning.isEmpty());
    // The torn line claimed id 4 but was never a record, so the number is still free.
    EXPECT_EQ(appendRecord(path, notice("三"), writer("ito")).id, 4);
    const JournalRead after = readJournal(path);
    ASSERT_TRUE(after.ok()) << after.error.toStdString();
    EXPECT_TRUE(after.warning.isEmpty());
    EXPECT_EQ(after.records.size(), 4u);
    // A record that does not hold together is refused before anything is written.
    OpsRecord empty = notice("");
    // Checked by the record count below as well: a refusal must leave the journal as it was.
    EXPECT_EQ(appendRecord(path, empty, writer("ito")).failure, AppendResult::Failure::Record);
    EXPECT_EQ(readJournal(path).records.size(), 4u);
}

TEST(Journal, OnlyARegularFileIsAJournal) {
    QTemporaryDir dir;
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did not
    // look at the file type first could hang here.
    const QString fifo = dir.filePath(QStringLiteral("F.ops.jsonl"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("D.ops.jsonl"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = dir.filePath(QStringLiteral("T.ops.jsonl"));
    const QString link = dir.filePath(QStringLiteral("L.ops.jsonl"));
    // A good journal behind the link, so that the link itself is the only ground for refusing it.
    ASSERT_EQ(appendRecord(target, notice("一"), writer("ito")).id, 1);
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString& path : {fifo, folder, link}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(readJournal(path).ok());
        const AppendResult appended = appendRecord(path, notice("二"), writer("ito"));
        // Here the file is at fault and the record is sound, hence Journal and not Record.
        EXPECT_EQ(appended.failure, AppendResult::Failure::Journal) << appended.error.toStdString();
    }
    // Still one record: the append through the link did not reach the file behind it.
    EXPECT_EQ(readJournal(target).records.size(), 1u);
    // The journal lies beside its route, with the ending .nvd replaced by .ops.jsonl.
    EXPECT_EQ(journalPathFor(QStringLiteral("/r/SETOUCHI.nvd")),
              QStringLiteral("/r/SETOUCHI.ops.jsonl"));
}

}  // namespace
