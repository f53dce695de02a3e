// navroute run as a program: dump, rewrite and check on the bundled sample and damaged copies.
#include "base/cp932.h"
#include "base/wholefile.h"
#include "base/zip.h"
#include "editor/core/gridcolumns.h"
#include "editor/core/newroute.h"
#include "gtfs/core/gtfsexport.h"
#include "gtfs/core/tests/gtfsdepartures.h"
#include "routedata/routefile.h"
#include "tests/support/routebuilder.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace navello;

// The path is built at compile time by joining two string literals, so NAVELLO_SOURCE_DIR must
// itself be a quoted string. Tests that read the sample use this folder directly; a test that
// changes the route, its side files or its journal works on a copy made with copySample, so the
// bundled files stay as they are for the tests that follow.
const QString kSampleDir = QStringLiteral(NAVELLO_SOURCE_DIR "/sample");

// What one run of the program left behind. The exit code starts at -1, a value no test expects, so
// a result that was never filled in cannot pass for a success. Both streams are kept as raw bytes:
// tests decode them as UTF-8 where they compare Japanese text, and compare them directly where the
// bytes matter.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs navroute to its end and collects what it said. The call blocks for up to 30 seconds, so
// tests can look at written files as soon as it returns. The default environment is taken anew at
// each call; a test that needs another PATH passes its own, which changes the child and leaves the
// test process alone.
ToolRun navroute(const QStringList& args,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NAVROUTE), args);
    p.waitForFinished(30000);
    // The braces fill ToolRun in the order its fields are declared, so the two must be kept in
    // step. A program that crashed has no exit code worth reading, and is reported as -1, which
    // differs from the codes 0 to 3 that the tests ask for.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// A copy of the sample's files in a directory of its own.
void copySample(const QTemporaryDir& dir) {
    // The pattern takes the main .nvd file and every side file that shares its base name. Files
    // added to the sample under another base name would not reach the copies.
    for (const QString& name :
         QDir(kSampleDir).entryList({QStringLiteral("SETOUCHI.*")}, QDir::Files)) {
        // A failed copy marks the test as failed and leaves this helper, not the test that called
        // it. The ASSERT macros return without a value, which is why helpers that use them return
        // void.
        ASSERT_TRUE(QFile::copy(QDir(kSampleDir).filePath(name), dir.filePath(name)));
    }
}

// A round trip over the whole file set: every file is read and written to a second folder, then
// compared byte for byte. Any change of field order, line ends, encoding or blanks in the writer
// shows up here, including in the side files.
TEST(Navroute, RewriteOfTheSampleGivesTheSameBytesButTheDate) {
    QTemporaryDir in, out;
    copySample(in);
    const ToolRun r =
        navroute({QStringLiteral("rewrite"), in.filePath(QStringLiteral("SETOUCHI.nvd")),
                  out.filePath(QStringLiteral("SETOUCHI.nvd"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The list is taken from the source folder, so a side file that the rewrite left out and one
    // it added both make the two lists differ. QDir sorts both by name, which lets them be
    // compared as they are.
    const QStringList names = QDir(in.path()).entryList(QDir::Files);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), names);
    for (const QString& name : names) {
        QByteArray original = readWholeFile(in.filePath(name)).bytes;
        const QByteArray rewritten = readWholeFile(out.filePath(name)).bytes;
        // The main file carries the date it was saved, so its expected bytes are not quite the
        // sample's: the date is exchanged for today's before comparing. Side files get no such
        // allowance.
        if (name.endsWith(QLatin1String(".nvd"))) {
            const QByteArray today =
                "DATTD=" + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
            // The search text holds the sample's own saving date. If the sample is saved again on
            // another day this literal must follow, since a replace that finds nothing leaves the
            // old date in place and the comparison fails. Both dates are ten characters long, so
            // the expected size does not change.
            original.replace("DATTD=2026/12/20", today);
        }
        // The sizes are compared first because a failure then prints two numbers. The contents are
        // compared inside EXPECT_TRUE, which keeps whole files out of the failure message and
        // names just the file.
        EXPECT_EQ(rewritten.size(), original.size()) << name.toStdString();
        EXPECT_TRUE(rewritten == original) << name.toStdString();
    }
}

// What a rewrite writes must read back as it was read; and whatever opens can be rewritten.
TEST(Navroute, RewriteChecksWhatItWritesAsTheEditorDoes) {
    // One damaged copy of the sample: from is replaced by to in the decoded text, exitCode is what
    // the rewrite must return, and says is a piece of its standard error.
    struct Case {
        const char* what;
        QString from, to;
        int exitCode;
        QString says;
    };
    // The first case puts text that looks like the start of record S1D1 inside a port's name. The
    // route still opens, but a rewrite must refuse it with a message that this record could no
    // longer be read. The second puts a blank after a key, which the reader accepts, so the
    // rewrite must succeed. The \r in the first pair is the end of a record, which ties the match
    // to the last field.
    const Case cases[] = {
        {"a timetable key inside a port's English name, with the fields it needs",
         QStringLiteral("Kobe,\r"), QStringLiteral("KobeS1D1,a,b,c,d,e,f,g,\r"), 1,
         QStringLiteral("レコード「S1D1」が読み込めなくなります")},
        {"a blank after the company's key", QStringLiteral("CPI1,"), QStringLiteral("CPI1 ,"), 0,
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir in, out;
        copySample(in);
        const QString source = in.filePath(QStringLiteral("SETOUCHI.nvd"));
        // The change is made on decoded text and encoded again afterwards. In CP932 the second
        // byte of a two-byte character can have the value of an ASCII letter, so text is matched
        // by characters here and not by bytes.
        QString text = decodeCp932(readWholeFile(source).bytes);
        // Without this check a change in the sample could turn the replace into a no-op, and the
        // case would then run on an undamaged file.
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        ASSERT_EQ(writeWholeFile(source, encodeCp932(text).bytes).error(), QString());
        // The reader takes the file.
        ASSERT_EQ(navroute({QStringLiteral("dump"), source}).exitCode, 0);

        const QString target = out.filePath(QStringLiteral("SETOUCHI.nvd"));
        const ToolRun r = navroute({QStringLiteral("rewrite"), source, target});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.says)) << r.err.constData();
        // A refused rewrite must leave the output folder quite empty. That holds only if the check
        // of what would be written comes before the first file is created, side files included.
        if (c.exitCode != 0) {
            EXPECT_TRUE(QDir(out.path()).isEmpty());
            continue;
        }
        // A rewrite that succeeded must give a file that the check accepts. The second rewrite
        // then uses the same path for source and target, which covers saving over the file that
        // was just read.
        EXPECT_EQ(navroute({QStringLiteral("check"), target}).exitCode, 0);
        // And saved once more in place, as the editor would.
        EXPECT_EQ(navroute({QStringLiteral("rewrite"), target, target}).exitCode, 0);
    }
}

// The source is a sound copy and the fault lies in the target, whose folder does not exist. Exit
// code 3 therefore means that output could not be written, as opposed to 2 for input or arguments
// that were refused, and the message has to name the path.
TEST(Navroute, AnOutputThatCannotBeWrittenExitsWithThree) {
    QTemporaryDir in;
    copySample(in);
    const ToolRun r =
        navroute({QStringLiteral("rewrite"), in.filePath(QStringLiteral("SETOUCHI.nvd")),
                  in.filePath(QStringLiteral("gone/OUT.nvd"))});
    EXPECT_EQ(r.exitCode, 3) << r.err.constData();
    EXPECT_TRUE(r.err.contains("gone/OUT.nvd")) << r.err.constData();
}

// Just the main file is copied, so the dump has to manage without any side file. The checks then
// sample each kind of value: header texts, counts as numbers, nested arrays, and coordinates as
// the exact texts of the file rather than as rounded numbers.
TEST(Navroute, DumpHoldsEveryTableAsExactTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd")),
                            dir.filePath(QStringLiteral("SETOUCHI.nvd"))));
    const ToolRun r =
        navroute({QStringLiteral("dump"), dir.filePath(QStringLiteral("SETOUCHI.nvd"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Side files are read as empty, never created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SETOUCHI.nvd")});
    // A failed parse gives an empty object, so nothing breaks between the parse and the check of
    // the error on the lines that follow. Chained lookups behave alike: a missing key gives an
    // undefined value whose text is empty, and the comparison fails instead of crashing.
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(o[QStringLiteral("header")][QStringLiteral("LINED")].toString(),
              QStringLiteral("瀬戸内ナベロ航路"));
    EXPECT_EQ(o[QStringLiteral("counts")][QStringLiteral("MAX_SHIP")].toInt(), 6);
    // MAX_SCHD is an array with one count per ship, so its length has to agree with the MAX_SHIP
    // of 6 checked on the line before.
    EXPECT_EQ(o[QStringLiteral("counts")][QStringLiteral("MAX_SCHD")].toArray().size(), 6);
    const QJsonObject kobe = o[QStringLiteral("ports")].toArray()[0].toObject();
    EXPECT_EQ(kobe[QStringLiteral("longitude")].toString(), QStringLiteral("135.19"));
    EXPECT_EQ(kobe[QStringLiteral("latitude")].toString(), QStringLiteral("34.68"));
    EXPECT_EQ(kobe[QStringLiteral("remarks")].toString(), QString());
    EXPECT_EQ(o[QStringLiteral("routePoints")].toArray().size(), 60);
    const QJsonArray schedules = o[QStringLiteral("schedules")].toArray();
    ASSERT_EQ(schedules.size(), 6);
    // JSON arrays count from 0 while the file's keys count from 1: schedules[5] belongs to ship 6,
    // and element 0 of it is that ship's first entry, S6D1. The length is asserted first because
    // the index relies on it.
    EXPECT_EQ(schedules[5].toArray()[0].toObject()[QStringLiteral("mode")].toString(),
              QStringLiteral("FRI"));
    EXPECT_EQ(o[QStringLiteral("company")][QStringLiteral("key")].toString(),
              QStringLiteral("CPI1"));
}

// Covers both sides of the check command: silence and exit 0 on the sample, then one copy with
// several faults at once, where each fault must be reported under the key of the record it belongs
// to.
TEST(Navroute, CheckIsCleanOnTheSampleAndNamesEachProblem) {
    const ToolRun clean = navroute(
        {QStringLiteral("check"), QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd"))});
    EXPECT_EQ(clean.exitCode, 0) << clean.out.constData();
    EXPECT_TRUE(clean.out.isEmpty());

    QTemporaryDir dir;
    QString text =
        decodeCp932(readWholeFile(QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd"))).bytes);
    // Each entry spoils one record, and key is how the report line for it must begin. The faults
    // are a location L99, an hour of 25, a route code XX, a seaway point renumbered, a month 13
    // with an unknown mode, and a route list that names point 99 where the sample has 60. The
    // seaway case differs from the others: SW1 is edited, but the problem is expected under SW2.
    const struct {
        QString from, to;
        const char* key;
    } damages[] = {
        {QStringLiteral("RO2,L2,AP,"), QStringLiteral("RO2,L99,AP,"), "RO2:"},
        {QStringLiteral("RO3,L1,AP,0,05:40,"), QStringLiteral("RO3,L1,AP,0,25:20,"), "RO3:"},
        {QStringLiteral("RO5,L1,AP,"), QStringLiteral("RO5,L1,XX,"), "RO5:"},
        {QStringLiteral("SW1,W1,"), QStringLiteral("SW1,W2,"), "SW2:"},
        {QStringLiteral("S6D1,26/01/01,00:00,27/01/01,00:00,FRI,"),
         QStringLiteral("S6D1,26/13/01,00:00,27/01/01,00:00,FRIDAY,"), "S6D1:"},
        {QStringLiteral("S5D1,26/01/01,00:00,27/01/01,00:00,DAILY,30_"),
         QStringLiteral("S5D1,26/01/01,00:00,27/01/01,00:00,DAILY,99_30_"), "S5D1:"},
    };
    // All replacements pile up in the same text and a single run follows, so the check has to go
    // on after its first finding. Each source text is asserted just before its replace, because an
    // earlier damage could have changed it.
    for (const auto& d : damages) {
        ASSERT_TRUE(text.contains(d.from)) << d.key;
        text.replace(d.from, d.to);
    }
    const QString path = dir.filePath(QStringLiteral("BAD.nvd"));
    ASSERT_EQ(writeWholeFile(path, encodeCp932(text).bytes).error(), QString());
    const ToolRun r = navroute({QStringLiteral("check"), path});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const auto& d : damages) {
        // The colon is part of the prefix, so RO2: does not match a line about RO20.
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
            return l.startsWith(QString::fromLatin1(d.key));
        });
        EXPECT_TRUE(found) << d.key << "\n" << r.out.constData();
    }
    // Start date and mode of S6D1 are two problems; everything else one each.
    EXPECT_EQ(lines.size(), 7) << r.out.constData();
}

// The route written into dir as BASE.nvd with its side files; empty when it could not be.
QString writtenRoute(RouteData d, const QTemporaryDir& dir, const char* base) {
    // The route is taken by value, so preparing it for the file does not touch the caller's copy.
    // BuildRouteFileText has to come before WriteRouteFiles, which works on the same object. The
    // date passed is fixed rather than today's, so the route does not depend on the day of the
    // run.
    BuildRouteFileText(d, QStringLiteral("試験航路"), QStringLiteral("試験汽船"), QString(),
                       QDate(2026, 12, 21));
    const QString name = QString::fromLatin1(base);
    const QString path = dir.filePath(name + QStringLiteral(".nvd"));
    // The side files are placed by folder and base name, given apart from the path of the main
    // file; the folder must end in a slash. A failed write gives an empty path, which each caller
    // asserts against before it runs navroute on it.
    return WriteRouteFiles(d, path, dir.path() + QLatin1Char('/'), name).ok() ? path : QString();
}

// Timetables that run but not as meant are warned of, and the check still passes.
TEST(Navroute, CheckWarnsOfTimetableTrapsAndPasses) {
    navello::testing::RouteBuilder b;
    // Route points are numbered in the order they are added: HON is 1, TAK is 2, HON again is 3
    // and the waypoint W1 is 4, although its 07:30 falls between the 07:00 departure and the 08:00
    // arrival. The list 1_4_2_ further down depends on this numbering. Each time text is a day
    // offset and a time, given for arrival, boarding and departure.
    b.port(QStringLiteral("HON"), QStringLiteral("本港"), 1000, 1000, 133.9, 34.5)
        .port(QStringLiteral("TAK"), QStringLiteral("高港"), 3000, 2000, 134.0, 34.4)
        .point(QStringLiteral("HON"), QStringLiteral("IO"), QStringLiteral("0 06:50"), QString(),
               QStringLiteral("0 07:00"))
        .point(QStringLiteral("TAK"), QStringLiteral("IO"), QStringLiteral("0 08:00"), QString(),
               QStringLiteral("0 08:30"))
        .point(QStringLiteral("HON"), QStringLiteral("IO"), QStringLiteral("0 09:30"), QString(),
               QStringLiteral("0 23:59"))
        .location(QStringLiteral("W1"), QStringLiteral("沖"), 2000, 1500, 133.95, 34.45)
        .point(QStringLiteral("W1"), QStringLiteral("AP"), QStringLiteral("0 07:30"));
    // Ship 1 on weekends as two rows of one period; ship 2 one way on Saturdays.
    b.ship(QStringLiteral("第一丸"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("SAT"), QStringLiteral("1_2_3_"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("SUN"), QStringLiteral("1_2_3_"));
    // The list 1_4_2_ ends at TAK at 08:30 and never returns to HON. On a Saturday timetable the
    // period is seven days, so most of it is left without a sailing, which is what the second
    // warning is about.
    b.ship(QStringLiteral("第二丸"))
        .entry(QStringLiteral("26/01/01"), QStringLiteral("00:00"), QStringLiteral("26/12/31"),
               QStringLiteral("23:59"), QStringLiteral("SAT"), QStringLiteral("1_4_2_"));
    QTemporaryDir dir;
    const QString path = writtenRoute(b.build(), dir, "TRAPS");
    ASSERT_FALSE(path.isEmpty());
    const ToolRun r = navroute({QStringLiteral("check"), path});
    // Warnings are printed on standard output like problems, but they leave the exit code at 0; a
    // script that looks at the code alone lets such a route pass.
    EXPECT_EQ(r.exitCode, 0) << r.out.constData();
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The number is asserted before the lines are indexed. The order is part of the expectation:
    // timetable warnings by ship first, then the one about the route points.
    ASSERT_EQ(lines.size(), 3) << r.out.constData();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("S1D1: 注意: S1D2と開始日時が同じ")))
        << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("S2D1: 注意: 航路が運航の周期（7日）を埋めていない")))
        << lines[1].toStdString();
    // Every port call is IO: nobody boards anywhere, at the first call sailed.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(
        "RO1: 注意: 時刻表の航路にIAO（入港/乗船/出港）の港が一つもないため、旅客はどの港からも"
        "乗船できません")))
        << lines[2].toStdString();
}

