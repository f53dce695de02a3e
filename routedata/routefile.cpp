// Route data file reader and writer.
#include "routedata/routefile.h"

#include "base/cp932.h"
#include "base/instant.h"
#include "base/numeric.h"
#include "base/wholefile.h"
#include "routedata/keysearch.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace navello {
namespace {

const QChar kCr(u'\r');

QString sideFilePath(const RouteData& d, const QString& suffix) {
    return d.routeFileDir + d.routeFileBase + suffix;
}

QString readSideFile(const RouteData& d, const QString& suffix, SideFiles mode) {
    const QString path = sideFilePath(d, suffix);
    const FileReadResult r =
        mode == SideFiles::CreateMissing ? readWholeFileCreating(path) : readWholeFile(path);
    return decodeCp932(r.bytes);
}

RouteReadResult refused(const QString& key, const QString& error) {
    RouteReadResult r;
    r.key = key;
    r.error = error;
    return r;
}

RouteReadResult acceptedResult() {
    RouteReadResult r;
    r.accepted = true;
    return r;
}

// A count: the whole number after its key; refuses empty, non-numeric and
// negative texts.
std::optional<int> readCount(const QString& text, const QString& key, RouteReadResult& failure) {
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
    return int(*n);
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
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), p);
        const qsizetype cr = text.indexOf(kCr, p);
        if (comma < 0 || (cr >= 0 && cr < comma)) {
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
        d.MAX_SCHD[i] = int(*n);
        p = comma + 1;
    }
    return true;
}

// Reads the records of one table: fields in file order through assign.
template <typename Record, typename Assign>
bool readTable(const QString& text, const KeyFinder& finder, const char* prefix, int count,
               int fieldCount, QVector<Record>& table, Assign assign, RouteReadResult& failure) {
    table = QVector<Record>(count + 1);
    for (int n = 1; n <= count; ++n) {
        const QString key = QString::fromLatin1(prefix) + QString::number(n);
        RecordFields r = readRecord(text, finder, key, fieldCount);
        if (!r.error.isEmpty()) {
            failure = refused(key, r.error);
            return false;
        }
        assign(table[n], r.fields, n);
    }
    return true;
}

void assignChartPoint(ChartPoint& p, const QStringList& f) {
    p.key = f[0];
    p.code = f[1];
    p.name = f[2];
    p.x = f[3];
    p.y = f[4];
    p.longitude = f[5];
    p.latitude = f[6];
    p.englishName = f[7];
}

const char* const kHeaderKeys[] = {
    "MAPPATH=",    "INFOBOADLOCATE=", "PL_Lang=",    "PL_Design=",  "P_BkColor=",
    "P_FrColor=",  "P_YOKO=",         "SGL_Lang=",   "SGL_Design=", "SG_BkColor=",
    "SG_FrColor=", "SG_YOKO=",        "SeawayColor="};

QString* headerField(RouteData& d, int i) {
    QString* fields[] = {&d.MAPPATH,    &d.INFOBOADLOCATE, &d.PL_Lang,    &d.PL_Design,
                         &d.P_BkColor,  &d.P_FrColor,      &d.P_YOKO,     &d.SGL_Lang,
                         &d.SGL_Design, &d.SG_BkColor,     &d.SG_FrColor, &d.SG_YOKO,
                         &d.SeawayColor};
    return fields[i];
}

}  // namespace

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

QString RouteReadResult::message(const QString& path) const {
    if (accepted) {
        return {};
    }
    if (key.isEmpty()) {
        return error;
    }
    return QStringLiteral(
               "航路ﾌｧｲﾙを読み込めません。ファイルが壊れている可能性があります。\r%1\r\r%2：%3")
        .arg(path, key, error);
}

