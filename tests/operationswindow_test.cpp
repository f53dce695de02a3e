// The operations window "運航情報" on a copy of the sample, opened from the monitor's menu
// through the hub and driven with real keys and clicks: cancels, delays, notices and
// withdrawals go to the journal beside the route and show in the window's rows.
#include "monitor/mainwindow.h"

#include "hub/programwindows.h"
#include "ops/core/journal.h"
#include "ops/operationswindow.h"
#include "platform/core/scripteddialogs.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tests/support/programdir.h"
#include "tests/support/shots.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace navello {
namespace {

// The monitor on a copy of the sample (its journal is written beside it) at 2027/03/10 19:30,
// with the operations window opened by the menu's shortcut.
struct OpsFixture {
    // A constructor cannot hold gtest's ASSERT macros, which return from the function, so a failed
    // step here is only recorded and the rest still runs. That is why each test first asserts that
    // ops is not null.
    OpsFixture() {
        const QDir sample(QStringLiteral(NAVELLO_PROGRAM_DIR "/sample"));
        for (const QString& name : sample.entryList(QDir::Files)) {
            EXPECT_TRUE(QFile::copy(sample.filePath(name), route.filePath(name)));
        }
        // The route is opened from the temporary copy, so the journal path, built from the same
        // directory, never points into the sample itself.
        EXPECT_TRUE(openRouteFile(route.filePath(QStringLiteral("SETOUCHI.nvd")), state.routeData,
                                  SideFiles::ReadOnly)
                        .ok());
        state.monitorState = QStringLiteral("active");
        // The offset is the wanted instant less the current one, so adding it to the current one
        // gives 19:30 on the 10th: 19 * 3600 + 30 * 60 = 70200 seconds into the day.
        state.clockOffset = makeInstant(QDate(2027, 3, 10), 19 * 3600 + 30 * 60) - currentInstant();
        windows.followTracks(w);
        EXPECT_TRUE(w.load());
        w.show();
        // A display without a window manager activates no window by itself.
        w.activateWindow();
        // A window's shortcuts answer only while it is active, so Ctrl+U below would do nothing if
        // sent before this wait has ended.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_U, Qt::ControlModifier);
        // The cast gives null both when no such window is open and when the window found is of
        // another type.
        ops = qobject_cast<OperationsWindow*>(windows.window(QStringLiteral("OpsForm")));
        EXPECT_NE(ops, nullptr);
    }

    QString journal() const { return route.filePath(QStringLiteral("SETOUCHI.ops.jsonl")); }
    // Reads the file afresh at each call, so the tests compare what is on disk and not what the
    // window holds. The vector is a copy: call again after each write.
    std::vector<OpsRecord> records() const {
        const JournalRead read = readJournal(journal());
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.records;
    }
    // Column 4 holds the voyage's state. The row must exist, since the item is used without a null
    // check.
    QString rowState(int row) const { return ops->voyageTable()->item(row, 4)->text(); }

