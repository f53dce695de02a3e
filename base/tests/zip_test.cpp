// Zip archives: what is written reads back, and a broken or oversized archive is refused whole.
#include "base/zip.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace navello {
namespace {

// These tests build small archives in memory and check that the zip code gives back the same files
// or refuses the archive. The fixture is packed either by writeZip or by storedZip, which lays out
// the bytes by hand so that the reader also meets an archive the writer would not make. Tables of
// cases then damage the bytes or lower the size limit and pass them to readZip. The last two tests
// use ZipArchive directly, to see where it stops on an overlarge directory and on a member whose
// stated size is too small.
QMap<QString, QByteArray> someFiles() {
    QByteArray large;
    for (int i = 0; i < 5000; ++i) {
        large += "S1_S1D2," + QByteArray::number(i) + ",RO1,P1,IAO,06:50:00\n";
    }
    return {{QStringLiteral("stops.txt"), "stop_id,stop_name\nP1,神戸\n"},
            {QStringLiteral("stop_times.txt"), large},
            {QStringLiteral("empty.txt"), QByteArray()}};
}

// The files as another writer may store them: unpacked (method 0), each
// local header with an extra field that the directory does not repeat.
QByteArray storedZip(const QMap<QString, QByteArray>& files) {
    // Writes the lowest byte first, as zip fields are stored: 0x04034b50 in four bytes becomes 50
    // 4b 03 04, which begins with "PK".
    const auto put = [](QByteArray& out, quint32 v, int bytes) {
        for (int b = 0; b < bytes; ++b) {
            out.append(char(v >> (8 * b)));
        }
    };
    // The length is given because the zero bytes inside would otherwise end the string early.
    const QByteArray extra("UT\x05\x00\x01\x00\x00\x00\x00", 9);  // a modification time
    QByteArray archive, directory;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const quint32 crc = quint32(crc32(
            0L, reinterpret_cast<const Bytef*>(it.value().constData()), uInt(it.value().size())));
        // Taken before the local header is appended, since the directory must point at the
        // header's first byte.
        const quint32 offset = quint32(archive.size());
        // version 1.0, no flags, stored, a time and date, the check sum, both sizes, the name
        QByteArray fields;
        // These 24 bytes stand alike in both headers, so they are built once. Time and date go out
        // as one number: 0x21 in the upper half is the date 1980-01-01, the lower half is
        // midnight.
        put(fields, 10, 2), put(fields, 0, 2), put(fields, 0, 2), put(fields, 0x21u << 16, 4);
        put(fields, crc, 4), put(fields, quint32(it.value().size()), 4);
        put(fields, quint32(it.value().size()), 4), put(fields, quint32(name.size()), 2);
        put(archive, 0x04034b50, 4);
        archive += fields;
        put(archive, quint32(extra.size()), 2);
        archive += name + extra + it.value();
        put(directory, 0x02014b50, 4), put(directory, 0x0314, 2);
        directory += fields;
        // The first of these zeros is the extra field's length. It differs from the 9 in the local
        // header, so a reader that finds the data by the directory's lengths lands 9 bytes early.
        put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 2);
        put(directory, 0, 4), put(directory, offset, 4);
        directory += name;
    }
    const quint32 directoryAt = quint32(archive.size());
    archive += directory;
    put(archive, 0x06054b50, 4), put(archive, 0, 4);
    put(archive, quint32(files.size()), 2), put(archive, quint32(files.size()), 2);
    put(archive, quint32(directory.size()), 4), put(archive, directoryAt, 4), put(archive, 0, 2);
    return archive;
}

qint64 totalSize(const QMap<QString, QByteArray>& files) {
    qint64 total = 0;
    for (const QByteArray& bytes : files) {
        total += bytes.size();
    }
    return total;
}

TEST(Zip, WhatIsWrittenReadsBack) {
    const QByteArray archive = writeZip(someFiles());
    // Reading back alone would also pass if nothing were compressed; the repetitive rows must
    // shrink below a quarter.
    EXPECT_LT(archive.size(), someFiles()[QStringLiteral("stop_times.txt")].size() / 4);
    QMap<QString, QByteArray> inFolder;
    const QMap<QString, QByteArray> files = someFiles();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        inFolder.insert(QStringLiteral("gtfs/") + it.key(), it.value());
    }
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 most;
        QMap<QString, QByteArray> files;
    } cases[] = {
        {"deflated", archive, 1 << 20, someFiles()},
        {"exactly as much as may be unpacked", archive, totalSize(someFiles()), someFiles()},
        {"stored, in a folder", storedZip(inFolder), 1 << 20, inFolder},
        {"stored, exactly as much as may be unpacked", storedZip(someFiles()),
         totalSize(someFiles()), someFiles()},
    };
    for (const auto& c : cases) {
        const ZipContents read = readZip(c.bytes, c.most);
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.error.toStdString();
        EXPECT_EQ(read.files, c.files) << c.what;
    }
}

TEST(Zip, ABrokenArchiveIsRefusedWhole) {
    const QByteArray archive = writeZip(someFiles());
    QByteArray flipped = archive;
    flipped[archive.size() / 3] = char(flipped[archive.size() / 3] ^ 0x55);  // in stop_times.txt
    const QByteArray stored = storedZip(someFiles());
    QByteArray storedFlipped = stored;
    // Flipping a stored byte leaves every length right, so only the check sum can tell. A third of
    // the way in lies inside stop_times.txt, which makes up nearly all of the archive.
    storedFlipped[stored.size() / 3] = char(storedFlipped[stored.size() / 3] ^ 0x55);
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
        {"a byte more than may be unpacked", archive, totalSize(someFiles()) - 1},
        {"stored, a byte more than may be unpacked", stored, totalSize(someFiles()) - 1},
        {"stored, a flipped byte", storedFlipped, 1 << 20},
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
    // The entry count is set to 65535 so that the check of directory size against count passes and
    // the fixed limit is the one that refuses. The size bytes 00 00 40 01 are 0x01400000, which is
    // 20 MiB, exactly the zeros before this record.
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
        // Ends on 0 at the member's end and on -1 for an error, so a failed chunk is not counted
        // in got.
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
    // Without a match indexOf gives -1, and the writes below would land in the wrong place.
    ASSERT_GT(directory, 0);
    const quint32 small = 100000;
    for (int b = 0; b < 4; ++b) {
        // Offset 24 of a directory entry holds the unpacked size. The local header keeps the true
        // one, and honest keeps its own bytes, as the write detaches this array.
        archive[directory + 24 + b] = char(small >> (8 * b));
    }
    const ZipArchive lying(archive);
    // Opening succeeds because the directory is not compared with the local header's sizes; the
    // lie shows only while unpacking.
    ASSERT_TRUE(lying.ok());
    got = 0;
    unpack(lying, got, error);
    EXPECT_EQ(error, QStringLiteral("stop_times.txt: the member's data is broken"));
    // With 4096-byte chunks, 24 of them give 98304 bytes; the 25th would reach 102400, past
    // 100000, and is reported as an error instead.
    EXPECT_LE(got, qint64(small));
}

}  // namespace
}  // namespace navello
