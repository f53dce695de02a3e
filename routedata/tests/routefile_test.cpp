// Route data files: reading by first occurrence, refusing damaged files, and the exact
// bytes written.
#include "routedata/routefile.h"

#include "base/cp932.h"
#include "base/wholefile.h"
#include "tests/support/ordinaryuser.h"
#include "tests/support/routefixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace navello {
namespace {

using testing::smallRoute;

// Keeps only the bytes of the encoding result. Text that CP932 cannot hold is not reported here,
// so callers pass only text it can hold.
QByteArray sjis(const QString& text) {
    return encodeCp932(text).bytes;
}

// Writes a main file (given as text with carriage returns) into the directory.
QString writeMain(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.filePath(name);
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and this
    // helper has to return the path.
    EXPECT_EQ(writeWholeFile(path, sjis(text)).error(), QString());
    return path;
}

// Takes the route by value because building stores the text, the date and the headers in its
// argument, and the caller's route should stay as it was. The fixed date is the one in the DATTD
// line of kSmallRouteText.
QString builtText(RouteData d) {
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 12, 20));
    return d.fileText;
}

// Writes the small route into the directory as R.nvd with its side files.
QString writeSmallRoute(const QTemporaryDir& dir) {
    RouteData d = smallRoute();
    // Has to come before WriteRouteFiles, which writes the main file from the fileText that is
    // built here.
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    const QString path = dir.filePath(QStringLiteral("R.nvd"));
    EXPECT_TRUE(WriteRouteFiles(d, path, dir.path(), QStringLiteral("R")).ok());
    return path;
}

// Serves both as the exact text the writer must produce and as the sound input that reader tests
// copy or damage. Each line ends with a carriage return alone. MAX_SCHD holds one count per ship,
// each closed by a comma: "1,0," gives ship 1 one entry and ship 2 none, so the SCHEDULE-2 marker
// has nothing after it.
const char16_t* const kSmallRouteText =
    u"NAVELLO 航路設定用ファイル－Constructed by Ver.1.0\r"
    u"LINED=瀬戸内テスト航路\rLTDD=ナベロ汽船\rDATTD=2026/12/20\r"
    u"INFOBOADLOCATE=RIGHTDOWN\rPL_Lang=JAPANESE\rPL_Design=RUP\rP_BkColor=CLR\rP_FrColor=BLK\r"
    u"P_YOKO=ON\rSGL_Lang=ENGLISH\rSGL_Design=LDN\rSG_BkColor=WHT\rSG_FrColor=RED\rSG_YOKO=OFF\r"
    u"SeawayColor=BLU\r"
    u"MAX_PORT=2\rMAX_LOCATE=1\rMAX_ROUTE=3\rMAX_SEAWAY=1\rMAX_SIGHTSEEING=1\rMAX_SHIP=2\r"
    u"MAX_SCHD=1,0,\rMAPPATH=chart.bmp\r"
    u"<PORT>\rPO1,P1,神戸,4200,3150,135.19,34.68,Kobe,\rPO2,P2,別府,300,5100,131.51,33.29,Beppu,\r"
    u"<LOCATE>\rLO1,L1,来島海峡,2100,4400,132.99,34.12,Kurushima Strait,\r"
    u"<ROUTE>\rRO1,P1,IAO,0,17:30,0,17:40,0,18:30,神戸発,\rRO2,L1,AP,1,01:30,,,,,,\r"
    u"RO3,P2,IO,1,06:50,,,1,07:20,,\r"
    u"<SEAWAYS>\rSW1,W1,P1,L1,2,\r"
    u"<INFORMATION OF LAND>\rGH1,G1,明石海峡大橋,Akashi Kaikyo Bridge,3900,3200,135.02,34.62,\r"
    u"<INFORMATION OF CORPRATION>\rCPI1,ナベロ汽船株式会社,Navello Kisen Co.,\r"
    u"<SHIPS>\rSH1,S1,せとかぜ,SETOKAZE,9245,153,25,架空造船,2019,setokaze.bmp,\r"
    u"SH2,S2,はまかぜ,HAMAKAZE,,,,,,,\r"
    u"<SCHEDULE-1>\rS1D1,26/01/01,00:00,26/12/31,23:59,DAILY,1_2_3_,通年,\r"
    u"<SCHEDULE-2>\r";

TEST(RouteWriter, BuildsTheExactText) {
    const QString text = builtText(smallRoute());
    EXPECT_EQ(text, QString::fromUtf16(kSmallRouteText));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_TRUE(text.endsWith(QStringLiteral("<SCHEDULE-2>\r")));
}