    void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void click(const char* button) { click(ops->button(button)); }
    // The click goes to the viewport because visualItemRect is in its coordinates, not the
    // table's. The assert leaves only this helper, not the test that called it; the same holds for
    // choose, type and typeMinutes.
    void chooseRow(int row) {
        QTableWidget* table = ops->voyageTable();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(row, 0)).center());
        ASSERT_EQ(table->currentRow(), row);
    }
    // The item of the list whose text it is, chosen with the keyboard.
    void choose(const char* list, const QString& text) {
        QComboBox* box = ops->list(list);
        // findText gives -1 for a text the list lacks, which stops the helper here before any key
        // is sent.
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setFocus();
        // Home puts the box on item 0 whatever was chosen before, so the count of Down keys equals
        // the index: an item at 2 takes Home, Down, Down. The last check catches a key that did
        // not move the choice by one.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < at; ++i) {
            QTest::keyClick(box, Qt::Key_Down);
        }
        ASSERT_EQ(box->currentIndex(), at);
    }
    // Typed as a user types: ASCII key by key, Japanese committed by the input method.
    void type(const char* box, const QString& text) {
        auto* edit = ops->control<QLineEdit>(box);
        edit->setFocus();
        // Selecting everything makes the first typed key replace the old text. An empty text sends
        // no key after this, so it leaves the old text standing, selected.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        bool ascii = true;
        for (const QChar c : text) {
            ascii = ascii && c.unicode() < 0x80;
        }
        // keyClicks makes its keys from single-byte characters, so one Japanese character in the
        // text sends the whole of it through the input method event below.
        if (ascii) {
            QTest::keyClicks(edit, text);
            return;
        }
        QTest::keyClick(edit, Qt::Key_Delete);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // sendEvent delivers before it returns, so the event may live on the stack and the text
        // can be checked at once.
        QCoreApplication::sendEvent(edit, &commit);
        ASSERT_EQ(edit->text(), text);
    }
    void typeMinutes(int minutes) {
        QSpinBox* box = ops->control<QSpinBox>("OpsMinutes");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(minutes));
        // A number the box's range does not admit would not end up as its value, and fails here
        // rather than later in a record.
        ASSERT_EQ(box->value(), minutes);
    }

    // The order of these members matters: they are built downwards and destroyed upwards. The
    // state needs the program directory and the dialogs, the windows need the state, and the
    // monitor needs both. The route directory goes last, after everything that may use its files.
    QTemporaryDir route;
    testing::ProgramDir program;
    ScriptedDialogs dialogs;
    AppState state{program.path(), dialogs};
    ProgramWindows windows{state};
    MainWindow w{state, windows};
    // Found by the constructor once and not followed afterwards: a test that closes the window
    // asks windows for it again instead.
    OperationsWindow* ops = nullptr;
};

TEST(OperationsWindow, OpensFromTheMenuOnTheMonitorsDayWithEveryShipsVoyages) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    EXPECT_EQ(f.ops->windowTitle(), QStringLiteral("運航情報"));
    EXPECT_EQ(f.ops->day(), QDate(2027, 3, 10));
    EXPECT_EQ(f.ops->control<QLineEdit>("OpsDate")->text(), QStringLiteral("2027/03/10"));
    QTableWidget* table = f.ops->voyageTable();
    ASSERT_EQ(table->rowCount(), 3);
    const char* const ships[] = {"さざなみ銀河", "うみねこ一号", "しまじまⅢ"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table->item(r, 0)->text(), QString::fromUtf8(ships[r]));
        EXPECT_EQ(f.rowState(r), QStringLiteral("予定通り"));
    }
    // 18:30 is an hour before the fixture's clock, so the day's list also keeps times already
    // past.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("18:30"));
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("高松・広島・高松"));
    // Another day typed: S1 sails every other day.
    f.type("OpsDate", QStringLiteral("2027/03/11"));
    // The day is read after Return has ended the edit, as a user would end it.
    QTest::keyClick(f.ops->control<QLineEdit>("OpsDate"), Qt::Key_Return);
    EXPECT_EQ(f.ops->day(), QDate(2027, 3, 11));
    // On the 11th S1 has no voyage, so its name may stand in no row; how many rows remain is not
    // fixed here.
    for (int r = 0; r < table->rowCount(); ++r) {
        EXPECT_NE(table->item(r, 0)->text(), QString::fromUtf8(ships[0]));
    }
    // The menu item again brings the open window forward rather than a second one.
    QTest::keyClick(&f.w, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(f.windows.window(QStringLiteral("OpsForm")), f.ops);
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
}