// A new route reads back clean, runs, names its chart from its own folder and
// never replaces a file.
TEST(Navroute, NewMakesARouteThatChecksCleanAndRuns) {
    // Follows a new route through the other commands: made with a chart, checked, dumped and
    // sailed, and then asked for again at the same path. The chart lies in a subfolder so that a
    // relative path can be told from a bare file name.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("charts")));
    const QString chart = dir.filePath(QStringLiteral("charts/sea.bmp"));
    // The chart holds two bytes and no picture. Making a route with --chart must therefore get by
    // with a file that is there, without needing a complete bitmap.
    ASSERT_TRUE(writeWholeFile(chart, "BM").ok());
    const QString path = dir.filePath(QStringLiteral("NEW.nvd"));
    const ToolRun made = navroute({QStringLiteral("new"), path, QStringLiteral("--chart"), chart});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const ToolRun check = navroute({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.out.isEmpty()) << check.out.constData();
    const QJsonObject route =
        QJsonDocument::fromJson(navroute({QStringLiteral("dump"), path}).out).object();
    // The option was given a full path, yet the header must hold it relative to the route's
    // folder. Folder and route can then be moved together without losing the chart.
    EXPECT_EQ(route[QStringLiteral("header")][QStringLiteral("MAPPATH")].toString(),
              QStringLiteral("charts/sea.bmp"))
        << QJsonDocument(route).toJson().constData();
    // Out of A at 8:00, by the waypoint at 8:30: a quarter past, half way there.
    const ToolRun at = navroute({QStringLiteral("positions"), path, QStringLiteral("--at"),
                                 QStringLiteral("2026/12/21 08:15:00")});
    ASSERT_EQ(at.exitCode, 0) << at.err.constData();
    const QJsonObject ship = QJsonDocument::fromJson(at.out.trimmed()).object();
    // PastRoute and NextRoute are route point numbers counted from 1 and printed as texts. Port
    // A's x is 8543 and the waypoint's is 8670, so half way is 8606.5; the tolerance of 1 allows
    // for a position in whole units.
    EXPECT_EQ(ship[QStringLiteral("PastRoute")].toString(), QStringLiteral("1"));
    EXPECT_EQ(ship[QStringLiteral("NextRoute")].toString(), QStringLiteral("2"));
    EXPECT_NEAR(ship[QStringLiteral("ShipX")].toDouble(), (8543 + 8670) / 2.0, 1);

    // Making a route at a path that is taken must fail with 2 and leave the bytes untouched. The
    // last call asks for a chart that does not exist, and there the new route must not appear at
    // all.
    const QByteArray before = readWholeFile(path).bytes;
    const ToolRun again = navroute({QStringLiteral("new"), path});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_EQ(readWholeFile(path).bytes, before);
    EXPECT_EQ(navroute({QStringLiteral("new"), dir.filePath(QStringLiteral("B.nvd")),
                        QStringLiteral("--chart"), dir.filePath(QStringLiteral("none.bmp"))})
                  .exitCode,
              2);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("B.nvd"))));
}

// A new route named on the command line, then renamed by an edit of its
// header: what the feed and the kiosk publish is the line's own name.
TEST(Navroute, NewAndEditNameTheRouteAndItsOperator) {
    // Names pass through two ways of setting them, the options of new and the header table of
    // edit, and each is read back from the file on disk. The last two parts try characters that
    // the file's encoding cannot hold, once against an existing route and once against a new one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KOMA.nvd"));
    const ToolRun made = navroute({QStringLiteral("new"), path, QStringLiteral("--name"),
                                   QStringLiteral("高松－小豆島"), QStringLiteral("--operator"),
                                   QStringLiteral("瀬戸内汽船")});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    // Each call dumps the file again, so it reports what is on disk at that moment, not what an
    // earlier step left. The first letter chooses the table: "company" is looked up as the
    // company's name, and other words are taken as header fields. That works because the header
    // fields asked for here are in capitals.
    const auto header = [&](const char* field) {
        const QJsonObject route =
            QJsonDocument::fromJson(navroute({QStringLiteral("dump"), path}).out).object();
        return field[0] == 'c' ? route[QStringLiteral("company")][QStringLiteral("name")].toString()
                               : route[QStringLiteral("header")][QLatin1String(field)].toString();
    };
    EXPECT_EQ(header("LINED"), QStringLiteral("高松－小豆島"));
    EXPECT_EQ(header("LTDD"), QStringLiteral("瀬戸内汽船"));
    // One --operator option must fill two places, LTDD in the header and the name in the company
    // record.
    EXPECT_EQ(header("company"), QStringLiteral("瀬戸内汽船"));

    const QString ops = dir.filePath(QStringLiteral("ops.txt"));
    // A show line picks the table that the set lines after it work on; set then takes a row, a
    // column and the rest of the line as the value, blanks included. The header has one row and
    // its columns count from 1: column 1 is LINED and column 5 is INFOBOADLOCATE, as the checks
    // below confirm. The script is written as UTF-8, whatever encoding the route uses.
    ASSERT_TRUE(writeWholeFile(ops, QStringLiteral("show header\n"
                                                   "set 1 1 高松－土庄\n"
                                                   "set 1 5 LEFTUP\n"
                                                   "show company\n"
                                                   "set 1 2 Seto Kisen\n")
                                        .toUtf8())
                    .ok());
    const ToolRun edited = navroute({QStringLiteral("edit"), path, path, ops});
    ASSERT_EQ(edited.exitCode, 0) << edited.err.constData();
    EXPECT_EQ(header("LINED"), QStringLiteral("高松－土庄"));
    EXPECT_EQ(header("INFOBOADLOCATE"), QStringLiteral("LEFTUP"));

    // What the save would refuse stops at its line and writes nothing.
    const QByteArray before = readWholeFile(path).bytes;
    // The ship sign U+1F6A2 has no place in Shift-JIS. The offending line is the second of the
    // script, so the message has to carry :2: and not just name the file.
    ASSERT_TRUE(
        writeWholeFile(ops, QStringLiteral("show header\nset 1 2 汽船\U0001F6A2\n").toUtf8()).ok());
    // Source and target are the same path here, so the refusal must come before the route is
    // opened for writing; the bytes read beforehand prove that it did.
    const ToolRun refused = navroute({QStringLiteral("edit"), path, path, ops});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(":2: この内容では航路ﾌｧｲﾙを正しく保存できません。"))
        << refused.err.constData();
    EXPECT_EQ(readWholeFile(path).bytes, before);

    // A name the file cannot hold makes no route.
    const QString other = dir.filePath(QStringLiteral("B.nvd"));
    // The same character given to new is a usage fault with code 2, while edit answered 1 for it.
    // In both cases no file may result.
    const ToolRun bad = navroute({QStringLiteral("new"), other, QStringLiteral("--operator"),
                                  QStringLiteral("汽船\U0001F6A2")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("Shift-JIS")) << bad.err.constData();
    EXPECT_FALSE(QFileInfo::exists(other));
}

// The edit script the README shows runs as written on the sample.
TEST(Navroute, TheReadmesEditExampleRunsAsWritten) {
    // Runs the example from the README itself, so the text and the program cannot drift apart
    // unnoticed. Two HTML comments mark where the example begins and ends; they do not show in the
    // rendered page and have to stay around it.
    const QString readme =
        QString::fromUtf8(readWholeFile(QStringLiteral(NAVELLO_SOURCE_DIR "/README.md")).bytes);
    const qsizetype from = readme.indexOf(QStringLiteral("<!-- navroute-edit-example -->\n"));
    const qsizetype to = readme.indexOf(QStringLiteral("<!-- /navroute-edit-example -->"));
    // indexOf gives -1 for a marker that is missing. These two checks stop the test there, before
    // the positions are used to cut the text.
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    QString script;
    // The cut begins with the opening marker itself, and mid(1) drops that line. Every other line
    // loses four characters of indent; a shorter line, such as an empty one, becomes a blank line
    // in the script.
    for (const QString& line : readme.mid(from, to - from).split(QLatin1Char('\n')).mid(1)) {
        script += line.mid(4) + QLatin1Char('\n');  // the code block's indent
    }
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    const QString ops = dir.filePath(QStringLiteral("ops.txt"));
    ASSERT_TRUE(writeWholeFile(ops, script.toUtf8()).ok());
    const ToolRun r = navroute({QStringLiteral("edit"), route, route, ops});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QJsonObject o =
        QJsonDocument::fromJson(navroute({QStringLiteral("dump"), route}).out).object();
    EXPECT_EQ(o[QStringLiteral("ports")].toArray()[0].toObject()[QStringLiteral("name")].toString(),
              QStringLiteral("神戸港"));
    // Index 29 is route point 30. Its key is checked first, so if points are added to the sample
    // ahead of it, the failure says that the place moved and not that the time is wrong.
    const QJsonObject onomichi = o[QStringLiteral("routePoints")].toArray()[29].toObject();
    EXPECT_EQ(onomichi[QStringLiteral("key")].toString(), QStringLiteral("RO30"));
    EXPECT_EQ(onomichi[QStringLiteral("departureTime")].toString(), QStringLiteral("08:15"));
}

