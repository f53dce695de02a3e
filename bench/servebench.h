#pragma once

// What the navello-serve benchmarks share: clients that poll the server once a second.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <vector>

namespace navello {

// Starts navello-serve on the route, listening on a free loopback port, and
// returns that port as the server says it; 0 when it did not start.
inline quint16 startServe(QProcess& serve, const QString& program, const QString& route) {
    serve.start(program, {route, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    serve.waitForReadyRead(30000);
    const QByteArray said = serve.readAllStandardOutput();
    return quint16(said.mid(said.lastIndexOf(':') + 1).trimmed().chopped(1).toUInt());
}

// Has every client poll once a second, running this thread's events in slices of sliceMs,
// until runMs have passed.
template <typename Client>
void pollEverySecond(std::vector<std::unique_ptr<Client>>& clients, qint64 runMs, int sliceMs) {
    QTimer second;
    second.setInterval(1000);
    QObject::connect(&second, &QTimer::timeout, [&] {
        for (auto& c : clients) {
            c->poll();
        }
    });
    second.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < runMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
    }
}

}  // namespace navello
