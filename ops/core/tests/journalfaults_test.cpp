// The operations journal under faults: writers killed while they append, two writers at
// once, and hostile journals, each bounded in count and size.
#include "ops/core/journal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace navello;

OpsRecord notice(qsizetype size, char fill) {
    OpsRecord r;
    r.kind = OpsKind::Notice;
    r.text = QString(size, QLatin1Char(fill));
    r.from = makeInstant(QDate(2027, 3, 10), 6 * 3600);
    r.until = makeInstant(QDate(2027, 3, 10), 18 * 3600);
    return r;
}

JournalWriter writer(const char* user) {
    return {QLatin1String(user), 1'800'000'000, 9 * 3600};
}

// A child process that appends until it is killed or has written count records.
pid_t appender(const QString& path, const char* user, int count, bool large) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int i = 0; i < count; ++i) {
            // Large lines take long enough to write that a kill lands inside some of them.
            const qsizetype size = large ? 1000 + (i * 7919) % 60000 : 10;
            if (!appendRecord(path, notice(size, char('a' + i % 26)), writer(user)).ok()) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    return pid;
}

// Every line of the file but a torn last one reads, and the ids run 1, 2, ... without a gap.
void expectWholeLines(const QString& path, qint64 atLeast) {
    const JournalRead r = readJournal(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_GE(qint64(r.records.size()), atLeast);
    for (size_t i = 0; i < r.records.size(); ++i) {
        ASSERT_EQ(r.records[i].id, qint64(i) + 1);
        const QString& text = r.records[i].text;
        ASSERT_EQ(text.count(text.front()), text.size()) << "a line of one record only";
    }
}

TEST(JournalFaults, WritersKilledWhileTheyAppendLeaveWholeLinesOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R.ops.jsonl"));
    std::mt19937 random(35);
    int torn = 0;
    for (int run = 0; run < 200; ++run) {
        const pid_t child = appender(path, "ito", 1000, true);
        ASSERT_GT(child, 0);
        ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended by itself failed an append.
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run;
        torn += readJournal(path).warning.isEmpty() ? 0 : 1;
    }
    expectWholeLines(path, 1);
    std::printf("200 writers killed: %zu records, %d torn last lines cut by the next\n",
                readJournal(path).records.size(), torn);
}

TEST(JournalFaults, TwoWritersAtOnceLoseNoRecord) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R.ops.jsonl"));
    const pid_t a = appender(path, "ito", 100, false);
    const pid_t b = appender(path, "sato", 100, false);
    for (const pid_t child : {a, b}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expectWholeLines(path, 200);
    const JournalRead r = readJournal(path);
    ASSERT_EQ(r.records.size(), 200u);
    int ito = 0;
    for (const OpsRecord& record : r.records) {
        ito += record.by == QLatin1String("ito") ? 1 : 0;
    }
    EXPECT_EQ(ito, 100);
}

QString written(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(text), text.size());
    return path;
}

QByteArray delayLine(qint64 id) {
    return "{\"id\":" + QByteArray::number(id) +
           ",\"written\":\"2027-03-10T05:00:00Z\",\"by\":\"ito\",\"kind\":\"delay\",\"ship\":"
           "\"S1\","
           "\"date\":\"2027-03-10\",\"entry\":\"S1D2\",\"minutes\":5}\n";
}

TEST(JournalFaults, HostileJournalsAreRefusedByTheirLine) {
    QTemporaryDir dir;
    const QByteArray good = delayLine(1) + delayLine(2);
    struct Case {
        const char* name;
        QByteArray text;
        const char* says;
    };
    const Case cases[] = {
        {"huge.ops.jsonl", good + QByteArray(8 << 20, 'x') + '\n', "huge.ops.jsonl:3: longer than"},
        {"nojson.ops.jsonl", good + "{\"id\":3,\"kind\":\"notice\"\n",
         "nojson.ops.jsonl:3: not JSON"},
        {"kind.ops.jsonl",
         good + "{\"id\":3,\"written\":\"2027-03-10T05:00:00Z\",\"kind\":\"sink\"}\n",
         "kind.ops.jsonl:3: unknown kind"},
        {"order.ops.jsonl", delayLine(1) + delayLine(3) + delayLine(2), "order.ops.jsonl:3: id 2"},
        // Made sparse below: a file larger than any journal may be, refused by its size.
        {"toolarge.ops.jsonl", QByteArray(), "toolarge.ops.jsonl: longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, c.name, c.text);
        if (c.text.isEmpty()) {
            ASSERT_TRUE(QFile::resize(path, (qint64(256) << 20) + 1));
        }
        const JournalRead r = readJournal(path);
        EXPECT_TRUE(r.records.empty());
        EXPECT_TRUE(r.error.startsWith(QLatin1String(c.says))) << r.error.toStdString();
        // Nothing is appended to a journal that does not read.
        const AppendResult appended =
            appendRecord(dir.filePath(QLatin1String(c.name)), notice(5, 'a'), writer("ito"));
        EXPECT_EQ(appended.failure, AppendResult::Failure::Journal);
        QFile::remove(dir.filePath(QLatin1String(c.name)));
    }
}

// Under the sanitizers, which check every byte the reader touches, a tenth
// of the records take the same path through it.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 kMany = 100'000;
#else
constexpr qint64 kMany = JournalLimits().mostRecords;
#endif

TEST(JournalFaults, AMillionRecordsReadAndOneMoreIsRefused) {
    QTemporaryDir dir;
    JournalLimits limits;
    limits.mostRecords = kMany;
    QByteArray text;
    text.reserve(qsizetype(kMany) * 135);
    for (qint64 id = 1; id <= kMany; ++id) {
        text += delayLine(id);
    }
    const QString path = written(dir, "million.ops.jsonl", text);
    const qint64 bytes = text.size();
    text = QByteArray();  // what the reader holds is its records alone
    QElapsedTimer timer;
    timer.start();
    const JournalRead r = readJournal(path, limits);
    const qint64 ms = timer.elapsed();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(qint64(r.records.size()), kMany);
    EXPECT_EQ(r.records.back().id, kMany);
    // The same ship, entry and writer are one string for every record.
    EXPECT_TRUE(r.records.front().ship.isSharedWith(r.records.back().ship));
    std::printf("%lld records (%lld bytes) read in %lld ms\n", kMany, bytes, ms);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(delayLine(kMany + 1));
    file.close();
    const JournalRead more = readJournal(path, limits);
    EXPECT_TRUE(more.records.empty());
    EXPECT_TRUE(more.error.startsWith(
        QStringLiteral("million.ops.jsonl:%1: more than %2 records").arg(kMany + 1).arg(kMany)))
        << more.error.toStdString();
}

}  // namespace
