// navello run as a program without anyone at the screen: --screenshot never
// waits for an answer.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A route that cannot be opened leaves nothing to take a picture of: the
// message goes to standard error and the program fails, whether the route was
// to be monitored or edited; a route that opens gives its picture.
TEST(NavelloRun, AScreenshotOfARouteThatCannotBeOpenedFailsWithItsMessage) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("MISSING.nvd"));
    const QString sample = QStringLiteral(NAVELLO_PROGRAM_DIR "/sample/SETOUCHI.nvd");
    struct Case {
        const char* what;
        QStringList route;
        int exitCode;
    };
    const Case cases[] = {
        {"monitored", {missing}, 1},
        {"edited", {QStringLiteral("--edit"), missing}, 1},
        {"the sample", {sample}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shot = dir.filePath(QStringLiteral("x.png"));
        QFile::remove(shot);
        QProcess p;
        p.start(QStringLiteral(NAVELLO),
                c.route + QStringList{QStringLiteral("--screenshot"), shot});
        ASSERT_TRUE(p.waitForStarted(10000));
        // A message box nobody answers would hold it here.
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(5000);
            FAIL() << "navello waited for an answer";
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (c.exitCode != 0) {
            EXPECT_TRUE(err.contains(QStringLiteral("navello: ")) && err.contains(missing))
                << err.toStdString();
            EXPECT_FALSE(QFile::exists(shot));
        } else {
            EXPECT_FALSE(QImage(shot).isNull());
        }
    }
}

}  // namespace
