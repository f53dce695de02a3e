// The playback clock.
#include "state/playbackclock.h"

#include <QtGlobal>

namespace navello {

// Moves a playback instant forward by speed_ seconds per tick; start() sets the instant, clears a
// pause and limits the speed through setSpeed().
void PlaybackClock::start(Instant at, int speed) {
    active_ = true;
    paused_ = false;
    instant_ = at;
    setSpeed(speed);
}

void PlaybackClock::setSpeed(int speed) {
    speed_ = qBound(1, speed, kMaxSpeed);
}

Instant PlaybackClock::tick() {
    if (!paused_) {
        // At speed 60, two ticks add 120 seconds.
        instant_ += speed_;
    }
    return instant_;
}

QString PlaybackClock::captionSuffix() const {
    if (!active_) {
        return {};
    }
    return QStringLiteral(" ×%1").arg(speed_) + (paused_ ? QStringLiteral(" 一時停止") : QString());
}

}  // namespace navello
