// The key index against the literal first-occurrence search, on generated route texts.
#include "routedata/keysearch.h"
#include "routedata/routefile.h"
#include "tests/reference/literalkeyfinder.h"

#include "base/cp932.h"
#include "base/wholefile.h"

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(KeySearch, LiteralValueAndFields) {
    const QString text = QStringLiteral("X\rLINED= a b \rPO10,x,y,\rPO1,p,q,\rEND");
    EXPECT_EQ(FindKeyValue(text, QStringLiteral("LINED=")), QStringLiteral(" a b "));
    // "END" is found but has nothing after it, while "NONE=" is not found at all. Both give an
    // empty value, so the value alone does not tell the two apart.
    EXPECT_EQ(FindKeyValue(text, QStringLiteral("END")), QString());
    EXPECT_EQ(FindKeyValue(text, QStringLiteral("NONE=")), QString());
    // Key matching is case sensitive.
    EXPECT_EQ(FindKeyValue(text, QStringLiteral("lined=")), QString());
    // "PO1" first stands inside "PO10": the literal search takes that.
    EXPECT_EQ(ReadRecordFields(text, QStringLiteral("PO1"), 3),
              QStringList({QStringLiteral("PO10"), QStringLiteral("x"), QStringLiteral("y")}));
    // Too few commas on the line: the literal fields run on into the next one.
    EXPECT_EQ(ReadRecordFields(text, QStringLiteral("PO1,p"), 3),
              QStringList({QStringLiteral("PO1"), QStringLiteral("p"), QStringLiteral("q")}));

    const LiteralKeyFinder literal(text);
    KeyLimits limits;
    // PO1 and PO2 are within this limit, yet the index must still stop at the "PO1" inside "PO10",
    // as the literal search does.
    limits.ports = 10;
    const IndexedKeyFinder indexed(text, limits);
    // Unlike ReadRecordFields above, readRecord does not run on into the next line: a short line
    // gives no fields and an error.
    const RecordFields r = readRecord(text, indexed, QStringLiteral("PO1"), 4);
    EXPECT_EQ(r.fields.size(), 0);
    EXPECT_FALSE(r.error().isEmpty());  // the PO10 line has only three commas
    EXPECT_EQ(readRecord(text, literal, QStringLiteral("PO10"), 3).fields.size(), 3);
    EXPECT_FALSE(readRecord(text, indexed, QStringLiteral("PO2"), 1).error().isEmpty());
}

