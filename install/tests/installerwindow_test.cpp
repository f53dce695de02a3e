// The installer's wizard with real clicks: the page table, Back and Next, Quit on page 5,
// the copy run from page 4 to page 6, the skipped-files window and the directory chooser.
#include "install/installerwindow.h"
#include "install/directorychooser.h"
#include "install/skippedfiles.h"

#include "base/wholefile.h"
#include "install/core/filetable.h"
#include "platform/core/scripteddialogs.h"
#include "platform/filechooser.h"
#include "platform/filelists.h"
#include "tests/support/shots.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace navello {
namespace {

// Drives the installer's window with mouse clicks over a source directory that holds one small
// file for each entry of the file table. The wizard tests build a Wizard, click through the pages
// and then read the page number, the widgets, places() and the files on disk. Questions go to the
// ScriptedDialogs object, which takes its answers from the test and records the messages shown.
// The last test leaves the wizard out and works on DirectoryChooser alone.
struct Wizard {
    Wizard() {
        for (const FileSlot& slot : fileTable()) {
            // The content of a file is its own source name, so a test can tell from the bytes of
            // an installed file which source it came from.
            EXPECT_EQ(writeWholeFile(source.filePath(slot.source), slot.source.toLatin1()).error(),
                      QString());
        }
        // Both places start out as the same path. Nothing creates nav121 here; a test that needs
        // it to exist makes it.
        const QString dir = target.filePath(QStringLiteral("nav121"));
        window = std::make_unique<InstallerWindow>(dialogs, InstallPlaces{source.path(), dir, dir});
        window->resize(1024, 768);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    QTemporaryDir source, target;
    ScriptedDialogs dialogs;
    // Declared last and so destroyed first, while the dialogs it uses and the two directories
    // still exist.
    std::unique_ptr<InstallerWindow> window;
};

// Whether the text stands on one line of the box, unbroken.
bool onOneLine(QPlainTextEdit* box, const QString& text) {
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        const int at = int(b.text().indexOf(text));
        // The first block that contains the text and has been laid out decides. Text found in no
        // such block counts as not standing on one line.
        if (at >= 0 && b.layout() && b.layout()->lineCount() > 0) {
            // Compares the lines of the first and the last character: for ten characters found at
            // position 4, those are positions 4 and 13.
            return b.layout()->lineForTextPosition(at).lineNumber() ==
                   b.layout()->lineForTextPosition(at + int(text.size()) - 1).lineNumber();
        }
    }
    return false;
}

// The paths of pages 3 and 4 are never broken inside, however long.
TEST(InstallerWizard, PathsStandUnbrokenInTheGuide) {
    Wizard w;
    InstallerWindow& f = *w.window;
    w.click(f.nextButton());
    // As long as the box is wide, with a hyphen where a line could break.
    const QString longDir = w.target.filePath(QStringLiteral("navello-1.21"));
    f.directoryBox()->setText(longDir);
    w.click(f.nextButton());
    ASSERT_EQ(f.page(), 3);
    // Lets pending events run before the laid-out lines are read.
    QTest::qWait(0);
    for (const char* windows : {"C:\\Windows", "A:\\Windows"}) {
        EXPECT_TRUE(onOneLine(f.guideText(), QString::fromLatin1(windows))) << windows;
    }
    testing::shot(f, "install-page3.png");
    w.click(f.nextButton());
    ASSERT_EQ(f.page(), 4);
    QTest::qWait(0);
    EXPECT_TRUE(onOneLine(f.guideText(), longDir)) << f.guideText()->toPlainText().toStdString();
    testing::shot(f, "install-page4-long.png");
}

// Walks pages 1 to 4 with Next and compares each with its row of the table. Back is shown on page
// 1 too, but disabled, since no page comes before it.
TEST(InstallerWizard, ThePageTable) {
    Wizard w;
    InstallerWindow& f = *w.window;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("NAVELLO Version 1.21 INSTALL PROGAM"));
    struct Page {
        const char* title;
        const char* guideStart;
        bool backShown, backEnabled, nextShown, directoryShown;
    };
    const Page pages[] = {
        {"WELCOME!", "ようこそNAVELLO Version 1.21へ。", true, false, true, false},
        {"PLEASE ENTER DIRECTORY FOR INSTALLING.", "NAVELLOをｲﾝｽﾄｰﾙするﾃﾞｨﾚｸﾄﾘ", true, true, true,
         true},
        {"PLEASE ENTER YOUR WINDOWS'S DIRECTORY.", "Windows がｲﾝｽﾄｰﾙされている", true, true, true,
         true},
        {"PLEASE CHECK AGAIN!", "下記の設定でｲﾝｽﾄｰﾙします。", true, true, true, false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const Page& p = pages[i];
        EXPECT_EQ(f.page(), i + 1);
        EXPECT_EQ(f.frame()->title(), QString::fromUtf8(p.title));
        EXPECT_TRUE(f.guideText()->toPlainText().startsWith(QString::fromUtf8(p.guideStart)));
        EXPECT_EQ(f.pagesLabel()->text(), QStringLiteral("Page %1/6").arg(i + 1));
        EXPECT_EQ(f.backButton()->isVisible(), p.backShown);
        EXPECT_EQ(f.backButton()->isEnabled(), p.backEnabled);
        EXPECT_EQ(f.nextButton()->isVisible(), p.nextShown);
        EXPECT_EQ(f.directoryBox()->isVisible(), p.directoryShown);
        EXPECT_EQ(f.browseButton()->isVisible(), p.directoryShown);
        // Of the six pictures, the one belonging to the current page is visible and the other five
        // are hidden.
        for (int picture = 0; picture < 6; ++picture) {
            EXPECT_EQ(f.picture(picture)->isVisible(), picture == i);
        }
        // The two pages with a directory box, at index 1 and 2, have the lower picture.
        EXPECT_EQ(f.picture(i)->pixmap().height(), i == 1 || i == 2 ? 116 : 144);
        if (i == 0) {
            testing::shot(f, "install-page1.png");
        }
        // The walk ends on page 4, because one more Next would start the copy.
        if (i == 3) {
            EXPECT_TRUE(f.guideText()->toPlainText().contains(f.places().installDir));
            testing::shot(f, "install-page4.png");
        } else {
            w.click(f.nextButton());
        }
    }
    // The box is the one of the page: installation directory, then Windows directory.
    EXPECT_EQ(f.places().windowsDir, f.places().installDir);
}

// A typed directory is stored by Next alone: after Back the box shows the old one again, while
// after Next the new one stands in places().
TEST(InstallerWizard, BackDiscardsWhatWasTypedAndNextStoresIt) {
    Wizard w;
    InstallerWindow& f = *w.window;
    const QString original = f.places().installDir;
    w.click(f.nextButton());
    f.directoryBox()->setText(QStringLiteral("/somewhere/typed"));
    w.click(f.backButton());
    EXPECT_EQ(f.page(), 1);
    w.click(f.nextButton());
    EXPECT_EQ(f.directoryBox()->text(), original);
    const QString chosen = w.target.filePath(QStringLiteral("elsewhere"));
    f.directoryBox()->setText(chosen);
    w.click(f.nextButton());
    EXPECT_EQ(f.places().installDir, chosen);
    EXPECT_EQ(f.page(), 3);
    // The system files' directory follows the one chosen, until it is set apart.
    EXPECT_EQ(f.places().windowsDir, chosen);
    EXPECT_EQ(f.directoryBox()->text(), chosen);
    const QString apart = w.target.filePath(QStringLiteral("system-apart"));
    f.directoryBox()->setText(apart);
    // Next stores the separate directory and opens page 4. Two Backs then lead to page 2, where a
    // third installation directory must leave the separate one as it is.
    w.click(f.nextButton());
    w.click(f.backButton());
    w.click(f.backButton());
    f.directoryBox()->setText(w.target.filePath(QStringLiteral("third")));
    w.click(f.nextButton());
    EXPECT_EQ(f.places().windowsDir, apart);
}

// Files that cannot be installed do not stop the run. Page 6 still comes, but its title and text
// must give the number of failures in place of the success message.
TEST(InstallerWizard, TheLastPageSaysHowManyFilesWereNotInstalled) {
    Wizard w;
    InstallerWindow& f = *w.window;
    // Two files whose places are taken by folders cannot be installed.
    const QDir dir(f.places().installDir);
    // A folder bearing the file's name stands in the way, and the x inside keeps it from being
    // removed as an empty one.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("NAVELLO.INI/x")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Basic.txt/x")));
    // Three clicks lead to page 4. The fourth runs the whole copy before it returns, so page 6 can
    // be checked straight after the loop.
    for (int i = 0; i < 4; ++i) {
        w.click(f.nextButton());
    }
    EXPECT_EQ(f.page(), 6);
    EXPECT_NE(f.frame()->title(), QStringLiteral("INSTALLING HAS DONE. ENJOY YOUR NAVELLO!"));
    EXPECT_TRUE(
        f.guideText()->toPlainText().contains(QStringLiteral("2個のﾌｧｲﾙをｲﾝｽﾄｰﾙできません")))
        << f.guideText()->toPlainText().toStdString();
    EXPECT_FALSE(f.guideText()->toPlainText().contains(QStringLiteral("正常に終了")));
}

TEST(InstallerWizard, TheCopyRunsFromPageFourToSixAndQuitWaitsForIt) {
    Wizard w;
    InstallerWindow& f = *w.window;
    QSignalSpy finished(&f, &InstallerWindow::finished);
    QSignalSpy skipped(&f, &InstallerWindow::skippedFilesToShow);
    // Quit during the copy does nothing: pressed from the progress callback's repaint.
    bool quitTried = false;
    for (int i = 0; i < 3; ++i) {
        w.click(f.nextButton());
    }
    // The timer has to fire while the copy lets events run, with page 5 showing. Fired at another
    // time it would leave quitTried false, and the test would fail rather than pass without having
    // tried Quit.
    QTimer::singleShot(0, &f, [&] {
        if (f.page() == 5) {
            w.click(f.quitButton());
            quitTried = true;
        }
    });
    w.click(f.nextButton());
    EXPECT_EQ(f.page(), 6);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(quitTried);
    EXPECT_FALSE(f.backButton()->isVisible());
    EXPECT_FALSE(f.nextButton()->isVisible());
    EXPECT_EQ(f.frame()->title(), QStringLiteral("INSTALLING HAS DONE. ENJOY YOUR NAVELLO!"));
    EXPECT_TRUE(f.guideText()->toPlainText().contains(f.places().installDir));
    EXPECT_EQ(skipped.count(), 0);
    EXPECT_TRUE(
        QFileInfo::exists(QDir(f.places().installDir).filePath(QStringLiteral("NAVELLO.INI"))));
    testing::shot(f, "install-page6.png");
    // The same button that did nothing on page 5 ends the wizard here, so finished comes exactly
    // once in the whole test.
    w.click(f.quitButton());
    EXPECT_EQ(finished.count(), 1);
}

// The last page names the program as installed: a file in the installation
// directory, the main program of the set, that can be run.
TEST(InstallerWizard, TheLastPageNamesTheInstalledProgram) {
    Wizard w;
    InstallerWindow& f = *w.window;
    // The source file is made executable because the installed copy is expected to be executable
    // further down.
    ASSERT_TRUE(QFile::setPermissions(
        w.source.filePath(QStringLiteral("navello.ex_")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    for (int i = 0; i < 4; ++i) {
        w.click(f.nextButton());
    }
    ASSERT_EQ(f.page(), 6);
    const QStringList lines = f.guideText()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], f.places().installDir);
    const QString start = QStringLiteral("から "),
                  end = QStringLiteral(" をﾀﾞﾌﾞﾙｸﾘｯｸしてﾅﾍﾞﾛをお楽しみ下さい。");
    ASSERT_TRUE(lines[2].startsWith(start) && lines[2].endsWith(end)) << lines[2].toStdString();
    // The name is what remains of the third line once its fixed start and end are taken off.
    const QString name = lines[2].mid(start.size(), lines[2].size() - start.size() - end.size());
    const QFileInfo program(QDir(f.places().installDir).filePath(name));
    EXPECT_TRUE(program.isFile()) << name.toStdString();
    EXPECT_TRUE(program.isExecutable()) << name.toStdString();
    // The fixture wrote the source name into the file, so these bytes prove that the named program
    // is navello.ex_ under its installed name.
    EXPECT_EQ(readWholeFile(program.filePath()).bytes, "navello.ex_");
}

// The questions asked before the copy: No goes back to page 2 with nothing
// written (the installer stays), Yes installs.
TEST(InstallerWizard, TheQuestionsBeforeTheCopyGoBackToPageTwoOnNo) {
    // A case prepares the target directory, returns the path to type on page 2 and gives words
    // that the question must contain.
    struct Case {
        const char* name;
        const char* asks;
        std::function<QString(const QTemporaryDir& target)> prepare;  // the directory to name
    };
    const Case cases[] = {
        {"exists", "は既に存在します。上書きしますか？",
         [](const QTemporaryDir& target) {
             const QString dir = target.filePath(QStringLiteral("nav121"));
             EXPECT_TRUE(QDir().mkpath(dir));
             return dir;
         }},
        {"folders above missing", "作成しますか？",
         [](const QTemporaryDir& target) { return target.filePath(QStringLiteral("a/b/nav121")); }},
        {"a link", "ﾘﾝｸ",
         [](const QTemporaryDir& target) {
             // The link leads to a directory that exists. One question is expected all the same,
             // and it must mention the link.
             const QString real = target.filePath(QStringLiteral("real"));
             EXPECT_TRUE(QDir().mkpath(real));
             const QString dir = target.filePath(QStringLiteral("nav121"));
             EXPECT_TRUE(QFile::link(real, dir));
             return dir;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wizard w;
        InstallerWindow& f = *w.window;
        QSignalSpy finished(&f, &InstallerWindow::finished);
        const QString dir = c.prepare(w.target);
        // Taken before the first click and compared after No. A folder made too early, such as a
        // in the second case, would show up as an extra entry.
        const QStringList before =
            QDir(w.target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        w.click(f.nextButton());
        f.directoryBox()->setText(dir);
        w.click(f.nextButton());
        w.click(f.nextButton());
        ASSERT_EQ(f.page(), 4);
        // Has to be set before the click, since the question is asked and answered while the click
        // is handled.
        w.dialogs.answers = {Answer::No};
        w.click(f.nextButton());
        ASSERT_EQ(w.dialogs.messages.size(), 1);
        EXPECT_TRUE(w.dialogs.messages[0].text.contains(QString::fromUtf8(c.asks)))
            << w.dialogs.messages[0].text.toStdString();
        EXPECT_EQ(w.dialogs.messages[0].buttons, Buttons::YesNo);
        EXPECT_EQ(f.page(), 2);
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(f.directoryBox()->text(), dir);
        EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("NAVELLO.INI"))));
        EXPECT_EQ(QDir(w.target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // Asked again, Yes installs.
        w.dialogs.answers = {Answer::Yes};
        // No led back to page 2, so three clicks are enough: to page 3, to page 4 and through the
        // copy.
        for (int i = 0; i < 3; ++i) {
            w.click(f.nextButton());
        }
        EXPECT_EQ(f.page(), 6);
        EXPECT_TRUE(QFileInfo(QDir(dir).filePath(QStringLiteral("NAVELLO.INI"))).isFile());
    }
}

TEST(InstallerWizard, ASecondInstallShowsTheSkippedFiles) {
    Wizard w;
    InstallerWindow& f = *w.window;
    for (int i = 0; i < 4; ++i) {
        w.click(f.nextButton());
    }
    ASSERT_EQ(f.page(), 6);
    // The same set again, into the same directory.
    const QString dir = f.places().installDir;
    // A second wizard over the same source and target, opened after the first has installed
    // everything.
    InstallerWindow g(w.dialogs, InstallPlaces{w.source.path(), dir, dir});
    g.show();
    QString shown;
    // Connected before the clicks, because the text is sent in the course of the last one.
    QObject::connect(&g, &InstallerWindow::skippedFilesToShow,
                     [&shown](const QString& text) { shown = text; });
    for (int i = 0; i < 4; ++i) {
        w.click(g.nextButton());
    }
    ASSERT_EQ(g.page(), 6);
    // The number in the first line must be the size of the whole file table, as the first run had
    // already put the same set in place.
    ASSERT_TRUE(shown.startsWith(QStringLiteral("下記の%1個のﾌｧｲﾙは").arg(fileTable().size())));
    SkippedFilesWindow list(shown);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_TRUE(list.information()->toPlainText().contains(QStringLiteral("NAVELLO.INI")));
    testing::shot(list, "install-skipped.png");
    // The resize rules: the box 200 twips in, the button 200 twips under it, centred.
    list.resize(700, 500);
    QTest::qWait(10);
    const QRect box = list.information()->geometry();
    // At 15 twips to the pixel, 200 twips are 13.3 pixels, which gives 13 for the corner. Left and
    // right together are 400 twips, or 26.7 pixels, which takes 27 off the width.
    EXPECT_EQ(box.topLeft(), QPoint(13, 13));
    EXPECT_EQ(box.width(), 700 - 27);
    // QRect::bottom() is the last row inside the box, so the first row below it is bottom() + 1.
    EXPECT_EQ(list.okButton()->y(), box.bottom() + 1 + 13);
    // The tolerance of one pixel takes up the rounding when the spare width is odd.
    EXPECT_NEAR(list.okButton()->x(), box.left() + (box.width() - list.okButton()->width()) / 2, 1);
}

// With true the chooser keeps the last part of the path it was given and puts it after the
// directory picked, so picking programs gives programs/nav121. With false the picked directory is
// the result as it stands.
TEST(InstallerWizard, TheDirectoryChooserInBothModes) {
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("programs"));
    DirectoryChooser install(true, QDir(root.path()).filePath(QStringLiteral("nav121")));
    EXPECT_EQ(install.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
              QStringLiteral("PLEASE SELECT DIRECTORY FOR INSTALLING."));
    const QString programs = QDir(root.path()).filePath(QStringLiteral("programs"));
    install.lists()->dirs()->setPath(programs);
    Q_EMIT install.lists()->dirs()->pathChanged(programs);
    EXPECT_EQ(install.selectedBox()->text(), programs + QStringLiteral("/nav121"));
    QSignalSpy chosen(&install, &DirectoryChooser::chosen);
    QTest::mouseClick(install.okButton(), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    // The path is the second argument of the chosen signal.
    EXPECT_EQ(chosen[0][1].toString(), programs + QStringLiteral("/nav121"));

    DirectoryChooser windows(false, root.path());
    EXPECT_EQ(windows.findChild<QLabel*>(QStringLiteral("JPGuide"))->text(),
              QStringLiteral("WINDOWS がｲﾝｽﾄｰﾙされているﾃﾞｨﾚｸﾄﾘ："));
    windows.lists()->dirs()->setPath(programs);
    Q_EMIT windows.lists()->dirs()->pathChanged(programs);
    EXPECT_EQ(windows.selectedBox()->text(), programs);
    // Cancel must not report a choice, even though a directory has been picked by then.
    QSignalSpy none(&windows, &DirectoryChooser::chosen);
    QTest::mouseClick(windows.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(none.count(), 0);
}

}  // namespace
}  // namespace navello
