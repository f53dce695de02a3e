// The operations journal beside a route: the day's cancellations, delays, extra sailings and
// notices, one JSON object a line, appended and never edited. Records are read, checked and
// written here; what they do to the ships is for the monitor, the server and the feeds.
#pragma once

#include "base/instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace navello {

// The journal of ROUTE.nvd is ROUTE.ops.jsonl in its folder.
inline constexpr char kJournalSuffix[] = ".ops.jsonl";
QString journalPathFor(const QString& routePath);

enum class OpsKind : quint8 { Cancel, Delay, Extra, Notice, Withdraw };
enum class OpsCause : quint8 { Weather, Mechanical, Other };

// "cancel", "delay", ... and "weather", "mechanical", "other": the words of the file.
QString opsKindName(OpsKind kind);
QString opsCauseName(OpsCause cause);
std::optional<OpsKind> opsKindOf(QStringView name);
std::optional<OpsCause> opsCauseOf(QStringView name);

// The most a delay may be: a voyage later than this is cancelled, not delayed.
inline constexpr int kMostDelayMinutes = 24 * 60;

// One record. Which fields it uses depends on its kind:
// - cancel: ship, day, entry, port (empty: the whole voyage; else the calls
//   after that one are skipped), text (the reason), textEn, cause;
// - delay: ship, day, entry, port (the call whose departure is late; empty:
//   the voyage's first), minutes (0 .. a day; later calls follow unless a
//   later record says otherwise);
// - extra: ship, day, entry (the timetable entry whose route points it
//   sails), minutes (its first departure, minutes after the day's midnight);
// - notice: text, textEn, ship or port (neither: the whole line), from and
//   until (the line's wall-clock time; it shows while from <= t < until);
// - withdraw: target (the id of the record it makes void).
// A voyage is named as the GTFS trip names it: ship code, start day and entry.
struct OpsRecord {
    qint64 id = 0;             // 1, 2, ...: each larger than the one before
    qint64 writtenUtc = 0;     // seconds since 1970-01-01 UTC
    qint32 writtenOffset = 0;  // seconds east of UTC where it was written
    QString by;                // the writer's user name
    OpsKind kind = OpsKind::Notice;
    OpsCause cause = OpsCause::Other;
    qint32 minutes = 0;
    QString ship, entry, port;
    QDate day;
    QString text, textEn;
    Instant from = 0, until = 0;
    qint64 target = 0;

    // The voyage's GTFS trip id ("S1_S1D2"), empty for a notice or withdraw.
    QString tripId() const;
};

// What is wrong with a record's own fields (whatever the route): a field its
// kind wants that is missing or out of range; nothing when it is whole.
std::optional<QString> recordProblem(const OpsRecord& record);

// The record as one line of the journal, its line end included.
QByteArray journalLine(const OpsRecord& record);

// "2026-12-21T20:40:05+09:00"
QString writtenText(const OpsRecord& record);

// What a journal may hold: longer lines, more records or more bytes refuse it.
struct JournalLimits {
    qsizetype mostLineBytes = 64 * 1024;
    qint64 mostRecords = 1'000'000;
    qint64 mostBytes = qint64(256) << 20;
};

// A journal read whole, or refused whole: never some of its records.
struct JournalRead {
    std::vector<OpsRecord> records;  // in id order
    QString error;                   // "ROUTE.ops.jsonl:12: ...": refused, no records
    QString warning;                 // a torn last line, left out
    qint64 wholeBytes = 0;           // the bytes of the whole lines read
    bool ok() const { return error.isEmpty(); }
};

// The records of a journal's text, named by name in the messages. Refused,
// with its line number, when a line is not a JSON object, is not UTF-8, has
// a kind there is not, misses what its kind needs, is longer than the limit,
// or has an id not larger than the one before it, and when a withdraw names
// a record there is not before it, a withdraw, or one withdrawn already. A
// last line without its line end is a writer cut short: it is left out and
// the warning says so.
JournalRead parseJournal(QByteArrayView text, const QString& name,
                         const JournalLimits& limits = {});

// The journal at path; none there reads as an empty one. Anything but a
// regular file is refused.
JournalRead readJournal(const QString& path, const JournalLimits& limits = {});

// A cheap mark of the journal's state (size, time and file): reread it when
// the mark changes.
struct JournalMark {
    qint64 size = -1, modifiedNs = 0, inode = 0;
    bool operator==(const JournalMark&) const = default;
};
JournalMark journalMark(const QString& path);

// Who writes and when.
struct JournalWriter {
    QString user;       // the user's name; systemUserName() for this process
    qint64 nowUtc = 0;  // seconds since 1970
    qint32 offset = 0;  // the writer's offset from UTC
};
JournalWriter thisWriter();
QString systemUserName();

struct AppendResult {
    enum class Failure {
        None,
        Record,   // the record is refused (a withdraw of a record there is not, ...)
        Journal,  // the journal is refused: it does not read, or is not a regular file
        Disk,     // it could not be written
    };
    qint64 id = 0;  // the id given to the record
    Failure failure = Failure::None;
    QString error;
    bool ok() const { return failure == Failure::None; }
};

// Appends the record, with the next id and the writer's name and time, as one
// write of the whole line (O_APPEND), synced to the disk before it returns.
// A lock on the file keeps a second writer out until then; the journal is
// read under it, so the next id and a withdraw's target are checked against
// every record written before. A torn last line (a writer killed in its
// write) is cut off first. The file is made when missing.
AppendResult appendRecord(const QString& path, OpsRecord record, const JournalWriter& writer,
                          const JournalLimits& limits = {});

// The records that stand: those no withdraw made void, withdraws left out.
std::vector<OpsRecord> standingRecords(const std::vector<OpsRecord>& records);

// What stands for the days from..to (both included): the cancellations,
// delays and extras of voyages that start on those days, and the notices
// that show at some moment of them, each in id order.
struct OpsInForce {
    std::vector<OpsRecord> cancels, delays, extras, notices;
};
OpsInForce opsInForce(const std::vector<OpsRecord>& records, const QDate& from, const QDate& to);

}  // namespace navello
