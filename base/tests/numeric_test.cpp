// The numeric test, whole-number rounding and the number patterns, as tables.
#include "base/numeric.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

// At least one digit is required, on either side of the point, so ".5" and "5." pass but "." does
// not. White space may surround the number but not follow the sign. Exponents, thousands
// separators and full-width digits are refused.
TEST(Numeric, RecognisesSignDigitsAndOnePoint) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {
        {"0", true},      {"-12", true},  {"+3.5", true},   {" 50 ", true},
        {".5", true},     {"5.", true},   {"\t7", true},    {"", false},
        {"-", false},     {".", false},   {"1.2.3", false}, {"1e3", false},
        {"1,000", false}, {"- 5", false}, {"12a", false},   {"５", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNumeric(QString::fromUtf8(c.text)), c.numeric) << c.text;
    }
}

// Halves move away from zero on both sides: 50.5 gives 51 and -50.5 gives -51. Rounding happens
// once, on the full value, so 2.4999 gives 2 and is not first raised to 2.5.
TEST(Numeric, WholeNumbersRoundHalfAwayFromZero) {
    struct Case {
        const char* text;
        qint64 value;
    } cases[] = {{"50", 50},    {" 50.4 ", 50}, {"50.5", 51}, {"-50.5", -51}, {"-0.4", 0},
                 {"2.4999", 2}, {"0.5", 1},     {"+7", 7},    {"007", 7},     {"99.95", 100}};
    for (const Case& c : cases) {
        const auto v = toWholeNumber(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // Text that is no number yields an empty optional, not 0, so callers can tell it from a real
    // zero.
    EXPECT_FALSE(toWholeNumber(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(toWholeNumber(QString()).has_value());
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
}

// Rounding must follow the decimal digits: 2.675 is stored as a double slightly below that value,
// yet must give 02.68. A negative value that rounds to zero loses its sign, as -0.004 does. "#,#"
// writes nothing for a value that rounds to zero, while ".00000" omits only the leading zero, and
// 0.999999 still carries to 1.00000.
TEST(NumberPattern, FormatsValuesAsTheTableSays) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {135.5, "00.00", "135.50"},
        {-5.25, "00.00", "-05.25"},
        {0.5, "00.00", "00.50"},
        {2.675, "00.00", "02.68"},
        {-0.004, "00.00", "00.00"},
        {9.995, "00.00", "10.00"},
        {0.5, ".00000", ".50000"},
        {34.123456, ".00000", "34.12346"},
        {0.0, ".00000", ".00000"},
        {-0.25, ".00000", "-.25000"},
        {0.999999, ".00000", "1.00000"},
        {1234567.0, "#,#", "1,234,567"},
        {999.0, "#,#", "999"},
        {0.0, "#,#", ""},
        {1000.5, "#,#", "1,001"},
        {-4500.0, "#,#", "-4,500"},
        {0.4, "#,#", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
    }
}

TEST(NumberPattern, TextsThatAreNotNumbersStandAsTheyAre) {
    EXPECT_EQ(formatNumberText(QStringLiteral("12000"), QStringLiteral("#,#")),
              QStringLiteral("12,000"));
    EXPECT_EQ(formatNumberText(QStringLiteral("不明"), QStringLiteral("#,#")),
              QStringLiteral("不明"));
    // Surrounding spaces do not make a text non-numeric, and they are dropped from the formatted
    // result.
    EXPECT_EQ(formatNumberText(QStringLiteral(" 135.255 "), QStringLiteral("00.00")),
              QStringLiteral("135.26"));
}

}  // namespace
}  // namespace navello
