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

}  // namespace
}  // namespace navello
