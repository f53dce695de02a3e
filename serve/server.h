// The monitor's HTTP server on Qt Network: connections within bounds, answers from LiveFeeds.
#pragma once

#include "serve/core/feeds.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <memory>

namespace navello {

struct ServerLimits {
    // Slots: when none is free, a client that holds none takes the slowest one's; one that
    // may not have one is answered 503 and closed.
    int mostConnections = 256;
    int mostPerClient = 16;        // an address (an IPv6 /64) holds no more
    int keptForNewClients = 32;    // the last free slots go to clients that hold none
    int idleMilliseconds = 15000;  // a connection that sends nothing, or takes nothing, is closed
    // A request line and headers not whole this long after the connection opened (or after the
    // first byte of a later request) are closed, however the bytes trickle in.
    int requestMilliseconds = 5000;
    // Answers waiting for their clients, all together: past it, the longest waiting is closed.
    qint64 mostUnsentInAll = 64 * 1024 * 1024;
};

// The route's chart (MAPPATH, beside the route file) as PNG for the page; a
// plain sea when it cannot be read, so that the page still shows the ships (and says why).
void loadChart(LiveFeeds& feeds);

class MonitorServer : public QObject {
    Q_OBJECT
public:
    MonitorServer(LiveFeeds& feeds, ServerLimits limits = {}, QObject* parent = nullptr);
    ~MonitorServer() override;

    // Listens on the address and port (0: a free one); false with the reason.
    bool listen(const QHostAddress& address, quint16 port, QString* why = nullptr);
    quint16 port() const { return server_.serverPort(); }
    QHostAddress address() const { return server_.serverAddress(); }
    int openConnections() const;

    struct Pool;  // the open connections and their slots

private:
    void accept();

    LiveFeeds& feeds_;
    const ServerLimits limits_;
    QTcpServer server_;
    std::unique_ptr<Pool> pool_;
    // Once many connections have gone, the memory they held goes back to the system.
    QTimer trim_;
    int closedSinceTrim_ = 0;
};

}  // namespace navello
