// Route data file reader and writer.
#include "routedata/routefile.h"

#include "base/cp932.h"
#include "base/instant.h"
#include "base/numeric.h"
#include "base/parallel.h"
#include "base/textfile.h"
#include "base/wholefile.h"
#include "routedata/keysearch.h"
#include "routedata/linezone.h"
#include "routedata/recordtables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navello {
namespace {

const QChar kCr(u'\r');

QString sideFilePath(const RouteData& d, const QString& suffix) {
    return d.routeFileDir + d.routeFileBase + suffix;
}

// The worker that creates a large route's missing side files; waited for at
// the end of the program.
QThreadPool& sideFileCreator() {
    static QThreadPool pool;
    return pool;
}

// The names in the route file's directory, listed once: a side file not
// among them is missing without a look of its own. The route's own side
// files are read as they are listed: a large route has thousands of small
// ones, and opening each costs the system more than reading it, so several
// threads open, read and decode them at once. A directory that cannot be
// listed says nothing of which side files are there: that refuses the route,
// for read as missing they would all be saved empty.
class SideFileDirectory {
public:
    explicit SideFileDirectory(const RouteData& d)
        : dir_(d.routeFileDir.isEmpty() ? QStringLiteral(".") : d.routeFileDir) {
        QStringList own;
        const QString prefix = d.routeFileBase + QLatin1Char('.');
        DIR* listing = ::opendir(QFile::encodeName(dir_).constData());
        if (!listing) {
            failListing(errno);
            return;
        }
        for (;;) {
            errno = 0;
            const dirent* e = ::readdir(listing);
            if (!e) {
                if (errno != 0) {
                    failListing(errno);
                }
                break;
            }
            const QString name = QFile::decodeName(e->d_name);
            if (name == QLatin1String(".") || name == QLatin1String("..")) {
                continue;
            }
            names_.insert(name);
            if (name.startsWith(prefix) && isSideFileSuffix(name.mid(prefix.size() - 1))) {
                own.append(name);
            }
        }
        ::closedir(listing);
        if (listing_.ok()) {
            readAll(own);
        }
    }

    // Fails with the directory when it could not be listed.
    const Outcome& listing() const { return listing_; }

    bool has(const QString& name) const { return names_.contains(name); }

    // The text of one of the route's own side files, as it was read.
    std::optional<std::pair<Outcome, QString>> takeRead(const QString& name) {
        const auto it = read_.find(name);
        if (it == read_.end()) {
            return std::nullopt;
        }
        auto found = std::move(it.value());
        read_.erase(it);
        return found;
    }

    // Creates what is still missing when the reading ends.
    ~SideFileDirectory() { createMissing(); }
    SideFileDirectory(const SideFileDirectory&) = delete;
    SideFileDirectory& operator=(const SideFileDirectory&) = delete;

    // A missing side file, to be created empty when the reading ends.
    void createEmpty(const QString& name) { missing_.append(name); }

    // The few missing files of a usual route are created at once; the
    // thousands of a large route's first open go to a worker, so that the
    // route opens without waiting for them. Creating never replaces a file
    // that appeared meanwhile (a save in progress); where the directory does
    // not allow it, nothing is created and the texts still read as empty.
    void createMissing() {
        if (missing_.isEmpty()) {
            return;
        }
        QStringList names;
        names.swap(missing_);
        if (names.size() <= kCreatedAtOnce) {
            createFiles(dir_, names);
            return;
        }
        sideFileCreator().start([dir = dir_, names] { createFiles(dir, names); });
    }

    static void createFiles(const QString& dir, const QStringList& names) {
        const int fd =
            ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        for (const QString& name : names) {
            const int file = ::openat(fd, QFile::encodeName(name).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (file >= 0) {
                ::close(file);
            }
        }
        ::close(fd);
    }

    static constexpr qsizetype kCreatedAtOnce = 256;

private:
    // ".p12", ".s3", ".cpi": a suffix the reader asks for; the main file, a
    // backup or a save's journal beside it is not read ahead.
    static bool isSideFileSuffix(const QString& suffix) {
        if (suffix == QLatin1String(kCompany.sideSuffix)) {
            return true;
        }
        bool table = false;
        forEachTable([&](const auto& layout) {
            const char* side = layout.record.sideSuffix;
            const QLatin1String start(side ? side : "");
            if (side && suffix.size() > start.size() && suffix.startsWith(start)) {
                bool digits = true;
                for (qsizetype i = start.size(); i < suffix.size(); ++i) {
                    digits = digits && suffix[i].isDigit() && suffix[i].unicode() < 128;
                }
                table = table || digits;
            }
        });
        return table;
    }

    // An empty regular file (the common side file) is not opened.
    std::pair<Outcome, QString> readOne(const QString& name) const {
        const QString path = joinPath(dir_, name);
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size == 0) {
            return {};
        }
        const FileReadResult r = readWholeFile(path);
        return {r, decodeCp932(r.bytes)};
    }