RouteReadResult ReadRouteHeader(const QString& path, RouteData& target, SideFiles sideFiles) {
    if (!path.endsWith(QLatin1String("nvd"))) {
        return refused(
            QString(),
            path.right(3) + QStringLiteral("ファイルはこのプログラムで使われるよう設定され"
                                           "たものではありません。"));
    }
    const FileReadResult file = readWholeFile(path);
    if (!file.exists || !file.ok()) {
        return refused(
            QString(),
            QStringLiteral("航路ﾌｧｲﾙを読み込めません。\r%1\r\r%2")
                .arg(path, file.exists ? file.error : QStringLiteral("ファイルがありません。")));
    }
    RouteData& d = target;
    d.fileText = decodeCp932(file.bytes);
    const QString& text = d.fileText;
    d.LINED = FindKeyValue(text, QStringLiteral("LINED="));
    d.LTDD = FindKeyValue(text, QStringLiteral("LTDD="));
    d.DATTD = FindKeyValue(text, QStringLiteral("DATTD="));

    RouteReadResult failure;
    const struct {
        const char* key;
        int RouteData::*count;
    } counts[] = {
        {"MAX_ROUTE=", &RouteData::MAX_ROUTE},   {"MAX_PORT=", &RouteData::MAX_PORT},
        {"MAX_LOCATE=", &RouteData::MAX_LOCATE}, {"MAX_SHIP=", &RouteData::MAX_SHIP},
        {"MAX_SEAWAY=", &RouteData::MAX_SEAWAY}, {"MAX_SIGHTSEEING=", &RouteData::MAX_SIGHTSEEING}};
    for (const auto& c : counts) {
        const auto n = readCount(text, QString::fromLatin1(c.key), failure);
        if (!n) {
            return failure;
        }
        d.*c.count = *n;
    }
    if (!readScheduleCounts(text, d, failure)) {
        return failure;
    }
    for (int i = 0; i < int(std::size(kHeaderKeys)); ++i) {
        *headerField(d, i) = FindKeyValue(text, QString::fromLatin1(kHeaderKeys[i]));
    }
    d.routeInfoText = readSideFile(d, QStringLiteral(".swi"), sideFiles);
    return acceptedResult();
}

RouteReadResult ReadRouteFile(RouteData& d, SideFiles sideFiles, KeySearch search) {
    const QString& text = d.fileText;
    std::unique_ptr<KeyFinder> finder;
    if (search == KeySearch::Indexed) {
        finder = std::make_unique<IndexedKeyFinder>(text);
    } else {
        finder = std::make_unique<LiteralKeyFinder>(text);
    }
    RouteReadResult failure;
    auto count = [&](const char* key, int& into) {
        const auto n = readCount(text, QString::fromLatin1(key), failure);
        if (n) {
            into = *n;
        }
        return n.has_value();
    };
    auto side = [&](const QString& suffix) { return readSideFile(d, suffix, sideFiles); };

    if (!count("MAX_ROUTE=", d.MAX_ROUTE) || !readTable(
                                                 text, *finder, "RO", d.MAX_ROUTE, 10, d.routePoint,
                                                 [](RoutePoint& r, const QStringList& f, int) {
                                                     r = {f[0], f[1], f[2], f[3], f[4],
                                                          f[5], f[6], f[7], f[8], f[9]};
                                                 },
                                                 failure)) {
        return failure;
    }
    if (!count("MAX_PORT=", d.MAX_PORT) ||
        !readTable(
            text, *finder, "PO", d.MAX_PORT, 8, d.port,
            [&](Port& p, const QStringList& f, int n) {
                assignChartPoint(p, f);
                p.remarks = side(QStringLiteral(".p") + QString::number(n));
            },
            failure)) {
        return failure;
    }
    if (!count("MAX_LOCATE=", d.MAX_LOCATE) ||
        !readTable(
            text, *finder, "LO", d.MAX_LOCATE, 8, d.location,
            [&](Location& l, const QStringList& f, int n) {
                assignChartPoint(l, f);
                l.remarks = side(QStringLiteral(".l") + QString::number(n));
            },
            failure)) {
        return failure;
    }
    if (!count("MAX_SEAWAY=", d.MAX_SEAWAY) || !readTable(
                                                   text, *finder, "SW", d.MAX_SEAWAY, 5, d.seaway,
                                                   [](Seaway& s, const QStringList& f, int) {
                                                       s = {f[0], f[1], f[2], f[3], f[4]};
                                                   },
                                                   failure)) {
        return failure;
    }
    if (!count("MAX_SIGHTSEEING=", d.MAX_SIGHTSEEING) ||
        !readTable(
            text, *finder, "GH", d.MAX_SIGHTSEEING, 8, d.sightseeingPoint,
            [&](SightseeingPoint& g, const QStringList& f, int n) {
                g = {f[0], f[1], f[2],
                     f[3], f[4], f[5],
                     f[6], f[7], side(QStringLiteral(".g") + QString::number(n))};
            },
            failure)) {
        return failure;
    }
    {
        const QString key = QStringLiteral("CPI1");
        RecordFields r = readRecord(text, *finder, key, 3);
        if (!r.error.isEmpty()) {
            return refused(key, r.error);
        }
        d.companyInfo = {r.fields[0], r.fields[1], r.fields[2], side(QStringLiteral(".cpi"))};
    }
    if (!count("MAX_SHIP=", d.MAX_SHIP) ||
        !readTable(
            text, *finder, "SH", d.MAX_SHIP, 10, d.ship,
            [&](Ship& s, const QStringList& f, int n) {
                s = {f[0],
                     f[1],
                     f[2],
                     f[3],
                     f[4],
                     f[5],
                     f[6],
                     f[7],
                     f[8],
                     f[9],
                     side(QStringLiteral(".s") + QString::number(n))};
            },
            failure)) {
        return failure;
    }
    if (!readScheduleCounts(text, d, failure)) {
        return failure;
    }
    const int entries = d.maxScheduleEntries();
    d.schedule =
        QVector<QVector<ScheduleEntry>>(d.MAX_SHIP + 1, QVector<ScheduleEntry>(entries + 1));
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        for (int j = 1; j <= d.MAX_SCHD[i]; ++j) {
            const QString key = QStringLiteral("S%1D%2").arg(i).arg(j);
            RecordFields r = readRecord(text, *finder, key, 8);
            if (!r.error.isEmpty()) {
                return refused(key, r.error);
            }
            const QStringList& f = r.fields;
            d.schedule[i][j] = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        }
    }
    return acceptedResult();
}