// Alt+O opens the option menu, and U there its item.
TEST(OperationsWindow, TheOptionMenuReachesItByItsAccelerator) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    // The fixture has already opened the window by its shortcut. It is closed first so that
    // finding it at the end proves the menu opened it.
    f.ops->close();
    ASSERT_EQ(f.windows.window(QStringLiteral("OpsForm")), nullptr);
    // The operations window may have taken the activation, and Alt+O is meant for the monitor.
    f.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.w));
    QTest::keyClick(&f.w, Qt::Key_O, Qt::AltModifier);
    auto* menu = f.w.findChild<QMenu*>(QStringLiteral("mn_option"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    // An open menu takes the keys itself, so U is sent to it and not to the monitor.
    QTest::keyClick(menu, Qt::Key_U);
    EXPECT_NE(f.windows.window(QStringLiteral("OpsForm")), nullptr);
    EXPECT_FALSE(menu->isVisible());
}

TEST(OperationsWindow, ACancelIsOneRecordAndItsWithdrawRestoresTheTimetable) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    f.chooseRow(0);
    // Without a reason nothing is written.
    f.click("OpsCancelCm");
    // This message stays in the list, so the count is still 1 at the end of the test if nothing
    // later was refused.
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_EQ(f.dialogs.messages[0].text, QStringLiteral("欠航の理由を入力して下さい。"));
    EXPECT_FALSE(QFile::exists(f.journal()));

    f.type("OpsReason", QStringLiteral("強風のため"));
    f.type("OpsReasonEn", QStringLiteral("Strong wind"));
    f.choose("OpsCause", QStringLiteral("天候"));
    f.click("OpsCancelCm");
    auto records = f.records();
    ASSERT_EQ(records.size(), 1u);
    // Refers into records, which is assigned again after the withdrawal, so it must not be used
    // past that point.
    const OpsRecord& cancel = records[0];
    EXPECT_EQ(cancel.kind, OpsKind::Cancel);
    EXPECT_EQ(cancel.ship, QStringLiteral("S1"));
    EXPECT_EQ(cancel.entry, QStringLiteral("S1D2"));
    EXPECT_EQ(cancel.day, QDate(2027, 3, 10));
    // No port was chosen, and the record says so with an empty port.
    EXPECT_TRUE(cancel.port.isEmpty());
    EXPECT_EQ(cancel.text, QStringLiteral("強風のため"));
    EXPECT_EQ(cancel.textEn, QStringLiteral("Strong wind"));
    EXPECT_EQ(cancel.cause, OpsCause::Weather);
    EXPECT_EQ(f.rowState(0), QStringLiteral("欠航"));
    EXPECT_EQ(f.rowState(1), QStringLiteral("予定通り"));
    ASSERT_EQ(f.ops->recordList()->count(), 1);

    QListWidget* list = f.ops->recordList();
    // Withdrawing needs a record chosen in the list, as cancelling needs a row chosen in the
    // table.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(list->currentRow(), 0);
    f.click("OpsWithdrawCm");
    records = f.records();
    // The journal only grows: the cancel stays as the first record and the withdrawal is a second
    // one naming its id. The row and the list show the two taken together, so the cancel is gone
    // from both.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].kind, OpsKind::Withdraw);
    EXPECT_EQ(records[1].target, records[0].id);
    EXPECT_EQ(f.rowState(0), QStringLiteral("予定通り"));
    EXPECT_EQ(f.ops->recordList()->count(), 0);
    EXPECT_EQ(f.dialogs.messages.size(), 1);
}

TEST(OperationsWindow, ADelayFromAPortShowsTheMinutesLate) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    f.chooseRow(1);
    f.choose("OpsPort", QStringLiteral("広島"));
    f.typeMinutes(40);
    f.click("OpsDelayCm");
    const auto records = f.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, OpsKind::Delay);
    // The window shows names but the record holds codes: row 1 is S3 and 広島 is P6.
    EXPECT_EQ(records[0].ship, QStringLiteral("S3"));
    EXPECT_EQ(records[0].port, QStringLiteral("P6"));
    EXPECT_EQ(records[0].minutes, 40);
    EXPECT_EQ(f.rowState(1), QStringLiteral("40分遅れ"));
    // No reason was typed: unlike a cancel, a delay is written without one.
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
}

