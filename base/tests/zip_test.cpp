// Zip archives: what is written reads back, and a broken or oversized archive is refused whole.
#include "base/zip.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

QMap<QString, QByteArray> someFiles() {
    QByteArray large;
    for (int i = 0; i < 5000; ++i) {
        large += "S1_S1D2," + QByteArray::number(i) + ",RO1,P1,IAO,06:50:00\n";
    }
    return {{QStringLiteral("stops.txt"), "stop_id,stop_name\nP1,神戸\n"},
            {QStringLiteral("stop_times.txt"), large},
            {QStringLiteral("empty.txt"), QByteArray()}};
}

TEST(Zip, WhatIsWrittenReadsBack) {
    const QByteArray archive = writeZip(someFiles());
    EXPECT_LT(archive.size(), someFiles()[QStringLiteral("stop_times.txt")].size() / 4);
    const ZipContents read = readZip(archive, 1 << 20);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.files, someFiles());
}

TEST(Zip, ABrokenArchiveIsRefusedWhole) {
    const QByteArray archive = writeZip(someFiles());
    QByteArray flipped = archive;
    flipped[archive.size() / 3] = char(flipped[archive.size() / 3] ^ 0x55);  // in stop_times.txt
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 most;
    } cases[] = {
        {"not an archive", "stop_id,stop_name\n", 1 << 20},
        {"cut short", archive.left(archive.size() / 2), 1 << 20},
        {"cut in its end record", archive.left(archive.size() - 5), 1 << 20},
        {"a flipped byte", flipped, 1 << 20},
        {"more than may be unpacked", archive, 1000},
    };
    for (const auto& c : cases) {
        const ZipContents read = readZip(c.bytes, c.most);
        EXPECT_FALSE(read.ok()) << c.what;
    }
}

// A directory no feed has is not read into memory: it is refused by its stated size.
TEST(Zip, ADirectoryLargerThanAnyFeedsIsRefusedUnread) {
    const qint64 size = 20 << 20;
    QByteArray archive(qsizetype(size), '\0');
    const char end[22] = {'P',        'K',        5,          6,          0, 0, 0,    0,
                          char(0xff), char(0xff), char(0xff), char(0xff), 0, 0, 0x40, 0x01,
                          0,          0,          0,          0,          0, 0};  // 20 MiB at 0
    archive.append(end, sizeof end);
    const ZipArchive read(archive);
    EXPECT_EQ(read.error(), QStringLiteral("the archive's directory is larger than can be read"));
}

// A member is unpacked a chunk at a time: one that says it unpacks to 100 kB
// and unpacks to far more is stopped as it passes what it said.
TEST(Zip, AMemberIsUnpackedAChunkAtATimeAndNoFurtherThanItsSize) {
    const QByteArray commas(16 << 20, ',');
    QByteArray archive = writeZip({{QStringLiteral("stop_times.txt"), commas}});
    const ZipArchive honest(archive);
    ASSERT_TRUE(honest.ok()) << honest.error().toStdString();
    ASSERT_EQ(honest.members().size(), 1);
    const auto unpack = [](const ZipArchive& a, qint64& got, QString& error) {
        const ByteSource source = a.open(a.members().first());
        char chunk[4096];
        for (qint64 n; (n = source(chunk, sizeof chunk, error)) > 0;) {
            got += n;
        }
    };
    qint64 got = 0;
    QString error;
    unpack(honest, got, error);
    EXPECT_EQ(got, commas.size());
    EXPECT_TRUE(error.isEmpty());

    // The stated size in the directory made small.
    const qsizetype directory = archive.indexOf("PK\x01\x02");
    ASSERT_GT(directory, 0);
    const quint32 small = 100000;
    for (int b = 0; b < 4; ++b) {
        archive[directory + 24 + b] = char(small >> (8 * b));
    }
    const ZipArchive lying(archive);
    ASSERT_TRUE(lying.ok());
    got = 0;
    unpack(lying, got, error);
    EXPECT_EQ(error, QStringLiteral("stop_times.txt: the member's data is broken"));
    EXPECT_LE(got, qint64(small));
}

}  // namespace
}  // namespace navello