// The GTFS feed written as one set of files, every one with its header.
TEST(Navroute, GtfsWritesTheFeedsFiles) {
    // Exports one full week, Monday 8 March to Sunday 14 March 2027, which holds each weekday
    // once. The run also asks for an archive and another time zone, so the options are tried
    // together and not one at a time.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("feed"));
    const ToolRun r =
        navroute({QStringLiteral("gtfs"), QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd")),
                  out, QStringLiteral("--from"), QStringLiteral("2027/03/08"),
                  QStringLiteral("--to"), QStringLiteral("2027/03/14"), QStringLiteral("--zip"),
                  QStringLiteral("--timezone"), QStringLiteral("Asia/Seoul")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Each entry gives the beginning of a file's first line. Just the start is compared, so
    // columns may be added at the end, while a change to the leading ones fails.
    const struct {
        const char* file;
        const char* header;
    } files[] = {{"agency.txt", "agency_id,agency_name,agency_url,agency_timezone"},
                 {"stops.txt", "stop_id,stop_name,stop_lat,stop_lon"},
                 {"routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type"},
                 {"trips.txt", "route_id,service_id,trip_id"},
                 {"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence"},
                 {"calendar.txt", "service_id,monday,tuesday"},
                 {"calendar_dates.txt", "service_id,date,exception_type"},
                 {"shapes.txt", "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence"},
                 {"feed_info.txt", "feed_publisher_name,feed_publisher_url,feed_lang"},
                 {"navello_timing_points.txt", "trip_id,sequence,route_point"},
                 {"translations.txt", "table_name,field_name,language,translation,record_id"}};
    for (const auto& f : files) {
        const QByteArray text = readWholeFile(out + QLatin1Char('/') + QLatin1String(f.file)).bytes;
        EXPECT_TRUE(text.startsWith(f.header)) << f.file;
        // More than one line end means a header and at least one row of data; a file with a bare
        // header does not pass.
        EXPECT_GT(text.count('\n'), 1) << f.file;
    }
    // Hidden files are counted too, so a temporary file left behind by the writing makes the
    // number wrong. A file newly added to the feed has to be entered in the table above, or this
    // count fails.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), int(std::size(files)));
    EXPECT_TRUE(readWholeFile(out + QStringLiteral("/agency.txt")).bytes.contains(",Asia/Seoul,"));
    EXPECT_EQ(callsConsumersRefuse(readWholeFile(out + QStringLiteral("/stop_times.txt")).bytes),
              QStringList());
    // The archive holds the same files.
    const ZipContents zip = readZip(readWholeFile(out + QStringLiteral(".zip")).bytes, 1 << 24);
    // The archive stands beside the folder under the same name with .zip added. The number of its
    // files and the bytes of one of them are compared with the folder, which shows that both came
    // from the same feed.
    ASSERT_TRUE(zip.ok()) << zip.error.toStdString();
    EXPECT_EQ(zip.files.size(), int(std::size(files)));
    EXPECT_EQ(zip.files.value(QStringLiteral("stops.txt")),
              readWholeFile(out + QStringLiteral("/stops.txt")).bytes);
    // An option at the very end with no value after it is a usage error, even though the target
    // folder exists from the run before.
    EXPECT_EQ(
        navroute({QStringLiteral("gtfs"), QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd")),
                  out, QStringLiteral("--from")})
            .exitCode,
        2);
}

// Unless told, the feed runs from the line's today (in its time zone) for a
// year; one that ends within 30 days is said.
TEST(Navroute, GtfsStartsTodayAndSaysWhenTheFeedRunsOut) {
    QTemporaryDir dir;
    const QString sample = QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd"));
    const QString out = dir.filePath(QStringLiteral("feed"));
    // The expected first day is taken in the sample's own zone and not the computer's. On a
    // machine elsewhere the two dates differ for part of each day.
    const QDate today = todayIn(QTimeZone("Asia/Tokyo"));
    const ToolRun r = navroute({QStringLiteral("gtfs"), sample, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_FALSE(r.err.contains("the feed end")) << r.err.constData();
    const QByteArray info = readWholeFile(out + QStringLiteral("/feed_info.txt")).bytes;
    // The start and end dates stand next to each other in feed_info.txt, so one text with a comma
    // covers both. The end is the last day of the year and not the day after: a feed from 20270308
    // ends on 20280307.
    const QString days = today.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(',') +
                         today.addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    EXPECT_TRUE(info.contains(days.toUtf8())) << info.constData();
    EXPECT_EQ(callsConsumersRefuse(readWholeFile(out + QStringLiteral("/stop_times.txt")).bytes),
              QStringList());

    // Ten days is inside the limit of 30, so the message must appear, with the date in the form
    // the option used. The run writes into the folder filled by the first one, which shows that an
    // existing feed may be replaced.
    const QString soon = today.addDays(10).toString(QStringLiteral("yyyy/MM/dd"));
    const ToolRun ends =
        navroute({QStringLiteral("gtfs"), sample, out, QStringLiteral("--to"), soon});
    EXPECT_EQ(ends.exitCode, 0);
    EXPECT_TRUE(ends.err.contains(
        QStringLiteral("navroute: the feed ends on %1, 10 days from today").arg(soon).toUtf8()))
        << ends.err.constData();
}

// A feed read into a new route: the set checks clean and prints the same
// timetables; a file already there is never written over; the chart's
// reference points place the ports.
TEST(Navroute, FromGtfsWritesARouteThatChecksClean) {
    // A round trip from route to feed to route, followed by a feed with more than one ferry route
    // and by placing ports on a chart from reference points. The timetables are compared as
    // printed, because the new route's numbering need not be the sample's.
    QTemporaryDir dir;
    const QString sample = QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd"));
    const QString feed = dir.filePath(QStringLiteral("feed"));
    // The sample's 2026 (the feed starts today unless told).
    ASSERT_EQ(navroute({QStringLiteral("gtfs"), sample, feed, QStringLiteral("--zip"),
                        QStringLiteral("--from"), QStringLiteral("2026/01/01")})
                  .exitCode,
              0);
    EXPECT_EQ(callsConsumersRefuse(readWholeFile(feed + QStringLiteral("/stop_times.txt")).bytes),
              QStringList());
    const QString back = dir.filePath(QStringLiteral("back.nvd"));
    const ToolRun read =
        navroute({QStringLiteral("fromgtfs"), feed + QStringLiteral(".zip"), back});
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    const ToolRun check = navroute({QStringLiteral("check"), back});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, QByteArray()) << check.out.constData();
    // The same command runs on both routes and its output must be equal byte for byte. 12 June
    // 2026 is a Friday, so the sixth ship, whose timetable runs on Fridays, has a sailing to
    // compare as well.
    for (const char* ship : {"S1", "S5", "S6"}) {
        const QStringList args{QStringLiteral("--date"), QStringLiteral("2026/06/12")};
        EXPECT_EQ(
            navroute(QStringList{QStringLiteral("timetable"), back, QLatin1String(ship)} + args)
                .out,
            navroute(QStringList{QStringLiteral("timetable"), sample, QLatin1String(ship)} + args)
                .out)
            << ship;
    }
    EXPECT_EQ(navroute({QStringLiteral("fromgtfs"), feed, back}).exitCode, 2);  // already there

    const QString awkward = QStringLiteral(NAVELLO_SOURCE_DIR "/gtfs/core/tests/data/gtfs-awkward");
    const QString ferry = dir.filePath(QStringLiteral("ferry.nvd"));
    // This feed offers two ferry routes, and the program must ask rather than pick one. It answers
    // with code 1 and the names to choose from, and writes no file.
    const ToolRun choose = navroute({QStringLiteral("fromgtfs"), awkward, ferry});
    EXPECT_EQ(choose.exitCode, 1);
    EXPECT_TRUE(choose.err.contains("choose one with --route: FERRY, FAST"))
        << choose.err.constData();
    EXPECT_FALSE(QFileInfo::exists(ferry));

    // A chart of 200 by 100 pixels, 24 bits, and two of its points on the earth.
    const QString chart = dir.filePath(QStringLiteral("chart.bmp"));
    // The bitmap is put together by hand so that its size is known to the pixel. A row takes 200 *
    // 3 = 600 bytes, which divides by four and needs no padding, so the pixels take 600 * 100 =
    // 60000 bytes after a 54-byte header.
    QByteArray bmp("BM", 2);
    // Appends a number with its lowest byte first, the order a BMP header uses on every machine.
    const auto le32 = [&](quint32 v) {
        for (int b = 0; b < 4; ++b) {
            bmp.append(char(v >> (8 * b)));
        }
    };
    // In order: file size, a reserved zero, the offset of the pixels, the length of the second
    // header, width and height. The comma operator runs the calls from left to right, and the
    // header depends on that.
    le32(54 + 600 * 100), le32(0), le32(54), le32(40), le32(200), le32(100);
    // The first four bytes are one colour plane and 24 bits per pixel. Their length is passed
    // because the text contains zero bytes. With the 24 zeros that follow, the second header
    // reaches its 40 bytes: 4 + 4 + 4 + 4 + 24.
    bmp += QByteArray("\x01\x00\x18\x00", 4) + QByteArray(24, '\0') + QByteArray(600 * 100, '\xff');
    ASSERT_TRUE(writeWholeFile(chart, bmp).ok());
    // Each reference is a pixel's x and y, then the longitude and latitude at that pixel. The two
    // lie near opposite corners, so they fix both the scale and the offset along each axis.
    const QStringList refs{QStringLiteral("--ref"), QStringLiteral("20,10,133.5,34.3"),
                           QStringLiteral("--ref"), QStringLiteral("180,90,133.9,34.1")};
    EXPECT_EQ(navroute(QStringList{QStringLiteral("fromgtfs"), awkward, ferry,
                                   QStringLiteral("--route"), QStringLiteral("FERRY")} +
                       refs)
                  .exitCode,
              2);  // references without their chart
    const ToolRun placed =
        navroute(QStringList{QStringLiteral("fromgtfs"), awkward, ferry, QStringLiteral("--route"),
                             QStringLiteral("FERRY"), QStringLiteral("--chart"), chart} +
                 refs);
    ASSERT_EQ(placed.exitCode, 0) << placed.err.constData();
    const QJsonObject o =
        QJsonDocument::fromJson(navroute({QStringLiteral("dump"), ferry}).out).object();
    EXPECT_EQ(o[QStringLiteral("header")].toObject()[QStringLiteral("MAPPATH")].toString(),
              QStringLiteral("chart.bmp"));
    const QJsonArray ports = o[QStringLiteral("ports")].toArray();
    // Joins the two coordinates, which the dump gives as texts, so that one comparison covers a
    // port.
    const auto place = [&](int n) {
        const QJsonObject p = ports[n].toObject();
        return p[QStringLiteral("x")].toString() + u' ' + p[QStringLiteral("y")].toString();
    };
    // A pixel is 15 twips, so x = 20 becomes 300 and y = 10 becomes 150. The middle port lies half
    // way between the references at pixel (100, 50), which gives 1500 and 750.
    EXPECT_EQ(place(0), QStringLiteral("300 150"));    // pixel (20, 10) in twips
    EXPECT_EQ(place(1), QStringLiteral("1500 750"));   // halfway
    EXPECT_EQ(place(2), QStringLiteral("2700 1350"));  // pixel (180, 90)
    EXPECT_EQ(navroute({QStringLiteral("check"), ferry}).out, QByteArray());
}

// Takamatsu, Naoshima's Miyanoura and Shodoshima's Tonosho, one trip a day.
QMap<QString, QByteArray> takamatsuFeed() {
    // A feed as file names and contents, small enough to follow by hand. It has a single route, so
    // fromgtfs needs no --route for it. Takamatsu is the southernmost stop, Miyanoura the
    // westernmost and Tonosho the easternmost and northernmost; the chart test relies on this
    // order, with the stops as ports 0, 1 and 2.
    return {
        {QStringLiteral("agency.txt"),
         "agency_id,agency_name,agency_url,agency_timezone\n"
         "A,Seto Ferry,https://example.invalid/,Asia/Tokyo\n"},
        {QStringLiteral("routes.txt"),
         "route_id,agency_id,route_short_name,route_long_name,route_type\nR,A,S,Seto,4\n"},
        {QStringLiteral("stops.txt"),
         "stop_id,stop_name,stop_lat,stop_lon\nTKM,Takamatsu,34.3510,134.0495\n"
         "MYN,Miyanoura,34.4600,133.9740\nTNS,Tonosho,34.4850,134.1870\n"},
        {QStringLiteral("calendar.txt"),
         "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,"
         "end_date\nDAY,1,1,1,1,1,1,1,20260105,20261230\n"},
        {QStringLiteral("trips.txt"), "route_id,service_id,trip_id\nR,DAY,T1\n"},
        {QStringLiteral("stop_times.txt"),
         "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
         "T1,08:00:00,08:00:00,TKM,1\nT1,09:00:00,09:05:00,MYN,2\n"
         "T1,10:00:00,10:00:00,TNS,3\n"},
    };
}

// The width and height of a 24-bit BMP picture, from its header.
QSize bitmapSize(const QString& path) {
    // Reads the picture's size without loading it. Anything that is not a BMP of 24 bits gives an
    // invalid QSize, which equals no real size, so callers simply compare the result.
    const QByteArray b = readWholeFile(path).bytes;
    // The length is tested first, which keeps the reads at offsets 18, 22 and 28 inside the data.
    // The value at 28 is the number of bits per pixel.
    if (b.size() < 54 || !b.startsWith("BM") ||
        qFromLittleEndian<quint16>(b.constData() + 28) != 24) {
        return QSize();
    }
    // A BMP stored from the top row down has a negative height, so the sign is dropped.
    return QSize(qFromLittleEndian<qint32>(b.constData() + 18),
                 std::abs(qFromLittleEndian<qint32>(b.constData() + 22)));
}

// fromgtfs and new draw their chart from the coastline with gmt: a BMP of the
// monitor's usual size beside the route (or where --chart says), the ports
// where a Mercator projection of their latitudes and longitudes puts them.
TEST(Navroute, ChartsFromTheCoastHoldThePortsByTheirLatitudesAndLongitudes) {
    // The parts that need no gmt come first and run on any machine; the rest is skipped where gmt
    // is missing. Keep new checks on the right side of that line.
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    ASSERT_TRUE(QDir().mkdir(feed));
    const QMap<QString, QByteArray> files = takamatsuFeed();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        ASSERT_TRUE(writeWholeFile(QDir(feed).filePath(it.key()), it.value()).ok());
    }
    const QString route = dir.filePath(QStringLiteral("seto.nvd"));
    const QString coast = QStringLiteral("--chart-from-coast");

    // Without gmt on the PATH: what to install, and nothing written.
    QTemporaryDir emptyPath;
    // The PATH is replaced in a copy of the environment that goes to the child. The search for gmt
    // further down still uses the test's own PATH.
    QProcessEnvironment noGmt = QProcessEnvironment::systemEnvironment();
    noGmt.insert(QStringLiteral("PATH"), emptyPath.path());
    // Both commands that can draw a chart are tried. The refusal has to come before anything is
    // written, so neither the route nor its chart, named seto.bmp after seto.nvd, may exist
    // afterwards.
    for (const QStringList& args : {QStringList{QStringLiteral("fromgtfs"), feed, route, coast},
                                    QStringList{QStringLiteral("new"), route, coast}}) {
        const ToolRun missing = navroute(args, noGmt);
        EXPECT_EQ(missing.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(
            missing.err.contains("install the Debian packages gmt, gmt-gshhg-high and "
                                 "ghostscript"))
            << missing.err.constData();
        EXPECT_FALSE(QFileInfo::exists(route));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("seto.bmp"))));
    }
    EXPECT_EQ(navroute({QStringLiteral("fromgtfs"), feed, route, coast, QStringLiteral("--ref"),
                        QStringLiteral("0,0,134,34")})
                  .exitCode,
              2);  // a drawn chart has its own projection
    if (QStandardPaths::findExecutable(QStringLiteral("gmt")).isEmpty()) {
        GTEST_SKIP() << "gmt is not installed (scripts/setup-deps.sh installs it)";
    }

    const ToolRun drawn = navroute({QStringLiteral("fromgtfs"), feed, route, coast});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.constData();
    EXPECT_EQ(bitmapSize(dir.filePath(QStringLiteral("seto.bmp"))), QSize(1024, 768));
    const QJsonObject o =
        QJsonDocument::fromJson(navroute({QStringLiteral("dump"), route}).out).object();
    EXPECT_EQ(o[QStringLiteral("header")].toObject()[QStringLiteral("MAPPATH")].toString(),
              QStringLiteral("seto.bmp"));
    const QJsonArray ports = o[QStringLiteral("ports")].toArray();
    ASSERT_EQ(ports.size(), 3);
    // Pixels between the ports: longitude differences as they are, latitude
    // ones stretched as Mercator stretches them.
    const auto pixel = [&](int n, const char* axis) {
        return ports[n].toObject()[QLatin1String(axis)].toString().toDouble() / 15;
    };
    // The Mercator height of a latitude, the logarithm of tan(45° + half the latitude). The
    // latitude is in degrees, so multiplying by pi / 360 both halves it and turns it into radians.
    const auto mercator = [](double lat) {
        return std::log(std::tan(M_PI / 4 + lat * M_PI / 360));
    };
    // The scale in pixels per radian, taken from Miyanoura and Tonosho, the two ports farthest
    // apart in longitude (0.213 degrees), where rounding weighs least. Mercator has the same scale
    // in both directions at a point, so this one number serves the checks of x and of y.
    const double perRadian = (pixel(2, "x") - pixel(1, "x")) / ((134.1870 - 133.9740) * M_PI / 180);
    EXPECT_NEAR(pixel(0, "x") - pixel(1, "x"), perRadian * (134.0495 - 133.9740) * M_PI / 180, 0.2);
    // Pixels count downwards while latitude grows upwards, so the two latitudes are subtracted in
    // the opposite order to the two pixels. Takamatsu lies south of Miyanoura, and both sides of
    // the comparison come out negative.
    EXPECT_NEAR(pixel(1, "y") - pixel(0, "y"), perRadian * (mercator(34.3510) - mercator(34.4600)),
                0.2);
    EXPECT_NEAR(pixel(0, "y") - pixel(2, "y"), perRadian * (mercator(34.4850) - mercator(34.3510)),
                0.2);
    // The limits leave 100 pixels free at the left and right of 1024 and 75 at the top and bottom
    // of 768.
    for (int n = 0; n < 3; ++n) {  // inside, clear of the edges
        EXPECT_GT(pixel(n, "x"), 100);
        EXPECT_LT(pixel(n, "x"), 924);
        EXPECT_GT(pixel(n, "y"), 75);
        EXPECT_LT(pixel(n, "y"), 693);
    }
    EXPECT_EQ(navroute({QStringLiteral("check"), route}).out, QByteArray());

    // The chart is never drawn over a file already there.
    const QString other = dir.filePath(QStringLiteral("other.nvd"));
    // With --chart-from-coast the --chart option names the file to be drawn. It points at the
    // chart made above, so the run must refuse with 2, and the route must not be written without
    // its chart.
    const ToolRun taken =
        navroute({QStringLiteral("fromgtfs"), feed, other, coast, QStringLiteral("--chart"),
                  dir.filePath(QStringLiteral("seto.bmp"))});
    EXPECT_EQ(taken.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(other));

    // The template's ports have their latitudes and longitudes too.
    const QString fresh = dir.filePath(QStringLiteral("fresh.nvd"));
    const QString chart = dir.filePath(QStringLiteral("sea.bmp"));
    const ToolRun made =
        navroute({QStringLiteral("new"), fresh, coast, QStringLiteral("--chart"), chart});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    EXPECT_EQ(bitmapSize(chart), QSize(1024, 768));
    const QJsonObject n =
        QJsonDocument::fromJson(navroute({QStringLiteral("dump"), fresh}).out).object();
    EXPECT_EQ(n[QStringLiteral("header")].toObject()[QStringLiteral("MAPPATH")].toString(),
              QStringLiteral("sea.bmp"));
    // The template's first port has x = 8543 on the sample chart, as the test of a new route uses
    // it. On a freshly drawn chart that place would be wrong, so the port must have moved.
    EXPECT_NE(n[QStringLiteral("ports")].toArray()[0].toObject()[QStringLiteral("x")].toString(),
              QStringLiteral("8543"));  // no longer the sample chart's place
    EXPECT_EQ(navroute({QStringLiteral("check"), fresh}).out, QByteArray());
}

