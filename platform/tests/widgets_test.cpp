// The widget side of the adaptation layer: file lists, fonts, printing to PDF.
#include "platform/core/scripteddialogs.h"
#include "platform/filechooser.h"
#include "platform/filelists.h"
#include "platform/fonts.h"
#include "platform/identity.h"
#include "platform/printing.h"
#include "platform/qtdialogs.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Drives the real widgets, offscreen or on a display, against small directory trees built in
// temporary directories, and checks both the signals they send and the state they hold afterwards.
// The printing tests replace the user with scripted dialogs whose answers and save paths are laid
// down beforehand, then look at the messages shown and the file written. The tests rely on the
// QApplication made by the test program's main, and the button texts also on the translations it
// installs.
void touch(const QString& path, QFileDevice::Permissions extra = {}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The extra rights are added to those the file already has, so its owner can still read and
    // write it.
    if (extra) {
        f.setPermissions(f.permissions() | extra);
    }
}

TEST(FileLists, PatternAndExecutableFilters) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("kobe.nvd")));
    touch(dir.filePath(QStringLiteral("BEPPU.NVD")));
    touch(dir.filePath(QStringLiteral("kobe.p1")));
    touch(dir.filePath(QStringLiteral("viewer")), QFileDevice::ExeOwner);
    // A directory whose name fits the pattern; the lists below must leave it out.
    QDir(dir.path()).mkdir(QStringLiteral("sub.nvd"));

    FileList list;
    list.setPattern(QStringLiteral("*.nvd"));
    list.setPath(dir.path());
    // Matching ignores case by default, and the names come sorted, so BEPPU.NVD is found and
    // stands first.
    EXPECT_EQ(list.fileNames(),
              (QStringList{QStringLiteral("BEPPU.NVD"), QStringLiteral("kobe.nvd")}));

    // A semicolon separates patterns. The three are BEPPU.NVD, kobe.nvd and kobe.p1.
    list.setPattern(QStringLiteral("*.p1;*.nvd"));
    EXPECT_EQ(list.fileNames().size(), 3);

    // Takes effect at once, without setting the path again; BEPPU.NVD no longer fits the lower
    // case pattern.
    list.setCaseSensitive(true);
    EXPECT_EQ(list.fileNames(),
              (QStringList{QStringLiteral("kobe.nvd"), QStringLiteral("kobe.p1")}));
    list.setCaseSensitive(false);

    list.setPattern(QStringLiteral("*"));
    list.setExecutablesOnly(true);
    // Of the files made above, viewer alone has the owner's execute right. The directory has such
    // a right too but is no file.
    EXPECT_EQ(list.fileNames(), QStringList{QStringLiteral("viewer")});
}

TEST(FileLists, ClickingAFileTellsItsName) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.nvd")));
    FileList list;
    list.setPath(dir.path());
    list.show();
    QSignalSpy clicked(&list, &FileList::fileClicked);
    QSignalSpy doubled(&list, &FileList::fileDoubleClicked);
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list itself.
    const QRect rect = list.visualItemRect(list.item(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    // A simulated double click contains ordinary presses as well, so more than one fileClicked is
    // acceptable.
    ASSERT_GE(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toString(), QStringLiteral("a.nvd"));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(list.fileName(), QStringLiteral("a.nvd"));
}

// The arrow keys choose as a click does, and Return takes the file as a double click.
TEST(FileLists, ArrowKeysChooseAndReturnTakes) {
    QTemporaryDir dir;
    for (const char* name : {"a.nvd", "b.nvd", "c.nvd"}) {
        touch(dir.filePath(QString::fromLatin1(name)));
    }
    FileList list;
    list.setPath(dir.path());
    list.show();
    list.setFocus();
    QSignalSpy clicked(&list, &FileList::fileClicked);
    QSignalSpy taken(&list, &FileList::fileDoubleClicked);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_GE(clicked.count(), 1);
    // Compares the last signal with the list's own state instead of a fixed name, so the test does
    // not depend on which row the first key press reaches.
    EXPECT_EQ(clicked.last().first().toString(), list.fileName());
    EXPECT_FALSE(list.fileName().isEmpty());
    const QString chosen = list.fileName();
    // Choosing with the arrows must not take the file; that is left to Return below.
    EXPECT_EQ(taken.count(), 0);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken.first().first().toString(), chosen);
}

