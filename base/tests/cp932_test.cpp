// Code page 932 round trips: canonical text, stray bytes and unencodable characters.
#include "base/cp932.h"

#include <gtest/gtest.h>

#include <random>

namespace navello {
namespace {

struct RoundTripCase {
    const char* name;
    QByteArray bytes;
    QString text;  // expected decoding; null to check the round trip only
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class Cp932RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Cp932RoundTrip, DecodesAndEncodesBackToTheSameBytes) {
    const RoundTripCase& c = GetParam();
    const QString decoded = decodeCp932(c.bytes);
    if (!c.text.isNull()) {
        EXPECT_EQ(decoded, c.text);
    }
    const Cp932Encoding encoded = encodeCp932(decoded);
    EXPECT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.bytes.toHex(' '), c.bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, Cp932RoundTrip,
    ::testing::Values(
        RoundTripCase{"ascii_and_cr", QByteArray("MAX_PORT=3\rPO1,P1,\r"),
                      QStringLiteral("MAX_PORT=3\rPO1,P1,\r")},
        // 航路 (full-width kanji), ﾌｧｲﾙ (half-width katakana)
        RoundTripCase{"fullwidth_and_halfwidth", QByteArray("\x8d\x71\x98\x48\xcc\xa7\xb2\xd9"),
                      QStringLiteral("航路ﾌｧｲﾙ")},
        // NEC special row 13: ① and the numeral Ⅰ, and ㈱
        RoundTripCase{"nec_special", QByteArray("\x87\x40\x87\x54\x87\x8a"),
                      QStringLiteral("①Ⅰ㈱")},
        // IBM extension row: ⅰ and 髙
        RoundTripCase{"ibm_extension", QByteArray("\xfa\x40\xfb\xfc"), QStringLiteral("ⅰ髙")},
        // Full-width forms Windows itself writes: ～ ￢ ∥ －
        RoundTripCase{"windows_forms", QByteArray("\x81\x60\x81\xca\x81\x61\x81\x7c"),
                      QStringLiteral("～￢∥－")},
        RoundTripCase{"user_defined_area", QByteArray("\xf0\x40\xf9\xfc"),
                      QString(QChar(0xE000)) + QChar(0xE757)},
        // Not code page 932: lone 0x80 and 0xA0, 0xFD-0xFF, a lead byte with a
        // bad trail, an unassigned pair and a lead byte at the very end.
        RoundTripCase{"invalid_bytes", QByteArray("\x80\xa0\xfd\xfe\xff\x81\x20\x85\x40\x82", 10),
                      QString()},
        RoundTripCase{"nul_byte", QByteArray("a\0b", 3), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932, DuplicateCodesComeBackInTheirWindowsForm) {
    struct Case {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {QByteArray("\xee\xef"), QByteArray("\xfa\x40")},  // ⅰ: NEC-selected IBM -> IBM
        {QByteArray("\xfa\x4a"), QByteArray("\x87\x54")},  // Ⅰ: IBM -> NEC row 13
        {QByteArray("\x87\x9a"), QByteArray("\x81\xe6")},  // ∵: NEC row 13 -> JIS
        {QByteArray("\xee\xf9"), QByteArray("\x81\xca")},  // ￢
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeCp932(decodeCp932(c.in)).bytes.toHex(), c.out.toHex())
            << c.in.toHex().constData();
    }
}

TEST(Cp932, ReportsTheFirstCharacterItCannotEncode) {
    const QString text = QStringLiteral("港A\u00e9B\U0001F600");
    const Cp932Encoding encoded = encodeCp932(text);
    EXPECT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.firstUnencodable, 2);
    EXPECT_EQ(encoded.bytes, QByteArray("\x8d\x60"
                                        "A?B?"));
}

TEST(Cp932, LengthCountsFullWidthAsTwoBytes) {
    EXPECT_EQ(cp932Length(QStringLiteral("ﾅﾍﾞﾛ号")), 6);
    EXPECT_EQ(cp932Length(QStringLiteral("さんふらわあ")), 12);
    EXPECT_EQ(cp932Length(QString()), 0);
}

// A stray lead byte before a duplicate code: written back, the code's canonical
// form must not pair with the stray byte into another character.
TEST(Cp932, ReadWriteReadGivesTheSameTextForAnyBytes) {
    auto stable = [](const QByteArray& bytes) {
        const QString once = decodeCp932(bytes);
        return decodeCp932(encodeCp932(once).bytes) == once;
    };
    EXPECT_TRUE(stable(QByteArray("\xEE\xEE\xEF", 3)));
    EXPECT_EQ(encodeCp932(decodeCp932(QByteArray("\xEE\xEE\xEF", 3))).bytes,
              QByteArray("\xEE\xEE\xEF", 3));

    // Random strings drawn mostly from lead bytes, the NEC and IBM rows and trail bytes.
    std::mt19937 random(20261221);
    const unsigned char likely[] = {0x81, 0x87, 0x88, 0x9F, 0xE0, 0xED, 0xEE, 0xEF, 0xFA,
                                    0xFB, 0xFC, 0x40, 0x7E, 0x80, 0xA0, 0xFD, 0x20};
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int length = 1 + int(random() % 12);
        for (int k = 0; k < length; ++k) {
            const unsigned pick = random();
            bytes.append(char(pick % 3 == 0 ? pick >> 8 : likely[(pick >> 8) % std::size(likely)]));
        }
        ASSERT_TRUE(stable(bytes)) << bytes.toHex(' ').toStdString();
    }
}

}  // namespace
}  // namespace navello
