// The slot table: the share of each client, the slots kept for new clients, and whom to close
// first when none is free.
#include "serve/core/slots.h"

#include <gtest/gtest.h>

#include <utility>

namespace navello {
namespace {

using Verdict = ConnectionSlots::Verdict;

// The verdict on a new connection from the client, and whom it would close ("-" for none).
std::pair<Verdict, quint64> admitted(const ConnectionSlots& table, const QByteArray& client) {
    quint64 evict = 0;
    const Verdict v = table.admit(client, &evict);
    return {v, evict};
}

TEST(Slots, EachClientHasItsShareAndTheLastSlotsGoToNewClients) {
    using P = std::pair<Verdict, quint64>;
    ConnectionSlots table({8, 4, 2});
    quint64 id = 0;
    for (const char* client : {"a", "a", "a", "b", "b", "b"}) {
        ASSERT_EQ(admitted(table, client), P(Verdict::Admit, 0));
        ++id;
        table.opened(id, client, qint64(id));
    }
    // Two free: kept for clients that hold none.
    EXPECT_EQ(admitted(table, "b"), P(Verdict::Refuse, 0));
    EXPECT_EQ(admitted(table, "c"), P(Verdict::Admit, 0));
    table.opened(++id, "c", 10);
    // A client that holds one takes a slot from one that holds more, the slowest of them.
    EXPECT_EQ(admitted(table, "c"), P(Verdict::AdmitClosingSlowest, 1));
    EXPECT_EQ(admitted(table, "d"), P(Verdict::Admit, 0));
    table.opened(++id, "d", 11);
    EXPECT_EQ(table.open(), 8);
    // None free: a new client takes the slowest one's; who holds the most gains nothing.
    EXPECT_EQ(admitted(table, "e"), P(Verdict::AdmitClosingSlowest, 1));
    EXPECT_EQ(admitted(table, "a"), P(Verdict::Refuse, 0));
    // A closed slot is free again, and for its client.
    table.closed(1);
    table.closed(1);  // twice is no harm
    EXPECT_EQ(table.open(), 7);
    EXPECT_EQ(table.heldBy("a"), 2);
    EXPECT_EQ(admitted(table, "a"), P(Verdict::Refuse, 0));  // no one holds more than it would
    EXPECT_EQ(admitted(table, "e"), P(Verdict::Admit, 0));
    // The share: no more than four, whatever is free.
    ConnectionSlots wide({100, 4, 0});
    for (quint64 i = 1; i <= 4; ++i) {
        wide.opened(i, "a", 0);
    }
    EXPECT_EQ(admitted(wide, "a"), P(Verdict::Refuse, 0));
    // Every client holding one: a new client still gets in, in the slowest one's place.
    ConnectionSlots full({2, 4, 0});
    full.opened(1, "x", 5);
    full.opened(2, "y", 3);
    EXPECT_EQ(admitted(full, "z"), P(Verdict::AdmitClosingSlowest, 2));
    EXPECT_EQ(admitted(full, "x"), P(Verdict::Refuse, 0));
}

TEST(Slots, TheSlowestIsClosedFirst) {
    ConnectionSlots table({16, 16, 0});
    // 1: answered at 100, waits for its next request since 900 (a poller).
    table.opened(1, "p", 100);
    table.unsent(1, 5000, 150);
    table.unsent(1, 0, 900);
    // 2: opened at 200, its answer untaken since 300 (a client that does not read).
    table.opened(2, "r", 200);
    table.unsent(2, 8000, 300);
    table.unsent(2, 4000, 800);  // some taken: still waiting on it since 300
    // 3 and 4: never a whole request, opened at 500 and 400 (slow senders).
    table.opened(3, "s", 500);
    table.opened(4, "s", 400);
    // 5: idle since 50.
    table.opened(5, "i", 0);
    table.unsent(5, 10, 10);
    table.unsent(5, 0, 50);
    EXPECT_EQ(table.unsentBytes(), 4000);
    const quint64 order[] = {4, 3, 2, 5, 1};
    for (const quint64 expected : order) {
        ASSERT_EQ(table.slowest(), expected);
        table.closed(expected);
    }
    EXPECT_EQ(table.slowest(), 0u);
    EXPECT_EQ(table.unsentBytes(), 0);
}

TEST(Slots, TheWriterWaitingLongestIsFoundBesidesOneself) {
    ConnectionSlots table({16, 16, 0});
    table.opened(1, "a", 0);
    table.opened(2, "b", 0);
    table.opened(3, "c", 0);
    table.unsent(1, 100, 30);
    table.unsent(2, 100, 10);
    EXPECT_EQ(table.slowestWriter(0), 2u);
    EXPECT_EQ(table.slowestWriter(2), 1u);
    table.unsent(2, 0, 40);
    table.unsent(1, 0, 40);
    EXPECT_EQ(table.slowestWriter(3), 0u);
}

}  // namespace
}  // namespace navello