TEST(FileChooser, TellsEveryChoiceAndThePathChosen) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("routes"));
    touch(dir.filePath(QStringLiteral("routes/SETO.nvd")));
    touch(dir.filePath(QStringLiteral("top.nvd")));
    FileChooser chooser(dir.path());
    chooser.setPattern(QStringLiteral("*.nvd"));
    chooser.show();
    QSignalSpy changed(&chooser, &FileChooser::choiceChanged);
    QSignalSpy doubled(&chooser, &FileChooser::fileDoubleClicked);
    EXPECT_EQ(chooser.files()->fileNames(), QStringList{QStringLiteral("top.nvd")});
    // Showing a file in the list is not choosing it: the path stays empty until one is picked.
    EXPECT_TRUE(chooser.chosenPath().isEmpty());

    // Into the subdirectory: the file list follows.
    DirList* dirs = chooser.dirs();
    // Entries may carry leading blanks before the name, hence the match at the end. value(0) gives
    // a null pointer when nothing matches, which the next line catches.
    QListWidgetItem* routes = dirs->findItems(QStringLiteral("routes"), Qt::MatchEndsWith).value(0);
    ASSERT_NE(routes, nullptr);
    // Sent by hand, since whether one click or two activate an item depends on the desktop's
    // style.
    Q_EMIT dirs->itemActivated(routes);
    // Entering a directory must count as a single change, although both the directory and the file
    // list move.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(chooser.directory(), QDir(dir.path()).filePath(QStringLiteral("routes")));
    ASSERT_EQ(chooser.files()->fileNames(), QStringList{QStringLiteral("SETO.nvd")});

    FileList* files = chooser.files();
    const QPoint at = files->visualItemRect(files->item(0)).center();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
    // One change came from entering the directory, and the clicks must add at least one more.
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(chooser.chosenPath(), dir.filePath(QStringLiteral("routes/SETO.nvd")));
    ASSERT_EQ(doubled.count(), 1);
    // The signal carries the bare file name, while chosenPath gives the whole path.
    EXPECT_EQ(doubled[0][0].toString(), QStringLiteral("SETO.nvd"));

    chooser.setFilesShown(false);
    EXPECT_FALSE(files->isVisible());
}

// The desktop entry and the window icon; the program directory's icon where no theme has one.
TEST(Identity, TheProgramNamesItsDesktopEntryAndCarriesAnIcon) {
    QTemporaryDir dir;
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // Stands in for the icon in the program directory, so an icon can be found even where the
    // theme has none.
    ASSERT_TRUE(icon.save(dir.filePath(QStringLiteral("navello.png"))));
    applyProgramIdentity(dir.path());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("navello"));
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    // A widget without an icon of its own shows the application's.
    QWidget w;
    EXPECT_FALSE(w.windowIcon().isNull());
}

TEST(Translations, StandardButtonsSpeakJapanese) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // The letter after the ampersand is the shortcut key, added in brackets since the Japanese
    // word has no Latin letter.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
}

TEST(FileLists, DirectoryListWalksDownAndUp) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("routes/kyushu"));
    DirList list;
    list.setPath(dir.path());
    // The root comes first, the current directory's children last.
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toString(), QStringLiteral("/"));
    // The temporary directory has one child, so the last item must be it. Its text is trimmed
    // because the list may indent names.
    QListWidgetItem* child = list.item(list.count() - 1);
    EXPECT_EQ(child->text().trimmed(), QStringLiteral("routes"));

    QSignalSpy changed(&list, &DirList::pathChanged);
    Q_EMIT list.itemActivated(child);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(list.path(), QDir(dir.path()).filePath(QStringLiteral("routes")));
    EXPECT_EQ(list.item(list.count() - 1)->text().trimmed(), QStringLiteral("kyushu"));

    // Item 0 is the root, so activating it climbs the whole way up in one step.
    Q_EMIT list.itemActivated(list.item(0));
    EXPECT_EQ(list.path(), QStringLiteral("/"));
}

