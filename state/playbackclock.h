// The playback clock: the monitor's clock run from any instant at any speed instead of real time.
#pragma once

#include "base/instant.h"

#include <QString>

namespace navello {

class PlaybackClock {
public:
    // The speeds the window's slider steps through.
    static constexpr int kSpeeds[] = {1, 2, 5, 10, 30, 60, 120, 300, 600};
    static constexpr int kMaxSpeed = 600;

    bool active() const { return active_; }
    bool paused() const { return paused_; }
    int speed() const { return speed_; }
    Instant instant() const { return instant_; }

    // Playback from the instant at the speed (1 to 600), running.
    void start(Instant at, int speed);
    void setSpeed(int speed);
    void setPaused(bool paused) { paused_ = paused; }
    // Moves the playback instant (the step buttons).
    void step(qint64 seconds) { instant_ += seconds; }
    // Back to the real clock.
    void stop() { active_ = false; }

    // One tick of the monitor: the instant advances by the speed in seconds
    // unless paused, and is returned.
    Instant tick();

    // What the clock caption adds while playing back: "×60", and a pause mark.
    QString captionSuffix() const;

private:
    bool active_ = false;
    bool paused_ = false;
    int speed_ = 1;
    Instant instant_ = 0;
};

}  // namespace navello
