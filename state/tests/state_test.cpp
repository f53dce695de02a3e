// The message table's entries and the start-up paths and texts.
#include "state/appstate.h"

#include "base/cp932.h"
#include "base/wholefile.h"
#include "platform/core/scripteddialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Checks the numbered texts, the start-up paths and information files, the playback clock and the
// seeding of preferences. Tests that write files do so in temporary directories. The table tests
// pin exact numbers as well as words, since the keywords are looked up by number and compared with
// file values.
TEST(MessageTable, KeywordEntriesAreTheFileVocabulary) {
    const MessageTable m;
    struct Case {
        int n;
        const char* text;
    } cases[] = {
        {4, "NAVELLO Ver.1.21"},
        {6, "for Windows Version 1.21"},
        {12, "- INFORMATION IS NOT ACTIVE -"},
        {70, "DAILY"},
        {96, "LEFTUP"},
        {99, "RIGHTDOWN"},
        {100, "DAILY"},
        {101, "MON"},
        {107, "SUN"},
        {110, "MOD2_0"},
        {111, "MOD2_1"},
        {112, "MOD3_0"},
        {115, "MOD4_0"},
        {119, "MOD5_0"},
        {124, "MOD6_0"},
        {130, "MOD7_0"},
        {136, "MOD7_6"},
        {141, "VALUE"},
        {142, "UNVALUE"},
        {143, "START TIME"},
        {144, "GOAL TIME"},
        {145, "Yes"},
        {146, "No"},
        {151, "XY>EN"},
        {166, "CLR/BLK"},
        {170, "CLR/YLW"},
        {171, "BLK/BLK"},
        {186, "BLE/BLK"},
        {189, "BLE/BLU"},
        {195, "YLW/YLW"},
        {196, "BLK"},
        {199, "BLU"},
        {201, "CLR"},
    };
    // The cases sit mostly at the edges of the generated series, such as 110 and 136 or 166 and
    // 195, where a changed loop or list would shift the numbers. The streamed number names the
    // failing entry.
    for (const Case& c : cases) {
        EXPECT_EQ(m[c.n], QString::fromLatin1(c.text)) << c.n;
    }
}

TEST(MessageTable, MessagesCarryTheirLineBreaksAndUnlistedEntriesAreEmpty) {
    const MessageTable m;
    EXPECT_EQ(m[2], QStringLiteral("なし"));
    EXPECT_EQ(m[165], QStringLiteral("に向けて出港します"));
    EXPECT_TRUE(m[13].startsWith(QStringLiteral("「航路ﾌｧｲﾙ」で設定されている")));
    EXPECT_TRUE(m[13].endsWith(QStringLiteral("\r\r現在設定されている「マップパス」\r")));
    // Three pairs of returns separate the paragraphs and one more closes the text: 3 * 2 + 1 = 7.
    EXPECT_EQ(m[13].count(QLatin1Char('\r')), 7);
    EXPECT_TRUE(m[16].endsWith(QStringLiteral("\r\r現在設定されている FIRSTIMAGEパス：\r")));
    EXPECT_TRUE(m[17].endsWith(QStringLiteral("\r\r指定されているHTMLブラウザプログラムパス：\r")));
    // Entries 60 and 61 differ in the range on their first line; section() from field 1 compares
    // everything after the first return.
    EXPECT_EQ(m[61].section(QLatin1Char('\r'), 1), m[60].section(QLatin1Char('\r'), 1));
    EXPECT_TRUE(m[11].contains(QStringLiteral("\r　この情報はQUOLMARAから正規に入手した")));
    // Gaps between the filled ranges, then 202, one past the end, and -1, which reach the range
    // check in text().
    for (int n : {0, 3, 8, 19, 49, 57, 69, 93, 137, 150, 160, 202, -1}) {
        EXPECT_TRUE(m[n].isEmpty()) << n;
    }
    // Every message text survives the trip to Shift-JIS.
    for (int n = 0; n < MessageTable::kSize; ++n) {
        EXPECT_TRUE(encodeCp932(m[n]).ok()) << n;
    }
}

TEST(AppState, StartsEmptyWithPathsInTheProgramDirectory) {
    ScriptedDialogs dialogs;
    // The expected preferences path holds as long as this directory contains no "navello-desktop",
    // since forDirectory() looks for it on the real file system.
    const AppState s(QStringLiteral("/opt/nav121"), dialogs);
    EXPECT_EQ(s.paths.programDir, QStringLiteral("/opt/nav121/"));
    EXPECT_EQ(s.paths.preferencesFile, QStringLiteral("/opt/nav121/NAVELLO.INI"));
    EXPECT_EQ(s.paths.helpPage, QStringLiteral("/opt/nav121/navhlp.htm"));
    EXPECT_EQ(s.paths.releaseNotes, QStringLiteral("/opt/nav121/release.doc"));
    EXPECT_EQ(s.routeData, RouteData());
    EXPECT_TRUE(s.monitorState.isEmpty());
    // The root already ends in a separator, which must not be doubled.
    EXPECT_EQ(ProgramPaths::forDirectory(QStringLiteral("/")).preferencesFile,
              QStringLiteral("/NAVELLO.INI"));
}

