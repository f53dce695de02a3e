// Information window contents: title sizes, coordinates, whereabouts texts, placement, layout.
#include "infowindows/core/information.h"

#include "state/appstate.h"
#include "state/messagetable.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// Checks the calculations and texts behind the information window by calling them directly, with
// no window or event loop. The size, coordinate, placement and layout tests pin exact numbers in
// twips, points and decimals. The whereabouts tests share the track made by
// atLocationAfterDeparture(), once as it is and once extended to a ship between two points and two
// ports. The last test feeds a small route table and program texts through informationFor().
// Expected texts are compared with their exact blanks and line ends, so a change to either in the
// code shows up here.
TEST(Information, TitleSizeByShiftJisBytes) {
    struct Case {
        QString title;
        int points, height;
    } cases[] = {
        {QStringLiteral("瀬戸内海航路の観光案内"), 24, 495},   // 11 full-width: 22 bytes
        {QStringLiteral("瀬戸内海航路の観光案内A"), 15, 300},  // 23 bytes
        {QStringLiteral("瀬戸内海航路の観光案内と別府港の紹介"), 15,
         300},  // 17 full-width: 34 bytes
        {QStringLiteral("瀬戸内海航路の観光案内と別府港の紹介です"), 15, 300},  // 40 bytes
        {QStringLiteral("瀬戸内海航路の観光案内と別府港の紹介ですA"), 15,
         700},  // 20 full-width + 1: 41
        {QStringLiteral("ｾﾄｳﾁｶｲ"), 24, 495},
    };
    // The titles sit on both sides of each limit, 22 and 23 bytes and 40 and 41, so moving a limit
    // by one byte fails. The half-width katakana title takes one byte for each character.
    for (const Case& c : cases) {
        const TitleSize s = titleSizeFor(c.title);
        EXPECT_EQ(s.points, c.points) << c.title.toStdString();
        EXPECT_EQ(s.height, c.height) << c.title.toStdString();
    }
}

TEST(Information, CoordinatesWithTwoDecimals) {
    // The arguments are latitude and then longitude, while the text has them the other way round.
    EXPECT_EQ(coordinatesText(34.5, 0.5), QStringLiteral("     E.50 N34.50"));
    EXPECT_EQ(coordinatesText(-0.25, -135.25), QStringLiteral("     W135.25 S.25"));
    // The third decimal is rounded, not cut: 5.257 becomes 5.26. A longitude of exactly 180 is E.
    EXPECT_EQ(coordinatesText(5.257, 180), QStringLiteral("     E180.00 N5.26"));
    // Beyond -180 the letter changes to E while the digits stay 180.50, and a latitude of zero
    // counts as N.
    EXPECT_EQ(coordinatesText(0, -180.5), QStringLiteral("     E180.50 N.00"));
}

// With a screen of 15360 and a window of 7800 twips, the LEFT corners give 7560 and the RIGHT ones
// 120, always 120 from the top.
TEST(Information, PlacementByTheBoardCorner) {
    EXPECT_EQ(informationWindowPlace(QStringLiteral("LEFTDOWN"), 15360, 7800),
              QPoint(15360 - 7800, 120));
    EXPECT_EQ(informationWindowPlace(QStringLiteral("LEFTUP"), 15360, 7800), QPoint(7560, 120));
    EXPECT_EQ(informationWindowPlace(QStringLiteral("RIGHTDOWN"), 15360, 7800), QPoint(120, 120));
    // A corner that is none of the four known names gives no point, on which InfoWindow::place()
    // leaves the window where it is.
    EXPECT_FALSE(informationWindowPlace(QString(), 15360, 7800).has_value());
}

