// Program start: arguments arrive whole, never through a shell; failures are told.
#include "platform/core/launcher.h"

#include "base/wholefile.h"
#include "tests/support/programdir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Starts real programs from temporary directories and checks what startProgram reports about them.
// The argument tests run a helper that writes down what it received, then wait for that record and
// compare; the status test writes small shell scripts and waits for the callback. A start that
// fails shows in the return value at once, while an exit status arrives later, so those checks
// need a running event loop.
TEST(Launcher, PassesEachArgumentAsItStands) {
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    const QString marker = dir.filePath(QStringLiteral("injected"));
    const QStringList args{
        QStringLiteral("/home/me/My Documents/navhlp.htm"), QStringLiteral("file:/tmp/a b.htm"),
        QStringLiteral("x; touch ") + marker,
        QStringLiteral("$(touch ") + marker + QStringLiteral(")"), QStringLiteral("港.htm")};
    // The record path goes first because the helper takes it as its output file and leaves it out
    // of the record.
    ASSERT_TRUE(startProgram(QStringLiteral(RECORD_ARGUMENTS), QStringList{record} + args));
    EXPECT_EQ(testing::waitForRecordedArguments(record), args);
    // Checked after the record has arrived, when the program has surely run; a shell in between
    // would have run touch and created the marker.
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Launcher, ProgramPathWithBlanksStarts) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("my viewer"));
    // QFile::copy carries the permissions over, so the copy is executable as well.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RECORD_ARGUMENTS), program));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    ASSERT_TRUE(startProgram(program, {record, QStringLiteral("one")}));
    EXPECT_EQ(testing::waitForRecordedArguments(record), QStringList{QStringLiteral("one")});
}

TEST(Launcher, ReportsAProgramThatCannotStart) {
    QTemporaryDir dir;
    EXPECT_FALSE(startProgram(dir.filePath(QStringLiteral("no-such-viewer")), {}));
    EXPECT_FALSE(startProgram(QString(), {}));
    // A file that exists but is not executable.
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(startProgram(plain, {}));
}

// A program that starts and ends at once with a failure tells its status, as a
// shell would show it; one that ends well, or runs on, tells nothing.
TEST(Launcher, AnEarlyFailureTellsItsStatus) {
    struct Case {
        const char* script;
        int status;  // -1: never reported
    };
    const Case cases[] = {
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -TERM $$", 128 + 15},
        {"exit 0", -1},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const QString program = dir.filePath(QStringLiteral("viewer"));
        // The script of the previous round was left without write permission, so it is removed
        // rather than overwritten.
        QFile::remove(program);
        ASSERT_EQ(writeWholeFile(program, QByteArray("#!/bin/sh\n") + c.script + "\n").error(),
                  QString());
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        int told = -1;
        bool reported = false;
        ASSERT_TRUE(startProgram(program, {}, [&](int status) {
            told = status;
            reported = true;
        }));
        if (c.status < 0) {
            // Silence can only be checked by waiting: events are handled for half a second, so a
            // late report would still be caught.
            QTest::qWait(500);
            EXPECT_FALSE(reported);
            continue;
        }
        // Handles events until the callback has run, and fails the test if that takes longer than
        // 8 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(reported, 8000);
        EXPECT_EQ(told, c.status);
    }
}

}  // namespace
}  // namespace navello
