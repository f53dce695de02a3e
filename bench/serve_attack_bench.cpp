// navello-serve under attack, on loopback only and bounded in count and time: while ten
// well-behaved clients poll the positions once a second (five on kept connections, five on a
// new one each time), one attack at a time for 12 s: slow senders (300 connections sending a
// byte a second), an idle flood (5,000 connections that send nothing) and a flood of clients
// that ask and never read (256 connections asking for the 500-ship positions 10 times each),
// and none for a baseline.
// The attackers come from 127.0.0.2 and on, as many clients; each poller from an address of its
// own, 127.0.1.1 and on, as clients on their own machines are. Each
// attack has a server of its own (NAVELLO_SERVE names another build to compare), whose resident
// memory is taken before, at its height, and 3 s after the attack.
#include "bench/benchroutes.h"
#include "bench/servebench.h"
#include "platform/core/memory.h"
#include "routedata/routefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace navello {
namespace {

long serverResidentKb(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb;
        }
    }
    return 0;
}

const QByteArray kPoll = "GET /positions.json HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n";

struct PollResults {
    std::mutex lock;
    std::vector<double> latencies;
    int attempts = 0;
    int failures = 0;       // reset, refused, 503, or not answered within its second
    int busy = 0;           // of them: 503
    int late = 0;           // of them: not answered within the second
    int freshFailures = 0;  // of them: on a new connection
};

// A well-behaved client: a request a second, its whole answer read.
class Poller : public QObject {
public:
    Poller(quint16 port, const QHostAddress& from, bool fresh, PollResults& results)
        : port_(port), from_(from), fresh_(fresh), results_(results) {
        connect(&socket_, &QTcpSocket::readyRead, this, &Poller::read);
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this] {
            if (busy_) {
                fail();
            }
        });
    }
    void poll() {
        if (busy_) {
            fail(&PollResults::late);  // the last answer did not come within its second
        }
        if (fresh_ || socket_.state() != QAbstractSocket::ConnectedState) {
            socket_.abort();
            socket_.bind(from_);
            socket_.connectToHost(QHostAddress::LocalHost, port_);
        }
        busy_ = true;
        got_.clear();
        clock_.start();
        socket_.write(kPoll);  // sent once connected
        const std::lock_guard hold(results_.lock);
        ++results_.attempts;
    }

private:
    void fail(int PollResults::*kind = nullptr) {
        busy_ = false;
        socket_.abort();
        const std::lock_guard hold(results_.lock);
        ++results_.failures;
        results_.freshFailures += fresh_;
        if (kind) {
            ++(results_.*kind);
        }
    }
    void read() {
        got_ += socket_.readAll();
        const qsizetype end = got_.indexOf("\r\n\r\n");
        if (!busy_ || end < 0) {
            return;
        }
        const qsizetype at = got_.indexOf("Content-Length: ");
        const qint64 length =
            at < 0 ? 0 : got_.mid(at + 16, got_.indexOf('\r', at) - at - 16).toLongLong();
        if (got_.size() - end - 4 < length) {
            return;
        }
        if (!got_.startsWith("HTTP/1.1 200")) {
            fail(got_.startsWith("HTTP/1.1 503") ? &PollResults::busy : nullptr);
            return;
        }
        busy_ = false;
        {
            const std::lock_guard hold(results_.lock);
            results_.latencies.push_back(double(clock_.nsecsElapsed()) / 1e6);
        }
        if (fresh_) {
            socket_.disconnectFromHost();
        }
    }

    quint16 port_;
    QHostAddress from_;
    bool fresh_;
    PollResults& results_;
    QTcpSocket socket_;
    QByteArray got_;
    QElapsedTimer clock_;
    bool busy_ = false;
};

// Each never-reading client asks for this many positions (400 kB each, uncompressed).
constexpr int kNeverReadAsks = 10;

enum class Attack { None, SlowSenders, IdleFlood, NeverRead };

struct AttackShape {
    int connections;
    int addresses;  // 127.0.0.2 and on
};

AttackShape shapeOf(Attack a) {
    switch (a) {
        case Attack::None:
            return {0, 1};
        case Attack::SlowSenders:
            return {300, 30};
        case Attack::IdleFlood:
            return {5000, 250};
        case Attack::NeverRead:
            return {256, 32};
    }
    return {0, 1};
}