    void readAll(const QStringList& names) {
        std::vector<std::pair<Outcome, QString>> results(size_t(names.size()));
        forEachIndexInParallel(size_t(names.size()), kReadAheadFrom,
                               [&](size_t i) { results[i] = readOne(names[qsizetype(i)]); });
        read_.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            read_.insert(names[i], std::move(results[size_t(i)]));
        }
    }

    static constexpr size_t kReadAheadFrom = 64;

    void failListing(int error) {
        names_.clear();
        listing_.fail(QDir::cleanPath(dir_),
                      QStringLiteral("フォルダーの中のファイルを一覧できません。%1")
                          .arg(systemErrorText(error)));
    }

    QString dir_;
    Outcome listing_;
    QSet<QString> names_;
    QStringList missing_;
    QHash<QString, std::pair<Outcome, QString>> read_;
};

// A side file's text. One that is missing reads as empty (and is created
// where asked); one that exists but cannot be read sets error, so that a
// later save never replaces its text with nothing.
QString readSideFile(const RouteData& d, const QString& suffix, SideFiles mode, Outcome& failure,
                     SideFileDirectory* listed = nullptr) {
    if (mode == SideFiles::Ignored) {
        return {};
    }
    const QString path = sideFilePath(d, suffix);
    if (listed) {
        const QString name = d.routeFileBase + suffix;
        if (!listed->has(name)) {
            if (mode == SideFiles::CreateMissing) {
                listed->createEmpty(name);
            }
            return {};
        }
        if (auto ahead = listed->takeRead(name)) {
            if (!ahead->first.ok() && failure.ok()) {
                failure = ahead->first;
            }
            return std::move(ahead->second);
        }
    }
    const FileReadResult r =
        mode == SideFiles::CreateMissing ? readWholeFileCreating(path) : readWholeFile(path);
    if (!r.ok() && failure.ok()) {
        failure = r;
    }
    return decodeCp932(r.bytes);
}

RouteReadResult sideFileRefused(const Outcome& side) {
    RouteReadResult r;
    r.fail(side.path,
           QStringLiteral("航路ﾌｧｲﾙの付属ファイルを読み込めません。\r\r") + side.error());
    return r;
}

// A refusal of the route file's text; the file is named by inRouteFile.
RouteReadResult refused(const QString& key, const QString& why) {
    RouteReadResult r;
    r.fail(QString(), why, key);
    return r;
}

RouteReadResult inRouteFile(RouteReadResult r, const QString& path) {
    if (!r.ok() && r.path.isEmpty()) {
        r.path = path;
    }
    return r;
}

RouteReadResult fileRefused(const QString& path, const QString& why) {
    RouteReadResult r;
    r.fail(path, why);
    return r;
}

// The fewest characters a record of the table takes in the text: its key
// ("PO1") and a comma after each field.
template <typename Record>
qsizetype shortestRecord(const TableLayout<Record>& layout) {
    return qsizetype(std::strlen(layout.prefix)) + 1 + qsizetype(layout.record.fields.size());
}
constexpr qsizetype kShortestScheduleEntry = 4 + 8;  // "S1D1" and eight commas

// A count: the whole number after its key; refuses empty, non-numeric and
// negative texts, and a count of records the text is too short to hold, so
// that no table is ever sized by a number the file cannot back.
std::optional<int> readCount(const QString& text, const QString& key, qsizetype shortest,
                             RouteReadResult& failure) {
    if (!text.contains(key)) {
        failure = refused(key, QStringLiteral("件数の行がありません。"));
        return std::nullopt;
    }
    const QString value = FindKeyValue(text, key);
    const auto n = toWholeNumber(value);
    if (!n) {
        failure = refused(key, QStringLiteral("件数「%1」が数値ではありません。").arg(value));
        return std::nullopt;
    }
    if (*n < 0 || *n > 100000000) {
        failure = refused(key, QStringLiteral("件数「%1」は使えません。").arg(value));
        return std::nullopt;
    }
    if (*n * shortest > text.size()) {
        failure = refused(
            key, QStringLiteral("件数「%1」の記録はこのファイルに収まりません。").arg(value));
        return std::nullopt;
    }
    return int(*n);
}

