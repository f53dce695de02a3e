/*
 * Keeps a journal of one JSON object a line, where a record is never changed but only made void by
 * a later withdraw. parseJournal and readJournal feed bytes to parseLines, which cuts them into
 * lines, reads each through FlatObject and recordOf, and refuses the whole journal at the first
 * bad line. appendRecord goes through the same reading while it holds the file's lock, because the
 * new id and the check of a withdraw depend on what the file holds at that moment. recordProblem
 * judges records on both paths. standingRecords and opsInForce then leave out the withdraws and
 * what they made void.
 */
#include "ops/core/journal.h"

#include "base/csv.h"
#include "monitor/core/tripid.h"
#include "ops/core/flatjson.h"
#include "routedata/routefile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navello {

namespace {

// In the order of OpsKind's values: opsKindName indexes with the value and opsKindOf turns the
// index back into it. A name out of place would change the meaning of journals already written.
constexpr std::array<const char*, 5> kKindNames = {"cancel", "delay", "extra", "notice",
                                                   "withdraw"};
// In the order of OpsCause's values, for the same reason.
constexpr std::array<const char*, 3> kCauseNames = {"weather", "mechanical", "other"};

// A notice's period is the line's wall-clock time, to the minute: "2027-03-10T06:00".
QString wallClockText(Instant t) {
    // These are the 16 characters that wallClock reads back.
    return formatInstant(t, QStringLiteral("yyyy-mm-dd")) + QLatin1Char('T') +
           formatInstant(t, QStringLiteral("hh:nn"));
}

// Digits at text[at .. at+n), as a number; nothing when any is not a digit.
std::optional<int> digitsAt(QStringView text, qsizetype at, int n) {
    // A text too short gives nothing, so callers can ask for digits before they have checked the
    // length.
    if (at + n > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[at + i];
        // Only the ASCII digits count; QChar's own digit test would let other scripts' digits in.
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// "yyyy-mm-dd", exactly.
std::optional<QDate> isoDate(QStringView text) {
    const auto y = digitsAt(text, 0, 4), m = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    // The length is tested before text[4] and text[7] are touched. Longer text passes, because
    // wallClock and parseWritten hand over a whole time; who wants a bare date checks for 10
    // characters first.
    if (text.size() < 10 || !y || !m || !d || text[4] != u'-' || text[7] != u'-') {
        return std::nullopt;
    }
    // The digits may still name no day, as 2027-02-30 does.
    const QDate date(*y, *m, *d);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// "hh:mm" at text[at..]: minutes of the day.
std::optional<int> clockMinutes(QStringView text, qsizetype at) {
    const auto h = digitsAt(text, at, 2), m = digitsAt(text, at + 3, 2);
    // Minutes found at at + 3 prove that the character at at + 2 exists. 24:00 is refused; 07:45
    // gives 7 * 60 + 45 = 465.
    if (!h || !m || text[at + 2] != u':' || *h > 23 || *m > 59) {
        return std::nullopt;
    }
    return *h * 60 + *m;
}

// Exactly 16 characters, so seconds or an offset after the minutes are refused. For
// 2027-03-10T06:00 the clock gives 360 minutes, handed on as 21600 seconds into the day.
std::optional<Instant> wallClock(QStringView text) {
    const auto date = isoDate(text);
    if (text.size() != 16 || !date || text[10] != u'T') {
        return std::nullopt;
    }
    const auto minutes = clockMinutes(text, 11);
    return minutes ? std::optional(makeInstant(*date, *minutes * 60)) : std::nullopt;
}

// "2026-12-21T20:40:05+09:00" or "...Z": the moment and its offset.
bool parseWritten(QStringView text, OpsRecord& r) {
    const auto date = isoDate(text);
    // The length check comes first and covers the fixed marks up to text[19], the place where the
    // offset begins.
    if (!date || text.size() < 20 || text[10] != u'T' || text[13] != u':' || text[16] != u':') {
        return false;
    }
    const auto h = digitsAt(text, 11, 2), m = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) {
        return false;
    }
    int offset = 0;
    if (text.size() == 20 && text[19] == u'Z') {
        offset = 0;
    } else if (text.size() == 25 && (text[19] == u'+' || text[19] == u'-') && text[22] == u':') {
        const auto oh = digitsAt(text, 20, 2), om = digitsAt(text, 23, 2);
        if (!oh || !om || *oh > 18 || *om > 59) {
            return false;
        }
        // The sign applies to hours and minutes together: -03:30 is -(10800 + 1800) = -12600
        // seconds.
        offset = (text[19] == u'-' ? -1 : 1) * (*oh * 3600 + *om * 60);
    } else {
        return false;
    }
    // Counts the written clock as if it were UTC, then takes the offset off. 20:40:05+09:00 is
    // second 74405 of its day, less 32400 is 42005, which is 11:40:05 UTC. The record is touched
    // only now, when nothing can fail any more.
    const qint64 local =
        QDate(1970, 1, 1).daysTo(*date) * kSecondsPerDay + *h * 3600 + *m * 60 + *s;
    r.writtenUtc = local - offset;
    r.writtenOffset = offset;
    return true;
}

// The same texts share one string: a million records name a handful of
// ships, entries, ports and writers.
class Names {
public:
    // The copy returned shares its characters with the pool's, and QString counts its references,
    // so the records' strings outlive the pool.
    QString operator()(const QString& s) {
        if (s.isEmpty()) {
            return QString();
        }
        auto it = pool_.constFind(s);
        if (it == pool_.constEnd()) {
            it = pool_.insert(s, s);
        }
        return it.value();
    }

private:
    QHash<QString, QString> pool_;
};

// A whole number within the doubles' exact range, or nothing.
std::optional<qint64> wholeNumber(const FlatValue& v) {
    if (!v.isDouble()) {
        return std::nullopt;
    }
    const double d = v.toDouble();
    // Past this bound neighbouring whole numbers fall on the same double, and two different ids
    // could read as one. 3.0 and 3e0 pass as 3, while 3.5 does not.
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9007199254740991.0) {
        return std::nullopt;
    }
    return qint64(d);
}

// A string field: nothing when present and not a string (an error), an empty
// string when absent.
std::optional<QString> textField(const FlatObject& o, const char* name) {
    const FlatValue& v = o.value(QLatin1String(name));
    // Absent and null differ here: null is a literal, not undefined, so it counts as an error.
    if (v.isUndefined()) {
        return QString();
    }
    if (!v.isString()) {
        return std::nullopt;
    }
    return v.toString();
}

// One line's object as a record; the error names the field.
std::optional<QString> recordOf(const FlatObject& o, Names& names, OpsRecord& r) {
    // The fields are read whatever the kind is, and recordProblem at the end decides which of them
    // the kind needs. A name not asked for here is passed over without an error.
    const auto id = wholeNumber(o.value(QLatin1String("id")));
    if (!id || *id < 1) {
        return QStringLiteral("the id is not a whole number from 1");
    }
    r.id = *id;
    const auto kindName = textField(o, "kind");
    // A missing kind comes back as an empty string and is shown as such; the question mark in the
    // message stands for a kind that isn't a string.
    const auto kind = kindName ? opsKindOf(*kindName) : std::nullopt;
    if (!kind) {
        return QStringLiteral("unknown kind \"%1\"").arg(kindName.value_or(QStringLiteral("?")));
    }
    r.kind = *kind;
    const auto written = textField(o, "written");
    if (!written || !parseWritten(*written, r)) {
        return QStringLiteral("\"written\" is not an ISO 8601 time with its offset");
    }
    struct Text {
        const char* name;
        QString* into;
        bool shared;
    };
    // The third member tells whether the value goes through the pool. The notices' and cancels'
    // wording is left out of it, so the pool doesn't fill with long texts.
    const Text texts[] = {{"by", &r.by, true},       {"ship", &r.ship, true},
                          {"entry", &r.entry, true}, {"port", &r.port, true},
                          {"text", &r.text, false},  {"text_en", &r.textEn, false}};
    for (const Text& t : texts) {
        const auto value = textField(o, t.name);
        if (!value) {
            return QStringLiteral("\"%1\" is not a string").arg(QLatin1String(t.name));
        }
        *t.into = t.shared ? names(*value) : *value;
    }
    if (o.contains(QLatin1String("date"))) {
        const auto day = textField(o, "date");
        // isoDate accepts text after the date, so the length is held to 10 here.
        const auto date = day && day->size() == 10 ? isoDate(*day) : std::nullopt;
        if (!date) {
            return QStringLiteral("\"date\" is not yyyy-mm-dd");
        }
        r.day = *date;
    }
    if (o.contains(QLatin1String("cause"))) {
        const auto cause = textField(o, "cause");
        const auto known = cause ? opsCauseOf(*cause) : std::nullopt;
        if (!known) {
            return QStringLiteral("unknown cause \"%1\"").arg(cause.value_or(QStringLiteral("?")));
        }
        r.cause = *known;
    }
    if (o.contains(QLatin1String("minutes"))) {
        const auto minutes = wholeNumber(o.value(QLatin1String("minutes")));
        // This bound only keeps the cast to 32 bits in range. The limits that belong to a delay, a
        // negative value among them, are left to recordProblem.
        if (!minutes || std::abs(*minutes) > 1'000'000) {
            return QStringLiteral("\"minutes\" is not a whole number");
        }
        r.minutes = qint32(*minutes);
    }
    // The departure shares the minutes field with a delay: 07:45 is kept as 465. If a line gives
    // both names, the departure wins, being read later.
    if (o.contains(QLatin1String("departure"))) {
        const auto departure = textField(o, "departure");
        const auto minutes =
            departure && departure->size() == 5 ? clockMinutes(*departure, 0) : std::nullopt;
        if (!minutes) {
            return QStringLiteral("\"departure\" is not hh:mm");
        }
        r.minutes = *minutes;
    }
    // Both ends of the period take the same path, each through a pointer to its field.
    for (const auto& [name, into] : {std::pair{"from", &r.from}, std::pair{"until", &r.until}}) {
        if (o.contains(QLatin1String(name))) {
            const auto text = textField(o, name);
            const auto t = text ? wallClock(*text) : std::nullopt;
            if (!t) {
                return QStringLiteral("\"%1\" is not yyyy-mm-ddThh:mm").arg(QLatin1String(name));
            }
            *into = *t;
        }
    }
    if (o.contains(QLatin1String("record"))) {
        const auto target = wholeNumber(o.value(QLatin1String("record")));
        if (!target || *target < 1) {
            return QStringLiteral("\"record\" is not a record's id");
        }
        r.target = *target;
    }
    // A line can be well formed and still make no sense for its kind; only this last check lets
    // the record through.
    return recordProblem(r);
}

QString lineError(const QString& name, qint64 line, const QString& why) {
    return QStringLiteral("%1:%2: %3").arg(name).arg(line).arg(why);
}

// Of the records so far (in id order), whether a withdraw may name target.
std::optional<QString> withdrawProblem(const std::vector<OpsRecord>& records,
                                       const QSet<qint64>& withdrawn, qint64 target) {
    // The binary search needs the ids to rise, which parseLines has enforced for every record it
    // kept. The withdraw under test isn't among the records yet, so it can't name itself or a
    // later one.
    const auto it = std::lower_bound(records.begin(), records.end(), target,
                                     [](const OpsRecord& r, qint64 id) { return r.id < id; });
    if (it == records.end() || it->id != target) {
        return QStringLiteral("there is no record %1 before it").arg(target);
    }
    // A withdraw is final. To restore what it made void, the record has to be written anew under a
    // new id.
    if (it->kind == OpsKind::Withdraw) {
        return QStringLiteral("record %1 is a withdraw itself").arg(target);
    }
    if (withdrawn.contains(target)) {
        return QStringLiteral("record %1 is withdrawn already").arg(target);
    }
    return std::nullopt;
}

// The ids the journal's withdraws make void.
QSet<qint64> withdrawnIds(const std::vector<OpsRecord>& records) {
    // Counts on withdrawProblem having passed the targets; here they are only gathered.
    QSet<qint64> withdrawn;
    for (const OpsRecord& r : records) {
        if (r.kind == OpsKind::Withdraw) {
            withdrawn.insert(r.target);
        }
    }
    return withdrawn;
}

// Opens path as a regular file, never through a link and never waiting on a
// FIFO; -1 with the error otherwise.
int openRegular(const QString& path, int flags, QString& error, bool* missing = nullptr) {
    // With O_NONBLOCK, opening a FIFO to read returns at once and the check below refuses it.
    // O_NOFOLLOW covers only the last part of the path, so directories on the way may still be
    // links. The mode matters only when O_CREAT makes the file.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (missing) {
            *missing = errno == ENOENT;
        }
        error = errno == ELOOP    ? QStringLiteral("a link, not the journal itself")
                : errno == EISDIR ? QStringLiteral("not a regular file")
                                  : QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the file that was checked is the very
    // one that will be read or written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = QStringLiteral("not a regular file");
        return -1;
    }
    return fd;
}

