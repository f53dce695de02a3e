// The information and picture windows built offscreen on the bundled sample.
#include "infowindows/infowindow.h"
#include "infowindows/timetablepage.h"

#include "base/wholefile.h"
#include "infowindows/picturewindow.h"
#include "tests/support/shots.h"

#include "platform/core/scripteddialogs.h"
#include "routedata/routefile.h"
#include "state/appstate.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Builds the information window, the picture window and the timetable page on the sample route and
// checks what they show, where they stand and what they ask of the user. Each test makes its own
// Windows, sets the information request in its state and then builds a window on that state; an
// InfoWindow is filled afterwards, while a PictureWindow takes its ship's index at construction.
// Scripted answers are queued before the action that uses them, and the recorded prompts and
// messages are read after it.
struct Windows {
    Windows() {
        // EXPECT, since gtest's ASSERT macros cannot be used in a constructor: a route that fails
        // to open is reported, but the test body still runs.
        EXPECT_TRUE(openRouteFile(QStringLiteral(NAVELLO_PROGRAM_DIR "/sample/SETOUCHI.nvd"),
                                  state.routeData, SideFiles::ReadOnly)
                        .ok());
    }
    // The order of these members matters: state is initialised from the two above it, so they must
    // be built first, and they are destroyed after it.
    QTemporaryDir program;
    ScriptedDialogs dialogs;
    AppState state{program.path(), dialogs};
};

TEST(InfoWindow, AShipsTimetableIsPrintedWithThePdfFallback) {
    Windows f;
    f.state.informationRequest = {QStringLiteral("PortLabel"), 2};
    InfoWindow w(f.state, nullptr);
    w.fill(f.state.informationRequest);
    // The same window is filled twice: a port leaves the action disabled, and the ship that
    // follows must enable it.
    EXPECT_FALSE(w.printTimetableAction()->isEnabled());
    f.state.informationRequest = {QStringLiteral("ShipInfo"), 1};
    w.fill(f.state.informationRequest);
    ASSERT_TRUE(w.printTimetableAction()->isEnabled());
    // A wrong date is asked again; no printer here, so the page goes to a PDF.
    const QString pdf = f.program.filePath(QStringLiteral("timetable.pdf"));
    // The first entry has no year and must be refused, the second is accepted, hence two prompts.
    // Ok closes the refusal and Yes accepts the offer of a PDF.
    f.dialogs.inputs = {QStringLiteral("3月10日"), QStringLiteral("2027/03/10")};
    f.dialogs.answers = {Answer::Ok, Answer::Yes};
    f.dialogs.savePaths = {pdf};
    w.printTimetableAction()->trigger();
    ASSERT_EQ(f.dialogs.inputPrompts.size(), 2);
    EXPECT_EQ(f.dialogs.messages[0].text, f.state.messages[65]);
    // The outcome depends on the machine: with a default printer only the prompts and the refusal
    // are checked, and the PDF checks are skipped.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        ASSERT_EQ(f.dialogs.messages.size(), 2);
        EXPECT_TRUE(f.dialogs.messages[1].text.contains(QStringLiteral("時刻表をPDF")));
        EXPECT_TRUE(QFileInfo(pdf).size() > 1000);
        EXPECT_TRUE(readWholeFile(pdf).bytes.startsWith("%PDF"));
        // Text, not a picture of it: the ship, the departure and the title are found.
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // waitForFinished is also false when the program could not be started, so the test needs
        // pdftotext, and pdfinfo below, to be installed.
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString found = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(found.contains(f.state.routeData.ship[1].name)) << found.toStdString();
        EXPECT_TRUE(found.contains(QStringLiteral("18:30 発"))) << found.toStdString();
        EXPECT_TRUE(found.contains(QStringLiteral("00:00 開始"))) << found.toStdString();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        // This is the title in the document's properties, with an ordinary space; the heading
        // drawn on the page has a full-width one.
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(f.state.routeData.ship[1].name + QStringLiteral(" 時刻表")));
    }
    // The page itself: the ship, the day and the overnight call.
    const QImage page =
        timetablePage(shipTimetable(f.state.routeData, f.state.messages, 1, QDate(2027, 3, 10)));
    EXPECT_EQ(page.size(), QSize(1240, 1754));
    if (const QString dir = testing::shotDirectory(); !dir.isEmpty()) {
        page.save(dir + QStringLiteral("/timetable-page.png"), "PNG");
        QFile::copy(pdf, dir + QStringLiteral("/timetable.pdf"));
    }
}

TEST(InfoWindow, PortLabelShowsTheRecordAndLaysItOut) {
    Windows f;
    f.state.informationRequest = {QStringLiteral("PortLabel"), 2};
    InfoWindow w(f.state, nullptr);
    w.fill(f.state.informationRequest);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.titleLabel()->text(), QStringLiteral("高松"));
    EXPECT_EQ(w.titleLabel()->font().pointSize(), 24);
    EXPECT_EQ(w.subtitleLabel()->text(), QStringLiteral("Takamatsu"));
    // isVisible is true only once the window itself is shown, so this check depends on the show
    // and the wait above.
    EXPECT_TRUE(w.subtitleLabel()->isVisible());
    EXPECT_TRUE(
        w.textBox()->toPlainText().startsWith(QStringLiteral("高松港サンポート桟橋。\nJR高松駅")));
    // The margin is 7 pixels on the left and 6 on the right: in a central widget 500 wide the
    // label is 487 wide and covers columns 7 to 493.
    EXPECT_EQ(w.titleLabel()->geometry(), QRect(7, 7, w.centralWidget()->width() - 13, 33));
    EXPECT_EQ(w.subtitleLabel()->y(), 7 + 33 + 2);

    // A larger window lays itself out again.
    w.resize(w.width() + 150, w.height() + 90);
    // Lets pending events run, so that the new layout is in place before the text box is measured.
    QTest::qWait(0);
    EXPECT_EQ(w.textBox()->width(), w.centralWidget()->width() - 13);
}