template <typename Record>
std::optional<int> readCount(const QString& text, const TableLayout<Record>& layout,
                             RouteReadResult& failure) {
    return readCount(text, QString::fromLatin1(layout.countKey), shortestRecord(layout), failure);
}

// MAX_SCHD: MAX_SHIP numbers after the key, each ended by a comma.
bool readScheduleCounts(const QString& text, RouteData& d, RouteReadResult& failure) {
    const QString key = QStringLiteral("MAX_SCHD=");
    d.MAX_SCHD = QVector<int>(d.MAX_SHIP + 1, 0);
    if (d.MAX_SHIP == 0) {
        return true;
    }
    const qsizetype at = text.indexOf(key);
    if (at < 0) {
        failure = refused(key, QStringLiteral("船舶ごとのスケジュール件数の行がありません。"));
        return false;
    }
    qsizetype p = at + key.size();
    // The list ends at its line's end, found once: the scan stays linear.
    qsizetype lineEnd = text.indexOf(kCr, p);
    if (lineEnd < 0) {
        lineEnd = text.size();
    }
    qint64 entries = 0;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        const qsizetype comma = p < lineEnd ? text.indexOf(QLatin1Char(','), p) : -1;
        if (comma < 0 || comma > lineEnd) {
            failure = refused(
                key, QStringLiteral("船舶%1のスケジュール件数がありません（%2隻分が必要です）。")
                         .arg(i)
                         .arg(d.MAX_SHIP));
            return false;
        }
        const QString value = text.mid(p, comma - p);
        const auto n = toWholeNumber(value);
        if (!n || *n < 0 || *n > 100000000) {
            failure =
                refused(key, QStringLiteral("船舶%1のスケジュール件数「%2」が数値ではありません。")
                                 .arg(i)
                                 .arg(value));
            return false;
        }
        entries += *n;
        if (entries * kShortestScheduleEntry > text.size()) {
            failure = refused(
                key,
                QStringLiteral("船舶%1までのスケジュール件数の記録はこのファイルに収まりません。")
                    .arg(i));
            return false;
        }
        d.MAX_SCHD[i] = int(*n);
        p = comma + 1;
    }
    return true;
}

template <typename Record>
void assignFields(Record& record, const RecordLayout<Record>& layout,
                  const std::vector<QStringView>& fields) {
    for (size_t k = 0; k < layout.fields.size(); ++k) {
        record.*layout.fields[k].member = fields[k].toString();
    }
}

// A record key ("PO12", "S3D4") written into a buffer of its own: the reader
// looks up hundreds of thousands of them, none of which needs a text.
class KeyText {
public:
    QStringView of(const char* prefix, qint64 n) {
        size_ = 0;
        put(prefix);
        putNumber(n);
        return view();
    }
    QStringView schedule(qint64 ship, qint64 entry) {
        size_ = 0;
        put("S");
        putNumber(ship);
        put("D");
        putNumber(entry);
        return view();
    }

private:
    QStringView view() const { return QStringView(buffer_, size_); }
    void put(const char* s) {
        while (*s && size_ < kLongest) {
            buffer_[size_++] = char16_t(*s++);
        }
    }
    void putNumber(qint64 n) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0 && k < 20);
        while (k > 0 && size_ < kLongest) {
            buffer_[size_++] = char16_t(digits[--k]);
        }
    }
    static constexpr qsizetype kLongest = 64;
    char16_t buffer_[kLongest];
    qsizetype size_ = 0;
};

// Reads the records of one table, each followed by its side file when it has one.
template <typename Record, typename Side>
bool readTable(const QString& text, const KeyFinder& finder, const TableLayout<Record>& layout,
               RouteData& d, Side side, RouteReadResult& failure) {
    const int count = layout.countIn(d);
    QVector<Record>& table = layout.in(d);
    table = QVector<Record>(count + 1);
    KeyText keys;
    std::vector<QStringView> fields;
    for (int n = 1; n <= count; ++n) {
        const QStringView key = keys.of(layout.prefix, n);
        const Outcome r =
            findRecordFields(text, finder, key, int(layout.record.fields.size()), fields);
        if (!r.ok()) {
            failure = refused(key.toString(), r.reason);
            return false;
        }
        assignFields(table[n], layout.record, fields);
        if (layout.record.sideSuffix != nullptr) {
            table[n].*layout.record.side.member =
                side(QString::fromLatin1(layout.record.sideSuffix) + QString::number(n));
        }
    }
    return true;
}

}  // namespace