// Closes the file when it goes out of scope (and with it the lock on it).
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Messages carry the file's name without its directory.
QString named(const QString& path, const QString& why) {
    return QFileInfo(path).fileName() + QStringLiteral(": ") + why;
}

}  // namespace

QString journalPathFor(const QString& routePath) {
    const RouteFileLocation at = RouteFileLocation::fromPath(routePath);
    return at.dir + at.base + QLatin1String(kJournalSuffix);
}

QString opsKindName(OpsKind kind) {
    return QLatin1String(kKindNames[size_t(kind)]);
}
QString opsCauseName(OpsCause cause) {
    return QLatin1String(kCauseNames[size_t(cause)]);
}

// The match is exact, case included.
std::optional<OpsKind> opsKindOf(QStringView name) {
    for (size_t i = 0; i < kKindNames.size(); ++i) {
        if (name == QLatin1String(kKindNames[i])) {
            return OpsKind(i);
        }
    }
    return std::nullopt;
}

std::optional<OpsCause> opsCauseOf(QStringView name) {
    for (size_t i = 0; i < kCauseNames.size(); ++i) {
        if (name == QLatin1String(kCauseNames[i])) {
            return OpsCause(i);
        }
    }
    return std::nullopt;
}

// Only the three kinds that concern a voyage have a trip; for a notice or a withdraw the id is
// empty, even if a ship is set.
QString OpsRecord::tripId() const {
    const bool voyage = kind == OpsKind::Cancel || kind == OpsKind::Delay || kind == OpsKind::Extra;
    return voyage ? gtfsTripId(ship, entry) : QString();
}

