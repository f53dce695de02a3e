// The monitor's HTTP server on Qt Network: connections within bounds, answers from LiveFeeds.
#pragma once

#include "serve/core/feeds.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace navello {

struct ServerLimits {
    int mostConnections = 256;        // more are answered 503 and closed
    int idleMilliseconds = 15000;     // a connection that sends nothing for this long is closed
    int requestMilliseconds = 10000;  // a request not whole after this long is closed
    qint64 mostUnsentBytes = 8 * 1024 * 1024;  // a client that asks on but reads nothing is closed
};

// The route's chart (MAPPATH, beside the route file) as PNG for the page; a
// plain sea when it cannot be read, so that the page still shows the ships.
void loadChart(LiveFeeds& feeds);

class MonitorServer : public QObject {
    Q_OBJECT
public:
    MonitorServer(LiveFeeds& feeds, ServerLimits limits = {}, QObject* parent = nullptr);

    // Listens on the address and port (0: a free one); false with the reason.
    bool listen(const QHostAddress& address, quint16 port, QString* why = nullptr);
    quint16 port() const { return server_.serverPort(); }
    QHostAddress address() const { return server_.serverAddress(); }
    int openConnections() const { return open_; }

private:
    void accept();

    LiveFeeds& feeds_;
    const ServerLimits limits_;
    QTcpServer server_;
    int open_ = 0;
};

}  // namespace navello
