// A set of files replaced as one change: every step made to fail, and the
// program stopped dead at every step, leave the old set or the new one.
#include "base/fileset.h"

#include "base/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace navello {
namespace {

using Contents = std::map<QString, QByteArray>;

// Everything in the folder, hidden files included.
Contents folderContents(const QString& dir) {
    Contents c;
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        c[name] = readWholeFile(dir + QLatin1Char('/') + name).bytes;
    }
    return c;
}

void lay(const QString& dir, const Contents& c) {
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot)) {
        QFile::remove(dir + QLatin1Char('/') + name);
    }
    for (const auto& [name, bytes] : c) {
        QFile f(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

// The old set: a main file, a side file that changes, one that stays, one
// that goes and an unrelated file. The new set changes the main file and one
// side file, adds a side file that did not exist and removes one.
const Contents kOld{{QStringLiteral("R.nvd"), "old main"},
                    {QStringLiteral("R.p1"), "old port"},
                    {QStringLiteral("R.p2"), ""},
                    {QStringLiteral("R.p4"), "port gone"},
                    {QStringLiteral("other.txt"), "keep"}};
const Contents kNew{{QStringLiteral("R.nvd"), "new main, longer"},
                    {QStringLiteral("R.p1"), "new port"},
                    {QStringLiteral("R.p2"), ""},
                    {QStringLiteral("R.p3"), "new file"},
                    {QStringLiteral("other.txt"), "keep"}};

std::vector<FileWrite> newSet(const QString& dir) {
    std::vector<FileWrite> files;
    for (const char* name : {"R.nvd", "R.p1", "R.p2", "R.p3"}) {
        files.push_back(
            {dir + QLatin1Char('/') + QLatin1String(name), kNew.at(QLatin1String(name))});
    }
    files.push_back({dir + QStringLiteral("/R.p4"), {}, true});
    files.push_back({dir + QStringLiteral("/R.p5"), {}, true});  // not there: nothing to do
    return files;
}

int countSteps(const QString& dir) {
    int steps = 0;
    const WriteResult r = writeFilesTogether(newSet(dir), [&](FileStep, const QString&) {
        ++steps;
        return StepOutcome::Proceed;
    });
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(folderContents(dir), kNew);
    return steps;
}

TEST(FileSet, AFailureAtAnyStepLeavesTheOldSetAndNothingElse) {
    QTemporaryDir dir;
    lay(dir.path(), kOld);
    const int steps = countSteps(dir.path());
    ASSERT_GT(steps, 10);
    for (int failAt = 1; failAt <= steps; ++failAt) {
        lay(dir.path(), kOld);
        int step = 0;
        const WriteResult r = writeFilesTogether(newSet(dir.path()), [&](FileStep, const QString&) {
            return ++step == failAt ? StepOutcome::Fail : StepOutcome::Proceed;
        });
        const Contents now = folderContents(dir.path());
        if (r.ok()) {
            // Only a failure while tidying up after the set is in place.
            EXPECT_EQ(now.at(QStringLiteral("R.nvd")), kNew.at(QStringLiteral("R.nvd")));
            EXPECT_EQ(recoverInterruptedWrite(dir.filePath(QStringLiteral("R.nvd"))).error(),
                      QString());
            EXPECT_EQ(folderContents(dir.path()), kNew) << "step " << failAt;
            continue;
        }
        EXPECT_NE(r.state, FilesState::Interrupted) << "step " << failAt;
        EXPECT_FALSE(r.stateText().isEmpty());
        EXPECT_EQ(now, kOld) << "step " << failAt << ": " << r.error().toStdString();
    }
}

TEST(FileSet, StoppedDeadAtAnyStepTheNextOpenFindsTheOldSetOrTheNew) {
    QTemporaryDir dir;
    lay(dir.path(), kOld);
    const int steps = countSteps(dir.path());
    int sawOld = 0;
    int sawNew = 0;
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        lay(dir.path(), kOld);
        int step = 0;
        writeFilesTogether(newSet(dir.path()), [&](FileStep, const QString&) {
            return ++step == stopAt ? StepOutcome::Stop : StepOutcome::Proceed;
        });
        ASSERT_EQ(recoverInterruptedWrite(dir.filePath(QStringLiteral("R.nvd"))).error(),
                  QString());
        const Contents now = folderContents(dir.path());
        EXPECT_TRUE(now == kOld || now == kNew) << "step " << stopAt;
        sawOld += now == kOld;
        sawNew += now == kNew;
        // And the next save goes through, leaving nothing behind.
        ASSERT_TRUE(writeFilesTogether(newSet(dir.path())).ok());
        EXPECT_EQ(folderContents(dir.path()), kNew) << "step " << stopAt;
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// A set of hundreds of files is put on disk by one sync of the file system
// instead of one a file: that sync failing still leaves the old set.
TEST(FileSet, AManyFileSetSyncedAtOnceIsAllOrNothing) {
    QTemporaryDir dir;
    Contents old, wanted;
    std::vector<FileWrite> files;
    for (int n = 0; n < 300; ++n) {
        const QString name = n == 0 ? QStringLiteral("R.nvd") : QStringLiteral("R.p%1").arg(n);
        old[name] = "old " + QByteArray::number(n);
        wanted[name] = "new " + QByteArray::number(n);
        files.push_back({dir.filePath(name), wanted[name]});
    }
    lay(dir.path(), old);
    int fileSyncs = 0;
    int folderSyncs = 0;
    // The folder's first sync is the journal's; its second, the whole set's.
    const WriteResult failed = writeFilesTogether(files, [&](FileStep step, const QString& path) {
        if (step != FileStep::Sync) {
            return StepOutcome::Proceed;
        }
        ++fileSyncs;
        return path == dir.path() && ++folderSyncs == 2 ? StepOutcome::Fail : StepOutcome::Proceed;
    });
    EXPECT_GE(folderSyncs, 2);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.state, FilesState::Unchanged);
    EXPECT_EQ(folderContents(dir.path()), old);
    // The journal's, the set's and the roll-back's: none of the 300 files has a sync of its own.
    EXPECT_LT(fileSyncs, 10);
    ASSERT_TRUE(writeFilesTogether(files).ok());
    EXPECT_EQ(folderContents(dir.path()), wanted);
}

TEST(FileSet, ReadOnlyFilesAreRefusedNamingThemAndNothingIsWritten) {
    for (const char* readOnly : {"R.nvd", "R.p1"}) {
        QTemporaryDir dir;
        lay(dir.path(), kOld);
        const QString path = dir.filePath(QLatin1String(readOnly));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        const WriteResult r = writeFilesTogether(newSet(dir.path()));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.path, path);
        EXPECT_TRUE(r.error().startsWith(path)) << r.error().toStdString();
        EXPECT_TRUE(r.error().contains(QStringLiteral("読み取り専用"))) << r.error().toStdString();
        EXPECT_EQ(r.state, FilesState::Unchanged);
        EXPECT_EQ(folderContents(dir.path()), kOld);
    }
}

// In a shared folder with the sticky bit, another user's file is refused by
// name before anything is written. Run as a user of its own, the set is
// tried by a child process that gives up root first.
TEST(FileSet, AnotherUsersFileInAStickyFolderIsRefusedByName) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make the other user's file";
    }
    QTemporaryDir parent;
    const QString dir = parent.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_EQ(::chmod(QFile::encodeName(parent.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 01777), 0);
    lay(dir, kOld);  // every file root's, the folder too
    for (const auto& [name, bytes] : kOld) {
        ::chmod(QFile::encodeName(dir + QLatin1Char('/') + name).constData(), 0666);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const WriteResult r = writeFilesTogether(newSet(dir));
            const bool refused = !r.ok() && r.state == FilesState::Unchanged &&
                                 r.error().contains(QStringLiteral("ほかのユーザーのファイル"));
            status = refused ? 0 : 2;
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folderContents(dir), kOld);
}

