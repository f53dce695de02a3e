// "再生": start, speed, pause, steps and back to the real clock; the monitor's tick does the rest.
#include "monitor/playbackwindow.h"

#include "base/instant.h"
#include "monitor/core/programclock.h"
#include "platform/closing.h"
#include "platform/placement.h"
#include "state/appstate.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

namespace navello {
namespace {

QDateTime dateTimeOf(Instant t) {
    return QDateTime(instantDate(t), QTime(0, 0).addSecs(timeOfDay(t)));
}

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

PlaybackWindow::PlaybackWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("PlaybackForm"));
    setWindowTitle(QStringLiteral("再生"));
    setAttribute(Qt::WA_DeleteOnClose);
    const PlaybackClock& clock = state_.playback;

    instant_ = new QDateTimeEdit;
    instant_->setObjectName(QStringLiteral("PlaybackInstant"));
    instant_->setDisplayFormat(QStringLiteral("yyyy/MM/dd H:mm:ss"));
    instant_->setCalendarPopup(true);
    const Instant now =
        clock.active() ? clock.instant()
                       : monitorTimeFor(currentInstant() + state_.clockOffset, state_.preferences);
    instant_->setDateTime(dateTimeOf(now));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("PlaybackSpeedSlider"));
    slider_->setRange(0, int(std::size(PlaybackClock::kSpeeds)) - 1);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    speed_ = new QSpinBox;
    speed_->setObjectName(QStringLiteral("PlaybackSpeed"));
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

    connect(slider_, &QSlider::valueChanged, this,
            [this](int i) { speed_->setValue(PlaybackClock::kSpeeds[i]); });
    connect(speed_, &QSpinBox::valueChanged, this, [this](int speed) {
        state_.playback.setSpeed(speed);
        const QSignalBlocker quiet(slider_);
        slider_->setValue(nearestStep(speed));
    });
    connect(play, &QPushButton::clicked, this, &PlaybackWindow::play);
    connect(pause_, &QPushButton::toggled, this,
            [this](bool paused) { state_.playback.setPaused(paused); });
    const auto stepBy = [this](qint64 seconds) {
        if (!state_.playback.active()) {
            this->play();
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
        pause_->setChecked(false);
    });
    closeOnEscape(*this);
    adjustSize();
    centreOnScreen(*this, size());
}

void PlaybackWindow::play() {
    const QDateTime at = instant_->dateTime();
    state_.playback.start(makeInstant(at.date(), at.time().msecsSinceStartOfDay() / 1000),
                          speed_->value());
    state_.playback.setPaused(pause_->isChecked());
}

void PlaybackWindow::showPlaybackInstant() {
    instant_->setDateTime(dateTimeOf(state_.playback.instant()));
}

}  // namespace navello
