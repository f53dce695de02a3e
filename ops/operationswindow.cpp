// "運航情報": the table of the day's voyages, the forms that write records, and the day's
// records to withdraw from. What a row says and whether a record fits is ops/core's.
#include "ops/operationswindow.h"

#include "base/instant.h"
#include "platform/closing.h"
#include "platform/core/dialogs.h"
#include "platform/placement.h"
#include "state/appstate.h"

#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace navello {
namespace {

// The journal is looked at this often for records other programs write.
constexpr int kFollowMs = 1000;

QPushButton* makeButton(const char* name, const char16_t* caption) {
    return named(new QPushButton(QString::fromUtf16(caption)), name);
}

QLineEdit* line(const char* name) {
    return named(new QLineEdit, name);
}

// Start of the given day as text. The notice period is filled in with this for the shown day and
// for the day after, so it covers one whole day, 0:00 to 0:00.
QString minuteText(const QDate& day) {
    return dateText(day) + QStringLiteral(" 0:00");
}

}  // namespace

// Builds the controls first, then the connections and the timer, and reads the journal last:
// refresh() fills the table, the port box and the record list, so they must exist by then.
OperationsWindow::OperationsWindow(AppState& state, const QDate& day, QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      journal_(journalPathFor(state.routeData.routeFilePath)),
      day_(day) {
    setObjectName(QStringLiteral("OpsForm"));
    setWindowTitle(QStringLiteral("運航情報"));
    // Closing the window destroys it, and the timer with it. The window must therefore be made
    // with new, and a pointer to it is dead once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    const RouteData& d = state_.routeData;

    date_ = line("OpsDate");
    date_->setText(dateText(day_));
    auto* showDay = makeButton("OpsShowCm", u"表示");
    auto* dateLabel = new QLabel(QStringLiteral("運航日(&D)："));
    dateLabel->setBuddy(date_);
    auto* top = new QHBoxLayout;
    top->addWidget(dateLabel);
    top->addWidget(date_);
    top->addWidget(showDay);
    top->addStretch(1);

    voyages_ = named(new QTableWidget(0, 5), "OpsVoyages");
    // The column order is that of the cells array in refresh(), which also colours column 4, the
    // state; column 3, the ports, takes the spare width.
    voyages_->setHorizontalHeaderLabels({QStringLiteral("船名"), QStringLiteral("便"),
                                         QStringLiteral("出発"), QStringLiteral("寄港地"),
                                         QStringLiteral("運航状況")});
    voyages_->setSelectionBehavior(QAbstractItemView::SelectRows);
    voyages_->setSelectionMode(QAbstractItemView::SingleSelection);
    voyages_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    voyages_->verticalHeader()->hide();
    QHeaderView* header = voyages_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::Stretch);

    // A cancel or a delay of the voyage chosen in the table.
    port_ = named(new QComboBox, "OpsPort");
    reason_ = line("OpsReason");
    reasonEn_ = line("OpsReasonEn");
    cause_ = named(new QComboBox, "OpsCause");
    // Each item carries its cause as a number, which cancelVoyage() casts back, so captions and
    // their order can change without touching what is written.
    for (const OpsCause c : {OpsCause::Weather, OpsCause::Mechanical, OpsCause::Other}) {
        cause_->addItem(c == OpsCause::Weather      ? QStringLiteral("天候")
                        : c == OpsCause::Mechanical ? QStringLiteral("機関故障")
                                                    : QStringLiteral("その他"),
                        int(c));
    }
    minutes_ = named(new QSpinBox, "OpsMinutes");
    // Starting at 1 keeps a delay of no minutes from being entered.
    minutes_->setRange(1, kMostDelayMinutes);
    minutes_->setValue(30);
    minutes_->setSuffix(QStringLiteral(" 分"));
    auto* cancel = makeButton("OpsCancelCm", u"欠航にする(&C)");
    auto* delay = makeButton("OpsDelayCm", u"遅れを記録(&L)");
    auto* voyageBox = new QGroupBox(QStringLiteral("選んだ便の欠航・遅れ"));
    auto* voyageForm = new QGridLayout(voyageBox);
    // Puts a caption in column c and its control in c + 1, so a second pair on a row starts at
    // column 2 and the buttons stand in column 4. The buddy makes the caption's Alt key move to
    // the control.
    auto row = [](QGridLayout* grid, int r, int c, const char16_t* caption, QWidget* w) {
        auto* label = new QLabel(QString::fromUtf16(caption));
        label->setBuddy(w);
        grid->addWidget(label, r, c);
        grid->addWidget(w, r, c + 1);
    };
    row(voyageForm, 0, 0, u"港から(&F)：", port_);
    row(voyageForm, 0, 2, u"原因(&A)：", cause_);
    row(voyageForm, 1, 0, u"理由(&R)：", reason_);
    row(voyageForm, 1, 2, u"理由 英語(&E)：", reasonEn_);
    voyageForm->addWidget(cancel, 1, 4);
    row(voyageForm, 2, 0, u"遅れ(&M)：", minutes_);
    voyageForm->addWidget(delay, 2, 4);

    // A notice for the line, a port or a ship.
    noticeText_ = line("OpsNoticeText");
    noticeTextEn_ = line("OpsNoticeTextEn");
    noticeFor_ = named(new QComboBox, "OpsNoticeFor");
    // The item data says whom a notice is for: empty for the whole line, "P:" and a code for a
    // port, "S:" and a code for a ship. addNotice() takes it apart again, so the two must agree.
    noticeFor_->addItem(QStringLiteral("航路全体"), QString());
    // Ports, like the ships below, are counted from 1; the second test keeps the loop inside the
    // list when it is shorter than MAX_PORT says.
    for (int i = 1; i <= d.MAX_PORT && i < d.port.size(); ++i) {
        noticeFor_->addItem(QStringLiteral("港：") + d.port[i].name,
                            QStringLiteral("P:") + d.port[i].code);
    }
    for (int i = 1; i <= d.MAX_SHIP && i < d.ship.size(); ++i) {
        noticeFor_->addItem(QStringLiteral("船：") + d.ship[i].name,
                            QStringLiteral("S:") + d.ship[i].code);
    }
    noticeFrom_ = line("OpsNoticeFrom");
    noticeUntil_ = line("OpsNoticeUntil");
    noticeFrom_->setText(minuteText(day_));
    noticeUntil_->setText(minuteText(day_.addDays(1)));
    auto* notice = makeButton("OpsNoticeCm", u"お知らせを出す(&N)");
    auto* noticeBox = new QGroupBox(QStringLiteral("お知らせ"));
    auto* noticeForm = new QGridLayout(noticeBox);
    row(noticeForm, 0, 0, u"本文(&T)：", noticeText_);
    row(noticeForm, 0, 2, u"本文 英語(&G)：", noticeTextEn_);
    row(noticeForm, 1, 0, u"対象(&O)：", noticeFor_);
    row(noticeForm, 2, 0, u"開始(&S)：", noticeFrom_);
    row(noticeForm, 2, 2, u"終了(&U)：", noticeUntil_);
    noticeForm->addWidget(notice, 2, 4);

    records_ = named(new QListWidget, "OpsRecords");
    auto* withdraw = makeButton("OpsWithdrawCm", u"記録を取り消す(&W)");
    auto* recordBox = new QGroupBox(QStringLiteral("この日の記録"));
    auto* recordLayout = new QVBoxLayout(recordBox);
    recordLayout->addWidget(records_);
    auto* withdrawRow = new QHBoxLayout;
    withdrawRow->addStretch(1);
    withdrawRow->addWidget(withdraw);
    recordLayout->addLayout(withdrawRow);

    auto* close = makeButton("OpsCloseCm", u"閉じる");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(voyages_, 3);
    layout->addWidget(voyageBox);
    layout->addWidget(noticeBox);
    layout->addWidget(recordBox, 1);
    layout->addLayout(bottom);

    connect(showDay, &QPushButton::clicked, this, &OperationsWindow::showTypedDay);
    connect(date_, &QLineEdit::returnPressed, this, &OperationsWindow::showTypedDay);
    connect(voyages_, &QTableWidget::itemSelectionChanged, this, &OperationsWindow::fillPorts);
    connect(cancel, &QPushButton::clicked, this, &OperationsWindow::cancelVoyage);
    connect(delay, &QPushButton::clicked, this, &OperationsWindow::delayVoyage);
    connect(notice, &QPushButton::clicked, this, &OperationsWindow::addNotice);
    connect(withdraw, &QPushButton::clicked, this, &OperationsWindow::withdrawRecord);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Records other programs write show within a second, the journal read only when it
    // changed; so does a route the editor changed.
    follow_ = new QTimer(this);
    // Compares with the mark and revision the last refresh() stored. A refresh after a write
    // stores them too, so the window's own records don't cause a second one here.
    connect(follow_, &QTimer::timeout, this, [this] {
        if (journalMark(journal_) != mark_ || state_.routeRevision() != routeRevision_) {
            refresh();
        }
    });
    follow_->start(kFollowMs);

    refresh();
    closeOnEscape(*this);
    resize(900, 640);
    centreOnScreen(*this, size());
}

