// NAVELLO.INI: reading by key search, rebuilding byte for byte, defaults and save failures.
#include "settings/core/preferences.h"

#include "base/cp932.h"
#include "base/wholefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Checks that NAVELLO.INI survives being parsed into a Preferences record and built into text
// again, byte for byte for the distributed file and value for value for awkward contents. Most
// tests work on text alone through parsePreferenceText and BuildPreferenceText; those that load or
// save use a file in a temporary directory. A default Preferences record is the yardstick for keys
// that are missing or values that are refused.
QByteArray distributedIni() {
    const FileReadResult r = readWholeFile(QStringLiteral(NAVELLO_TEST_DATA_DIR "/NAVELLO.INI"));
    EXPECT_TRUE(r.exists);
    return r.bytes;
}

TEST(Preferences, DistributedFileRebuildsToTheSameBytes) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("NAVELLO.INI"));
    const QByteArray original = distributedIni();
    // The test saves over this copy, so the distributed file itself is never written.
    ASSERT_EQ(writeWholeFile(ini, original).error(), QString());

    Preferences p;
    // A value that differs from the file's shows that loading replaces the whole record.
    p.firstImage = QStringLiteral("changed-before-load");
    ASSERT_EQ(LoadPreferences(p, ini).error(), QString());
    EXPECT_EQ(p, Preferences());  // the distributed file holds the initial values

    ASSERT_EQ(SavePreferences(ini, BuildPreferenceText(p)).error(), QString());
    const QByteArray rebuilt = readWholeFile(ini).bytes;
    EXPECT_EQ(rebuilt.size(), original.size());
    EXPECT_EQ(rebuilt, original);
    // The built text ends its last line with a carriage return and SavePreferences adds another
    // with a line feed, hence two before the line feed.
    EXPECT_TRUE(rebuilt.endsWith("BrousePath=/usr/bin/xdg-open\r\r\n"));
}

TEST(Preferences, ReadsEveryKeyOfAFileWithOtherValues) {
    // Each value here differs from its initial one, so a key that was not read would show up
    // below.
    const QString text = QStringLiteral(
        "NAVELLO MONITORING PREFERENCE DATA SAVING FILE\r<EDITBOX>\rETXL=LFT,BTM\r<IMAGEFILE>\r"
        "FIRSTIMAGE=夕日.bmp\r<INFOBOADIMAGE>INFOBOADIMAGE=NONE\rAUTOEDIT=NO\rPhotoSyncro=YES\r"
        "PL_OnOff=OFF\rSGL_OnOff=OFF\rTimeChange=-7:30:05\rShipLocClickRef=NO\r"
        "CrPointClickRef=NO\rCrClickPointBold=NO\rPointLagNum=50\rBrousePath=/opt/my "
        "browser/run\r");
    const Preferences p = parsePreferenceText(text);
    EXPECT_EQ(p.etxlHorizontal, QStringLiteral("LFT"));
    EXPECT_EQ(p.etxlVertical, QStringLiteral("BTM"));
    EXPECT_EQ(p.firstImage, QStringLiteral("夕日.bmp"));
    EXPECT_EQ(p.infoBoardImage, QStringLiteral("NONE"));
    EXPECT_EQ(p.autoEdit, QStringLiteral("NO"));
    EXPECT_TRUE(p.photoSyncro);
    EXPECT_EQ(p.plOnOff, QStringLiteral("OFF"));
    EXPECT_EQ(p.sglOnOff, QStringLiteral("OFF"));
    EXPECT_EQ(p.timeChangeSign, QStringLiteral("-"));
    // 25200 + 1800 + 5 = 27005 seconds; the minus is kept apart in timeChangeSign.
    EXPECT_EQ(p.timeChange, 7 * 3600 + 30 * 60 + 5);
    EXPECT_FALSE(p.shipLocClickRef);
    EXPECT_FALSE(p.crPointClickRef);
    EXPECT_FALSE(p.crClickPointBold);
    EXPECT_EQ(p.pointLagNum, 50);
    EXPECT_EQ(p.brousePath, QStringLiteral("/opt/my browser/run"));
    // The text is already in the writer's own form and order, so building it again must give
    // exactly the same.
    EXPECT_EQ(BuildPreferenceText(p), text);
}

