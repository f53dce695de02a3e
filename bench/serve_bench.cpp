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
        serve.start(QStringLiteral(NAVELLO_PROGRAM_DIR "/navello-serve"),
                    {route, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        serve.waitForReadyRead(30000);
        const QByteArray said = serve.readAllStandardOutput();
        const quint16 port =
            quint16(said.mid(said.lastIndexOf(':') + 1).trimmed().chopped(1).toUInt());
        const qint64 pid = serve.processId();
        // The pollers on four threads of their own, so that the clients keep up and the
        // figures are the server's.
        constexpr int kThreads = 4;
        constexpr qint64 kRunMs = 60000;
        std::vector<std::vector<double>> threadLatencies(kThreads);
        std::vector<int> threadErrors(kThreads, 0);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([&, t] {
                std::vector<std::unique_ptr<Poller>> pollers;
                for (int i = 0; i < 200 / kThreads; ++i) {
                    const QHostAddress from(QStringLiteral("127.0.%1.%2").arg(2 + t).arg(1 + i));
                    pollers.push_back(std::make_unique<Poller>(
                        port, from, threadLatencies[size_t(t)], threadErrors[size_t(t)]));
                }
                pollEverySecond(pollers, kRunMs, 50);
            }));
        }
        // Faults beside them: slow clients sending a header byte a second, clients that
        // leave mid-answer, malformed requests; each bounded in count.
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 20; ++i) {
            slow.push_back(std::make_unique<QTcpSocket>());
            slow.back()->bind(QHostAddress(QStringLiteral("127.0.9.%1").arg(1 + i)));
            slow.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        int malformed = 0, left = 0;
        QTimer faults;
        faults.setInterval(6);  // about 10,000 malformed requests in the minute
        QObject::connect(&faults, &QTimer::timeout, [&] {
            auto* s = new QTcpSocket;
            s->connectToHost(QHostAddress::LocalHost, port);
            if (malformed % 10 == 0) {
                s->write("GET /positions.json HTTP/1.1\r\nHost: x\r\n\r\n");  // and gone before the
                                                                              // answer
                ++left;
            } else {
                s->write("\x16\x03\x01 nonsense\r\n\r\n");
            }
            ++malformed;
            QTimer::singleShot(50, s, [s] {
                s->abort();
                s->deleteLater();
            });
        });
        QTimer second;
        second.setInterval(1000);
        QObject::connect(&second, &QTimer::timeout, [&] {
            for (auto& s : slow) {
                s->write("X");
            }
        });
        QCoreApplication::processEvents();
        const long rssStart = residentKilobytes(pid);
        const double cpuStart = cpuSeconds(pid);
        QElapsedTimer run;
        run.start();
        for (auto& t : threads) {
            t->start();
        }
        second.start();
        faults.start();
        long rssWarm = 0;  // once every client has its connection and its first answers
        while (run.elapsed() < kRunMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (rssWarm == 0 && run.elapsed() > 10000) {
                rssWarm = residentKilobytes(pid);
            }
        }
        second.stop();
        faults.stop();
        for (auto& t : threads) {
            t->wait();
        }
        std::vector<double> latencies;
        int errors = 0;
        for (int t = 0; t < kThreads; ++t) {
            latencies.insert(latencies.end(), threadLatencies[size_t(t)].begin(),
                             threadLatencies[size_t(t)].end());
            errors += threadErrors[size_t(t)];
        }
        const double cpuEnd = cpuSeconds(pid);
        const long rssEnd = residentKilobytes(pid);
        std::sort(latencies.begin(), latencies.end());
        const auto quantile = [&](double q) {
            return latencies.empty() ? 0.0 : latencies[size_t(q * double(latencies.size() - 1))];
        };
        state.SetIterationTime(double(run.elapsed()) / 1000);
        state.counters["answers"] = double(latencies.size());
        state.counters["errors"] = double(errors);
        state.counters["p50_ms"] = quantile(0.5);
        state.counters["p99_ms"] = quantile(0.99);
        state.counters["server_cpu_per_s"] = (cpuEnd - cpuStart) / (double(run.elapsed()) / 1000);
        state.counters["rss_start_kB"] = double(rssStart);
        state.counters["rss_10s_kB"] = double(rssWarm);
        state.counters["rss_end_kB"] = double(rssEnd);
        state.counters["malformed_and_left"] = double(malformed);
        state.counters["left_mid_answer"] = double(left);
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