// Brings everything shown into line with the journal and the route. The path is worked out anew
// each time, since the route's file path may have changed since the last call.
void OperationsWindow::refresh() {
    journal_ = journalPathFor(state_.routeData.routeFilePath);
    routeRevision_ = state_.routeRevision();
    // The mark is taken before the journal is read. A record written between the two steps then
    // leaves an older mark behind, and the next tick reads again; in the other order that record
    // could stay unseen until the next change.
    mark_ = journalMark(journal_);
    const JournalRead journal = readJournal(journal_);
    // The new mark is stored by now, so a tick that comes while the message is open finds nothing
    // changed and doesn't open another. The rest of the refresh goes on with the records the read
    // returned.
    if (!journal.ok()) {
        // Told once a change of the file, not every second.
        tell(QStringLiteral("運航記録ファイルが読めません。\r") + journal.error);
    }
    const int chosen = voyages_->currentRow();
    // The voyages of the day only when the day or the route changed; their states always.
    if (rowsDay_ != day_ || rowsRevision_ != routeRevision_ || !rowsBuilt_) {
        // rowsBuilt_ forces the first search, when the stored revision is still its initial 0 and
        // could equal the route's.
        rows_ = voyagesStartingOn(state_.routeData, state_.messages, day_);
        rowsDay_ = day_;
        rowsRevision_ = routeRevision_;
        rowsBuilt_ = true;
    }
    showStates(rows_, state_.routeData, journal.records, day_);
    dayRecords_ = standingRecordsOfDay(journal.records, day_);

    // Refilling the table would otherwise call fillPorts() through itemSelectionChanged while the
    // rows are half replaced. The block lasts to the end of the method.
    const QSignalBlocker quiet(voyages_);
    voyages_->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        const OpsDayRow& row = rows_[size_t(r)];
        const QString cells[] = {row.shipName, row.entry, row.departure,
                                 row.portNames.join(QStringLiteral("・")), row.state};
        for (int c = 0; c < 5; ++c) {
            // The table owns its items and deletes the one it held in this cell.
            voyages_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        // A voyage off its timetable stands out in the list.
        if (row.offTimetable) {
            voyages_->item(r, 4)->setForeground(QColor(0xC0, 0, 0));
        }
    }
    if (!rows_.empty()) {
        // The choice is kept by position: row 7 of a list now 5 long becomes row 4, and -1,
        // nothing chosen, becomes row 0. std::clamp needs its lower bound not above the upper,
        // hence the test for an empty list.
        voyages_->selectRow(std::clamp(chosen, 0, int(rows_.size()) - 1));
    }
    // Called directly because the table's signals are blocked; with no voyages it leaves just the
    // whole-voyage item.
    fillPorts();

    records_->clear();
    // The list follows dayRecords_ item for item, and withdrawRecord() relies on that to find the
    // record by its row.
    for (const OpsRecord& r : dayRecords_) {
        records_->addItem(recordSummary(state_.routeData, r));
    }
}

