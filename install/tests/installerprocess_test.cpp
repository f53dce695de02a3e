// The installer as a program: stopped by a signal, it removes its temporary directory as Quit does.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace navello {
namespace {

// Starts the installer program once for each of three signals, with TMPDIR and HOME pointing at
// fresh directories, and waits for nav_temp to appear before it sends the signal. The process must
// then end with a normal exit, its code naming the signal, and nav_temp must be gone.
TEST(InstallerProcess, AStopBySignalRemovesTheTemporaryDirectory) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir systemTemp, home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), systemTemp.path());
        env.insert(QStringLiteral("HOME"), home.path());
        QProcess installer;
        installer.setProcessEnvironment(env);
        installer.start(QStringLiteral(NAVELLO_PROGRAM_DIR "/navello-install"), {});
        ASSERT_TRUE(installer.waitForStarted(10000));
        // Its first candidate; the signals are caught before it is made.
        const QString scratch = systemTemp.filePath(QStringLiteral("nav_temp"));
        const QDeadlineTimer deadline(20000);
        // Looks every 20 ms, for 20 seconds at the longest. An installer that has already ended
        // stops the wait at once, and the check below then prints what it wrote to standard error.
        while (!QFileInfo::exists(scratch) && !deadline.hasExpired() &&
               installer.state() == QProcess::Running) {
            installer.waitForFinished(20);
        }
        ASSERT_TRUE(QFileInfo(scratch).isDir()) << installer.readAllStandardError().constData();
        ASSERT_EQ(::kill(pid_t(installer.processId()), signal), 0);
        if (!installer.waitForFinished(20000)) {
            installer.kill();
            installer.waitForFinished();
            FAIL() << "the installer did not end";
        }
        // A process killed by the signal itself would report CrashExit. The exit code for SIGTERM,
        // signal 15, must be 143.
        EXPECT_EQ(installer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(installer.exitCode(), 128 + signal);
        EXPECT_FALSE(QFileInfo::exists(scratch));
    }
}

}  // namespace
}  // namespace navello
