// The timetable pattern window: every box feeds the preview at once; OK writes the service.
#include "editor/timetablepatternwindow.h"

#include "base/instant.h"
#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "platform/core/dialogs.h"
#include "platform/placement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace navello {
namespace {

// The box is made without a parent; it gets one when the form's layout is set on its frame.
QLineEdit* timeBox(const QString& text) {
    auto* box = new QLineEdit(text);
    box->setPlaceholderText(QStringLiteral("7:30"));
    return box;
}

// Hours without padding and minutes with two digits: 9000 seconds give 2:30 and 18300 give 5:05.
// Seconds short of a full minute are dropped.
QString durationText(int seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The order matters: buildForm lays out boxes that the earlier steps create, and connectRefresh
// comes after all of them, so setting the initial values cannot start a refresh while some boxes
// do not exist yet. The refresh at the end fills the first preview.
TimetablePatternWindow::TimetablePatternWindow(Dialogs& dialogs, TimetablePatternRequest request,
                                               QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), request_(std::move(request)) {
    setObjectName(QStringLiteral("PatternForm"));
    setWindowTitle(QStringLiteral("運航パターン"));
    // Closing deletes the window, so it has to be created on the heap and must not be used by its
    // opener afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    buildShipBox();
    QGroupBox* daysBox = buildDaysGroup();
    buildTimeBoxes();
    QWidget* boardingRow = buildBoardingRow();
    buildPortBoxes();
    buildPeriodBoxes();
    QWidget* frame = buildForm(daysBox, boardingRow);
    buildButtons(frame);
    connectRefresh();
    resize(640, 660);
    centreOnScreen(*this, size());
    refresh();
}

void TimetablePatternWindow::buildShipBox() {
    const RouteData& d = request_.route();
    ship_ = new QComboBox;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        // The ship's number travels as item data, and pattern() reads that instead of the caption
        // or the row.
        ship_->addItem(QStringLiteral("%1 %2").arg(d.ship[i].code, d.ship[i].name), i);
    }
    // The requested ship is brought into range and turned into a row counted from 0: ship 3 of 2
    // selects row 1. The inner max keeps the upper bound at 1 or more, as std::clamp must not get
    // an upper bound below its lower one.
    ship_->setCurrentIndex(std::clamp(request_.ship, 1, std::max(d.MAX_SHIP, 1)) - 1);
}

QGroupBox* TimetablePatternWindow::buildDaysGroup() {
    auto* daysBox = new QGroupBox(QStringLiteral("運航日"));
    auto* daysLayout = new QVBoxLayout(daysBox);
    daysGroup_ = new QButtonGroup(this);
    // The captions stand in the order of the PatternDays values, because pattern() casts the index
    // of the checked button to that type. A new kind of day needs the same place in both.
    const char16_t* const captions[] = {u"毎日(&E)", u"平日 月～金(&W)", u"週末 土日(&K)",
                                        u"曜日を選ぶ(&Y)", u"日付の周期(&M)"};
    for (size_t i = 0; i < days_.size(); ++i) {
        days_[i] = new QRadioButton(QString::fromUtf16(captions[i]));
        daysGroup_->addButton(days_[i], int(i));
    }
    days_[0]->setChecked(true);
    daysLayout->addWidget(days_[0]);
    daysLayout->addWidget(days_[1]);
    daysLayout->addWidget(days_[2]);
    auto* chosenRow = new QHBoxLayout;
    chosenRow->addWidget(days_[3]);
    // Monday comes first, as in the pattern's weekdays, which are filled by the same index.
    const char16_t* const names[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    for (size_t w = 0; w < weekdays_.size(); ++w) {
        weekdays_[w] = new QCheckBox(QString::fromUtf16(names[w]));
        chosenRow->addWidget(weekdays_[w]);
    }
    chosenRow->addStretch();
    daysLayout->addLayout(chosenRow);
    auto* nthRow = new QHBoxLayout;
    everyN_ = new QSpinBox;
    everyN_->setRange(2, 7);
    nthRest_ = new QSpinBox;
    // 6 is the largest remainder that the largest divisor, 7, can leave.
    nthRest_->setRange(0, 6);
    nthRow->addWidget(days_[4]);
    nthRow->addWidget(new QLabel(QStringLiteral("日付を")));
    nthRow->addWidget(everyN_);
    nthRow->addWidget(new QLabel(QStringLiteral("で割って")));
    nthRow->addWidget(nthRest_);
    nthRow->addWidget(new QLabel(QStringLiteral("余る日")));
    nthRow->addStretch();
    daysLayout->addLayout(nthRow);
    return daysBox;
}

void TimetablePatternWindow::buildTimeBoxes() {
    first_ = timeBox(QStringLiteral("7:00"));
    sailings_ = new QSpinBox;
    // The range lifts the box from its initial 0 to 1, so the window opens with one sailing a day.
    sailings_->setRange(1, 48);
    interval_ = timeBox(QStringLiteral("6:00"));
    crossing_ = timeBox(QStringLiteral("1:00"));
    dwell_ = timeBox(QStringLiteral("0:30"));
}

QWidget* TimetablePatternWindow::buildBoardingRow() {
    // A passenger line by default: the export lets riders board where the
    // route point is IAO, from its boarding time.
    passengers_ = new QCheckBox(QStringLiteral("旅客が乗船する(&G)"));
    passengers_->setChecked(true);
    boardingLead_ = new QSpinBox;
    // The box counts minutes, up to one day, while the pattern holds seconds: the default is
    // divided by 60 here and pattern() multiplies by 60.
    boardingLead_->setRange(0, 24 * 60);
    boardingLead_->setValue(TimetablePattern::kDefaultBoardingLead / 60);
    boardingLead_->setPrefix(QStringLiteral("出発の "));
    boardingLead_->setSuffix(QStringLiteral(" 分前から"));
    auto* boardingRow = new QWidget;
    auto* boardingLayout = new QHBoxLayout(boardingRow);
    boardingLayout->setContentsMargins(0, 0, 0, 0);
    boardingLayout->addWidget(passengers_);
    auto* leadLabel = new QLabel(QStringLiteral("乗船開始(&R):"));
    // With the buddy set, the label's shortcut letter moves the focus to the box beside it.
    leadLabel->setBuddy(boardingLead_);
    boardingLayout->addSpacing(12);
    boardingLayout->addWidget(leadLabel);
    boardingLayout->addWidget(boardingLead_);
    boardingLayout->addStretch();
    return boardingRow;
}

void TimetablePatternWindow::buildPortBoxes() {
    const RouteData& d = request_.route();
    from_ = new QComboBox;
    to_ = new QComboBox;
    for (int n = 1; n <= d.MAX_PORT; ++n) {
        const QString caption = QStringLiteral("%1 %2").arg(d.port[n].code, d.port[n].name);
        // The port's code is the item data because the pattern names its ports by code, not by
        // number.
        from_->addItem(caption, d.port[n].code);
        to_->addItem(caption, d.port[n].code);
    }
    // The second port is preselected as the far end, since a service needs two different ports.
    // With fewer than two the first row has to do.
    to_->setCurrentIndex(d.MAX_PORT >= 2 ? 1 : 0);
    waypoints_ = new QLineEdit;
    QStringList locations;
    for (int n = 1; n <= d.MAX_LOCATE; ++n) {
        locations.append(d.location[n].code);
    }
    // A single location is filled in as the waypoint. With several, neither the choice nor the
    // order can be known, so the box stays empty.
    waypoints_->setText(locations.size() == 1 ? locations.first() : QString());
    waypoints_->setPlaceholderText(QStringLiteral("地点のコードを通る順に、空白で区切って"));
}

void TimetablePatternWindow::buildPeriodBoxes() {
    const QDate today = QDate::currentDate();
    start_ = new QLineEdit(dateText(today));
    // The end date is the last day of service, so a year from 2026/12/01 runs to 2027/11/30.
    end_ = new QLineEdit(dateText(today.addYears(1).addDays(-1)));
}

QWidget* TimetablePatternWindow::buildForm(QGroupBox* daysBox, QWidget* boardingRow) {
    auto* form = new QFormLayout;
    // Ties each caption to its field, so that the letter marked with & in the caption reaches the
    // field from the keyboard.
    const auto row = [&](const char16_t* caption, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf16(caption));
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(u"船(&S):", ship_);
    form->addRow(daysBox);
    row(u"最初の出発(&D):", first_);
    row(u"1日の便数(&N):", sailings_);
    row(u"出発の間隔(&I):", interval_);
    row(u"片道の所要時間(&T):", crossing_);
    row(u"折り返しの停泊(&A):", dwell_);
    // Added without the helper because the field is a container; the check box and the label
    // inside it have shortcut letters of their own.
    form->addRow(QStringLiteral("乗船:"), boardingRow);
    row(u"出発港(&F):", from_);
    row(u"折り返す港(&O):", to_);
    row(u"経由地(&V):", waypoints_);
    row(u"期間の始め(&B):", start_);
    row(u"期間の終わり(&L):", end_);
    preview_ = new QListWidget;
    preview_->setObjectName(QStringLiteral("PatternPreview"));
    // What it writes is a sentence or two: read whole, not cut at the edge.
    preview_->setWordWrap(true);
    // Wrapped lines are laid out again when the window changes its width.
    preview_->setResizeMode(QListView::Adjust);
    row(u"できる便(&P):", preview_);
    auto* frame = new QWidget;
    // Setting the layout makes the frame the parent of the boxes in it, which from then on are
    // deleted along with the window.
    frame->setLayout(form);
    return frame;
}

void TimetablePatternWindow::buildButtons(QWidget* frame) {
    const ButtonRow buttons = frameAboveButtons(*this, frame);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    connect(ok_, &QPushButton::clicked, this, &TimetablePatternWindow::accept);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);
    // Return anywhere in the window is OK, as in a dialog.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                &TimetablePatternWindow::accept);
    }
}

