// The installer stopped by a signal (SIGTERM, SIGINT, SIGHUP) ends the way Quit
// ends it, so that its temporary directory goes with it.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace navello {

// While it lives, the three signals are caught: the handler only writes the
// signal's number to a pipe (all it may safely do), and the event loop reads
// it and calls onStop. One at a time in a process.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> onStop);
    ~StopSignals();  // the signals' default actions again
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The last signal the event loop has read, 0 while none.
    int received() const { return received_; }

private:
    void readPipe();

    std::function<void(int)> onStop_;
    int received_ = 0;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace navello
