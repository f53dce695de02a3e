// The external viewer: started with whole arguments, the broken-path question, and the
// chooser saving a program and opening the page with "file:".
#include "settings/windows/viewer.h"
#include "settings/windows/viewerchooser.h"

#include "base/wholefile.h"
#include "platform/core/scripteddialogs.h"
#include "platform/filelists.h"
#include "state/appstate.h"
#include "tests/support/programdir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace navello {
namespace {

// Gives each test a program directory and a viewer that records the arguments it was started with,
// so that a test can compare what really reached the other process. The tests change the viewer
// path, the mode and the scripted answers, then look at the messages, the preferences and the
// record.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A program directory with blanks in its path, and a viewer with a blank in its name.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("My Programs/nav 121")));
        programDir = root.filePath(QStringLiteral("My Programs/nav 121"));
        viewer = root.filePath(QStringLiteral("My Programs/my viewer"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RECORD_ARGUMENTS), viewer));
        record = root.filePath(QStringLiteral("args.txt"));
        // A started viewer inherits the environment and learns from this variable where to write.
        // It must be set before the start, and TearDown removes it so that later tests do not
        // inherit it.
        qputenv("RECORD_ARGUMENTS_TO", record.toLocal8Bit());
        state = std::make_unique<AppState>(programDir, dialogs);
        state->preferences.brousePath = viewer;
    }
    void TearDown() override { qunsetenv("RECORD_ARGUMENTS_TO"); }

    // Waits because the viewer is a process of its own and writes its arguments some time after
    // OpenInViewer has returned.
    QStringList recorded() { return testing::waitForRecordedArguments(record); }

    // The state comes last so that it is destroyed first, before the dialogs it was built with. It
    // is a pointer because its directory is known only once SetUp has made it.
    QTemporaryDir root;
    QString programDir, viewer, record;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppState> state;
};

TEST_F(ViewerTest, DocumentReachesTheViewerAsOneArgument) {
    EXPECT_FALSE(OpenInViewer(*state, state->paths.helpPage, QStringLiteral("HLPOPEN")));
    // A list of one entry shows that the blanks did not split the path. Split at them, ".../My
    // Programs/nav 121/navhlp.htm" would arrive as three arguments.
    EXPECT_EQ(recorded(), QStringList{programDir + QStringLiteral("/navhlp.htm")});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ViewerTest, BrokenViewerPathAsksAndYesSetsTheMode) {
    state->preferences.brousePath = root.filePath(QStringLiteral("no such viewer"));
    // Used up in order: No belongs to the first call, which returns false and leaves the mode
    // empty, and Yes to the second. A true result thus means that the user wants the chooser, not
    // that the page was opened.
    dialogs.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(OpenInViewer(*state, state->paths.helpPage, QStringLiteral("HLPOPEN")));
    EXPECT_TRUE(state->ViewerMode.isEmpty());
    EXPECT_TRUE(OpenInViewer(*state, state->paths.releaseNotes, QStringLiteral("DOCOPEN")));
    EXPECT_EQ(state->ViewerMode, QStringLiteral("DOCOPEN"));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, state->messages[17] + state->preferences.brousePath +
                                            QStringLiteral("\r\r") + state->messages[18]);
    EXPECT_EQ(dialogs.messages[1].buttons, Buttons::YesNo);
}

