// One connection at a time per socket: read within bounds, answer, keep alive or close.
#include "serve/server.h"

#include "base/wholefile.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace navello {
namespace {

// A connection's reader and its two clocks: idle, and the request under way.
class Connection : public QObject {
public:
    Connection(QTcpSocket* socket, LiveFeeds& feeds, const ServerLimits& limits)
        : QObject(socket), socket_(socket), feeds_(feeds), limits_(limits) {
        idle_.setSingleShot(true);
        idle_.setInterval(limits.idleMilliseconds);
        request_.setSingleShot(true);
        request_.setInterval(limits.requestMilliseconds);
        connect(&idle_, &QTimer::timeout, socket, &QTcpSocket::abort);
        // A client that sends a byte now and then never finishes its request.
        connect(&request_, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        idle_.start();
    }

private:
    void read() {
        idle_.start();
        if (!request_.isActive()) {
            request_.start();
        }
        // Never more than the reader can hold in one go: the rest waits in the socket.
        const QByteArray bytes = socket_->read(64 * 1024);
        for (http::RequestReader::State state = reader_.feed(bytes);;
             state = reader_.feed(QByteArray())) {
            if (state == http::RequestReader::State::Incomplete) {
                break;
            }
            if (state == http::RequestReader::State::Refused) {
                http::Response r;
                r.status = reader_.refusal();
                r.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
                r.body = http::reason(r.status) + '\n';
                socket_->write(http::serialize(r, false, false));
                socket_->disconnectFromHost();
                return;
            }
            const http::Request request = reader_.take();
            request_.stop();
            // Answers pile up unread: the client asks faster than it reads.
            if (socket_->bytesToWrite() > limits_.mostUnsentBytes) {
                socket_->abort();
                return;
            }
            const bool keep = request.keepAlive();
            socket_->write(http::serialize(feeds_.answer(request), request.method == "HEAD", keep));
            if (!keep) {
                socket_->disconnectFromHost();
                return;
            }
        }
        if (socket_->bytesAvailable() > 0) {
            QTimer::singleShot(0, this, &Connection::read);
        }
    }

    QTcpSocket* socket_;
    LiveFeeds& feeds_;
    const ServerLimits& limits_;
    http::RequestReader reader_;
    QTimer idle_;
    QTimer request_;
};

}  // namespace

void loadChart(LiveFeeds& feeds) {
    const RouteData& d = feeds.route();
    QImage chart;
    if (!d.MAPPATH.isEmpty()) {
        chart.load(absoluteAgainst(d.routeFileDir, d.MAPPATH));
    }
    if (chart.isNull()) {
        chart = QImage(918, 574, QImage::Format_RGB32);
        chart.fill(QColor(120, 172, 212));  // plain sea, as the monitor draws it
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    chart.save(&out, "PNG");
    feeds.setChart(png, chart.size());
}

MonitorServer::MonitorServer(LiveFeeds& feeds, ServerLimits limits, QObject* parent)
    : QObject(parent), feeds_(feeds), limits_(limits) {
    connect(&server_, &QTcpServer::newConnection, this, &MonitorServer::accept);
}

bool MonitorServer::listen(const QHostAddress& address, quint16 port, QString* why) {
    if (!server_.listen(address, port)) {
        if (why) {
            *why = server_.errorString();
        }
        return false;
    }
    return true;
}

void MonitorServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (open_ >= limits_.mostConnections) {
            http::Response busy;
            busy.status = 503;
            busy.headers = {{"Retry-After", "1"}};
            socket->write(http::serialize(busy, false, false));
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        ++open_;
        new Connection(socket, feeds_, limits_);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --open_;
            socket->deleteLater();
        });
    }
}

}  // namespace navello