// The attackers, on the main thread: each connection opened again when the server closes it,
// no more than 500 a tick.
class Attacker {
public:
    Attacker(Attack attack, quint16 port) : attack_(attack), port_(port) {
        const AttackShape shape = shapeOf(attack);
        for (int i = 0; i < shape.connections; ++i) {
            sockets_.push_back(std::make_unique<QTcpSocket>());
            addresses_.push_back(
                QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % shape.addresses)));
            sent_.push_back(0);
        }
    }
    // Every 100 ms: reopen what was closed; the slow senders add a byte once a second.
    void tick(bool byteNow) {
        int opened = 0;
        for (size_t i = 0; i < sockets_.size(); ++i) {
            QTcpSocket& s = *sockets_[i];
            if (s.state() == QAbstractSocket::UnconnectedState && opened < 500) {
                ++opened;
                ++connects_;
                sent_[i] = 0;
                s.abort();
                s.bind(addresses_[i]);
                s.connectToHost(QHostAddress::LocalHost, port_);
                if (attack_ == Attack::NeverRead) {
                    s.setReadBufferSize(1);                     // takes in next to nothing
                    for (int r = 0; r < kNeverReadAsks; ++r) {  // sent once connected
                        s.write("GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n");
                    }
                }
            } else if (attack_ == Attack::SlowSenders && byteNow &&
                       s.state() == QAbstractSocket::ConnectedState) {
                static const QByteArray dribble =
                    "GET /positions.json HTTP/1.1\r\nHost: x\r\nX-A: ";
                s.write(sent_[i] < dribble.size() ? dribble.mid(sent_[i], 1) : QByteArray("a"));
                ++sent_[i];
            }
        }
    }
    void stop() {
        for (auto& s : sockets_) {
            s->abort();
        }
    }
    int connects() const { return connects_; }

private:
    Attack attack_;
    quint16 port_;
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    std::vector<QHostAddress> addresses_;
    std::vector<qsizetype> sent_;
    int connects_ = 0;
};

void pumpFor(qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// A large route, but one the server answers well within its second when no one attacks.
constexpr int kShips = 500;

void BM_ServeUnderAttack(benchmark::State& state) {
    const Attack attack = Attack(state.range(0));
    // The flood's sockets and the server's: as many descriptors as the system lets us have.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    QTemporaryDir dir;
    RouteData d = bench::shipsOnTheChart(kShips, 918, 574);
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 12, 21));
    const QString route = dir.filePath(QStringLiteral("LOAD.nvd"));
    if (!WriteRouteFiles(d, route, dir.path() + QLatin1Char('/'), QStringLiteral("LOAD")).ok()) {
        state.SkipWithError("route not written");
        return;
    }
    const QString program = qEnvironmentVariableIsSet("NAVELLO_SERVE")
                                ? qEnvironmentVariable("NAVELLO_SERVE")
                                : QStringLiteral(NAVELLO_PROGRAM_DIR "/navello-serve");
    for (auto _ : state) {
        QProcess serve;
        const quint16 port = startServe(serve, program, route);
        if (port == 0) {
            state.SkipWithError("the server did not start");
            return;
        }
        const qint64 pid = serve.processId();
        constexpr qint64 kAttackMs = 12000;
        constexpr qint64 kAfterMs = 3000;
        PollResults results;
        // The pollers on a thread of their own, so that the attack's sockets do not slow them.
        QThread* pollers = QThread::create([&] {
            std::vector<std::unique_ptr<Poller>> clients;
            for (int i = 0; i < 10; ++i) {
                clients.push_back(std::make_unique<Poller>(
                    port, QHostAddress(QStringLiteral("127.0.1.%1").arg(1 + i)), i >= 5, results));
            }
            pollEverySecond(clients, kAttackMs + 1000, 20);
        });
        pumpFor(1000);  // the server settled, its first bodies made
        const long rssBefore = serverResidentKb(pid);
        long rssPeak = rssBefore;
        Attacker attacker(attack, port);
        pollers->start();
        QElapsedTimer run;
        run.start();
        qint64 lastByte = -1000;
        while (run.elapsed() < kAttackMs) {
            const bool byteNow = run.elapsed() - lastByte >= 1000;
            if (byteNow) {
                lastByte = run.elapsed();
            }
            attacker.tick(byteNow);
            pumpFor(100);
            rssPeak = std::max(rssPeak, serverResidentKb(pid));
        }
        attacker.stop();
        pollers->wait();
        delete pollers;
        pumpFor(kAfterMs);
        const long rssAfter = serverResidentKb(pid);
        std::sort(results.latencies.begin(), results.latencies.end());
        const auto quantile = [&](double q) {
            return results.latencies.empty()
                       ? 0.0
                       : results.latencies[size_t(q * double(results.latencies.size() - 1))];
        };
        state.SetIterationTime(double(run.elapsed()) / 1000);
        state.counters["polls"] = double(results.attempts);
        state.counters["answered"] = double(results.latencies.size());
        state.counters["failed"] = double(results.failures);
        state.counters["failed_503"] = double(results.busy);
        state.counters["failed_late"] = double(results.late);
        state.counters["failed_fresh"] = double(results.freshFailures);
        state.counters["p50_ms"] = quantile(0.5);
        state.counters["p99_ms"] = quantile(0.99);
        state.counters["attack_connects"] = double(attacker.connects());
        state.counters["rss_before_kB"] = double(rssBefore);
        state.counters["rss_peak_kB"] = double(rssPeak);
        state.counters["rss_after_kB"] = double(rssAfter);
        serve.terminate();
        serve.waitForFinished(10000);
    }
}
BENCHMARK(BM_ServeUnderAttack)
    ->ArgName("attack")
    ->Arg(int(Attack::None))
    ->Arg(int(Attack::SlowSenders))
    ->Arg(int(Attack::IdleFlood))
    ->Arg(int(Attack::NeverRead))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace navello

int main(int argc, char** argv) {
    navello::returnLargeBlocksWhenFreed();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