// A route text in the written layout, then damaged and disordered at random:
// key-like words inside fields, dropped, duplicated and shuffled records.
QString generatedRouteText(std::mt19937& rng) {
    // Both ends are included, so pick(0, 5) can return 5.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    const char* prefixes[] = {"PO", "LO", "RO", "SW", "GH", "SH"};
    // Mostly words that a first-occurrence search can mistake for a record key. Cases 4 and 5 both
    // fall to the default, so a third of the results are plain numbers.
    auto noise = [&]() -> QString {
        switch (pick(0, 5)) {
            case 0:
                return QString::fromLatin1(prefixes[pick(0, 5)]) + QString::number(pick(1, 30));
            case 1:
                return QStringLiteral("S%1D%2").arg(pick(1, 5)).arg(pick(1, 25));
            case 2:
                // Digits followed by a letter still match: "RO7x" contains the key "RO7".
                return QStringLiteral("RO%1x").arg(pick(0, 99));
            case 3:
                return QStringLiteral("港");
            default:
                return QString::number(pick(0, 999));
        }
    };
    auto field = [&]() { return chance(0.015) ? noise() : QString::number(pick(0, 9999)); };
    auto recordLine = [&](const QString& key, int fields) {
        QString line = key + QLatin1Char(',');
        // The key counts as the first field, so the loop starts at 1. With fields = 3 the line is
        // like "CPI1,12,34,", which has three commas.
        for (int i = 1; i < fields; ++i) {
            line += field() + QLatin1Char(',');
        }
        return line;
    };

    const int ports = pick(0, 14), locations = pick(0, 6), routes = pick(0, 25),
              seaways = pick(0, 4), sights = pick(0, 3), ships = pick(0, 4);
    QVector<int> schd;
    for (int i = 0; i < ships; ++i) {
        schd.append(pick(0, 12));
    }
    // LINED holds noise in every text, so a word such as "PO3" can stand ahead of the real PO3
    // record and be found first.
    QStringList head{QStringLiteral("NAVELLO"),
                     QStringLiteral("LINED=") + noise(),
                     QStringLiteral("MAX_PORT=%1").arg(ports),
                     QStringLiteral("MAX_LOCATE=%1").arg(locations),
                     QStringLiteral("MAX_ROUTE=%1").arg(routes),
                     QStringLiteral("MAX_SEAWAY=%1").arg(seaways),
                     QStringLiteral("MAX_SIGHTSEEING=%1").arg(sights),
                     QStringLiteral("MAX_SHIP=%1").arg(ships)};
    QString schdLine = QStringLiteral("MAX_SCHD=");
    for (int n : schd) {
        schdLine += QString::number(n) + QLatin1Char(',');
    }
    head.append(schdLine);

    QStringList records;
    auto table = [&](const char* prefix, int count, int fields) {
        for (int n = 1; n <= count; ++n) {
            // The count in the header is not lowered, so a dropped record leaves a number that the
            // header promises but no line supplies.
            if (chance(0.004)) {
                continue;  // a missing record
            }
            records.append(recordLine(QString::fromLatin1(prefix) + QString::number(n), fields));
            if (chance(0.05)) {
                // The copy draws its fields anew, so the two lines usually differ and reading the
                // wrong one shows in the data.
                records.append(
                    recordLine(QString::fromLatin1(prefix) + QString::number(n), fields));
            }
        }
    };
    table("PO", ports, 8);
    table("LO", locations, 8);
    table("RO", routes, 10);
    table("SW", seaways, 5);
    table("GH", sights, 8);
    records.append(recordLine(QStringLiteral("CPI1"), 3));
    table("SH", ships, 10);
    for (int i = 1; i <= ships; ++i) {
        // schd counts from 0 while ships count from 1, hence i - 1.
        for (int j = 1; j <= schd[i - 1]; ++j) {
            if (!chance(0.004)) {
                records.append(recordLine(QStringLiteral("S%1D%2").arg(i).arg(j), 8));
            }
        }
    }
    if (chance(0.4)) {
        // In written order PO1 comes before PO10. Shuffled, PO12 may come first, and a search for
        // "PO1" then stops inside it. The header lines are kept apart and stay in place.
        std::shuffle(records.begin(), records.end(), rng);
    }
    if (chance(0.05) && !records.isEmpty()) {
        QString& victim = records[pick(0, int(records.size()) - 1)];
        // Removes the final comma and the character before it: "CPI1,12,34," becomes "CPI1,12,3",
        // with two commas instead of three.
        victim.chop(2);  // a record line short of a comma
    }
    return (head + records).join(QLatin1Char('\r')) + QLatin1Char('\r');
}

TEST(KeySearch, IndexFindsWhatTheLiteralSearchFinds) {
    // The seed is fixed, so a failing round comes up again on the next run of the same build.
    std::mt19937 rng(20261220);
    QStringList keys;
    for (const char* prefix : {"PO", "LO", "RO", "SW", "GH", "SH"}) {
        // The numbers go past the largest counts generated, so keys that are absent are compared
        // too.
        for (int n = 1; n <= 40; ++n) {
            keys.append(QString::fromLatin1(prefix) + QString::number(n));
        }
    }
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 30; ++j) {
            keys.append(QStringLiteral("S%1D%2").arg(i).arg(j));
        }
    }
    // These do not have the form of a numbered record key, and both finders must still agree on
    // them.
    keys << QStringLiteral("CPI1") << QStringLiteral("MAX_SCHD=") << QStringLiteral("港");
    for (int round = 0; round < 300; ++round) {
        const QString text = generatedRouteText(rng);
        const LiteralKeyFinder literal(text);
        // Limits below the largest numbers asked for: those keys take the literal search.
        KeyLimits limits;
        limits.ports = limits.locations = limits.routes = 30;
        limits.seaways = limits.sights = 40;
        limits.ships = 5;
        // Indexed by ship number, with slot 0 unused. Ship 3 stops at 10 although a text may hold
        // S3D11 and S3D12, so keys that exist beyond a limit are covered as well.
        limits.schedules = {0, 30, 30, 10, 30, 0};
        const IndexedKeyFinder indexed(text, limits);
        for (const QString& key : keys) {
            ASSERT_EQ(indexed.find(key), literal.find(key))
                << key.toStdString() << " in round " << round;
        }
    }
}