TEST(FileSet, FilesThatAlreadyHoldTheContentAreNotTouched) {
    QTemporaryDir dir;
    lay(dir.path(), kOld);
    // Read-only, but never replaced: its content does not change.
    const QString same = dir.filePath(QStringLiteral("R.p2"));
    ASSERT_EQ(::chmod(QFile::encodeName(same).constData(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(same).constData(), &before), 0);
    ASSERT_TRUE(writeFilesTogether(newSet(dir.path())).ok());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(same).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(folderContents(dir.path()), kNew);
}

// A large set saved in place is compared file by file, by several threads:
// only the files whose bytes differ (not just their sizes) are replaced.
TEST(FileSet, ALargeSetInPlaceReplacesOnlyTheFilesThatDiffer) {
    QTemporaryDir dir;
    std::vector<FileWrite> set;
    const QByteArray big(200 * 1024, 'x');
    for (int i = 0; i < 300; ++i) {
        const QString path = dir.filePath(QStringLiteral("R.p%1").arg(i));
        const QByteArray bytes = i == 0 ? big : QByteArray("港%1").replace('%', char('a' + i % 26));
        ASSERT_TRUE(writeWholeFile(path, bytes).ok());
        set.push_back({path, bytes});
    }
    set[7].bytes[1] = 'Z';               // same size, one byte apart
    set[0].bytes[big.size() - 1] = 'y';  // past the first read of a big file
    set[9].bytes.append('!');            // longer
    const auto inode = [&](int i) {
        struct stat st {};
        ::stat(QFile::encodeName(set[size_t(i)].path).constData(), &st);
        return st.st_ino;
    };
    std::vector<ino_t> before;
    for (int i = 0; i < 300; ++i) {
        before.push_back(inode(i));
    }
    ASSERT_TRUE(writeFilesTogether(set).ok());
    for (int i = 0; i < 300; ++i) {
        const bool changed = i == 0 || i == 7 || i == 9;
        EXPECT_EQ(inode(i) != before[size_t(i)], changed) << i;
        EXPECT_EQ(readWholeFile(set[size_t(i)].path).bytes, set[size_t(i)].bytes) << i;
    }
}

// Leaves the old set changing half-way, as a program killed between its
// renames leaves it, and the journal naming the process given.
void layInterruptedSet(const QString& dir, qint64 pid) {
    lay(dir, kOld);
    int step = 0;
    writeFilesTogether(newSet(dir), [&](FileStep s, const QString&) {
        return s == FileStep::Rename && ++step == 3 ? StepOutcome::Stop : StepOutcome::Proceed;
    });
    const QString journal = dir + QStringLiteral("/.R.nvd.navello-journal");
    QByteArray text = readWholeFile(journal).bytes;
    const QByteArray ownPid = "P\t" + QByteArray::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(text.contains(ownPid));
    text.replace(ownPid, "P\t" + QByteArray::number(pid));
    ASSERT_EQ(::unlink(QFile::encodeName(journal).constData()), 0);
    QFile f(journal);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A journal's program that is gone holds no lock: its set is put back,
// whatever process now has the number the journal names (as journals of
// older builds name them).
TEST(FileSet, ASetWhoseProgramIsGoneIsPutBackWhateverProcessItNames) {
    QTemporaryDir dir;
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    ASSERT_GT(gonePid, 0);
    // pid 1 and the test's parent run on: their numbers were taken again.
    for (const qint64 pid : {qint64(1), qint64(::getppid()), gonePid}) {
        SCOPED_TRACE(pid);
        layInterruptedSet(dir.path(), pid);
        ASSERT_NE(folderContents(dir.path()), kOld);
        EXPECT_EQ(recoverInterruptedWrite(dir.filePath(QStringLiteral("R.nvd"))).error(),
                  QString());
        EXPECT_EQ(folderContents(dir.path()), kOld);
        ASSERT_TRUE(writeFilesTogether(newSet(dir.path())).ok());
        EXPECT_EQ(folderContents(dir.path()), kNew);
    }
}

// Waits up to ten seconds for a byte from the pipe.
bool byteArrives(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, 10000) == 1 && ::read(fd, &byte, 1) == 1;
}

// A set another program is changing is left to it, and a save of ours
// meanwhile touches nothing; it finishes its set as it meant to.
TEST(FileSet, ASetStillChangingInAnotherProgramIsLeftAlone) {
    QTemporaryDir dir;
    lay(dir.path(), kOld);
    int paused[2];
    int resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(30);  // never outlives a test that went wrong
        int step = 0;
        const WriteResult r =
            writeFilesTogether(newSet(dir.path()), [&](FileStep s, const QString&) {
                if (s == FileStep::Rename && ++step == 3) {
                    const char byte = 1;
                    if (::write(paused[1], &byte, 1) != 1 || !byteArrives(resume[0])) {
                        ::_exit(3);
                    }
                }
                return StepOutcome::Proceed;
            });
        ::_exit(r.ok() ? 0 : 2);
    }
    ::close(paused[1]);
    ::close(resume[0]);
    const bool arrived = byteArrives(paused[0]);
    EXPECT_TRUE(arrived);
    if (arrived) {
        const Contents before = folderContents(dir.path());
        EXPECT_NE(before, kOld);  // half-way through its renames
        bool stillWriting = false;
        const QString error =
            recoverInterruptedWrite(dir.filePath(QStringLiteral("R.nvd")), {}, &stillWriting)
                .error();
        EXPECT_TRUE(stillWriting);
        EXPECT_TRUE(error.contains(QStringLiteral("保存している途中"))) << error.toStdString();
        const WriteResult r = writeFilesTogether(newSet(dir.path()));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.state, FilesState::Unchanged);
        EXPECT_EQ(folderContents(dir.path()), before);
        const char byte = 1;
        EXPECT_EQ(::write(resume[1], &byte, 1), 1);
    } else {
        ::kill(child, SIGKILL);
    }
    ::close(paused[0]);
    ::close(resume[1]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folderContents(dir.path()), kNew);
}