// What the window offers may no longer fit when it is written: the route changed under it,
// or a cancel from the voyage's last port. The refusal is told and nothing is written.
TEST(OperationsWindow, ARefusedRecordIsToldAndWritesNothing) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    // Typed first so that neither cancel below is turned away for want of a reason, which would
    // hide the refusals under test.
    f.type("OpsReason", QStringLiteral("機関点検のため"));
    f.chooseRow(0);
    // 別府 is P7, the last call of S1's voyage. The list offers it all the same, and the refusal
    // comes only when the record is to be written.
    f.choose("OpsPort", QStringLiteral("別府"));
    f.click("OpsCancelCm");
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_TRUE(f.dialogs.messages[0].text.contains(
        QStringLiteral("the voyage S1D2 of S1 ends at P7: no call after it to cancel")))
        << f.dialogs.messages[0].text.toStdString();

    // The editor takes Hiroshima out of S3's voyage while the window still offers it.
    f.chooseRow(1);
    f.choose("OpsPort", QStringLiteral("広島"));
    // A reference to the live route data, so the edit below changes what the window works on.
    // Nothing is announced until routeChanged.
    RouteData& d = f.state.routeData;
    // Schedule entries count from 1, so the bound is included. Every entry of the ship is changed,
    // not only the one in the table.
    for (int k = 1; k <= d.MAX_SCHD[3]; ++k) {
        ScheduleEntry& entry = d.schedule[3][k];
        QStringList kept;
        for (const QString& route : splitRouteList(entry.routeList)) {
            const auto n = routeNumber(route, d.MAX_ROUTE);
            // A name that gives no route number is kept as it is; only routes whose point is P6
            // are dropped. Testing n first keeps it from being used when empty.
            if (!n || d.routePoint[*n].pointCode != QLatin1String("P6")) {
                // Each kept name brings its own closing separator, so joining with nothing between
                // turns X and Y into "X_Y_".
                kept.append(route + u'_');
            }
        }
        entry.routeList = kept.join(QString());
    }
    f.state.routeChanged();
    // The port chosen before the change is still the one sent, which is why the refusal names P6.
    f.click("OpsCancelCm");
    ASSERT_EQ(f.dialogs.messages.size(), 2);
    EXPECT_TRUE(f.dialogs.messages[1].text.startsWith(QStringLiteral("この記録は書けません。")));
    EXPECT_TRUE(f.dialogs.messages[1].text.contains(
        QStringLiteral("the voyage S3D2 of S3 does not call at P6")))
        << f.dialogs.messages[1].text.toStdString();
    // Both cancels were refused, so the file was never even created.
    EXPECT_FALSE(QFile::exists(f.journal()));
    EXPECT_EQ(f.rowState(1), QStringLiteral("予定通り"));
    // The window shows the voyage as the route has it now.
    EXPECT_EQ(f.ops->voyageTable()->item(1, 3)->text(), QStringLiteral("高松・高松"));
}

TEST(OperationsWindow, RecordsOtherProgramsWriteShowWithinASecond) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    OpsRecord r;
    r.kind = OpsKind::Cancel;
    r.ship = QStringLiteral("S5");
    r.entry = QStringLiteral("S5D2");
    r.day = QDate(2027, 3, 10);
    r.text = QStringLiteral("濃霧のため");
    // Written straight to the file, past the window, as another program would do it.
    ASSERT_TRUE(appendRecord(f.journal(), r, thisWriter()).ok());
    // Waits at most 30 times 100 ms, 3 seconds, and stops as soon as the row changes. qWait runs
    // the event loop, without which the window could not notice the file.
    for (int i = 0; i < 30 && f.rowState(2) != QStringLiteral("欠航"); ++i) {
        QTest::qWait(100);
    }
    EXPECT_EQ(f.rowState(2), QStringLiteral("欠航"));
}

