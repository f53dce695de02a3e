// Editing scripts: the operations, their refusals and where a run stops.
#include "editor/core/editscript.h"
#include "state/messagetable.h"
#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

using testing::smallRoute;

TEST(EditScript, AppliesEveryOperationThroughTheEditor) {
    RouteData d = smallRoute();
    const EditScriptResult r = runEditScript(d, MessageTable(),
                                             QStringLiteral("# a season change\n"
                                                            "show route\n"
                                                            "set 1 9 0日目の18:45\n"
                                                            "\n"
                                                            "show ports\n"
                                                            "insert 2\n"
                                                            "set 2 2 高松\n"
                                                            "set 2 8 二行の\\n案内, です\n"
                                                            "show ships\n"
                                                            "delete 2\n"
                                                            "show route\n"
                                                            "answer no\n"
                                                            "set 1 1 L1  来島海峡\n"));
    ASSERT_EQ(r.kind, EditScriptResult::Kind::Done) << r.line << " " << r.text.toStdString();
    EXPECT_EQ(d.routePoint[1].departureTime, QStringLiteral("18:45"));
    ASSERT_EQ(d.MAX_PORT, 3);
    EXPECT_EQ(d.port[2].name, QStringLiteral("高松"));
    EXPECT_EQ(d.port[2].remarks, QStringLiteral("二行の\r\n案内, です"));
    EXPECT_EQ(d.port[3].code, QStringLiteral("P3"));
    EXPECT_EQ(d.MAX_SHIP, 1);
    // Question 52 answered no: the point code stays.
    EXPECT_EQ(d.routePoint[1].pointCode, QStringLiteral("P1"));
}

TEST(EditScript, StopsAtTheFirstRefusalOrMistake) {
    struct Case {
        QString script;
        EditScriptResult::Kind kind;
        int line;
        int message;
    };
    const Case cases[] = {
        {QStringLiteral("show ports\nset 1 1 abc\nset 1 2 never"), EditScriptResult::Kind::Refused,
         2, 56},
        {QStringLiteral("show route\nset 1 4 2日目08:40"), EditScriptResult::Kind::Refused, 2, 55},
        {QStringLiteral("show ports\nset 0 2 x"), EditScriptResult::Kind::Refused, 2, 58},
        {QStringLiteral("show locations\ndelete 1"), EditScriptResult::Kind::Refused, 2, 67},
        // S1D1 sails route point 2: deleting it would leave the list on the next point.
        {QStringLiteral("show route\ndelete 2"), EditScriptResult::Kind::Refused, 2, 0},
        {QStringLiteral("show ships\nappend\nshow schedule:1"), EditScriptResult::Kind::Refused, 3,
         0},
        {QStringLiteral("show route\nset 2 6 3日目の08:00"), EditScriptResult::Kind::Refused, 2,
         54},
        {QStringLiteral("show ports\nset 1 5 east"), EditScriptResult::Kind::Refused, 2, 0},
        {QStringLiteral("show harbours"), EditScriptResult::Kind::Malformed, 1, 0},
        {QStringLiteral("show schedule:3"), EditScriptResult::Kind::Malformed, 1, 0},
        {QStringLiteral("\n\nfrobnicate 1"), EditScriptResult::Kind::Malformed, 3, 0},
        {QStringLiteral("set x 1 a"), EditScriptResult::Kind::Malformed, 1, 0},
        // Numbers at the limits never wrap into another table or row.
        {QStringLiteral("show schedule:2147483647"), EditScriptResult::Kind::Malformed, 1, 0},
        {QStringLiteral("show schedule:2147483641"), EditScriptResult::Kind::Malformed, 1, 0},
        {QStringLiteral("show schedule:99999999999"), EditScriptResult::Kind::Malformed, 1, 0},
        {QStringLiteral("show ports\nset 2147483647 2147483647 x"), EditScriptResult::Kind::Refused,
         2, 0},
        {QStringLiteral("show ports\ndelete 2147483647"), EditScriptResult::Kind::Refused, 2, 0},
        // The selector keeps the timetable of a ship deleted since the opening,
        // and says why it cannot be shown.
        {QStringLiteral("show ships\ndelete 2\nshow schedule:2"), EditScriptResult::Kind::Refused,
         3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        RouteData d = smallRoute();
        const EditScriptResult r = runEditScript(d, MessageTable(), c.script);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(r.text.isEmpty());
    }
}

}  // namespace
}  // namespace navello