void TimetablePatternWindow::connectRefresh() {
    for (QLineEdit* box : {first_, interval_, crossing_, dwell_, waypoints_, start_, end_}) {
        connect(box, &QLineEdit::textChanged, this, &TimetablePatternWindow::refresh);
    }
    for (QSpinBox* box : {sailings_, everyN_, nthRest_, boardingLead_}) {
        connect(box, &QSpinBox::valueChanged, this, &TimetablePatternWindow::refresh);
    }
    for (QComboBox* box : {ship_, from_, to_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &TimetablePatternWindow::refresh);
    }
    // Changing the choice signals twice, once for the button going off and once for the one coming
    // on. The preview is then built twice, which is harmless, as each refresh starts from an empty
    // list.
    connect(daysGroup_, &QButtonGroup::idToggled, this, &TimetablePatternWindow::refresh);
    for (QCheckBox* box : weekdays_) {
        connect(box, &QCheckBox::toggled, this, &TimetablePatternWindow::refresh);
    }
    connect(passengers_, &QCheckBox::toggled, this, &TimetablePatternWindow::refresh);
}

// Reads every box into a pattern and adds a line to problems for each one it can't read. Such a
// field keeps its default in the result, so callers must look at problems before they use the
// pattern. Reading goes on after a failure, so all the bad boxes are reported together.
TimetablePattern TimetablePatternWindow::pattern(QStringList& problems) const {
    TimetablePattern p;
    p.ship = ship_->currentData().toInt();
    for (size_t i = 0; i < days_.size(); ++i) {
        if (days_[i]->isChecked()) {
            p.days = PatternDays(i);
        }
    }
    for (size_t w = 0; w < weekdays_.size(); ++w) {
        p.weekdays[w] = weekdays_[w]->isChecked();
    }
    p.everyN = everyN_->value();
    p.nthRest = nthRest_->value();
    p.sailings = sailings_->value();
    // Lengths of time go through the same reader as clock times: 1:00 as a crossing means 3600
    // seconds.
    const auto time = [&](const QLineEdit* box, const char16_t* what, int& into) {
        if (const auto t = patternTimeOfDay(box->text())) {
            into = *t;
        } else {
            problems.append(QStringLiteral("%1「%2」は時刻として読めません（例: 7:30）。")
                                .arg(QString::fromUtf16(what), box->text()));
        }
    };
    time(first_, u"最初の出発", p.firstDeparture);
    // A single sailing has no interval, so whatever stands in that box must not block it.
    if (p.sailings > 1) {
        time(interval_, u"出発の間隔", p.interval);
    }
    time(crossing_, u"片道の所要時間", p.crossing);
    time(dwell_, u"折り返しの停泊", p.dwell);
    p.passengers = passengers_->isChecked();
    p.boardingLead = boardingLead_->value() * 60;
    p.fromPort = from_->currentData().toString();
    p.toPort = to_->currentData().toString();
    // Spaces, commas, the Japanese comma and the full-width space all separate codes, and runs of
    // them count as one: "L1, L2" gives two codes. An empty box gives an empty list, not one empty
    // code.
    p.waypoints = waypoints_->text().split(QRegularExpression(QStringLiteral("[\\s,、　]+")),
                                           Qt::SkipEmptyParts);
    const int year = QDate::currentDate().year();
    const auto date = [&](const QLineEdit* box, const char16_t* what, QDate& into) {
        if (const auto day = parseDateText(box->text(), year)) {
            into = *day;
        } else {
            problems.append(QStringLiteral("%1「%2」は日付として読めません（例: 2026/12/21）。")
                                .arg(QString::fromUtf16(what), box->text()));
        }
    };
    date(start_, u"期間の始め", p.start);
    date(end_, u"期間の終わり", p.end);
    return p;
}