TEST(RouteWriter, NoShipsEndsWithTheShipsMarker) {
    RouteData d = smallRoute();
    // The count alone does not change the tables; resizeTables has to follow so that both agree
    // before the text is built.
    d.MAX_SHIP = 0;
    d.resizeTables();
    const QString text = builtText(d);
    // The MAX_SCHD line is still written without ships, only with an empty list.
    EXPECT_TRUE(text.contains(QStringLiteral("\rMAX_SHIP=0\rMAX_SCHD=\rMAPPATH=chart.bmp\r")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r<SHIPS>\r")));
    EXPECT_FALSE(text.contains(QStringLiteral("<SCHEDULE-")));
}

TEST(RouteWriter, WritesEveryFileAsItsBytesAndTheDateOfSaving) {
    QTemporaryDir dir;
    RouteData d = smallRoute();
    // The name, company and information texts come from the arguments, not from the route, and
    // building stores them in it. The date goes into DATTD with zeros filled in: 4 March 2027
    // becomes 2027/03/04.
    BuildRouteFileText(d, QStringLiteral("新航路"), QStringLiteral("新会社"),
                       QStringLiteral("案内\r\n2行目"), QDate(2027, 3, 4));
    EXPECT_EQ(d.DATTD, QStringLiteral("2027/03/04"));
    EXPECT_EQ(d.LINED, QStringLiteral("新航路"));
    const QString path = dir.filePath(QStringLiteral("ROUTE.nvd"));
    ASSERT_TRUE(WriteRouteFiles(d, path, dir.path(), QStringLiteral("ROUTE")).ok());

    const QByteArray main = readWholeFile(path).bytes;
    EXPECT_EQ(main, sjis(d.fileText));
    EXPECT_TRUE(main.contains("\rDATTD=2027/03/04\r"));
    // The information text passed above contains a line feed, but it goes to the .swi file, so
    // none reaches the main file.
    EXPECT_FALSE(main.contains('\n'));
    EXPECT_TRUE(main.endsWith("<SCHEDULE-2>\r"));
    // The .cpi and .swi files belong to the route as a whole; the others are a letter for the
    // table followed by the record's number. Port 2 and ship 2 have no remarks and still get a
    // file, an empty one.
    const struct {
        const char* suffix;
        QString text;
    } sides[] = {{".cpi", d.companyInfo.information},
                 {".swi", QStringLiteral("案内\r\n2行目")},
                 {".l1", d.location[1].remarks},
                 {".p1", d.port[1].remarks},
                 {".p2", QString()},
                 {".s1", d.ship[1].remarks},
                 {".s2", QString()},
                 {".g1", d.sightseeingPoint[1].guideText}};
    for (const auto& s : sides) {
        const FileReadResult r =
            readWholeFile(dir.filePath(QStringLiteral("ROUTE") + QString::fromLatin1(s.suffix)));
        // Checked apart from the bytes, because empty bytes alone would not show that the file for
        // an empty text was written.
        EXPECT_TRUE(r.exists) << s.suffix;
        EXPECT_EQ(r.bytes, sjis(s.text)) << s.suffix;
    }
    // The main file and the eight side files above, with no temporary and no time zone file among
    // them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 9);
}

// The side files of records no longer there go with the save; names the
// route would never write stay.
TEST(RouteWriter, SideFilesOfRecordsGoneGoWithTheSave) {
    QTemporaryDir dir;
    RouteData d = smallRoute();
    const QString path = dir.filePath(QStringLiteral("R.nvd"));
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    ASSERT_TRUE(WriteRouteFiles(d, path, dir.path(), QStringLiteral("R")).ok());
    // Near misses of a side file name for the base R: a number with a leading zero, a further
    // ending, no number, another base, and the full file name used as base. Removal has to match
    // the whole name exactly to spare them.
    const QStringList others = {QStringLiteral("R.p02"), QStringLiteral("R.p2.bak"),
                                QStringLiteral("R.px"), QStringLiteral("RR.p2"),
                                QStringLiteral("R.nvd.p2")};
    for (const QString& name : others) {
        ASSERT_TRUE(writeWholeFile(dir.filePath(name), "kept").ok());
    }
    // No save here ever wrote a file for location 7. It has to go all the same, so removal is
    // decided by the name and the present counts, not by what an earlier save left.
    ASSERT_TRUE(writeWholeFile(dir.filePath(QStringLiteral("R.l7")), "gone too").ok());
    d.MAX_PORT = 1;
    // Drops port 2, which makes R.p2 the side file of a record that is gone. Ship 2 is still
    // counted, so its R.s2 has to stay although it is empty.
    d.resizeTables();
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    ASSERT_TRUE(WriteRouteFiles(d, path, dir.path(), QStringLiteral("R")).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("R.p2"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("R.l7"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("R.p1"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("R.s2"))));
    for (const QString& name : others) {
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    }
    EXPECT_FALSE(readWholeFile(path).bytes.contains("PO2,"));
    // Nothing of the save stays behind.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)
                    .filter(QStringLiteral("R."))
                    .isEmpty());
}

TEST(RouteWriter, AFileThatCannotBeReplacedStopsTheSaveBeforeAnyFile) {
    QTemporaryDir dir;
    RouteData d = smallRoute();
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    // A directory where port 1's side file belongs: it can never be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("R.p1")));
    const WriteResult r =
        WriteRouteFiles(d, dir.filePath(QStringLiteral("R.nvd")), dir.path(), QStringLiteral("R"));
    EXPECT_FALSE(r.ok());
    // The result names the blocking file by itself as well as inside the message. The listing
    // below asks for files only, so the directory made above does not count in it.
    EXPECT_EQ(r.path, dir.filePath(QStringLiteral("R.p1")));
    EXPECT_TRUE(r.error().contains(QStringLiteral("R.p1")));
    // The set is replaced whole or not at all, and no temporary stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A save cut short at any step: the next open reads the old route or the
// new one, never a mix, and the save after it leaves nothing behind.
TEST(RouteWriter, ASaveStoppedAtAnyStepOpensAsTheOldRouteOrTheNew) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R.nvd"));
    RouteData before = smallRoute();
    BuildRouteFileText(before, before.LINED, before.LTDD, before.routeInfoText, QDate(2026, 1, 1));
    // The two routes differ in the main file, through port 1's name and the date, and in the side
    // files R.p1 and R.s2. A main file from one save beside side files from the other would
    // therefore match neither.
    RouteData after = before;
    after.port[1].name = QStringLiteral("神戸新港");
    after.port[1].remarks = QStringLiteral("新しい岸壁");
    after.ship[2].remarks = QStringLiteral("夏だけ");
    BuildRouteFileText(after, after.LINED, after.LTDD, after.routeInfoText, QDate(2026, 1, 2));
    // The remarks of ports and ships come from side files and the rest from the main file, so
    // comparing these tables covers both kinds at once.
    const auto tables = [](const RouteData& d) {
        return std::make_tuple(d.DATTD, d.port, d.ship, d.schedule);
    };
    // One undisturbed save counts how often the callback is asked, which gives the range of
    // stopping points for the loop below.
    int steps = 0;
    ASSERT_TRUE(WriteRouteFiles(before, path, dir.path(), QStringLiteral("R")).ok());
    ASSERT_TRUE(WriteRouteFiles(after, path, dir.path(), QStringLiteral("R"),
                                [&](FileStep, const QString&) {
                                    ++steps;
                                    return StepOutcome::Proceed;
                                })
                    .ok());
    // Hidden files are listed too, so that a temporary with a leading dot would show up as a
    // difference.
    const QStringList finished = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        SCOPED_TRACE(stopAt);
        // Puts the complete old set back, so each round replaces the same files as the counted
        // save did and step numbers mean the same.
        ASSERT_TRUE(WriteRouteFiles(before, path, dir.path(), QStringLiteral("R")).ok());
        int step = 0;
        // The result is not looked at, because a save that was stopped is judged only by what the
        // next open finds. The count is raised before the comparison, so stopAt 1 stops at the
        // very first step.
        WriteRouteFiles(after, path, dir.path(), QStringLiteral("R"),
                        [&](FileStep, const QString&) {
                            return ++step == stopAt ? StepOutcome::Stop : StepOutcome::Proceed;
                        });
        RouteData opened;
        // Read-only, so that opening does not fill a gap in the set with newly created empty
        // files.
        ASSERT_TRUE(openRouteFile(path, opened, SideFiles::ReadOnly).ok());
        EXPECT_TRUE(tables(opened) == tables(before) || tables(opened) == tables(after));
        // A normal save has to succeed on top of whatever the stopped one left, and has to end
        // with exactly the files of an undisturbed save.
        ASSERT_TRUE(WriteRouteFiles(after, path, dir.path(), QStringLiteral("R")).ok());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), finished);
    }
}

