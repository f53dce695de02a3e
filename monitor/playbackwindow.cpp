// "再生": start, speed, pause, steps and back to the real clock; the monitor's tick does the rest.
#include "monitor/playbackwindow.h"

#include "base/instant.h"
#include "monitor/core/programclock.h"
#include "platform/closing.h"
#include "platform/core/dialogs.h"
#include "platform/placement.h"
#include "state/appstate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

namespace navello {
namespace {

// "2026/12/21 7:30:00", the form the box reads back.
QString instantText(Instant t) {
    // Seconds of the day split into parts: 27000 gives 27000 / 3600 = 7 hours, 1800 / 60 = 30
    // minutes and 0 seconds, so "7:30:00". Minutes and seconds are padded to two digits, the hour
    // is not.
    const qint64 s = timeOfDay(t);
    return QStringLiteral("%1 %2:%3:%4")
        .arg(dateText(instantDate(t)))
        .arg(s / 3600)
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Index of the entry in kSpeeds with the smallest distance to speed. The comparison is strict, so
// a speed halfway between two entries keeps the earlier one.
int nearestStep(int speed) {
    int best = 0;
    for (int i = 0; i < int(std::size(PlaybackClock::kSpeeds)); ++i) {
        if (std::abs(PlaybackClock::kSpeeds[i] - speed) <
            std::abs(PlaybackClock::kSpeeds[best] - speed)) {
            best = i;
        }
    }
    return best;
}

}  // namespace

// Builds the controls from the clock's present settings and wires them straight to
// state_.playback. The values are set before any signal is connected, so opening the window does
// not write to the clock.
PlaybackWindow::PlaybackWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("PlaybackForm"));
    setWindowTitle(QStringLiteral("再生"));
    setAttribute(Qt::WA_DeleteOnClose);
    const PlaybackClock& clock = state_.playback;

    // Typed text, not sections: a date typed whole must read as typed.
    instant_ = new QLineEdit;
    instant_->setObjectName(QStringLiteral("PlaybackInstant"));
    instant_->setPlaceholderText(QStringLiteral("2026/12/21 7:30:00"));
    const Instant now = monitorInstant(state_);
    instant_->setText(instantText(now));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("PlaybackSpeedSlider"));
    // Slider positions are indices into kSpeeds, not speeds, so the last one is the size less one.
    slider_->setRange(0, int(std::size(PlaybackClock::kSpeeds)) - 1);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    speed_ = new QSpinBox;
    speed_->setObjectName(QStringLiteral("PlaybackSpeed"));
    // The box takes any whole speed in the range, also those between the slider's steps.
    speed_->setRange(1, PlaybackClock::kMaxSpeed);
    speed_->setPrefix(QStringLiteral("×"));
    speed_->setValue(clock.speed());
    slider_->setValue(nearestStep(clock.speed()));

    auto button = [](const char* name, const char16_t* caption) {
        auto* b = new QPushButton(QString::fromUtf16(caption));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* play = button("PlayCm", u"再生");
    pause_ = button("PauseCm", u"一時停止");
    pause_->setCheckable(true);
    pause_->setChecked(clock.paused());
    auto* hourBack = button("HourBackCm", u"－1時間");
    auto* minuteBack = button("MinuteBackCm", u"－1分");
    auto* minuteOn = button("MinuteOnCm", u"＋1分");
    auto* hourOn = button("HourOnCm", u"＋1時間");
    auto* real = button("RealTimeCm", u"現在時刻に戻る");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("日時：")), 0, 0);
    grid->addWidget(instant_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("速さ：")), 1, 0);
    grid->addWidget(slider_, 1, 1);
    grid->addWidget(speed_, 1, 2);
    auto* steps = new QHBoxLayout;
    for (QPushButton* b : {hourBack, minuteBack, minuteOn, hourOn}) {
        steps->addWidget(b);
    }
    auto* controls = new QHBoxLayout;
    controls->addWidget(play);
    controls->addWidget(pause_);
    controls->addStretch(1);
    controls->addWidget(real);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(steps);
    layout->addLayout(controls);

    // The slider does not set the clock itself: it changes the speed box, whose handler below
    // does.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int i) { speed_->setValue(PlaybackClock::kSpeeds[i]); });
    connect(speed_, &QSpinBox::valueChanged, this, [this](int speed) {
        state_.playback.setSpeed(speed);
        // Without the blocker a typed speed between two steps would move the slider, and the
        // slider's signal would write the step's speed over the typed one.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(nearestStep(speed));
    });
    connect(play, &QPushButton::clicked, this, &PlaybackWindow::play);
    connect(instant_, &QLineEdit::returnPressed, this, &PlaybackWindow::play);
    connect(pause_, &QPushButton::toggled, this,
            [this](bool paused) { state_.playback.setPaused(paused); });
    // Shared by the four step buttons, with negative seconds going back. It is a local, so each
    // handler keeps its own copy.
    const auto stepBy = [this](qint64 seconds) {
        // A step needs a running playback; when there is none, play starts one from the typed
        // instant first. If that text does not read, play has already told the user and the step
        // is dropped.
        if (!state_.playback.active() && !this->play()) {
            return;
        }
        state_.playback.step(seconds);
        showPlaybackInstant();
    };
    connect(hourBack, &QPushButton::clicked, this, [stepBy] { stepBy(-3600); });
    connect(minuteBack, &QPushButton::clicked, this, [stepBy] { stepBy(-60); });
    connect(minuteOn, &QPushButton::clicked, this, [stepBy] { stepBy(60); });
    connect(hourOn, &QPushButton::clicked, this, [stepBy] { stepBy(3600); });
    connect(real, &QPushButton::clicked, this, [this] {
        state_.playback.stop();
        // When the button was down, unchecking it fires toggled, which also calls setPaused(false)
        // on the clock.
        pause_->setChecked(false);
    });
    closeOnEscape(*this);
    adjustSize();
    centreOnScreen(*this, size());
}

bool PlaybackWindow::play() {
    // Surrounding blanks are dropped for reading only; the message below quotes the text as typed.
    const auto at = parseDateTimeText(instant_->text().trimmed(), QDate::currentDate().year());
    if (!at) {
        state_.dialogs.message(programTitle(),
                               QStringLiteral("日時「%1」が読めません。\r例－2026/12/21 7:30:00")
                                   .arg(instant_->text()));
        // The clock has not been touched yet, and the text stays in the box to be corrected.
        return false;
    }
    state_.playback.start(*at, speed_->value());
    // The pause button can be pressed before playback starts, so its state is handed over after
    // start; playing with it down begins paused.
    state_.playback.setPaused(pause_->isChecked());
    return true;
}

void PlaybackWindow::showPlaybackInstant() {
    // Taken from the clock rather than worked out from the old text, which does not follow the
    // clock while playback runs.
    instant_->setText(instantText(state_.playback.instant()));
}

}  // namespace navello
