// Detached program start with a watch on an early failure: a go-between
// process starts the program, waits a moment for it, reports through a pipe
// and ends, so the program itself is never this process's child.
#include "platform/core/launcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace navello {
namespace {

// What the go-between writes: one byte when the program started (or could
// not), then one more when it knows how the first moments went, followed by
// the status byte after an early failure.
constexpr char kStarted = 'S';
constexpr char kNotStarted = 'X';
constexpr char kFailedEarly = 'F';
constexpr char kRunning = 'R';

// Only async-signal-safe calls from here on: this runs between fork and exec.
[[noreturn]] void goBetween(int report, const char* path, char* const* argv) {
    int exec[2];
    if (::pipe2(exec, O_CLOEXEC) != 0) {
        ::_exit(1);
    }
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(exec[0]);
        ::close(report);
        ::setsid();
        ::execv(path, argv);
        const char failed = 1;
        ssize_t ignored = ::write(exec[1], &failed, 1);
        (void)ignored;
        ::_exit(127);
    }
    ::close(exec[1]);
    char failed = 0;
    const bool started = program > 0 && ::read(exec[0], &failed, 1) == 0;
    const char first = started ? kStarted : kNotStarted;
    ssize_t ignored = ::write(report, &first, 1);
    if (!started) {
        ::_exit(0);
    }
    // Watch the first moments, then leave the program to itself.
    // Both bytes in one write, so that the reader finds them together.
    char second[2] = {kRunning, 0};
    const timespec step{0, 20 * 1000 * 1000};
    for (int waited = 0; waited < kEarlyFailureMilliseconds; waited += 20) {
        int status = 0;
        if (::waitpid(program, &status, WNOHANG) == program) {
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            second[0] = ok ? kRunning : kFailedEarly;
            second[1] = char(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            break;
        }
        ::nanosleep(&step, nullptr);
    }
    ignored = ::write(report, second, 2);
    (void)ignored;
    ::_exit(0);
}

}  // namespace

bool startProgram(const QString& program, const QStringList& arguments,
                  std::function<void(int status)> onEarlyFailure) {
    // An empty path would name nothing in particular.
    if (program.isEmpty()) {
        return false;
    }
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> args{path};
    for (const QString& a : arguments) {
        args.push_back(a.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        goBetween(report[1], path.constData(), argv.data());
    }
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        return false;
    }
    char first = kNotStarted;
    while (::read(report[0], &first, 1) < 0 && errno == EINTR) {
    }
    if (first != kStarted) {
        ::close(report[0]);
        ::waitpid(middle, nullptr, 0);
        return false;
    }
    // The second report arrives on the event loop; the go-between is reaped then.
    // Owned by the application, so a report still pending at the end goes with it.
    auto* notifier =
        new QSocketNotifier(report[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, fd = report[0], middle, onEarlyFailure] {
                         char second[2] = {kRunning, 0};
                         if (::read(fd, second, 2) != 2) {
                             second[0] = kRunning;
                         }
                         notifier->setEnabled(false);
                         ::close(fd);
                         ::waitpid(middle, nullptr, 0);
                         notifier->deleteLater();
                         if (second[0] == kFailedEarly && onEarlyFailure) {
                             onEarlyFailure(static_cast<unsigned char>(second[1]));
                         }
                     });
    return true;
}

}  // namespace navello
