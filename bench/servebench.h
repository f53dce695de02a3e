#pragma once

// What the navello-serve benchmarks share: clients that poll the server once a second.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace navello {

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