// Text that doesn't read leaves the day and the table as they were. A date that reads is written
// back in the program's own form.
bool OperationsWindow::showTypedDay() {
    const auto typed = parseDateText(date_->text().trimmed(), day_.year());
    if (!typed) {
        tell(QStringLiteral("日付「%1」が読めません。\r例－2026/12/21").arg(date_->text()));
        return false;
    }
    day_ = *typed;
    date_->setText(dateText(day_));
    // The notice period moves to the new day, replacing whatever was typed there.
    noticeFrom_->setText(minuteText(day_));
    noticeUntil_->setText(minuteText(day_.addDays(1)));
    refresh();
    return true;
}

// Table rows and rows_ share their index. The pointer goes into rows_, so it must not be kept
// across a refresh(), which may replace them.
const OpsDayRow* OperationsWindow::chosenRow() const {
    const int r = voyages_->currentRow();
    return r >= 0 && r < int(rows_.size()) ? &rows_[size_t(r)] : nullptr;
}

// Runs at each change of voyage and each refresh, so the chosen port is remembered by its code. If
// the voyage now chosen doesn't call there, findData gives -1 and the choice falls back to item 0,
// the whole voyage.
void OperationsWindow::fillPorts() {
    const QString kept = port_->currentData().toString();
    port_->clear();
    port_->addItem(QStringLiteral("（始発から全区間）"), QString());
    if (const OpsDayRow* row = chosenRow()) {
        for (qsizetype i = 0; i < row->calls.size(); ++i) {
            port_->addItem(row->portNames[i], row->calls[i]);
        }
    }
    port_->setCurrentIndex(std::max(0, port_->findData(kept)));
}