// Asked both when a line is read and before one is written, so appendRecord can't add a line that
// the next reading would refuse on these grounds. A rule made stricter here also applies to old
// journals, and one record that breaks it refuses the whole file.
std::optional<QString> recordProblem(const OpsRecord& r) {
    const bool voyage =
        r.kind == OpsKind::Cancel || r.kind == OpsKind::Delay || r.kind == OpsKind::Extra;
    if (voyage && (r.ship.isEmpty() || !r.day.isValid() || r.entry.isEmpty())) {
        return QStringLiteral("%1 wants a ship, a date and a timetable entry")
            .arg(r.kind == OpsKind::Extra ? QStringLiteral("an extra sailing")
                                          : QStringLiteral("a ") + opsKindName(r.kind));
    }
    switch (r.kind) {
        case OpsKind::Cancel:
            if (r.text.trimmed().isEmpty()) {
                return QStringLiteral("a cancel wants its reason");
            }
            break;
        case OpsKind::Delay:
            // A delay of 0 minutes passes.
            if (r.minutes < 0 || r.minutes > kMostDelayMinutes) {
                return QStringLiteral("a delay is 0 to %1 minutes (a day), not %2")
                    .arg(kMostDelayMinutes)
                    .arg(r.minutes);
            }
            break;
        case OpsKind::Extra:
            // From 0 to 1439, which is 00:00 to 23:59.
            if (r.minutes < 0 || r.minutes >= 24 * 60) {
                return QStringLiteral("an extra sailing's departure is a time of its day");
            }
            break;
        case OpsKind::Notice:
            if (r.text.trimmed().isEmpty()) {
                return QStringLiteral("a notice wants its text");
            }
            // A notice that names neither passes.
            if (!r.ship.isEmpty() && !r.port.isEmpty()) {
                return QStringLiteral("a notice is for a ship or a port, not both");
            }
            // An empty period, with both ends equal, is refused too. opsInForce relies on the end
            // coming after the beginning.
            if (r.from >= r.until) {
                return QStringLiteral("a notice's period ends after it begins");
            }
            break;
        case OpsKind::Withdraw:
            if (r.target < 1) {
                return QStringLiteral("a withdraw names the record it makes void");
            }
            break;
    }
    return std::nullopt;
}