// Builds the whole preview anew from the boxes and only plans; the route itself is not changed
// until accept().
void TimetablePatternWindow::refresh() {
    preview_->clear();
    QStringList problems;
    const TimetablePattern p = pattern(problems);
    const PatternPlan plan = planPattern(request_.route(), p);
    // The plan is made even when a box could not be read, and its own objections follow the
    // reading errors in the list.
    problems += plan.problems;
    if (!problems.isEmpty()) {
        for (const QString& line : std::as_const(problems)) {
            preview_->addItem(line);
            // The line just added is the last one, so it is the one coloured dark red.
            preview_->item(preview_->count() - 1)->setForeground(QColor(0xb0, 0x00, 0x00));
        }
        return;
    }
    preview_->addItems(plan.departures);
    preview_->addItem(p.passengers
                          ? QStringLiteral("旅客は各港で出発の%1分前から乗船できます（IAO）。")
                                .arg(p.boardingLead / 60)
                          : QStringLiteral("旅客は乗船しません（どの港もIO）。"));
    // The user is told beforehand whether existing points will go: either the template's points
    // RO1 to the number replaced make way, or the new points are added and nothing is removed.
    const QString points =
        plan.replacedTemplatePoints > 0
            ? QStringLiteral("新しい航路のひな形の航路点 RO1～RO%1 を航路点 %2 行で置き換え")
                  .arg(plan.replacedTemplatePoints)
                  .arg(plan.points.size())
            : QStringLiteral("航路点 %1 行を加え").arg(plan.points.size());
    preview_->addItem(QStringLiteral("%1、%2 の時刻表を %3 行にします。")
                          .arg(points, ship_->currentText())
                          .arg(plan.entries.size()));
    interval_->setEnabled(p.sailings > 1);
    boardingLead_->setEnabled(p.passengers);
    if (p.sailings > 1 && interval_->text().isEmpty()) {
        interval_->setText(durationText(2 * p.crossing + p.dwell));
    }
}

// Reads and plans again from the boxes instead of relying on the preview, so what is written
// matches what they hold at this moment. On any problem the window stays open with its entries,
// ready to be corrected.
void TimetablePatternWindow::accept() {
    QStringList problems;
    const TimetablePattern p = pattern(problems);
    // The plan is applied to a copy, so the request's route stays as it was until apply() takes
    // the finished result.
    RouteData after = request_.route();
    const PatternPlan plan = planPattern(after, p);
    problems += plan.problems;
    if (!problems.isEmpty()) {
        dialogs_.message(programTitle(), problems.join(QLatin1Char('\r')));
        return;
    }
    applyPattern(after, plan, p.ship);
    // An empty text means success; anything else is the reason to show, and the window stays open.
    if (const QString failure = request_.apply(after); !failure.isEmpty()) {
        dialogs_.message(programTitle(), failure);
        return;
    }
    // This comes last because closing also disposes of the window.
    close();
}

}  // namespace navello
