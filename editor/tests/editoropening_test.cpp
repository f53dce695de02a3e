// The editor reads a file as the reader does, with numeric line styles, or not at all.
#include "editor/core/editoropening.h"

#include "base/wholefile.h"
#include "monitor/core/routeopening.h"
#include "platform/core/scripteddialogs.h"
#include "state/appstate.h"
#include "tests/support/ordinaryuser.h"
#include "tests/support/routefixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace navello {
namespace {

// Writes the route into the folder as SETO.nvd with its side files.
QString writeRoute(const QTemporaryDir& dir, RouteData& d) {
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 5, 6));
    const QString path = dir.filePath(QStringLiteral("SETO.nvd"));
    EXPECT_TRUE(
        WriteRouteFiles(d, path, dir.path() + QLatin1Char('/'), QStringLiteral("SETO")).ok());
    return path;
}

TEST(EditorOpening, ReadsTheTablesAndKeepsLineStylesAsNumbers) {
    QTemporaryDir dir;
    RouteData d = testing::smallRoute();
    d.MAX_SEAWAY = 3;
    d.resizeTables();
    const char* styles[] = {" 2", "4.0", "点線"};
    for (int i = 1; i <= 3; ++i) {
        d.seaway[i] = {QStringLiteral("SW%1").arg(i), QStringLiteral("W%1").arg(i),
                       QStringLiteral("P1"), QStringLiteral("L1"),
                       QString::fromUtf8(styles[i - 1])};
    }
    const QString path = writeRoute(dir, d);

    ScriptedDialogs dialogs;
    AppState state(dir.path(), dialogs);
    ASSERT_TRUE(openRouteForEditing(state, path));
    EXPECT_EQ(state.routeRevision(), 1);
    EXPECT_EQ(state.routeData.routeFilePath, path);
    EXPECT_EQ(state.routeData.port[1].remarks, d.port[1].remarks);
    EXPECT_EQ(state.routeData.schedule[1][1], d.schedule[1][1]);
    EXPECT_EQ(state.routeData.seaway[1].lineStyle, QStringLiteral("2"));
    EXPECT_EQ(state.routeData.seaway[2].lineStyle, QStringLiteral("4"));
    EXPECT_EQ(state.routeData.seaway[3].lineStyle, QStringLiteral("点線"));

    // A file the reader refuses is refused with its message; RouteData stays.
    QByteArray broken = readWholeFile(path).bytes;
    broken.replace("MAX_PORT=2", "MAX_PORT=x");
    ASSERT_EQ(writeWholeFile(path, broken).error(), QString());
    const RouteData before = state.routeData;
    EXPECT_FALSE(openRouteForEditing(state, path));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("MAX_PORT")));
    EXPECT_EQ(state.routeData, before);
    EXPECT_EQ(state.routeRevision(), 1);
}

// A route whose folder cannot be listed opens neither in the editor nor on
// the monitor: the user is told which folder, and the route held stays.
TEST(EditorOpening, AFolderThatCannotBeListedIsReportedAndTheRouteHeldStays) {
    QTemporaryDir dir;
    RouteData d = testing::smallRoute();
    const QString path = writeRoute(dir, d);
    ScriptedDialogs dialogs;
    AppState state(dir.path(), dialogs);
    state.routeData = d;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0333), 0);
    bool edited = true;
    bool monitored = true;
    {
        const testing::AsAnOrdinaryUser user;
        if (!user.active() || testing::canList(dir.path())) {
            ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
            GTEST_SKIP() << "root's rights over permissions could not be put aside";
        }
        edited = openRouteForEditing(state, path);
        monitored = openRouteForMonitoring(state, path);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    EXPECT_FALSE(edited);
    EXPECT_FALSE(monitored);
    ASSERT_EQ(dialogs.messages.size(), 2);
    for (const auto& shown : dialogs.messages) {
        EXPECT_TRUE(shown.text.contains(dir.path() + QStringLiteral(": ")))
            << shown.text.toStdString();
    }
    EXPECT_EQ(state.routeData, d);
    EXPECT_EQ(state.routeRevision(), 0);
}

}  // namespace
}  // namespace navello
