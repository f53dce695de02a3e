// Twip conversion and the centring rule.
#include "platform/core/twips.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(Twips, ConvertAtFifteenPerPixel) {
    struct Case {
        int twips;
        int pixels;
    } cases[] = {{0, 0}, {15, 1},  {120, 8}, {95, 6},    {7, 0},
                 {8, 1}, {-8, -1}, {-7, 0},  {9600, 640}};
    for (const Case& c : cases) {
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(pixelsToTwips(640), 9600);
    EXPECT_EQ(twipsToPixels(QRect(120, 150, 3600, 350)), QRect(8, 10, 240, 23));
}

TEST(Twips, CentringLeavesFourHundredTwipsBelow) {
    // A 1024x768 screen is 15360x11520 twips; a 9600x7500 client.
    EXPECT_EQ(centredTopLeft(QSize(15360, 11520), QSize(9600, 7500)), QPoint(2880, 1810));
    // A client taller than the room goes above the top, as the rule says.
    EXPECT_EQ(centredTopLeft(QSize(9600, 7200), QSize(9600, 7200)), QPoint(0, -200));
}

TEST(Twips, AFrameIsKeptWhollyOnTheScreenItsTitleBarFirst) {
    const QRect area(0, 0, 1600, 900);
    struct Case {
        QPoint wanted;
        QSize frame;
        QPoint placed;
    };
    const Case cases[] = {
        {{100, 8}, {600, 400}, {100, 8}},        // fits as wanted
        {{1000, 8}, {602, 430}, {998, 8}},       // the right border would be off screen
        {{1000, -12}, {600, 430}, {1000, 0}},    // the title bar above the top
        {{1200, 700}, {600, 400}, {1000, 500}},  // right and bottom
        {{-40, 100}, {1800, 1000}, {0, 0}},      // larger than the screen: its top left shows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameInside(c.wanted, c.frame, area), c.placed)
            << c.wanted.x() << "," << c.wanted.y();
    }
}

}  // namespace
}  // namespace navello