TEST(RouteWriter, TextShiftJisCannotHoldWritesNothing) {
    QTemporaryDir dir;
    RouteData d = smallRoute();
    // A ship emoji, which CP932 has no code for. It stands in a side file's text while the main
    // file's text is fine, so an empty folder afterwards shows that the texts are encoded before
    // the first file is put in place.
    d.ship[1].remarks = QStringLiteral("\U0001F6A2 フェリー");
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    const WriteResult r =
        WriteRouteFiles(d, dir.filePath(QStringLiteral("R.nvd")), dir.path(), QStringLiteral("R"));
    EXPECT_EQ(r.path, dir.filePath(QStringLiteral("R.s1")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(RouteReader, ReadsBackWhatWasWritten) {
    QTemporaryDir dir;
    RouteData written = smallRoute();
    const QString path = dir.filePath(QStringLiteral("ROUTE.nvd"));
    BuildRouteFileText(written, written.LINED, written.LTDD, written.routeInfoText,
                       QDate(2026, 12, 20));
    ASSERT_TRUE(WriteRouteFiles(written, path, dir.path(), QStringLiteral("ROUTE")).ok());

    RouteData read;
    const RouteReadResult r = openRouteFile(path, read);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    // Opening also records where the route lies, which the route built in memory does not know
    // yet. The path, the folder with its trailing separator and the base name without extension
    // are filled in so that the whole structures can be compared.
    written.routeFilePath = path;
    written.routeFileDir = withTrailingSeparator(dir.path());
    written.routeFileBase = QStringLiteral("ROUTE");
    EXPECT_EQ(read, written);
    // A round trip would still succeed if writer and reader mixed up the same two columns, so
    // longitude and latitude are also checked by value.
    EXPECT_EQ(read.port[1].longitude, QStringLiteral("135.19"));
    EXPECT_EQ(read.port[1].latitude, QStringLiteral("34.68"));
    EXPECT_EQ(read.sightseeingPoint[1].x, QStringLiteral("3900"));
    EXPECT_EQ(read.sightseeingPoint[1].longitude, QStringLiteral("135.02"));
}

TEST(RouteReader, FirstOccurrenceDecidesAndHeaderBlanksStay) {
    QTemporaryDir dir;
    // Apart from the PORT marker there are no section markers, so the ship and timetable records
    // have to be found by their keys alone.
    QString text = QStringLiteral(
        "NAVELLO\rLINED= 瀬戸内 \rLTDD=\rMAX_PORT=12\rMAX_LOCATE=0\rMAX_ROUTE=0\r"
        "MAX_SEAWAY=0\rMAX_SIGHTSEEING=0\rMAX_SHIP=2\rMAX_SCHD=2,4,\r<PORT>\r");
    // Twelve ports, so that PO1 is also the beginning of PO10, PO11 and PO12 and a key has to be
    // matched as a whole. The x value is a hundred times the number: port 10 has 1000.
    for (int n = 1; n <= 12; ++n) {
        text += QStringLiteral("PO%1,P%1,港%1,%2,0,135.%1,34,Port %1,\r").arg(n).arg(n * 100);
    }
    text += QStringLiteral("CPI1,c,C,\rSH1,a,,,,,,,,,\rSH2,b,,,,,,,,,\r");
    for (int j = 1; j <= 2; ++j) {
        text += QStringLiteral("S1D%1,,,,,DAILY,,,\r").arg(j);
    }
    for (int j = 1; j <= 4; ++j) {
        text += QStringLiteral("S2D%1,,,,,MON,,,\r").arg(j);
    }
    // A later LINED= line never counts.
    text += QStringLiteral("LINED=second\r");
    const QString path = writeMain(dir, QStringLiteral("t.nvd"), text);
    RouteData d;
    const RouteReadResult r = openRouteFile(path, d);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(d.LINED, QStringLiteral(" 瀬戸内 "));
    EXPECT_EQ(d.LTDD, QString());
    EXPECT_EQ(d.INFOBOADLOCATE, QString());  // missing header keys read as empty
    ASSERT_EQ(d.port.size(), 13);
    EXPECT_EQ(d.port[1].key, QStringLiteral("PO1"));
    EXPECT_EQ(d.port[1].x, QStringLiteral("100"));
    EXPECT_EQ(d.port[10].x, QStringLiteral("1000"));
    EXPECT_EQ(d.port[12].englishName, QStringLiteral("Port 12"));
    // The file lists the counts from ship 1 on, "2,4,"; reading puts a 0 in front so that the ship
    // number is the index. The timetables are then of size 3 and 5.
    EXPECT_EQ(d.MAX_SCHD, QVector<int>({0, 2, 4}));
    ASSERT_EQ(d.schedule.size(), 3);
    EXPECT_EQ(d.schedule[1].size(), 3);
    EXPECT_EQ(d.schedule[2].size(), 5);
    EXPECT_EQ(d.schedule[2][4].key, QStringLiteral("S2D4"));
}

TEST(RouteReader, ExtensionMustBeLowerCaseNvd) {
    QTemporaryDir dir;
    // All three files get the same sound text, so only the name can decide whether one is
    // accepted.
    const QString text = QString::fromUtf16(kSmallRouteText);
    struct Case {
        const char* name;
        bool accepted;
        // The message opens with the extension as it is spelled in the name, so B.NVD is reported
        // in capitals.
        const char* messageStart;
    } cases[] = {
        {"A.nvd", true, ""}, {"B.NVD", false, "NVDファイルは"}, {"C.txt", false, "txtファイルは"}};
    for (const Case& c : cases) {
        const QString path = writeMain(dir, QString::fromLatin1(c.name), text);
        // Filled beforehand, because an empty route could not show whether a refused file had
        // overwritten anything.
        RouteData d = smallRoute();
        const RouteData before = d;
        const RouteReadResult r = openRouteFile(path, d);
        EXPECT_EQ(r.ok(), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(r.message().startsWith(QString::fromUtf8(c.messageStart))) << c.name;
            EXPECT_TRUE(
                r.message().endsWith(QStringLiteral("使われるよう設定されたものではありません。")));
            EXPECT_EQ(d, before);
        }
    }
}

TEST(RouteReader, MissingSideFilesAreCreatedEmptyAndZeroCountsCreateNone) {
    QTemporaryDir dir;
    RouteData d = smallRoute();
    // Without locations and ships, no K.l or K.s file may appear. The two ports and one sight give
    // K.p1, K.p2 and K.g1, while K.cpi and K.swi depend on no count.
    d.MAX_SHIP = 0;
    d.MAX_LOCATE = 0;
    d.resizeTables();
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    // Writes the main file alone, which leaves the side files for the opening to create.
    const QString path = writeMain(dir, QStringLiteral("K.nvd"), d.fileText);
    RouteData read;
    ASSERT_TRUE(openRouteFile(path, read).ok());
    EXPECT_TRUE(read.port[2].remarks.isEmpty());
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("K.cpi"), QStringLiteral("K.g1"),
                                  QStringLiteral("K.nvd"), QStringLiteral("K.p1"),
                                  QStringLiteral("K.p2"), QStringLiteral("K.swi")}));
    for (const QString& f : files) {
        if (f != QLatin1String("K.nvd")) {
            EXPECT_EQ(QFileInfo(dir.filePath(f)).size(), 0) << f.toStdString();
        }
    }

    // Read-only use creates nothing.
    QTemporaryDir other;
    const QString path2 = writeMain(other, QStringLiteral("K.nvd"), d.fileText);
    ASSERT_TRUE(openRouteFile(path2, read, SideFiles::ReadOnly).ok());
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{QStringLiteral("K.nvd")});
}

