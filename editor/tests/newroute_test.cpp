// The new-route template: clean for the checker and for the timetable warnings, and its ship runs.
#include "editor/core/newroute.h"

#include "monitor/core/timetablewarnings.h"
#include "monitor/core/trackpass.h"
#include "routedata/routecheck.h"
#include "state/messagetable.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(NewRoute, TheTemplateIsCleanAndItsShipSailsAndMoors) {
    const RouteData d = newRouteTemplate(QDate(2026, 12, 21), QStringLiteral("sea.bmp"));
    const MessageTable messages;
    EXPECT_EQ(d.MAPPATH, QStringLiteral("sea.bmp"));
    EXPECT_TRUE(checkRoute(d, messages.modeKeywords(), 2026).isEmpty())
        << checkRoute(d, messages.modeKeywords(), 2026).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(findTimetableWarnings(d, messages, 2026).isEmpty());
    TrackPass pass(d, messages);
    QVector<ShipTrack> tracks;
    // The times bracket the stay at route point 3: moored at 9:15, under way at 9:45 with point 3
    // still the last one passed. By 15:00 the ship lies at point 5.
    const struct {
        int hour, minute;
        const char* past;  // the route point passed last
        bool moving;
    } times[] = {{8, 15, "1", true}, {9, 15, "3", false}, {9, 45, "3", true}, {15, 0, "5", false}};
    for (const auto& t : times) {
        // The day run is 364 days after the template's date, so the ship must still sail at the
        // far end of a year. 8:15 becomes 29,700 seconds.
        pass.run(makeInstant(QDate(2027, 12, 20), t.hour * 3600 + t.minute * 60), tracks);
        // Index 0 is unused, so two entries mean one ship, at index 1.
        ASSERT_EQ(tracks.size(), 2);
        const ShipTrack& s = tracks[1];
        EXPECT_TRUE(s.placed) << t.hour << ":" << t.minute << s.skipped.toStdString();
        EXPECT_EQ(s.PastRoute, QString::fromLatin1(t.past)) << t.hour << ":" << t.minute;
        // A moored ship has both course components at zero; one nonzero component is enough to
        // count as moving.
        EXPECT_EQ(s.CourseDX != 0 || s.CourseDY != 0, t.moving) << t.hour << ":" << t.minute;
    }
}

}  // namespace
}  // namespace navello