// With two lines the subtitle starts at 100 + 495 + 30 = 625 and the text at 625 + 300 + 150 =
// 1075. With one line the text starts at 100 + 300 + 150 = 550. In both cases the text box ends at
// 5950 of the 6000.
TEST(Information, LayoutOfOneAndTwoLines) {
    const InformationLayout two = layOutInformation(QSize(7800, 6000), true, 495, 300);
    EXPECT_EQ(two.title, QRect(100, 100, 7600, 495));
    EXPECT_EQ(two.subtitle, QRect(100, 625, 7600, 300));
    EXPECT_EQ(two.text, QRect(100, 1075, 7600, 6000 - 300 - 625 - 200));
    // The subtitle height is passed here too, but has no effect on a layout with one line.
    const InformationLayout one = layOutInformation(QSize(7800, 6000), false, 300, 300);
    EXPECT_EQ(one.text, QRect(100, 550, 7600, 6000 - 300 - 100 - 200));
}

// A track whose past and next location share a name, which is what makes whereabouts() describe a
// single place. The next point's coordinates and time stay unset because that path doesn't read
// them.
ShipTrack atLocationAfterDeparture() {
    ShipTrack t;
    t.Pastlocname = t.NextLocname = QStringLiteral("明石海峡");
    t.PastLocEnglish = t.NextLocEnglish = QStringLiteral("Akashi Strait");
    t.PastLocNs = QStringLiteral("34.62");
    t.PastLocEW = QStringLiteral("135");
    t.PastLocinfo = QStringLiteral("潮の速い海峡。");
    // Selects the "Departure Time" label for a single location.
    t.PastLpDtl = QStringLiteral("C");
    t.Pastdaytime = makeInstant(QDate(2027, 3, 10), 19 * 3600 + 10 * 60);
    return t;
}

TEST(Information, WhereaboutsAtALocationLeftByItsDeparture) {
    // An empty route is enough: the whereabouts requests read only the track, and the index isn't
    // checked against a table.
    const RouteData route;
    const InformationTexts texts;
    const MessageTable m;
    const ShipTrack t = atLocationAfterDeparture();
    const InformationContent c =
        informationFor(QStringLiteral("NavelloLocInfo"), 1, route, texts, m, &t);
    EXPECT_TRUE(c.twoLines);
    EXPECT_EQ(c.title, QStringLiteral("明石海峡"));
    EXPECT_EQ(c.subtitle, QStringLiteral("Akashi Strait"));
    // The first five blanks come from the name line and the second five from coordinatesText().
    // The "135" of the track is written out as 135.00, and an empty line parts the time from the
    // remark.
    EXPECT_EQ(c.text,
              QStringLiteral("明石海峡     Akashi Strait     E135.00 N34.62\r\n"
                             "(Departure Time:  2027/03/10 19:10:00)\r\n\r\n潮の速い海峡。"));
}