TEST(RouteReader, AFirstOpenWithThousandsOfMissingSideFilesCreatesThemAll) {
    QTemporaryDir dir;
    RouteData d;
    d.MAX_PORT = 1200;
    d.resizeTables();
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        d.port[n].key = QStringLiteral("PO%1").arg(n);
        d.port[n].code = QStringLiteral("P%1").arg(n);
    }
    d.companyInfo.key = QStringLiteral("CPI1");
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    const QString path = writeMain(dir, QStringLiteral("BIG.nvd"), d.fileText);
    // One side file exists beforehand with text in it, so that creating the 1,199 other port files
    // can be seen to pass it by.
    ASSERT_EQ(
        writeWholeFile(dir.filePath(QStringLiteral("BIG.p7")), sjis(QStringLiteral("七"))).error(),
        QString());
    RouteData read;
    ASSERT_TRUE(openRouteFile(path, read).ok());
    EXPECT_EQ(read.port[7].remarks, QStringLiteral("七"));
    // Files may still be in the making after openRouteFile has returned, so the folder can be
    // checked only after this wait. The remarks read above need no wait.
    waitForSideFileCreation();
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        const QFileInfo side(dir.filePath(QStringLiteral("BIG.p%1").arg(n)));
        ASSERT_TRUE(side.isFile()) << n;
        // The one character in BIG.p7 takes two bytes in CP932; the created files have none.
        EXPECT_EQ(side.size(), n == 7 ? 2 : 0) << n;  // an existing file is never replaced
    }
}

