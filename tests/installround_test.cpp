// The distribution set installed and run: the installer's copy into a fresh directory, then
// the installed navello started from there on the installed sample, away from the build tree.
#include "install/core/copyrun.h"

#include "platform/core/scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace navello {
namespace {

// The programs of the set travel without their symbol tables.
TEST(InstallRound, TheSetsProgramsAreStripped) {
    for (const char* program : {"navello.ex_", "install"}) {
        QProcess sections;
        sections.start(
            QStringLiteral("readelf"),
            {QStringLiteral("-S"), QStringLiteral(NAVELLO_DIST_DIR "/") + QLatin1String(program)});
        ASSERT_TRUE(sections.waitForFinished(30000)) << program;
        const QByteArray out = sections.readAllStandardOutput();
        EXPECT_TRUE(out.contains(".text")) << program;
        EXPECT_FALSE(out.contains(".symtab")) << program;
        EXPECT_FALSE(out.contains(".debug_info")) << program;
    }
}

TEST(InstallRound, TheInstalledProgramReachesTheMonitorScreen) {
    const QString dist = QStringLiteral(NAVELLO_DIST_DIR);
    ASSERT_TRUE(QFileInfo(QDir(dist).filePath(QStringLiteral("navello.ex_"))).isFile());
    QTemporaryDir home;
    const QString installDir = QDir(home.path()).filePath(QStringLiteral("nav121"));
    ScriptedDialogs dialogs;
    int copies = 0;
    const CopyRunResult r = runCopy({dist, installDir, installDir}, dialogs,
                                    [&copies](const QString&, int) { ++copies; });
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_GT(copies, 30);

    const QString program = QDir(installDir).filePath(QStringLiteral("navello"));
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const QString picture = home.filePath(QStringLiteral("monitor.png"));
    QProcess run;
    // The route is named relative to the installation directory, where the program starts.
    run.setWorkingDirectory(installDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    run.setProcessEnvironment(env);
    run.start(program,
              {QStringLiteral("sample/SETOUCHI.nvd"), QStringLiteral("--at"),
               QStringLiteral("2027/03/10 19:30:00"), QStringLiteral("--screenshot"), picture});
    if (!run.waitForFinished(60000)) {
        run.kill();
        run.waitForFinished();
        FAIL() << "the installed program did not end: " << run.readAllStandardError().constData();
    }
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    // The monitor screen is as wide as the sample's chart; the title screen is narrower.
    const QImage chart(QDir(installDir).filePath(QStringLiteral("sample/setouchi.bmp")));
    ASSERT_FALSE(chart.isNull());
    EXPECT_EQ(shot.width(), chart.width() * shot.devicePixelRatio());
}

}  // namespace
}  // namespace navello