void waitForSideFileCreation() {
    sideFileCreator().waitForDone();
}

RouteFileLocation RouteFileLocation::fromPath(const QString& path) {
    RouteFileLocation l;
    l.path = path;
    const QFileInfo info(path);
    l.dir = withTrailingSeparator(info.path());
    const QString name = info.fileName();
    if (name.size() >= 5) {
        l.base = name.left(name.size() - 4);
    }
    return l;
}

QString RouteReadResult::message() const {
    if (ok()) {
        return {};
    }
    if (key.isEmpty()) {
        return reason;
    }
    return QStringLiteral(
               "航路ﾌｧｲﾙを読み込めません。ファイルが壊れている可能性があります。\r%1\r\r%2：%3")
        .arg(path, key, reason);
}

RouteReadResult ReadRouteHeader(const QString& path, RouteData& target, SideFiles sideFiles) {
    if (!path.endsWith(QLatin1String("nvd"))) {
        return fileRefused(
            path, path.right(3) + QStringLiteral("ファイルはこのプログラムで使われるよう設定され"
                                                 "たものではありません。"));
    }
    // A save cut short is finished or undone first, so that a mix of old and
    // new files is never read.
    if (sideFiles != SideFiles::Ignored) {
        if (const Outcome recovered = recoverInterruptedWrite(path); !recovered.ok()) {
            return fileRefused(recovered.path,
                               QStringLiteral("航路ﾌｧｲﾙを読み込めません。\r%1\r\r%2")
                                   .arg(path, recovered.error()));
        }
    }
    const FileReadResult file = readWholeFile(path);
    if (!file.exists || !file.ok()) {
        return fileRefused(
            path,
            QStringLiteral("航路ﾌｧｲﾙを読み込めません。\r%1\r\r%2")
                .arg(path, file.exists ? file.error() : QStringLiteral("ファイルがありません。")));
    }
    target.fileText = decodeCp932(file.bytes);
    return inRouteFile(readRouteHeaderText(target, sideFiles), path);
}