TEST(RouteReader, SideFilesInAReadOnlyDirectoryReadAsEmpty) {
    QTemporaryDir dir;
    const QString path =
        writeMain(dir, QStringLiteral("K.nvd"), QString::fromUtf16(kSmallRouteText));
    // Without write permission the folder can still be listed and its files read, but nothing can
    // be created in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    RouteData d;
    // Declared outside the block so that the result can be checked after the ordinary user's
    // rights and the folder's permissions have been dealt with.
    RouteReadResult r;
    {
        // Permission bits do not hold root back, so the opening has to run without root's rights.
        // The block limits that to the one call that needs it.
        const testing::AsAnOrdinaryUser user;
        if (!user.active()) {
            GTEST_SKIP() << "root's rights over permissions could not be put aside";
        }
        r = openRouteFile(path, d);
    }
    // Gives the write permission back, since QTemporaryDir could not otherwise remove the file in
    // the folder.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_TRUE(d.port[1].remarks.isEmpty());
    // Listed but not writable: nothing could be created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("K.nvd")});
}

// A folder whose files can be opened but not listed (mode 0333, or a failing
// disk) says nothing of which side files are missing: the route is refused
// by the folder's name, whatever the reading was for, and not one side file
// is created, emptied or read as empty.
// The zone kept beside the route is read, never created, and refused by its file's name when
// it is no zone, no regular file or longer than a name can be.
TEST(RouteReader, TheTimeZoneKeptBesideTheRoute) {
    QTemporaryDir dir;
    const QString path = writeSmallRoute(dir);
    const QString kept = dir.filePath(QStringLiteral("R.timezone"));
    // Without a kept file both modes read an empty zone. Even the mode that creates missing side
    // files must not create this one.
    for (const SideFiles mode : {SideFiles::CreateMissing, SideFiles::ReadOnly}) {
        RouteData d;
        ASSERT_TRUE(openRouteFile(path, d, mode).ok());
        EXPECT_EQ(d.timeZone, QString());
        EXPECT_FALSE(QFileInfo::exists(kept));
    }
    // Blanks, line ends and a byte order mark around the name are dropped. An empty file is
    // refused and does not count as having no zone; only a missing file does. The mark's literal
    // is split from the name because the A of Asia is a hex digit and would be read as part of the
    // last escape.
    const struct {
        QByteArray bytes;  // of R.timezone
        const char* zone;  // read, or nullptr for a refusal
        const char* said;
    } cases[] = {
        {"Asia/Tokyo", "Asia/Tokyo", ""},
        {"  Europe/London\r\n", "Europe/London", ""},
        {"\xef\xbb\xbf"
         "Asia/Seoul\n",
         "Asia/Seoul", ""},  // as a Windows editor saves it
        {"Asia/Atlantis\n", nullptr, "「Asia/Atlantis」は知られていないタイムゾーンです"},
        {"", nullptr, "「」は知られていないタイムゾーンです"},
        {QByteArray(300, 'A'), nullptr, "長すぎます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        ASSERT_TRUE(writeWholeFile(kept, c.bytes).ok());
        RouteData d = smallRoute();
        const RouteData old = d;
        const RouteReadResult r = openRouteFile(path, d, SideFiles::ReadOnly);
        if (c.zone) {
            ASSERT_TRUE(r.ok()) << r.message().toStdString();
            EXPECT_EQ(d.timeZone, QLatin1String(c.zone));
            continue;
        }
        EXPECT_FALSE(r.ok());
        // The refusal names the zone file, not the main file that was opened.
        EXPECT_EQ(r.path, kept);
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.said))) << r.message().toStdString();
        EXPECT_EQ(d, old);
    }
    ASSERT_TRUE(QFile::remove(kept));
    // A directory under the same name exists but cannot be read as a file, so it has to be refused
    // and not treated as a missing zone.
    ASSERT_TRUE(QDir().mkdir(kept));
    RouteData d;
    const RouteReadResult r = openRouteFile(path, d, SideFiles::ReadOnly);
    EXPECT_EQ(r.path, kept);
    EXPECT_TRUE(r.message().contains(QStringLiteral("通常のファイルではありません")))
        << r.message().toStdString();
    // A text read back to check it looks at no side file.
    EXPECT_TRUE(openRouteFile(path, d, SideFiles::Ignored).ok());
}

