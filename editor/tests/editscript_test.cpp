// Editing scripts: the operations, their refusals and where a run stops.
#include "editor/core/editscript.h"
#include "editor/core/gridcolumns.h"
#include "editor/core/saving.h"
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

// The boxes above the grid, as the editor holds them: any one line in the
// name, operator and chart boxes, a corner from its list, the information's lines.
TEST(EditScript, SetsTheHeaderBoxesAsTheEditorHoldsThem) {
    RouteData d = smallRoute();
    const EditScriptResult r = runEditScript(d, MessageTable(),
                                             QStringLiteral("show header\n"
                                                            "set 1 1 小豆島航路, 夏\n"
                                                            "set 1 2 瀬戸内汽船\n"
                                                            "set 1 3 charts/seto.bmp\n"
                                                            "set 1 5 LEFTUP\n"
                                                            "set 1 6 一行目\\n二行目\n"
                                                            "show company\n"
                                                            "set 1 1 瀬戸内汽船株式会社\n"));
    ASSERT_EQ(r.kind, EditScriptResult::Kind::Done) << r.line << " " << r.text.toStdString();
    EXPECT_EQ(d.LINED, QStringLiteral("小豆島航路, 夏"));
    EXPECT_EQ(d.LTDD, QStringLiteral("瀬戸内汽船"));
    EXPECT_EQ(d.MAPPATH, QStringLiteral("charts/seto.bmp"));
    EXPECT_EQ(d.INFOBOADLOCATE, QStringLiteral("LEFTUP"));
    EXPECT_EQ(d.routeInfoText, QStringLiteral("一行目\r\n二行目"));
    EXPECT_EQ(d.companyInfo.name, QStringLiteral("瀬戸内汽船株式会社"));
}

// What the save would refuse in a header box is refused at its line, with
// the save's own message; what the editor does not let one type, too.
TEST(EditScript, RefusesHeaderTextsAsTheSaveAndTheEditorDo) {
    struct Case {
        QString script;
        int message;
        QString field;  // the box whose text the save refuses; empty for no save message
    };
    const Case cases[] = {
        {QStringLiteral("show header\nset 1 1 二行の\\n航路"), 0, QStringLiteral("LINED")},
        {QStringLiteral("show header\nset 1 2 汽船\U0001F6A2"), 0, QStringLiteral("LTDD")},
        {QStringLiteral("show header\nset 1 3 a\\nb.bmp"), 0, QStringLiteral("MAPPATH")},
        {QStringLiteral("show header\nset 1 6 案内\U0001F6A2"), 0, QStringLiteral("info")},
        {QStringLiteral("show header\nset 1 4 3"), 63, QString()},
        {QStringLiteral("show header\nset 1 5 MIDDLE"), 0, QString()},
        {QStringLiteral("show header\nset 2 1 x"), 0, QString()},
        {QStringLiteral("show header\nset 1 7 x"), 0, QString()},
        {QStringLiteral("show header\nset 1 0 x"), 0, QString()},
        {QStringLiteral("show header\ninsert 1"), 0, QString()},
        {QStringLiteral("show header\nappend"), 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        RouteData d = smallRoute();
        const RouteData before = d;
        const EditScriptResult r = runEditScript(d, MessageTable(), c.script);
        EXPECT_EQ(r.kind, EditScriptResult::Kind::Refused);
        EXPECT_EQ(r.line, 2);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(r.text.isEmpty());
        EXPECT_TRUE(d == before);
        if (c.field.isEmpty()) {
            continue;
        }
        // The editor's save of the same text says the same.
        RouteData saved = smallRoute();
        const QString text =
            c.script.section(u' ', 4).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        QString name = saved.LINED, company = saved.LTDD, info = saved.routeInfoText;
        (c.field == QLatin1String("LINED")  ? name
         : c.field == QLatin1String("LTDD") ? company
         : c.field == QLatin1String("info") ? info
                                            : saved.MAPPATH) = text;
        const SaveResult s =
            SaveFromEditor(saved, name, company, info, QDate(2026, 7, 1),
                           QStringLiteral("/nonexistent/never/A.nvd"),
                           QStringLiteral("/nonexistent/never/"), QStringLiteral("A"));
        ASSERT_FALSE(s.saved);
        EXPECT_FALSE(s.writeFailed);
        EXPECT_EQ(r.text, s.message);
    }
}

// A new route's name and operator: the header's boxes and the company's name,
// each by its own rule.
TEST(EditScript, NamesARouteAndItsOperator) {
    RouteData d = smallRoute();
    ASSERT_EQ(
        nameRoute(d, MessageTable(), QStringLiteral("高松－小豆島"), QStringLiteral("瀬戸内汽船"))
            .kind,
        EditScriptResult::Kind::Done);
    EXPECT_EQ(d.LINED, QStringLiteral("高松－小豆島"));
    EXPECT_EQ(d.LTDD, QStringLiteral("瀬戸内汽船"));
    EXPECT_EQ(d.companyInfo.name, QStringLiteral("瀬戸内汽船"));

    RouteData kept = smallRoute();
    EXPECT_EQ(nameRoute(kept, MessageTable(), QString(), QString()).kind,
              EditScriptResult::Kind::Done);
    EXPECT_TRUE(kept == smallRoute());
    // The header takes a comma; the company record, a line of commas, does not.
    EXPECT_EQ(nameRoute(kept, MessageTable(), QString(), QStringLiteral("Seto, Ltd.")).kind,
              EditScriptResult::Kind::Refused);
    EXPECT_NE(kept.companyInfo.name, QStringLiteral("Seto, Ltd."));
}

}  // namespace
}  // namespace navello