TEST(Preferences, TagAndKeyRunTogetherOnLineSix) {
    const Preferences p =
        parsePreferenceText(QStringLiteral("<INFOBOADIMAGE>INFOBOADIMAGE=woodboad.bmp\r"));
    EXPECT_EQ(p.infoBoardImage, QStringLiteral("woodboad.bmp"));
    // The carriage return in front proves that the tag begins a line of its own.
    EXPECT_TRUE(BuildPreferenceText(p).contains(
        QStringLiteral("\r<INFOBOADIMAGE>INFOBOADIMAGE=woodboad.bmp\r")));
}

TEST(Preferences, ToleranceTextsConvertToWholeNumbers) {
    // An expected 100 stands for a refused value, as that is the initial tolerance. Blanks around
    // a number are ignored and fractions are rounded, 62.5 up to 63 and 62.4 down to 62, before
    // the range is checked.
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"50", 50},
                 {"  75  ", 75},
                 {"62.5", 63},
                 {"62.4", 62},
                 {" 12.7\t", 13},
                 {"abc", 100},
                 {"", 100},
                 // Outside 0 to 200 twips, the range the program offers: the initial value.
                 {"200", 200},
                 {"0", 0},
                 {"201", 100},
                 {"-5", 100},
                 {"99999999999", 100},
                 {"4294967396", 100}};
    for (const Case& c : cases) {
        const Preferences p = parsePreferenceText(QStringLiteral("PointLagNum=") +
                                                  QString::fromLatin1(c.value) + QLatin1Char('\r'));
        EXPECT_EQ(p.pointLagNum, c.expected) << '"' << c.value << '"';
    }
}

// What is saved is what is read back, whatever the values hold.
TEST(Preferences, EverySavedValueReadsBackAsItWas) {
    Preferences odd;
    // This line comes before the real AUTOEDIT line, so taking the first occurrence would give
    // NO.bmp. The character before the inner key is an equals sign, not a line end, so the search
    // goes on to the real one.
    odd.firstImage = QStringLiteral("AUTOEDIT=NO.bmp");
    odd.brousePath = QStringLiteral("/opt/PL_OnOff=OFF/TimeChange=-1:00:00/run");
    odd.autoEdit = QStringLiteral("XY>EN");
    // The inner key follows a closing bracket, but only the full INFOBOADIMAGE tag counts as a
    // start, so SGL_OnOff stays ON.
    odd.infoBoardImage = QStringLiteral("<x>SGL_OnOff=OFF");
    // The four switches are set against their initial values, so that each must really be read
    // back.
    odd.photoSyncro = true;
    odd.shipLocClickRef = false;
    odd.crPointClickRef = false;
    odd.crClickPointBold = false;
    const Preferences back = parsePreferenceText(BuildPreferenceText(odd));
    EXPECT_EQ(back, odd);

    // An empty or broken time change keeps the initial value, and saves it.
    for (const char* value : {"", "9:00", "+", "+25:00:00", "x1:00:00"}) {
        SCOPED_TRACE(value);
        const Preferences p = parsePreferenceText(QStringLiteral("TimeChange=") +
                                                  QString::fromLatin1(value) + QLatin1Char('\r'));
        EXPECT_EQ(p.timeChangeSign, QStringLiteral("+"));
        EXPECT_EQ(p.timeChange, 0);
        // The saved form is +0:00:00 in meaning, so another load changes nothing.
        EXPECT_EQ(parsePreferenceText(BuildPreferenceText(p)), p);
    }
}