namespace {

RouteReadResult headerOfText(RouteData& d, SideFiles sideFiles) {
    const QString& text = d.fileText;
    // The route's names first, the rest of the header once the counts are read.
    const auto headerFrom = [&](qsizetype first, qsizetype end) {
        for (qsizetype i = first; i < end; ++i) {
            d.*kHeaderFields[i].member =
                FindKeyValue(text, QString::fromLatin1(kHeaderFields[i].key));
        }
    };
    headerFrom(0, 3);

    RouteReadResult failure;
    auto count = [&](const auto& layout) {
        const auto n = readCount(text, layout, failure);
        if (n) {
            d.*layout.count = *n;
        }
        return n.has_value();
    };
    if (!count(kRoutePoints) || !count(kPorts) || !count(kLocations) || !count(kShips) ||
        !count(kSeaways) || !count(kSightseeingPoints) || !readScheduleCounts(text, d, failure)) {
        return failure;
    }
    headerFrom(3, qsizetype(std::size(kHeaderFields)));
    Outcome sideFailure;
    d.routeInfoText = readSideFile(d, QStringLiteral(".swi"), sideFiles, sideFailure);
    if (!sideFailure.ok()) {
        return sideFileRefused(sideFailure);
    }
    return {};
}

RouteReadResult tablesOfText(RouteData& d, SideFiles sideFiles,
                             const KeyFinderFactory& makeFinder) {
    const QString& text = d.fileText;
    // The header's counts bound the index; any key beyond them is searched literally.
    const std::unique_ptr<KeyFinder> finder =
        makeFinder ? makeFinder(text, KeyLimits::of(d))
                   : std::make_unique<IndexedKeyFinder>(text, KeyLimits::of(d));
    RouteReadResult failure;
    Outcome sideFailure;
    // A text read back to check it has no directory to list.
    std::optional<SideFileDirectory> listed;
    if (sideFiles != SideFiles::Ignored) {
        listed.emplace(d);
        if (!listed->listing().ok()) {
            return sideFileRefused(listed->listing());
        }
    }
    auto side = [&](const QString& suffix) {
        return readSideFile(d, suffix, sideFiles, sideFailure, listed ? &*listed : nullptr);
    };
    // Each table after its count, in the order the tables refer to each other.
    auto table = [&](const auto& layout) {
        const auto n = readCount(text, layout, failure);
        if (!n) {
            return false;
        }
        d.*layout.count = *n;
        if (!readTable(text, *finder, layout, d, side, failure)) {
            return false;
        }
        if (!sideFailure.ok()) {
            failure = sideFileRefused(sideFailure);
            return false;
        }
        return true;
    };
    if (!table(kRoutePoints) || !table(kPorts) || !table(kLocations) || !table(kSeaways) ||
        !table(kSightseeingPoints)) {
        return failure;
    }
    {
        const QString key = QString::fromLatin1(kCompanyKey);
        std::vector<QStringView> fields;
        const Outcome r = findRecordFields(text, *finder, key, int(kCompany.fields.size()), fields);
        if (!r.ok()) {
            return refused(key, r.reason);
        }
        assignFields(d.companyInfo, kCompany, fields);
        // Taken as the writer will write it ("CPI1 ," is found by its key
        // too), so that every file that opens can be saved.
        d.companyInfo.*kCompany.fields[0].member = key;
        d.companyInfo.*kCompany.side.member = side(QString::fromLatin1(kCompany.sideSuffix));
        if (!sideFailure.ok()) {
            return sideFileRefused(sideFailure);
        }
    }
    if (!table(kShips) || !readScheduleCounts(text, d, failure)) {
        return failure;
    }
    // Each ship's timetable at its own length: no grid of ships by the longest timetable.
    d.schedule = QVector<QVector<ScheduleEntry>>(d.MAX_SHIP + 1);
    for (int i = 0; i <= d.MAX_SHIP; ++i) {
        d.schedule[i].resize(d.MAX_SCHD[i] + 1);
    }
    KeyText keys;
    std::vector<QStringView> fields;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (int j = 1; j <= d.MAX_SCHD[i]; ++j) {
            const QStringView key = keys.schedule(i, j);
            const Outcome r =
                findRecordFields(text, *finder, key, int(kSchedule.fields.size()), fields);
            if (!r.ok()) {
                return refused(key.toString(), r.reason);
            }
            assignFields(d.schedule[i][j], kSchedule, fields);
        }
    }
    return {};
}

}  // namespace

RouteReadResult readRouteHeaderText(RouteData& target, SideFiles sideFiles) {
    return inRouteFile(headerOfText(target, sideFiles), target.routeFilePath);
}

RouteReadResult ReadRouteFile(RouteData& data, SideFiles sideFiles,
                              const KeyFinderFactory& finder) {
    return inRouteFile(tablesOfText(data, sideFiles, finder), data.routeFilePath);
}

RouteReadResult openRouteFile(const QString& path, RouteData& data, SideFiles sideFiles,
                              const KeyFinderFactory& finder) {
    RouteData scratch;
    const RouteFileLocation where = RouteFileLocation::fromPath(path);
    scratch.routeFilePath = where.path;
    scratch.routeFileDir = where.dir;
    scratch.routeFileBase = where.base;
    RouteReadResult r = ReadRouteHeader(path, scratch, sideFiles);
    if (r.ok()) {
        r = ReadRouteFile(scratch, sideFiles, finder);
    }
    if (r.ok() && sideFiles != SideFiles::Ignored) {
        // Never created: a line without one keeps the computer's clock.
        const Outcome zone = readKeptTimeZone(
            sideFilePath(scratch, QString::fromLatin1(kTimeZoneSuffix)), scratch.timeZone);
        if (!zone.ok()) {
            r = sideFileRefused(zone);
        }
    }
    if (r.ok()) {
        data = std::move(scratch);
    }
    return r;
}

