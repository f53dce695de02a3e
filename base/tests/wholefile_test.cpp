// Whole-file reads and safe replacement, in temporary directories.
#include "base/wholefile.h"

#include "base/keyscan.h"
#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>
#include <csignal>

namespace navello {
namespace {

TEST(WholeFile, WritesAndReadsBackEveryByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.nvd"));
    // The explicit length of 7 matters: without it QByteArray would stop at the zero byte and keep
    // only the first three bytes.
    const QByteArray bytes("\x8d\x71\r\0\xff\r\n", 7);
    // An empty error text means success, for writes throughout these tests.
    EXPECT_EQ(writeWholeFile(path, bytes).error(), QString());
    const FileReadResult read = readWholeFile(path);
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(read.bytes.size(), 7);
    // Replacing with a shorter content leaves nothing of the old one behind.
    EXPECT_EQ(writeWholeFile(path, QByteArray("x")).error(), QString());
    EXPECT_EQ(readWholeFile(path).bytes, QByteArray("x"));
}

// A missing file is not an error: ok() holds and the bytes are empty, so only exists tells it from
// a file that is really empty. The read must not create the file either.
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
    // Unlike readWholeFile, this reader creates the missing file, and still returns empty bytes.
    EXPECT_TRUE(readWholeFileCreating(path).bytes.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(WholeFile, FailedWriteKeepsTheOldFileAndSaysWhere) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root ignores directory permissions";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NAVELLO.INI"));
    ASSERT_EQ(writeWholeFile(path, QByteArray("old")).error(), QString());
    // The old file itself stays writable; only adding or renaming entries in its directory is now
    // refused. The save can therefore fail here only if it goes through a new entry in that
    // directory and does not overwrite the file in place.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString error = writeWholeFile(path, QByteArray("new")).error();
    // Write permission has to come back before the test ends, or QTemporaryDir could not remove
    // the file inside.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(error.contains(QStringLiteral("NAVELLO.INI"))) << error.toStdString();
    EXPECT_EQ(readWholeFile(path).bytes, QByteArray("old"));
}

TEST(WholeFile, UnwritableTargetIsReportedWithItsPath) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain"));
    ASSERT_EQ(writeWholeFile(blocker, QByteArray("old")).error(), QString());
    // A path below a regular file can never be created, whoever runs the test.
    const QString error =
        writeWholeFile(blocker + QStringLiteral("/NAVELLO.INI"), QByteArray("new")).error();
    EXPECT_TRUE(error.contains(QStringLiteral("plain/NAVELLO.INI"))) << error.toStdString();
    EXPECT_EQ(readWholeFile(blocker).bytes, QByteArray("old"));
}

