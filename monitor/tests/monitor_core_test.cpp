// Board and clock corners, the program clock, the version box text.
#include "monitor/core/programclock.h"
#include "monitor/core/screenlayout.h"
#include "monitor/core/shipsearch.h"
#include "settings/core/preferences.h"
#include "state/messagetable.h"
#include "state/versioninfo.h"

#include "base/wholefile.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Calls the monitor's small helpers directly, without a window: board and clock placement, the
// program clock, the version text and the ship search. The clock tests pass an instant from
// monitorTimeFor or programTime on to clockCaption, so shift and caption are checked together. The
// version tests put a file with a set modification time into a temporary folder and read the text
// built from it. Each test makes its own data, so their order does not matter.
TEST(BoardPlacement, EveryCorner) {
    // Client 9600 x 7530 twips with a 330 status line, board 3600 x 4800, clock 4200 x 300.
    const QSize client(9600, 7530), board(3600, 4800), clock(4200, 300);
    // An empty optional means that no place is given. The clock takes the top corner away from the
    // board: with the board at the left it starts at 9600 - 4200 = 5400, with the board at the
    // right at 0. An empty corner name still places the clock, while a lower-case name matches
    // nothing.
    struct Case {
        const char* corner;
        std::optional<QPoint> board;
        std::optional<QPoint> clock;
    } cases[] = {
        {"LEFTUP", QPoint(120, 120), QPoint(5400, 0)},
        {"LEFTDOWN", QPoint(120, 7530 - 330 - 120 - 4800), QPoint(5400, 0)},
        {"RIGHTUP", QPoint(9600 - 120 - 3600, 120), QPoint(0, 0)},
        {"RIGHTDOWN", QPoint(5880, 2280), QPoint(0, 0)},
        {"", std::nullopt, QPoint(5400, 0)},
        {"leftup", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const BoardPlacement p =
            placeBoardAndClock(QString::fromLatin1(c.corner), client, 330, board, clock);
        EXPECT_EQ(p.board, c.board) << c.corner;
        EXPECT_EQ(p.clock, c.clock) << c.corner;
    }
}

TEST(ProgramClock, TimeChangeShiftsTheClockAndMarksIt) {
    const Instant now = makeInstant(QDate(2026, 12, 31), 23 * 3600 + 30 * 60);
    Preferences p;
    EXPECT_EQ(clockCaption(monitorTimeFor(now, p), p), QStringLiteral("2026/12/31 (木) 23:30:00"));
    // The sign is still the default here and the hour is added: 23:30 on 31 December becomes 00:30
    // on 1 January, so day, month, year and weekday all have to roll over.
    p.timeChange = 3600;
    EXPECT_EQ(clockCaption(monitorTimeFor(now, p), p), QStringLiteral("2027/01/01 (金) 00:30:00*"));
    p.timeChangeSign = QStringLiteral("-");
    EXPECT_EQ(monitorTimeFor(now, p), now - 3600);
    // A sign that is neither plus nor minus shifts nothing, yet the caption keeps its star, so the
    // mark does not depend on the time having moved.
    p.timeChangeSign = QStringLiteral("?");
    EXPECT_EQ(monitorTimeFor(now, p), now);
    EXPECT_TRUE(clockCaption(now, p).endsWith(QLatin1Char('*')));
}

// A route that keeps its zone shows the time there, the time change left aside; one that
// keeps none shows the computer's clock shifted by it.
TEST(ProgramClock, AZoneKeptWithTheRouteIsTheClock) {
    const qint64 moment =
        QDateTime(QDate(2027, 1, 5), QTime(8, 30), QTimeZone("Asia/Tokyo")).toSecsSinceEpoch();
    Preferences p;
    p.timeChange = 3600;
    p.timeChangeSign = QStringLiteral("+");
    RouteData d;
    // fromSecsSinceEpoch gives the computer's local time, so the expected value follows the zone
    // of the machine that runs the test.
    EXPECT_EQ(programTime(moment, d, p), instantOf(QDateTime::fromSecsSinceEpoch(moment)) + 3600);
    d.timeZone = QStringLiteral("Asia/Tokyo");
    EXPECT_EQ(programTime(moment, d, p), makeInstant(QDate(2027, 1, 5), 8 * 3600 + 30 * 60));
    // 08:30 in Tokyo is 23:30 UTC on the day before, and London is on UTC in January.
    d.timeZone = QStringLiteral("Europe/London");
    EXPECT_EQ(programTime(moment, d, p), makeInstant(QDate(2027, 1, 4), 23 * 3600 + 30 * 60));
    EXPECT_EQ(lineClock(moment, d), makeInstant(QDate(2027, 1, 4), 23 * 3600 + 30 * 60));
    EXPECT_EQ(clockCaption(programTime(moment, d, p), p, d),
              QStringLiteral("2027/01/04 (月) 23:30:00"));  // no time change, no mark
}

TEST(VersionBox, NamesTheProgramFileTime) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("navello"));
    ASSERT_EQ(writeWholeFile(program, QByteArray("elf")).error(), QString());
    QFile f(program);
    // Qt sets a file time only on an open file, and ReadWrite keeps the bytes already written.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7)),
                              QFileDevice::FileModificationTime));
    f.close();
    const MessageTable m;
    const QString text = buildProgramVersionText(dir.path(), m);
    // PGCODE is the modification time from year to second with every part zero-padded: 1 December
    // 2026, 09:05:07 gives 20261201090507.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("NAVELLO Ver.1.21\r\rDetail Update Information for Main "
                                       "Program -navello.exe-\rPGCODE: 20261201090507\r\r")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(m[9] + QLatin1Char('\r') + m[10] + QLatin1Char('\r') + m[7]));
}