// Three years of sailings at half minutes, read and written again from the
// command line: the route checks without a warning, stderr says how the times
// moved, and the feed for the same days has every departure at its nearest minute.
TEST(Navroute, FromGtfsKeepsEveryDepartureOfALongServiceAtItsNearestMinute) {
    // The route goes out and back through files: a generated feed is written to disk, read into a
    // route, and exported again. The two feeds are then compared as lists of departures, since
    // trip names and the grouping into services may differ.
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    ASSERT_TRUE(QDir().mkdir(feed));
    const QMap<QString, QByteArray> files = gtfstest::longServiceFeed();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        ASSERT_TRUE(writeWholeFile(QDir(feed).filePath(it.key()), it.value()).ok());
    }
    const QString route = dir.filePath(QStringLiteral("long.nvd"));
    const ToolRun read = navroute({QStringLiteral("fromgtfs"), feed, route});
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    // The whole sentence is compared, with its counts. It tells the user how far the route departs
    // from the feed, because the route holds times in whole minutes.
    EXPECT_TRUE(
        read.err.contains("navroute: times to the nearest minute (half a minute to the "
                          "earlier one): 13 of 14 times of the route's trips moved, by "
                          "30 s at most\n"))
        << read.err.constData();
    const ToolRun check = navroute({QStringLiteral("check"), route});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, QByteArray());  // no entry past the year the monitor keeps

    const QString again = dir.filePath(QStringLiteral("again"));
    // Both ends of the period are given. Left to itself the export would cover a year from today
    // and could not be compared with a service of three years.
    ASSERT_EQ(navroute({QStringLiteral("gtfs"), route, again, QStringLiteral("--from"),
                        QStringLiteral("2026/01/05"), QStringLiteral("--to"),
                        QStringLiteral("2028/12/30")})
                  .exitCode,
              0);
    // The rounding is applied to the original feed alone; the exported one is read as it stands.
    // An export that still held half minutes, or rounded them the other way, would differ here.
    const QStringList want = gtfstest::gtfsDepartures(files, gtfstest::nearestMinute);
    const QStringList got = gtfstest::gtfsDepartures(gtfstest::feedFolder(again));
    // The number is compared before the lists, so a failure first says how many departures were
    // lost or added.
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(got, want);
}

// A feed that cannot be read is refused as any unreadable input is, saying
// which file and why, and nothing is written; text that is not UTF-8 is told.
TEST(Navroute, FromGtfsRefusesAFeedItCannotReadWithTwo) {
    QTemporaryDir dir;
    const QDir awkward(QStringLiteral(NAVELLO_SOURCE_DIR "/gtfs/core/tests/data/gtfs-awkward"));
    const QStringList names = awkward.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // A copy of the feed as a folder with one file changed.
    const auto folderWith = [&](const char* folder, const char* from, const char* to) {
        const QString path = dir.filePath(QLatin1String(folder));
        EXPECT_TRUE(QDir().mkdir(path));
        for (const QString& name : names) {
            QByteArray bytes = readWholeFile(awkward.filePath(name)).bytes;
            if (name == QLatin1String("stops.txt")) {
                bytes.replace(from, to);
            }
            EXPECT_TRUE(writeWholeFile(QDir(path).filePath(name), bytes).ok());
        }
        return path;
    };
    QMap<QString, QByteArray> files;
    for (const QString& name : names) {
        files.insert(name, readWholeFile(awkward.filePath(name)).bytes);
    }
    // 24 << 20 is 25165824 commas in one line without an end. The reader must stop at its limit of
    // fields, and not take the line in as millions of empty ones. Repeated bytes pack well, so the
    // archive on disk stays small.
    files[QStringLiteral("stop_times.txt")] = QByteArray(24 << 20, ',');
    const QString zip = dir.filePath(QStringLiteral("commas.zip"));
    ASSERT_TRUE(writeWholeFile(zip, writeZip(files)).ok());
    // A folder with the right names, each one a symbolic link to the real file. The contents could
    // be read through the links, but the feed must be refused because of them.
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QDir().mkdir(linked));
    for (const QString& name : names) {
        ASSERT_TRUE(QFile::link(awkward.filePath(name), QDir(linked).filePath(name)));
    }
    // Four feeds are refused with 2. The last one is read: text that is not UTF-8 brings a message
    // but exit code 0, and its route is written. The folders are made while this table is being
    // filled, so they all stand before the first run.
    const struct {
        QString feed;
        int exitCode;
        const char* said;
    } cases[] = {
        {zip, 2, "navroute: stop_times.txt: line 1 has more than 256 fields\n"},
        {linked, 2, "/linked/agency.txt: a link; a feed is read from its own files only\n"},
        {folderWith("twice", "stop_lat,stop_lon", "stop_lat,stop_lat"), 2,
         "navroute: stops.txt: the column stop_lat is given twice\n"},
        {folderWith("missing", "stop_id,stop_code", "id,stop_code"), 2,
         "navroute: stops.txt: the column stop_id is missing\n"},
        {folderWith("latin1", "島港", "\xE5\xB3\xB6\xB9\xC1"), 0,
         "navroute: stops.txt line 3: stop_name is not UTF-8 text; what cannot be read becomes "
         "?\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every case gets a target of its own. The command refuses a target that exists with the
        // same code 2, so a shared name could hide the real result of a later case.
        const QString out = dir.filePath(QStringLiteral("out%1.nvd").arg(++n));
        const ToolRun run = navroute({QStringLiteral("fromgtfs"), c.feed, out,
                                      QStringLiteral("--route"), QStringLiteral("FERRY")});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.said;
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.constData();
        // The route must exist when the run succeeded and be absent when it did not; one
        // comparison holds both rules.
        EXPECT_EQ(QFileInfo::exists(out), c.exitCode == 0) << c.said;
    }
}

// The command prints one JSON object a line, in the order of the ships. The test looks closely at
// one ship whose state is known at that minute, then makes sure that all of them have the same
// shape.
TEST(Navroute, PositionsPrintOneObjectPerShip) {
    const ToolRun r = navroute({QStringLiteral("positions"),
                                QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd")),
                                QStringLiteral("--at"), QStringLiteral("2027/03/10 07:45:00")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The last line end is trimmed away first; otherwise the split would give a seventh, empty
    // element.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6);
    QVector<QJsonObject> ships;
    for (const QByteArray& line : lines) {
        ships.append(QJsonDocument::fromJson(line).object());
    }
    // The shuttle is boarding at Onomichi: 15 minutes before its 08:00 departure.
    const QJsonObject shuttle = ships[4];
    EXPECT_EQ(shuttle[QStringLiteral("ship")].toInt(), 5);
    EXPECT_EQ(shuttle[QStringLiteral("name")].toString(), QStringLiteral("しまじまⅢ"));
    EXPECT_EQ(shuttle[QStringLiteral("PastLpDtl")].toString(), QStringLiteral("B"));
    // ISO 8601 with the offset of the local zone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2027-03-10T07:40:00(\\+|-)\\d\\d:\\d\\d$"))
                    .match(shuttle[QStringLiteral("Pastdaytime")].toString())
                    .hasMatch())
        << shuttle[QStringLiteral("Pastdaytime")].toString().toStdString();
    EXPECT_EQ(shuttle[QStringLiteral("course")].toString(),
              QStringLiteral("尾道にて乗船開始中です"));
    EXPECT_EQ(shuttle[QStringLiteral("ports")].toString(), QStringLiteral("尾道／今治"));
    EXPECT_DOUBLE_EQ(shuttle[QStringLiteral("ShipLon")].toDouble(), 133.2);
    EXPECT_EQ(shuttle[QStringLiteral("position")].toString(),
              QStringLiteral("E133.20000 N34.41000"));
    // The field must come out as a JSON string, while SchedId below must be a number. Readers of
    // the output depend on such types as much as on the names.
    EXPECT_TRUE(shuttle[QStringLiteral("TRY2_Which")].isString());
    EXPECT_FALSE(shuttle.contains(QStringLiteral("skipped")));
    for (const QJsonObject& ship : ships) {
        // Every ship has the same 35 fields. A field added to the output has to be counted here.
        EXPECT_EQ(ship.size(), 35);
        EXPECT_TRUE(ship[QStringLiteral("SchedId")].isDouble());
    }
}

// A folder stands where the side file should be. It cannot be read as a file by anyone, root
// included, so the case works under any user. Treating it as an empty side file would let the
// rewrite replace it and lose what it holds, so the run must end with 2 and leave the route as it
// was.
TEST(Navroute, ASideFileThatCannotBeReadIsNeverReplaced) {
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    const QString side = dir.filePath(QStringLiteral("SETOUCHI.p1"));
    ASSERT_TRUE(QFile::remove(side));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SETOUCHI.p1")));
    const QByteArray before = readWholeFile(route).bytes;
    const ToolRun run = navroute({QStringLiteral("rewrite"), route, route});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("SETOUCHI.p1")) << run.err.constData();
    EXPECT_EQ(readWholeFile(route).bytes, before);
    EXPECT_TRUE(QFileInfo(side).isDir());
}

// navroute started as an ordinary user would be, bound by folder
// permissions: run by root, without root's rights to pass over them.
// Nothing when root cannot give them up here.
std::optional<ToolRun> navrouteAsAnOrdinaryUser(const QStringList& args) {
    QProcess p;
    // Root passes over folder permissions, which would make the cases that depend on them
    // meaningless. Any other user is already bound by them, and the program is then started as it
    // is.
    if (::geteuid() == 0) {
        // Version 3 of the capability interface splits its bits over two structures, which is why
        // the array has two elements. Process 0 means the calling one.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        // The C library has no wrapper for this call, so it is made by number. Dropping rights
        // from the bounding set takes CAP_SETPCAP, and a container may have withheld it even from
        // root; its bit lies in the first structure. Without it the function returns nothing, and
        // callers skip their test.
        if (::syscall(SYS_capget, &header, caps) != 0 ||
            (caps[0].effective & CAP_TO_MASK(CAP_SETPCAP)) == 0) {
            return std::nullopt;
        }
        // Out of the bounding set, they are gone from the program it starts.
        p.setChildProcessModifier([] {
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        });
    }
    // The modifier set for root runs in the child between fork and exec. The test process thus
    // keeps its own rights and can still restore the permissions and remove its folders.
    p.start(QStringLiteral(NAVROUTE), args);
    p.waitForFinished(30000);
    return ToolRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                   p.readAllStandardOutput(), p.readAllStandardError()};
}

// A route folder that can be opened into but not listed (mode 0333): what
// side files it holds is unknown, so every command refuses it by the
// folder's name (exit 2) and no side file is emptied, in place or elsewhere.
TEST(Navroute, ARouteFolderThatCannotBeListedIsRefusedAndNoSideFileIsEmptied) {
    // The route lies in a folder below the temporary one, so its mode can be changed while the
    // temporary folder itself stays usable. The edit script and the one output elsewhere go to a
    // second folder.
    QTemporaryDir parent, out;
    const QString dir = parent.filePath(QStringLiteral("route"));
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString& name :
         QDir(kSampleDir).entryList({QStringLiteral("SETOUCHI.*")}, QDir::Files)) {
        ASSERT_TRUE(QFile::copy(QDir(kSampleDir).filePath(name), dir + QLatin1Char('/') + name));
    }
    // Names and contents are recorded while the folder can still be listed, hidden files included.
    // A second map is filled the same way at the end and the two are compared whole, which catches
    // files changed, emptied, added or removed.
    std::map<QString, QByteArray> before;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        before[name] = readWholeFile(dir + QLatin1Char('/') + name).bytes;
    }
    // More than 20 files must have been copied. With the main file alone the test could not show
    // that side files survive.
    ASSERT_GT(before.size(), size_t(20));
    const QString ops = out.filePath(QStringLiteral("ops.txt"));
    ASSERT_EQ(writeWholeFile(ops, "show ports\nset 1 2 神戸新港\n").error(), QString());
    // Mode 0333 leaves writing and entering but takes away listing. A file whose name is known can
    // still be opened, so the main route reads well and nothing but the listing fails.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0333), 0);
    const QString route = dir + QStringLiteral("/SETOUCHI.nvd");
    // Two commands write in place, one writes elsewhere and one only reads. The copy made
    // elsewhere matters as well: it could be written with side files emptied although the source
    // folder stayed untouched.
    const QStringList runs[] = {
        {QStringLiteral("dump"), route},
        {QStringLiteral("edit"), route, route, ops},
        {QStringLiteral("rewrite"), route, route},
        {QStringLiteral("rewrite"), route, out.filePath(QStringLiteral("OUT.nvd"))},
    };
    for (const QStringList& args : runs) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const std::optional<ToolRun> r = navrouteAsAnOrdinaryUser(args);
        // The permissions are given back before the skip, because GTEST_SKIP leaves the test at
        // once and the temporary folder could not be cleared afterwards.
        if (!r) {
            ::chmod(QFile::encodeName(dir).constData(), 0755);
            GTEST_SKIP() << "root's rights over permissions cannot be put aside here";
        }
        EXPECT_EQ(r->exitCode, 2) << r->err.constData();
        // The message must name the folder rather than the route file, since it is the folder
        // whose permissions need changing.
        EXPECT_TRUE(r->err.contains(QFile::encodeName(dir) + ": ")) << r->err.constData();
        EXPECT_TRUE(r->out.isEmpty());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    std::map<QString, QByteArray> after;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        after[name] = readWholeFile(dir + QLatin1Char('/') + name).bytes;
    }
    EXPECT_TRUE(after == before);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("ops.txt")});
}

