// A ship's day timetable on the sample: its sailings, overnight calls, and the position pass
// standing the ship at each port for the whole of each call.
#include "monitor/core/timetable.h"

#include "monitor/core/trackpass.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

RouteData sample() {
    RouteData d;
    EXPECT_TRUE(openRouteFile(QStringLiteral(NAVELLO_TEST_DATA_DIR "/../sample/SETOUCHI.nvd"), d,
                              SideFiles::ReadOnly)
                    .ok());
    return d;
}

TEST(Timetable, TheShipStandsAtEachPortForTheWholeCall) {
    const RouteData d = sample();
    const MessageTable m;
    int calls = 0;
    bool overnight = false;
    for (int ship = 1; ship <= d.MAX_SHIP; ++ship) {
        for (const QDate day : {QDate(2027, 3, 10), QDate(2027, 3, 11)}) {
            const DayTimetable table = shipTimetable(d, m, ship, day);
            EXPECT_TRUE(table.problems.isEmpty())
                << table.problems.join(QLatin1Char('\n')).toStdString();
            for (const Sailing& s : table.sailings) {
                EXPECT_EQ(dayNumber(s.start), dayNumber(makeInstant(day)));
                for (const PortCall& c : s.calls) {
                    if (!c.arrival || !c.departure || *c.departure <= *c.arrival + 60) {
                        continue;
                    }
                    overnight = overnight || instantDate(*c.arrival) != day;
                    const int port = findPort(d, d.routePoint[c.routeKey.mid(2).toInt()].pointCode);
                    ASSERT_GT(port, 0);
                    for (const Instant at :
                         {*c.arrival + 30, (*c.arrival + *c.departure) / 2, *c.departure - 30}) {
                        QVector<ShipTrack> tracks;
                        TrackPass(d, m).run(at, tracks);
                        SCOPED_TRACE(::testing::Message()
                                     << "ship " << ship << " " << c.port.toStdString() << " at "
                                     << dateTimeText(at).toStdString());
                        EXPECT_DOUBLE_EQ(tracks[ship].ShipLon, d.port[port].longitude.toDouble());
                        EXPECT_DOUBLE_EQ(tracks[ship].ShipLat, d.port[port].latitude.toDouble());
                    }
                    ++calls;
                }
            }
        }
    }
    EXPECT_GT(calls, 10);
    EXPECT_TRUE(overnight);
}

TEST(Timetable, TheTextNamesTheDayAndMarksCallsOnLaterDays) {
    const RouteData d = sample();
    const int ferry = shipByCode(d, QStringLiteral("S1"));
    ASSERT_EQ(ferry, 1);
    EXPECT_EQ(shipByCode(d, QStringLiteral("S99")), 0);
    const QString text = timetableText(shipTimetable(d, MessageTable(), ferry, QDate(2027, 3, 10)));
    EXPECT_TRUE(text.startsWith(QStringLiteral("さざなみ銀河  2027/03/10 の時刻表")));
    EXPECT_TRUE(text.contains(QStringLiteral("神戸\t06:50\t17:50\t18:30")));
    EXPECT_TRUE(text.contains(QStringLiteral("別府\t03/11 06:50")));
    // Its sister sails on the other days only.
    EXPECT_TRUE(timetableText(shipTimetable(d, MessageTable(), 2, QDate(2027, 3, 10)))
                    .contains(QStringLiteral("この日に始まる便はありません。")));
}

}  // namespace
}  // namespace navello