void BuildRouteFileText(RouteData& d, const QString& routeName, const QString& operatorName,
                        const QString& routeInformation, const QDate& today) {
    d.LINED = routeName;
    d.LTDD = operatorName;
    d.routeInfoText = routeInformation;
    d.DATTD = dateText(today);

    QString t;
    t.reserve(d.fileText.size() + 4096);
    auto line = [&t](const QString& s) { t += s + kCr; };
    auto record = [&t](const auto& r, const auto& layout) {
        for (const auto& f : layout.fields) {
            t += r.*f.member + QLatin1Char(',');
        }
        t += kCr;
    };
    line(QStringLiteral("NAVELLO 航路設定用ファイル－Constructed by Ver.1.0"));
    for (const HeaderField& h : kHeaderFields) {
        if (h.member != &RouteData::MAPPATH) {  // it follows the counts
            line(QString::fromLatin1(h.key) + d.*h.member);
        }
    }
    forEachTable([&](const auto& layout) {
        line(QString::fromLatin1(layout.countKey) + QString::number(layout.countIn(d)));
    });
    QString schd = QStringLiteral("MAX_SCHD=");
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        schd += QString::number(i < d.MAX_SCHD.size() ? d.MAX_SCHD[i] : 0) + QLatin1Char(',');
    }
    line(schd);
    line(QStringLiteral("MAPPATH=") + d.MAPPATH);

    forEachTable([&](const auto& layout) {
        if constexpr (std::is_same_v<std::decay_t<decltype(layout)>, TableLayout<Ship>>) {
            // The company line stands before the ships, its key always "CPI1".
            line(QString::fromLatin1(kCompanySection));
            t += QLatin1String(kCompanyKey) + QLatin1Char(',');
            for (const auto& f : kCompany.fields.subspan(1)) {
                t += d.companyInfo.*f.member + QLatin1Char(',');
            }
            t += kCr;
        }
        line(QString::fromLatin1(layout.section));
        for (int n = 1; n <= layout.countIn(d); ++n) {
            record(layout.in(d)[n], layout.record);
        }
    });
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        line(QStringLiteral("<SCHEDULE-%1>").arg(i));
        const int entries = i < d.MAX_SCHD.size() ? d.MAX_SCHD[i] : 0;
        for (int j = 1; j <= entries; ++j) {
            record(d.schedule[i][j], kSchedule);
        }
    }
    d.fileText = t;
}

namespace {

// The first side-file text that the code page would not give back as it is.
std::optional<ReadBackDifference> sideTextDifference(const RouteData& d) {
    const auto check = [](const QString& key, const char* field,
                          const QString& text) -> std::optional<ReadBackDifference> {
        if (QString why = cp932Refusal(text); !why.isEmpty()) {
            return ReadBackDifference{key, QString::fromLatin1(field), {}, std::move(why)};
        }
        return std::nullopt;
    };
    std::optional<ReadBackDifference> found =
        check(QStringLiteral("routeInfoText"), "routeInfoText", d.routeInfoText);
    if (!found) {
        found = check(QString::fromLatin1(kCompanyKey), kCompany.side.name,
                      d.companyInfo.*kCompany.side.member);
    }
    forEachTable([&](const auto& layout) {
        if (layout.record.sideSuffix == nullptr) {
            return;
        }
        for (int n = 1; n <= layout.countIn(d) && !found; ++n) {
            found = check(layout.keyOf(n), layout.record.side.name,
                          layout.in(d)[n].*layout.record.side.member);
        }
    });
    return found;
}

}  // namespace

