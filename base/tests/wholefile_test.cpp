// Whole-file reads and safe replacement, in temporary directories.
#include "base/wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace navello {
namespace {

TEST(WholeFile, WritesAndReadsBackEveryByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.nvd"));
    const QByteArray bytes("\x8d\x71\r\0\xff\r\n", 7);
    EXPECT_EQ(writeWholeFile(path, bytes), QString());
    const FileReadResult read = readWholeFile(path);
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(read.bytes.size(), 7);
    // Replacing with a shorter content leaves nothing of the old one behind.
    EXPECT_EQ(writeWholeFile(path, QByteArray("x")), QString());
    EXPECT_EQ(readWholeFile(path).bytes, QByteArray("x"));
}

TEST(WholeFile, MissingFileReadsEmpty) {
    QTemporaryDir dir;
    const FileReadResult read = readWholeFile(dir.filePath(QStringLiteral("none.txt")));
    EXPECT_TRUE(read.ok());
    EXPECT_FALSE(read.exists);
    EXPECT_TRUE(read.bytes.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.txt"))));
}

TEST(WholeFile, CreatingReaderLeavesAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Topix.txt"));
    EXPECT_TRUE(readWholeFileCreating(path).bytes.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(WholeFile, FailedWriteKeepsTheOldFileAndSaysWhere) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root ignores directory permissions";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NAVELLO.INI"));
    ASSERT_EQ(writeWholeFile(path, QByteArray("old")), QString());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString error = writeWholeFile(path, QByteArray("new"));
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(error.contains(QStringLiteral("NAVELLO.INI"))) << error.toStdString();
    EXPECT_EQ(readWholeFile(path).bytes, QByteArray("old"));
}

TEST(WholeFile, UnwritableTargetIsReportedWithItsPath) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain"));
    ASSERT_EQ(writeWholeFile(blocker, QByteArray("old")), QString());
    // A path below a regular file can never be created, whoever runs the test.
    const QString error =
        writeWholeFile(blocker + QStringLiteral("/NAVELLO.INI"), QByteArray("new"));
    EXPECT_TRUE(error.contains(QStringLiteral("plain/NAVELLO.INI"))) << error.toStdString();
    EXPECT_EQ(readWholeFile(blocker).bytes, QByteArray("old"));
}

TEST(Paths, JoinNeverDoublesTheSeparator) {
    EXPECT_EQ(joinPath(QStringLiteral("/"), QStringLiteral("nav.exe")), QStringLiteral("/nav.exe"));
    EXPECT_EQ(joinPath(QStringLiteral("/usr/bin"), QStringLiteral("xdg-open")),
              QStringLiteral("/usr/bin/xdg-open"));
    EXPECT_EQ(joinPath(QStringLiteral("/usr/bin/"), QStringLiteral("xdg-open")),
              QStringLiteral("/usr/bin/xdg-open"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/nav")), QStringLiteral("/opt/nav/"));
}

}  // namespace
}  // namespace navello