RouteReadResult openRouteFile(const QString& path, RouteData& data, SideFiles sideFiles,
                              KeySearch search) {
    RouteData scratch;
    const RouteFileLocation where = RouteFileLocation::fromPath(path);
    scratch.routeFilePath = where.path;
    scratch.routeFileDir = where.dir;
    scratch.routeFileBase = where.base;
    RouteReadResult r = ReadRouteHeader(path, scratch, sideFiles);
    if (r.accepted) {
        r = ReadRouteFile(scratch, sideFiles, search);
    }
    if (r.accepted) {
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
    auto record = [&t](std::initializer_list<const QString*> fields) {
        for (const QString* f : fields) {
            t += *f + QLatin1Char(',');
        }
        t += kCr;
    };
    line(QStringLiteral("NAVELLO 航路設定用ファイル－Constructed by Ver.1.0"));
    line(QStringLiteral("LINED=") + d.LINED);
    line(QStringLiteral("LTDD=") + d.LTDD);
    line(QStringLiteral("DATTD=") + d.DATTD);
    for (int i = 1; i < int(std::size(kHeaderKeys)); ++i) {
        line(QString::fromLatin1(kHeaderKeys[i]) + *headerField(d, i));
    }
    line(QStringLiteral("MAX_PORT=") + QString::number(d.MAX_PORT));
    line(QStringLiteral("MAX_LOCATE=") + QString::number(d.MAX_LOCATE));
    line(QStringLiteral("MAX_ROUTE=") + QString::number(d.MAX_ROUTE));
    line(QStringLiteral("MAX_SEAWAY=") + QString::number(d.MAX_SEAWAY));
    line(QStringLiteral("MAX_SIGHTSEEING=") + QString::number(d.MAX_SIGHTSEEING));
    line(QStringLiteral("MAX_SHIP=") + QString::number(d.MAX_SHIP));
    QString schd = QStringLiteral("MAX_SCHD=");
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        schd += QString::number(i < d.MAX_SCHD.size() ? d.MAX_SCHD[i] : 0) + QLatin1Char(',');
    }
    line(schd);
    line(QStringLiteral("MAPPATH=") + d.MAPPATH);

    auto chartPoints = [&](const auto& table, int count) {
        for (int n = 1; n <= count; ++n) {
            const ChartPoint& p = table[n];
            record(
                {&p.key, &p.code, &p.name, &p.x, &p.y, &p.longitude, &p.latitude, &p.englishName});
        }
    };
    line(QStringLiteral("<PORT>"));
    chartPoints(d.port, d.MAX_PORT);
    line(QStringLiteral("<LOCATE>"));
    chartPoints(d.location, d.MAX_LOCATE);
    line(QStringLiteral("<ROUTE>"));
    for (int n = 1; n <= d.MAX_ROUTE; ++n) {
        const RoutePoint& r = d.routePoint[n];
        record({&r.key, &r.pointCode, &r.routeCode, &r.arrivalDay, &r.arrivalTime, &r.boardingDay,
                &r.boardingTime, &r.departureDay, &r.departureTime, &r.remarks});
    }
    line(QStringLiteral("<SEAWAYS>"));
    for (int n = 1; n <= d.MAX_SEAWAY; ++n) {
        const Seaway& s = d.seaway[n];
        record({&s.key, &s.code, &s.fromCode, &s.toCode, &s.lineStyle});
    }
    line(QStringLiteral("<INFORMATION OF LAND>"));
    for (int n = 1; n <= d.MAX_SIGHTSEEING; ++n) {
        const SightseeingPoint& g = d.sightseeingPoint[n];
        record({&g.key, &g.code, &g.name, &g.englishName, &g.x, &g.y, &g.longitude, &g.latitude});
    }
    line(QStringLiteral("<INFORMATION OF CORPRATION>"));
    const QString cpi = QStringLiteral("CPI1");
    record({&cpi, &d.companyInfo.name, &d.companyInfo.englishName});
    line(QStringLiteral("<SHIPS>"));
    for (int n = 1; n <= d.MAX_SHIP; ++n) {
        const Ship& s = d.ship[n];
        record({&s.key, &s.code, &s.name, &s.englishName, &s.grossTonnage, &s.length, &s.breadth,
                &s.builder, &s.yearCompleted, &s.imageFile});
    }
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        line(QStringLiteral("<SCHEDULE-%1>").arg(i));
        const int entries = i < d.MAX_SCHD.size() ? d.MAX_SCHD[i] : 0;
        for (int j = 1; j <= entries; ++j) {
            const ScheduleEntry& e = d.schedule[i][j];
            record({&e.key, &e.startDate, &e.startTime, &e.endDate, &e.endTime, &e.mode,
                    &e.routeList, &e.remarks});
        }
    }
    d.fileText = t;
}