QString writtenText(const OpsRecord& r) {
    // The wall-clock time where it was written, then that place's offset.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(r.writtenUtc + r.writtenOffset, Qt::UTC);
    // The sign is printed apart, so hours and minutes come from the absolute value: 12600 gives 3
    // and 210 % 60 = 30, printed as -03:30 when the offset is negative. Dividing the negative
    // number would put a minus into both parts.
    const int off = std::abs(r.writtenOffset);
    // Here mm is the minutes and MM the month. UTC itself is written as +00:00 and not as Z;
    // parseWritten reads both.
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QLatin1Char(r.writtenOffset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(off / 3600, 2, 10, QLatin1Char('0'))
               .arg(off / 60 % 60, 2, 10, QLatin1Char('0'));
}

// QJsonObject sorts its names, so the order of the inserts doesn't show in the line, and the
// reader looks fields up by name anyway. A line break inside a text is escaped by the JSON writer,
// which leaves the one at the end as the line's only one.
QByteArray journalLine(const OpsRecord& r) {
    QJsonObject o;
    // Ids read from a journal lie in the doubles' exact range, so the conversion loses nothing.
    o.insert(QStringLiteral("id"), double(r.id));
    o.insert(QStringLiteral("written"), writtenText(r));
    o.insert(QStringLiteral("by"), r.by);
    o.insert(QStringLiteral("kind"), opsKindName(r.kind));
    const auto put = [&o](const char* name, const QString& value) {
        // An empty field is left out, and textField reads its absence back as empty.
        if (!value.isEmpty()) {
            o.insert(QLatin1String(name), value);
        }
    };
    put("ship", r.ship);
    if (r.day.isValid()) {
        o.insert(QStringLiteral("date"), r.day.toString(Qt::ISODate));
    }
    put("entry", r.entry);
    put("port", r.port);
    // Writes only what belongs to the kind; minutes, for one, is a number for a delay and a time
    // of day for an extra sailing.
    switch (r.kind) {
        case OpsKind::Cancel:
            put("text", r.text);
            put("text_en", r.textEn);
            o.insert(QStringLiteral("cause"), opsCauseName(r.cause));
            break;
        case OpsKind::Delay:
            o.insert(QStringLiteral("minutes"), r.minutes);
            break;
        case OpsKind::Extra:
            // 465 becomes 7 and 45, padded to 07:45, the five characters recordOf asks for.
            o.insert(QStringLiteral("departure"),
                     QStringLiteral("%1:%2")
                         .arg(r.minutes / 60, 2, 10, QLatin1Char('0'))
                         .arg(r.minutes % 60, 2, 10, QLatin1Char('0')));
            break;
        case OpsKind::Notice:
            put("text", r.text);
            put("text_en", r.textEn);
            o.insert(QStringLiteral("from"), wallClockText(r.from));
            o.insert(QStringLiteral("until"), wallClockText(r.until));
            break;
        case OpsKind::Withdraw:
            o.insert(QStringLiteral("record"), double(r.target));
            break;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

namespace {

// The records of the lines a source gives, a buffer at a time: what a journal
// costs is its records, never its text.
JournalRead parseLines(const ByteSource& source, const QString& name, const JournalLimits& limits,
                       qint64 expected) {
    JournalRead out;
    // More whole lines than records may be refuses the journal before a line is read.
    if (expected > limits.mostRecords) {
        // The line named is the first one too many.
        out.error = lineError(name, limits.mostRecords + 1,
                              QStringLiteral("more than %1 records").arg(limits.mostRecords));
        return out;
    }
    // Room for the records told of at once: a growing vector would hold twice as many.
    out.records.reserve(size_t(std::max<qint64>(expected, 0)));
    const auto refuse = [&out, &name](qint64 line, const QString& why) {
        out.error = line ? lineError(name, line, why) : name + QStringLiteral(": ") + why;
        out.records.clear();
        out.wholeBytes = 0;
        return out;
    };
    // Room for the longest line there may be and its end, and more to read ahead.
    const qsizetype capacity = limits.mostLineBytes + 1 + (qsizetype(1) << 20);
    QByteArray buffer(capacity, Qt::Uninitialized);
    // The bytes from begin to end are read but not yet used. total counts all the bytes the source
    // gave, number the lines taken.
    qsizetype begin = 0, end = 0;
    qint64 total = 0, number = 0;
    bool drained = false;
    QSet<qint64> withdrawn;
    Names names;
    FlatObject object;
    for (;;) {
        const char* at = buffer.constData() + begin;
        const void* lineEnd = std::memchr(at, '\n', size_t(end - begin));
        if (!lineEnd) {
            // Refused before the line's end is seen: a file without line breaks would otherwise
            // fill the buffer and leave no room to read into.
            if (end - begin > limits.mostLineBytes) {
                return refuse(number + 1,
                              QStringLiteral("longer than %1 bytes").arg(limits.mostLineBytes));
            }
            // Reached only when no whole line is left in the buffer, so the lines of the last read
            // are all used first. Bytes still there never got their line break: they cost a
            // warning, and the records before them stand.
            if (drained) {
                if (end > begin) {
                    out.warning = lineError(
                        name, number + 1,
                        QStringLiteral("the last line is torn (a writer cut short): left out"));
                }
                return out;
            }
            // Keep the start of the line and read on after it.
            std::memmove(buffer.data(), at, size_t(end - begin));
            end -= begin;
            begin = 0;
            QString error;
            // What was kept is at most mostLineBytes long, so there is more than a mebibyte free.
            // The source is therefore never asked for 0 bytes, and an answer of 0 can only mean
            // the end.
            const qint64 n = source(buffer.data() + end, capacity - end, error);
            if (n < 0) {
                return refuse(0, error);
            }
            total += n;
            // Counted while reading as well, since the file may have grown after its size was
            // looked at.
            if (total > limits.mostBytes) {
                return refuse(0, QStringLiteral("longer than %1 bytes").arg(limits.mostBytes));
            }
            drained = n == 0;
            end += qsizetype(n);
            continue;
        }
        const qsizetype size = static_cast<const char*>(lineEnd) - at;
        begin += size + 1;
        ++number;
        // The check above sees only lines whose end isn't in the buffer yet; this one catches a
        // long line that arrived whole.
        if (size > limits.mostLineBytes) {
            return refuse(number, QStringLiteral("longer than %1 bytes").arg(limits.mostLineBytes));
        }
        // Each line must be a record, so counting lines counts records. An empty line isn't
        // skipped: the parser refuses it.
        if (number > limits.mostRecords) {
            return refuse(number, QStringLiteral("more than %1 records").arg(limits.mostRecords));
        }
        if (const auto unread = object.parse(QByteArrayView(at, size))) {
            return refuse(number, *unread);
        }
        OpsRecord r;
        if (const auto why = recordOf(object, names, r)) {
            return refuse(number, *why);
        }
        // Ids must rise but may leave gaps. withdrawProblem's search and the next id in
        // appendRecord both depend on this order.
        if (!out.records.empty() && r.id <= out.records.back().id) {
            return refuse(
                number,
                QStringLiteral("id %1 does not follow id %2").arg(r.id).arg(out.records.back().id));
        }
        if (r.kind == OpsKind::Withdraw) {
            // Runs before the record joins the list, so the target has to be an earlier one.
            if (const auto why = withdrawProblem(out.records, withdrawn, r.target)) {
                return refuse(number, *why);
            }
            withdrawn.insert(r.target);
        }
        out.records.push_back(std::move(r));
        // The offset just after this line's end: with 500 bytes read and 120 of them unused, it is
        // 380. appendRecord cuts the file back to this point.
        out.wholeBytes = total - (end - begin);
    }
}

// The lines of the file, a buffer at a time, and the file back at its start;
// -1 when it cannot be read.
qint64 countLines(int fd) {
    std::vector<char> buffer(size_t(1) << 20);
    qint64 lines = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A signal that interrupts the read is no error; it is simply tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // fileSource reads from wherever the descriptor stands, so without going back to the
            // start it would find an empty file. A failed read or a failed seek gives -1, which
            // parseLines takes as no count known.
            return ::lseek(fd, 0, SEEK_SET) == 0 && n == 0 ? lines : -1;
        }
        // A torn last line has no line break and isn't counted.
        lines += std::count(buffer.data(), buffer.data() + n, '\n');
    }
}

// The file from its start, read as it goes.
ByteSource fileSource(int fd) {
    // The function borrows the descriptor and must not be called once the caller's FileCloser has
    // run.
    return [fd](char* buffer, qint64 size, QString& error) -> qint64 {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size_t(size));
            if (n >= 0) {
                return n;
            }
            if (errno != EINTR) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                return -1;
            }
        }
    };
}

}  // namespace