TEST(InfoWindow, EmptyTextsShowTheNotAvailableLine) {
    Windows f;
    f.state.informationRequest = {QStringLiteral("Topix"), 0};
    InfoWindow w(f.state, nullptr);
    w.fill(f.state.informationRequest);
    // The five leading blanks are part of the expected text.
    EXPECT_EQ(w.textBox()->toPlainText(), QStringLiteral("     INFORMATION IS NOT AVAILABLE"));
    EXPECT_FALSE(w.subtitleLabel()->isVisible());
}

// Placed as the hub places it, right after showing, before any window
// manager has drawn the frame: the whole frame on screen, every time.
TEST(InfoWindow, PlacedByTheBoardCornerWithItsWholeFrameOnScreen) {
    Windows f;
    f.state.informationRequest = {QStringLiteral("LineInfo"), 0};
    for (const char* corner : {"LEFTUP", "LEFTDOWN", "LEFTUP", "LEFTUP"}) {
        SCOPED_TRACE(corner);
        f.state.routeData.INFOBOADLOCATE = QString::fromLatin1(corner);
        InfoWindow w(f.state, nullptr);
        w.fill(f.state.informationRequest);
        w.show();
        w.place();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The frame's size and position can still change after the window is exposed, so they are
        // read only after a short wait.
        QTest::qWait(100);
        const QRect screen = w.screen()->availableGeometry();
        const QRect frame = w.frameGeometry();
        // QRect::right() is the last column inside the rectangle on both sides, so equality means
        // the frame ends exactly at the screen's edge.
        EXPECT_EQ(frame.right(), screen.right()) << frame.x() << "," << frame.y();
        EXPECT_GE(frame.top(), screen.top()) << frame.x() << "," << frame.y();
        EXPECT_LE(frame.top(), screen.top() + 8);
        testing::screenShot(w, "infowindow-leftup.png");
    }
}

TEST(InfoWindow, ShipTitleClickAsksForThePicture) {
    Windows f;
    f.state.informationRequest = {QStringLiteral("ShipInfo"), 3};
    InfoWindow w(f.state, nullptr);
    w.fill(f.state.informationRequest);
    w.show();
    QSignalSpy picture(&w, &InfoWindow::pictureRequested);
    QTest::mouseClick(w.titleLabel(), Qt::LeftButton);
    ASSERT_EQ(picture.count(), 1);
    // The signal carries the record number from the request, here 3.
    EXPECT_EQ(picture.first().first().toInt(), 3);
}

TEST(PictureWindow, SizedToThePictureAndCentred) {
    Windows f;
    f.state.informationRequest = {QStringLiteral("ShipInfo"), 6};
    PictureWindow w(f.state, 6);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("NAVELLO SERENADE"));
    EXPECT_EQ(w.centralWidget()->size(), QSize(320, 180));
    EXPECT_EQ(w.shipName()->text(), QStringLiteral("NAVELLO SERENADE"));
    // right() is the last column inside: 320 - 8 - 1 = 311, which leaves columns 312 to 319 free
    // as an 8 pixel margin.
    EXPECT_EQ(w.shipName()->geometry().right(), 320 - 8 - 1);
    EXPECT_EQ(w.closeLabel()->geometry().bottomRight(), QPoint(320 - 8 - 1, 180 - 8 - 1));
}

TEST(PictureWindow, LargerThanTheScreenKeepsItsTitleBarOnTheScreen) {
    Windows f;
    QTemporaryDir dir;
    QImage big(3000, 2400, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    ASSERT_TRUE(big.save(dir.filePath(QStringLiteral("big.bmp"))));
    // Points the route at the temporary folder, so that the big picture is found there under the
    // ship's file name.
    f.state.routeData.routeFileDir = dir.path() + QLatin1Char('/');
    f.state.routeData.ship[1].imageFile = QStringLiteral("big.bmp");
    f.state.informationRequest = {QStringLiteral("ShipInfo"), 1};
    PictureWindow w(f.state, 1);
    EXPECT_EQ(w.centralWidget()->size(), QSize(3000, 2400));
    // Centred by the rule it would start above and left of the screen.
    const QRect area = w.screen()->availableGeometry();
    // On a 1920 by 1080 screen, centring would put the corner near (-540, -660), with the title
    // bar out of reach; the corner of the available area is expected instead.
    EXPECT_EQ(w.frameGeometry().topLeft(), area.topLeft());
}

TEST(PictureWindow, PictureInformation) {
    Windows f;
    f.state.informationRequest = {QStringLiteral("ShipInfo"), 1};
    PictureWindow w(f.state, 1);
    w.show();
    w.activateWindow();
    // A window shortcut in Qt fires only while its window is active, so the key is held back until
    // then.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
    // Stops here unless there is exactly one message, which the index below relies on.
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    // Only the beginning is compared; whatever follows "Saved on" is left open.
    EXPECT_TRUE(f.dialogs.messages[0].text.startsWith(
        QStringLiteral("Information about PICTURE FILE\r\rTITLE\tSAZANAMI GINGA\r") +
        PictureWindow::picturePath(f.state, 1) + QStringLiteral("\r\rSaved on ")));
}

}  // namespace
}  // namespace navello
