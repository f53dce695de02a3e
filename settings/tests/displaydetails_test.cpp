// The display details window and the chart bitmap chooser on the route's header values.
#include "settings/windows/displaydetails.h"
#include "settings/core/labeldetails.h"
#include "settings/windows/chartchooser.h"

#include "platform/core/scripteddialogs.h"
#include "platform/filelists.h"
#include "state/appstate.h"
#include "tests/support/routefixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Opens the display details window and the chart chooser on a route held in memory, works them
// with simulated keys and clicks, and compares the route's header values before and after OK or
// CANCEL. Details supplies the first window on a small route whose port label is set to BLU on
// WHT; the chooser test builds its own state. Both windows write into the state they were opened
// on, so the tests read results from state.routeData and delete each window before that state
// goes.
struct Details {
    Details() {
        state.routeData = testing::smallRoute();
        state.routeData.P_BkColor = QStringLiteral("BLU");
        state.routeData.P_FrColor = QStringLiteral("WHT");
        window = new DisplayDetails(state);
        window->show();
    }
    ~Details() { delete window.data(); }
    // A choice made with the keys on the closed list, as the user would.
    void choose(QComboBox* list, int item) {
        // One key press moves one item, so the list must hold the item asked for or the loop does
        // not end.
        while (list->currentIndex() != item) {
            QTest::keyClick(list, list->currentIndex() < item ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    void press(const char* button) {
        // The button is found by its object name, not its caption, and the name must match in
        // upper and lower case.
        QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

    // The directory and the dialogs stand before the state because members are built in this order
    // and the state is made from both.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppState state{dir.path(), dialogs};
    // A QPointer turns null when its window is deleted, so a test may delete and replace the
    // window and the destructor still deletes only a live one.
    QPointer<DisplayDetails> window;
};

TEST(DisplayDetails, OpensOnTheRoutesValues) {
    Details f;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("表示設定"));
    QComboBox* port = f.window->list("P_COLOR");
    // Six backgrounds times five texts.
    ASSERT_EQ(port->count(), 30);
    // The list shows BLE where the route holds BLU, so its captions cannot be used as route codes;
    // the last two checks show that BLU gives item 21 and BLE gives -1.
    EXPECT_EQ(port->currentText(), QStringLiteral("BLE/WHT"));
    EXPECT_EQ(port->itemText(0), QStringLiteral("CLR/BLK"));
    EXPECT_EQ(port->itemText(29), QStringLiteral("YLW/YLW"));
    EXPECT_EQ(f.window->list("SG_COLOR")->currentText(), QStringLiteral("WHT/RED"));
    EXPECT_EQ(f.window->list("SEAW_COLOR")->currentText(), QStringLiteral("BLU"));
    EXPECT_EQ(f.window->list("P_Locate")->currentText(), QStringLiteral("右上"));
    EXPECT_EQ(f.window->list("SG_LOCATE")->currentText(), QStringLiteral("左下"));
    EXPECT_TRUE(f.window->option("P_JPN")->isChecked());
    EXPECT_TRUE(f.window->option("SG_ENG")->isChecked());
    EXPECT_TRUE(f.window->check("P_YOKO")->isChecked());
    EXPECT_FALSE(f.window->check("SG_YOKO")->isChecked());
    EXPECT_EQ(labelColourItem(QStringLiteral("BLU"), QStringLiteral("WHT")), 21);
    EXPECT_EQ(labelColourItem(QStringLiteral("BLE"), QStringLiteral("WHT")), -1);
}

TEST(DisplayDetails, ColoursAtOnceTheRestOnlyOnOk) {
    Details f;
    QSignalSpy finished(f.window.data(), &DisplayDetails::finished);
    // Item 4 is background 4 / 5 = 0, CLR, on text 4 % 5 = 4, YLW.
    f.choose(f.window->list("SG_COLOR"), 4);  // "CLR/YLW"
    EXPECT_EQ(f.window->list("SG_COLOR")->currentText(), QStringLiteral("CLR/YLW"));
    // Read before any button is pressed, which shows that the colour is stored as soon as it is
    // chosen.
    EXPECT_EQ(f.state.routeData.SG_BkColor + f.state.routeData.SG_FrColor,
              QStringLiteral("CLRYLW"));
    f.choose(f.window->list("SEAW_COLOR"), 2);
    EXPECT_EQ(f.state.routeData.SeawayColor, QStringLiteral("RED"));
    // The language, position and horizontal text are changed here too, so that CANCEL has
    // something to drop.
    QTest::mouseClick(f.window->option("P_ENG"), Qt::LeftButton);
    f.choose(f.window->list("P_Locate"), 7);
    QTest::mouseClick(f.window->check("P_YOKO"), Qt::LeftButton);
    f.press("CANCEl");
    EXPECT_EQ(finished.count(), 1);
    // CANCEL keeps the colours and drops the rest.
    EXPECT_EQ(f.state.routeData.SG_FrColor, QStringLiteral("YLW"));
    // These three are still the values the route had when the window opened.
    EXPECT_EQ(f.state.routeData.PL_Lang, QStringLiteral("JAPANESE"));
    EXPECT_EQ(f.state.routeData.PL_Design, QStringLiteral("RUP"));
    EXPECT_EQ(f.state.routeData.P_YOKO, QStringLiteral("ON"));

    // OK takes language, position and horizontal text; a language that is
    // neither stays as it was.
    Details g;
    // The window already open was built on the old language, so it is replaced by one that opens
    // on KOREAN.
    g.state.routeData.SGL_Lang = QStringLiteral("KOREAN");
    delete g.window.data();
    g.window = new DisplayDetails(g.state);
    g.window->show();
    // With neither option checked, OK has no language to store for this group, and KOREAN must
    // survive it.
    EXPECT_FALSE(g.window->option("SG_JPN")->isChecked() ||
                 g.window->option("SG_ENG")->isChecked());
    QTest::mouseClick(g.window->option("P_ENG"), Qt::LeftButton);
    g.choose(g.window->list("P_Locate"), 7);
    QTest::mouseClick(g.window->check("P_YOKO"), Qt::LeftButton);
    g.press("OK");
    EXPECT_EQ(g.state.routeData.PL_Lang, QStringLiteral("ENGLISH"));
    // Item 7 is the last position, MDN.
    EXPECT_EQ(g.state.routeData.PL_Design, QStringLiteral("MDN"));
    EXPECT_EQ(g.state.routeData.P_YOKO, QStringLiteral("OFF"));
    EXPECT_EQ(g.state.routeData.SGL_Lang, QStringLiteral("KOREAN"));
    // The sightseeing position was not touched, so OK writes back the LDN it opened with.
    EXPECT_EQ(g.state.routeData.SGL_Design, QStringLiteral("LDN"));
}

TEST(ChartChooser, StoresTheChosenPathOnlyForTheEditor) {
    QTemporaryDir charts;
    // Only the names matter, so the files stay empty: one has its extension in capitals and one is
    // no bitmap, which the file list must leave out.
    for (const char* name : {"sea.bmp", "LAND.BMP", "notes.txt"}) {
        QFile f(charts.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppState state{dir.path(), dialogs};
    state.routeData.MAPPATH = QStringLiteral("old.bmp");
    state.chartMode = QStringLiteral("mappath");

    auto open = [&] {
        auto* w = new ChartChooser(state);
        w->dirList()->setPath(charts.path());
        // The signal is sent by hand so that the window takes the directory as a change made in
        // its list.
        Q_EMIT w->dirList()->pathChanged(charts.path());
        w->show();
        // The window is made without a parent, so the test deletes each one itself.
        return QPointer<ChartChooser>(w);
    };
    QPointer<ChartChooser> w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ファイルの指定"));
    EXPECT_EQ(w->fileList()->fileNames(),
              (QStringList{QStringLiteral("LAND.BMP"), QStringLiteral("sea.bmp")}));
    // OK before any file is chosen stores the directory with its separator.
    QSignalSpy chosen(w.data(), &ChartChooser::mapPathChosen);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // The old.bmp set at the start is replaced even though no file was picked.
    EXPECT_EQ(state.routeData.MAPPATH, charts.path() + QLatin1Char('/'));
    EXPECT_EQ(chosen.count(), 1);
    delete w.data();

    // CANCEL after choosing a file stores nothing.
    w = open();
    FileList* files = w->fileList();
    // The click goes to the viewport, which receives a list's mouse events, at the middle of row
    // 1, sea.bmp.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(files->item(1)).center());
    EXPECT_EQ(w->pathLabel()->text(), charts.filePath(QStringLiteral("sea.bmp")));
    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    // The path left by the first OK is still there; the label followed the click but the route did
    // not.
    EXPECT_EQ(state.routeData.MAPPATH, charts.path() + QLatin1Char('/'));
    delete w.data();

    // Another request than the editor's stores nothing either.
    state.chartMode.clear();
    // The window opens with an empty chartMode, so this OK differs from the first one in its mode
    // as well as in having a file chosen.
    w = open();
    QTest::mouseClick(w->fileList()->viewport(), Qt::LeftButton, {},
                      w->fileList()->visualItemRect(w->fileList()->item(0)).center());
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    EXPECT_EQ(state.routeData.MAPPATH, charts.path() + QLatin1Char('/'));
    delete w.data();
}

}  // namespace
}  // namespace navello