std::optional<ReadBackDifference> readBackDifference(const RouteData& data) {
    RouteData back;
    // What is written, read back: the text goes through the code page first.
    back.fileText = decodeCp932(encodeCp932(data.fileText).bytes);
    RouteReadResult r = readRouteHeaderText(back, SideFiles::Ignored);
    if (r.ok()) {
        r = ReadRouteFile(back, SideFiles::Ignored);
    }
    if (!r.ok()) {
        return ReadBackDifference{r.key, QString(), r.reason, {}};
    }
    for (const HeaderField& h : kHeaderFields) {
        if (back.*h.member != data.*h.member) {
            return ReadBackDifference{QString::fromLatin1(h.key),
                                      QString::fromLatin1(h.key),
                                      {},
                                      cp932Refusal(data.*h.member)};
        }
    }
    std::optional<ReadBackDifference> found;
    // A line break reads back unchanged between two commas, but it breaks the
    // one-record-a-line layout every other reader of the file expects.
    auto compare = [&found](const QString& key, const auto& fields, const auto& a, const auto& b) {
        for (const auto& f : fields) {
            const QString& held = b.*f.member;
            if (!found && (a.*f.member != held || held.contains(QLatin1Char('\r')) ||
                           held.contains(QLatin1Char('\n')))) {
                found =
                    ReadBackDifference{key, QString::fromLatin1(f.name), {}, cp932Refusal(held)};
            }
        }
    };
    forEachTable([&](const auto& layout) {
        if (found) {
            return;
        }
        if (layout.countIn(back) != layout.countIn(data)) {
            const QString key = QString::fromLatin1(layout.countKey);
            found = ReadBackDifference{key, key, {}, {}};
            return;
        }
        for (int n = 1; n <= layout.countIn(data) && !found; ++n) {
            compare(layout.keyOf(n), layout.record.fields, layout.in(back)[n], layout.in(data)[n]);
        }
    });
    if (found) {
        return found;
    }
    compare(QString::fromLatin1(kCompanyKey), kCompany.fields, back.companyInfo, data.companyInfo);
    for (int i = 1; i <= data.MAX_SHIP && !found; ++i) {
        if (back.MAX_SCHD.value(i) != data.MAX_SCHD.value(i)) {
            return ReadBackDifference{
                QStringLiteral("MAX_SCHD="), QStringLiteral("MAX_SCHD="), {}, {}};
        }
        for (int j = 1; j <= data.MAX_SCHD[i] && !found; ++j) {
            compare(scheduleKey(i, j), kSchedule.fields, back.schedule[i][j], data.schedule[i][j]);
        }
    }
    return found ? found : sideTextDifference(data);
}

namespace {

// The side files in the folder of records the route no longer has: "BASE.p9"
// when there are eight ports. Only names the route itself would write count.
QStringList sideFilesOfRecordsGone(const RouteData& d, const QString& dir, const QString& base) {
    QStringList gone;
    DIR* folder = ::opendir(QFile::encodeName(dir).constData());
    if (!folder) {
        return gone;
    }
    const QString stem = base + QLatin1Char('.');
    while (const dirent* entry = ::readdir(folder)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(stem)) {
            continue;
        }
        const QStringView suffix = QStringView(name).mid(stem.size() - 1);
        const auto beyond = [&](const auto& layout) {
            const QLatin1String start(layout.record.sideSuffix);
            if (!suffix.startsWith(start) || suffix.size() == start.size() ||
                suffix[start.size()] == QLatin1Char('0')) {
                return false;
            }
            for (qsizetype i = start.size(); i < suffix.size(); ++i) {
                if (suffix[i] < QLatin1Char('0') || suffix[i] > QLatin1Char('9')) {
                    return false;
                }
            }
            bool ok = false;
            const qlonglong n = suffix.mid(start.size()).toLongLong(&ok);
            return !ok || n > layout.countIn(d);
        };
        if (beyond(kLocations) || beyond(kPorts) || beyond(kShips) || beyond(kSightseeingPoints)) {
            gone.append(name);
        }
    }
    ::closedir(folder);
    return gone;
}

}  // namespace

WriteResult WriteRouteFiles(const RouteData& d, const QString& path, const QString& dir,
                            const QString& base, const FileStepHook& hook) {
    TextFiles files;
    files.emplace_back(path, &d.fileText);
    const QString stem = withTrailingSeparator(dir) + base;
    files.emplace_back(stem + QString::fromLatin1(kCompany.sideSuffix),
                       &(d.companyInfo.*kCompany.side.member));
    files.emplace_back(stem + QStringLiteral(".swi"), &d.routeInfoText);
    // The line's zone goes with the route wherever it is saved (an IANA name is
    // the same bytes in any of the encodings).
    if (!d.timeZone.isEmpty()) {
        files.emplace_back(stem + QString::fromLatin1(kTimeZoneSuffix), &d.timeZone);
    }
    auto sideFilesOf = [&](const auto& layout) {
        for (int n = 1; n <= layout.countIn(d); ++n) {
            files.emplace_back(
                stem + QString::fromLatin1(layout.record.sideSuffix) + QString::number(n),
                &(layout.in(d)[n].*layout.record.side.member));
        }
    };
    sideFilesOf(kLocations);
    sideFilesOf(kPorts);
    sideFilesOf(kShips);
    sideFilesOf(kSightseeingPoints);
    for (const QString& name : sideFilesOfRecordsGone(d, dir, base)) {
        files.emplace_back(stem + name.mid(base.size()), nullptr);
    }
    return writeTextFiles(files, hook);
}

}  // namespace navello
