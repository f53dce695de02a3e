// The chart bitmap chooser's coast button: gmt draws the chart for the route
// in a thread while the window says so, and the route takes it as the command
// line's routes do; when no chart can be drawn it says why and changes nothing.
#include "settings/windows/chartchooser.h"

#include "platform/core/scripteddialogs.h"
#include "state/appstate.h"
#include "tests/support/openedroute.h"
#include "tests/support/shots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

int navroute(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(NAVROUTE), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every chart point's code and X/Y, in table order.
QStringList placesOf(const RouteData& d) {
    QStringList all;
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        all.append(d.port[n].code + u' ' + d.port[n].x + u',' + d.port[n].y);
    }
    for (int n = 1; n <= d.MAX_LOCATE; ++n) {
        all.append(d.location[n].code + u' ' + d.location[n].x + u',' + d.location[n].y);
    }
    for (int n = 1; n <= d.MAX_SIGHTSEEING; ++n) {
        const SightseeingPoint& g = d.sightseeingPoint[n];
        all.append(g.code + u' ' + g.x + u',' + g.y);
    }
    return all;
}

// The chooser as the route editor opens it, on a route of the command line's template.
struct Chooser {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppState state{dir.path(), dialogs};
    QPointer<ChartChooser> window;

    explicit Chooser(const char* route) {
        const QString path = dir.filePath(QString::fromLatin1(route));
        EXPECT_EQ(navroute({QStringLiteral("new"), path}), 0);
        state.routeData = testing::openedRoute(path);
        state.chartMode = QStringLiteral("mappath");
        window = new ChartChooser(state);
        window->show();
    }
    ~Chooser() { delete window.data(); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Clicks the coast button and waits for gmt, if it runs.
    void clickCoast() {
        QSignalSpy finished(window.data(), &ChartChooser::coastChartFinished);
        QTest::mouseClick(window->coastButton(), Qt::LeftButton);
        if (window->drawing()) {
            EXPECT_TRUE(finished.wait(60000));
        }
    }
};

TEST(ChartChooser, TheCoastButtonDrawsTheChartAndPlacesThePointsAsTheCommandLineDoes) {
    if (findGmt().isEmpty()) {
        GTEST_SKIP() << "gmt is not installed (scripts/setup-deps.sh installs it)";
    }
    Chooser c("seto.nvd");
    const QString cli = c.file("cli.nvd");
    ASSERT_EQ(navroute({QStringLiteral("new"), cli, QStringLiteral("--chart-from-coast")}), 0);
    const RouteData before = c.state.routeData;
    const int revision = c.state.routeRevision();
    const QString chart = c.file("seto.bmp");
    c.dialogs.savePaths = {chart};
    QSignalSpy chosen(c.window.data(), &ChartChooser::mapPathChosen);
    QSignalSpy finished(c.window.data(), &ChartChooser::coastChartFinished);

    QTest::mouseClick(c.window->coastButton(), Qt::LeftButton);
    // The chart's name is asked for, beside the route as the command line puts it.
    EXPECT_EQ(c.dialogs.saveSuggestions, QStringList{chart});
    // While gmt draws the window says so, takes no other choice and stays.
    ASSERT_TRUE(c.window->drawing());
    EXPECT_TRUE(c.window->busyBar()->isVisible());
    EXPECT_EQ(c.window->statusLabel()->text(), QStringLiteral("海岸線から海図を作成しています…"));
    EXPECT_FALSE(c.window->okButton()->isEnabled());
    EXPECT_FALSE(c.window->coastButton()->isEnabled());
    c.window->close();
    EXPECT_TRUE(c.window && c.window->isVisible());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_TRUE(c.dialogs.messages.isEmpty());
    EXPECT_FALSE(c.window->busyBar()->isVisible());
    EXPECT_TRUE(c.window->okButton()->isEnabled());

    // The same chart and the same places as the command line's new route.
    const RouteData made = testing::openedRoute(cli);
    EXPECT_EQ(bytesOf(chart), bytesOf(c.file("cli.bmp")));
    EXPECT_EQ(c.state.routeData.MAPPATH, QStringLiteral("seto.bmp"));
    EXPECT_EQ(placesOf(c.state.routeData), placesOf(made));
    EXPECT_NE(placesOf(c.state.routeData), placesOf(before));
    // Nothing else of the route changed.
    RouteData rest = c.state.routeData;
    rest.MAPPATH = before.MAPPATH;
    for (int n = 1; n <= rest.MAX_PORT; ++n) {
        rest.port[n].x = before.port[n].x, rest.port[n].y = before.port[n].y;
    }
    for (int n = 1; n <= rest.MAX_LOCATE; ++n) {
        rest.location[n].x = before.location[n].x, rest.location[n].y = before.location[n].y;
    }
    for (int n = 1; n <= rest.MAX_SIGHTSEEING; ++n) {
        rest.sightseeingPoint[n].x = before.sightseeingPoint[n].x;
        rest.sightseeingPoint[n].y = before.sightseeingPoint[n].y;
    }
    EXPECT_EQ(rest, before);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(c.state.routeRevision(), revision + 1);
    // The window shows the chart chosen in its lists, and the picture.
    EXPECT_EQ(c.window->pathLabel()->text(), chart);
    EXPECT_TRUE(c.window->preview()->isVisible());
    EXPECT_TRUE(c.window->statusLabel()->text().contains(QStringLiteral("seto.bmp")));
    testing::shot(*c.window, "coast-button.png");

    // OK keeps the chart's name beside the route.
    QTest::mouseClick(c.window->okButton(), Qt::LeftButton);
    EXPECT_EQ(c.state.routeData.MAPPATH, QStringLiteral("seto.bmp"));
    EXPECT_FALSE(c.window->isVisible());
}

// PATH for the length of a test.
struct PathSetting {
    const QByteArray old = qgetenv("PATH");
    explicit PathSetting(const QString& path) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathSetting() { qputenv("PATH", old); }
};

TEST(ChartChooser, TheCoastButtonSaysWhyAndChangesNothingWhenNoChartIsDrawn) {
    // A gmt of our own on the PATH: one that fails as gmt without its
    // coastline data does, or none at all.
    QTemporaryDir bin, noBin;
    const QString fakeGmt = QDir(bin.path()).filePath(QStringLiteral("gmt"));
    {
        QFile f(fakeGmt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho 'coast: GSHHG data not found' >&2\nexit 1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(fakeGmt, QFile::ReadOwner | QFile::ExeOwner));
    const struct Case {
        const char* what;
        bool gmtThere;
        bool placesKnown;
        bool nameGiven;
        bool nameTaken;
        const char* said;  // empty: no message
    } cases[] = {
        {"no gmt", false, true, true, false, "gmt、gmt-gshhg-high、ghostscript をインストール"},
        {"no latitude and longitude", true, false, true, false, "緯度・経度がわからない"},
        {"no name given", true, true, false, false, ""},
        {"a file of that name", true, true, true, true, "同じ名前のファイルがすでにあります"},
        {"gmt fails", true, true, true, false, "GSHHG data not found"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PathSetting path(k.gmtThere ? bin.path() : noBin.path());
        Chooser c("seto.nvd");
        const QString chart = c.file("seto.bmp");
        if (k.nameTaken) {
            QFile f(chart);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ours");
        }
        if (!k.placesKnown) {
            for (int n = 1; n <= c.state.routeData.MAX_PORT; ++n) {
                c.state.routeData.port[n].latitude.clear();
            }
            for (int n = 1; n <= c.state.routeData.MAX_LOCATE; ++n) {
                c.state.routeData.location[n].longitude = QStringLiteral("東経");
            }
            for (int n = 1; n <= c.state.routeData.MAX_SIGHTSEEING; ++n) {
                c.state.routeData.sightseeingPoint[n].latitude.clear();
            }
        }
        if (k.nameGiven) {
            c.dialogs.savePaths = {chart};
        }
        const RouteData before = c.state.routeData;
        const auto files = [&c] {
            return QDir(c.dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        const QStringList there = files();
        QSignalSpy chosen(c.window.data(), &ChartChooser::mapPathChosen);
        c.clickCoast();

        if (*k.said == '\0') {
            EXPECT_TRUE(c.dialogs.messages.isEmpty());
        } else {
            ASSERT_EQ(c.dialogs.messages.size(), 1);
            EXPECT_TRUE(c.dialogs.messages[0].text.contains(QString::fromUtf8(k.said)))
                << c.dialogs.messages[0].text.toStdString();
        }
        // Nothing asked for a name that could not be drawn.
        EXPECT_EQ(c.dialogs.saveTitles.size(), k.gmtThere && k.placesKnown ? 1 : 0);
        EXPECT_EQ(c.state.routeData, before);
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_EQ(files(), there);  // no chart, and gmt's session folder is gone
        if (k.nameTaken) {
            EXPECT_EQ(bytesOf(chart), QByteArray("ours"));
        }
        EXPECT_FALSE(c.window->drawing());
        EXPECT_TRUE(c.window->okButton()->isEnabled());
        EXPECT_FALSE(c.window->preview()->isVisible());
    }
}

}  // namespace
}  // namespace navello
