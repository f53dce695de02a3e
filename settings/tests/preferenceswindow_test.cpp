// Form18 and ClickRef_Set with real clicks: opening state, effects at once, OK, CANCEL, and the
// time difference dialog answered through the message interface.
#include "settings/windows/preferenceswindow.h"
#include "settings/windows/clickreference.h"

#include "base/wholefile.h"
#include "platform/core/scripteddialogs.h"
#include "platform/filelists.h"
#include "settings/core/preferences.h"
#include "state/appstate.h"
#include "tests/support/shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Holds what one test needs: a temporary program directory with three bitmaps, scripted dialogs
// and an AppState built on both. The tests, and each case of the time difference table, make a new
// one, so no file, message or preference carries over from one to the next.
struct Settings {
    Settings() {
        // The files stay empty because the tests look at their names alone. The upper-case
        // WOOD.BMP is there for the check that the lists ignore case.
        for (const char* name : {"sunset.bmp", "harbour.bmp", "WOOD.BMP"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        state.preferences.etxlHorizontal = QStringLiteral("LFT");
        state.preferences.etxlVertical = QStringLiteral("BTM");
    }
    // Decodes one character per byte, so ASCII keys and the \r line ends can be compared as they
    // stand. Japanese text in the file would not compare this way.
    QString file() const {
        return QString::fromLatin1(readWholeFile(state.paths.preferencesFile).bytes);
    }
    bool written() const { return QFile::exists(state.paths.preferencesFile); }
    // Near the left edge: a check box answers on its box and caption, not the space after them.
    void click(QWidget* w) {
        // For a check box 200 wide the click lands at x = 8; for a widget 10 wide it lands at 5,
        // so the point stays inside a narrow one.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(qMin(8, w->width() / 2), w->height() / 2));
    }
    // The click goes to the viewport because that is the widget of an item view that takes the
    // mouse, and visualItemRect gives its coordinates. A failed ASSERT leaves only this helper;
    // the calling test goes on.
    void clickFile(FileList* list, const QString& name) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found[0]).center());
    }

    // The order of these three matters: state is built from dir and dialogs, so both must exist
    // before it and outlive it.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppState state{dir.path(), dialogs};
};