void OperationsWindow::tell(const QString& text) {
    state_.dialogs.message(programTitle(), text);
}

// Refreshes after a refusal as well as a success, so the window shows what the journal really
// holds without waiting for the timer.
void OperationsWindow::write(OpsRecord record) {
    const AppendResult appended =
        fitAndAppend(state_.routeData, state_.messages, journal_, record, thisWriter());
    if (!appended.ok()) {
        tell((appended.failure == AppendResult::Failure::Record
                  ? QStringLiteral("この記録は書けません。\r")
                  : QStringLiteral("運航記録ファイルに書き込めませんでした。\r")) +
             appended.error);
    }
    refresh();
}

// Ship, day and entry together are the key by which VoyageIndex finds the voyage. An empty port,
// from the first item of the box, means the whole voyage for a cancel and the first call for a
// delay.
std::optional<OpsRecord> OperationsWindow::voyageRecord(OpsKind kind, const QString& unchosen) {
    const OpsDayRow* row = chosenRow();
    if (!row) {
        tell(unchosen);
        return std::nullopt;
    }
    OpsRecord r;
    r.kind = kind;
    r.ship = row->shipCode;
    r.day = day_;
    r.entry = row->entry;
    r.port = port_->currentData().toString();
    return r;
}

void OperationsWindow::cancelVoyage() {
    auto r = voyageRecord(OpsKind::Cancel, QStringLiteral("欠航にする便を選んで下さい。"));
    if (!r) {
        return;
    }
    // The reason is required; the English one may stay empty.
    if (reason_->text().trimmed().isEmpty()) {
        tell(QStringLiteral("欠航の理由を入力して下さい。"));
        reason_->setFocus();
        return;
    }
    r->text = reason_->text().trimmed();
    r->textEn = reasonEn_->text().trimmed();
    r->cause = OpsCause(cause_->currentData().toInt());
    write(*r);
}

// The delay holds from the chosen port onward: 30 minutes at the third of four calls gives 0, 0,
// 30, 30. A later record at that call or an earlier one doesn't add to it: at the same call it
// replaces the minutes, at an earlier one it changes just the calls before.
void OperationsWindow::delayVoyage() {
    if (auto r = voyageRecord(OpsKind::Delay, QStringLiteral("遅れを記録する便を選んで下さい。"))) {
        r->minutes = minutes_->value();
        write(*r);
    }
}

void OperationsWindow::addNotice() {
    if (noticeText_->text().trimmed().isEmpty()) {
        tell(QStringLiteral("お知らせの本文を入力して下さい。"));
        noticeText_->setFocus();
        return;
    }
    // Both times are read before either is judged, so one message can quote the two.
    const auto from = parseDateTimeText(noticeFrom_->text().trimmed(), day_.year());
    const auto until = parseDateTimeText(noticeUntil_->text().trimmed(), day_.year());
    if (!from || !until) {
        tell(QStringLiteral("開始と終了の日時「%1」「%2」が読めません。\r例－2026/12/21 7:30")
                 .arg(noticeFrom_->text(), noticeUntil_->text()));
        return;
    }
    OpsRecord r;
    r.kind = OpsKind::Notice;
    r.text = noticeText_->text().trimmed();
    r.textEn = noticeTextEn_->text().trimmed();
    // "S:" sends the code to the ship, anything else to the port: "P:AB" gives port AB. For the
    // whole line the data is empty, mid(2) of it is empty too, and both fields stay blank.
    const QString target = noticeFor_->currentData().toString();
    (target.startsWith(QLatin1String("S:")) ? r.ship : r.port) = target.mid(2);
    // To the minute, as the journal keeps a notice's period.
    r.from = *from - timeOfDay(*from) % 60;
    // 7:30:45 is 27045 seconds into the day; 27045 % 60 = 45 is taken off, leaving 7:30:00.
    r.until = *until - timeOfDay(*until) % 60;
    write(r);
}

// Nothing is erased: a further record is appended that names the id of the one withdrawn. Each
// refresh clears the list and its choice, so a record must be chosen again after one.
void OperationsWindow::withdrawRecord() {
    const int chosen = records_->currentRow();
    if (chosen < 0 || chosen >= int(dayRecords_.size())) {
        tell(QStringLiteral("取り消す記録を選んで下さい。"));
        return;
    }
    OpsRecord r;
    r.kind = OpsKind::Withdraw;
    r.target = dayRecords_[size_t(chosen)].id;
    write(r);
}

}  // namespace navello