// A route saved elsewhere (rewrite, save as) takes its zone along; one without a zone writes none.
TEST(RouteWriter, TheTimeZoneGoesWithTheRoute) {
    // The empty string stands for a route without a zone.
    for (const QString& zone : {QStringLiteral("Europe/London"), QString()}) {
        QTemporaryDir dir;
        RouteData d = smallRoute();
        d.timeZone = zone;
        BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
        const QString path = dir.filePath(QStringLiteral("COPY.nvd"));
        ASSERT_TRUE(WriteRouteFiles(d, path, dir.path(), QStringLiteral("COPY")).ok());
        RouteData back;
        ASSERT_TRUE(openRouteFile(path, back, SideFiles::ReadOnly).ok());
        EXPECT_EQ(back.timeZone, zone);
        // The zone file takes the base name of the place saved to, and exists exactly when the
        // route has a zone.
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("COPY.timezone"))),
                  !zone.isEmpty());
    }
}

TEST(RouteReader, AFolderThatCannotBeListedRefusesTheRouteByItsName) {
    QTemporaryDir dir;
    const QString path = writeSmallRoute(dir);
    // The name and bytes of each file, to prove at the end that none was added, emptied or
    // changed.
    QHash<QString, QByteArray> before;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        before.insert(name, readWholeFile(dir.filePath(name)).bytes);
    }
    // One side file missing: it is not created either.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("R.s2"))));
    // Taken out of the expected set as well, so the final count fails if the opening creates the
    // file again.
    before.remove(QStringLiteral("R.s2"));
    // Guards the check itself: if R.p1 were empty from the start, emptying it would go unnoticed.
    ASSERT_FALSE(before.value(QStringLiteral("R.p1")).isEmpty());
    // Write and search permission without read: a file can be opened by its name, but the names in
    // the folder cannot be listed.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0333), 0);
    {
        const testing::AsAnOrdinaryUser user;
        // If the folder can still be listed, the case under test does not arise and the test is
        // skipped. The mode is put back first because the skip leaves the function.
        if (!user.active() || testing::canList(dir.path())) {
            ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
            GTEST_SKIP() << "root's rights over permissions could not be put aside";
        }
        for (const SideFiles mode : {SideFiles::CreateMissing, SideFiles::ReadOnly}) {
            SCOPED_TRACE(int(mode));
            RouteData data = smallRoute();
            // A location from an earlier route, so that the comparison below also shows whether
            // the path fields were touched.
            data.routeFilePath = QStringLiteral("/old/OLD.nvd");
            const RouteData old = data;
            const RouteReadResult r = openRouteFile(path, data, mode);
            EXPECT_FALSE(r.ok());
            // The folder is named and not a side file, since without a listing nobody can say
            // which one is missing.
            EXPECT_EQ(r.path, dir.path());
            EXPECT_TRUE(r.message().contains(dir.path() + QStringLiteral(": ")))
                << r.message().toStdString();
            EXPECT_TRUE(r.message().contains(QStringLiteral("一覧できません")))
                << r.message().toStdString();
            EXPECT_EQ(data, old);
        }
    }
    // Creation may outlast the opening, so a file made wrongly could appear late. Waiting before
    // the listing makes sure it is counted.
    waitForSideFileCreation();
    // The folder needs its read permission back before it can be listed, and QTemporaryDir needs
    // it for the removal.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    const QStringList now = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(now.size(), before.size()) << now.join(QLatin1Char(' ')).toStdString();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        EXPECT_EQ(readWholeFile(dir.filePath(it.key())).bytes, it.value())
            << it.key().toStdString();
    }
}

