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

}  // namespace
}  // namespace navello