JournalRead parseJournal(QByteArrayView text, const QString& name, const JournalLimits& limits) {
    // The size is known here, so a text too long is refused before its lines are counted.
    if (text.size() > limits.mostBytes) {
        JournalRead out;
        out.error = name + QStringLiteral(": longer than %1 bytes").arg(limits.mostBytes);
        return out;
    }
    qsizetype at = 0;
    return parseLines(
        [&](char* buffer, qint64 size, QString&) -> qint64 {
            // At the end of the text this is 0, which parseLines takes as the end.
            const qsizetype n = std::min(qsizetype(size), text.size() - at);
            std::memcpy(buffer, text.data() + at, size_t(n));
            at += n;
            return n;
        },
        name, limits, text.count('\n'));
}

JournalRead readJournal(const QString& path, const JournalLimits& limits) {
    JournalRead out;
    const QString name = QFileInfo(path).fileName();
    QString error;
    bool missing = false;
    const int fd = openRegular(path, O_RDONLY, error, &missing);
    if (fd < 0) {
        // A journal that doesn't exist is an empty one and no error; other failures to open are
        // reported.
        if (!missing) {
            out.error = named(path, error);
        }
        return out;
    }
    // Every return from here on closes the file.
    FileCloser closer{fd};
    struct stat st {};
    ::fstat(fd, &st);
    // Checked before countLines, which would otherwise go through the whole of a file that is
    // refused anyway.
    if (st.st_size > limits.mostBytes) {
        out.error = named(path, QStringLiteral("longer than %1 bytes").arg(limits.mostBytes));
        return out;
    }
    // The order in which the two arguments are evaluated doesn't matter: fileSource reads nothing
    // until it is called, and countLines leaves the file at its start.
    return parseLines(fileSource(fd), name, limits, countLines(fd));
}