TEST(RouteReader, DamagedFilesAreRefusedNamingTheKeyAndKeepTheOldData) {
    const QString good = QString::fromUtf16(kSmallRouteText);
    // Each case turns one place of the sound text from "from" to "to"; "key" is what the refusal
    // has to name. Counts are named with their equals sign, records by their bare key. Removing
    // the RO2 line while MAX_ROUTE stays 3, for example, has to be reported as RO2.
    struct Case {
        const char* what;
        QString from;
        QString to;
        const char* key;
    } cases[] = {
        {"count not a number", QStringLiteral("MAX_PORT=2\r"), QStringLiteral("MAX_PORT=two\r"),
         "MAX_PORT="},
        {"count empty", QStringLiteral("MAX_ROUTE=3\r"), QStringLiteral("MAX_ROUTE=\r"),
         "MAX_ROUTE="},
        {"count missing", QStringLiteral("MAX_SEAWAY=1\r"), QString(), "MAX_SEAWAY="},
        {"negative count", QStringLiteral("MAX_LOCATE=1\r"), QStringLiteral("MAX_LOCATE=-1\r"),
         "MAX_LOCATE="},
        {"schedule count short", QStringLiteral("MAX_SCHD=1,0,\r"), QStringLiteral("MAX_SCHD=1,\r"),
         "MAX_SCHD="},
        {"schedule count not a number", QStringLiteral("MAX_SCHD=1,0,\r"),
         QStringLiteral("MAX_SCHD=1,x,\r"), "MAX_SCHD="},
        {"record missing", QStringLiteral("RO2,L1,AP,1,01:30,,,,,,\r"), QString(), "RO2"},
        {"too few commas", QStringLiteral("SW1,W1,P1,L1,2,\r"), QStringLiteral("SW1,W1,P1,L1\r"),
         "SW1"},
        {"company missing", QStringLiteral("CPI1,"), QStringLiteral("CPX1,"), "CPI1"},
        {"timetable entry missing", QStringLiteral("S1D1,"), QStringLiteral("S1X1,"), "S1D1"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QString text = good;
        // Without this, a changed fixture text would turn the replacement into nothing and the
        // case would open an undamaged file.
        ASSERT_TRUE(text.contains(c.from)) << c.what;
        text.replace(c.from, c.to);
        const QString path = writeMain(dir, QStringLiteral("D.nvd"), text);
        RouteData d = smallRoute();
        d.routeFilePath = QStringLiteral("/old/OLD.nvd");
        const RouteData before = d;
        const RouteReadResult r = openRouteFile(path, d);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.key, QString::fromLatin1(c.key)) << c.what;
        // The message shows the key followed by a full-width colon, and error() gives the reason
        // separately.
        EXPECT_TRUE(r.message().contains(QString::fromLatin1(c.key) + QStringLiteral("：")))
            << c.what;
        EXPECT_FALSE(r.error().isEmpty()) << c.what;
        EXPECT_EQ(d, before) << c.what;
    }
}

TEST(RouteReader, UnreadablePathIsRefused) {
    QTemporaryDir dir;
    RouteData d;
    const QString path = dir.filePath(QStringLiteral("none.nvd"));
    const RouteReadResult r = openRouteFile(path, d);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message().contains(path));
    // The default mode creates missing side files, but it must never create the main file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RouteReader, ASideFileThatExistsButCannotBeReadRefusesTheRoute) {
    // A directory, a FIFO and a link that leads nowhere in a side file's place.
    const struct {
        const char* side;
        int kind;  // 0 directory, 1 FIFO, 2 dangling link
    } cases[] = {{"R.p1", 0}, {"R.swi", 1}, {"R.s2", 2}, {"R.cpi", 0}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = writeSmallRoute(dir);
        const QString side = dir.filePath(QString::fromLatin1(c.side));
        // The regular file has to go first, since none of the three replacements can be made under
        // a name already taken.
        ASSERT_TRUE(QFile::remove(side));
        if (c.kind == 0) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(c.side)));
        } else if (c.kind == 1) {
            // Opening a FIFO for reading normally blocks until a writer comes, and none comes
            // here. The reader has to refuse it without waiting.
            ASSERT_EQ(::mkfifo(QFile::encodeName(side).constData(), 0600), 0);
        } else {
            // An existence check that follows the link would report this file as missing. The name
            // is taken all the same, so the route has to be refused and the remarks not read as
            // empty.
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), side));
        }
        RouteData data = smallRoute();
        const RouteData before = data;
        const RouteReadResult r = openRouteFile(path, data);
        EXPECT_FALSE(r.ok()) << c.side;
        EXPECT_TRUE(r.message().contains(QString::fromLatin1(c.side))) << r.error().toStdString();
        EXPECT_EQ(data, before) << c.side;
    }
}

// A route with hundreds of side files has them read by several threads at
// once: every text lands on its own record, and one that cannot be read
// still refuses the route by its name.
TEST(RouteReader, ManySideFilesReadAtOnceKeepEveryTextAndEveryRefusal) {
    QTemporaryDir dir;
    RouteData d = smallRoute();
    // Keeps port 1 as a pattern, because the loop below overwrites the ports of d.
    const RouteData small = d;
    d.MAX_PORT = 300;
    d.resizeTables();
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        // Each copy gets its own key and code, and its remarks contain its number, so a text that
        // landed on another port would be noticed.
        d.port[n] = small.port[1];
        d.port[n].key = QStringLiteral("PO%1").arg(n);
        d.port[n].code = QStringLiteral("P%1").arg(n);
        // Every third one empty, as most side files are.
        d.port[n].remarks = n % 3 == 0 ? QString() : QStringLiteral("港%1の案内\r\n二行目").arg(n);
    }
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 1, 1));
    const QString path = dir.filePath(QStringLiteral("R.nvd"));
    ASSERT_TRUE(WriteRouteFiles(d, path, dir.path(), QStringLiteral("R")).ok());
    // Files beside the route that are not its side files are left alone.
    ASSERT_TRUE(writeWholeFile(dir.filePath(QStringLiteral("R.p12.bak")), "old").ok());
    RouteData read;
    ASSERT_TRUE(openRouteFile(path, read).ok());
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        ASSERT_EQ(read.port[n].remarks, d.port[n].remarks) << n;
    }
    // 200 is not divisible by 3, so this file held text. A directory takes its place and has to be
    // reported by name from among hundreds of files.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("R.p200"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("R.p200")));
    RouteData refused = smallRoute();
    const RouteReadResult r = openRouteFile(path, refused);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message().contains(QStringLiteral("R.p200"))) << r.message().toStdString();
    EXPECT_EQ(refused, smallRoute());
}