// The whole route as JSON, for tests that compare contents. A failed dump is recorded with EXPECT,
// as the function returns a value, and the caller then gets an empty object or whatever could be
// parsed.
QJsonObject dumpOf(const QString& path) {
    const ToolRun r = navroute({QStringLiteral("dump"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return QJsonDocument::fromJson(r.out).object();
}

// A season change scripted: a later departure, a new port, one ship fewer.
TEST(Navroute, EditAppliesExactlyTheScriptedChanges) {
    // The expected result is built by hand from a dump of the source, with the script's changes
    // applied to it. Comparing that with the edited file shows both that each change arrived and
    // that nothing else moved.
    QTemporaryDir in, out;
    copySample(in);
    const QString source = in.filePath(QStringLiteral("SETOUCHI.nvd"));
    const QString edited = out.filePath(QStringLiteral("SEASON.nvd"));
    const QString ops = out.filePath(QStringLiteral("ops.txt"));
    // Row 4 of the route table is RO4, and column 9 its departure, written as day and time. The
    // sample has seven ports, so append makes row 8, which the set lines then fill. The \n inside
    // the remark reaches the script as a backslash and an n and stands for a line break. Deleting
    // ship 6 takes its timetable along.
    ASSERT_EQ(writeWholeFile(ops, QStringLiteral("# winter timetable\n"
                                                 "show route\n"
                                                 "set 4 9 0日目の18:45\n"
                                                 "show ports\n"
                                                 "append\n"
                                                 "set 8 2 宇野\n"
                                                 "set 8 3 9600\n"
                                                 "set 8 4 2150\n"
                                                 "set 8 5 133.95\n"
                                                 "set 8 6 34.49\n"
                                                 "set 8 7 Uno\n"
                                                 "set 8 8 宇野港。\\nJR宇野駅から徒歩3分。\n"
                                                 "show ships\n"
                                                 "delete 6\n")
                                      .toUtf8())
                  .error(),
              QString());
    const ToolRun r = navroute({QStringLiteral("edit"), source, edited, ops});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    QJsonObject expected = dumpOf(source);
    const QJsonObject after = dumpOf(edited);
    // Qt's JSON values are copies, so a nested change cannot be made in place. The table is taken
    // out, handed to the edit and put back under its name; each edit below does the same one level
    // down with objects and arrays.
    auto change = [&expected](const char* table, auto&& edit) {
        QJsonValueRef ref = expected[QString::fromLatin1(table)];
        QJsonValue value = ref;
        edit(value);
        ref = value;
    };
    change("header", [](QJsonValue& v) {
        QJsonObject o = v.toObject();
        o[QStringLiteral("DATTD")] = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        v = o;
    });
    // Array element 3 is row 4 of the script. The old time is checked as well, so the test notices
    // if the sample's departure is no longer the one the script was meant to change.
    change("routePoints", [](QJsonValue& v) {
        QJsonArray a = v.toArray();
        QJsonObject p = a[3].toObject();
        EXPECT_EQ(p[QStringLiteral("departureTime")].toString(), QStringLiteral("18:30"));
        p[QStringLiteral("departureTime")] = QStringLiteral("18:45");
        a[3] = p;
        v = a;
    });
    change("ports", [](QJsonValue& v) {
        QJsonArray a = v.toArray();
        // The script sets neither code nor key: P8 and PO8 must come from the append itself,
        // following the row number. The line break of the remark is stored as carriage return and
        // line feed.
        a.append(QJsonObject{
            {QStringLiteral("code"), QStringLiteral("P8")},
            {QStringLiteral("key"), QStringLiteral("PO8")},
            {QStringLiteral("name"), QStringLiteral("宇野")},
            {QStringLiteral("x"), QStringLiteral("9600")},
            {QStringLiteral("y"), QStringLiteral("2150")},
            {QStringLiteral("longitude"), QStringLiteral("133.95")},
            {QStringLiteral("latitude"), QStringLiteral("34.49")},
            {QStringLiteral("englishName"), QStringLiteral("Uno")},
            {QStringLiteral("remarks"), QStringLiteral("宇野港。\r\nJR宇野駅から徒歩3分。")}});
        v = a;
    });
    // Ships and timetables are two tables that run in parallel, so deleting a ship has to shorten
    // both by one.
    for (const char* table : {"ships", "schedules"}) {
        change(table, [](QJsonValue& v) {
            QJsonArray a = v.toArray();
            a.removeLast();
            v = a;
        });
    }
    // The counts follow the tables: seven ports become eight, six ships become five, and the list
    // of timetable counts loses its last number.
    change("counts", [](QJsonValue& v) {
        QJsonObject o = v.toObject();
        o[QStringLiteral("MAX_PORT")] = 8;
        o[QStringLiteral("MAX_SHIP")] = 5;
        QJsonArray schd = o[QStringLiteral("MAX_SCHD")].toArray();
        schd.removeLast();
        o[QStringLiteral("MAX_SCHD")] = schd;
        v = o;
    });
    // Comparing table by table makes a failure name the table. The comparison of the key lists
    // after it catches a table that is in the edited route but not in the source.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(after.keys(), expected.keys());
    // The edits keep every reference valid.
    const ToolRun check = navroute({QStringLiteral("check"), edited});
    EXPECT_EQ(check.exitCode, 0) << check.out.constData();
}

// An edit is done whole or not at all. Each script fails somewhere, at one of its lines or at the
// final check before saving, and in every case the output folder must hold nothing but the script
// itself.
TEST(Navroute, AnEditThatIsRefusedWritesNothing) {
    struct Case {
        const char* ops;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"show ports\nset 1 2 神戸新港\nset 1 1 abc\n", 1, "ops.txt:3: message 56: "},
        {"show route\nset 2 4 2日目08:40\n", 1, "ops.txt:2: message 55: "},
        {"show ships\nappend\nshow schedule:1\n", 1, "ops.txt:3: "},
        {"show ports\nset 1 7 Kobe, Hyogo\n", 1, "ops.txt:2: "},
        {"show quays\n", 2, "ops.txt:1: no table"},
        // Each operation is taken, but the file would read back differently.
        {"show ships\nset 1 7 第SH2工場\n", 1, "「SH2」"},
        // A character Shift-JIS cannot hold, named with its field, in the
        // main file and in a side file alike.
        {"show ports\nset 1 2 神戸\u00E6\n", 1,
         "レコード「PO1」の項目「name」の文字「\u00E6」はShift-JISで保存できません。"},
        {"show ports\nset 1 8 岸壁\u00E6\n", 1,
         "レコード「PO1」の項目「remarks」の文字「\u00E6」はShift-JISで保存できません。"},
        // A route point a ship sails: its list would sail the next point instead.
        {"show route\ndelete 4\n", 1, "ops.txt:2: 航路点 RO4 は S1D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops);
        QTemporaryDir in, out;
        copySample(in);
        const QString ops = out.filePath(QStringLiteral("ops.txt"));
        ASSERT_EQ(writeWholeFile(ops, QByteArray(c.ops)).error(), QString());
        const ToolRun r =
            navroute({QStringLiteral("edit"), in.filePath(QStringLiteral("SETOUCHI.nvd")),
                      out.filePath(QStringLiteral("OUT.nvd")), ops});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.says)))
            << r.err.constData();
        // The script lies in the output folder, so it is the one name expected there.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("ops.txt")});
    }
    // A missing script or route is a usage error.
    QTemporaryDir in;
    // Both calls below name the route as its own target, once with a script that does not exist
    // and once with no script at all. They answer 2, like other wrong arguments.
    copySample(in);
    const QString source = in.filePath(QStringLiteral("SETOUCHI.nvd"));
    EXPECT_EQ(
        navroute({QStringLiteral("edit"), source, source, in.filePath(QStringLiteral("none.txt"))})
            .exitCode,
        2);
    EXPECT_EQ(navroute({QStringLiteral("edit"), source, source}).exitCode, 2);
}

// A line whose ships sail points after the new-route template's, which
// nothing sails any more: the template's points deleted, every list follows
// its points to their new numbers and every ship sails where it sailed.
TEST(Navroute, EditDeletesUnsailedRoutePointsAndTheListsFollowTheirPoints) {
    // The template brings five route points, one ship and one timetable. The test adds five points
    // and then three more, and moves both timetables onto the added ones, so that points 1 to 5
    // are sailed by nobody and may be deleted.
    RouteData d = newRouteTemplate(QDate(2026, 12, 1));
    d.MAX_ROUTE = 13;
    d.MAX_SHIP = 2;
    // The tables count from 1, so element 0 is a filler and each of the two ships has one entry.
    // resizeTables must run after the counts are set and before the new rows are written.
    d.MAX_SCHD = {0, 1, 1};
    d.resizeTables();
    // The ferry sails a copy of the template's round trip; the fast boat its own.
    for (int n = 6; n <= 10; ++n) {
        // Points 6 to 10 repeat points 1 to 5. The copy brings the old key with it, so each gets
        // the key of its new number.
        d.routePoint[n] = d.routePoint[n - 5];
        d.routePoint[n].key = QStringLiteral("RO%1").arg(n);
    }
    // Builds one port call from texts of the form "day time", split at the blank. The middle text
    // is the start of boarding; without it the call is of the kind IO and its boarding fields stay
    // empty, and with it the call is IAO.
    const auto call = [](const char* port, const char* a, const char* b, const char* c) {
        const QString at = QString::fromLatin1(a);
        const QString from = QString::fromLatin1(c);
        RoutePoint r;
        r.pointCode = QString::fromLatin1(port);
        r.routeCode = b ? QStringLiteral("IAO") : QStringLiteral("IO");
        r.arrivalDay = at.section(u' ', 0, 0);
        r.arrivalTime = at.section(u' ', 1, 1);
        r.boardingDay = b ? QString::fromLatin1(b).section(u' ', 0, 0) : QString();
        r.boardingTime = b ? QString::fromLatin1(b).section(u' ', 1, 1) : QString();
        r.departureDay = from.section(u' ', 0, 0);
        r.departureTime = from.section(u' ', 1, 1);
        return r;
    };
    // The fast boat's day without a gap: in P1 from midnight until 09:00, in P2 from 09:30 to
    // 10:00, and back in P1 from 10:30 until midnight. The last departure is on day 1, where the
    // next round begins.
    d.routePoint[11] = call("P1", "0 00:00", "0 08:45", "0 09:00");
    d.routePoint[12] = call("P2", "0 09:30", "0 09:40", "0 10:00");
    d.routePoint[13] = call("P1", "0 10:30", nullptr, "1 00:00");
    for (int n = 11; n <= 13; ++n) {
        d.routePoint[n].key = QStringLiteral("RO%1").arg(n);
    }
    // The second ship starts as a copy of the first and gets its own key, code and name, since two
    // records may not share them.
    d.ship[2] = d.ship[1];
    d.ship[2].key = QStringLiteral("SH2");
    d.ship[2].code = QStringLiteral("S2");
    d.ship[2].name = QStringLiteral("高速艇");
    // Moving the ferry from points 1 to 5 to their copies is what leaves the template's points
    // unsailed. If a list still named one of them, the deletion would be refused, as it is for RO4
    // in the test of refused edits.
    d.schedule[1][1].routeList = QStringLiteral("6_7_8_9_10_");
    d.schedule[2][1] = d.schedule[1][1];
    d.schedule[2][1].key = QStringLiteral("S2D1");
    d.schedule[2][1].routeList = QStringLiteral("11_12_13_");
    QTemporaryDir dir;
    const QString path = writtenRoute(d, dir, "LINE");
    ASSERT_FALSE(path.isEmpty());
    const QString ops = dir.filePath(QStringLiteral("ops.txt"));
    // Row 1 is deleted five times because the remaining rows move up after each deletion. Points 6
    // to 13 end as 1 to 8, so every number in the lists goes down by five: 6_7_8_9_10_ becomes
    // 1_2_3_4_5_, and 11_12_13_ becomes 6_7_8_.
    ASSERT_EQ(writeWholeFile(ops, QByteArray("show route\ndelete 1\ndelete 1\ndelete 1\n"
                                             "delete 1\ndelete 1\n"))
                  .error(),
              QString());
    const QString edited = dir.filePath(QStringLiteral("EDITED.nvd"));
    const ToolRun r = navroute({QStringLiteral("edit"), path, edited, ops});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject after = dumpOf(edited);
    EXPECT_EQ(after[QStringLiteral("counts")][QStringLiteral("MAX_ROUTE")].toInt(), 8);
    const QJsonArray schedules = after[QStringLiteral("schedules")].toArray();
    ASSERT_EQ(schedules.size(), 2);
    EXPECT_EQ(schedules[0].toArray()[0][QStringLiteral("routeList")].toString(),
              QStringLiteral("1_2_3_4_5_"));
    EXPECT_EQ(schedules[1].toArray()[0][QStringLiteral("routeList")].toString(),
              QStringLiteral("6_7_8_"));
    // Both ships where they were, at sea and in port, and the check clean.
    for (const char* at : {"2026/12/21 08:20:00", "2026/12/21 09:20:00", "2026/12/21 09:50:00"}) {
        SCOPED_TRACE(at);
        const ToolRun was = navroute(
            {QStringLiteral("positions"), path, QStringLiteral("--at"), QString::fromLatin1(at)});
        const ToolRun now = navroute(
            {QStringLiteral("positions"), edited, QStringLiteral("--at"), QString::fromLatin1(at)});
        const QList<QByteArray> before = was.out.trimmed().split('\n');
        const QList<QByteArray> later = now.out.trimmed().split('\n');
        ASSERT_EQ(before.size(), 2);
        ASSERT_EQ(later.size(), 2);
        for (int ship = 0; ship < 2; ++ship) {
            const QJsonObject b = QJsonDocument::fromJson(before[ship]).object();
            const QJsonObject l = QJsonDocument::fromJson(later[ship]).object();
            // Place and course must be equal in both files. Fields that hold route point numbers
            // are left out, since those change with the renumbering.
            for (const char* field : {"ShipX", "ShipY", "CourseDX", "CourseDY"}) {
                EXPECT_EQ(b[QString::fromLatin1(field)], l[QString::fromLatin1(field)])
                    << ship << " " << field;
            }
        }
    }
    const ToolRun check = navroute({QStringLiteral("check"), edited});
    EXPECT_EQ(check.exitCode, 0) << check.out.constData();
    EXPECT_TRUE(check.out.isEmpty()) << check.out.constData();
}