TEST(Information, WhereaboutsBetweenTwoPortsAndTwoPoints) {
    ShipTrack t = atLocationAfterDeparture();
    // A different next name alone switches the text from one block to two.
    t.NextLocname = QStringLiteral("播磨灘");
    t.NextLocEnglish = QStringLiteral("Harima-nada");
    t.NextLocNs = QStringLiteral("34.45");
    t.NextLocEW = QStringLiteral("134.5");
    // 70 minutes after 19:10, which is the 20:20 expected in the second block.
    t.Nextdaytime = t.Pastdaytime + 70 * 60;
    t.PastPortName = QStringLiteral("神戸");
    t.PastPortEnglish = QStringLiteral("Kobe");
    t.PastPortNS = QStringLiteral("34.68");
    t.PastPortEW = QStringLiteral("135.19");
    t.PastPortdaytime = makeInstant(QDate(2027, 3, 10), 18 * 3600 + 30 * 60);
    t.NextPortName = QStringLiteral("別府");
    t.NextPortEnglish = QStringLiteral("Beppu");
    t.NextPortNS = QStringLiteral("33.28");
    t.NextPortEW = QStringLiteral("131.51");
    t.NextPortdaytime = makeInstant(QDate(2027, 3, 11), 6 * 3600 + 50 * 60);
    const RouteData route;
    const InformationTexts texts;
    const MessageTable m;
    const InformationContent points =
        informationFor(QStringLiteral("NavelloLocInfo"), 1, route, texts, m, &t);
    EXPECT_EQ(points.title, QStringLiteral("明石海峡～播磨灘"));
    EXPECT_EQ(points.subtitle, QStringLiteral("Akashi Strait to Harima-nada"));
    // PastLpDtl is still "C", yet the label is "Transit Time", because that field counts only for
    // a single place. The three line ends after the remark close its line and leave two empty
    // ones.
    EXPECT_TRUE(points.text.contains(QStringLiteral(
        "(Transit Time:  2027/03/10 19:10:00)\r\n\r\n潮の速い海峡。\r\n\r\n\r\n播磨灘")));
    // The next location has no remark, so the text ends with the time line's end and the empty
    // line that would come before the remark.
    EXPECT_TRUE(
        points.text.endsWith(QStringLiteral("(Transit Time:  2027/03/10 20:20:00)\r\n\r\n")));
    // The same track gives other contents here, as this request reads only the port fields.
    const InformationContent ports =
        informationFor(QStringLiteral("NavelloPortInfo"), 1, route, texts, m, &t);
    EXPECT_EQ(ports.title, QStringLiteral("神戸～別府"));
    EXPECT_TRUE(ports.text.startsWith(QStringLiteral(
        "神戸     Kobe     E135.19 N34.68\r\n(Departure Time:  2027/03/10 18:30:00)")));
    // The hour is written without a leading zero.
    EXPECT_TRUE(ports.text.contains(QStringLiteral("(Arrival Time:  2027/03/11 6:50:00)")));
}

TEST(Information, ProgramTextsAndRouteRecords) {
    RouteData route;
    route.MAX_PORT = 1;
    // The tables take their size from the MAX counts, so the count is set first and port[1] is
    // filled only afterwards.
    route.resizeTables();
    route.port[1] = {{QStringLiteral("PO1"), QStringLiteral("P1"), QStringLiteral("神戸"),
                      QString(), QString(), QString(), QString(), QStringLiteral("Kobe"),
                      QStringLiteral("案内\r\n2行目")}};
    InformationTexts texts;
    // Lone carriage returns, as in the program's own texts, to show that each one becomes CR LF.
    texts.welcome = QStringLiteral("ようこそ\r2行目\r");
    const MessageTable m;
    const InformationContent welcome =
        informationFor(QStringLiteral("Welcome"), 0, route, texts, m, nullptr);
    EXPECT_TRUE(welcome.twoLines);
    EXPECT_EQ(welcome.title, QStringLiteral("NAVELLO"));
    EXPECT_EQ(welcome.subtitle, m[5]);
    EXPECT_EQ(welcome.text, QStringLiteral("ようこそ\r\n2行目\r\n"));
    // This text was never set, so the title is filled in while the text stays empty.
    const InformationContent topix =
        informationFor(QStringLiteral("Topix"), 0, route, texts, m, nullptr);
    EXPECT_FALSE(topix.twoLines);
    EXPECT_EQ(topix.title, QStringLiteral("プログラムの特徴"));
    EXPECT_TRUE(topix.text.isEmpty());  // the window shows the not-available line
    // Index 1 is within range because MAX_PORT is 1. The remark holds CR LF already and has to
    // come out unchanged.
    const InformationContent port =
        informationFor(QStringLiteral("PortLabel"), 1, route, texts, m, nullptr);
    EXPECT_EQ(port.title, QStringLiteral("神戸"));
    EXPECT_EQ(port.subtitle, QStringLiteral("Kobe"));
    EXPECT_EQ(port.text, QStringLiteral("案内\r\n2行目"));
    EXPECT_EQ(notAvailableText(), QStringLiteral("     INFORMATION IS NOT AVAILABLE"));
}

}  // namespace
}  // namespace navello