// The switches read and write the file's YES and NO as they always have:
// only YES is yes; any other text is no, saved as NO; a missing key keeps
// the initial value.
TEST(Preferences, SwitchesReadYesAndNoAndWriteThemBack) {
    struct Switch {
        // The key is paired with a pointer to its member, so one set of cases serves all four
        // switches.
        const char* key;
        bool Preferences::*on;
    } switches[] = {{"PhotoSyncro=", &Preferences::photoSyncro},
                    {"ShipLocClickRef=", &Preferences::shipLocClickRef},
                    {"CrPointClickRef=", &Preferences::crPointClickRef},
                    {"CrClickPointBold=", &Preferences::crClickPointBold}};
    struct Case {
        const char* value;  // null: the key is missing
        bool on;
        const char* written;
    };
    for (const Switch& s : switches) {
        // Taken from a fresh record because the switches differ: photoSyncro starts as no, the
        // other three as yes.
        const bool initial = Preferences().*s.on;
        // The comparison is exact, so small letters or a leading blank make the value no. An empty
        // value is also no, unlike a missing key, which leaves the switch alone.
        const Case cases[] = {{"YES", true, "YES"},
                              {"NO", false, "NO"},
                              {"yes", false, "NO"},
                              {"", false, "NO"},
                              {"MAYBE", false, "NO"},
                              {" YES", false, "NO"},
                              {nullptr, initial, initial ? "YES" : "NO"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.key) + (c.value ? c.value : "(missing)"));
            const QString key = QString::fromLatin1(s.key);
            const Preferences p = parsePreferenceText(
                c.value ? key + QString::fromLatin1(c.value) + QLatin1Char('\r') : QString());
            EXPECT_EQ(p.*s.on, c.on);
            const QString text = BuildPreferenceText(p);
            // The carriage returns on both sides make this match the whole line; a switch is never
            // the first line, so one always stands before it.
            EXPECT_TRUE(text.contains(QLatin1Char('\r') + key + QString::fromLatin1(c.written) +
                                      QLatin1Char('\r')))
                << text.toStdString();
            EXPECT_EQ(parsePreferenceText(text), p);
        }
    }
}

TEST(Preferences, MissingKeysKeepTheirInitialValues) {
    const Preferences p =
        parsePreferenceText(QStringLiteral("PL_OnOff=OFF\rTimeChange=+9:00:00\r"));
    // Only the two keys given may differ from a fresh record; +9:00:00 is 32400 seconds.
    Preferences expected;
    expected.plOnOff = QStringLiteral("OFF");
    expected.timeChange = 9 * 3600;
    EXPECT_EQ(p, expected);
    EXPECT_EQ(parsePreferenceText(QString()), Preferences());
}

TEST(Preferences, MissingFileGivesInitialValuesAndIsNotCreated) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("NAVELLO.INI"));
    Preferences p;
    // Set beforehand so that the comparison shows the record is reset even when there is no file
    // to read.
    p.plOnOff = QStringLiteral("OFF");
    // A missing file is not reported as an error.
    EXPECT_EQ(LoadPreferences(p, ini).error(), QString());
    EXPECT_EQ(p, Preferences());
    EXPECT_FALSE(QFile::exists(ini));
}

TEST(Preferences, FailedSaveIsReportedAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("NAVELLO.INI"));
    // A good file must be in place first, so that there is something for the failed save to leave
    // alone.
    ASSERT_EQ(writeWholeFile(ini, distributedIni()).error(), QString());
    Preferences p;
    // The path cannot be turned into the file's encoding, which makes the save fail without any
    // trouble on the disk.
    p.brousePath = QStringLiteral("/usr/bin/\U0001F6A2");  // no Shift-JIS form
    const QString error = SavePreferences(ini, BuildPreferenceText(p)).error();
    EXPECT_FALSE(error.isEmpty());
    // Comparing every byte also rules out a file that was emptied or partly written.
    EXPECT_EQ(readWholeFile(ini).bytes, distributedIni());
}

}  // namespace
}  // namespace navello