// GeoJSON by the rules of RFC 7946 that matter, and the ships where the position pass puts them.
TEST(Navroute, GeoJsonOfTheSampleIsValidAndHoldsThePassesPositions) {
    // Checks the output in two ways: its structure against the standard, and the ships' places
    // against those the positions command prints for the same moment.
    const QString route = kSampleDir + QStringLiteral("/SETOUCHI.nvd");
    const QString at = QStringLiteral("2027/03/10 19:30:00");
    const ToolRun r = navroute({QStringLiteral("geojson"), route, QStringLiteral("--at"), at});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(o[QStringLiteral("type")].toString(), QStringLiteral("FeatureCollection"));
    // A position is exactly two numbers, longitude and then latitude. With the two exchanged,
    // Japan's longitudes of more than 90 degrees would break the limit for latitudes, so a wrong
    // order fails here as well.
    auto validPosition = [](const QJsonValue& v) {
        const QJsonArray p = v.toArray();
        return p.size() == 2 && p[0].isDouble() && p[1].isDouble() &&
               std::abs(p[0].toDouble()) <= 180 && std::abs(p[1].toDouble()) <= 90;
    };
    // Collected in the loop for use after it: how many features there are of each kind, and the
    // coordinates of each ship by its number.
    std::map<QString, int> kinds;
    std::map<int, QJsonArray> ships;
    for (const QJsonValue& v : o[QStringLiteral("features")].toArray()) {
        const QJsonObject f = v.toObject();
        ASSERT_EQ(f[QStringLiteral("type")].toString(), QStringLiteral("Feature"));
        const QJsonObject g = f[QStringLiteral("geometry")].toObject();
        const QJsonObject properties = f[QStringLiteral("properties")].toObject();
        ++kinds[properties[QStringLiteral("kind")].toString()];
        const QString type = g[QStringLiteral("type")].toString();
        // A feature is either a point or a line of two positions at least; the ASSERT in the other
        // branch stops at any third type of geometry.
        if (type == QLatin1String("Point")) {
            EXPECT_TRUE(validPosition(g[QStringLiteral("coordinates")]));
        } else {
            ASSERT_EQ(type, QStringLiteral("LineString"));
            const QJsonArray line = g[QStringLiteral("coordinates")].toArray();
            EXPECT_GE(line.size(), 2);
            for (const QJsonValue& p : line) {
                EXPECT_TRUE(validPosition(p));
            }
        }
        if (properties[QStringLiteral("kind")].toString() == QLatin1String("ship")) {
            ships[properties[QStringLiteral("ship")].toInt()] =
                g[QStringLiteral("coordinates")].toArray();
        }
    }
    // Longitude first: Kobe is 135.19 E, 34.68 N.
    EXPECT_EQ(kinds[QStringLiteral("port")], 7);
    EXPECT_EQ(kinds[QStringLiteral("seaway")], 16);
    EXPECT_EQ(kinds[QStringLiteral("sightseeing")], 3);
    EXPECT_TRUE(r.out.contains("135.19"));

    const ToolRun positions =
        navroute({QStringLiteral("positions"), route, QStringLiteral("--at"), at});
    ASSERT_EQ(positions.exitCode, 0);
    int compared = 0;
    for (const QByteArray& line : positions.out.split('\n')) {
        const QJsonObject t = QJsonDocument::fromJson(line).object();
        // The output ends in a line end, which gives an empty last piece, and a ship marked as
        // skipped has no place to compare.
        if (t.isEmpty() || t.contains(QStringLiteral("skipped"))) {
            continue;
        }
        const int ship = t[QStringLiteral("ship")].toInt();
        ASSERT_EQ(ships.count(ship), 1u) << ship;
        EXPECT_DOUBLE_EQ(ships[ship][0].toDouble(), t[QStringLiteral("ShipLon")].toDouble());
        EXPECT_DOUBLE_EQ(ships[ship][1].toDouble(), t[QStringLiteral("ShipLat")].toDouble());
        ++compared;
    }
    // Every ship in the GeoJSON must have been met among the positions as well. The second check
    // keeps the test from passing with hardly anything compared.
    EXPECT_EQ(compared, int(ships.size()));
    EXPECT_GT(compared, 1);
}

// Where no timetable is in force a ship has no position: null, and why.
TEST(Navroute, AShipWithoutAPositionHasNullCoordinatesAndAReason) {
    // In 2040 none of the sample's timetables is valid any more. The command still succeeds and
    // prints a line for each of the six ships, so a reader can count on finding them all.
    const ToolRun r = navroute({QStringLiteral("positions"),
                                QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd")),
                                QStringLiteral("--at"), QStringLiteral("2040/01/01 12:00:00")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6);
    for (const QByteArray& line : lines) {
        const QJsonObject ship = QJsonDocument::fromJson(line).object();
        for (const char* key : {"ShipLon", "ShipLat", "ShipX", "ShipY", "position"}) {
            // isNull is false for a key that is absent, so the fields must be present and hold
            // null. A missing field or a zero would both fail, and zero would be a real place on
            // the map.
            EXPECT_TRUE(ship[QLatin1String(key)].isNull()) << key << line.constData();
        }
        EXPECT_FALSE(ship[QStringLiteral("reason")].toString().isEmpty()) << line.constData();
    }
}

// Both programs answer --help and --version on standard output; a verb whose
// output cannot be written says so and fails.
TEST(Navroute, HelpVersionAndOutputsThatCannotBeWritten) {
    // Help that was asked for goes to standard output with code 0. The same text after a mistake,
    // tested below with --helpme, goes to standard error with code 2 and leaves standard output
    // empty.
    for (const char* ask : {"--help", "-h"}) {
        const ToolRun help = navroute({QString::fromLatin1(ask)});
        EXPECT_EQ(help.exitCode, 0) << ask;
        EXPECT_TRUE(help.out.startsWith("usage: navroute dump")) << ask;
        EXPECT_TRUE(help.out.contains("Exit status:")) << ask;
        EXPECT_TRUE(help.err.isEmpty()) << ask;
    }
    const ToolRun version = navroute({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The whole line is compared, so this literal changes with each release.
    EXPECT_EQ(version.out, "navroute (NAVELLO) 1.21\n");
    const ToolRun wrong = navroute({QStringLiteral("--helpme")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_TRUE(wrong.err.startsWith("navroute: unknown option --helpme\nusage:"))
        << wrong.err.constData();

    const QString sample = QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd"));
    // The verbs here are ones whose result is standard output itself. Each is given arguments it
    // accepts, so the failing output is the one thing that can go wrong.
    for (const QStringList& verb :
         {QStringList{QStringLiteral("dump"), sample},
          QStringList{QStringLiteral("geojson"), sample},
          QStringList{QStringLiteral("positions"), sample},
          QStringList{QStringLiteral("timetable"), sample, QStringLiteral("S1"),
                      QStringLiteral("--date"), QStringLiteral("2027/03/10")}}) {
        // The process is started by hand because the helper collects standard output, while here
        // it must go to /dev/full. That device takes no data and fails every write as a full disk
        // would. Such an error may not show before the buffer is flushed, so the program has to
        // look at the result of its last flush too.
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(NAVROUTE), verb);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 3) << verb.first().toStdString();
        EXPECT_TRUE(p.readAllStandardError().contains("could not be written"))
            << verb.first().toStdString();
    }
}

// The manual pages are made from the programs' own help and render.
TEST(Navroute, ManualPagesRenderFromTheirHelp) {
    // The pages are built beside the program, so they are found from its path and not from the
    // installed manual.
    const QString manDir =
        QFileInfo(QStringLiteral(NAVROUTE)).absolutePath() + QStringLiteral("/man");
    for (const char* name : {"navroute", "navello"}) {
        const QString page = manDir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".1");
        QProcess man;
        // With -l man reads the given file instead of searching for a page by name. cat stands in
        // for the pager, which could otherwise wait for a key.
        man.start(QStringLiteral("man"),
                  {QStringLiteral("-l"), QStringLiteral("-P"), QStringLiteral("cat"), page});
        ASSERT_TRUE(man.waitForFinished(30000)) << name;
        EXPECT_EQ(man.exitCode(), 0) << name;
        const QString text = QString::fromUtf8(man.readAllStandardOutput());
        for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "OPTIONS"}) {
            EXPECT_TRUE(text.contains(QLatin1String(heading))) << name << " " << heading;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("--version"))) << name;
        QProcess unzip;
        // The packed page must unpack to the same bytes as the plain one, so that whichever is
        // installed says the same.
        unzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), page + QStringLiteral(".gz")});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        EXPECT_EQ(unzip.readAllStandardOutput(), readWholeFile(page).bytes) << name;
    }
    QProcess man;
    man.start(QStringLiteral("man"),
              {QStringLiteral("-l"), QStringLiteral("-P"), QStringLiteral("cat"),
               manDir + QStringLiteral("/navroute.1")});
    ASSERT_TRUE(man.waitForFinished(30000));
    const QString text = QString::fromUtf8(man.readAllStandardOutput());
    // Each verb must appear after the program's name, as the synopsis writes it. The words alone,
    // such as check or new, would also be found in ordinary sentences.
    for (const char* verb :
         {"dump", "rewrite", "check", "positions", "geojson", "timetable", "edit", "new"}) {
        EXPECT_TRUE(text.contains(QStringLiteral("navroute ") + QLatin1String(verb))) << verb;
    }
}

// A manual page as man shows it, at a fixed width.
QString renderedPage(const char* name) {
    // Renders one page for the tests that look at its layout. When man fails or takes too long the
    // text is empty; tests check for that or for a missing section before they go on.
    const QString page = QFileInfo(QStringLiteral(NAVROUTE)).absolutePath() +
                         QStringLiteral("/man/") + QLatin1String(name) + QStringLiteral(".1");
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the width at 80 columns, whatever terminal or environment the test runs in. Line
    // breaks depend on it, and the tests below look at how lines begin.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    man.setProcessEnvironment(env);
    man.start(QStringLiteral("man"),
              {QStringLiteral("-l"), QStringLiteral("-P"), QStringLiteral("cat"), page});
    if (!man.waitForFinished(30000) || man.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(man.readAllStandardOutput());
}

// The lines of a page's section, from its heading to the next.
QStringList sectionOf(const QString& page, const QString& heading) {
    // Goes through the page once with a flag that says whether the wanted section is open. The
    // result keeps blank lines and indents, which the test of the edit columns needs; an unknown
    // heading gives an empty list.
    QStringList lines;
    bool in = false;
    for (const QString& line : page.split(u'\n')) {
        // Text that starts in the first column is a heading, or the title or foot line of the
        // page. Such a line opens the section if it equals the heading and closes it otherwise,
        // and it is not part of the result.
        if (!line.isEmpty() && !line[0].isSpace()) {
            in = line == heading;
            continue;
        }
        if (in) {
            lines.append(line);
        }
    }
    return lines;
}

// The pages name each other, never themselves; navello's names its files.
TEST(Navroute, ManualPagesNameEachOtherAndTheFilesUsed) {
    const char* const pages[] = {"navello", "navroute", "navello-serve"};
    for (const char* name : pages) {
        SCOPED_TRACE(name);
        const QString text = renderedPage(name);
        ASSERT_FALSE(text.isEmpty());
        const QString seeAlso = sectionOf(text, QStringLiteral("SEE ALSO")).join(u' ');
        for (const char* other : pages) {
            const QString reference = QLatin1String(other) + QStringLiteral("(1)");
            // The name must follow a blank, a comma or the start of the text, so it is not found
            // at the end of a longer word. Escaping keeps the brackets of (1) from being read as a
            // group.
            const bool named = QRegularExpression(QStringLiteral("(^|[ ,])") +
                                                  QRegularExpression::escape(reference))
                                   .match(seeAlso)
                                   .hasMatch();
            // The comparison covers both rules at once: for the page's own name the match must
            // fail, and for the other two it must succeed.
            EXPECT_EQ(named, qstrcmp(name, other) != 0) << other << " in " << seeAlso.toStdString();
        }
        // Option texts wrapped by the help are filled again: only the synopsis
        // stands unfilled, and navroute's nine tables of edit columns.
        const QByteArray roff =
            readWholeFile(QFileInfo(QStringLiteral(NAVROUTE)).absolutePath() +
                          QStringLiteral("/man/") + QLatin1String(name) + QStringLiteral(".1"))
                .bytes;
        // One .nf stands for the synopsis. navroute has nine more, one for each table that the
        // test of the edit columns goes through, so 10 in all; a table added to the editor changes
        // this number too.
        EXPECT_EQ(roff.count("\n.nf\n"), qstrcmp(name, "navroute") == 0 ? 10 : 1);
    }
    const QString files = sectionOf(renderedPage("navello"), QStringLiteral("FILES")).join(u'\n');
    for (const char* file : {"NAVELLO.INI", "~/.config/navello/NAVELLO.INI", "BrousePath",
                             "~/navello-timetable.pdf"}) {
        EXPECT_TRUE(files.contains(QLatin1String(file))) << file << "\n" << files.toStdString();
    }
}

// Every entry's description begins on a line of its own, after its whole
// synopsis; a closed pipe is told as what it is.
TEST(Navroute, ManualPageEntriesAndExitStatusRenderAsMeant) {
    const QString text = renderedPage("navroute");
    ASSERT_FALSE(text.isEmpty());
    // man stretches lines with extra blanks to reach the right edge. simplified reduces them to
    // single ones, without which the sentences below might not be found.
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        lines.append(line.simplified());
    }
    for (const char* begins :
         {"Prints the whole route as JSON.", "Writes the timetables as a GTFS feed",
          "Writes a new route from the ferry route", "Applies the route editor's operations",
          "Writes a new route from the template"}) {
        // startsWith is the point here: the sentence must open its line. Had it been run together
        // with the synopsis before it, it would still be on the page but not at the start of a
        // line.
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) {
            return l.startsWith(QLatin1String(begins));
        })) << begins;
    }
    // 141 is what a shell reports for a program ended by SIGPIPE: 128 plus the signal's number,
    // 13.
    const QString exits = sectionOf(text, QStringLiteral("EXIT STATUS")).join(u' ').simplified();
    EXPECT_FALSE(exits.contains(QStringLiteral("closed pipe"))) << exits.toStdString();
    EXPECT_TRUE(exits.contains(QStringLiteral("quietly, by SIGPIPE"))) << exits.toStdString();
    EXPECT_TRUE(exits.contains(QStringLiteral("141"))) << exits.toStdString();
}