// A file size limit makes the write itself fail part-way, for root as for anyone:
// the short write and the failed flush must cancel the save.
TEST(WholeFile, WriteCutShortKeepsTheOldFileAndLeavesNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SETO.nvd"));
    ASSERT_EQ(writeWholeFile(path, QByteArray("old")).error(), QString());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write call returns an error that the code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges. The
    // 262144 bytes written below go well past 4096, so the save cannot complete.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = writeWholeFile(path, QByteArray(256 * 1024, 'x')).error();
    // The limit applies to the whole process, so it is lifted before the checks, and before later
    // tests write files of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(error.contains(QStringLiteral("SETO.nvd"))) << error.toStdString();
    EXPECT_EQ(readWholeFile(path).bytes, QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SETO.nvd")});
}

TEST(WholeFile, AFullDiskIsToldInTheSystemsWords) {
    // This Linux device opens normally but fails each write with "no space left", which gives a
    // full disk without filling one.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    // writeAll returns the bare reason without a path, as it knows only the descriptor, and it
    // leaves closing that descriptor to the caller.
    EXPECT_EQ(writeAll(fd, QByteArray(1000, 'x')),
              QStringLiteral("ディスクの空き領域が足りません。"));
    ::close(fd);
}

// The system's reasons reach the user in Japanese, whoever runs the test.
TEST(WholeFile, ReadFailuresAreToldInJapanese) {
    // Opening this file works, but reading from offset 0 fails with an I/O error because nothing
    // is mapped at address 0. That exercises a failure in the read itself, after a successful
    // open.
    const FileReadResult r = readWholeFile(QStringLiteral("/proc/self/mem"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), QStringLiteral("/proc/self/mem: 入出力エラーが発生しました。"));
    EXPECT_TRUE(r.bytes.isEmpty());
    // A file that tells no size is read to its end.
    const FileReadResult status = readWholeFile(QStringLiteral("/proc/self/status"));
    EXPECT_TRUE(status.ok()) << status.error().toStdString();
    EXPECT_TRUE(status.bytes.startsWith("Name:"));
    EXPECT_EQ(systemErrorText(EACCES), QStringLiteral("アクセスが拒否されました。"));
}

TEST(WholeFile, SpecialFilesAreRefusedNamingThem) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("NAVELLO.INI"));
    // Opening a FIFO for reading normally waits until a writer appears, so the refusal must come
    // without such a wait or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString loop = dir.filePath(QStringLiteral("loop"));
    // A link to itself can never be resolved, so opening it fails however often it is followed.
    ASSERT_TRUE(QFile::link(loop, loop));
    for (const QString& path : {fifo, loop, QStringLiteral("/dev/zero"), dir.path()}) {
        const FileReadResult r = readWholeFile(path);
        // These paths count as existing although they cannot be read. A caller that takes a
        // missing file as empty must not do the same with a FIFO, a link loop, an endless device
        // or a directory.
        EXPECT_TRUE(r.exists) << path.toStdString();
        EXPECT_FALSE(r.ok()) << path.toStdString();
        EXPECT_TRUE(r.error().startsWith(path)) << r.error().toStdString();
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_FALSE(isRegularFile(path));
    }
}

TEST(TextFile, AnUnencodableTextStopsTheWriteBeforeAnyFile) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.txt"));
    const QString second = dir.filePath(QStringLiteral("b.txt"));
    const QString good = QStringLiteral("港\r");
    const QString bad = QStringLiteral("港と한");
    // All texts have to be encoded before the first file is opened: the first text is fine, yet
    // its file must not appear when the second fails. The result names the failing file and the
    // exact character, since the other two characters of that text do exist in Shift-JIS.
    const WriteResult r = writeTextFiles({{first, &good}, {second, &bad}});
    EXPECT_EQ(r.path, second);
    EXPECT_EQ(r.error(), second + QStringLiteral(": 文字「한」はShift-JISで保存できません。"));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));

    EXPECT_EQ(writeTextFile(first, good).error(), QString());
    // The character becomes the two bytes 8d 60, and the lone carriage return is stored as it is,
    // without an added line feed.
    EXPECT_EQ(readWholeFile(first).bytes, QByteArray("\x8d\x60\r"));
}

// Lines end in a bare carriage return, and the last one may end with the text. A key present with
// nothing after it gives an optional holding an empty string, which equals QString(); a missing
// key gives nullopt, which does not. Callers pass the key together with its equals sign.
TEST(KeyScan, MissingKeyDiffersFromAnEmptyValue) {
    const QString text = QStringLiteral("HEAD\rLINED=\rLTDD=ナベロ汽船\rTAIL=last");
    EXPECT_EQ(findKeyValue(text, QStringLiteral("LINED=")), QString());
    EXPECT_EQ(findKeyValue(text, QStringLiteral("LTDD=")), QStringLiteral("ナベロ汽船"));
    EXPECT_EQ(findKeyValue(text, QStringLiteral("TAIL=")), QStringLiteral("last"));
    EXPECT_EQ(findKeyValue(text, QStringLiteral("MAPPATH=")), std::nullopt);
}

// A separator is added only when the directory does not already end in one, which also keeps the
// root "/" from becoming "//".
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