// xdg-open without a browser, or with one that refuses to run as root,
// starts, then ends at once with a failure status: that is told as it
// happened, apart from a viewer that cannot be started at all.
TEST_F(ViewerTest, AViewerThatFailsAtOnceIsToldApartFromOneThatCannotStart) {
    const QString failing = root.filePath(QStringLiteral("no browser"));
    ASSERT_EQ(
        writeWholeFile(failing, QByteArray("#!/bin/sh\necho not found >&2\nexit 3\n")).error(),
        QString());
    // The owner needs the right to read as well as to execute, because the shell named in the
    // first line opens the script itself.
    ASSERT_TRUE(QFile::setPermissions(failing, QFile::ReadOwner | QFile::ExeOwner));
    const QString missing = root.filePath(QStringLiteral("no such viewer"));
    const QString endedAtOnce =
        QStringLiteral("HTMLブラウザは起動しましたが、すぐに終了しました（終了コード 3）。");
    const QString chooseAnother = QStringLiteral(
        "別のHTMLブラウザは「オプション」メニューの「HTMLﾌﾞﾗｳｻﾞ設定」で開く"
        "「HTMLﾌﾞﾗｳｻﾞの指定」ウィンドウで選べます"
        "（NAVELLO.INI の BrousePath に記録されます）。");
    // The two ways to fail. The script starts and ends with 3, so the callback hears of it later;
    // the missing program never starts, so OpenInViewer asks by itself and the callback has
    // nothing to do.
    struct Case {
        QString viewer;
        bool startFails;  // told at once, by OpenInViewer itself
        QString startsWith;
        QString contains;
    };
    const Case cases[] = {
        {failing, false, endedAtOnce, chooseAnother},
        {missing, true, state->messages[17], QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer.toStdString());
        // The messages, the mode and the answers are shared by both cases, so each starts by
        // resetting them.
        dialogs.messages.clear();
        state->ViewerMode.clear();
        state->preferences.brousePath = c.viewer;
        dialogs.answers = {Answer::Yes};
        bool chooserWanted = false;
        // The callback runs after OpenInViewer has returned and writes to chooserWanted by
        // reference. The wait below keeps the variable alive until then.
        const bool failedAtOnce =
            OpenInViewer(*state, state->paths.helpPage, QStringLiteral("HLPOPEN"), [&](int status) {
                chooserWanted = askForViewerChooser(*state, QStringLiteral("HLPOPEN"), status);
            });
        EXPECT_EQ(failedAtOnce, c.startFails);
        if (!c.startFails) {
            EXPECT_TRUE(dialogs.messages.isEmpty());  // nothing blocks while it is watched
            // Runs the event loop, without which the end of the process would not be noticed, and
            // stops as soon as the callback has set the flag or after 8 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(chooserWanted, 8000);
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString text = dialogs.messages[0].text;
        EXPECT_TRUE(text.startsWith(c.startsWith)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.contains)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.viewer)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(state->messages[18])) << text.toStdString();
        // messages[17] belongs only to a viewer that could not be started. The viewer's path and
        // the closing messages[18] are common to both texts.
        EXPECT_EQ(text.contains(state->messages[17]), c.startFails) << text.toStdString();
        EXPECT_EQ(dialogs.messages[0].buttons, Buttons::YesNo);
        EXPECT_EQ(state->ViewerMode, QStringLiteral("HLPOPEN"));
    }

    // One that succeeds is never reported.
    dialogs.messages.clear();
    state->preferences.brousePath = viewer;
    bool reported = false;
    EXPECT_FALSE(OpenInViewer(*state, state->paths.helpPage, QStringLiteral("HLPOPEN"),
                              [&](int) { reported = true; }));
    EXPECT_EQ(recorded(), QStringList{programDir + QStringLiteral("/navhlp.htm")});
    // The record only proves that the viewer has written its arguments. The pause leaves time for
    // it to end and for a wrongly sent report to arrive before the flag is checked.
    QTest::qWait(300);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Running as root is named as a likely reason.
TEST(ViewerText, AViewerEndedAtOnceNamesRootOnlyForRoot) {
    const QString root = QStringLiteral("root で実行しているため");
    // Root is passed in as a flag, so both texts can be checked whoever runs the tests.
    EXPECT_TRUE(viewerEndedAtOnceText(QStringLiteral("/usr/bin/xdg-open"), 3, true).contains(root));
    const QString plain = viewerEndedAtOnceText(QStringLiteral("/usr/bin/xdg-open"), 4, false);
    EXPECT_FALSE(plain.contains(root));
    EXPECT_TRUE(plain.contains(QStringLiteral("終了コード 4")));
    EXPECT_TRUE(plain.contains(QStringLiteral("\r/usr/bin/xdg-open\r")));
}

TEST_F(ViewerTest, EscapeClosesTheChooser) {
    auto* chooser = new ViewerChooser(*state);
    chooser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    // Turns null if closing deletes the window. The test accepts a deleted window as well as a
    // hidden one, and the delete at the end then either does nothing or frees what is left.
    QPointer<ViewerChooser> guard(chooser);
    QTest::keyClick(chooser, Qt::Key_Escape);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    delete guard.data();
}