JournalMark journalMark(const QString& path) {
    // Follows links, unlike openRegular. A file that can't be looked at gives the default mark.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    // Size and time show an append, and the inode shows another file put in the journal's place.
    // The time is joined into one number of nanoseconds.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            qint64(st.st_ino)};
}

QString systemUserName() {
    std::array<char, 4096> buffer{};
    passwd pw{};
    passwd* found = nullptr;
    // A return of 0 with found still null means that the user has no entry. The name then comes
    // from the environment, and failing that it is the numeric id, so it isn't left empty.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name) {
        return QString::fromLocal8Bit(found->pw_name);
    }
    const QByteArray user = qgetenv("USER");
    return user.isEmpty() ? QString::number(::geteuid()) : QString::fromLocal8Bit(user);
}

JournalWriter thisWriter() {
    // The clock is read once, so the offset is the one that held at that very second, even around
    // a change of the zone's offset.
    const QDateTime now = QDateTime::currentDateTime();
    return {systemUserName(), now.toSecsSinceEpoch(), now.offsetFromUtc()};
}

AppendResult appendRecord(const QString& path, OpsRecord record, const JournalWriter& writer,
                          const JournalLimits& limits) {
    AppendResult out;
    QString error;
    // O_APPEND puts the write at the end of the file wherever the reading left off, also after the
    // file was cut. O_CREAT makes an empty journal at once, and it stays even if the record is
    // refused further down.
    const int fd = openRegular(path, O_RDWR | O_APPEND | O_CREAT, error);
    if (fd < 0) {
        // The kind of failure is told from openRegular's wording, so these two texts must change
        // there and here together.
        out.error = named(path, error);
        // A link or a device in the journal's place is refused, never written through.
        out.failure = error == QLatin1String("not a regular file") ||
                              error == QLatin1String("a link, not the journal itself")
                          ? AppendResult::Failure::Journal
                          : AppendResult::Failure::Disk;
        return out;
    }
    FileCloser closer{fd};
    int locked;
    // Taken before the journal is read: two writers that read first would both pick the same next
    // id. Other callers of appendRecord wait here until FileCloser closes the file. The lock binds
    // only those who ask for it.
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        out.error = named(path, QString::fromLocal8Bit(std::strerror(errno)));
        out.failure = AppendResult::Failure::Disk;
        return out;
    }
    struct stat st {};
    ::fstat(fd, &st);
    // Measured under the lock; the same size is later compared with the whole lines to find a torn
    // end.
    if (st.st_size > limits.mostBytes) {
        out.error = named(path, QStringLiteral("longer than %1 bytes").arg(limits.mostBytes));
        out.failure = AppendResult::Failure::Journal;
        return out;
    }
    const JournalRead read =
        parseLines(fileSource(fd), QFileInfo(path).fileName(), limits, countLines(fd));
    if (!read.ok()) {
        out.error = read.error;
        out.failure = AppendResult::Failure::Journal;
        return out;
    }
    // A journal exactly at the limit can still be read but has no room for one more.
    if (qint64(read.records.size()) >= limits.mostRecords) {
        out.error = named(
            path, QStringLiteral("holds %1 records, the most it may").arg(limits.mostRecords));
        out.failure = AppendResult::Failure::Journal;
        return out;
    }
    // Follows the last id and not the number of records: after 1, 2 and 5 comes 6. Withdrawn
    // records keep their ids, so none is given twice.
    record.id = read.records.empty() ? 1 : read.records.back().id + 1;
    // Whatever the caller had put into these fields, and into the id, is replaced.
    record.by = writer.user;
    record.writtenUtc = writer.nowUtc;
    record.writtenOffset = writer.offset;
    auto problem = recordProblem(record);
    // recordProblem sees only the record itself; whether its target exists and still stands takes
    // the journal's records.
    if (!problem && record.kind == OpsKind::Withdraw) {
        problem = withdrawProblem(read.records, withdrawnIds(read.records), record.target);
    }
    const QByteArray line = journalLine(record);
    // The line break isn't counted, just as parseLines measures a line without it.
    if (!problem && line.size() - 1 > limits.mostLineBytes) {
        problem = QStringLiteral("the record is longer than %1 bytes").arg(limits.mostLineBytes);
    }
    // Up to here no byte of the journal has been changed, so a refused record leaves its lines as
    // they were.
    if (problem) {
        out.error = *problem;
        out.failure = AppendResult::Failure::Record;
        return out;
    }
    // A writer killed in its write left part of a line: it was never a record.
    if (read.wholeBytes < st.st_size && ::ftruncate(fd, read.wholeBytes) != 0) {
        out.error = named(path, QString::fromLocal8Bit(std::strerror(errno)));
        out.failure = AppendResult::Failure::Disk;
        return out;
    }
    ssize_t n;
    while ((n = ::write(fd, line.constData(), size_t(line.size()))) < 0 && errno == EINTR) {
    }
    // The line goes out in one write, and a short one counts as a failure rather than being
    // continued.
    if (n != line.size()) {
        // A short write sets no errno, so it is reported as a full disk.
        const int why = n < 0 ? errno : ENOSPC;
        // Never leave part of the line for the next reader.
        [[maybe_unused]] const int cut = ::ftruncate(fd, read.wholeBytes);
        out.error = named(path, QString::fromLocal8Bit(std::strerror(why)));
        out.failure = AppendResult::Failure::Disk;
        return out;
    }
    // The id is handed out only after the line has been flushed.
    if (::fsync(fd) != 0) {
        out.error = named(path, QString::fromLocal8Bit(std::strerror(errno)));
        out.failure = AppendResult::Failure::Disk;
        return out;
    }
    // A new journal's name must reach the disk too.
    if (st.st_size == 0) {
        // This is the size from before the write. A directory that can't be opened or flushed
        // doesn't fail the append, since the record itself is already on the disk.
        const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    out.id = record.id;
    return out;
}

