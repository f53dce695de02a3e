// navello-serve under load and faults, on loopback only and bounded in count and time: 200
// clients polling the positions and the vehicle positions once a second each for 60 s on the
// 3,000-ship route, with slow clients, clients that leave mid-answer and malformed requests
// beside them. The server runs as its own process, as it is deployed.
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
#include <vector>

#include <unistd.h>

namespace navello {
namespace {

long residentKilobytes(qint64 pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// User and system CPU seconds the process has used.
double cpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// One polling client on a kept-alive connection: a request, its whole answer, and the next a
// second later, alternating the two feeds.
class Poller : public QObject {
public:
    // From an address of its own: the server gives one address a share of its connections.
    Poller(quint16 port, const QHostAddress& from, std::vector<double>& latencies, int& errors)
        : port_(port), from_(from), latencies_(latencies), errors_(errors) {
        connect(&socket_, &QTcpSocket::readyRead, this, &Poller::read);
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this] {
            ++errors_;
            busy_ = false;
        });
        socket_.bind(from_);
        socket_.connectToHost(QHostAddress::LocalHost, port_);
    }
    void poll() {
        if (busy_) {
            ++errors_;  // the last answer did not come within its second
            return;
        }
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            socket_.abort();
            socket_.bind(from_);
            socket_.connectToHost(QHostAddress::LocalHost, port_);
        }
        busy_ = true;
        got_.clear();
        clock_.start();
        // As browsers and feed readers ask: compressed.
        socket_.write(
            vehicles_ ? "GET /gtfs-rt/vehicle-positions HTTP/1.1\r\nHost: x\r\nAccept-Encoding: "
                        "gzip\r\n\r\n"
                      : "GET /positions.json HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n");
        vehicles_ = !vehicles_;
    }

private:
    void read() {
        got_ += socket_.readAll();
        const qsizetype end = got_.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const qsizetype at = got_.indexOf("Content-Length: ");
        const qint64 length =
            at < 0 ? 0 : got_.mid(at + 16, got_.indexOf('\r', at) - at - 16).toLongLong();
        if (got_.size() - end - 4 < length) {
            return;
        }
        if (!got_.startsWith("HTTP/1.1 200")) {
            ++errors_;
        }
        latencies_.push_back(double(clock_.nsecsElapsed()) / 1e6);
        busy_ = false;
    }

    quint16 port_;
    QHostAddress from_;
    std::vector<double>& latencies_;
    int& errors_;
    QTcpSocket socket_;
    QByteArray got_;
    QElapsedTimer clock_;
    bool busy_ = false;
    bool vehicles_ = false;
};

// The 200 pollers on four threads of their own, so that the clients keep up
// and the figures are the server's; each thread keeps its own figures.
class PollerThreads {
public:
    static constexpr int kThreads = 4;

    PollerThreads(quint16 port, qint64 runMs) : latencies_(kThreads), errors_(kThreads, 0) {
        for (int t = 0; t < kThreads; ++t) {
            threads_.emplace_back(QThread::create([this, port, runMs, t] {
                std::vector<std::unique_ptr<Poller>> pollers;
                for (int i = 0; i < 200 / kThreads; ++i) {
                    const QHostAddress from(QStringLiteral("127.0.%1.%2").arg(2 + t).arg(1 + i));
                    pollers.push_back(std::make_unique<Poller>(port, from, latencies_[size_t(t)],
                                                               errors_[size_t(t)]));
                }
                pollEverySecond(pollers, runMs, 50);
            }));
        }
    }
    void start() {
        for (auto& t : threads_) {
            t->start();
        }
    }
    // Waits for every thread; then the answers' latencies, sorted, and the errors.
    void finish(std::vector<double>& latencies, int& errors) {
        for (auto& t : threads_) {
            t->wait();
        }
        for (int t = 0; t < kThreads; ++t) {
            latencies.insert(latencies.end(), latencies_[size_t(t)].begin(),
                             latencies_[size_t(t)].end());
            errors += errors_[size_t(t)];
        }
        std::sort(latencies.begin(), latencies.end());
    }

private:
    std::vector<std::vector<double>> latencies_;
    std::vector<int> errors_;
    std::vector<std::unique_ptr<QThread>> threads_;
};