TEST_F(ViewerTest, ChoiceMustBeAnExecutableFile) {
    const QString text = root.filePath(QStringLiteral("notes.txt"));
    ASSERT_EQ(writeWholeFile(text, QByteArray("x")).error(), QString());
    // No choice, a file without the right to execute, and a directory. The directory needs a check
    // of its own, because its search permission is the same bit that marks a file as executable.
    for (const QString& choice : {QString(), text, root.path()}) {
        EXPECT_EQ(confirmViewerChoice(*state, choice), ChooserAction::StayOpen);
    }
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("正しいファイルが選ばれていません。\r"
                             "単独実行可能形式のファイル(exeファイル）を選択して下さい。"));
    // A refused choice must leave both the file and the preferences in memory as they were.
    EXPECT_FALSE(QFile::exists(state->paths.preferencesFile));
    EXPECT_EQ(state->preferences.brousePath, viewer);
}

TEST_F(ViewerTest, ChoosingAProgramSavesItAndOpensThePageByMode) {
    // Starts from a path that leads nowhere, so the viewer found afterwards can only have come
    // from the choice.
    state->preferences.brousePath = QStringLiteral("/broken");
    state->ViewerMode = QStringLiteral("SET");
    EXPECT_EQ(confirmViewerChoice(*state, viewer), ChooserAction::Close);
    EXPECT_EQ(state->preferences.brousePath, viewer);
    EXPECT_TRUE(readWholeFile(state->paths.preferencesFile)
                    .bytes.contains(("BrousePath=" + viewer).toUtf8()));
    EXPECT_FALSE(QFile::exists(record));  // SET starts nothing

    state->ViewerMode = QStringLiteral("HLPOPEN");
    EXPECT_EQ(confirmViewerChoice(*state, viewer), ChooserAction::Close);
    // The chooser opens the page as "file:" plus the path, whereas OpenInViewer in the tests above
    // passes the bare path.
    EXPECT_EQ(recorded(),
              QStringList{QStringLiteral("file:") + programDir + QStringLiteral("/navhlp.htm")});

    // A mode that is none of the known ones keeps the chooser open even though the program itself
    // is acceptable.
    state->ViewerMode = QStringLiteral("ELSE");
    EXPECT_EQ(confirmViewerChoice(*state, viewer), ChooserAction::StayOpen);
}

// A chosen viewer that ends at once is told so once the chooser has closed.
TEST_F(ViewerTest, AChosenViewerThatEndsAtOnceIsTold) {
    const QString failing = root.filePath(QStringLiteral("refuses"));
    ASSERT_EQ(writeWholeFile(failing, QByteArray("#!/bin/sh\nexit 3\n")).error(), QString());
    ASSERT_TRUE(QFile::setPermissions(failing, QFile::ReadOwner | QFile::ExeOwner));
    state->ViewerMode = QStringLiteral("DOCOPEN");
    EXPECT_EQ(confirmViewerChoice(*state, failing), ChooserAction::Close);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), 1, 8000);
    // The expected text takes the same root flag as the real process would give, so the test holds
    // for root and for other users. The box has only OK, as no second choice is offered here.
    EXPECT_EQ(dialogs.messages[0].text, viewerEndedAtOnceText(failing, 3, ::geteuid() == 0));
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
}

TEST_F(ViewerTest, ChooserWindowTakesTheClickedProgram) {
    state->ViewerMode = QStringLiteral("SET");
    auto* chooser = new ViewerChooser(*state);
    chooser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("HTMLﾌﾞﾗｳｻﾞの指定"));
    EXPECT_EQ(chooser->pathLabel()->text(), viewer);

    // OK before any choice is refused.
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    // The label already shows the stored viewer, but that does not count as a choice: OK still
    // answers with a message.
    ASSERT_EQ(dialogs.messages.size(), 1);

    chooser->dirList()->setPath(root.filePath(QStringLiteral("My Programs")));
    // Sent by hand after setPath, as ChartChooser does after a drawing, so that the file list
    // follows to the new directory.
    Q_EMIT chooser->dirList()->pathChanged(chooser->dirList()->path());
    FileList* files = chooser->fileList();
    // "nav 121" lies in the same place but is a directory, so only the viewer is listed.
    ASSERT_EQ(files->fileNames(), QStringList{QStringLiteral("my viewer")});
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(files->item(0)).center());
    EXPECT_EQ(chooser->chosenPath(), viewer);
    EXPECT_EQ(chooser->pathLabel()->text(), viewer);
    QPointer<ViewerChooser> guard(chooser);
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    // Lets posted events run, among them a deferred delete of the window just closed.
    QTest::qWait(0);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(state->preferences.brousePath, viewer);
    delete guard.data();
}

}  // namespace
}  // namespace navello
