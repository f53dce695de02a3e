// The connections within bounds: slots shared fairly among clients, one request at a time
// per connection read within its deadline, answered, kept alive or closed.
#include "serve/server.h"

#include "base/wholefile.h"
#include "serve/core/slots.h"

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <malloc.h>
#include <sys/socket.h>

namespace navello {

namespace {

// Closes a connection that has held its slot too long with a reset: what the kernel still
// holds for it, both ways, is dropped at once, and the client learns at once that it is gone.
void reset(QTcpSocket* socket) {
    const linger now{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket->abort();
}

}  // namespace

struct MonitorServer::Pool {
    explicit Pool(const ServerLimits& limits)
        : table({limits.mostConnections, limits.mostPerClient,
                 std::min(limits.keptForNewClients, limits.mostConnections / 8)}) {
        clock.start();
    }
    qint64 now() const { return clock.elapsed(); }
    // Closes the connection at once; its slot is free before this returns.
    void close(quint64 id) {
        table.closed(id);
        if (QTcpSocket* socket = sockets.take(id)) {
            reset(socket);
        }
    }

    ConnectionSlots table;
    QHash<quint64, QTcpSocket*> sockets;
    quint64 lastId = 0;
    QElapsedTimer clock;
};

namespace {

// Who a peer is, for its share of the slots: an IPv4 address (also when mapped into IPv6), or
// the /64 of an IPv6 one, which one host may have whole.
QByteArray clientOf(const QHostAddress& peer) {
    bool v4 = false;
    const quint32 address = peer.toIPv4Address(&v4);
    if (v4) {
        return QByteArray::number(address);
    }
    const Q_IPV6ADDR a = peer.toIPv6Address();
    return "6:" + QByteArray(reinterpret_cast<const char*>(a.c), 8).toHex();
}

// A connection's reader and its two clocks: idle, and the request under way. One answer at a
// time: the next request is read once the client has taken the last answer, so that a client
// that asks on and reads nothing makes the server hold one answer, not a pile of them.
class Connection : public QObject {
public:
    Connection(quint64 id, QTcpSocket* socket, LiveFeeds& feeds, const ServerLimits& limits,
               MonitorServer::Pool& pool)
        : QObject(socket), id_(id), socket_(socket), feeds_(feeds), limits_(limits), pool_(pool) {
        idle_.setSingleShot(true);
        idle_.setInterval(limits.idleMilliseconds);
        request_.setSingleShot(true);
        request_.setInterval(limits.requestMilliseconds);
        connect(&idle_, &QTimer::timeout, socket, [socket] { reset(socket); });
        // A client that sends a byte now and then, or nothing, never finishes its request.
        connect(&request_, &QTimer::timeout, socket, [socket] { reset(socket); });
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::bytesWritten, this, &Connection::wrote);
        idle_.start();
        request_.start();  // the first request's deadline runs from the connection's opening
    }

private:
    void read() {
        if (socket_->bytesToWrite() > 0 || socket_->state() != QAbstractSocket::ConnectedState) {
            return;  // the last answer first: read on once it is taken
        }
        // Never more than the reader can hold in one go: the rest waits in the socket.
        const qint64 available = std::min<qint64>(socket_->bytesAvailable(), 64 * 1024);
        const QByteArray bytes = available > 0 ? socket_->read(available) : QByteArray();
        if (!bytes.isEmpty()) {
            idle_.start();
            if (!request_.isActive()) {
                request_.start();
            }
        }
        const http::RequestReader::State state = reader_.feed(bytes);
        if (state == http::RequestReader::State::Incomplete) {
            if (socket_->bytesAvailable() > 0) {
                QTimer::singleShot(0, this, &Connection::read);
            }
            return;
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
        if (reader_.holdsBytes()) {
            request_.start();  // the next one has begun
        }
        const bool keep = request.keepAlive();
        const bool head = request.method == "HEAD";
        const http::Response answer = feeds_.answer(request);
        const QByteArray top = http::serializeHead(answer, keep);
        const bool withBody = !head && answer.status != 304;
        // The answers waiting for their clients stay within their bound: the client that has
        // left its answer untaken longest goes first.
        const qint64 size = top.size() + (withBody ? answer.body.size() : 0);
        while (pool_.table.unsentBytes() + size > limits_.mostUnsentInAll) {
            const quint64 slowest = pool_.table.slowestWriter(id_);
            if (slowest == 0) {
                break;
            }
            pool_.close(slowest);
        }
        socket_->write(top);
        if (withBody) {
            socket_->write(answer.body);  // the body the feeds hold, shared, not copied
        }
        pool_.table.unsent(id_, socket_->bytesToWrite(), pool_.now());
        if (!keep) {
            socket_->disconnectFromHost();
        }
    }

    void wrote() {
        idle_.start();
        const qint64 left = socket_->bytesToWrite();
        pool_.table.unsent(id_, left, pool_.now());
        if (left == 0) {
            read();  // the next request, whether here already or still to come
        }
    }

    const quint64 id_;
    QTcpSocket* socket_;
    LiveFeeds& feeds_;
    const ServerLimits& limits_;
    MonitorServer::Pool& pool_;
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
    const bool found = !chart.isNull();
    if (!found) {
        chart = QImage(918, 574, QImage::Format_RGB32);
        chart.fill(QColor(120, 172, 212));  // plain sea, as the monitor draws it
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    chart.save(&out, "PNG");
    feeds.setChart(png, chart.size(), found);
}

MonitorServer::MonitorServer(LiveFeeds& feeds, ServerLimits limits, QObject* parent)
    : QObject(parent), feeds_(feeds), limits_(limits), pool_(std::make_unique<Pool>(limits_)) {
    connect(&server_, &QTcpServer::newConnection, this, &MonitorServer::accept);
    trim_.setSingleShot(true);
    trim_.setInterval(1000);
    connect(&trim_, &QTimer::timeout, this, [this] {
        closedSinceTrim_ = 0;
        malloc_trim(0);
    });
}

MonitorServer::~MonitorServer() {
    server_.close();
    for (QTcpSocket* socket : std::as_const(pool_->sockets)) {
        socket->disconnect(this);
    }
}

int MonitorServer::openConnections() const {
    return pool_->table.open();
}

bool MonitorServer::listen(const QHostAddress& address, quint16 port, QString* why) {
    // A flood of connections must not fill the kernel's queue of those not yet taken: a
    // client whose connection finds it full waits a second or more to try again.
    server_.setListenBacklogSize(1024);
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
        const QByteArray client = clientOf(socket->peerAddress());
        quint64 evict = 0;
        const ConnectionSlots::Verdict verdict = pool_->table.admit(client, &evict);
        if (verdict == ConnectionSlots::Verdict::Refuse) {
            http::Response busy;
            busy.status = 503;
            busy.headers = {{"Retry-After", "1"}};
            socket->write(http::serialize(busy, false, false));
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(limits_.requestMilliseconds, socket, &QTcpSocket::abort);
            continue;
        }
        if (verdict == ConnectionSlots::Verdict::AdmitClosingSlowest) {
            pool_->close(evict);
        }
        // What the client sends waits in the kernel, not here, while its last answer is
        // not taken: no more than a reader's worth is held for it.
        socket->setReadBufferSize(64 * 1024);
        const quint64 id = ++pool_->lastId;
        pool_->table.opened(id, client, pool_->now());
        pool_->sockets.insert(id, socket);
        new Connection(id, socket, feeds_, limits_, *pool_);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, id] {
            pool_->table.closed(id);
            pool_->sockets.remove(id);
            socket->deleteLater();
            if (++closedSinceTrim_ >= 64 && !trim_.isActive()) {
                trim_.start();
            }
        });
    }
}

}  // namespace navello
