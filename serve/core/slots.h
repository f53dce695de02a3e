// The server's connection slots: how many each client holds, whom a new one may take, and
// which connection is the slowest, to be closed when a new client finds none free.
#pragma once

#include <QByteArray>
#include <QHash>

namespace navello {

class ConnectionSlots {
public:
    struct Limits {
        int most = 256;              // slots in all
        int perClient = 16;          // slots one client (address) may hold
        int keptForNewClients = 32;  // the last free slots go to clients that hold none
    };
    enum class Verdict { Admit, AdmitClosingSlowest, Refuse };

    explicit ConnectionSlots(Limits limits) : limits_(limits) {}

    // Whether a new connection from the client may have a slot: while enough are free, yes;
    // the last ones only to a client that holds none. Otherwise it takes the slot of the
    // slowest connection among the clients that hold more than it would (any, for a client
    // that holds none), named in *evict; refused when there is none.
    Verdict admit(const QByteArray& client, quint64* evict) const;
    void opened(quint64 id, const QByteArray& client, qint64 nowMs);
    void closed(quint64 id);  // again for the same id is no harm
    // Where an answer stands: the bytes not yet taken by the client after a write or a
    // write's progress. None left: the connection has caught up and waits for its next request.
    void unsent(quint64 id, qint64 bytes, qint64 nowMs);

    // The one to close first, 0 when none is open: one still waiting for its first request,
    // else one whose answer is not taken, else the one waiting longest between requests;
    // within each, the one stuck the longest.
    quint64 slowest(int heldAbove = 0) const;  // of a client holding more than that
    // The connection whose answer has waited longest for its client, besides the one named;
    // 0 when none.
    quint64 slowestWriter(quint64 besides) const;

    int open() const { return int(connections_.size()); }
    int heldBy(const QByteArray& client) const { return held_.value(client); }
    qint64 unsentBytes() const { return unsentTotal_; }

private:
    struct Held {
        QByteArray client;
        qint64 since = 0;  // accepted, caught up, or began to wait on its client
        qint64 unsent = 0;
        bool answered = false;  // has taken one answer whole
    };
    const Limits limits_;
    QHash<quint64, Held> connections_;
    QHash<QByteArray, int> held_;
    qint64 unsentTotal_ = 0;
};

}  // namespace navello