TEST(KeySearch, WholeRouteReadsTheSameEitherWay) {
    std::mt19937 rng(1221);
    QTemporaryDir dir;
    int accepted = 0;
    for (int round = 0; round < 200; ++round) {
        const QString path = dir.filePath(QStringLiteral("G%1.nvd").arg(round));
        // The text goes to disk in the code page, so this test also passes through the file
        // reading and decoding that the test above leaves out.
        ASSERT_EQ(writeWholeFile(path, encodeCp932(generatedRouteText(rng)).bytes).error(),
                  QString());
        RouteData byIndex, byLiteral;
        // ReadOnly creates no side files, so the second reading finds the directory just as the
        // first did.
        const RouteReadResult a = openRouteFile(path, byIndex, SideFiles::ReadOnly);
        const RouteReadResult b =
            openRouteFile(path, byLiteral, SideFiles::ReadOnly, literalKeySearch());
        ASSERT_EQ(a.ok(), b.ok()) << round;
        EXPECT_EQ(a.key, b.key) << round;
        EXPECT_EQ(a.error(), b.error()) << round;
        // A refused reading leaves its target as it was, so both are then still default routes.
        // After an accepted one this compares the data read.
        ASSERT_TRUE(byIndex == byLiteral) << "round " << round;
        accepted += a.ok() ? 1 : 0;
    }
    // Both outcomes must have been exercised for the comparison to mean anything.
    EXPECT_GT(accepted, 20);
    // Of 200 rounds, 21 to 179 must be accepted. Changing the damage chances in generatedRouteText
    // moves this number.
    EXPECT_LT(accepted, 180);
}

// A hostile digit run after a prefix: the index stops at the counts and still
// finds what the literal search finds.
TEST(KeySearch, ALongDigitRunIsIndexedOnlyUpToTheCounts) {
    // The first "RO7" and "RO77" lie at the very start, inside the long run, not at the RO7
    // record; likewise "S3D11" is first met in the run of ones. "PO09" does not contain "PO9", so
    // an index that read 09 as the number 9 would give the wrong line for PO9.
    const QString text = QStringLiteral("RO") + QString(5000, QLatin1Char('7')) +
                         QStringLiteral(",\rRO7,a,\rS3D") + QString(3000, QLatin1Char('1')) +
                         QStringLiteral("\rS3D11,b,\rPO09,\rPO9,");
    KeyLimits limits;
    limits.routes = 100;
    limits.ports = 10;
    limits.ships = 3;
    // Ship 3 has 20 schedules, so S3D1 and S3D11 are within the limit and S3D111 is beyond it.
    // Ship 2 has none, which puts S2D1 out of range.
    limits.schedules = {0, 0, 0, 20};
    const IndexedKeyFinder indexed(text, limits);
    const LiteralKeyFinder literal(text);
    // For the routes, RO7 and RO77 are within the limit of 100, RO777 is above it, and RO8 is
    // within it but absent from the text.
    const QStringList keys{QStringLiteral("RO7"),    QStringLiteral("RO77"),
                           QStringLiteral("RO777"),  QStringLiteral("RO8"),
                           QStringLiteral("S3D1"),   QStringLiteral("S3D11"),
                           QStringLiteral("S3D111"), QStringLiteral("S2D1"),
                           QStringLiteral("PO9"),    QStringLiteral("PO09")};
    for (const QString& key : keys) {
        EXPECT_EQ(indexed.find(key), literal.find(key)) << key.toStdString();
    }
}

}  // namespace
}  // namespace navello
