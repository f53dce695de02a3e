// What chart label and board clicks ask the information window for.
#include "monitor/core/clickrequests.h"

#include "tests/support/routefixtures.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// Turns a request into text such as "PortLabel 2", or "none", so the tables below hold plain
// strings and a failure shows both sides readably.
std::string describe(const std::optional<InformationRequest>& r) {
    return r ? r->request.toStdString() + " " + std::to_string(r->index) : std::string("none");
}

TEST(ClickRequests, ChartLabels) {
    RouteData d = testing::smallRoute();
    // A second port sharing the first one's English name: the last of them is asked for.
    d.port[2].englishName = d.port[1].englishName;
    // Port and sight labels use the index and need no caption. A click reference carries index 0
    // and is found by its caption, in the table named by the last request: a name that is no
    // port's finds nothing after "PortLabel", and "ShipInfo" leads to no search result.
    const struct Case {
        ChartLabelKind kind;
        int index;
        const char* caption;
        const char* last;
        const char* expected;
    } cases[] = {
        {ChartLabelKind::Port, 2, "", "", "PortLabel 2"},
        {ChartLabelKind::Sight, 1, "", "PortLabel", "SightLabel 1"},
        {ChartLabelKind::ClickReference, 0, "神戸", "PortLabel", "PortLabel 1"},
        {ChartLabelKind::ClickReference, 0, "Kobe", "PortLabel", "PortLabel 2"},
        {ChartLabelKind::ClickReference, 0, "Kurushima Strait", "LocationLabel", "LocationLabel 1"},
        {ChartLabelKind::ClickReference, 0, "来島海峡", "PortLabel", "none"},
        {ChartLabelKind::ClickReference, 0, "神戸", "ShipInfo", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(chartLabelRequest(d, c.kind, c.index, QString::fromUtf8(c.caption),
                                             QString::fromLatin1(c.last))),
                  c.expected)
            << c.caption << " after " << c.last;
    }
}

// The 2 is passed for each row, but only rows 2 and 3 carry it on; rows 8 and 9 ask with index 0,
// and row 11 opens the ship list without a request.
TEST(ClickRequests, BoardRowsTitleAndSubtitle) {
    const struct Case {
        int row;
        const char* expected;
        bool list;
    } rows[] = {
        {1, "none", false},       {2, "NavelloLocInfo 2", false}, {3, "NavelloPortInfo 2", false},
        {8, "LineInfo 0", false}, {9, "LtdInfo 0", false},        {11, "none", true}};
    for (const Case& c : rows) {
        const BoardRowClick click = boardRowClick(c.row, 2);
        EXPECT_EQ(describe(click.request), c.expected) << "row " << c.row;
        EXPECT_EQ(click.showShipList, c.list) << "row " << c.row;
    }

    RouteData d = testing::smallRoute();
    Preferences p;
    // The ship shown decides, even where two ships share a name.
    d.ship[2].name = d.ship[1].name;
    BoardTitleClick title = boardTitleClick(d, p, 2, d.ship[2].name);
    EXPECT_EQ(describe(title.request), "ShipInfo 2");
    EXPECT_EQ(title.picture, 0);
    // The picture follows the ship only while photoSyncro is set; otherwise it stays 0.
    p.photoSyncro = true;
    EXPECT_EQ(boardTitleClick(d, p, 2, d.ship[2].name).picture, 2);
    // With ship 0 the title text decides: the route's LINED asks for the line, another text for
    // nothing.
    title = boardTitleClick(d, p, 0, d.LINED);
    EXPECT_EQ(describe(title.request), "LineInfo 0");
    EXPECT_EQ(title.picture, 0);
    EXPECT_EQ(describe(boardTitleClick(d, p, 0, QStringLiteral("他の表題")).request), "none");

    // The subtitle is matched by its text, and a ship's name is not accepted.
    EXPECT_EQ(describe(boardSubTitleRequest(d, d.LTDD)), "LtdInfo 0");
    EXPECT_EQ(describe(boardSubTitleRequest(d, d.ship[1].englishName)), "none");
}

}  // namespace
}  // namespace navello