// Temporaries left by a program stopped before journals were kept go at the
// next save; those of a program still running, and other files, stay.
TEST(FileSet, StrayTemporariesOfAGoneProgramGoAtTheNextSave) {
    QTemporaryDir dir;
    lay(dir.path(), kOld);
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const QString gonePid = QString::number(gone.processId());
    ASSERT_TRUE(gone.waitForFinished());
    const QStringList strays = {QStringLiteral(".R.p1.%1-3.tmp").arg(gonePid),
                                QStringLiteral(".R.nvd.%1-7.old").arg(gonePid)};
    const QStringList kept = {QStringLiteral(".R.p1.1-3.tmp"),  // pid 1 still runs
                              QStringLiteral(".other.txt.%1-1.tmp").arg(gonePid)};
    for (const QString& name : strays + kept) {
        ASSERT_EQ(writeWholeFile(dir.filePath(name), "left").error(), QString());
    }
    ASSERT_TRUE(writeFilesTogether(newSet(dir.path())).ok());
    Contents expected = kNew;
    for (const QString& name : kept) {
        expected[name] = "left";
    }
    EXPECT_EQ(folderContents(dir.path()), expected);
}

TEST(FileSet, AJournalNamingFilesOutsideItsSetIsNotFollowed) {
    QTemporaryDir dir;
    const QString inner = dir.filePath(QStringLiteral("route"));
    ASSERT_TRUE(QDir().mkpath(inner));
    ASSERT_EQ(writeWholeFile(dir.filePath(QStringLiteral("victim.txt")), "precious").error(),
              QString());
    lay(inner, kOld);
    // A planted journal that would remove a file outside the folder and move
    // a file of the set away.
    const QByteArray planted =
        "NAVELLO-FILESET 1\n"
        "E\t0\t..%2Fvictim.txt\t...%2Fvictim.txt.1.tmp\t...%2Fvictim.txt.1.old\n"
        "E\t1\tR.p1\tx.tmp\tR.nvd\n"
        "END\n";
    ASSERT_EQ(writeWholeFile(inner + QStringLiteral("/.R.nvd.navello-journal"), planted).error(),
              QString());
    EXPECT_EQ(recoverInterruptedWrite(inner + QStringLiteral("/R.nvd")).error(), QString());
    EXPECT_EQ(readWholeFile(dir.filePath(QStringLiteral("victim.txt"))).bytes, "precious");
    EXPECT_EQ(folderContents(inner), kOld);
}

}  // namespace
}  // namespace navello