// The columns of set ROW COL are the route editor's own, a table each.
TEST(Navroute, ManualPageListsEveryEditColumnByItsNumber) {
    const QStringList section = sectionOf(renderedPage("navroute"), QStringLiteral("EDIT COLUMNS"));
    ASSERT_FALSE(section.isEmpty());
    // Each table's entry: its name alone on a line, its columns on the lines below.
    std::map<QString, QString> entries;
    QString current;
    for (const QString& line : section) {
        const QString word = line.trimmed();
        // Exactly seven blanks of indent mark a table's name, and eight or more mark its columns.
        // This is man's usual layout, so the test depends on how the page is indented, not on its
        // words alone.
        if (line.startsWith(QStringLiteral("       ")) &&
            !line.startsWith(QStringLiteral("        "))) {
            current = word;
        } else if (!current.isEmpty() && !word.isEmpty()) {
            // The blank after each piece separates wrapped lines and also ends the text. The
            // comparison below relies on every item being followed by a blank.
            entries[current] += word + u' ';
        }
    }
    // Columns from first on: the header has no key column.
    const auto expect = [&](const char* table, auto columns, size_t first = 0) {
        SCOPED_TRACE(table);
        const QString listed = entries[QLatin1String(table)];
        ASSERT_FALSE(listed.isEmpty());
        for (size_t i = 0; i < columns.size(); ++i) {
            QString heading = QString::fromUtf16(columns[i].heading).trimmed();
            // Some headings have a second line in the editor, which the page puts after the first
            // with a blank between them.
            if (columns[i].second) {
                heading += u' ' + QString::fromUtf16(columns[i].second).trimmed();
            }
            const QString item = QString::number(i + first) + u' ' + heading;
            // The item has to stand between blanks or at the very start. Without that, column 1
            // could be found inside column 11.
            EXPECT_TRUE(listed.startsWith(item + u' ') || listed.contains(u' ' + item + u' '))
                << item.toStdString() << " in " << listed.toStdString();
        }
        EXPECT_FALSE(listed.contains(u' ' + QString::number(columns.size() + first) + u' '))
            << listed.toStdString();
    };
    // The header's columns count from 1 and those of the other tables from 0, where 0 is the key.
    // The scripts in the tests above use these numbers, such as column 1 for the line's name and
    // column 9 for a departure.
    expect("header", headerColumns(), 1);
    expect("route", routeColumns());
    expect("ports", portColumns());
    expect("locations", locationColumns());
    expect("seaways", seawayColumns());
    expect("ships", shipColumns());
    expect("sightseeing", sightseeingColumns());
    expect("company", companyColumns());
    expect("schedule:N", timetableColumns());
    // Nine tables are compared above, so a tenth on the page would have gone unchecked; the count
    // brings it to notice.
    EXPECT_EQ(entries.size(), 9u);
}

// A port whose longitude is not a number must not stop the export. It is reported in two places, a
// list named skipped and a feature with null geometry, and the test makes sure that the two agree.
TEST(Navroute, GeoJsonLeavesOutWhatHasNoPositionAndSaysWhy) {
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    // The bytes are changed without decoding, since both the old and the new text are plain ASCII.
    // The search for Kobe's record confirms that the sample still has it as PO1.
    QByteArray text = readWholeFile(route).bytes;
    const QByteArray kobe = "PO1,P1,";
    const qsizetype at = text.indexOf(kobe);
    ASSERT_GE(at, 0);
    // Kobe's longitude made a text that is no number.
    text.replace("135.19,34.68", "east,34.68");
    ASSERT_EQ(writeWholeFile(route, text).error(), QString());
    const ToolRun r = navroute({QStringLiteral("geojson"), route});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    const QJsonArray skipped = o[QStringLiteral("skipped")].toArray();
    ASSERT_FALSE(skipped.isEmpty());
    EXPECT_EQ(skipped[0].toObject()[QStringLiteral("key")].toString(), QStringLiteral("PO1"));
    EXPECT_FALSE(skipped[0].toObject()[QStringLiteral("reason")].toString().isEmpty());
    // The same as a feature without geometry, which tools that keep features keep.
    int unplaced = 0;
    for (const QJsonValue& f : o[QStringLiteral("features")].toArray()) {
        const QJsonObject feature = f.toObject();
        const QJsonObject properties = feature[QStringLiteral("properties")].toObject();
        if (feature[QStringLiteral("geometry")].isNull()) {
            ++unplaced;
            EXPECT_FALSE(properties[QStringLiteral("reason")].toString().isEmpty());
        } else {
            // Coordinates to six decimals at most.
            const QJsonValue c =
                feature[QStringLiteral("geometry")].toObject()[QStringLiteral("coordinates")];
            // A JSON document holds an array or an object, so the coordinates are wrapped in an
            // array to be turned into text. The pattern then looks for a point with seven or more
            // digits after it.
            const QByteArray text = QJsonDocument(QJsonArray{c}).toJson(QJsonDocument::Compact);
            EXPECT_FALSE(QRegularExpression(QStringLiteral("\\.\\d{7,}"))
                             .match(QString::fromLatin1(text))
                             .hasMatch())
                << text.constData();
        }
        if (properties[QStringLiteral("kind")] == QStringLiteral("ship")) {
            EXPECT_TRUE(properties[QStringLiteral("at")].toString().contains(u'T'));
        }
    }
    // Every entry in the skipped list has its feature without geometry, and there are no others.
    EXPECT_EQ(unplaced, skipped.size());
}

// Compares the printed timetable of one ship with known lines, and the positions command with that
// timetable, so the two are tied to the same reading of the route.
TEST(Navroute, TimetablePrintsTheDaysSailingsOfAShip) {
    const QString route = kSampleDir + QStringLiteral("/SETOUCHI.nvd");
    const ToolRun r = navroute({QStringLiteral("timetable"), route, QStringLiteral("S1"),
                                QStringLiteral("--date"), QStringLiteral("2027/03/10")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString text = QString::fromUtf8(r.out);
    EXPECT_TRUE(text.startsWith(QStringLiteral("さざなみ銀河  2027/03/10 の時刻表")));
    // The columns are port, arrival, boarding and departure, parted by tabs. A time on the day
    // asked for stands alone; one on a later day carries its date, as in the Beppu line of 11
    // March.
    EXPECT_TRUE(text.contains(QStringLiteral("神戸\t06:50\t17:50\t18:30\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("別府\t03/11 06:50\t03/11 17:50\t03/11 18:30\n")));
    // At the middle of the Kobe call the position pass stands the ship at Kobe.
    const ToolRun at = navroute({QStringLiteral("positions"), route, QStringLiteral("--at"),
                                 QStringLiteral("2027/03/10 12:40:00")});
    const QJsonObject ferry = QJsonDocument::fromJson(at.out.split('\n').first()).object();
    EXPECT_DOUBLE_EQ(ferry[QStringLiteral("ShipLon")].toDouble(), 135.19);
    EXPECT_DOUBLE_EQ(ferry[QStringLiteral("ShipLat")].toDouble(), 34.68);
    // A ship that does not exist and a date that is not in the expected form are both wrong
    // arguments and give code 2.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("timetable"), route, QStringLiteral("S9"),
                      QStringLiteral("--date"), QStringLiteral("2027/03/10")},
          QStringList{QStringLiteral("timetable"), route, QStringLiteral("S1"),
                      QStringLiteral("--date"), QStringLiteral("tomorrow")}}) {
        EXPECT_EQ(navroute(wrong).exitCode, 2);
    }
}

// The line's zone, kept beside the route or asked for, is the feed's agency zone and the
// positions' offset, and the same whatever the computer's zone.
TEST(Navroute, TheLinesTimeZoneIsTheFeedsAndThePositions) {
    // The zone can come from three places, and the test goes through them in order: the default, a
    // file kept beside the route, and the option, which wins over the file. It then varies the
    // computer's own zone, which must make no difference.
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    const auto agencyZone = [&](const QStringList& options) {
        const QString out = dir.filePath(QStringLiteral("feed"));
        const ToolRun r =
            navroute(QStringList{QStringLiteral("gtfs"), route, out, QStringLiteral("--from"),
                                 QStringLiteral("2027/03/08"), QStringLiteral("--to"),
                                 QStringLiteral("2027/03/09")} +
                     options);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return readWholeFile(out + QStringLiteral("/agency.txt"))
            .bytes.split('\n')
            .value(1)
            .split(',')
            .value(3);
    };
    // Runs the positions command with another zone set as TZ for the child. The helper at the top
    // could take the environment as well; here the lambda also checks the exit code and gives back
    // just the output.
    const auto positions = [&](const QByteArray& machineZone, const QStringList& options) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(machineZone));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NAVROUTE),
                QStringList{QStringLiteral("positions"), route, QStringLiteral("--at"),
                            QStringLiteral("2027/03/10 08:45:00")} +
                    options);
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return p.readAllStandardOutput();
    };
    const QString kept = dir.filePath(QStringLiteral("SETOUCHI.timezone"));
    // This must run before the file is written, because it is the case without one. From the next
    // line on the route has a zone of its own, and the later cases rely on London being kept
    // there.
    EXPECT_EQ(agencyZone({}), "Asia/Tokyo");
    ASSERT_TRUE(writeWholeFile(kept, "Europe/London\n").ok());
    EXPECT_EQ(agencyZone({}), "Europe/London");
    EXPECT_EQ(agencyZone({QStringLiteral("--timezone"), QStringLiteral("Asia/Seoul")}),
              "Asia/Seoul");
    // On 10 March London is still on winter time, so its offset is +00:00. The closing quote in
    // each text ties it to the end of the time.
    const struct {
        QStringList options;
        const char* offset;
    } cases[] = {
        {{}, "+00:00\""},
        {{QStringLiteral("--timezone"), QStringLiteral("Asia/Tokyo")}, "+09:00\""},
    };
    for (const auto& c : cases) {
        const QByteArray inUtc = positions("UTC", c.options);
        EXPECT_TRUE(inUtc.contains("\"BaseDayTime\":\"2027-03-10T")) << inUtc.constData();
        EXPECT_TRUE(inUtc.contains(c.offset)) << inUtc.constData();
        // The output must be the same to the byte under three machine zones, UTC, Tokyo and Los
        // Angeles; any local time that slipped in would show as a difference.
        EXPECT_EQ(positions("Asia/Tokyo", c.options), inUtc);
        EXPECT_EQ(positions("America/Los_Angeles", c.options), inUtc);
    }
}

// A usage error names what was wrong before the usage.
TEST(Navroute, AUsageErrorNamesTheWordItStoppedAt) {
    const QString sample = QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd"));
    // A target in the system's temporary folder, whose name no case may bring into being. One
    // check after the loop covers them all, which is why they share it.
    const QString out = QDir::temp().filePath(QStringLiteral("navroute-usage-never-written"));
    struct Case {
        // The words of a command line and the message expected after "navroute: ". The message is
        // compared whole, so its wording belongs to the test.
        QStringList args;
        const char* says;
    };
    // The cases go from unknown words to known options with missing, repeated or unusable values.
    // A repeated option is not answered alike everywhere: new names the option, while geojson says
    // that it takes other arguments. The last case has no words at all.
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "unknown option --bogus"},
        {{QStringLiteral("frobnicate"), sample}, "unknown command frobnicate"},
        {{QStringLiteral("positions"), sample, QStringLiteral("--bogus")},
         "positions takes no option --bogus"},
        {{QStringLiteral("dump"), QStringLiteral("-x"), sample}, "dump takes no option -x"},
        {{QStringLiteral("gtfs"), sample, out, QStringLiteral("--zip"), QStringLiteral("--bogus"),
          QStringLiteral("1")},
         "gtfs takes no option --bogus"},
        {{QStringLiteral("gtfs"), sample, out, QStringLiteral("--url")},
         "--url wants a value after it"},
        {{QStringLiteral("gtfs"), sample, out, QStringLiteral("--from"), QStringLiteral("May")},
         "--from wants \"yyyy/mm/dd\", not \"May\""},
        {{QStringLiteral("gtfs"), sample, out, QStringLiteral("extra")},
         "gtfs takes no argument extra"},
        {{QStringLiteral("fromgtfs"), sample, out, QStringLiteral("--chart")},
         "--chart wants a value after it"},
        {{QStringLiteral("new"), out, QStringLiteral("--map"), QStringLiteral("x.bmp")},
         "new takes no option --map"},
        {{QStringLiteral("new"), out, QStringLiteral("--name"), QStringLiteral("a"),
          QStringLiteral("--name"), QStringLiteral("b")},
         "new takes --name once"},
        {{QStringLiteral("new"), out, QStringLiteral("--name")}, "--name wants a value after it"},
        {{QStringLiteral("--help"), QStringLiteral("dump")}, "--help stands alone"},
        {{QStringLiteral("check")}, "check takes other arguments"},
        {{QStringLiteral("gtfs"), sample, out, QStringLiteral("--timezone"),
          QStringLiteral("Asia/Atlantis")},
         "--timezone wants a time zone this system knows (an IANA name such as Asia/Tokyo), not "
         "\"Asia/Atlantis\""},
        {{QStringLiteral("positions"), sample, QStringLiteral("--timezone"),
          QStringLiteral("Asia/Atlantis")},
         "--timezone wants a time zone this system knows (an IANA name such as Asia/Tokyo), not "
         "\"Asia/Atlantis\""},
        {{QStringLiteral("geojson"), sample, QStringLiteral("--at"),
          QStringLiteral("2027/03/10 8:00"), QStringLiteral("--at"),
          QStringLiteral("2027/03/10 9:00")},
         "geojson takes other arguments"},
        {{}, "a command is wanted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ToolRun r = navroute(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        // The first line of standard error is cut at its line end and compared exactly. The usage
        // must follow after it, so that the reason is seen first.
        EXPECT_EQ(r.err.left(r.err.indexOf('\n')), QByteArray("navroute: ") + c.says);
        EXPECT_TRUE(r.err.contains("\nusage: navroute dump")) << r.err.constData();
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A reader that stops early ends navroute quietly by SIGPIPE, as it ends other
// tools, even when whoever started it left SIGPIPE ignored.
TEST(Navroute, AClosedPipeEndsItQuietly) {
    // Both texts are prepared before the fork, so the child has nothing to allocate and merely
    // passes pointers on to exec.
    const QByteArray program = NAVROUTE;
    const QByteArray route =
        QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd")).toLocal8Bit();
    // A signal set to be ignored stays ignored across exec, so a program started that way would
    // see failed writes and no signal. The second round makes sure that navroute ends by SIGPIPE
    // all the same.
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
        int out[2], err[2];
        ASSERT_EQ(::pipe(out), 0);
        ASSERT_EQ(::pipe(err), 0);
        // The reader is gone before anything is written.
        ::close(out[0]);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::close(err[0]);
            ::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
            // exec takes the arguments as a list closed by a null pointer, with the program's own
            // path as the first of them.
            const char* argv[] = {program.constData(), "positions", route.constData(), nullptr};
            ::execv(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        ::close(out[1]);
        ::close(err[1]);
        QByteArray said;
        char buffer[512];
        // The loop ends when the last writing end of the pipe is closed, that is, when navroute
        // ends. This works because the test has closed its own copy. Reading comes before waiting,
        // so a child with much to say cannot block on a full pipe.
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
            said.append(buffer, n);
        }
        ::close(err[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The program must really have died of the signal; leaving with code 141 does not count.
        // If it ended by itself, the message shows its code, and 127 there means that it could not
        // be started.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_TRUE(said.isEmpty()) << said.constData();
    }
}

// Gathers the ways to earn code 2: a file whose count is not a number, a missing argument, an
// unknown command and a missing file. For the bad count, the message has to name the key it
// stopped at.
TEST(Navroute, RefusedFilesAndUsageExitWithTwo) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("X.nvd"));
    ASSERT_EQ(writeWholeFile(bad, QByteArray("MAX_ROUTE=0\rMAX_PORT=many\r")).error(), QString());
    const ToolRun refused = navroute({QStringLiteral("check"), bad});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("MAX_PORT="));
    EXPECT_EQ(navroute({QStringLiteral("dump")}).exitCode, 2);
    EXPECT_EQ(navroute({QStringLiteral("frobnicate"), bad}).exitCode, 2);
    EXPECT_EQ(
        navroute({QStringLiteral("dump"), dir.filePath(QStringLiteral("missing.nvd"))}).exitCode,
        2);
}

}  // namespace