// Faults beside the pollers: slow clients sending a header byte a second,
// clients that leave mid-answer, malformed requests; each bounded in count.
class FaultClients {
public:
    explicit FaultClients(quint16 port) {
        for (int i = 0; i < 20; ++i) {
            slow_.push_back(std::make_unique<QTcpSocket>());
            slow_.back()->bind(QHostAddress(QStringLiteral("127.0.9.%1").arg(1 + i)));
            slow_.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        faults_.setInterval(6);  // about 10,000 malformed requests in the minute
        QObject::connect(&faults_, &QTimer::timeout, [this, port] { sendFault(port); });
        second_.setInterval(1000);
        QObject::connect(&second_, &QTimer::timeout, [this] {
            for (auto& s : slow_) {
                s->write("X");
            }
        });
    }
    void start() {
        second_.start();
        faults_.start();
    }
    void stop() {
        second_.stop();
        faults_.stop();
    }
    int malformed() const { return malformed_; }
    int left() const { return left_; }

private:
    void sendFault(quint16 port) {
        auto* s = new QTcpSocket;
        s->connectToHost(QHostAddress::LocalHost, port);
        if (malformed_ % 10 == 0) {
            // And gone before the answer.
            s->write("GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n");
            ++left_;
        } else {
            s->write("\x16\x03\x01 nonsense\r\n\r\n");
        }
        ++malformed_;
        QTimer::singleShot(50, s, [s] {
            s->abort();
            s->deleteLater();
        });
    }

    std::vector<std::unique_ptr<QTcpSocket>> slow_;
    QTimer faults_;
    QTimer second_;
    int malformed_ = 0, left_ = 0;
};

// The server's memory and CPU over the run: at its start, once every client
// has its connection and its first answers (10 s in), and at its end.
struct ServerUse {
    long rssStart = 0, rssWarm = 0, rssEnd = 0;
    double cpuStart = 0, cpuEnd = 0;
};

void report(benchmark::State& state, qint64 elapsedMs, std::vector<double>& latencies, int errors,
            const ServerUse& use, const FaultClients& faults) {
    const auto quantile = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[size_t(q * double(latencies.size() - 1))];
    };
    state.SetIterationTime(double(elapsedMs) / 1000);
    state.counters["answers"] = double(latencies.size());
    state.counters["errors"] = double(errors);
    state.counters["p50_ms"] = quantile(0.5);
    state.counters["p99_ms"] = quantile(0.99);
    state.counters["server_cpu_per_s"] = (use.cpuEnd - use.cpuStart) / (double(elapsedMs) / 1000);
    state.counters["rss_start_kB"] = double(use.rssStart);
    state.counters["rss_10s_kB"] = double(use.rssWarm);
    state.counters["rss_end_kB"] = double(use.rssEnd);
    state.counters["malformed_and_left"] = double(faults.malformed());
    state.counters["left_mid_answer"] = double(faults.left());
}

void BM_Serve200ClientsFor60Seconds(benchmark::State& state) {
    QTemporaryDir dir;
    RouteData d = bench::shipsOnTheChart(3000, 918, 574);
    BuildRouteFileText(d, d.LINED, d.LTDD, d.routeInfoText, QDate(2026, 12, 21));
    const QString route = dir.filePath(QStringLiteral("LOAD.nvd"));
    if (!WriteRouteFiles(d, route, dir.path() + QLatin1Char('/'), QStringLiteral("LOAD")).ok()) {
        state.SkipWithError("route not written");
        return;
    }
    for (auto _ : state) {
        QProcess serve;
        const quint16 port =
            startServe(serve, QStringLiteral(NAVELLO_PROGRAM_DIR "/navello-serve"), route);
        const qint64 pid = serve.processId();
        constexpr qint64 kRunMs = 60000;
        PollerThreads pollers(port, kRunMs);
        FaultClients faults(port);
        QCoreApplication::processEvents();
        ServerUse use;
        use.rssStart = residentKilobytes(pid);
        use.cpuStart = cpuSeconds(pid);
        QElapsedTimer run;
        run.start();
        pollers.start();
        faults.start();
        while (run.elapsed() < kRunMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (use.rssWarm == 0 && run.elapsed() > 10000) {
                use.rssWarm = residentKilobytes(pid);
            }
        }
        faults.stop();
        std::vector<double> latencies;
        int errors = 0;
        pollers.finish(latencies, errors);
        use.cpuEnd = cpuSeconds(pid);
        use.rssEnd = residentKilobytes(pid);
        report(state, run.elapsed(), latencies, errors, use, faults);
        serve.terminate();
        serve.waitForFinished(10000);
    }
}
BENCHMARK(BM_Serve200ClientsFor60Seconds)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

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