TEST(PreferencesWindow, OpensOnThePreferencesAndOkWritesTheChoices) {
    Settings s;
    s.state.preferences.etxlVertical = QStringLiteral("MID");  // no option stands for it
    PreferencesWindow w(s.state);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("環境設定"));
    // LFT from the fixture checks option 2. With MID matching nothing, the other five stay clear
    // instead of one being picked as a default.
    EXPECT_TRUE(w.option(2)->isChecked());
    for (int n : {1, 3, 4, 5, 6}) {
        EXPECT_FALSE(w.option(n)->isChecked()) << n;
    }
    EXPECT_EQ(w.label("SLCT_STRTBMP")->text(), QStringLiteral("sunset.bmp"));
    // The fixture makes no woodboad.bmp, so the label shows the stored name without the file
    // having to exist.
    EXPECT_EQ(w.label("SLCT_INFOBOADBMP")->text(), QStringLiteral("woodboad.bmp"));
    EXPECT_TRUE(w.check("Check2")->isChecked());
    EXPECT_TRUE(w.check("CK_AUTOEDIT")->isChecked());
    EXPECT_FALSE(w.check("PhotoSync")->isChecked());
    // Both lists take the program directory's bitmaps whatever their case.
    EXPECT_EQ(w.startImages()->fileNames().size(), 3);
    EXPECT_EQ(w.boardImages()->fileNames().size(), 3);
    testing::shot(w, "form18.png");

    s.clickFile(w.startImages(), QStringLiteral("harbour.bmp"));
    EXPECT_EQ(w.label("SLCT_STRTBMP")->text(), QStringLiteral("harbour.bmp"));
    s.click(w.check("P_OnOff"));
    s.click(w.button("Command1"));
    EXPECT_FALSE(w.isVisible());
    const QString text = s.file();
    // MID does not survive: the vertical part is saved as AT, while LFT is kept. The \r in these
    // patterns pins the end of the value, so a longer value beginning the same way would not
    // match.
    EXPECT_TRUE(text.contains(QStringLiteral("ETXL=LFT,AT\r"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FIRSTIMAGE=harbour.bmp\r")));
    EXPECT_TRUE(text.contains(QStringLiteral("PL_OnOff=OFF\r")));
    // P_OnOff was the only one of the switches clicked, so this one must keep its ON.
    EXPECT_TRUE(text.contains(QStringLiteral("SGL_OnOff=ON\r")));
}

TEST(PreferencesWindow, TheBoardImageSwitchAndEffectsThatCancelKeeps) {
    Settings s;
    {
        // Each window lives in its own block and is gone before the next one opens, while s stays.
        // The second window therefore starts from the NONE that the first one saved.
        PreferencesWindow w(s.state);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        s.click(w.check("Check2"));
        // The two labels differ on purpose: なし stands for a cleared switch, NONE for a set switch
        // without a file, and NONE is what OK then writes.
        EXPECT_EQ(w.label("SLCT_INFOBOADBMP")->text(), QStringLiteral("なし"));
        s.click(w.check("Check2"));  // set again, no file chosen
        EXPECT_EQ(w.label("SLCT_INFOBOADBMP")->text(), QStringLiteral("NONE"));
        s.click(w.button("Command1"));
        EXPECT_TRUE(s.file().contains(QStringLiteral("INFOBOADIMAGE=NONE\r")));
    }
    {
        PreferencesWindow w(s.state);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        s.clickFile(w.boardImages(), QStringLiteral("WOOD.BMP"));
        EXPECT_TRUE(w.check("Check2")->isChecked());
        // The choice is already in the preferences here, before either button is clicked.
        EXPECT_EQ(s.state.preferences.infoBoardImage, QStringLiteral("WOOD.BMP"));
        s.click(w.check("CK_AUTOEDIT"));
        s.click(w.check("PhotoSync"));
        // Read after the changes above, so that the comparison below covers only what Command2
        // itself does to the file.
        const QString before = s.file();
        s.click(w.button("Command2"));
        // CANCEL writes nothing and undoes nothing.
        EXPECT_EQ(s.file(), before);
        EXPECT_EQ(s.state.preferences.autoEdit, QStringLiteral("NO"));
        EXPECT_TRUE(s.state.preferences.photoSyncro);
        EXPECT_EQ(s.state.preferences.infoBoardImage, QStringLiteral("WOOD.BMP"));
    }
    // The hints.
    PreferencesWindow w(s.state);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    s.click(w.label("Label3"));
    // Must be an ASSERT, as last() may not be called on an empty list. The list keeps growing, so
    // last() is the message of the latest click.
    ASSERT_FALSE(s.dialogs.messages.isEmpty());
    EXPECT_EQ(s.dialogs.messages.last().title, QStringLiteral("説明"));
    s.click(w.label("SLCT_STRTBMP"));
    EXPECT_EQ(s.dialogs.messages.last().text, s.state.messages[68]);
}

TEST(TimeDifference, AskedUntilValidOrGivenUpAndAlwaysSaved) {
    // One run of the dialog. The inputs are handed out in order, and each refused one uses up an
    // answer: Yes asks again, No gives up.
    struct Case {
        std::vector<QString> inputs;
        std::vector<Answer> answers;  // to the error box
        QString sign;
        // The size alone, as the sign is kept apart: "-7:00:00" gives "-" and 7 * 3600 = 25200,
        // not a negative number.
        int seconds;
        int errorBoxes;
    };
    // "0:30" is refused for want of a sign; Yes asks again and "-1:00" gives "-" and 3600.
    // "+25:00" and then "x" raise two boxes, and the No to the second leaves "+" and 0. Null and
    // empty input end at the same values without a box.
    const Case cases[] = {
        {{QStringLiteral("+0:30")}, {}, QStringLiteral("+"), 1800, 0},
        {{QStringLiteral("-7:00:00")}, {}, QStringLiteral("-"), 7 * 3600, 0},
        {{QString()}, {}, QStringLiteral("+"), 0, 0},  // cancelled
        {{QStringLiteral("")}, {}, QStringLiteral("+"), 0, 0},
        {{QStringLiteral("0:30"), QStringLiteral("-1:00")},
         {Answer::Yes},
         QStringLiteral("-"),
         3600,
         1},
        {{QStringLiteral("+ab")}, {Answer::No}, QStringLiteral("+"), 0, 1},
        {{QStringLiteral("+25:00"), QStringLiteral("x")},
         {Answer::Yes, Answer::No},
         QStringLiteral("+"),
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs.front().toStdString());
        Settings s;
        // Inputs and answers are queued before the call, because askTimeDifference goes through
        // all its dialogs before it returns.
        for (const QString& i : c.inputs) {
            s.dialogs.inputs.push_back(i);
        }
        for (Answer a : c.answers) {
            s.dialogs.answers.push_back(a);
        }
        askTimeDifference(s.state);
        EXPECT_EQ(s.state.preferences.timeChangeSign, c.sign);
        EXPECT_EQ(s.state.preferences.timeChange, c.seconds);
        EXPECT_EQ(int(s.dialogs.messages.size()), c.errorBoxes);
        if (c.errorBoxes > 0) {
            EXPECT_EQ(s.dialogs.messages[0].title, QStringLiteral("設定が正しくありません"));
            EXPECT_EQ(s.dialogs.messages[0].buttons, Buttons::YesNo);
        }
        // The file is written once, whatever came of the asking.
        ASSERT_TRUE(s.written());
        // Matched only up to the sign, so the way the time itself is written is left open here.
        EXPECT_TRUE(s.file().contains(QStringLiteral("TimeChange=") + c.sign));
        ASSERT_FALSE(s.dialogs.inputPrompts.isEmpty());
        EXPECT_TRUE(s.dialogs.inputPrompts[0].contains(QStringLiteral("+7:00:00")));
    }
}

TEST(ClickReference, TheToleranceOnOkAndTheSwitchesAtOnce) {
    Settings s;
    s.state.preferences.pointLagNum = 50;
    {
        ClickReferenceWindow w(s.state);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("ｸﾘｯｸﾚﾌｧﾚﾝｽの設定"));
        EXPECT_EQ(w.tolerance()->count(), 6);
        EXPECT_EQ(w.tolerance()->currentText(), QStringLiteral("50"));
        testing::shot(w, "clickref.png");
        // Selecting the old text first makes the typing replace it; otherwise the digits would be
        // added to the 50 already there.
        w.tolerance()->lineEdit()->selectAll();
        QTest::keyClicks(w.tolerance()->lineEdit(), QStringLiteral("75"));
        s.click(w.button("OK_Cm"));
        EXPECT_EQ(s.state.preferences.pointLagNum, 75);
        EXPECT_TRUE(s.file().contains(QStringLiteral("PointLagNum=75\r")));
    }
    {
        ClickReferenceWindow w(s.state);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.tolerance()->lineEdit()->selectAll();
        QTest::keyClicks(w.tolerance()->lineEdit(), QStringLiteral("abc"));
        s.click(w.check("Ck_ShipLocRef"));
        // Removed between the two clicks, so the text found below must come from OK and not from
        // an earlier save. "abc" is no number, and the 75 of the first window stays.
        QFile::remove(s.state.paths.preferencesFile);
        s.click(w.button("OK_Cm"));
        EXPECT_EQ(s.state.preferences.pointLagNum, 75);
        EXPECT_TRUE(s.file().contains(QStringLiteral("ShipLocClickRef=NO\r")));
    }
    {
        ClickReferenceWindow w(s.state);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        s.click(w.check("CK_CrPointRef"));
        EXPECT_FALSE(s.state.preferences.crPointClickRef);
        // Clearing the reference greys what depends on it but leaves the values alone: bold is
        // still true and the tolerance still 75 below, ready for when it is switched on again.
        EXPECT_FALSE(w.check("CK_CrPointBold")->isEnabled());
        EXPECT_FALSE(w.tolerance()->isEnabled());
        EXPECT_FALSE(w.label("Lb_PointLagPix")->isEnabled());
        EXPECT_TRUE(s.state.preferences.crClickPointBold);
        EXPECT_EQ(s.state.preferences.pointLagNum, 75);
        const QString before = s.file();
        s.click(w.button("CANCEL_Cm"));
        EXPECT_EQ(s.file(), before);
    }
    // Opened on a file whose reference is not "YES": cleared, greyed, and saved as "NO".
    s.state.preferences = parsePreferenceText(QStringLiteral("CrPointClickRef=MAYBE\r"));
    // Not shown or clicked, so the checks below see what the constructor alone makes of the
    // preferences.
    ClickReferenceWindow w(s.state);
    EXPECT_FALSE(w.check("CK_CrPointRef")->isChecked());
    EXPECT_FALSE(w.tolerance()->isEnabled());
    EXPECT_FALSE(s.state.preferences.crPointClickRef);
    // The leading \r ties the key to the start of a line, so a longer key with the same ending
    // could not match.
    EXPECT_TRUE(BuildPreferenceText(s.state.preferences)
                    .contains(QStringLiteral("\rCrPointClickRef=NO\r")));
}

}  // namespace
}  // namespace navello