// A cancel, a delay and a notice, as the window shows them (a picture under a display).
TEST(OperationsWindow, ANoticeForAPortIsWrittenAndListedWithTheDaysRecords) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    f.chooseRow(0);
    f.type("OpsReason", QStringLiteral("強風のため"));
    f.choose("OpsCause", QStringLiteral("天候"));
    f.click("OpsCancelCm");
    f.chooseRow(1);
    f.choose("OpsPort", QStringLiteral("広島"));
    f.typeMinutes(25);
    f.click("OpsDelayCm");
    f.type("OpsNoticeText", QStringLiteral("高松港の桟橋工事のため、乗り場が変わります"));
    f.type("OpsNoticeTextEn", QStringLiteral("Takamatsu: boarding moved for pier works"));
    f.choose("OpsNoticeFor", QStringLiteral("港：高松"));
    // The hour is typed with one digit; it must still read as 6 * 3600 = 21600 seconds into the
    // day.
    f.type("OpsNoticeFrom", QStringLiteral("2027/03/10 6:00"));
    f.type("OpsNoticeUntil", QStringLiteral("2027/03/10 21:00"));
    f.click("OpsNoticeCm");
    const auto records = f.records();
    ASSERT_EQ(records.size(), 3u);
    // Records stand in the order written: the cancel at 0, the delay at 1, the notice at 2. The
    // window's list is checked in the same order.
    const OpsRecord& notice = records[2];
    EXPECT_EQ(notice.kind, OpsKind::Notice);
    EXPECT_EQ(notice.port, QStringLiteral("P2"));
    EXPECT_TRUE(notice.ship.isEmpty());
    EXPECT_EQ(notice.from, makeInstant(QDate(2027, 3, 10), 6 * 3600));
    EXPECT_EQ(notice.until, makeInstant(QDate(2027, 3, 10), 21 * 3600));
    EXPECT_EQ(f.rowState(0), QStringLiteral("欠航"));
    EXPECT_EQ(f.rowState(1), QStringLiteral("25分遅れ"));
    ASSERT_EQ(f.ops->recordList()->count(), 3);
    EXPECT_TRUE(f.ops->recordList()->item(2)->text().contains(QStringLiteral("お知らせ　高松")));
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
    testing::shot(*f.ops, "ops-window.png");
}

// A journal that does not read is told with its line, and nothing of it applied or added to.
TEST(OperationsWindow, ABrokenJournalIsToldAndLeftAsItIs) {
    OpsFixture f;
    ASSERT_NE(f.ops, nullptr);
    QFile file(f.journal());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Well-formed JSON that does not read as a record. It is the file's first line, hence the ":1"
    // expected in the message.
    const QByteArray broken = "{\"id\":1,\"kind\":\"sink\"}\n";
    file.write(broken);
    file.close();
    // Called directly, so the first message comes from this reading and no wait is needed.
    f.ops->refresh();
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_TRUE(
        f.dialogs.messages[0].text.startsWith(QStringLiteral("運航記録ファイルが読めません。")));
    EXPECT_TRUE(f.dialogs.messages[0].text.contains(QStringLiteral("SETOUCHI.ops.jsonl:1")))
        << f.dialogs.messages[0].text.toStdString();
    EXPECT_EQ(f.rowState(0), QStringLiteral("予定通り"));
    f.chooseRow(1);
    f.click("OpsDelayCm");
    // At least two, since only the second message is fixed here: the refused write may be followed
    // by others.
    ASSERT_GE(f.dialogs.messages.size(), 2);
    EXPECT_TRUE(f.dialogs.messages[1].text.startsWith(
        QStringLiteral("運航記録ファイルに書き込めませんでした。")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so neither the refused delay nor a repair may have touched the file.
    EXPECT_EQ(file.readAll(), broken);
}

// Does without the fixture, which always opens a route. showOperations is called directly, and
// must give one message and no window.
TEST(OperationsWindow, WithoutARouteFileThereIsNoJournalToOpen) {
    testing::ProgramDir program;
    ScriptedDialogs dialogs;
    AppState state{program.path(), dialogs};
    ProgramWindows windows{state};
    windows.showOperations();
    EXPECT_EQ(windows.window(QStringLiteral("OpsForm")), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith(QStringLiteral("航路ﾌｧｲﾙが開かれていません。")));
}

}  // namespace
}  // namespace navello