// Keeps the journal's order, so the result still runs by rising id.
std::vector<OpsRecord> standingRecords(const std::vector<OpsRecord>& records) {
    const QSet<qint64> withdrawn = withdrawnIds(records);
    std::vector<OpsRecord> out;
    for (const OpsRecord& r : records) {
        if (r.kind != OpsKind::Withdraw && !withdrawn.contains(r.id)) {
            out.push_back(r);
        }
    }
    return out;
}

OpsInForce opsInForce(const std::vector<OpsRecord>& records, const QDate& from, const QDate& to) {
    OpsInForce out;
    // Both days count, so the span ends where the day after the last one begins.
    const Instant begins = makeInstant(from), ends = makeInstant(to.addDays(1));
    const QSet<qint64> withdrawn = withdrawnIds(records);
    // Only what stands for the days is copied.
    for (const OpsRecord& r : records) {
        if (r.kind == OpsKind::Withdraw || withdrawn.contains(r.id)) {
            continue;
        }
        // Voyages are matched by their day, notices by their period. A notice belongs when it
        // overlaps the span: for the single day 2027-03-10, one that ends at 00:00 that day is
        // out, and one that begins at 23:00 is in. A notice outside the span isn't taken for a
        // voyage even if it carries a date, so what remains for the last case is an extra sailing.
        const bool onTheDays = r.day.isValid() && r.day >= from && r.day <= to;
        if (r.kind == OpsKind::Notice && r.from < ends && r.until > begins) {
            out.notices.push_back(r);
        } else if (onTheDays && r.kind != OpsKind::Notice) {
            (r.kind == OpsKind::Cancel  ? out.cancels
             : r.kind == OpsKind::Delay ? out.delays
                                        : out.extras)
                .push_back(r);
        }
    }
    return out;
}

}  // namespace navello