// navroute ops on a copy of the sample: records written, listed and reported, the
// refusals with their statuses, and the journal beside the route.
TEST(Navroute, OpsWritesListsAndReportsTheJournalBesideTheRoute) {
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    const QString journal = dir.filePath(QStringLiteral("SETOUCHI.ops.jsonl"));
    // Puts ops and the route in front of the words, so the steps below hold just the verb and its
    // arguments. The list is taken by value and changed in place.
    const auto ops = [&route](QStringList words) {
        words.prepend(route);
        words.prepend(QStringLiteral("ops"));
        return navroute(words);
    };
    struct Step {
        QStringList words;
        int exitCode;
        const char* says;  // in standard output when done, else in standard error
    };
    // The steps run in order on one journal and build on each other. The first five are accepted
    // and get the ids 1 to 5, the last of them withdrawing record 2; a second withdrawal of it is
    // refused later. A refusal that follows from the route or the journal gives 1, wrong words
    // give 2, and none may add a line.
    const Step steps[] = {
        {{"cancel", "S1", "2027/03/10", "--reason", "強風のため", "--reason-en", "High winds",
          "--cause", "weather"},
         0,
         " cancel S1 2027/03/10 S1D2: 強風のため / High winds (weather)\n"},
        {{"delay", "S2", "2027/03/11", "25", "--entry", "S2D2"},
         0,
         " delay S2 2027/03/11 S2D2: 25 min\n"},
        {{"extra", "S5", "2027/03/12", "15:30"}, 0, " extra S5 2027/03/12 15:30 like S5D2\n"},
        {{"notice", "桟橋工事のため乗り場が変わります", "--text-en", "The pier has moved", "--port",
          "P1", "--from", "2027/03/10 5:00", "--until", "2027/03/20 23:00"},
         0,
         " notice port P1 2027/03/10 5:00 - 2027/03/20 23:00: 桟橋工事"},
        {{"withdraw", "2"}, 0, " withdraw 2\n"},
        // A voyage that does not sail that day, a port it does not call at, a delay past a day.
        {{"cancel", "S1", "2027/03/11", "--reason", "x"},
         1,
         "navroute: S1 has no voyage that starts on 2027/03/11\n"},
        {{"cancel", "S1", "2027/03/10", "--entry", "S1D1", "--reason", "x"},
         1,
         "navroute: the voyage S1D1 of S1 does not sail on 2027/03/10\n"},
        {{"delay", "S1", "2027/03/10", "10", "--from", "P3"},
         1,
         "navroute: the voyage S1D2 of S1 does not call at P3 (it calls at P1, P7)\n"},
        {{"delay", "S1", "2027/03/10", "1500"},
         1,
         "navroute: a delay is 0 to 1440 minutes (a day), not 1500\n"},
        {{"cancel", "S9", "2027/03/10", "--reason", "x"},
         1,
         "navroute: no ship has the code \"S9\"\n"},
        {{"withdraw", "2"}, 1, "navroute: record 2 is withdrawn already\n"},
        {{"cancel", "S1", "yesterday", "--reason", "x"}, 2, "navroute: DATE wants \"yyyy/mm/dd\""},
        {{"delay", "S1", "2027/03/10", "10", "--like", "S1D2"},
         2,
         "navroute: ops delay takes no option --like\nusage:"},
        {{"pause"}, 2, "navroute: ops has no verb pause\nusage:"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.words.join(u' ').toStdString());
        const ToolRun r = ops(s.words);
        EXPECT_EQ(r.exitCode, s.exitCode) << r.err.constData();
        EXPECT_TRUE((s.exitCode == 0 ? r.out : r.err).contains(s.says))
            << r.out.constData() << r.err.constData();
    }
    // Four records and a withdraw, one JSON object a line, each with its id.
    const QList<QByteArray> lines = readWholeFile(journal).bytes.split('\n');
    // Five lines that each end in a line end split into six pieces, the last one empty. This also
    // shows that the refused steps wrote nothing.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.last().isEmpty());
    const ToolRun listed = ops({QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.constData();
    const QList<QByteArray> objects = listed.out.trimmed().split('\n');
    ASSERT_EQ(objects.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(objects[i]).object();
        EXPECT_EQ(o[QStringLiteral("id")].toInt(), i + 1);
        // The element at 1 is record 2, withdrawn by record 5. For the others a value of 0 or no
        // value at all passes, since toInt gives 0 for a missing field.
        EXPECT_EQ(o[QStringLiteral("withdrawn_by")].toInt(), i == 1 ? 5 : 0);
        EXPECT_TRUE(o[QStringLiteral("written")].toString().contains(QRegularExpression(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"))));
        EXPECT_FALSE(o[QStringLiteral("by")].toString().isEmpty());
    }
    const ToolRun day =
        ops({QStringLiteral("list"), QStringLiteral("--date"), QStringLiteral("2027/03/12")});
    // The extra sailing is on 12 March itself, and the notice runs from 10 to 20 March and so
    // covers that day. The cancellation and the delay belong to other days.
    EXPECT_EQ(day.out.count('\n'), 2) << day.out.constData();  // the extra and the notice
    const ToolRun report =
        ops({QStringLiteral("report"), QStringLiteral("--from"), QStringLiteral("2027/03/10"),
             QStringLiteral("--to"), QStringLiteral("2027/03/12"), QStringLiteral("--csv")});
    ASSERT_EQ(report.exitCode, 0) << report.err.constData();
    // The rows are compared with their line ends, which are carriage return and line feed in the
    // CSV form. A row is found by its date and ship code, and its numbers are part of the
    // comparison.
    EXPECT_TRUE(report.out.contains("2027-03-10,S1,さざなみ銀河,1,0,1,0,1,0,0,0,0,0\r\n"))
        << report.out.constData();
    // The withdrawn delay is not counted.
    EXPECT_TRUE(report.out.contains("2027-03-11,S2,しおかぜ銀河,1,1,0,0,0,0,0,0,0,0\r\n"));
    EXPECT_TRUE(report.out.contains("2027-03-12,S5,しまじまⅢ,2,2,0,0,0,0,0,0,0,0\r\n"));
}

// A torn last line is told and left out; a line that does not read refuses the journal, and
// nothing is appended to it.
TEST(Navroute, OpsTellsATornLastLineAndRefusesABrokenJournal) {
    // The same broken text is tried twice, first without a line end and then with one. Just that
    // one byte decides whether it is taken for a write that was cut off or for damage.
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    const QString journal = dir.filePath(QStringLiteral("SETOUCHI.ops.jsonl"));
    const auto ops = [&route](QStringList words) {
        words.prepend(route);
        words.prepend(QStringLiteral("ops"));
        return navroute(words);
    };
    ASSERT_EQ(ops({QStringLiteral("cancel"), QStringLiteral("S1"), QStringLiteral("2027/03/10"),
                   QStringLiteral("--reason"), QStringLiteral("強風のため")})
                  .exitCode,
              0);
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Half an object with no line end is what an interrupted write leaves. The list must still
    // succeed, show the one sound record, and mention the torn line on standard error.
    file.write("{\"id\":2,\"writ");
    file.close();
    const ToolRun torn = ops({QStringLiteral("list")});
    EXPECT_EQ(torn.exitCode, 0);
    EXPECT_TRUE(torn.err.startsWith("navroute: SETOUCHI.ops.jsonl:2: the last line is torn"))
        << torn.err.constData();
    EXPECT_EQ(torn.out.count('\n'), 1);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // With a line end the fragment is a finished line, and a finished line must be JSON. Both
    // reading and writing commands now refuse the journal with 2.
    file.write("\n");
    file.close();
    for (const QStringList& words :
         {QStringList{QStringLiteral("list")},
          QStringList{QStringLiteral("withdraw"), QStringLiteral("1")}}) {
        const ToolRun refused = ops(words);
        EXPECT_EQ(refused.exitCode, 2) << words.first().toStdString();
        EXPECT_TRUE(refused.err.startsWith("navroute: SETOUCHI.ops.jsonl:2: not JSON"))
            << refused.err.constData();
    }
    // Two line ends are left: that of the first record and the one added by the test. A withdrawal
    // that was written in spite of the refusal would have made a third.
    EXPECT_EQ(readWholeFile(journal).bytes.count('\n'), 2) << "nothing appended to it";
}

// The journal's verbs and its file have their place in the manual page.
TEST(Navroute, ManualPageTellsOfTheOperationsJournal) {
    // The verbs are looked up in the rendered page with the whole beginning of their synopsis, and
    // the limits of the journal in a section of its own.
    const QString page = renderedPage("navroute");
    for (const char* verb : {"cancel", "delay", "extra", "notice", "withdraw", "list", "report"}) {
        EXPECT_TRUE(page.contains(QStringLiteral("navroute ops ROUTE.nvd ") + QLatin1String(verb)))
            << verb;
    }
    // Filled lines are justified: words are compared with single blanks.
    const QString journal =
        sectionOf(page, QStringLiteral("OPERATIONS JOURNAL")).join(u' ').simplified();
    for (const char* word : {"ROUTE.ops.jsonl", "one JSON object a line", "a writer killed",
                             "64 KiB", "1,000,000 records"}) {
        EXPECT_TRUE(journal.contains(QLatin1String(word))) << word << "\n" << journal.toStdString();
    }
}

// A journal that cannot be made in a folder the user may not write is not written (exit 3),
// and the route beside it is left as it was.
TEST(Navroute, OpsInAFolderThatCannotBeWrittenExitsWithThree) {
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    // Mode 0555 allows listing and entering the folder but no new files in it. The route can
    // therefore be read, and the first thing to fail is making the journal.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    const std::optional<ToolRun> r = navrouteAsAnOrdinaryUser(
        {QStringLiteral("ops"), route, QStringLiteral("delay"), QStringLiteral("S1"),
         QStringLiteral("2027/03/10"), QStringLiteral("15")});
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // The permissions have been given back by now, before the skip or any check can leave the
    // test, so the temporary folder can be removed.
    if (!r) {
        GTEST_SKIP() << "root's rights over permissions cannot be put aside here";
    }
    // Code 3 is the one for output that cannot be written, as in the other commands. The message
    // names the journal without its folder, and nothing on standard output may suggest that the
    // delay was recorded.
    EXPECT_EQ(r->exitCode, 3) << r->err.constData();
    EXPECT_TRUE(r->err.startsWith("navroute: SETOUCHI.ops.jsonl: ")) << r->err.constData();
    EXPECT_TRUE(r->out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("SETOUCHI.ops.jsonl"))));
}

// gtfs --with-operations: a voyage cancelled whole leaves its trip's service on its day, and
// only that; a cancel from a port on and a withdrawn cancel change nothing; without the option
// the feed is the one the route alone gives; a journal that does not read stops it (exit 2).
TEST(Navroute, GtfsWithOperationsTakesTheWholeCancellationsOutOfTheServices) {
    QTemporaryDir dir;
    copySample(dir);
    const QString route = dir.filePath(QStringLiteral("SETOUCHI.nvd"));
    // Writes one record into the journal of the copied route and expects it to be accepted. The
    // order of the calls gives the ids, which the withdrawal relies on.
    const auto run = [&route](QStringList words) {
        words.prepend(route);
        words.prepend(QStringLiteral("ops"));
        const ToolRun r = navroute(words);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    };
    // Record 1 cancels a whole voyage and is withdrawn by record 3, record 2 cancels from a port
    // on, and record 4 cancels a whole voyage and stands. The last is thus the one record that may
    // change the feed.
    run({"cancel", "S1", "2027/03/10", "--reason", "機関故障のため", "--cause", "mechanical"});
    run({"cancel", "S2", "2027/03/11", "--from", "P1", "--reason", "濃霧のため"});
    run({"withdraw", "1"});
    run({"cancel", "S5", "2027/03/12", "--reason", "強風のため", "--cause", "weather"});
    // All exports cover the same week and go to folders of their own, so whole feeds can be
    // compared. The route and the option are what varies.
    const auto gtfs = [&](const QString& from, const QString& name, bool withOperations) {
        QStringList words{QStringLiteral("gtfs"),       from,
                          dir.filePath(name),           QStringLiteral("--from"),
                          QStringLiteral("2027/03/08"), QStringLiteral("--to"),
                          QStringLiteral("2027/03/14")};
        if (withOperations) {
            words.append(QStringLiteral("--with-operations"));
        }
        return navroute(words);
    };
    const QString alone = QDir(kSampleDir).filePath(QStringLiteral("SETOUCHI.nvd"));
    // The first run gives the feed to measure by. The second asks for operations although the
    // sample has no journal, and the third has a journal but does not ask; both must equal the
    // first.
    ASSERT_EQ(gtfs(alone, QStringLiteral("alone"), false).exitCode, 0);
    ASSERT_EQ(gtfs(alone, QStringLiteral("nojournal"), true).exitCode, 0);
    ASSERT_EQ(gtfs(route, QStringLiteral("plain"), false).exitCode, 0);
    const ToolRun with = gtfs(route, QStringLiteral("with"), true);
    ASSERT_EQ(with.exitCode, 0) << with.err.constData();
    const QMap<QString, QByteArray> before =
        gtfstest::feedFolder(dir.filePath(QStringLiteral("alone")));
    EXPECT_EQ(gtfstest::feedFolder(dir.filePath(QStringLiteral("plain"))), before);
    EXPECT_EQ(gtfstest::feedFolder(dir.filePath(QStringLiteral("nojournal"))), before);
    // One removal row, the whole cancel's, and every other file as it was.
    QMap<QString, QByteArray> want = before;
    // In calendar_dates.txt the exception type 2 takes a service out on a date. The expected feed
    // is the plain one with this single row at its end, so its place in the file counts too.
    want[QStringLiteral("calendar_dates.txt")].append("S5_S5D2,20270312,2\n");
    const QMap<QString, QByteArray> got =
        gtfstest::feedFolder(dir.filePath(QStringLiteral("with")));
    // The maps hold every file by name with its bytes, so one comparison shows that trips, calls
    // and all other files stayed as they were.
    EXPECT_EQ(got, want);
    // A consumer no longer finds that voyage's departures, and finds every other one.
    const QStringList departures = gtfstest::gtfsDepartures(got);
    EXPECT_EQ(departures, gtfstest::gtfsDepartures(want));
    // Fewer departures than before proves that the removal row really names a service that sails
    // on that day; a row for an unknown service would have changed the file and nothing else.
    EXPECT_LT(departures.size(), gtfstest::gtfsDepartures(before).size());
    // A journal that does not read is refused, as ops refuses it, and nothing is written.
    QFile file(dir.filePath(QStringLiteral("SETOUCHI.ops.jsonl")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The journal holds four records, so the added line is the fifth, as the message must say. It
    // ends in a line end and is therefore damage, not a torn write, and no folder for the feed may
    // appear.
    file.write("{\"id\":9,\n");
    file.close();
    const ToolRun refused = gtfs(route, QStringLiteral("refused"), true);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.startsWith("navroute: SETOUCHI.ops.jsonl:5: not JSON"))
        << refused.err.constData();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("refused"))));
}
