// The vehicle positions feed's text form is what protoc prints when it decodes the feed's bytes
// against the published field numbers, line for line.
#include "gtfs/core/gtfsrt.h"
#include "gtfs/core/tests/protocdecoded.h"

#include "monitor/core/trackpass.h"
#include "state/messagetable.h"
#include "tests/support/openedroute.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

using gtfstest::protocDecoded;

TEST(VehiclePositions, TheTextFormIsProtocsDecodingOfTheBytes) {
    const struct {
        const char* what;
        Instant at;
        bool oddNames;  // names with quotes, a backslash, a tab and CJK, and one empty
    } cases[] = {
        // At 8:45 two ships lie at ports, three are under way and the cruise is between voyages.
        {"a weekday morning", makeInstant(QDate(2027, 3, 10), 8 * 3600 + 45 * 60), false},
        {"a weekday morning, odd names", makeInstant(QDate(2027, 3, 10), 8 * 3600 + 45 * 60), true},
        {"the small hours", makeInstant(QDate(2027, 3, 10), 3 * 3600), false},
        {"a Sunday afternoon", makeInstant(QDate(2027, 3, 14), 13 * 3600 + 20 * 60), true},
    };
    QByteArray all;
    for (const auto& c : cases) {
        RouteData d = testing::openedRoute(QStringLiteral(NAVELLO_TEST_SAMPLE));
        if (c.oddNames) {
            d.ship[1].name = QStringLiteral("O'Hara \"Ⅲ\" \\ 号\t");
            d.ship[2].name.clear();
        }
        const MessageTable m;
        QVector<ShipTrack> tracks;
        TrackPass(d, m).run(c.at, tracks);
        for (int i = 1; i < tracks.size(); ++i) {
            describeTrack(tracks[i], m, c.at);
        }
        const QList<QByteArray> text = vehiclePositionsFeed(d, tracks, c.at, true).split('\n');
        const QList<QByteArray> decoded =
            protocDecoded(vehiclePositionsFeed(d, tracks, c.at)).split('\n');
        EXPECT_EQ(text.size(), decoded.size()) << c.what;
        for (qsizetype k = 0; k < std::min(text.size(), decoded.size()); ++k) {
            EXPECT_EQ(text[k].toStdString(), decoded[k].toStdString())
                << c.what << ", line " << k + 1;
        }
        all += text.join('\n');
    }
    // The instants hold a ship at a port, one under way with its course and one on no voyage.
    EXPECT_TRUE(all.contains("current_status: STOPPED_AT\n"));
    EXPECT_TRUE(all.contains("current_status: IN_TRANSIT_TO\n"));
    EXPECT_TRUE(all.contains("bearing: "));
    EXPECT_TRUE(all.contains("    trip {\n    }\n"));
    EXPECT_TRUE(all.contains("label: \"\"\n"));
}

}  // namespace
}  // namespace navello
