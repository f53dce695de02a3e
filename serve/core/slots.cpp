// The slot table of the monitor's server.
#include "serve/core/slots.h"

#include <tuple>

namespace navello {

// Decides only: the caller closes the evicted connection and reports both changes through closed
// and opened. *evict is written only with AdmitClosingSlowest.
ConnectionSlots::Verdict ConnectionSlots::admit(const QByteArray& client, quint64* evict) const {
    const int holds = heldBy(client);
    if (holds >= limits_.perClient) {
        return Verdict::Refuse;
    }
    const int free = limits_.most - open();
    // With the default limits, 223 open leave 33 free and anyone under the client limit gets in;
    // at 224 open the remaining 32 are kept for newcomers.
    if (free > limits_.keptForNewClients || (free > 0 && holds == 0)) {
        return Verdict::Admit;
    }
    // Taken from who holds more: no client gains on one that holds fewer.
    quint64 victim = slowest(holds + 1);
    // A client holding 3 can only take from one holding 5 or more, leaving both at 4. A newcomer
    // may take from anyone.
    if (victim == 0 && holds == 0) {
        victim = slowest();
    }
    if (victim == 0) {
        return Verdict::Refuse;
    }
    *evict = victim;
    return Verdict::AdmitClosingSlowest;
}

// Ids must be new and not 0, because 0 means "none" in the searches below.
void ConnectionSlots::opened(quint64 id, const QByteArray& client, qint64 nowMs) {
    Held h;
    h.client = client;
    h.since = nowMs;
    connections_.insert(id, h);
    ++held_[client];
}

void ConnectionSlots::closed(quint64 id) {
    const auto it = connections_.constFind(id);
    if (it == connections_.constEnd()) {
        return;
    }
    unsentTotal_ -= it->unsent;
    // Dropping the entry at zero keeps held_ to clients with open connections.
    if (--held_[it->client] <= 0) {
        held_.remove(it->client);
    }
    connections_.erase(it);
}

void ConnectionSlots::unsent(quint64 id, qint64 bytes, qint64 nowMs) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) {
        return;
    }
    // Partial progress does not restart the clock: going from 5000 to 3000 bytes keeps the old
    // time.
    if (bytes == 0 || it->unsent == 0) {
        it->since = nowMs;  // caught up, or begins to wait on its client
    }
    if (bytes == 0) {
        it->answered = true;
    }
    // The argument is what remains, not what was added, so the total moves by the difference.
    unsentTotal_ += bytes - it->unsent;
    it->unsent = bytes;
}

quint64 ConnectionSlots::slowest(int heldAbove) const {
    quint64 found = 0;
    std::tuple<int, qint64> best;
    for (auto it = connections_.constBegin(); it != connections_.constEnd(); ++it) {
        if (heldAbove > 0 && heldBy(it->client) <= heldAbove) {
            continue;
        }
        const int rank = !it->answered && it->unsent == 0 ? 0 : it->unsent > 0 ? 1 : 2;
        const std::tuple<int, qint64> key(rank, it->since);
        // Rank is compared before time, so a stalled answer goes before an idle connection however
        // long the latter has waited.
        if (found == 0 || key < best) {
            found = it.key();
            best = key;
        }
    }
    return found;
}

quint64 ConnectionSlots::slowestWriter(quint64 besides) const {
    quint64 found = 0;
    qint64 since = 0;
    for (auto it = connections_.constBegin(); it != connections_.constEnd(); ++it) {
        if (it->unsent > 0 && it.key() != besides && (found == 0 || it->since < since)) {
            found = it.key();
            since = it->since;
        }
    }
    return found;
}

}  // namespace navello