TEST(VersionBox, RightAfterInstallationNamesTheDistributionCopy) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("navello.ex_"));
    ASSERT_EQ(writeWholeFile(copy, QByteArray(1234, 'x')).error(), QString());
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(8, 0, 9)),
                              QFileDevice::FileModificationTime));
    f.close();
    // The folder holds navello.ex_ but no navello, which leads to this other wording. The hour is
    // not padded here, and the size is that of the 1234 bytes written above.
    const QString text = buildProgramVersionText(dir.path(), MessageTable());
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Information about Main Program -navello.ex_-\rｲﾝｽﾄｰﾙ直後に実行されています。\r"
        "正式なﾊﾞｰｼﾞｮﾝは再起動後に確認して下さい。\rLast Updated on 2026/03/04 8:00:09   "
        "1234bytes")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("PGCODE")));
}

}  // namespace
}  // namespace navello

namespace navello {
namespace {

TEST(ShipSearch, NamesEnglishNamesAndCodesCaseIgnored) {
    RouteData d;
    // The count has to be set before the tables are sized; ships are numbered from 1.
    d.MAX_SHIP = 3;
    d.resizeTables();
    d.ship[1] = {QStringLiteral("SH1"),
                 QStringLiteral("S1"),
                 QStringLiteral("さざなみ銀河"),
                 QStringLiteral("SAZANAMI GINGA"),
                 {},
                 {},
                 {},
                 {},
                 {},
                 {},
                 {}};
    d.ship[2] = {QStringLiteral("SH2"),
                 QStringLiteral("S2"),
                 QStringLiteral("うみねこ一号"),
                 QStringLiteral("UMINEKO No.1"),
                 {},
                 {},
                 {},
                 {},
                 {},
                 {},
                 {}};
    d.ship[3] = {QStringLiteral("SH3"),
                 QStringLiteral("S12"),
                 QStringLiteral("うみねこ二号"),
                 QStringLiteral("UMINEKO No.2"),
                 {},
                 {},
                 {},
                 {},
                 {},
                 {},
                 {}};
    struct Case {
        const char* text;
        QVector<int> ships;
    };
    // Spaces around the text are dropped and part of a name is enough. The text s1 finds the codes
    // S1 and S12, an empty text lists every ship, and an unknown one gives an empty list.
    const Case cases[] = {{"umineko", {2, 3}}, {" ginga ", {1}}, {"うみねこ二", {3}},
                          {"s1", {1, 3}},      {"", {1, 2, 3}},  {"ferry", {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(findShips(d, QString::fromUtf8(c.text)), c.ships) << c.text;
    }
    EXPECT_EQ(shipSearchLine(d, 2), QStringLiteral("S2  うみねこ一号  UMINEKO No.1"));
}

}  // namespace
}  // namespace navello
