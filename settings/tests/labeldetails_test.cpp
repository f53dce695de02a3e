// The display details' colour pairs and positions, both ways.
#include "settings/core/labeldetails.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// Takes each of the 30 colour items and 8 positions to its codes and back, then pins single
// entries, since a round trip alone would still pass if a table were reordered.
TEST(LabelDetails, EveryItemGivesItsCodesAndBack) {
    for (int item = 0; item < 30; ++item) {
        const auto [background, text] = labelColours(item);
        EXPECT_EQ(labelColourItem(background, text), item) << item;
    }
    EXPECT_EQ(labelColours(21), (std::pair{QStringLiteral("BLU"), QStringLiteral("WHT")}));
    EXPECT_EQ(labelColourItem(QStringLiteral("BLE"), QStringLiteral("WHT")), -1);
    // CLR is a background only, so it is not found among the texts.
    EXPECT_EQ(labelColourItem(QStringLiteral("BLK"), QStringLiteral("CLR")), -1);

    ASSERT_EQ(labelPositionNames().size(), 8);
    for (int item = 0; item < 8; ++item) {
        EXPECT_EQ(labelPositionItem(labelPositionCode(item)), item) << item;
    }
    EXPECT_EQ(labelPositionCode(3), QStringLiteral("LUP"));
    // Item 3 must be the same place in both the code and name tables.
    EXPECT_EQ(labelPositionNames()[3], QStringLiteral("左上"));
    EXPECT_EQ(labelPositionItem(QStringLiteral("TOP")), -1);
}

}  // namespace
}  // namespace navello
