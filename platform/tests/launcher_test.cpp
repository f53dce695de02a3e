// Program start: arguments arrive whole, never through a shell; failures are told.
#include "platform/core/launcher.h"

#include "tests/support/programdir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(Launcher, PassesEachArgumentAsItStands) {
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    const QString marker = dir.filePath(QStringLiteral("injected"));
    const QStringList args{
        QStringLiteral("/home/me/My Documents/navhlp.htm"), QStringLiteral("file:/tmp/a b.htm"),
        QStringLiteral("x; touch ") + marker,
        QStringLiteral("$(touch ") + marker + QStringLiteral(")"), QStringLiteral("港.htm")};
    ASSERT_TRUE(startProgram(QStringLiteral(RECORD_ARGUMENTS), QStringList{record} + args));
    EXPECT_EQ(testing::waitForRecordedArguments(record), args);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Launcher, ProgramPathWithBlanksStarts) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("my viewer"));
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

}  // namespace
}  // namespace navello