RouteWriteResult WriteRouteFiles(const RouteData& d, const QString& path, const QString& dir,
                                 const QString& base) {
    std::vector<std::pair<QString, const QString*>> files;
    files.emplace_back(path, &d.fileText);
    const QString stem = withTrailingSeparator(dir) + base;
    files.emplace_back(stem + QStringLiteral(".cpi"), &d.companyInfo.information);
    files.emplace_back(stem + QStringLiteral(".swi"), &d.routeInfoText);
    for (int n = 1; n <= d.MAX_LOCATE; ++n) {
        files.emplace_back(stem + QStringLiteral(".l") + QString::number(n),
                           &d.location[n].remarks);
    }
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        files.emplace_back(stem + QStringLiteral(".p") + QString::number(n), &d.port[n].remarks);
    }
    for (int n = 1; n <= d.MAX_SHIP; ++n) {
        files.emplace_back(stem + QStringLiteral(".s") + QString::number(n), &d.ship[n].remarks);
    }
    for (int n = 1; n <= d.MAX_SIGHTSEEING; ++n) {
        files.emplace_back(stem + QStringLiteral(".g") + QString::number(n),
                           &d.sightseeingPoint[n].guideText);
    }

    std::vector<QByteArray> encoded;
    encoded.reserve(files.size());
    for (const auto& [file, text] : files) {
        const Cp932Encoding e = encodeCp932(*text);
        if (!e.ok()) {
            return {file, QStringLiteral("%1: 文字「%2」はShift-JISで保存できません。")
                              .arg(file, text->mid(e.firstUnencodable, 1))};
        }
        encoded.push_back(e.bytes);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const QString error = writeWholeFile(files[i].first, encoded[i]);
        if (!error.isEmpty()) {
            return {files[i].first, error};
        }
    }
    return {};
}

}  // namespace navello