TEST(FileLists, DrivesOfferTheRootFirst) {
    const QStringList roots = driveRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
    QStringList unique = roots;
    // removeDuplicates returns how many entries it dropped; 0 means that no root is listed twice.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    DriveList drives;
    drives.setDriveFor(QStringLiteral("/usr/bin"));
    // The drive depends on the machine's mounts, such as / or /usr, so the test asks just that it
    // be a leading part of the path.
    EXPECT_TRUE(QStringLiteral("/usr/bin").startsWith(drives.drive()));
}

TEST(FileLists, ChoosingADriveMovesTheListsToItsRoot) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("kobe.nvd")));
    DriveList drives;
    DirList dirs;
    FileList files;
    files.setPattern(QStringLiteral("*.nvd"));
    // Connects the three lists and moves them to the starting directory; the pattern set before it
    // stays in force.
    linkFileLists(drives, dirs, files, dir.path());
    EXPECT_EQ(files.fileNames(), QStringList{QStringLiteral("kobe.nvd")});

    const int root = drives.findText(QStringLiteral("/"));
    ASSERT_GE(root, 0);
    drives.setCurrentIndex(root);
    // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so the
    // test sends it.
    Q_EMIT drives.activated(root);
    EXPECT_EQ(dirs.path(), QStringLiteral("/"));
    EXPECT_EQ(files.path(), QStringLiteral("/"));
}

TEST(Fonts, DesignFontsAreSubstitutedByInstalledFaces) {
    installFontSubstitutions();
    // QFontInfo tells the font really used, whereas QFont would just repeat the family asked for.
    // The test needs both substitute fonts installed.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ Ｐ明朝"))).family(),
              QStringLiteral("IPAPMincho"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(),
              QStringLiteral("Liberation Serif"));
}

TEST(Printing, WithoutAPrinterTheImageCanBeSavedAsPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("navello.pdf"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);

    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Yes};
    dialogs.savePaths = {pdf};
    // A default QPrinterInfo is null, so the way without a printer is tested even on a machine
    // that has one.
    EXPECT_TRUE(printImage(image, QPrinterInfo(), dialogs, pdf));
    // The question is the one message expected, as a successful save is not announced.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::YesNo);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

TEST(Printing, DecliningThePdfWritesNothing) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("navello.pdf"));
    QImage image(8, 8, QImage::Format_RGB32);
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::No};
    // A path is supplied although the dialog should not open, so that opening it by mistake could
    // leave a file for the check below to find.
    dialogs.savePaths = {pdf};
    EXPECT_FALSE(printImage(image, QPrinterInfo(), dialogs, pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    // No save dialog was shown at all: the No ended the matter before it.
    EXPECT_TRUE(dialogs.saveTitles.isEmpty());
}

TEST(Printing, AnUnwritablePdfPathIsReported) {
    QTemporaryDir dir;
    // The directories in this path do not exist, so the painter cannot begin on the file.
    const QString bad = dir.filePath(QStringLiteral("missing/dir/out.pdf"));
    QImage image(8, 8, QImage::Format_RGB32);
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Yes};
    dialogs.savePaths = {bad};
    EXPECT_FALSE(printImage(image, QPrinterInfo(), dialogs, bad));
    // First the question, then the failure report, which must name the path.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(bad));
}

// Covers a single return, a pair that must give one line feed, and two returns that must keep the
// empty line between them.
TEST(QtDialogs, CarriageReturnsBreakLines) {
    EXPECT_EQ(displayText(QStringLiteral("a\rb\r\nc\r\rd")), QStringLiteral("a\nb\nc\n\nd"));
}

}  // namespace
}  // namespace navello