TEST(InformationTexts, ReadWholeAndDecodedAndMissingOnesCreatedEmpty) {
    QTemporaryDir dir;
    // Lone carriage returns are used on purpose: the text must come back with them unchanged, not
    // turned into newlines.
    const QByteArray topix("\x8d\x71\x98\x48\r2\x8d\x73\x96\xda\r");  // 航路\r2行目\r
    ASSERT_EQ(writeWholeFile(dir.filePath(QStringLiteral("Topix.txt")), topix).error(), QString());
    const InformationTexts t = InformationTexts::load(dir.path());
    EXPECT_EQ(t.topix, QStringLiteral("航路\r2行目\r"));
    // welcome.txt was not written, so this shows the missing case; the checks below show that
    // load() left the file behind.
    EXPECT_TRUE(t.welcome.isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("welcome.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Copywr.txt"))));
}

}  // namespace
}  // namespace navello

namespace navello {
namespace {

TEST(PlaybackClock, RunsFromItsInstantAtItsSpeed) {
    PlaybackClock clock;
    EXPECT_FALSE(clock.active());
    EXPECT_TRUE(clock.captionSuffix().isEmpty());
    // 19 * 3600 + 30 * 60 = 70200 seconds, half past seven in the evening.
    const Instant start = makeInstant(QDate(2027, 3, 10), 19 * 3600 + 30 * 60);
    clock.start(start, 60);
    EXPECT_EQ(clock.tick(), start + 60);
    EXPECT_EQ(clock.tick(), start + 120);
    EXPECT_EQ(clock.captionSuffix(), QStringLiteral(" ×60"));
    clock.setPaused(true);
    // A paused tick returns the same instant as the one before.
    EXPECT_EQ(clock.tick(), start + 120);
    EXPECT_EQ(clock.captionSuffix(), QStringLiteral(" ×60 一時停止"));
    clock.setPaused(false);
    clock.step(-3600);
    clock.setSpeed(1);
    // The step of -3600 applies at once and ignores the speed; the tick then adds 1, so the
    // instant is start - 3479.
    EXPECT_EQ(clock.tick(), start + 120 - 3600 + 1);
    // Speeds are held to 1..600.
    clock.setSpeed(0);
    EXPECT_EQ(clock.speed(), 1);
    clock.setSpeed(5000);
    EXPECT_EQ(clock.speed(), 600);
    clock.stop();
    EXPECT_FALSE(clock.active());
    // The speed is still 600 here; the suffix is empty because playback is no longer active.
    EXPECT_TRUE(clock.captionSuffix().isEmpty());
}

}  // namespace
}  // namespace navello

namespace navello {
namespace {

TEST(ProgramPaths, ADesktopInstallKeepsThePreferencesWithTheUser) {
    QTemporaryDir program, config;
    ASSERT_EQ(writeWholeFile(program.filePath(QStringLiteral("NAVELLO.INI")), "seed\r\n").error(),
              QString());
    // Without the mark: beside the program, as the build directory and the classic installer have
    // it.
    EXPECT_EQ(ProgramPaths::forDirectory(program.path(), config.path()).preferencesFile,
              program.filePath(QStringLiteral("NAVELLO.INI")));
    // Only the existence of this file counts, so its content is arbitrary.
    ASSERT_EQ(writeWholeFile(program.filePath(QStringLiteral("navello-desktop")), "x").error(),
              QString());
    const ProgramPaths paths = ProgramPaths::forDirectory(program.path(), config.path());
    EXPECT_EQ(paths.preferencesFile, config.filePath(QStringLiteral("navello/NAVELLO.INI")));
    // The "navello" directory does not exist under config yet, so this call has to create it
    // before copying.
    seedPreferences(paths);
    EXPECT_EQ(readWholeFile(paths.preferencesFile).bytes, QByteArray("seed\r\n"));
    // A user's own file is never replaced by the seed.
    ASSERT_EQ(writeWholeFile(paths.preferencesFile, "mine\r\n").error(), QString());
    // The target now exists, so the second call returns before copying and "mine" survives.
    seedPreferences(paths);
    EXPECT_EQ(readWholeFile(paths.preferencesFile).bytes, QByteArray("mine\r\n"));
}

}  // namespace
}  // namespace navello