TEST(RouteReader, SpecialFilesAreNeverReadAsTheMainFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("F.nvd"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("Z.nvd"));
    // Reading this to its end would never finish, so the kind of file has to be found out before
    // its content is read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // All three names end in .nvd, so the extension is no ground for the refusal. The directory of
    // the last one is made inside the loop.
    for (const QString& path : {fifo, zero, dir.path() + QStringLiteral("/D.nvd")}) {
        if (path.endsWith(QLatin1String("D.nvd"))) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("D.nvd")));
        }
        RouteData data;
        const RouteReadResult r = openRouteFile(path, data);
        EXPECT_FALSE(r.ok()) << path.toStdString();
        EXPECT_TRUE(r.message().contains(QStringLiteral("通常のファイルではありません")))
            << r.message().toStdString();
    }
}

TEST(RouteReader, CountsTheTextCannotHoldAreRefusedBeforeAnyTable) {
    // Each text is a few lines long and claims far more records than it has room for. Tables of
    // 100,000,000 entries must not be allocated first, so the count is held against the length of
    // the text. The counts named before the excessive one are harmless, which leaves that one as
    // the key to report. In the last case it is the second ship's 20000 entries.
    const struct {
        const char* name;
        QString text;
        const char* key;
    } cases[] = {
        {"routes", QStringLiteral("MAX_ROUTE=100000000\rMAX_PORT=0\r"), "MAX_ROUTE="},
        {"ships", QStringLiteral("MAX_ROUTE=0\rMAX_PORT=0\rMAX_LOCATE=0\rMAX_SHIP=100000000\r"),
         "MAX_SHIP="},
        {"timetable",
         QStringLiteral("MAX_ROUTE=0\rMAX_PORT=0\rMAX_LOCATE=0\rMAX_SHIP=2\rMAX_SEAWAY=0\r"
                        "MAX_SIGHTSEEING=0\rMAX_SCHD=0,20000,\rSH1,,,,,,,,,,\rSH2,,,,,,,,,,\r"),
         "MAX_SCHD="},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = writeMain(dir, QStringLiteral("X.nvd"), c.text);
        RouteData data;
        const RouteReadResult r = openRouteFile(path, data, SideFiles::ReadOnly);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.key, QString::fromLatin1(c.key)) << c.name;
        EXPECT_TRUE(r.error().contains(QStringLiteral("収まりません"))) << r.error().toStdString();
    }
}

TEST(RouteReader, AnUnendedTimetableCountListIsRefused) {
    // 100,000 ships' counts with no line end: read once, refused at the missing last one.
    QString text = QStringLiteral(
        "MAX_ROUTE=0\rMAX_PORT=0\rMAX_LOCATE=0\rMAX_SHIP=100001\r"
        "MAX_SEAWAY=0\rMAX_SIGHTSEEING=0\r");
    // Real records for all 100,001 ships, so that the ship count itself is plausible for this text
    // and the reader gets as far as the timetable counts.
    for (int i = 0; i < 100001; ++i) {
        text += QStringLiteral("SH%1,,,,,,,,,,\r").arg(i + 1);
    }
    // One count fewer than there are ships, with nothing after it, so the list for ship 100001
    // breaks off at the end of the text.
    text += QStringLiteral("MAX_SCHD=") + QStringLiteral("0,").repeated(100000);
    QTemporaryDir dir;
    const QString path = writeMain(dir, QStringLiteral("X.nvd"), text);
    RouteData data;
    const RouteReadResult r = openRouteFile(path, data, SideFiles::ReadOnly);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.key, QStringLiteral("MAX_SCHD="));
    // The message names the ship whose count is missing, not just the line.
    EXPECT_TRUE(r.error().contains(QStringLiteral("船舶100001"))) << r.error().toStdString();
}

// A file size limit makes the third file's write fail: the old set stays whole.
TEST(RouteWriter, ASaveThatFailsPartWayLeavesEveryOldFile) {
    QTemporaryDir dir;
    const QString path = writeSmallRoute(dir);
    // The bytes of the complete old set, compared file by file once the save has failed.
    QHash<QString, QByteArray> before;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        before.insert(name, readWholeFile(dir.filePath(name)).bytes);
    }
    RouteData d;
    ASSERT_TRUE(openRouteFile(path, d).ok());
    d.LINED = QStringLiteral("新しい航路名");
    // The 65,536 letters take one byte each and exceed the limit of 16,384 bytes set below, while
    // the small main file stays under it. The save therefore fails at R.swi.
    d.routeInfoText = QString(64 * 1024, QLatin1Char('x'));  // .swi, written second
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 2, 2));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead,
    // which the save can then report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, which is what allows the old
    // value to be set again afterwards.
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult r = WriteRouteFiles(d, path, dir.path(), QStringLiteral("R"));
    // The limit applies to the whole process, so it is lifted straight after the save and before
    // any check could end the test early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r.path, dir.filePath(QStringLiteral("R.swi")));
    EXPECT_TRUE(r.error().contains(QStringLiteral("File too large"))) << r.error().toStdString();
    // Hidden files are included, so a temporary left by the failed save would make the count
    // differ from the old set's.
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names.size(), before.size()) << names.join(QLatin1Char(' ')).toStdString();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        EXPECT_EQ(readWholeFile(dir.filePath(it.key())).bytes, it.value())
            << it.key().toStdString();
    }
}

}  // namespace
}  // namespace navello
