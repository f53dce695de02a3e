// The records print field by field when a comparison fails.
#include "monitor/core/shiptrack.h"
#include "settings/core/preferences.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// Turns a route, default preferences and a partly filled track into text and looks for fragments,
// not a whole match, so that further fields can be added without breaking the test. Japanese names
// must come out readable.
TEST(Printers, RecordsPrintTheirFieldsReadably) {
    const std::string route = ::testing::PrintToString(testing::smallRoute());
    EXPECT_NE(route.find("\"name\": \"神戸\""), std::string::npos) << route;
    EXPECT_NE(route.find("\"MAX_PORT\": 2"), std::string::npos) << route;

    const std::string preferences = ::testing::PrintToString(Preferences());
    EXPECT_NE(preferences.find("BrousePath=/usr/bin/xdg-open"), std::string::npos) << preferences;

    // portsText is left unset, which the last check expects to print as (none), not as empty
    // quotes.
    ShipTrack t;
    t.PastRoute = QStringLiteral("12");
    t.courseText = QStringLiteral("明石海峡～播磨灘");
    const std::string track = ::testing::PrintToString(t);
    EXPECT_NE(track.find("PastRoute: \"12\""), std::string::npos) << track;
    EXPECT_NE(track.find("courseText: \"明石海峡～播磨灘\""), std::string::npos) << track;
    EXPECT_NE(track.find("portsText: (none)"), std::string::npos) << track;
}

}  // namespace
}  // namespace navello
