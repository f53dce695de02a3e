// The slot table: the share of each client, the slots kept for new clients, and whom to close
// first when none is free.
#include "serve/core/slots.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

using Verdict = ConnectionSlots::Verdict;

TEST(Slots, EachClientHasItsShareAndTheLastSlotsGoToNewClients) {
    ConnectionSlots table({8, 3, 2});
    quint64 id = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(table.admit("a"), Verdict::Admit);
        table.opened(++id, "a", 0);
    }
    EXPECT_EQ(table.admit("a"), Verdict::Refuse);  // its share is taken
    EXPECT_EQ(table.heldBy("a"), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(table.admit("b"), Verdict::Admit);
        table.opened(++id, "b", 0);
    }
    // Two free: kept for clients that hold none.
    EXPECT_EQ(table.admit("b"), Verdict::Refuse);
    EXPECT_EQ(table.admit("c"), Verdict::Admit);
    table.opened(++id, "c", 0);
    EXPECT_EQ(table.admit("c"), Verdict::Refuse);
    EXPECT_EQ(table.admit("d"), Verdict::Admit);
    table.opened(++id, "d", 0);
    // None free: a new client takes the slowest one's, one that holds some is refused.
    EXPECT_EQ(table.open(), 8);
    EXPECT_EQ(table.admit("e"), Verdict::AdmitClosingSlowest);
    EXPECT_EQ(table.admit("a"), Verdict::Refuse);
    // A closed slot is free again, and for its client.
    table.closed(1);
    table.closed(1);  // twice is no harm
    EXPECT_EQ(table.open(), 7);
    EXPECT_EQ(table.heldBy("a"), 2);
    EXPECT_EQ(table.admit("a"), Verdict::Refuse);  // still among the last free
    EXPECT_EQ(table.admit("e"), Verdict::Admit);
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
